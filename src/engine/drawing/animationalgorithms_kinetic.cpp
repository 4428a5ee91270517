// Kinetic animations: the wave of bars, the stepper block and random heights.
#include "engine/drawing/animationalgorithms.h"

#include "engine/drawing/animationdrawing.h"
#include "engine/drawing/animationrandom.h"
#include "engine/drawing/animationsanitizer.h"

#include <opencv2/imgproc.hpp>

#include <cmath>

using namespace pelk;

namespace {

const cv::Scalar kBlack(0, 0, 0);
const cv::Scalar kWhite(255, 255, 255);

// lowest .. highest - 1 (lowest when the range is empty).
int drawBetween(int lowest, int highest)
{
    // drawBetween(3, 8) gives 3 to 7.
    return lowest + AnimationRandom::bounded(highest - lowest);
}

bool oneInTen()
{
    // True on average once in ten calls.
    return AnimationRandom::bounded(10) == 5;
}

// One block edge moving by speed rows per frame toward a random target row.
struct Edge {
    // The fields are references into the running state, so an Edge passed by value still writes
    // its changes back.
    int& row;
    int& target;
    int& speed;
    StepperDir& dir;
};

// The row down to which the block is drawn this frame.
int drawnRow(const Edge& e)
{
    // Upward means increasing rows, and the block is drawn to the row the edge is moving to this
    // frame.
    return e.dir == StepperUp ? e.row + e.speed : e.row - e.speed;
}

// Moves the edge on: to its next row, or on reaching the target to a new target
// (and speed) beyond it, turning at the first and last rows.
void advance(Edge e, int rows, int lowerVel, int upperVel)
{
    const int last = rows - 1;
    if (e.dir == StepperUp) {
        if (e.row + e.speed < e.target) {
            // Short of the target, the edge turns back at random about once in ten frames, jumping
            // to the target first; this is only allowed while the speed is below the target row.
            if (oneInTen() && e.speed < e.target) {
                e.dir = StepperDown;
                e.row = e.target;
                e.target = drawBetween(0, e.target);
            } else {
                e.row += e.speed;
            }
        } else if (e.target == last) {
            e.dir = StepperDown;
            e.target = drawBetween(0, rows);
            e.row = last;
        } else if (e.speed > last - e.target) {
            e.target = last;
        } else {
            // Otherwise the edge lands on its target and draws a new target and speed: with 100
            // rows, row 80, speed 7 and target 85, 87 is not below 85 and 7 is not above 14, so
            // the row becomes 85 and the new target lies in 85..99.
            e.row = e.target;
            e.target = drawBetween(e.target, rows);
            e.speed = drawBetween(lowerVel, upperVel);
        }
    } else {
        // The downward case mirrors the upward one, with row 0 as the limit.
        if (e.row - e.speed > e.target) {
            if (oneInTen() && e.speed < e.target) {
                e.dir = StepperUp;
                e.row = e.target;
                e.target = drawBetween(e.target, last);
            } else {
                e.row -= e.speed;
            }
        } else if (e.target == 0) {
            e.dir = StepperUp;
            e.target = drawBetween(0, rows);
            e.row = 0;
        } else if (e.speed > e.target) {
            e.target = 0;
        } else {
            e.row = e.target;
            e.target = drawBetween(0, e.target);
            e.speed = drawBetween(lowerVel, upperVel);
        }
    }
}

} // namespace

void AnimationAlgorithms::drawWave(AnimationSettings settings, cv::Mat* frame, AnimationDynamicParams* state)
{
    if (!animdraw::prepareFrame(frame) || !state)
        return;
    animdraw::guarded("drawWave", frame, [&] {
        AnimationSanitizer::wave(settings, *frame, *state);
        const WaveSetting& r = settings.waveSetting;
        AnimationDynamicParams& d = *state;
        const int cols = frame->cols;
        const int rows = frame->rows;
        frame->setTo(kBlack);
        // Any alignment other than Top or Bottom puts the axis on the middle row.
        const int axis = r.waveAligment == Top ? 0 : r.waveAligment == Bottom ? rows - 1 : rows / 2;
        const int pitch = cols / r.fountainNumb;
        for (int x = 0; x < cols;) {
            const int y = int(r.amplitude * std::sin(2 * M_PI * (x + d.fountainWavePhase) / r.waveLenght) + axis);
            int thickness = pitch;
            // A pitch of 0 is drawn as one-pixel bars, with x moved one extra column so the loop
            // still advances when the bars have no gap between them.
            if (thickness <= 0) {
                thickness = 1;
                ++x;
            }
            // Each bar runs from its wave height down to the bottom row, pitch pixels thick and
            // centred on x.
            cv::line(*frame, cv::Point(x, y), cv::Point(x, rows - 1), kWhite, thickness, cv::LINE_8);
            x += pitch + r.distBtwFountain;
        }
        // The phase wraps at the wavelength, so it never exceeds one wavelength.
        d.fountainWavePhase = (d.fountainWavePhase + r.phaseShift) % r.waveLenght;
        animdraw::rotateByDirAngle(settings, frame);
    });
}

