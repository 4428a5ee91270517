// Geometric animations: radar, colour wave, sine and cosine graph, test pattern.
#include "engine/drawing/animationalgorithms.h"

#include "engine/drawing/animationdrawing.h"
#include "engine/drawing/animationsanitizer.h"

#include <opencv2/imgproc.hpp>

#include <atomic>
#include <cmath>
#include <vector>

using namespace pelk;

namespace {

constexpr double kPi = 3.141592653589793;

double radians(double degrees)
{
    return degrees * kPi / 180.0;
}

// The test pattern's sweep direction (true = downward): one flag for the whole process.
std::atomic<bool> g_testSweepDown{true};

// The colour wave and the test pattern continue the picture kept in the running
// state: the first call keeps a header on the caller's frame, later calls draw
// into the kept picture instead of the frame handed in.
void useKeptPicture(cv::Mat* frame, AnimationDynamicParams* state)
{
    cv::Mat& kept = state->oldImg;
    // A kept picture of exactly one row means the drawing has not started yet; any other kept
    // value that is not a two-dimensional 8-bit three-channel picture is reset to that marker.
    if (kept.rows != 1 && (kept.empty() || kept.type() != CV_8UC3 || kept.dims != 2))
        kept = cv::Mat::zeros(1, 1, CV_8UC1); // not a picture these drawings keep: start again
    // Assigning a cv::Mat copies only its header, so after the first call the kept picture and the
    // caller's frame share the same pixels, and each later frame keeps drawing over the previous
    // frame's result.
    if (kept.rows == 1)
        kept = *frame;
    else
        *frame = kept;
}

// A curve ordinate far outside the frame drawn as a point still outside it, so that
// the conversion to int stays defined.
int curveRow(float y)
{
    constexpr float limit = 16777216.f;
    // A comparison with NaN is false, so NaN also falls through to the negative limit.
    if (!(y > -limit)) // also NaN
        return -int(limit);
    if (y > limit)
        return int(limit);
    return int(y);
}

// Beyond this thickness a curve is painted from its distance map: drawn segment by
// segment, every pixel column would cost two round caps of the full thickness.
constexpr int kThickCurve = 16;

// Curves of one colour and thickness: thin ones drawn as segments, thick ones marked
// one pixel wide and then painted out to half the thickness in one pass for them all.
class CurveSet {
public:
    // For a thick curve the marks start at 255 everywhere; curves are drawn into them as 0, the
    // value the distance transform measures distance to.
    CurveSet(cv::Mat& frame, const cv::Scalar& colour, int thickness)
        : m_frame(frame), m_colour(colour), m_thickness(thickness)
    {
        if (thickness > kThickCurve)
            m_marks = cv::Mat(frame.size(), CV_8UC1, cv::Scalar(255));
    }

    void add(const std::vector<cv::Point>& curve)
    {
        // A thin curve is drawn as one segment for each pair of neighbouring points, so a curve
        // with fewer than two points draws nothing.
        if (m_marks.empty()) {
            for (size_t k = 1; k < curve.size(); ++k)
                cv::line(m_frame, curve[k - 1], curve[k], m_colour, m_thickness, cv::LINE_8);
        } else if (!curve.empty()) {
            cv::polylines(m_marks, curve, false, cv::Scalar(0), 1, cv::LINE_8);
        }
    }

    void paint()
    {
        // Nothing is painted for a thin set or when no curve was marked, as the marks then contain
        // no zero pixel.
        if (m_marks.empty() || cv::countNonZero(m_marks) == int(m_marks.total()))
            return;
        cv::Mat distance;
        // Each pixel gets its distance to the nearest marked pixel, so all the curves are widened
        // together in one pass.
        cv::distanceTransform(m_marks, distance, cv::DIST_L2, cv::DIST_MASK_PRECISE);
        // Thickness 20 colours every pixel within 10 pixels of any curve.
        m_frame.setTo(m_colour, distance <= float(m_thickness) / 2.f);
    }

private:
    // The set writes through this reference, so the frame must outlive it.
    cv::Mat& m_frame;
    cv::Scalar m_colour;
    int m_thickness;
    cv::Mat m_marks;
};

} // namespace

