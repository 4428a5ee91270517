/*
 * Repairs settings and per-drawing state before each frame. Every entry except test first applies
 * the common repair, then the range repair for its own settings, then clamps or resets the state
 * fields its drawing reads. Non-finite floats take a fallback, and positions and offsets are
 * clamped to ±2^24 so the drawings' per-frame integer steps on them cannot overflow. The cross
 * line, ray and shooting star lists are capped by dropping their oldest entries.
 */
#include "engine/drawing/animationsanitizer.h"

#include "engine/drawing/animationsettingsranges.h"

#include <algorithm>
#include <cmath>

using namespace pelk;

namespace {

// Far enough outside any frame for every legitimate position, small enough that
// the drawing's integer arithmetic on it cannot overflow.
constexpr float kFar = float(1 << 24);
// 2^24 is 16 777 216, also the largest range in which a float holds every integer exactly, so kFar
// and kFarInt agree.
constexpr int kFarInt = 1 << 24;

// NaN or infinity gives fallback; other values are clamped, so 3e9 with limit kFar becomes 16 777
// 216.
float finiteWithin(float v, float limit, float fallback)
{
    if (!std::isfinite(v))
        return fallback;
    return std::clamp(v, -limit, limit);
}

void repairPoint(cv::Point2f& p)
{
    p.x = finiteWithin(p.x, kFar, 0.f);
    p.y = finiteWithin(p.y, kFar, 0.f);
}

// Particles kept in a running state: a radius the circle drawing accepts.
int particleRadius(int radius)
{
    return std::clamp(radius, 0, 32767);
}

} // namespace

void AnimationSanitizer::common(AnimationSettings& s)
{
    AnimationSettingsRanges::repairCommon(s);
}

void AnimationSanitizer::simpleColor(AnimationSettings& s, const cv::Mat&)
{
    common(s);
}

void AnimationSanitizer::colorBreath(AnimationSettings& s, const cv::Mat&, AnimationDynamicParams& state)
{
    common(s);
    // The breath runs between about 0 and 70; anything far outside comes from a damaged state.
    state.brightness = std::clamp(state.brightness, -1000, 1000);
    // Only the sign of step is kept: any negative value becomes -1, and zero or positive becomes
    // 1.
    state.step = state.step < 0 ? -1 : 1;
    state.generalR = std::clamp(state.generalR, 0, 255);
    state.generalG = std::clamp(state.generalG, 0, 255);
    state.generalB = std::clamp(state.generalB, 0, 255);
}

void AnimationSanitizer::scrollingText(AnimationSettings& s, const cv::Mat&, AnimationDynamicParams&)
{
    common(s);
    AnimationSettingsRanges::repair(s.sldTextSetting);
}

void AnimationSanitizer::scanLine(AnimationSettings& s, const cv::Mat&, AnimationDynamicParams& state)
{
    common(s);
    // The window can hold edges wider than half the line (the line size is not re-checked
    // when it shrinks), and the drawing copes with them: only the file's upper bound is skipped.
    const int edge = std::max(0, s.sLineSettings.edgeSize);
    AnimationSettingsRanges::repair(s.sLineSettings);
    s.sLineSettings.edgeSize = std::min(edge, 8192);
    // A negative index becomes 0; one past the colour list is wrapped by drawLines.
    state.currScanLineColorIndex = std::max(0, state.currScanLineColorIndex);
    state.offsetScanLine = std::clamp(state.offsetScanLine, -kFarInt, kFarInt);
    for (ScanLineS& bar : state.scanLines)
        bar.position = std::clamp(bar.position, -kFarInt, kFarInt);
}

void AnimationSanitizer::captureScreen(AnimationSettings& s, const cv::Mat&)
{
    common(s);
}

void AnimationSanitizer::bubbles(AnimationSettings& s, const cv::Mat&, AnimationDynamicParams& state)
{
    common(s);
    AnimationSettingsRanges::repair(s.bubbleSetting);
    for (Bubble& b : state.bubbles) {
        repairPoint(b.position);
        b.radius = particleRadius(b.radius);
        b.velocity = finiteWithin(b.velocity, kFar, 1.f);
    }
}

