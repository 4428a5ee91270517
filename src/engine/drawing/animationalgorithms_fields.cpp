// Field animations: plasma, rainbow and night sky.
#include "engine/drawing/animationalgorithms.h"

#include "engine/drawing/animationdrawing.h"
#include "engine/drawing/animationrandom.h"
#include "engine/drawing/animationsanitizer.h"

#include <opencv2/imgproc.hpp>

#include <cmath>

using namespace pelk;

namespace {

// One channel step of the colour transition (truncated toward zero).
int towards(int from, int to, double speed)
{
    // For from 100, to 200 and speed 0.25 the step gives 125.
    return int(from + (to - from) * speed);
}

QColor transition(const QColor& shown, const QColor& target, double speed)
{
    return QColor(towards(shown.red(), target.red(), speed), towards(shown.green(), target.green(), speed),
                  towards(shown.blue(), target.blue(), speed), 255);
}

// The shown colour boosted in HSV and turned by the accumulated hue rotation, as
// an 8-bit (blue, green, red) triple. A colour without hue (grey) turns into a
// negative hue during the first turn, which the toolkit refuses: black.
cv::Vec3b boosted(const QColor& shown, const PlasmaSetting& r, double rotation)
{
    float h = 0, s = 0, v = 0;
    shown.getHsvF(&h, &s, &v);
    // The rotation is added to the hue and wrapped by fmod, so each whole turn of 1.0 brings the
    // hue back to where it started.
    const double hue = std::fmod(double(h) + rotation, 1.0);
    if (hue < 0.0)
        return cv::Vec3b(0, 0, 0);
    // Saturation and value are multiplied by their boosts and capped at 1.
    const QColor c = QColor::fromHsvF(float(hue), float(std::min(r.saturationBoost * s, 1.0)),
                                      float(std::min(r.valueBoost * v, 1.0)), 1.0f);
    return cv::Vec3b(uchar(c.blue()), uchar(c.green()), uchar(c.red()));
}

// (1 - w) × a + w × b in 8-bit arithmetic: each product rounded, each sum saturated.
cv::Vec3b blend(const cv::Vec3b& a, const cv::Vec3b& b, double w)
{
    cv::Vec3b out;
    // With a = 200, b = 100 and w = 0.25, the two parts are 200 × 0.75 = 150 and 100 × 0.25 = 25,
    // giving 175.
    for (int c = 0; c < 3; ++c)
        out[c] = cv::saturate_cast<uchar>(int(cv::saturate_cast<uchar>(a[c] * (1 - w)))
                                          + int(cv::saturate_cast<uchar>(b[c] * w)));
    return out;
}

double newFactorTarget()
{
    // Gives the next target for a factor: a draw of 350 gives 350 % 200 - 100 = 50, so 0.5.
    // Non-negative draws give values from -1.00 to 0.99.
    return (AnimationRandom::stdRand() % 200 - 100) / 100.0;
}

} // namespace

