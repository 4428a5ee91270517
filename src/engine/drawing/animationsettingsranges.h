#pragma once
// The one definition of what every animation setting may hold: the range its
// settings window allows and its drawing can take. The description of the
// records (animationsettingsfields.h) gives each field its range, by which the
// repairs below bring loaded and drawn values into range; the settings windows
// write every field through a setter built on them (Animations/settingsfield.h).

#include "engine/model/animationsettings.h"

#include <limits>

namespace pelk {

struct IntRange {
    int lo;
    int hi;
    constexpr int clamp(int v) const { return v < lo ? lo : (v > hi ? hi : v); }
    constexpr bool contains(int v) const { return v >= lo && v <= hi; }
};

struct RealRange {
    double lo;
    double hi;
    // NaN becomes lo.
    constexpr double clamp(double v) const { return !(v >= lo) ? lo : (v > hi ? hi : v); }
    constexpr bool contains(double v) const { return v >= lo && v <= hi; }
};

namespace ranges {

// Common settings: the size boxes, the delays the speed slider gives, the angle box.
inline constexpr IntRange frameSize{50, 8192};
inline constexpr IntRange delay{0, 625};
inline constexpr IntRange dirAngle{-180, 180};

// Interactive spectrum.
inline constexpr IntRange interBandCount{1, 256}; // divisor of the bar width
inline constexpr IntRange interBandWidth{1, 8192};
inline constexpr IntRange interDirection{0, 3};
inline constexpr RealRange interPercent{0.0, 99.0};
inline constexpr IntRange interGain{1, 20};

// Scan lines (edge size: see edgeSizeRange()).
inline constexpr IntRange scanLineSize{1, 8192};
inline constexpr IntRange scanLineDistance{1, 8192};
inline constexpr RealRange scanLineSpeed{0.1, 20.0};
inline constexpr IntRange scanLineCount{1, 10000};

// Sliding text.
inline constexpr IntRange textSize{1, 4000};
inline constexpr IntRange textThickness{0, 32767};

// Bubbles.
inline constexpr IntRange bubbleCount{1, 250};
inline constexpr IntRange bubbleVelocity{1, 250};
inline constexpr IntRange bubbleRadius{1, 250};

// Rain.
inline constexpr IntRange rainCount{1, 400};
inline constexpr IntRange rainDiameter{1, 50};
inline constexpr IntRange rainVelocity{1, 400};

// Bouncing balls.
inline constexpr IntRange ballCount{1, 100};
inline constexpr IntRange ballVelocity{1, 250};
inline constexpr IntRange ballSize{1, 100};
inline constexpr IntRange ballRadius{1, 150};

// Radar circle.
inline constexpr IntRange radarBeamCount{0, 360};
inline constexpr IntRange radarCircleCount{1, 20};
inline constexpr IntRange radarBaseRadius{1, 1000};
inline constexpr IntRange radarBeamLength{1, 180};
inline constexpr IntRange radarThickness{1, 20};
inline constexpr IntRange radarRotationSpeed{1, 180};

// Colour wave (the strip also fits the frame: see colorWaveZoomRange()).
inline constexpr IntRange colorWaveZoom{1, 150};

// Sine-cosine graph.
inline constexpr RealRange sinCosShiftSpeed{0.0, 100.0};
inline constexpr RealRange sinCosPhaseDifference{-360.0, 360.0};
inline constexpr RealRange sinCosPhase{-90.0, 90.0};
inline constexpr IntRange sinCosThickness{1, 32767};
inline constexpr IntRange sinCosCount{0, 100};
inline constexpr IntRange sinCosFrequency{1, 2147483647}; // divisor of the argument
inline constexpr IntRange sinCosScale{-2147483647 - 1, 2147483647}; // any amplitude; 0 lays the curves flat

// Cross lines. A distance of 0 would start a pair every frame, without bound at the lowest speed.
inline constexpr IntRange crossLineDistance{1, 4000};
inline constexpr IntRange crossLineThickness{1, 4000};
inline constexpr RealRange crossLineSpeed{0.1, 20.0};
inline constexpr IntRange crossLineAngle{15, 180};

// Smooth lines.
inline constexpr IntRange smoothLineTail{1, 2000};
inline constexpr IntRange smoothLineThickness{1, 2000};
inline constexpr IntRange smoothLineSpeed{0, 100};

// Rays (the count also fits the frame: see rayCountRange()).
inline constexpr IntRange rayCount{1, 100};
inline constexpr IntRange rayDistance{1, 1000};
inline constexpr IntRange raySize{1, 1000};
inline constexpr IntRange raySpeed{0, 60};

// Shooting star.
inline constexpr IntRange starTail{1, 100};
inline constexpr IntRange starThickness{1, 1000};
inline constexpr IntRange starSpeed{0, 60};
inline constexpr RealRange starSmooth{1.0, 100.0};

// Plasma.
inline constexpr RealRange plasmaSmooth{0.01, 0.50};
inline constexpr RealRange plasmaTransition{0.01, 0.10};
inline constexpr RealRange plasmaRotation{0.001, 0.020};
inline constexpr RealRange plasmaSaturation{1.0, 2.0};
inline constexpr RealRange plasmaValue{1.0, 1.5};
inline constexpr RealRange plasmaDirectionChange{0.005, 0.050};

// Rainbow.
inline constexpr IntRange rainbowColumn{1, 100};
inline constexpr RealRange rainbowScroll{0.1, 10.0};
inline constexpr RealRange rainbowSmooth{0.001, 0.1};

// Night sky: radii inclusive, on-times with an exclusive upper bound.
inline constexpr IntRange nightLowerRadius{0, 99};
inline constexpr IntRange nightRadius{0, 100};
inline constexpr IntRange nightOnTime{1, 100000};
inline constexpr RealRange nightFade{0.01, 1.0};
inline constexpr IntRange nightStarCount{0, 500};

// Wave (phase shift: see phaseShiftRange()).
inline constexpr IntRange waveFountains{1, 10000}; // divisor of the frame width
inline constexpr IntRange waveDistance{0, 1000};
inline constexpr IntRange waveLength{1, 1000}; // modulus of the phase
inline constexpr IntRange waveAmplitude{0, 1000};
inline constexpr IntRange waveAlignment{0, 2};

// Stepper and random heights: lower inclusive, upper exclusive.
inline constexpr IntRange stepperVelocity{1, 250};
inline constexpr IntRange heightsFountains{0, 10000}; // 0: no columns, a white frame
inline constexpr IntRange heightsDistance{0, 1000};
inline constexpr IntRange heightsVelocity{1, 1000};

// Audio spectrum.
inline constexpr IntRange audioFountains{1, 10000}; // divisor of the frame width
inline constexpr IntRange audioDistance{0, 1000};
inline constexpr RealRange audioGain{0.1, 10.0};
inline constexpr IntRange audioDelay{2, 250};
inline constexpr RealRange audioVolume{0.0, 10.0};
inline constexpr IntRange audioLength{0, std::numeric_limits<int>::max()}; // duration, decoder block size

} // namespace ranges

// Bounds that depend on another field of the record.
// Keeps at least two pixels of line colour between the scan line's edge bands.
IntRange edgeSizeRange(int lineSize);
// A colour-wave strip wider than the frame cannot be shifted in.
IntRange colorWaveZoomRange(int frameWidth);
// The rays step down the frame by height / rayNumber, which must stay at least 1.
IntRange rayCountRange(int frameHeight);
IntRange phaseShiftRange(int waveLength);

// Brings every field of settings into its range (sizes, divisors and
// thicknesses at least 1, ordered lower/upper pairs, bounded counts, non-empty
// colour lists): AnimationSettingsRanges::repairAll().
void repairAnimationSettings(AnimationSettings& settings);

} // namespace pelk