void AnimationSanitizer::rain(AnimationSettings& s, const cv::Mat&, AnimationDynamicParams& state)
{
    common(s);
    AnimationSettingsRanges::repair(s.rainSetting);
    for (Rain& drop : state.rains) {
        repairPoint(drop.position);
        drop.length = std::clamp(drop.length, 0, kFarInt);
        drop.velocity = finiteWithin(drop.velocity, kFar, 1.f);
    }
}

void AnimationSanitizer::balls(AnimationSettings& s, const cv::Mat&, AnimationDynamicParams& state)
{
    common(s);
    AnimationSettingsRanges::repair(s.ballSetting);
    for (Ball& b : state.balls) {
        repairPoint(b.position);
        repairPoint(b.velocity);
        b.radius = particleRadius(b.radius);
    }
}

void AnimationSanitizer::radarCircle(AnimationSettings& s, const cv::Mat&, AnimationDynamicParams& state)
{
    common(s);
    AnimationSettingsRanges::repair(s.radarCircleSetting);
    // A non-finite angle takes a fresh state's value before the clamp.
    if (!std::isfinite(state.angle))
        state.angle = AnimationDynamicParams().angle;
    state.angle = std::clamp(state.angle, -kFar, kFar);
}

void AnimationSanitizer::colorWave(AnimationSettings& s, const cv::Mat& frame, AnimationDynamicParams& state)
{
    common(s);
    AnimationSettingsRanges::repair(s.colorWaveSetting, frame.cols);
    // One non-finite channel resets all three to the fresh state's colour.
    for (int k = 0; k < 3; ++k) {
        if (!std::isfinite(state.currLineColor[k]))
            state.currLineColor = AnimationDynamicParams().currLineColor; // choose a colour afresh
    }
}

void AnimationSanitizer::sinCosGraph(AnimationSettings& s, const cv::Mat&, AnimationDynamicParams& state)
{
    common(s);
    AnimationSettingsRanges::repair(s.sinCosGraphSetting);
    if (!std::isfinite(state.shift))
        state.shift = 0.f;
}

// Only the state is repaired here; unlike every other entry, the settings pass through untouched.
void AnimationSanitizer::test(const cv::Mat&, AnimationDynamicParams& state)
{
    // The row moves by 10 each frame; keep it where that cannot overflow.
    state.currRow = std::clamp(state.currRow, -kFarInt, kFarInt);
}

// ---- Second group of kinds ----

namespace {

template <class List>
void capOldestFirst(List& list)
{
    // New entries are appended at the end, so erasing from the front keeps the newest
    // kMaxParticles: with a limit of 100 and 130 entries, the first 30 go.
    const auto excess = qsizetype(list.size()) - AnimationSanitizer::kMaxParticles;
    if (excess > 0)
        list.erase(list.begin(), list.begin() + excess);
}

double finiteOr(double v, double fallback)
{
    return std::isfinite(v) ? v : fallback;
}

} // namespace

void AnimationSanitizer::crossLine(AnimationSettings& s, const cv::Mat&, AnimationDynamicParams& state)
{
    common(s);
    AnimationSettingsRanges::repair(s.crossLineSetting);
    capOldestFirst(state.crossLines);
    // Negative offsets become 0; the drawing grows them from there.
    state.offsetCrossLine = std::max(0, state.offsetCrossLine);
}

void AnimationSanitizer::smoothLine(AnimationSettings& s, const cv::Mat& frame, AnimationDynamicParams& state)
{
    common(s);
    AnimationSettingsRanges::repair(s.smoothLineSetting);
    // A sweep left far outside a smaller frame comes back in from its edge.
    const int reach = frame.cols / 10 + s.smoothLineSetting.tailLength + 1;
    state.currSmoothLinePos = std::clamp(state.currSmoothLinePos, -reach, reach);
}

void AnimationSanitizer::rays(AnimationSettings& s, const cv::Mat& frame, AnimationDynamicParams& state)
{
    common(s);
    AnimationSettingsRanges::repair(s.raySetting, frame.rows);
    capOldestFirst(state.rays);
    state.offsetRayColumn = std::max(0, state.offsetRayColumn);
}

