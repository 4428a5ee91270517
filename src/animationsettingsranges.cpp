/*
 * Brings every animation settings record back into fixed ranges in place, mostly by clamping
 * fields with two local helpers. repairAll runs repairCommon first and then one repair per record.
 * The colour-wave and rays repairs take the width and height that repairCommon has already
 * clamped. Inside several repairs a later bound is computed from a field repaired just before it,
 * so the order of the lines matters. Colour lists are padded or cut, and the count that goes with
 * them is recomputed.
 */
#include "animationsettingsranges.h"

#include <algorithm>
#include <limits>

using namespace pelk;

namespace {

// The non-template overload is chosen for plain int arguments. std::clamp needs lo <= hi, so every
// caller passing a computed bound guards it with std::max.
void clampTo(int& v, int lo, int hi)
{
    v = std::clamp(v, lo, hi);
}

// Used for double and float fields. All three arguments must deduce the same T, which is why float
// fields are given f-suffixed literals.
template <class T>
void clampTo(T& v, T lo, T hi)
{
    if (!(v >= lo)) // also catches NaN
        v = lo;
    else if (v > hi)
        v = hi;
}

// lower at least minLower, upper above lower, both at most maxUpper.
void orderPair(int& lower, int& upper, int minLower, int maxUpper)
{
    // Lower is capped one below maxUpper so upper always has room above it. Example with 1..250:
    // lower 300 and upper 10 become 249 and clamp(10, 250, 250) = 250.
    clampTo(lower, minLower, maxUpper - 1);
    clampTo(upper, lower + 1, maxUpper);
}

} // namespace

int AnimationSettingsRanges::normalizeAngle(int angle)
{
    // C++ % keeps the sign of the dividend, so r lies in -359..359. Examples: 370 gives 10, 190
    // gives -170, -190 gives 170, and 540 gives 180, which stays.
    const int r = angle % 360;
    if (r > 180)
        return r - 360;
    if (r < -180)
        return r + 360;
    return r;
}

void AnimationSettingsRanges::repairCommon(AnimationSettings& s)
{
    // The size boxes hold 50..8192, the speed slider gives delays of 0..625 ms,
    // the angle box folds any angle into -180..180.
    clampTo(s.width, 50, 8192);
    clampTo(s.height, 50, 8192);
    clampTo(s.delay, 0, 625);
    s.dirAngle = normalizeAngle(s.dirAngle);
}

void AnimationSettingsRanges::repair(InteractiveSpectrumSetting& r)
{
    clampTo(r.numbOfBand, 1, 256); // divisor of the bar width
    clampTo(r.bandWidth, 1, 8192);
    // The field is unsigned, so only the upper bound is applied, which leaves 0..3.
    r.direction = std::min<quint8>(r.direction, 3);
    clampTo(r.peakPercent, 0.0, 99.0);
    clampTo(r.midPercent, 0.0, 99.0);
    clampTo(r.gainFactor, 1, 20);
}

void AnimationSettingsRanges::repair(ScanLineSetting& r)
{
    // lineSize is clamped first because the edgeSize bound below is computed from it.
    clampTo(r.lineSize, 1, 8192);
    // Keeps at least two pixels of line colour between the edge bands.
    clampTo(r.edgeSize, 0, std::max(0, (r.lineSize - 2) / 2));
    clampTo(r.distBtwLines, 1, 8192);
    clampTo(r.speedFactor, 0.1, 20.0);
    // The drawing picks line colours by the count: keep list and count equal.
    if (r.linesColor.isEmpty())
        r.linesColor = ScanLineSetting().linesColor;
    // The cap runs after the empty-list fill, so the count taken below is always between 1 and
    // 10000.
    if (r.linesColor.size() > 10000)
        r.linesColor.resize(10000);
    r.numberOfPatternedLines = int(r.linesColor.size());
}

void AnimationSettingsRanges::repair(SlidingTextSetting& r)
{
    clampTo(r.Size, 1, 4000);
    clampTo(r.thickness, 0, 32767);
}

