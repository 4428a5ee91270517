/*
 * Brings animation settings into range in two steps per record. clampFields walks the record's
 * field description with RangeClamp and clamps each field whose description carries a range. The
 * record's repair overload then applies bounds that depend on other values, such as edge size
 * against line size or ray count against frame height. repairAll runs repairCommon and then every
 * record's repair, and repairAnimationSettings forwards to it. The dependent bounds read fields
 * only after the first step has run on them.
 */
#include "engine/drawing/animationsettingsranges.h"

#include "engine/drawing/animationsettingsfields.h"

#include <algorithm>
#include <type_traits>

namespace pelk {

namespace {

template <class T>
void clampTo(T& v, IntRange r)
{
    // The clamp is done in int and the result is converted back to T, so any field that converts
    // to and from int can share the integer ranges.
    v = T(r.clamp(int(v)));
}

template <class T>
void clampTo(T& v, RealRange r)
{
    // Through RealRange::clamp, a NaN value ends at r.lo.
    v = T(r.clamp(double(v)));
}

// lower within r but below its top, upper above lower; both within r.
void orderPair(int& lower, int& upper, IntRange r)
{
    // Keeps lower strictly below upper for pairs whose upper bound is exclusive. With r = {1,
    // 100000}, lower 100000 and upper 5 become 99999 and 100000.
    lower = IntRange{r.lo, r.hi - 1}.clamp(lower);
    upper = IntRange{lower + 1, r.hi}.clamp(upper);
}

// Whether a kind of field carries a range.
template <class Kind, class = void>
constexpr bool hasRange = false;
// Selected when Kind has a member named range, so kinds without one fall back to false.
template <class Kind>
constexpr bool hasRange<Kind, std::void_t<decltype(Kind::range)>> = true;

// Brings every field that its description gives a range into that range.
class RangeClamp {
public:
    template <class T, class Kind>
    void field(const char*, T& value, const Kind& kind)
    {
        // Kinds without a range compile to nothing. A description whose range is empty leaves the
        // field as read.
        if constexpr (hasRange<Kind>)
            if (kind.range)
                clampTo(value, *kind.range);
    }

    // Every record has a repair of its own.
    template <class R>
    void group(const char*, R&)
    {
    }
};

template <class R>
void clampFields(R& record)
{
    // Nested groups are skipped here because each record is repaired by its own overload.
    RangeClamp clamp;
    settingsfields::visitFields(clamp, record);
}

} // namespace

IntRange edgeSizeRange(int lineSize)
{
    // Two edge bands of at most (lineSize - 2) / 2 leave at least two pixels between them.
    // lineSize 10 gives 0..4, and lineSize 1 gives 0..0.
    return {0, std::max(0, (lineSize - 2) / 2)};
}

IntRange colorWaveZoomRange(int frameWidth)
{
    // frameWidth 100 gives 1..100, frameWidth 500 gives 1..150, and frameWidth 0 still gives 1..1.
    return {ranges::colorWaveZoom.lo, std::max(ranges::colorWaveZoom.lo, std::min(ranges::colorWaveZoom.hi, frameWidth))};
}

IntRange rayCountRange(int frameHeight)
{
    return {ranges::rayCount.lo, std::max(ranges::rayCount.lo, std::min(ranges::rayCount.hi, frameHeight))};
}

IntRange phaseShiftRange(int waveLength)
{
    // waveLength 10 gives 2..8, and any waveLength up to 4 gives 2..2.
    return {2, std::max(2, waveLength - 2)};
}

void repairAnimationSettings(AnimationSettings& s)
{
    AnimationSettingsRanges::repairAll(s);
}

} // namespace pelk

using namespace pelk;

int AnimationSettingsRanges::normalizeAngle(int angle)
{
    // The remainder keeps the sign of angle. 270 gives -90, -270 gives 90, 540 gives 180 and -540
    // gives -180.
    const int r = angle % 360;
    if (r > 180)
        return r - 360;
    if (r < -180)
        return r + 360;
    return r;
}

// Each repair first brings the fields into the ranges of their description,
// then applies the bounds that depend on other values.

void AnimationSettingsRanges::repairCommon(AnimationSettings& s)
{
    clampFields(s);
    s.dirAngle = normalizeAngle(s.dirAngle);
}

void AnimationSettingsRanges::repair(InteractiveSpectrumSetting& r)
{
    clampFields(r);
}

