#pragma once
// What a procedural animation remembers from one frame to the next. Drawings
// update it in place; the preview and every clip keep an instance of their own.
// Colours held as cv::Scalar are in drawing channel order. Sentinels that the
// first frame replaces: currLineColor -1,-1,-1; oldImg of one row;
// targetHeightofStepper -1; an invalid currSmoothLineColor; plasma_isFirstFrame.

#include "engine/model/mp3decoderslot.h"
#include "engine/model/animationsettings.h"

#include <QColor>
#include <QElapsedTimer>
#include <QVector>
#include <opencv2/core.hpp>

#include <limits>
#include <vector>

namespace pelk {

enum NightSkyStarStates : int { Rising = 0, On = 1, Falling = 2 };

struct Ball {
    cv::Point2f position{0.f, 0.f};
    // Pixels per frame in x and y.
    cv::Point2f velocity{0.f, 0.f};
    cv::Scalar color{0, 0, 0, 0};
    int radius = 0;
};

struct Rain {
    // The drop's leading end.
    cv::Point2f position{0.f, 0.f};
    cv::Scalar color{0, 0, 0, 0};
    int length = 0;
    float velocity = 0.f;
};

struct Bubble {
    cv::Point2f position{0.f, 0.f};
    cv::Scalar color{0, 0, 0, 0};
    int radius = 0;
    float velocity = 0.f;
};

struct ScanLineS {
    int position = 0;
    cv::Scalar color{0, 0, 0, 0};
};

struct CrossLineS {
    // x where the line starts.
    int position = 0;
    cv::Scalar color{0, 0, 0, 0};
    // True: starts at the right edge and moves left.
    bool direction = false;
};

struct RayS {
    // Top-left corner of the ray's rectangle.
    cv::Point position{0, 0};
    cv::Scalar color{0, 0, 0, 0};
};

struct ShootingStarS {
    // x of the star's head.
    int posX = 0;
    cv::Scalar color{0, 0, 0, 0};
};

struct NightSkyStar {
    cv::Point pos{0, 0};
    // 0..1; the colour is multiplied by it.
    double brightness = 0.0;
    NightSkyStarStates state = Rising;
    // Started when the star becomes fully lit.
    QElapsedTimer onTimer;
    cv::Scalar color{0, 0, 0, 0};
    // Milliseconds the star stays fully lit.
    int onTime = 0;
    int starRadius = 0;
};

// Far left of any frame: the scrolling text restarts at the right edge when it
// finds its position there, so a clip drawn before any preview enters normally.
inline constexpr int kScrollTextOffFrame = std::numeric_limits<int>::min() / 2;

// The fields; AnimationDynamicParams adds its copy rule.
struct AnimationDynamicParamsFields {
    // Test animation.
    int currRow = 0;
    cv::Scalar currColor{255, 0, 0, 0};
    // Sine and cosine graph.
    float shift = 0.f;
    // Colour wave: -1,-1,-1 until the first frame chooses a colour.
    cv::Scalar currLineColor{-1, -1, -1, 0};
    // Colour wave and test animation: the previous frame; one row = none yet.
    cv::Mat oldImg = cv::Mat::zeros(1, 1, CV_8UC1);
    // Radar circle: beam angle in degrees.
    float angle = 3.f;
    QVector<Ball> balls;
    QVector<Rain> rains;
    QVector<Bubble> bubbles;
    // Scrolling text: x of the text's left edge.
    int pos = kScrollTextOffFrame;
    // Scan lines.
    int currScanLineColorIndex = 0;
    int offsetScanLine = 0;
    std::vector<ScanLineS> scanLines;
    // Colour breath: colour = channel × brightness / 64.
    int brightness = 64;
    int step = -1;
    int generalR = 0;
    int generalG = 0;
    int generalB = 0;
    // Wave.
    int fountainWavePhase = 0;
    // Stepper: -1 = nothing chosen yet.
    int targetHeightofStepper = -1;
    int currHeightofStepper = -1;
    StepperDir stepperDir = StepperUp;
    int currVelofStepper = -1;
    // Random heights, one entry per column.
    QVector<int> currVelOfRHeights;
    QVector<int> targetHeightsofRHeights;
    QVector<int> currHeightsofRHeights;
    QVector<StepperDir> RHeightsDir;
    // Crossing lines.
    std::vector<CrossLineS> crossLines;
    int offsetCrossLine = 0;
    // Audio spectrum: position in the MP3 in milliseconds.
    double currMsec = 1000.0;
    // Smooth line.
    int currSmoothLinePos = 0;
    QColor currSmoothLineColor;
    bool movingRight = true;
    // Rays.
    int offsetRayColumn = 0;
    QVector<RayS> rays;
    // Shooting stars.
    QVector<ShootingStarS> shootingStars;
    int offsetStar = 0;
    // Plasma.
    double plasma_Offset = 0.0;
    double plasma_rotationAngle = 0.0;
    QColor plasma_prevColor1;
    QColor plasma_prevColor2;
    QColor plasma_prevColor3;
    QColor plasma_prevColor4;
    double plasma_currentXFactor = 1.0;
    double plasma_currentYFactor = 1.0;
    double plasma_targetXFactor = 1.0;
    double plasma_targetYFactor = 1.0;
    bool plasma_isFirstFrame = true;
    // Rainbow.
    double rainbow_phaseOffset = 0.0;
    // Night sky.
    QVector<NightSkyStar> nightSkyStars;
    // Audio spectrum: this context's own decoder of audioSetting.fileName,
    // opened by the drawing on first use. Copies do not share it: they start empty.
    Mp3DecoderSlot audioDecoder;
};

// A copy is member-wise except that oldImg gets its own pixels, so the preview
// and a clip never write the same frame buffer from two threads.
struct AnimationDynamicParams : AnimationDynamicParamsFields {
    AnimationDynamicParams() = default;
    AnimationDynamicParams(const AnimationDynamicParams& other)
        : AnimationDynamicParamsFields(other)
    {
        oldImg = other.oldImg.clone();
    }
    AnimationDynamicParams& operator=(const AnimationDynamicParams& other)
    {
        if (this != &other) {
            AnimationDynamicParamsFields::operator=(other);
            oldImg = other.oldImg.clone();
        }
        return *this;
    }
    AnimationDynamicParams(AnimationDynamicParams&&) = default;
    AnimationDynamicParams& operator=(AnimationDynamicParams&&) = default;
    ~AnimationDynamicParams() = default;
};

} // namespace pelk
