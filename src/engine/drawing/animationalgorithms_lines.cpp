// Line animations: crossing chevrons, the smooth sweeping line, rays and shooting stars.
#include "engine/drawing/animationalgorithms.h"

#include "engine/drawing/animationdrawing.h"
#include "engine/drawing/animationpause.h"
#include "engine/drawing/animationsanitizer.h"

#include <opencv2/imgproc.hpp>

#include <cmath>

using namespace pelk;

namespace {

// With random colour off this is lineColor; otherwise the channels from getRandomColor, taken as
// red, green and blue, make a fresh QColor on each call.
QColor sweepColour(const SmoothLineSettings& r)
{
    if (!r.randomColorState)
        return r.lineColor;
    const cv::Scalar c = AnimationAlgorithms::getRandomColor();
    return QColor(int(c[0]), int(c[1]), int(c[2]));
}

// Multiplies the first three channels by f and zeroes the fourth; two results added together blend
// colours, and one result alone fades a colour toward black.
cv::Scalar scaled(const cv::Scalar& c, double f)
{
    return cv::Scalar(c[0] * f, c[1] * f, c[2] * f, 0);
}

} // namespace

// Each call draws one frame from the lines kept in state->crossLines. It repairs the state and
// clears the frame. Once the distance since the last pair reaches distBtwLines, it adds a pair at
// the two edges. It draws each line as two segments meeting at a mid-height apex, moves every
// line, drops those wholly outside and rotates the frame.
void AnimationAlgorithms::drawCrossLine(AnimationSettings settings, cv::Mat* frame, AnimationDynamicParams* state)
{
    if (!animdraw::prepareFrame(frame) || !state)
        return;
    animdraw::guarded("drawCrossLine", frame, [&] {
        AnimationSanitizer::crossLine(settings, *frame, *state);
        const CrossLineSetting& r = settings.crossLineSetting;
        AnimationDynamicParams& d = *state;
        const int cols = frame->cols;
        const int rows = frame->rows;
        // The background ignores inverse.
        frame->setTo(animdraw::inFrameOrder(r.bgColor, false));

        // Called once per line, so with changeColorState on, the two lines of a pair get separate
        // random colours.
        auto lineColour = [&] { return r.changeColorState ? getRandomColor() : animdraw::rgbOf(r.lnColor); };
        if (d.offsetCrossLine >= r.distBtwLines) {
            const cv::Scalar right = lineColour();
            d.crossLines.push_back({cols - 1, right, true});
            const cv::Scalar left = lineColour();
            d.crossLines.push_back({0, left, false});
            d.offsetCrossLine = 0;
        }

        // M_PI * lineAngle / 360 is half the opening angle in radians. Example: 100 rows and
        // lineAngle 90 give tan 45° = 1 and an offset of 50, so the segments from (x, 0) and (x,
        // 100) meet at (x ± 50, 50) at a right angle.
        const double apexOffset = double(rows) / (2.0 * std::tan(M_PI * r.lineAngle / 360.0));
        const int middle = rows / 2;
        for (const CrossLineS& line : d.crossLines) {
            const cv::Point apex(int(line.direction ? line.position + apexOffset : line.position - apexOffset), middle);
            const cv::Scalar colour = animdraw::inFrameOrder(line.color, settings.inverse);
            cv::line(*frame, cv::Point(line.position, 0), apex, colour, r.lnThickness, cv::LINE_8);
            cv::line(*frame, cv::Point(line.position, rows), apex, colour, r.lnThickness, cv::LINE_8);
        }

        // Pixels per frame, truncated: speedFactor 1.5 gives 7. offsetCrossLine gains the same
        // step, so pairs are spaced by distance rather than by time.
        const int step = int(5 * r.speedFactor);
        for (CrossLineS& line : d.crossLines)
            line.position += line.direction ? -step : step;
        // A line goes only when its position and its apex are both past the same edge, so the
        // whole chevron has left the frame first.
        d.crossLines.erase(std::remove_if(d.crossLines.begin(), d.crossLines.end(),
                                          [&](const CrossLineS& l) {
                                              return (l.position < 0 && l.position + apexOffset < 0)
                                                  || (l.position > cols && l.position - apexOffset > cols);
                                          }),
                           d.crossLines.end());
        d.offsetCrossLine += step;
        if (d.offsetCrossLine >= cols)
            d.offsetCrossLine = 0;
        animdraw::rotateByDirAngle(settings, frame);
    });
}