void AnimationAlgorithms::drawStepper(AnimationSettings settings, cv::Mat* frame, AnimationDynamicParams* state)
{
    if (!animdraw::prepareFrame(frame) || !state)
        return;
    animdraw::guarded("drawStepper", frame, [&] {
        AnimationSanitizer::stepper(settings, *frame, *state);
        const StepperSetting& r = settings.stepperSetting;
        AnimationDynamicParams& d = *state;
        const int rows = frame->rows;
        frame->setTo(kWhite);
        // A target of -1 means the stepper has not started: the edge starts at row 0 with a random
        // target and speed.
        if (d.targetHeightofStepper == -1) {
            d.targetHeightofStepper = drawBetween(0, rows);
            d.currVelofStepper = drawBetween(r.lowerVel, r.upperVel);
            d.currHeightofStepper = 0;
        }
        const Edge edge{d.currHeightofStepper, d.targetHeightofStepper, d.currVelofStepper, d.stepperDir};
        cv::rectangle(*frame, cv::Point(0, 0), cv::Point(frame->cols - 1, drawnRow(edge)), kBlack, cv::FILLED,
                      cv::LINE_8);
        // The edge moves only after the block is drawn, so the next frame draws from its new row.
        advance(edge, rows, r.lowerVel, r.upperVel);
        animdraw::rotateByDirAngle(settings, frame);
    });
}

void AnimationAlgorithms::drawRandomHeights(AnimationSettings settings, cv::Mat* frame,
                                            AnimationDynamicParams* state)
{
    if (!animdraw::prepareFrame(frame) || !state)
        return;
    animdraw::guarded("drawRandomHeights", frame, [&] {
        AnimationSanitizer::randomHeights(settings, *frame, *state);
        const RandomHeightsF& r = settings.randomHeightsSetting;
        AnimationDynamicParams& d = *state;
        const int cols = frame->cols;
        const int rows = frame->rows;
        frame->setTo(kWhite);
        // A change in the column count replaces every column's state; each new column starts at
        // row 0 moving up.
        if (d.currVelOfRHeights.size() != r.fountainNumb) {
            d.currVelOfRHeights.clear();
            d.targetHeightsofRHeights.clear();
            d.currHeightsofRHeights.clear();
            d.RHeightsDir.clear();
            for (int i = 0; i < r.fountainNumb; ++i) {
                d.targetHeightsofRHeights.append(drawBetween(0, rows));
                d.currHeightsofRHeights.append(0);
                d.currVelOfRHeights.append(drawBetween(r.lowerVel, r.upperVel));
                d.RHeightsDir.append(StepperUp);
            }
        }
        // No columns: the frame stays white.
        const int pitch = r.fountainNumb > 0 ? cols / r.fountainNumb + r.distBtwFountain : 0;
        // With 300 columns, 3 columns and a gap of 10, the pitch is 110 and the width 90, so the
        // columns start at 0, 110 and 220.
        const int width = r.fountainNumb > 0 ? cols / r.fountainNumb - r.distBtwFountain : 0;
        for (int i = 0; i < r.fountainNumb; ++i) {
            const int x = pitch * i;
            const Edge edge{d.currHeightsofRHeights[i], d.targetHeightsofRHeights[i], d.currVelOfRHeights[i],
                            d.RHeightsDir[i]};
            cv::rectangle(*frame, cv::Point(x, 0), cv::Point(x + width, drawnRow(edge)), kBlack, cv::FILLED,
                          cv::LINE_8);
            if (i > 0 && r.distBtwFountain != 0)
                cv::line(*frame, cv::Point(x - r.distBtwFountain, 0), cv::Point(x - r.distBtwFountain, rows - 1), kBlack,
                         2 * r.distBtwFountain, cv::LINE_8);
            // Each column's edge moves on independently of the others.
            advance(edge, rows, r.lowerVel, r.upperVel);
        }
        animdraw::rotateByDirAngle(settings, frame);
    });
}
