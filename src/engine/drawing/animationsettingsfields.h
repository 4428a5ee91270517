#pragma once
// The one description of the animation-settings records: for every field its
// key in the settings file, its kind (how the file holds it and how a read
// takes it) and the range a repair brings it into. The file's writer and reader
// (animationsettingsjson.cpp) and the repairs (animationsettingsranges.cpp)
// walk these descriptions, each with a visitor of its own.
//
// visitFields(v, r) calls v.field(key, field, kind) for every field of the
// record r, in reading order; r may be const (the writer). For the whole
// settings it also calls v.group(key, record) for every group object of the
// root.

#include "engine/drawing/animationsettingsranges.h"

#include <optional>
#include <type_traits>

namespace pelk::settingsfields {

using IntBound = std::optional<IntRange>;
using RealBound = std::optional<RealRange>;

// What a read gives a field whose key is missing.
enum class Missing {
    Zero,       // 0, false, an empty text or an empty list
    KeepIfZero, // the field keeps its value when the key reads 0 (or is missing)
    // Keys this program added: the field keeps its value when the key is
    // missing, and an integer with a fraction refuses the file.
    Keep,
};

// Which stored integers a flag reads as true.
enum class FlagTrue { One, NonZero };

// The kinds of field. A read refuses the file on a value of a JSON type the
// writer never produces; the repair brings values into the range.

// A whole number (an int, or a quint8 that keeps the low eight bits); a fraction reads 0.
struct Integer {
    IntBound range;
    Missing missing = Missing::Zero;
};
// Any number, the fraction dropped toward zero. Keep-if-zero tests the number before that.
struct Truncated {
    IntBound range;
    Missing missing = Missing::Zero;
};
struct Number {
    RealBound range;
    Missing missing = Missing::Zero;
};
// A float, written widened to double.
struct Single {
    RealBound range;
};
struct Boolean {
    Missing missing = Missing::Zero;
};
// A bool written as the integer 1 or 0 and read by the integer rule.
struct Flag {
    FlagTrue whenTrue;
};
struct Text {
    Missing missing = Missing::Zero;
};
// Taken only when not empty and stored with row 0, which marks an image clip.
struct ImagePath {};
// Three integers under the key + "R", "G" and "B"; alpha is not stored.
struct ColourKeys {
    Missing missing = Missing::Zero;
};
// One text "r,g,b"; any other text keeps the colour.
struct ColourString {};
// An array of {"r", "g", "b"} objects. Missing::Zero empties the list before
// the read; Missing::Keep replaces it only when the key is there.
struct ColourList {
    Missing missing;
};
// Components 0 to 2 of a scalar under the key + "R", "G" and "B", read by the integer rule.
struct ScalarKeys {};
// The value's name; any other name, or none, reads Bottom.
struct Alignment {};

// Selects the description of Record, for a record that may be const.
template <class R, class Record>
using For = std::enable_if_t<std::is_same_v<std::remove_const_t<R>, Record>, int>;

template <class V, class R, For<R, SimpleImageSetting> = 0>
void visitFields(V& v, R& r)
{
    v.field("simple", r.color, ColourKeys{});
}

template <class V, class R, For<R, ColorBreathSetting> = 0>
void visitFields(V& v, R& r)
{
    v.field("colorBreath", r.color, ColourKeys{});
}

template <class V, class R, For<R, InteractiveSpectrumSetting> = 0>
void visitFields(V& v, R& r)
{
    v.field("base", r.baseColor, ColourKeys{});
    v.field("mid", r.midColor, ColourKeys{});
    v.field("peak", r.peakColor, ColourKeys{});
    v.field("bandWidth", r.bandWidth, Integer{ranges::interBandWidth});
    v.field("numbOfBand", r.numbOfBand, Integer{ranges::interBandCount});
    v.field("gainFactor", r.gainFactor, Integer{ranges::interGain});
    v.field("direction", r.direction, Integer{ranges::interDirection}); // low eight bits
    v.field("peakPercent", r.peakPercent, Number{ranges::interPercent});
    v.field("midPercent", r.midPercent, Number{ranges::interPercent});
}

template <class V, class R, For<R, ScanLineSetting> = 0>
void visitFields(V& v, R& r)
{
    v.field("back", r.backColor, ColourKeys{});
    v.field("Ledge", r.edgeColorLeft, ColourKeys{});
    v.field("Redge", r.edgeColorRight, ColourKeys{});
    v.field("linesColor", r.linesColor, ColourList{Missing::Keep});
    v.field("distBtwLines", r.distBtwLines, Integer{ranges::scanLineDistance});
    v.field("lineSize", r.lineSize, Integer{ranges::scanLineSize});
    // Edge within the line, count equal to the list: by the repair.
    v.field("edgeSize", r.edgeSize, Integer{});
    v.field("numberOfPatternedLines", r.numberOfPatternedLines, Integer{});
    v.field("speedFactor", r.speedFactor, Number{ranges::scanLineSpeed});
}

template <class V, class R, For<R, SlidingTextSetting> = 0>
void visitFields(V& v, R& r)
{
    v.field("base", r.backColor, ColourKeys{});
    v.field("text", r.textColor, ColourKeys{});
    v.field("thickness", r.thickness, Truncated{ranges::textThickness});
    v.field("Size", r.Size, Integer{ranges::textSize});
    v.field("text", r.text, Text{});
}

template <class V, class R, For<R, BubblesSetting> = 0>
void visitFields(V& v, R& r)
{
    v.field("numBubbles", r.numBubbles, Integer{ranges::bubbleCount});
    v.field("UpVelocity", r.UpVelocity, Truncated{ranges::bubbleVelocity});
    v.field("DownVelocity", r.DownVelocity, Truncated{ranges::bubbleVelocity});
    v.field("UpRadius", r.UpRadius, Truncated{ranges::bubbleRadius});
    v.field("DownRadius", r.DownRadius, Truncated{ranges::bubbleRadius});
    v.field("RandomColor", r.RandomColor, Boolean{});
    v.field("Bubble", r.bubbleColor, ColourKeys{});
    v.field("Back", r.backColor, ColourKeys{Missing::Keep}); // added by this program
}

template <class V, class R, For<R, RainSetting> = 0>
void visitFields(V& v, R& r)
{
    v.field("RaindropDiameter", r.RaindropDiameter, Truncated{ranges::rainDiameter});
    v.field("rainfall_intensity", r.rainfall_intensity, Truncated{ranges::rainCount});
    v.field("upper_velocity", r.upper_velocity, Truncated{ranges::rainVelocity});
    v.field("lower_velocity", r.lower_velocity, Truncated{ranges::rainVelocity});
    v.field("Rain", r.rainColor, ColourKeys{});
    v.field("Back", r.backColor, ColourKeys{});
    v.field("RandomColor", r.RandomColor, Boolean{});
}

template <class V, class R, For<R, BallSetting> = 0>
void visitFields(V& v, R& r)
{
    v.field("Back", r.backColor, ColourKeys{});
    v.field("Ball", r.ballColor, ColourKeys{});
    v.field("RandomColor", r.RandomColor, Boolean{});
    v.field("RandomSize", r.RandomSize, Boolean{});
    v.field("upper_velocity", r.upper_velocity, Truncated{ranges::ballVelocity});
    v.field("lower_velocity", r.lower_velocity, Truncated{ranges::ballVelocity});
    v.field("ballSize", r.ballSize, Truncated{ranges::ballSize});
    v.field("UpRadius", r.UpRadius, Truncated{ranges::ballRadius});
    v.field("DownRadius", r.DownRadius, Truncated{ranges::ballRadius});
    v.field("num_Balls", r.numb_Balls, Integer{ranges::ballCount});
}

template <class V, class R, For<R, RadarCircleSetting> = 0>
void visitFields(V& v, R& r)
{
    v.field("Back", r.backColor, ColourKeys{});
    v.field("startColor", r.startColor, ColourKeys{});
    v.field("EndColor", r.EndColor, ColourKeys{});
    v.field("beamNumb", r.beamNumb, Integer{ranges::radarBeamCount});
    v.field("intermediateCircleNumb", r.intermediateCircleNumb, Integer{ranges::radarCircleCount});
    v.field("baseRadius", r.baseRadius, Truncated{ranges::radarBaseRadius});
    v.field("beamLength", r.beamLength, Truncated{ranges::radarBeamLength});
    v.field("beamThickness", r.beamThickness, Truncated{ranges::radarThickness});
    v.field("circleThickness", r.circleThickness, Truncated{ranges::radarThickness});
    v.field("rotationSpeed", r.rotationSpeed, Truncated{ranges::radarRotationSpeed});
}

template <class V, class R, For<R, ColorWaveSetting> = 0>
void visitFields(V& v, R& r)
{
    v.field("isSettingChanged", r.isSettingChanged, Boolean{});
    v.field("RandomColor", r.RandomColor, Boolean{});
    v.field("Wave", r.waveColor, ColourKeys{});
    v.field("startColor", r.startColor, ScalarKeys{});
    // Narrowed to the frame's width by the repair.
    v.field("ZoomVal", r.ZoomVal, Truncated{ranges::colorWaveZoom});
}

template <class V, class R, For<R, SinCosGraphSetting> = 0>
void visitFields(V& v, R& r)
{
    v.field("scaleFactor", r.scaleFactor, Truncated{});
    v.field("SinThickness", r.SinThickness, Truncated{ranges::sinCosThickness});
    v.field("CosThickness", r.CosThickness, Truncated{ranges::sinCosThickness});
    v.field("Sinfrequency", r.Sinfrequency, Truncated{ranges::sinCosFrequency});
    v.field("Cosfrequency", r.Cosfrequency, Truncated{ranges::sinCosFrequency});
    v.field("shiftSpeed", r.shiftSpeed, Single{ranges::sinCosShiftSpeed});
    v.field("phaseDifference", r.phaseDifference, Single{ranges::sinCosPhaseDifference});
    v.field("SinPhase", r.SinPhase, Single{ranges::sinCosPhase});
    v.field("CosPhase", r.CosPhase, Single{ranges::sinCosPhase});
    v.field("NumbofSin", r.NumbofSin, Integer{ranges::sinCosCount});
    v.field("NumbofCos", r.NumbofCos, Integer{ranges::sinCosCount});
    v.field("Sin", r.sinColor, ColourKeys{});
    v.field("Cos", r.cosColor, ColourKeys{});
    v.field("Fill", r.fillColor, ColourKeys{});
}

template <class V, class R, For<R, CrossLineSetting> = 0>
void visitFields(V& v, R& r)
{
    v.field("bgColor", r.bgColor, ColourString{});
    v.field("lnColor", r.lnColor, ColourString{});
    v.field("changeColorState", r.changeColorState, Boolean{});
    v.field("distBtwLines", r.distBtwLines, Integer{ranges::crossLineDistance});
    v.field("lnThickness", r.lnThickness, Integer{ranges::crossLineThickness});
    v.field("lineAngle", r.lineAngle, Integer{ranges::crossLineAngle});
    v.field("speedFactor", r.speedFactor, Number{ranges::crossLineSpeed});
}

template <class V, class R, For<R, SmoothLineSettings> = 0>
void visitFields(V& v, R& r)
{
    v.field("bgColor", r.bgColor, ColourString{});
    v.field("lineColor", r.lineColor, ColourString{});
    v.field("randomColorState", r.randomColorState, Flag{FlagTrue::One});
    v.field("speed", r.speed, Integer{ranges::smoothLineSpeed, Missing::KeepIfZero});
    v.field("tailLength", r.tailLength, Integer{ranges::smoothLineTail, Missing::KeepIfZero});
    v.field("thickness", r.thickness, Integer{ranges::smoothLineThickness, Missing::KeepIfZero});
}

template <class V, class R, For<R, RaysSetting> = 0>
void visitFields(V& v, R& r)
{
    v.field("bgColor", r.bgColor, ColourString{});
    v.field("rayColor", r.selectedRayColor, ColourString{});
    v.field("randomColorState", r.randomColorState, Flag{FlagTrue::NonZero});
    v.field("speed", r.speedFactor, Integer{ranges::raySpeed, Missing::KeepIfZero});
    // Narrowed to the frame's height by the repair.
    v.field("rayNumber", r.rayNumber, Integer{ranges::rayCount, Missing::KeepIfZero});
    v.field("distance", r.distBtwRays, Integer{ranges::rayDistance, Missing::KeepIfZero});
    v.field("rayWidth", r.rayWidth, Integer{ranges::raySize, Missing::KeepIfZero});
    v.field("rayHeight", r.rayHeight, Integer{ranges::raySize, Missing::KeepIfZero});
}

template <class V, class R, For<R, RainbowSetting> = 0>
void visitFields(V& v, R& r)
{
    v.field("Colors", r.colors, ColourList{Missing::Zero});
    v.field("columnWidth", r.columnWidth, Integer{ranges::rainbowColumn, Missing::KeepIfZero});
    v.field("scrollSpeed", r.scrollSpeed, Number{ranges::rainbowScroll, Missing::KeepIfZero});
    v.field("smoothness", r.smoothness, Number{ranges::rainbowSmooth, Missing::KeepIfZero});
}

template <class V, class R, For<R, PlasmaSetting> = 0>
void visitFields(V& v, R& r)
{
    v.field("color1", r.color1, ColourString{});
    v.field("color2", r.color2, ColourString{});
    v.field("color3", r.color3, ColourString{});
    v.field("color4", r.color4, ColourString{});
    v.field("randomState", r.randomState, Flag{FlagTrue::NonZero});
    v.field("directionChangeSpeed", r.directionChangeSpeed,
            Number{ranges::plasmaDirectionChange, Missing::KeepIfZero});
    v.field("rotationSpeed", r.rotationSpeed, Number{ranges::plasmaRotation, Missing::KeepIfZero});
    v.field("transitionSpeed", r.transitionSpeed, Number{ranges::plasmaTransition, Missing::KeepIfZero});
    v.field("saturationBoost", r.saturationBoost, Number{ranges::plasmaSaturation, Missing::KeepIfZero});
    v.field("valueBoost", r.valueBoost, Number{ranges::plasmaValue, Missing::KeepIfZero});
    v.field("smoothQuantity", r.smoothQuantity, Number{ranges::plasmaSmooth, Missing::KeepIfZero});
}

template <class V, class R, For<R, ShootingStarSetting> = 0>
void visitFields(V& v, R& r)
{
    v.field("bgColor", r.bgColor, ColourString{});
    v.field("startColor", r.startColor, ColourString{});
    v.field("randomColorState", r.randomColorState, Flag{FlagTrue::NonZero});
    v.field("speed", r.speed, Truncated{ranges::starSpeed, Missing::KeepIfZero});
    v.field("tailLength", r.tailLength, Truncated{ranges::starTail, Missing::KeepIfZero});
    v.field("thickness", r.thickness, Truncated{ranges::starThickness, Missing::KeepIfZero});
    v.field("smoothQuantity", r.smoothQuantity, Number{ranges::starSmooth, Missing::KeepIfZero});
}

template <class V, class R, For<R, ImageSetting> = 0>
void visitFields(V& v, R& r)
{
    v.field("filePath", r.imgFilePath, ImagePath{});
}

template <class V, class R, For<R, WaveSetting> = 0>
void visitFields(V& v, R& r)
{
    v.field("waveAligment", r.waveAligment, Alignment{});
    v.field("fountainNumb", r.fountainNumb, Integer{ranges::waveFountains});
    v.field("distBtwFountain", r.distBtwFountain, Integer{ranges::waveDistance});
    v.field("amplitude", r.amplitude, Integer{ranges::waveAmplitude});
    // Within the wave length: by the repair.
    v.field("phaseShift", r.phaseShift, Integer{});
    v.field("waveLenght", r.waveLenght, Integer{ranges::waveLength});
}

// The lower/upper pairs below are ordered by the repair.
template <class V, class R, For<R, RandomHeightsF> = 0>
void visitFields(V& v, R& r)
{
    v.field("fountainNumb", r.fountainNumb, Integer{ranges::heightsFountains});
    v.field("distBtwFountain", r.distBtwFountain, Integer{ranges::heightsDistance});
    v.field("upperVel", r.upperVel, Integer{});
    v.field("lowerVel", r.lowerVel, Integer{});
}

template <class V, class R, For<R, StepperSetting> = 0>
void visitFields(V& v, R& r)
{
    v.field("lowerVel", r.lowerVel, Integer{});
    v.field("upperVel", r.upperVel, Integer{});
}

template <class V, class R, For<R, NightSkySetting> = 0>
void visitFields(V& v, R& r)
{
    v.field("randomColorState", r.randomColorState, Boolean{Missing::Keep});
    v.field("lowerRadiusLimit", r.lowerRadiusLimit, Integer{ranges::nightLowerRadius, Missing::Keep});
    v.field("upperRadiusLimit", r.upperRadiusLimit, Integer{std::nullopt, Missing::Keep});
    v.field("lowerOnTime", r.lowerOnTime, Integer{std::nullopt, Missing::Keep});
    v.field("upperOnTime", r.upperOnTime, Integer{std::nullopt, Missing::Keep});
    v.field("risingSpeed", r.risingSpeed, Number{ranges::nightFade, Missing::Keep});
    v.field("fallingSpeed", r.fallingSpeed, Number{ranges::nightFade, Missing::Keep});
    v.field("starNumber", r.starNumber, Integer{ranges::nightStarCount, Missing::Keep});
    v.field("Star", r.StarColor, ColourKeys{Missing::Keep});
}

template <class V, class R, For<R, AudioSpectrumS> = 0>
void visitFields(V& v, R& r)
{
    v.field("fileName", r.fileName, Text{Missing::Keep});
    v.field("audioDuration", r.audioDuration, Integer{ranges::audioLength, Missing::Keep});
    v.field("delayForSpeed", r.delayForSpeed, Integer{ranges::audioDelay, Missing::Keep});
    v.field("fountainNumb", r.fountainNumb, Integer{ranges::audioFountains, Missing::Keep});
    v.field("distBtwFountain", r.distBtwFountain, Integer{ranges::audioDistance, Missing::Keep});
    v.field("gainFactor", r.gainFactor, Number{ranges::audioGain, Missing::Keep});
    v.field("volume", r.volume, Number{ranges::audioVolume, Missing::Keep});
    v.field("play", r.play, Boolean{Missing::Keep});
    v.field("bufferSize", r.bufferSize, Integer{ranges::audioLength, Missing::Keep});
}

// The root object: its own keys, then every group object in reading order.
template <class V, class S, For<S, AnimationSettings> = 0>
void visitFields(V& v, S& s)
{
    v.field("inverse", s.inverse, Boolean{});
    v.field("hideBackground", s.hideBackground, Boolean{});
    v.field("dirAngle", s.dirAngle, Truncated{}); // folded by the repair
    v.field("width", s.width, Integer{ranges::frameSize});
    v.field("height", s.height, Integer{ranges::frameSize});
    v.field("delay", s.delay, Integer{ranges::delay});
    // The colour-breath flag is kept in the root.
    v.field("ChangeColor", s.colorBreathSettings.ChangeColor, Boolean{});
    v.group("simpleSettings", s.simpleSettings);
    v.group("colorBreatheSettings", s.colorBreathSettings);
    v.group("interSettings", s.interSettings);
    v.group("sLineSettings", s.sLineSettings);
    v.group("sldTextSetting", s.sldTextSetting);
    v.group("bubbleSetting", s.bubbleSetting);
    v.group("rainSetting", s.rainSetting);
    v.group("ballSetting", s.ballSetting);
    v.group("radarCircleSetting", s.radarCircleSetting);
    v.group("colorWaveSetting", s.colorWaveSetting);
    v.group("sinCosGraphSetting", s.sinCosGraphSetting);
    v.group("crossLineSetting", s.crossLineSetting);
    v.group("smoothLineSetting", s.smoothLineSetting);
    v.group("raySetting", s.raySetting);
    v.group("rainbowSetting", s.rainbowSetting);
    v.group("plasmaSetting", s.plasmaSetting);
    v.group("shootingStar", s.shootingStarSetting);
    v.group("imageSetting", s.imageSetting);
    v.group("waveSetting", s.waveSetting);
    v.group("randomHeights", s.randomHeightsSetting);
    v.group("stepperSetting", s.stepperSetting);
    v.group("nightSkySetting", s.nightSkySetting);
    v.group("audioSetting", s.audioSetting);
}

} // namespace pelk::settingsfields