void AnimationAlgorithms::drawRadarCircle(AnimationSettings settings, cv::Mat* frame, AnimationDynamicParams* state)
{
    if (!animdraw::prepareFrame(frame) || !state)
        return;
    animdraw::guarded("drawRadarCircle", frame, [&] {
        AnimationSanitizer::radarCircle(settings, *frame, *state);
        const auto& r = settings.radarCircleSetting;
        frame->setTo(animdraw::inFrameOrder(r.backColor, settings.inverse));

        const int cx = frame->cols / 2, cy = frame->rows / 2;
        const float a = state->angle;
        // The tip of the radius at the current angle, whose distance d below sets every ring's
        // radius: with the centre at (320, 240), baseRadius 100 and angle 0, the tip is (420, 240)
        // and d is about 483.7, which gives rings of radius 241, 141, 383, 483 and 767.
        const int tx = int(cx + r.baseRadius * std::cos(radians(a)));
        const int ty = int(cy + r.baseRadius * std::sin(radians(a)));
        // Distance of the tip from the top-left corner, not from the centre.
        const double d = std::sqrt(double(tx) * tx + double(ty) * ty);

        const cv::Scalar start = animdraw::rgbOf(r.startColor);
        const cv::Scalar end = animdraw::rgbOf(r.EndColor);
        // t runs from 0 to 1 as sin(k + angle) goes from -1 to 1, so each phase offset picks a
        // different point of the start-to-end blend, and the blend moves as the angle advances.
        auto colourAt = [&](int k) {
            const float phase = float(k) + a;
            const float t = float((std::sin(radians(phase)) + 1.0) / 2.0);
            return animdraw::inFrameOrder(interpolateColor(start, end, t), settings.inverse);
        };

        // All beams share the colour at phase 0.
        const cv::Scalar beamColour = colourAt(0);
        for (int i = 0; i < r.beamNumb; ++i) {
            // Beams are spaced beamLength degrees apart, starting at the current angle.
            const float theta = float(r.beamLength * i) + a;
            const cv::Point tip(int(cx + r.baseRadius * std::cos(radians(theta))),
                                int(cy + r.baseRadius * std::sin(radians(theta))));
            cv::line(*frame, cv::Point(cx, cy), tip, beamColour, r.beamThickness, cv::LINE_8);
        }

        struct Ring {
            int phase;
            double radius;
            int thickness;
        };
        const Ring rings[] = {
            {r.beamLength, d / 2, r.circleThickness},
            {2 * r.beamLength, std::abs(r.baseRadius - d / 2), r.circleThickness},
            {4 * r.beamLength, std::abs(r.baseRadius - d), r.circleThickness},
            {6 * r.beamLength, d, 1},
            {8 * r.beamLength, 2 * std::abs(r.baseRadius - d), 1},
        };
        for (const Ring& ring : rings) {
            const cv::Scalar colour = colourAt(ring.phase);
            const int radius = int(ring.radius);
            cv::circle(*frame, cv::Point(cx, cy), radius, colour, ring.thickness, cv::LINE_8);
            DrawIntermeidateCircles(frame, radius, r.intermediateCircleNumb, r.circleThickness, colour);
        }

        // A wrap sets the angle to exactly 0 and drops any overshoot: 358 plus 5 restarts at 0,
        // not 3.
        state->angle += float(r.rotationSpeed);
        if (state->angle >= 360.f)
            state->angle = 0.f;
    });
}

void AnimationAlgorithms::drawColorWave(AnimationSettings settings, cv::Mat* frame, AnimationDynamicParams* state)
{
    if (!animdraw::prepareFrame(frame) || !state)
        return;
    animdraw::guarded("drawColorWave", frame, [&] {
        useKeptPicture(frame, state);
        AnimationSanitizer::colorWave(settings, *frame, *state);
        const auto& r = settings.colorWaveSetting;
        cv::Scalar& colour = state->currLineColor;
        auto chooseColour = [&] {
            colour = r.RandomColor ? getRandomColor() : animdraw::inFrameOrder(r.waveColor, settings.inverse);
        };
        // A colour of (-1, -1, -1, 0) in the state means none has been chosen yet.
        if (colour == cv::Scalar(-1, -1, -1, 0))
            chooseColour();

        const int cols = frame->cols, rows = frame->rows, zoom = r.ZoomVal;
        // The picture scrolls left by zoom columns; the clone is needed because the source and
        // target areas overlap. When zoom reaches the width, nothing is moved and the strip below
        // covers the whole frame.
        if (zoom < cols) {
            const cv::Mat moved = (*frame)(cv::Rect(zoom, 0, cols - zoom, rows)).clone();
            moved.copyTo((*frame)(cv::Rect(0, 0, cols - zoom, rows)));
        }
        cv::rectangle(*frame, cv::Point(cols - zoom, 0), cv::Point(cols, rows), colour, cv::FILLED, cv::LINE_8);

        // The strip colour fades by a tenth each frame: a channel of 200 needs 29 frames to fall
        // below 10, and only then is a new colour chosen.
        for (int k = 0; k < 3; ++k)
            colour[k] *= 0.9;
        if (colour[0] < 10 && colour[1] < 10 && colour[2] < 10)
            chooseColour();
        animdraw::rotateByDirAngle(settings, frame);
    });
}

