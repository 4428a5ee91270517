#include "animationsettingsranges.h"

#include "animationsettingsjson.h"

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
    clampTo(s.width, ranges::frameSize);
    clampTo(s.height, ranges::frameSize);
    clampTo(s.delay, ranges::delay);
    s.dirAngle = AnimationSettingsJson::normalizeAngle(s.dirAngle);

    {
        auto& r = s.interSettings;
        clampTo(r.numbOfBand, ranges::interBandCount);
        clampTo(r.bandWidth, ranges::interBandWidth);
        clampTo(r.direction, ranges::interDirection);
        clampTo(r.peakPercent, ranges::interPercent);
        clampTo(r.midPercent, ranges::interPercent);
        clampTo(r.gainFactor, ranges::interGain);
    }
    {
        auto& r = s.sLineSettings;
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
    {
        auto& r = s.sldTextSetting;
        clampTo(r.Size, ranges::textSize);
        clampTo(r.thickness, ranges::textThickness);
    }
    {
        auto& r = s.bubbleSetting;
        clampTo(r.numBubbles, ranges::bubbleCount);
        clampTo(r.UpVelocity, ranges::bubbleVelocity);
        clampTo(r.DownVelocity, ranges::bubbleVelocity);
        clampTo(r.UpRadius, ranges::bubbleRadius);
        clampTo(r.DownRadius, ranges::bubbleRadius);
    }
    {
        auto& r = s.rainSetting;
        clampTo(r.rainfall_intensity, ranges::rainCount);
        clampTo(r.RaindropDiameter, ranges::rainDiameter);
        clampTo(r.upper_velocity, ranges::rainVelocity);
        clampTo(r.lower_velocity, ranges::rainVelocity);
    }
    {
        auto& r = s.ballSetting;
        clampTo(r.numb_Balls, ranges::ballCount);
        clampTo(r.upper_velocity, ranges::ballVelocity);
        clampTo(r.lower_velocity, ranges::ballVelocity);
        clampTo(r.ballSize, ranges::ballSize);
        clampTo(r.UpRadius, ranges::ballRadius);
        clampTo(r.DownRadius, ranges::ballRadius);
    }
    {
        auto& r = s.radarCircleSetting;
        clampTo(r.beamNumb, ranges::radarBeamCount);
        clampTo(r.intermediateCircleNumb, ranges::radarCircleCount);
        clampTo(r.baseRadius, ranges::radarBaseRadius);
        clampTo(r.beamLength, ranges::radarBeamLength);
        clampTo(r.beamThickness, ranges::radarThickness);
        clampTo(r.circleThickness, ranges::radarThickness);
        clampTo(r.rotationSpeed, ranges::radarRotationSpeed);
    }
    clampTo(s.colorWaveSetting.ZoomVal, colorWaveZoomRange(s.width));
    {
        auto& r = s.sinCosGraphSetting;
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
    {
        auto& r = s.crossLineSetting;
        clampTo(r.distBtwLines, ranges::crossLineDistance);
        clampTo(r.lnThickness, ranges::crossLineThickness);
        clampTo(r.speedFactor, ranges::crossLineSpeed);
        clampTo(r.lineAngle, ranges::crossLineAngle);
    }
    {
        auto& r = s.smoothLineSetting;
        clampTo(r.tailLength, ranges::smoothLineTail);
        clampTo(r.thickness, ranges::smoothLineThickness);
        clampTo(r.speed, ranges::smoothLineSpeed);
    }
    {
        auto& r = s.raySetting;
        clampTo(r.rayNumber, rayCountRange(s.height));
        clampTo(r.distBtwRays, ranges::rayDistance);
        clampTo(r.rayWidth, ranges::raySize);
        clampTo(r.rayHeight, ranges::raySize);
        clampTo(r.speedFactor, ranges::raySpeed);
    }
    {
        auto& r = s.shootingStarSetting;
        clampTo(r.tailLength, ranges::starTail);
        clampTo(r.thickness, ranges::starThickness);
        clampTo(r.speed, ranges::starSpeed);
        clampTo(r.smoothQuantity, ranges::starSmooth);
    }
    {
        auto& r = s.plasmaSetting;
        clampTo(r.smoothQuantity, ranges::plasmaSmooth);
        clampTo(r.transitionSpeed, ranges::plasmaTransition);
        clampTo(r.rotationSpeed, ranges::plasmaRotation);
        clampTo(r.saturationBoost, ranges::plasmaSaturation);
        clampTo(r.valueBoost, ranges::plasmaValue);
        clampTo(r.directionChangeSpeed, ranges::plasmaDirectionChange);
    }
    {
        auto& r = s.rainbowSetting;
        clampTo(r.columnWidth, ranges::rainbowColumn);
        clampTo(r.scrollSpeed, ranges::rainbowScroll);
        clampTo(r.smoothness, ranges::rainbowSmooth);
        // The colour picker edits "Color 1" to "Color 3": fill missing entries from the defaults.
        const QVector<QColor> defaults = RainbowSetting().colors;
        for (qsizetype i = r.colors.size(); i < defaults.size(); ++i)
            r.colors.append(defaults[i]);
    }
    {
        auto& r = s.nightSkySetting;
        clampTo(r.lowerRadiusLimit, ranges::nightLowerRadius);
        clampTo(r.upperRadiusLimit, IntRange{r.lowerRadiusLimit, ranges::nightRadius.hi});
        orderPair(r.lowerOnTime, r.upperOnTime, ranges::nightOnTime);
        clampTo(r.risingSpeed, ranges::nightFade);
        clampTo(r.fallingSpeed, ranges::nightFade);
        clampTo(r.starNumber, ranges::nightStarCount);
    }
    {
        auto& r = s.waveSetting;
        if (!ranges::waveAlignment.contains(int(r.waveAligment)))
            r.waveAligment = Bottom;
        clampTo(r.fountainNumb, ranges::waveFountains);
        clampTo(r.distBtwFountain, ranges::waveDistance);
        clampTo(r.waveLenght, ranges::waveLength);
        clampTo(r.amplitude, ranges::waveAmplitude);
        clampTo(r.phaseShift, phaseShiftRange(r.waveLenght));
    }
    orderPair(s.stepperSetting.lowerVel, s.stepperSetting.upperVel, ranges::stepperVelocity);
    {
        auto& r = s.randomHeightsSetting;
        clampTo(r.fountainNumb, ranges::heightsFountains);
        clampTo(r.distBtwFountain, ranges::heightsDistance);
        orderPair(r.lowerVel, r.upperVel, ranges::heightsVelocity);
    }
    {
        auto& r = s.audioSetting;
        clampTo(r.fountainNumb, ranges::audioFountains);
        clampTo(r.distBtwFountain, ranges::audioDistance);
        clampTo(r.gainFactor, ranges::audioGain);
        clampTo(r.delayForSpeed, ranges::audioDelay);
        clampTo(r.volume, ranges::audioVolume);
        r.audioDuration = std::max(0, r.audioDuration);
        r.bufferSize = std::max(0, r.bufferSize);
    }
}

} // namespace pelk