void AnimationAlgorithms::drawPlasma(AnimationSettings settings, cv::Mat* frame, AnimationDynamicParams* state)
{
    if (!animdraw::prepareFrame(frame) || !state)
        return;
    animdraw::guarded("drawPlasma", frame, [&] {
        AnimationSanitizer::plasma(settings, *frame, *state);
        const PlasmaSetting& r = settings.plasmaSetting;
        AnimationDynamicParams& d = *state;
        // The pattern is computed at a tenth of the frame size, at least 1 × 1, and stretched at
        // the end: a 320 × 240 frame computes 32 × 24 pixels.
        cv::Mat canvas(std::max(frame->rows / 10, 1), std::max(frame->cols / 10, 1), CV_8UC3);

        const QColor targets[4] = {r.color1, r.color2, r.color3, r.color4};
        QColor* shown[4] = {&d.plasma_prevColor1, &d.plasma_prevColor2, &d.plasma_prevColor3, &d.plasma_prevColor4};
        for (int i = 0; i < 4; ++i)
            *shown[i] = d.plasma_isFirstFrame ? targets[i] : transition(*shown[i], targets[i], r.transitionSpeed);
        d.plasma_isFirstFrame = false;

        // Each factor eases toward its target by a directionChangeSpeed share per frame. Once both
        // are within 0.01, new random targets are drawn, so the pattern's stretch keeps drifting.
        d.plasma_currentXFactor += (d.plasma_targetXFactor - d.plasma_currentXFactor) * r.directionChangeSpeed;
        d.plasma_currentYFactor += (d.plasma_targetYFactor - d.plasma_currentYFactor) * r.directionChangeSpeed;
        if (std::abs(d.plasma_currentXFactor - d.plasma_targetXFactor) < 0.01
            && std::abs(d.plasma_currentYFactor - d.plasma_targetYFactor) < 0.01) {
            d.plasma_targetXFactor = newFactorTarget();
            d.plasma_targetYFactor = newFactorTarget();
        }
        // The hue rotation grows without bound; boosted wraps it into one turn.
        d.plasma_rotationAngle += r.rotationSpeed;

        cv::Vec3b f[4];
        for (int i = 0; i < 4; ++i)
            f[i] = boosted(*shown[i], r, d.plasma_rotationAngle);

        // A bilinear blend of four colours. The top colour mixes colours 1 and 2 across x, the
        // bottom mixes 3 and 4, and wy mixes top and bottom down y. Each weight is a sine mapped
        // into 0..1. The row weights do not depend on x, so they are computed once.
        const double o = d.plasma_Offset;
        const double q = r.smoothQuantity;
        std::vector<double> wy(size_t(canvas.rows));
        for (int y = 0; y < canvas.rows; ++y)
            wy[size_t(y)] = (std::sin(d.plasma_currentYFactor * y * q + o) + 1) / 2;
        for (int x = 0; x < canvas.cols; ++x) {
            const double wx = (std::sin(d.plasma_currentXFactor * x * q + o) + 1) / 2;
            const cv::Vec3b top = blend(f[0], f[1], wx);
            const cv::Vec3b bottom = blend(f[2], f[3], wx);
            for (int y = 0; y < canvas.rows; ++y)
                canvas.at<cv::Vec3b>(y, x) = blend(top, bottom, wy[size_t(y)]);
        }
        cv::resize(canvas, *frame, frame->size(), 0, 0, cv::INTER_LINEAR);
        // Advancing the offset each frame moves both sine phases, which scrolls the pattern.
        d.plasma_Offset += r.smoothQuantity;
    });
}

void AnimationAlgorithms::drawRainbow(AnimationSettings settings, cv::Mat* frame, AnimationDynamicParams* state)
{
    if (!animdraw::prepareFrame(frame) || !state)
        return;
    animdraw::guarded("drawRainbow", frame, [&] {
        AnimationSanitizer::rainbow(settings, *frame, *state);
        const RainbowSetting& r = settings.rainbowSetting;
        AnimationDynamicParams& d = *state;
        constexpr int kCanvas = 100;
        // The bands are built on a 100 × 100 canvas and stretched to the frame, so the band count
        // does not depend on the frame size.
        cv::Mat canvas(kCanvas, kCanvas, CV_8UC3, cv::Scalar::all(0));
        const int count = int(r.colors.size());
        // columnWidth 30 gives 4 bands covering 0–30, 30–60 and 60–90, plus a last band cut to
        // 90–100 by the min below.
        const int bands = kCanvas / r.columnWidth + 1;
        for (int x = 0; x < bands; ++x) {
            const double phase = r.smoothness * (x + d.rainbow_phaseOffset);
            // The fractional phase picks a spot along the colour list. With 4 colours and phase
            // 2.3, p = 1.2, so the band is colour 1 blended 20% toward colour 2. After the last
            // colour the blend wraps to the first.
            const double p = std::fmod(phase, 1.0) * count;
            const int i = int(std::floor(p)) % count;
            const double t = p - std::floor(p);
            const QColor& from = r.colors[i];
            const QColor& to = r.colors[(i + 1) % count];
            auto channel = [t](int a, int b) { return int(a + (b - a) * t); };
            // The channels are written blue, green, red to match the frame's order.
            const cv::Scalar colour(channel(from.blue(), to.blue()), channel(from.green(), to.green()),
                                    channel(from.red(), to.red()));
            const int left = r.columnWidth * x;
            const int right = std::min(r.columnWidth * (x + 1), kCanvas);
            if (left < right)
                canvas.colRange(left, right).setTo(colour);
        }
        cv::resize(canvas, *frame, frame->size(), 0, 0, cv::INTER_LINEAR);
        // Advancing the offset shifts every band's phase, which scrolls the colours sideways.
        d.rainbow_phaseOffset += r.scrollSpeed;
    });
}