void AnimationSettingsRanges::repair(BubblesSetting& r)
{
    clampTo(r.numBubbles, 1, 250);
    clampTo(r.UpVelocity, 1, 250);
    clampTo(r.DownVelocity, 1, 250);
    clampTo(r.UpRadius, 1, 250);
    clampTo(r.DownRadius, 1, 250);
}

void AnimationSettingsRanges::repair(RainSetting& r)
{
    clampTo(r.rainfall_intensity, 1, 400);
    clampTo(r.RaindropDiameter, 1, 50);
    clampTo(r.upper_velocity, 1, 400);
    clampTo(r.lower_velocity, 1, 400);
}

void AnimationSettingsRanges::repair(BallSetting& r)
{
    clampTo(r.numb_Balls, 1, 100);
    clampTo(r.upper_velocity, 1, 250);
    clampTo(r.lower_velocity, 1, 250);
    clampTo(r.ballSize, 1, 100);
    clampTo(r.UpRadius, 1, 150);
    clampTo(r.DownRadius, 1, 150);
}

void AnimationSettingsRanges::repair(RadarCircleSetting& r)
{
    // Unlike the other counts here, zero beams is allowed.
    clampTo(r.beamNumb, 0, 360);
    clampTo(r.intermediateCircleNumb, 1, 20);
    clampTo(r.baseRadius, 1, 1000);
    clampTo(r.beamLength, 1, 180);
    clampTo(r.beamThickness, 1, 20);
    clampTo(r.circleThickness, 1, 20);
    clampTo(r.rotationSpeed, 1, 180);
}

// Example: frameWidth 80 caps ZoomVal at 80. A frameWidth of 0 or less still leaves the range
// 1..1, so std::clamp gets lo <= hi.
void AnimationSettingsRanges::repair(ColorWaveSetting& r, int frameWidth)
{
    // A strip wider than the frame cannot be shifted in.
    clampTo(r.ZoomVal, 1, std::max(1, std::min(150, frameWidth)));
}

void AnimationSettingsRanges::repair(SinCosGraphSetting& r)
{
    clampTo(r.shiftSpeed, 0.0f, 100.0f);
    clampTo(r.phaseDifference, -360.0f, 360.0f);
    clampTo(r.SinPhase, -90.0f, 90.0f);
    clampTo(r.CosPhase, -90.0f, 90.0f);
    clampTo(r.SinThickness, 1, 32767);
    clampTo(r.CosThickness, 1, 32767);
    clampTo(r.NumbofSin, 0, 100);
    clampTo(r.NumbofCos, 0, 100);
    // The frequencies get only a lower bound; int max puts no real limit on the top.
    clampTo(r.Sinfrequency, 1, std::numeric_limits<int>::max());
    clampTo(r.Cosfrequency, 1, std::numeric_limits<int>::max());
}

void AnimationSettingsRanges::repair(CrossLineSetting& r)
{
    // A distance of 0 would start a pair every frame, without bound at the lowest speed.
    clampTo(r.distBtwLines, 1, 4000);
    clampTo(r.lnThickness, 1, 4000);
    clampTo(r.speedFactor, 0.1, 20.0);
    clampTo(r.lineAngle, 15, 180);
}

void AnimationSettingsRanges::repair(SmoothLineSettings& r)
{
    clampTo(r.tailLength, 1, 2000);
    clampTo(r.thickness, 1, 2000);
    clampTo(r.speed, 0, 100);
}

void AnimationSettingsRanges::repair(RaysSetting& r, int frameHeight)
{
    // The rays step down the frame by height / rayNumber, which must stay at least 1.
    clampTo(r.rayNumber, 1, std::max(1, std::min(100, frameHeight)));
    clampTo(r.distBtwRays, 1, 1000);
    clampTo(r.rayWidth, 1, 1000);
    clampTo(r.rayHeight, 1, 1000);
    clampTo(r.speedFactor, 0, 60);
}

void AnimationSettingsRanges::repair(ShootingStarSetting& r)
{
    clampTo(r.tailLength, 1, 100);
    clampTo(r.thickness, 1, 1000);
    clampTo(r.speed, 0, 60);
    clampTo(r.smoothQuantity, 1.0, 100.0);
}