void AnimationAlgorithms::drawSmoothLine(AnimationSettings settings, cv::Mat* frame, AnimationDynamicParams* state)
{
    if (!animdraw::prepareFrame(frame) || !state)
        return;
    animdraw::guarded("drawSmoothLine", frame, [&] {
        AnimationSanitizer::smoothLine(settings, *frame, *state);
        const SmoothLineSettings& r = settings.smoothLineSetting;
        AnimationDynamicParams& d = *state;
        if (!d.currSmoothLineColor.isValid())
            d.currSmoothLineColor = sweepColour(r);
        if (!r.randomColorState && d.currSmoothLineColor != r.lineColor)
            d.currSmoothLineColor = r.lineColor;

        const cv::Scalar background = animdraw::inFrameOrder(r.bgColor, settings.inverse);
        // A tenth of the frame each way, scaled up (and softened) at the end.
        cv::Mat canvas(std::max(frame->rows / 10, 1), std::max(frame->cols / 10, 1), CV_8UC3, background);
        const cv::Scalar lineColour = animdraw::inFrameOrder(d.currSmoothLineColor, settings.inverse);
        // Column i lies i behind the head and is blended with weight a = 1 - i / tailLength: with
        // tailLength 4 the weights are 1, 0.75, 0.5 and 0.25. Columns off the canvas are skipped,
        // so the tail can hang past an edge.
        for (int i = 0; i < r.tailLength; ++i) {
            const int x = d.movingRight ? d.currSmoothLinePos - i : d.currSmoothLinePos + i;
            if (x < 0 || x >= canvas.cols)
                continue;
            const double a = 1.0 - double(i) / r.tailLength;
            cv::line(canvas, cv::Point(x, 0), cv::Point(x, canvas.rows - 1), scaled(background, 1 - a) + scaled(lineColour, a),
                     r.thickness, cv::LINE_8);
        }
        if (d.movingRight) {
            ++d.currSmoothLinePos;
            // With 192 columns and tailLength 20 the turn comes at position 212, once the tail's
            // last column is past the edge; the head then walks back in from that same edge.
            if (d.currSmoothLinePos - r.tailLength >= canvas.cols) {
                d.movingRight = false;
                d.currSmoothLineColor = sweepColour(r);
            }
        } else {
            --d.currSmoothLinePos;
            if (d.currSmoothLinePos + r.tailLength < 0) {
                d.movingRight = true;
                d.currSmoothLineColor = sweepColour(r);
            }
        }
        AnimationPause::pause(r.speed);
        cv::resize(canvas, *frame, frame->size(), 0, 0, cv::INTER_LINEAR);
        animdraw::rotateByDirAngle(settings, frame);
    });
}

// Each time the travelled offset reaches distBtwRays + rayWidth, a column of rectangles is added
// at x = 0, which leaves distBtwRays between columns. Each rectangle moves right by speedFactor a
// frame and is dropped once its left side reaches cols.
void AnimationAlgorithms::drawRays(AnimationSettings settings, cv::Mat* frame, AnimationDynamicParams* state)
{
    if (!animdraw::prepareFrame(frame) || !state)
        return;
    animdraw::guarded("drawRays", frame, [&] {
        AnimationSanitizer::rays(settings, *frame, *state);
        const RaysSetting& r = settings.raySetting;
        AnimationDynamicParams& d = *state;
        const int cols = frame->cols;
        const int rows = frame->rows;
        frame->setTo(animdraw::inFrameOrder(r.bgColor, settings.inverse));

        if (d.offsetRayColumn >= r.distBtwRays + r.rayWidth) {
            // Example: 100 rows and rayNumber 3 give a step of 33 and rays at y 0, 33, 66 and 99.
            const int stepDown = rows / r.rayNumber; // at least 1: the sanitiser keeps rayNumber <= rows
            for (int y = 0; y < rows; y += stepDown)
                d.rays.append({cv::Point(0, y), r.randomColorState ? getRandomColor() : animdraw::rgbOf(r.selectedRayColor)});
            d.offsetRayColumn = 0;
        }
        for (const RayS& ray : d.rays)
            cv::rectangle(*frame, cv::Rect(ray.position.x, ray.position.y, r.rayWidth, r.rayHeight),
                          animdraw::inFrameOrder(ray.color, settings.inverse), cv::FILLED, cv::LINE_8);
        // removeAt shifts the later rays down, so i advances only past a kept one.
        for (int i = 0; i < d.rays.size();) {
            d.rays[i].position.x += r.speedFactor;
            if (d.rays[i].position.x >= cols)
                d.rays.removeAt(i);
            else
                ++i;
        }
        d.offsetRayColumn += r.speedFactor;
        if (d.offsetRayColumn >= cols)
            d.offsetRayColumn = 0;
        animdraw::rotateByDirAngle(settings, frame);
    });
}