void AnimationSettingsRanges::repair(ScanLineSetting& r)
{
    clampFields(r);
    // Runs after clampFields, so the bound uses the line size as it was just clamped.
    clampTo(r.edgeSize, edgeSizeRange(r.lineSize));
    // The drawing picks line colours by the count: keep list and count equal.
    if (r.linesColor.isEmpty())
        r.linesColor = ScanLineSetting().linesColor;
    if (r.linesColor.size() > ranges::scanLineCount.hi)
        r.linesColor.resize(ranges::scanLineCount.hi);
    // The count always follows the list, which holds between 1 and scanLineCount.hi colours.
    r.numberOfPatternedLines = int(r.linesColor.size());
}

void AnimationSettingsRanges::repair(SlidingTextSetting& r)
{
    clampFields(r);
}

void AnimationSettingsRanges::repair(BubblesSetting& r)
{
    clampFields(r);
}

void AnimationSettingsRanges::repair(RainSetting& r)
{
    clampFields(r);
}

void AnimationSettingsRanges::repair(BallSetting& r)
{
    clampFields(r);
}

void AnimationSettingsRanges::repair(RadarCircleSetting& r)
{
    clampFields(r);
}

void AnimationSettingsRanges::repair(SinCosGraphSetting& r)
{
    clampFields(r);
}

void AnimationSettingsRanges::repair(CrossLineSetting& r)
{
    clampFields(r);
}

void AnimationSettingsRanges::repair(SmoothLineSettings& r)
{
    clampFields(r);
}

void AnimationSettingsRanges::repair(RaysSetting& r, int frameHeight)
{
    clampFields(r);
    clampTo(r.rayNumber, rayCountRange(frameHeight));
}

void AnimationSettingsRanges::repair(ShootingStarSetting& r)
{
    clampFields(r);
}

void AnimationSettingsRanges::repair(PlasmaSetting& r)
{
    clampFields(r);
}

void AnimationSettingsRanges::repair(RainbowSetting& r)
{
    clampFields(r);
    // The colour picker edits "Color 1" to "Color 3": fill missing entries from the defaults.
    const QVector<QColor> defaults = RainbowSetting().colors;
    // Only the missing tail is filled, and longer lists stay as they are. With three defaults and
    // one colour, defaults[1] and defaults[2] are appended.
    for (qsizetype i = r.colors.size(); i < defaults.size(); ++i)
        r.colors.append(defaults[i]);
}

void AnimationSettingsRanges::repair(NightSkySetting& r)
{
    clampFields(r);
    // Upper never falls below lower: a lower of 50 with an upper of 20 makes the upper 50.
    clampTo(r.upperRadiusLimit, IntRange{r.lowerRadiusLimit, ranges::nightRadius.hi});
    orderPair(r.lowerOnTime, r.upperOnTime, ranges::nightOnTime);
}

void AnimationSettingsRanges::repair(WaveSetting& r)
{
    clampFields(r);
    // An alignment outside 0..2 is replaced with Bottom rather than clamped.
    if (!ranges::waveAlignment.contains(int(r.waveAligment)))
        r.waveAligment = Bottom;
    clampTo(r.phaseShift, phaseShiftRange(r.waveLenght));
}

void AnimationSettingsRanges::repair(RandomHeightsF& r)
{
    clampFields(r);
    orderPair(r.lowerVel, r.upperVel, ranges::heightsVelocity);
}

void AnimationSettingsRanges::repair(AudioSpectrumS& r)
{
    clampFields(r);
}

void AnimationSettingsRanges::repair(ColorWaveSetting& r, int frameWidth)
{
    clampFields(r);
    clampTo(r.ZoomVal, colorWaveZoomRange(frameWidth));
}

void AnimationSettingsRanges::repair(StepperSetting& r)
{
    clampFields(r);
    orderPair(r.lowerVel, r.upperVel, ranges::stepperVelocity);
}

void AnimationSettingsRanges::repairAll(AnimationSettings& s)
{
    repairCommon(s);
    repair(s.interSettings);
    repair(s.sLineSettings);
    repair(s.sldTextSetting);
    repair(s.bubbleSetting);
    repair(s.rainSetting);
    repair(s.ballSetting);
    repair(s.radarCircleSetting);
    // These calls run after repairCommon, so the frame-dependent bounds use the width and height
    // as that step left them.
    repair(s.colorWaveSetting, s.width);
    repair(s.sinCosGraphSetting);
    repair(s.crossLineSetting);
    repair(s.smoothLineSetting);
    repair(s.raySetting, s.height);
    repair(s.shootingStarSetting);
    repair(s.plasmaSetting);
    repair(s.rainbowSetting);
    repair(s.nightSkySetting);
    repair(s.waveSetting);
    repair(s.stepperSetting);
    repair(s.randomHeightsSetting);
    repair(s.audioSetting);
}