// The repairs record by record: the settings-file reader repairs whole records,
// each drawing repairs its own record (against its frame) before it draws.
class AnimationSettingsRanges {
public:
    // width, height, delay and dirAngle.
    static void repairCommon(pelk::AnimationSettings& s);

    static void repair(pelk::InteractiveSpectrumSetting& r);
    static void repair(pelk::ScanLineSetting& r);
    static void repair(pelk::SlidingTextSetting& r);
    static void repair(pelk::BubblesSetting& r);
    static void repair(pelk::RainSetting& r);
    static void repair(pelk::BallSetting& r);
    static void repair(pelk::RadarCircleSetting& r);
    // frameWidth: the width of the frames drawn, which the strip may not exceed.
    static void repair(pelk::ColorWaveSetting& r, int frameWidth);
    static void repair(pelk::SinCosGraphSetting& r);
    static void repair(pelk::CrossLineSetting& r);
    static void repair(pelk::SmoothLineSettings& r);
    // frameHeight: the height of the frames drawn, which the rays divide.
    static void repair(pelk::RaysSetting& r, int frameHeight);
    static void repair(pelk::ShootingStarSetting& r);
    static void repair(pelk::PlasmaSetting& r);
    static void repair(pelk::RainbowSetting& r);
    static void repair(pelk::NightSkySetting& r);
    static void repair(pelk::WaveSetting& r);
    static void repair(pelk::StepperSetting& r);
    static void repair(pelk::RandomHeightsF& r);
    static void repair(pelk::AudioSpectrumS& r);

    // Every record; the frame-dependent ones against the settings' own width and height.
    static void repairAll(pelk::AnimationSettings& s);

    // An angle folded into -180..180 (180 and -180 stay).
    static int normalizeAngle(int angle);
};
