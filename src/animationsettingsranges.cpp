#include "animationsettingsranges.h"

#include <algorithm>

namespace pelk {

namespace {

template <class T>
void clampTo(T& v, IntRange r)
{
    v = T(r.clamp(int(v)));
}

template <class T>
void clampTo(T& v, RealRange r)
{
    v = T(r.clamp(double(v)));
}

// lower within r but below its top, upper above lower; both within r.
void orderPair(int& lower, int& upper, IntRange r)
{
    lower = IntRange{r.lo, r.hi - 1}.clamp(lower);
    upper = IntRange{lower + 1, r.hi}.clamp(upper);
}

} // namespace

IntRange edgeSizeRange(int lineSize)
{
    return {0, std::max(0, (lineSize - 2) / 2)};
}

IntRange colorWaveZoomRange(int frameWidth)
{
    return {ranges::colorWaveZoom.lo, std::max(ranges::colorWaveZoom.lo, std::min(ranges::colorWaveZoom.hi, frameWidth))};
}

IntRange rayCountRange(int frameHeight)
{
    return {ranges::rayCount.lo, std::max(ranges::rayCount.lo, std::min(ranges::rayCount.hi, frameHeight))};
}

IntRange phaseShiftRange(int waveLength)
{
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
    const int r = angle % 360;
    if (r > 180)
        return r - 360;
    if (r < -180)
        return r + 360;
    return r;
}

void AnimationSettingsRanges::repairCommon(AnimationSettings& s)
{
    clampTo(s.width, ranges::frameSize);
    clampTo(s.height, ranges::frameSize);
    clampTo(s.delay, ranges::delay);
    s.dirAngle = normalizeAngle(s.dirAngle);

}

void AnimationSettingsRanges::repair(InteractiveSpectrumSetting& r)
{
    clampTo(r.numbOfBand, ranges::interBandCount);
    clampTo(r.bandWidth, ranges::interBandWidth);
    clampTo(r.direction, ranges::interDirection);
    clampTo(r.peakPercent, ranges::interPercent);
    clampTo(r.midPercent, ranges::interPercent);
    clampTo(r.gainFactor, ranges::interGain);
}

void AnimationSettingsRanges::repair(ScanLineSetting& r)
{
    clampTo(r.lineSize, ranges::scanLineSize);
    clampTo(r.edgeSize, edgeSizeRange(r.lineSize));
    clampTo(r.distBtwLines, ranges::scanLineDistance);
    clampTo(r.speedFactor, ranges::scanLineSpeed);
    // The drawing picks line colours by the count: keep list and count equal.
    if (r.linesColor.isEmpty())
        r.linesColor = ScanLineSetting().linesColor;
    if (r.linesColor.size() > ranges::scanLineCount.hi)
        r.linesColor.resize(ranges::scanLineCount.hi);
    r.numberOfPatternedLines = int(r.linesColor.size());
}

void AnimationSettingsRanges::repair(SlidingTextSetting& r)
{
    clampTo(r.Size, ranges::textSize);
    clampTo(r.thickness, ranges::textThickness);
}

void AnimationSettingsRanges::repair(BubblesSetting& r)
{
    clampTo(r.numBubbles, ranges::bubbleCount);
    clampTo(r.UpVelocity, ranges::bubbleVelocity);
    clampTo(r.DownVelocity, ranges::bubbleVelocity);
    clampTo(r.UpRadius, ranges::bubbleRadius);
    clampTo(r.DownRadius, ranges::bubbleRadius);
}

void AnimationSettingsRanges::repair(RainSetting& r)
{
    clampTo(r.rainfall_intensity, ranges::rainCount);
    clampTo(r.RaindropDiameter, ranges::rainDiameter);
    clampTo(r.upper_velocity, ranges::rainVelocity);
    clampTo(r.lower_velocity, ranges::rainVelocity);
}

void AnimationSettingsRanges::repair(BallSetting& r)
{
    clampTo(r.numb_Balls, ranges::ballCount);
    clampTo(r.upper_velocity, ranges::ballVelocity);
    clampTo(r.lower_velocity, ranges::ballVelocity);
    clampTo(r.ballSize, ranges::ballSize);
    clampTo(r.UpRadius, ranges::ballRadius);
    clampTo(r.DownRadius, ranges::ballRadius);
}

void AnimationSettingsRanges::repair(RadarCircleSetting& r)
{
    clampTo(r.beamNumb, ranges::radarBeamCount);
    clampTo(r.intermediateCircleNumb, ranges::radarCircleCount);
    clampTo(r.baseRadius, ranges::radarBaseRadius);
    clampTo(r.beamLength, ranges::radarBeamLength);
    clampTo(r.beamThickness, ranges::radarThickness);
    clampTo(r.circleThickness, ranges::radarThickness);
    clampTo(r.rotationSpeed, ranges::radarRotationSpeed);
}

void AnimationSettingsRanges::repair(SinCosGraphSetting& r)
{
    clampTo(r.shiftSpeed, ranges::sinCosShiftSpeed);
    clampTo(r.phaseDifference, ranges::sinCosPhaseDifference);
    clampTo(r.SinPhase, ranges::sinCosPhase);
    clampTo(r.CosPhase, ranges::sinCosPhase);
    clampTo(r.SinThickness, ranges::sinCosThickness);
    clampTo(r.CosThickness, ranges::sinCosThickness);
    clampTo(r.NumbofSin, ranges::sinCosCount);
    clampTo(r.NumbofCos, ranges::sinCosCount);
    clampTo(r.Sinfrequency, ranges::sinCosFrequency);
    clampTo(r.Cosfrequency, ranges::sinCosFrequency);
}

void AnimationSettingsRanges::repair(CrossLineSetting& r)
{
    clampTo(r.distBtwLines, ranges::crossLineDistance);
    clampTo(r.lnThickness, ranges::crossLineThickness);
    clampTo(r.speedFactor, ranges::crossLineSpeed);
    clampTo(r.lineAngle, ranges::crossLineAngle);
}

void AnimationSettingsRanges::repair(SmoothLineSettings& r)
{
    clampTo(r.tailLength, ranges::smoothLineTail);
    clampTo(r.thickness, ranges::smoothLineThickness);
    clampTo(r.speed, ranges::smoothLineSpeed);
}

void AnimationSettingsRanges::repair(RaysSetting& r, int frameHeight)
{
    clampTo(r.rayNumber, rayCountRange(frameHeight));
    clampTo(r.distBtwRays, ranges::rayDistance);
    clampTo(r.rayWidth, ranges::raySize);
    clampTo(r.rayHeight, ranges::raySize);
    clampTo(r.speedFactor, ranges::raySpeed);
}

void AnimationSettingsRanges::repair(ShootingStarSetting& r)
{
    clampTo(r.tailLength, ranges::starTail);
    clampTo(r.thickness, ranges::starThickness);
    clampTo(r.speed, ranges::starSpeed);
    clampTo(r.smoothQuantity, ranges::starSmooth);
}

void AnimationSettingsRanges::repair(PlasmaSetting& r)
{
    clampTo(r.smoothQuantity, ranges::plasmaSmooth);
    clampTo(r.transitionSpeed, ranges::plasmaTransition);
    clampTo(r.rotationSpeed, ranges::plasmaRotation);
    clampTo(r.saturationBoost, ranges::plasmaSaturation);
    clampTo(r.valueBoost, ranges::plasmaValue);
    clampTo(r.directionChangeSpeed, ranges::plasmaDirectionChange);
}

void AnimationSettingsRanges::repair(RainbowSetting& r)
{
    clampTo(r.columnWidth, ranges::rainbowColumn);
    clampTo(r.scrollSpeed, ranges::rainbowScroll);
    clampTo(r.smoothness, ranges::rainbowSmooth);
    // The colour picker edits "Color 1" to "Color 3": fill missing entries from the defaults.
    const QVector<QColor> defaults = RainbowSetting().colors;
    for (qsizetype i = r.colors.size(); i < defaults.size(); ++i)
        r.colors.append(defaults[i]);
}

void AnimationSettingsRanges::repair(NightSkySetting& r)
{
    clampTo(r.lowerRadiusLimit, ranges::nightLowerRadius);
    clampTo(r.upperRadiusLimit, IntRange{r.lowerRadiusLimit, ranges::nightRadius.hi});
    orderPair(r.lowerOnTime, r.upperOnTime, ranges::nightOnTime);
    clampTo(r.risingSpeed, ranges::nightFade);
    clampTo(r.fallingSpeed, ranges::nightFade);
    clampTo(r.starNumber, ranges::nightStarCount);
}

void AnimationSettingsRanges::repair(WaveSetting& r)
{
    if (!ranges::waveAlignment.contains(int(r.waveAligment)))
        r.waveAligment = Bottom;
    clampTo(r.fountainNumb, ranges::waveFountains);
    clampTo(r.distBtwFountain, ranges::waveDistance);
    clampTo(r.waveLenght, ranges::waveLength);
    clampTo(r.amplitude, ranges::waveAmplitude);
    clampTo(r.phaseShift, phaseShiftRange(r.waveLenght));
}

void AnimationSettingsRanges::repair(RandomHeightsF& r)
{
    clampTo(r.fountainNumb, ranges::heightsFountains);
    clampTo(r.distBtwFountain, ranges::heightsDistance);
    orderPair(r.lowerVel, r.upperVel, ranges::heightsVelocity);
}

void AnimationSettingsRanges::repair(AudioSpectrumS& r)
{
    clampTo(r.fountainNumb, ranges::audioFountains);
    clampTo(r.distBtwFountain, ranges::audioDistance);
    clampTo(r.gainFactor, ranges::audioGain);
    clampTo(r.delayForSpeed, ranges::audioDelay);
    clampTo(r.volume, ranges::audioVolume);
    r.audioDuration = std::max(0, r.audioDuration);
    r.bufferSize = std::max(0, r.bufferSize);
}

void AnimationSettingsRanges::repair(ColorWaveSetting& r, int frameWidth)
{
    clampTo(r.ZoomVal, colorWaveZoomRange(frameWidth));
}

void AnimationSettingsRanges::repair(StepperSetting& r)
{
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
