#pragma once
// The ranges of the animation settings: each repair brings a record's fields
// into the range its settings window allows and the drawings need (sizes,
// divisors and thicknesses at least 1, ordered lower/upper pairs, bounded
// counts, non-empty colour lists). The settings-file reader repairs whole
// records with them, and each drawing repairs its own record before it draws.

#include "animationsettings.h"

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