namespace {

// A star at a new random place, size, colour (and on-time when starting out).
void placeStar(NightSkyStar& star, const NightSkySetting& r, int rows, int cols)
{
    const int y = AnimationRandom::bounded(rows);
    const int x = AnimationRandom::bounded(cols);
    star.pos = cv::Point(x, y);
    // The radius runs from lowerRadiusLimit to upperRadiusLimit inclusive because of the + 1.
    star.starRadius = r.lowerRadiusLimit + AnimationRandom::bounded(r.upperRadiusLimit - r.lowerRadiusLimit + 1);
}

cv::Scalar starColour(const NightSkySetting& r)
{
    return r.randomColorState ? AnimationAlgorithms::getRandomColor() : animdraw::rgbOf(r.StarColor);
}

} // namespace

void AnimationAlgorithms::drawNightSky(AnimationSettings settings, cv::Mat* frame, AnimationDynamicParams* state)
{
    if (!animdraw::prepareFrame(frame) || !state)
        return;
    animdraw::guarded("drawNightSky", frame, [&] {
        AnimationSanitizer::nightSky(settings, *frame, *state);
        const NightSkySetting& r = settings.nightSkySetting;
        AnimationDynamicParams& d = *state;
        const int rows = frame->rows;
        const int cols = frame->cols;
        // A changed star count rebuilds the whole list, so every star restarts dark and rising.
        // The on-time is chosen only here, and a star keeps it through every later cycle.
        if (r.starNumber != d.nightSkyStars.size()) {
            d.nightSkyStars.clear();
            d.nightSkyStars.reserve(r.starNumber);
            for (int i = 0; i < r.starNumber; ++i) {
                NightSkyStar star;
                placeStar(star, r, rows, cols);
                star.brightness = 0;
                star.state = Rising;
                star.onTime = r.lowerOnTime + AnimationRandom::bounded(r.upperOnTime - r.lowerOnTime);
                star.color = starColour(r);
                d.nightSkyStars.append(star);
            }
        }
        // Each star cycles Rising, On, Falling and back to Rising. Brightness climbs by
        // risingSpeed to 1, holds for onTime on the star's timer, then drops by fallingSpeed to 0,
        // and the star reappears elsewhere.
        for (NightSkyStar& star : d.nightSkyStars) {
            const cv::Scalar colour = animdraw::inFrameOrder(star.color, settings.inverse);
            switch (star.state) {
            case Rising:
                star.brightness += r.risingSpeed;
                if (star.brightness >= 1) {
                    star.brightness = 1;
                    star.state = On;
                    star.onTimer.start();
                }
                break;
            case On:
                // A star whose timer was never started leaves On at once.
                if (!star.onTimer.isValid() || star.onTimer.elapsed() >= star.onTime)
                    star.state = Falling;
                break;
            case Falling:
                star.brightness -= r.fallingSpeed;
                if (star.brightness <= 0) {
                    star.state = Rising;
                    star.brightness = 0;
                    // The frame is not cleared here, so the star's old disc is painted black
                    // before the star moves; otherwise it would stay lit at the old place.
                    cv::circle(*frame, star.pos, star.starRadius, cv::Scalar::all(0), cv::FILLED, cv::LINE_8);
                    placeStar(star, r, rows, cols);
                    star.color = starColour(r);
                }
                break;
            }
            // The colour is scaled by the clamped brightness: a star at 0.5 is drawn at half
            // intensity, and a star at 0 draws black over its own disc.
            const double b = std::clamp(star.brightness, 0.0, 1.0);
            cv::circle(*frame, star.pos, std::max(star.starRadius, 0),
                       cv::Scalar(colour[0] * b, colour[1] * b, colour[2] * b, 0), cv::FILLED, cv::LINE_8);
        }
    });
}