void AnimationSettingsRanges::repair(PlasmaSetting& r)
{
    clampTo(r.smoothQuantity, 0.01, 0.50);
    clampTo(r.transitionSpeed, 0.01, 0.10);
    clampTo(r.rotationSpeed, 0.001, 0.020);
    clampTo(r.saturationBoost, 1.0, 2.0);
    clampTo(r.valueBoost, 1.0, 1.5);
    clampTo(r.directionChangeSpeed, 0.005, 0.050);
}

void AnimationSettingsRanges::repair(RainbowSetting& r)
{
    clampTo(r.columnWidth, 1, 100);
    clampTo(r.scrollSpeed, 0.1, 10.0);
    clampTo(r.smoothness, 0.001, 0.1);
    // The colour picker edits "Color 1" to "Color 3": fill missing entries from the defaults.
    const QVector<QColor> defaults = RainbowSetting().colors;
    // The loop starts at the current size, so a list of one colour against three defaults gains
    // defaults[1] and defaults[2]. Longer lists are left as they are.
    for (qsizetype i = r.colors.size(); i < defaults.size(); ++i)
        r.colors.append(defaults[i]);
}

void AnimationSettingsRanges::repair(NightSkySetting& r)
{
    clampTo(r.lowerRadiusLimit, 0, 99);
    // Unlike orderPair, the upper limit may equal the lower one.
    clampTo(r.upperRadiusLimit, r.lowerRadiusLimit, 100); // inclusive upper bound
    orderPair(r.lowerOnTime, r.upperOnTime, 1, 100000);    // exclusive upper bound
    clampTo(r.risingSpeed, 0.01, 1.0);
    clampTo(r.fallingSpeed, 0.01, 1.0);
    clampTo(r.starNumber, 0, 500);
}

void AnimationSettingsRanges::repair(WaveSetting& r)
{
    // Any value outside the three alignments, including garbage read from a file, becomes Bottom.
    if (r.waveAligment != Top && r.waveAligment != Center && r.waveAligment != Bottom)
        r.waveAligment = Bottom;
    clampTo(r.fountainNumb, 1, 10000); // divisor of the frame width
    clampTo(r.distBtwFountain, 0, 1000);
    clampTo(r.waveLenght, 1, 1000); // modulus of the phase
    clampTo(r.amplitude, 0, 1000);
    // This uses the waveLenght already clamped above. Example: waveLenght 10 gives 2..8, while
    // waveLenght 1 gives max(2, -1) = 2, so phaseShift is 2.
    clampTo(r.phaseShift, 2, std::max(2, r.waveLenght - 2));
}

void AnimationSettingsRanges::repair(StepperSetting& r)
{
    orderPair(r.lowerVel, r.upperVel, 1, 250);
}

void AnimationSettingsRanges::repair(RandomHeightsF& r)
{
    clampTo(r.fountainNumb, 1, 10000);
    clampTo(r.distBtwFountain, 0, 1000);
    orderPair(r.lowerVel, r.upperVel, 1, 1000);
}

void AnimationSettingsRanges::repair(AudioSpectrumS& r)
{
    clampTo(r.fountainNumb, 1, 10000); // divisor of the frame width
    clampTo(r.distBtwFountain, 0, 1000);
    clampTo(r.gainFactor, 0.1, 10.0);
    clampTo(r.delayForSpeed, 2, 250);
    clampTo(r.volume, 0.0, 10.0);
    // Only negatives are removed here; there is no upper bound.
    r.audioDuration = std::max(0, r.audioDuration);
    r.bufferSize = std::max(0, r.bufferSize);
}

void AnimationSettingsRanges::repairAll(AnimationSettings& s)
{
    // This must come first: the colour-wave and rays repairs below read s.width and s.height,
    // which must already be inside 50..8192.
    repairCommon(s);
    repair(s.interSettings);
    repair(s.sLineSettings);
    repair(s.sldTextSetting);
    repair(s.bubbleSetting);
    repair(s.rainSetting);
    repair(s.ballSetting);
    repair(s.radarCircleSetting);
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