void AnimationSanitizer::shootingStars(AnimationSettings& s, const cv::Mat&, AnimationDynamicParams& state)
{
    common(s);
    AnimationSettingsRanges::repair(s.shootingStarSetting);
    capOldestFirst(state.shootingStars);
    state.offsetStar = std::max(0, state.offsetStar);
}

void AnimationSanitizer::plasma(AnimationSettings& s, const cv::Mat&, AnimationDynamicParams& state)
{
    common(s);
    AnimationSettingsRanges::repair(s.plasmaSetting);
    // Each non-finite value takes the default from a freshly constructed state.
    const AnimationDynamicParams fresh;
    state.plasma_Offset = finiteOr(state.plasma_Offset, fresh.plasma_Offset);
    state.plasma_rotationAngle = finiteOr(state.plasma_rotationAngle, fresh.plasma_rotationAngle);
    state.plasma_currentXFactor = finiteOr(state.plasma_currentXFactor, fresh.plasma_currentXFactor);
    state.plasma_currentYFactor = finiteOr(state.plasma_currentYFactor, fresh.plasma_currentYFactor);
    state.plasma_targetXFactor = finiteOr(state.plasma_targetXFactor, fresh.plasma_targetXFactor);
    state.plasma_targetYFactor = finiteOr(state.plasma_targetYFactor, fresh.plasma_targetYFactor);
}

void AnimationSanitizer::rainbow(AnimationSettings& s, const cv::Mat&, AnimationDynamicParams& state)
{
    common(s);
    AnimationSettingsRanges::repair(s.rainbowSetting);
    // A negative or non-finite phase restarts at 0.
    if (!std::isfinite(state.rainbow_phaseOffset) || state.rainbow_phaseOffset < 0)
        state.rainbow_phaseOffset = 0;
}

void AnimationSanitizer::nightSky(AnimationSettings& s, const cv::Mat&, AnimationDynamicParams&)
{
    common(s);
    AnimationSettingsRanges::repair(s.nightSkySetting);
}

void AnimationSanitizer::wave(AnimationSettings& s, const cv::Mat&, AnimationDynamicParams& state)
{
    common(s);
    AnimationSettingsRanges::repair(s.waveSetting);
    const int length = s.waveSetting.waveLenght;
    // Maps any phase into 0..length-1, negatives included: length 10 and phase -3 give -3 % 10 =
    // -3, then 7, then 7 % 10 = 7.
    state.fountainWavePhase = ((state.fountainWavePhase % length) + length) % length;
}

void AnimationSanitizer::stepper(AnimationSettings& s, const cv::Mat&, AnimationDynamicParams& state)
{
    common(s);
    AnimationSettingsRanges::repair(s.stepperSetting);
    // Any value other than the two directions becomes StepperUp.
    if (state.stepperDir != StepperUp && state.stepperDir != StepperDown)
        state.stepperDir = StepperUp;
    // While a target height is set (anything but -1), a velocity below 1 is replaced by lowerVel.
    if (state.targetHeightofStepper != -1 && state.currVelofStepper < 1)
        state.currVelofStepper = s.stepperSetting.lowerVel;
}

void AnimationSanitizer::randomHeights(AnimationSettings& s, const cv::Mat&, AnimationDynamicParams& state)
{
    common(s);
    AnimationSettingsRanges::repair(s.randomHeightsSetting);
    // Lists out of step with each other are rebuilt like a changed column count.
    const auto n = state.currVelOfRHeights.size();
    if (state.targetHeightsofRHeights.size() != n || state.currHeightsofRHeights.size() != n
        || state.RHeightsDir.size() != n)
        state.currVelOfRHeights.clear();
}

void AnimationSanitizer::audioSpectrum(AnimationSettings& s, const cv::Mat&, AnimationDynamicParams&)
{
    common(s);
    AnimationSettingsRanges::repair(s.audioSetting);
}

void AnimationSanitizer::interactiveSpectrum(AnimationSettings& s, const cv::Mat&)
{
    common(s);
    AnimationSettingsRanges::repair(s.interSettings);
}
