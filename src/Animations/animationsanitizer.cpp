/*
 * Pulls settings and running state back into usable ranges before a kind draws. Each entry except
 * test first applies AnimationSettingsRanges::repairCommon, then repairs only its own kind's
 * settings block and resets running-state fields that would break the drawing. Non-finite angle
 * and shift go back to their defaults; only colorWave reads the frame, for its width.
 */
#include "Animations/animationsanitizer.h"

#include "animationsettingsranges.h"

#include <algorithm>
#include <cmath>

using namespace pelk;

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
    // step becomes exactly -1 or +1; a step of 0 becomes +1.
    state.step = state.step < 0 ? -1 : 1;
    // Colour channels are held to 0..255 so the breath never produces an out-of-range component.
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
    // A negative colour index becomes 0; the upper end is not checked here.
    state.currScanLineColorIndex = std::max(0, state.currScanLineColorIndex);
}

void AnimationSanitizer::captureScreen(AnimationSettings& s, const cv::Mat&)
{
    common(s);
}

void AnimationSanitizer::bubbles(AnimationSettings& s, const cv::Mat&, AnimationDynamicParams&)
{
    common(s);
    AnimationSettingsRanges::repair(s.bubbleSetting);
}

void AnimationSanitizer::rain(AnimationSettings& s, const cv::Mat&, AnimationDynamicParams&)
{
    common(s);
    AnimationSettingsRanges::repair(s.rainSetting);
}

void AnimationSanitizer::balls(AnimationSettings& s, const cv::Mat&, AnimationDynamicParams&)
{
    common(s);
    AnimationSettingsRanges::repair(s.ballSetting);
}

void AnimationSanitizer::radarCircle(AnimationSettings& s, const cv::Mat&, AnimationDynamicParams& state)
{
    common(s);
    AnimationSettingsRanges::repair(s.radarCircleSetting);
    // A NaN or infinite angle is replaced by the value a default-constructed
    // AnimationDynamicParams holds.
    if (!std::isfinite(state.angle))
        state.angle = AnimationDynamicParams().angle;
}

void AnimationSanitizer::colorWave(AnimationSettings& s, const cv::Mat& frame, AnimationDynamicParams&)
{
    common(s);
    // The frame width is passed so the wave settings can be bounded by the columns actually drawn.
    AnimationSettingsRanges::repair(s.colorWaveSetting, frame.cols);
}

void AnimationSanitizer::sinCosGraph(AnimationSettings& s, const cv::Mat&, AnimationDynamicParams& state)
{
    common(s);
    AnimationSettingsRanges::repair(s.sinCosGraphSetting);
    if (!std::isfinite(state.shift))
        state.shift = 0.f;
}

// Leaves settings and state untouched, without even the common repair the other kinds get.
void AnimationSanitizer::test(const cv::Mat&, AnimationDynamicParams&)
{
}