void AnimationAlgorithms::drawSinCosGraph(AnimationSettings settings, cv::Mat* frame, AnimationDynamicParams* state)
{
    if (!animdraw::prepareFrame(frame) || !state)
        return;
    animdraw::guarded("drawSinCosGraph", frame, [&] {
        AnimationSanitizer::sinCosGraph(settings, *frame, *state);
        const auto& r = settings.sinCosGraphSetting;
        frame->setTo(cv::Scalar::all(0));
        const int cols = frame->cols;
        // The middle row is found by integer division before the conversion to float.
        const float middle = float(frame->rows / 2);
        const float scale = float(r.scaleFactor);
        const float shift = state->shift;

        // After the loops, p and q hold only the last sine and the last cosine drawn; with no
        // sines or no cosines they keep their (0, 0) points.
        std::vector<cv::Point> p(size_t(cols), cv::Point(0, 0));
        std::vector<cv::Point> q(size_t(cols), cv::Point(0, 0));
        CurveSet sines(*frame, animdraw::inFrameOrder(r.sinColor, settings.inverse), r.SinThickness);
        for (int i = 0; i < r.NumbofSin; ++i) {
            for (int x = 0; x < cols; ++x) {
                // Curve i is offset by i * SinPhase along x, and the shared shift scrolls every
                // curve.
                const float y = middle - scale * std::sin((float(i) * r.SinPhase + (float(x) + shift)) /
                                                          float(r.Sinfrequency));
                p[size_t(x)] = cv::Point(x, curveRow(y));
            }
            sines.add(p);
        }
        // Sines are painted before cosines, so the cosines lie on top where they cross.
        sines.paint();
        CurveSet cosines(*frame, animdraw::inFrameOrder(r.cosColor, settings.inverse), r.CosThickness);
        for (int j = 0; j < r.NumbofCos; ++j) {
            for (int x = 0; x < cols; ++x) {
                const float y = middle - scale * std::cos((float(j) * r.CosPhase +
                                                           ((float(x) + shift) + r.phaseDifference)) /
                                                          float(r.Cosfrequency));
                q[size_t(x)] = cv::Point(x, curveRow(y));
            }
            cosines.add(q);
        }
        cosines.paint();

        // The last sine read left to right, followed by the last cosine read right to left, closes
        // a band between the two curves; it is filled on top of both curve sets.
        std::vector<cv::Point> polygon(p);
        polygon.insert(polygon.end(), q.rbegin(), q.rend());
        const std::vector<std::vector<cv::Point>> contours{polygon};
        cv::fillPoly(*frame, contours, animdraw::inFrameOrder(r.fillColor, settings.inverse), cv::LINE_8);

        // The shift grows each frame without wrapping.
        state->shift += r.shiftSpeed;
        animdraw::rotateByDirAngle(settings, frame);
    });
}

void AnimationAlgorithms::drawTest(cv::Mat* frame, AnimationDynamicParams* state)
{
    if (!animdraw::prepareFrame(frame) || !state)
        return;
    animdraw::guarded("drawTest", frame, [&] {
        useKeptPicture(frame, state);
        AnimationSanitizer::test(*frame, *state);
        int& row = state->currRow;
        cv::Scalar& colour = state->currColor;
        // Crossing the bottom turns the sweep upward, and crossing the top turns it downward and
        // moves the colour on through a cycle of four, restarting from the first for any other
        // colour.
        if (row >= frame->rows) {
            row = frame->rows - 1;
            g_testSweepDown = false;
        } else if (row < 0) {
            row = 0;
            g_testSweepDown = true;
            if (colour == cv::Scalar(255, 0, 0, 0))
                colour = cv::Scalar(0, 255, 0, 0);
            else if (colour == cv::Scalar(0, 255, 0, 0))
                colour = cv::Scalar(0, 0, 255, 0);
            else if (colour == cv::Scalar(0, 0, 255, 0))
                colour = cv::Scalar(255, 255, 255, 0);
            else
                colour = cv::Scalar(255, 0, 0, 0);
        }
        // The direction flag is shared by every test drawing in the process, while the row and
        // colour belong to each state.
        const bool down = g_testSweepDown;
        // A downward pass paints rows in the current colour and an upward pass paints them black,
        // each band 10 rows thick, matching the 10-row step.
        cv::line(*frame, cv::Point(0, row), cv::Point(frame->cols - 1, row),
                 down ? colour : cv::Scalar(0, 0, 0, 0), 10, cv::LINE_8);
        row += down ? 10 : -10;
    });
}
