#pragma once
// One sanitiser per animation kind. Each drawing operation runs its kind's
// sanitiser on its own copy of the settings (and on the running state) before it
// draws, so that every value a settings window or a settings file can hold
// becomes one that cannot crash, divide by zero, loop for ever or grow a list
// without bound. Values within the ranges the settings windows allow pass
// unchanged; the ranges are those of AnimationSettingsRanges, with the frame's
// own size where a range depends on it.

#include "engine/model/animationdynamicparams.h"
#include "engine/model/animationsettings.h"

#include <opencv2/core.hpp>

class AnimationSanitizer {
public:
    // Common form: the settings copy, the frame about to be drawn (already
    // drawable: CV_8UC3, at least 1 × 1) and the running state.
    static void simpleColor(pelk::AnimationSettings& s, const cv::Mat& frame);
    static void colorBreath(pelk::AnimationSettings& s, const cv::Mat& frame, pelk::AnimationDynamicParams& state);
    static void scrollingText(pelk::AnimationSettings& s, const cv::Mat& frame, pelk::AnimationDynamicParams& state);
    static void scanLine(pelk::AnimationSettings& s, const cv::Mat& frame, pelk::AnimationDynamicParams& state);
    static void captureScreen(pelk::AnimationSettings& s, const cv::Mat& frame);
    static void bubbles(pelk::AnimationSettings& s, const cv::Mat& frame, pelk::AnimationDynamicParams& state);
    static void rain(pelk::AnimationSettings& s, const cv::Mat& frame, pelk::AnimationDynamicParams& state);
    static void balls(pelk::AnimationSettings& s, const cv::Mat& frame, pelk::AnimationDynamicParams& state);
    static void radarCircle(pelk::AnimationSettings& s, const cv::Mat& frame, pelk::AnimationDynamicParams& state);
    // frame: the picture actually drawn, after it took the kept picture.
    static void colorWave(pelk::AnimationSettings& s, const cv::Mat& frame, pelk::AnimationDynamicParams& state);
    static void sinCosGraph(pelk::AnimationSettings& s, const cv::Mat& frame, pelk::AnimationDynamicParams& state);
    static void test(const cv::Mat& frame, pelk::AnimationDynamicParams& state);

    // ==== Second group of kinds: their sanitisers go here ====
    // Particle lists are capped at kMaxParticles (the oldest go first).
    static constexpr int kMaxParticles = 10000;
    static void crossLine(pelk::AnimationSettings& s, const cv::Mat& frame, pelk::AnimationDynamicParams& state);
    static void smoothLine(pelk::AnimationSettings& s, const cv::Mat& frame, pelk::AnimationDynamicParams& state);
    static void rays(pelk::AnimationSettings& s, const cv::Mat& frame, pelk::AnimationDynamicParams& state);
    static void shootingStars(pelk::AnimationSettings& s, const cv::Mat& frame, pelk::AnimationDynamicParams& state);
    static void plasma(pelk::AnimationSettings& s, const cv::Mat& frame, pelk::AnimationDynamicParams& state);
    static void rainbow(pelk::AnimationSettings& s, const cv::Mat& frame, pelk::AnimationDynamicParams& state);
    static void nightSky(pelk::AnimationSettings& s, const cv::Mat& frame, pelk::AnimationDynamicParams& state);
    static void wave(pelk::AnimationSettings& s, const cv::Mat& frame, pelk::AnimationDynamicParams& state);
    static void stepper(pelk::AnimationSettings& s, const cv::Mat& frame, pelk::AnimationDynamicParams& state);
    static void randomHeights(pelk::AnimationSettings& s, const cv::Mat& frame, pelk::AnimationDynamicParams& state);
    static void audioSpectrum(pelk::AnimationSettings& s, const cv::Mat& frame, pelk::AnimationDynamicParams& state);
    static void interactiveSpectrum(pelk::AnimationSettings& s, const cv::Mat& frame);
    // ==== End of the second group ====

    // The fields every kind reads: delay and dirAngle.
    static void common(pelk::AnimationSettings& s);
};