// Stars are full-height columns whose tails fade to black, moving right by speed a frame. A new
// one starts at x = 0 whenever offsetStar, growing by speed / 2, reaches tailLength. Drawing
// happens on a short strip that is stretched to the frame, then blurred and rotated.
void AnimationAlgorithms::drawShootingStars(AnimationSettings settings, cv::Mat* frame,
                                            AnimationDynamicParams* state)
{
    if (!animdraw::prepareFrame(frame) || !state)
        return;
    animdraw::guarded("drawShootingStars", frame, [&] {
        AnimationSanitizer::shootingStars(settings, *frame, *state);
        const ShootingStarSetting& r = settings.shootingStarSetting;
        AnimationDynamicParams& d = *state;
        const int cols = frame->cols;
        const int rows = frame->rows;
        // Every star column runs the full height, so all rows between the line
        // ends look alike: draw on a strip that keeps both ends and one middle
        // row, then repeat that row down the frame.
        const int capRows = r.thickness / 2 + 2;
        // Example: thickness 5 gives capRows 4 and a 9-row strip. A 1080-row frame takes rows 0–3
        // and 1076–1079 from the strip and repeats row 4 1072 times between them; frames of 9 rows
        // or fewer are drawn at full size.
        const bool useStrip = rows > 2 * capRows + 1;
        const int stripRows = useStrip ? 2 * capRows + 1 : rows;
        cv::Mat strip(stripRows, cols, CV_8UC3, animdraw::inFrameOrder(r.bgColor, settings.inverse));

        d.offsetStar += r.speed / 2;
        if (d.offsetStar >= r.tailLength) {
            d.offsetStar = 0;
            d.shootingStars.append({0, r.randomColorState ? getRandomColor() : animdraw::rgbOf(r.startColor)});
        }
        for (int i = 0; i < d.shootingStars.size();) {
            ShootingStarS& star = d.shootingStars[i];
            // Tested before drawing: a star goes once its last tail column, posX - tailLength + 1,
            // is past the right edge.
            if (star.posX - r.tailLength + 1 >= cols) {
                d.shootingStars.removeAt(i);
                continue;
            }
            const cv::Scalar colour = animdraw::inFrameOrder(star.color, settings.inverse);
            // k = 0 is the head at full colour; each column further back loses 1 / tailLength of
            // it.
            for (int k = 0; k < r.tailLength; ++k) {
                const int x = star.posX - k;
                if (x >= 0 && x < cols)
                    cv::line(strip, cv::Point(x, 0), cv::Point(x, stripRows - 1),
                             scaled(colour, 1.0 - double(k) / r.tailLength), r.thickness, cv::LINE_8);
            }
            star.posX += r.speed;
            ++i;
        }
        if (useStrip) {
            strip.rowRange(0, capRows).copyTo(frame->rowRange(0, capRows));
            cv::repeat(strip.row(capRows), rows - 2 * capRows, 1, frame->rowRange(capRows, rows - capRows));
            strip.rowRange(stripRows - capRows, stripRows).copyTo(frame->rowRange(rows - capRows, rows));
        } else {
            strip.copyTo(*frame);
        }
        // Blur by one scale-down and one scale-up.
        const int w = std::max(8, int(r.smoothQuantity / 100 * cols));
        const int h = std::max(6, int(r.smoothQuantity / 100 * rows));
        cv::Mat small;
        cv::resize(*frame, small, cv::Size(w, h), 0, 0, cv::INTER_LINEAR);
        cv::resize(small, *frame, cv::Size(cols, rows), 0, 0, cv::INTER_LINEAR);
        animdraw::rotateByDirAngle(settings, frame);
    });
}
