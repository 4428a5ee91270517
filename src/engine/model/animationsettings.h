#pragma once
// Settings of the procedural animations: a few fields common to every kind and
// one record per kind. Drawings receive the whole record by value; every record
// copies member-wise. Colours are RGB; sizes and speeds are in pixels of the
// animation frame (speeds per frame), times in milliseconds. Where a lower and
// an upper value are given, a particle takes lower + a random 0..upper-1.

#include <QColor>
#include <QString>
#include <QVector>
#include <opencv2/core.hpp>

namespace pelk {

// The kinds of animation clip.
enum VideoAnimationType : int {
    None = 0,
    InteractiveSpectrum = 1,
    SimpleColor = 2,
    ColorBreath = 3,
    ScanLine = 4,
    RandomColor = 5,
    ScrollingText = 6,
    CaptureScreen = 7,
    Bubbles = 8,
    RainAnim = 9,
    BouncingBall = 10,
    RadarCircle = 11,
    Colorwave = 12,
    SinCosGraph = 13,
    TestAnimation = 14,
    Wave = 15,
    Stepper = 16,
    RandomHeights = 17,
    AudioSpectrum = 18,
    CrossLine = 19,
    SmoothLine = 20,
    Ray = 21,
    ShootingStar = 22,
    Plasma = 23,
    Rainbow = 24,
    NightSky = 25,
    Image = 26,
    Camera = 27
};

// Number of animation kinds (None included).
inline constexpr int kVideoAnimationTypeCount = 28;

enum WaveAlignment : int { Top = 0, Center = 1, Bottom = 2 };

enum StepperDir : int { StepperUp = 0, StepperDown = 1 };

struct SimpleImageSetting {
    QColor color{255, 255, 255};
};

struct ColorBreathSetting {
    QColor color{255, 255, 255};
    // At each dark point of the breath pick a random colour instead of color.
    bool ChangeColor = false;
};

struct InteractiveSpectrumSetting {
    QColor baseColor{0, 255, 0};
    QColor midColor{255, 255, 0};
    QColor peakColor{255, 0, 0};
    int bandWidth = 5;
    int numbOfBand = 256;
    // 0 as drawn, 1 turned 90° clockwise, 2 turned 180°, 3 turned 90° counter-clockwise.
    quint8 direction = 0;
    double peakPercent = 66.0;
    double midPercent = 33.0;
    int gainFactor = 1;
};

struct ScanLineSetting {
    QColor backColor{0, 0, 0};
    QColor edgeColorLeft{0, 255, 0};
    QColor edgeColorRight{0, 0, 255};
    // The settings window keeps linesColor at this length.
    int numberOfPatternedLines = 1;
    QVector<QColor> linesColor{QColor(255, 0, 0)};
    int distBtwLines = 50;
    // Line width including both edges.
    int lineSize = 10;
    int edgeSize = 2;
    // Lines move by the whole part of 5 × speedFactor per frame.
    double speedFactor = 1.0;
};

struct SlidingTextSetting {
    QColor backColor{0, 0, 0};
    QColor textColor{0, 255, 0};
    int thickness = 2;
    // Font scale Size / 10 + 0.1; baseline Size / 2 above the middle row.
    int Size = 26;
    QString text = QStringLiteral("Talumox");
};

struct BubblesSetting {
    int numBubbles = 60;
    int UpVelocity = 5;
    int DownVelocity = 1;
    int UpRadius = 10;
    int DownRadius = 5;
    bool RandomColor = true;
    QColor bubbleColor{0, 133, 133};
    QColor backColor{0, 0, 0};
};

struct RainSetting {
    int RaindropDiameter = 2;
    // Number of drops.
    int rainfall_intensity = 50;
    int upper_velocity = 80;
    int lower_velocity = 30;
    QColor rainColor{90, 90, 90};
    QColor backColor{0, 0, 0};
    bool RandomColor = false;
};

struct BallSetting {
    QColor backColor{0, 0, 0};
    bool RandomColor = true;
    // Radius from DownRadius and UpRadius instead of ballSize.
    bool RandomSize = false;
    QColor ballColor{0, 133, 133};
    // Per velocity component.
    int upper_velocity = 5;
    int lower_velocity = 1;
    int numb_Balls = 10;
    int ballSize = 20;
    int UpRadius = 30;
    int DownRadius = 5;
};

struct RadarCircleSetting {
    QColor backColor{0, 0, 0};
    int beamNumb = 1;
    int intermediateCircleNumb = 5;
    int baseRadius = 200;
    // Angular step in degrees between beam lines and between trailing rings.
    int beamLength = 20;
    int beamThickness = 2;
    int circleThickness = 1;
    // Degrees per frame.
    int rotationSpeed = 3;
    QColor startColor{255, 0, 0};
    QColor EndColor{0, 0, 255};
};

struct ColorWaveSetting {
    // Kept in the settings file only.
    bool isSettingChanged = false;
    QColor waveColor{255, 0, 0};
    // Kept in the settings file only.
    cv::Scalar startColor{-1, -1, -1, 0};
    bool RandomColor = true;
    // Width of the strip added at the right edge each frame.
    int ZoomVal = 1;
};

struct SinCosGraphSetting {
    int scaleFactor = 100;
    float shiftSpeed = 5.0f;
    float phaseDifference = 90.0f;
    float SinPhase = 1.5f;
    float CosPhase = 1.5f;
    int SinThickness = 2;
    int CosThickness = 2;
    int NumbofSin = 1;
    int NumbofCos = 1;
    // Divisors of the arguments: larger gives longer waves.
    int Sinfrequency = 50;
    int Cosfrequency = 50;
    QColor sinColor{255, 0, 0};
    QColor cosColor{0, 0, 255};
    QColor fillColor{0, 0, 0};
};

struct CrossLineSetting {
    QColor bgColor{0, 0, 0};
    QColor lnColor{255, 255, 0};
    bool changeColorState = false;
    int distBtwLines = 250;
    int lnThickness = 10;
    double speedFactor = 1.0;
    // Slope of a line is tan(π × lineAngle / 360).
    int lineAngle = 150;
};

struct SmoothLineSettings {
    bool randomColorState = false;
    int tailLength = 15;
    int thickness = 5;
    // Pause in milliseconds inside each drawing step.
    int speed = 10;
    QColor lineColor{255, 0, 0};
    QColor bgColor{0, 0, 0};
};

struct ImageSetting {
    // Empty unless these are the settings of an image clip.
    QString imgFilePath;
};

struct RaysSetting {
    int rayWidth = 30;
    int rayHeight = 10;
    int rayNumber = 10;
    QColor selectedRayColor{255, 0, 0};
    QColor bgColor{0, 0, 0};
    bool randomColorState = false;
    int speedFactor = 10;
    int distBtwRays = 30;
};

struct ShootingStarSetting {
    bool randomColorState = false;
    int tailLength = 15;
    int thickness = 5;
    int speed = 10;
    // Blur size in percent of the frame size.
    double smoothQuantity = 10.0;
    QColor startColor{255, 0, 155};
    QColor bgColor{0, 0, 0};
};

struct PlasmaSetting {
    bool randomState = false;
    QColor color1{255, 0, 0};
    QColor color2{0, 255, 0};
    QColor color3{0, 0, 255};
    QColor color4{255, 0, 255};
    double smoothQuantity = 0.05;
    double transitionSpeed = 0.01;
    double rotationSpeed = 0.01;
    double saturationBoost = 1.2;
    double valueBoost = 1.1;
    double directionChangeSpeed = 0.01;
};

struct RainbowSetting {
    int columnWidth = 1;
    double scrollSpeed = 2.0;
    QVector<QColor> colors{QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255)};
    double smoothness = 0.005;
};

struct NightSkySetting {
    bool randomColorState = false;
    int lowerRadiusLimit = 1;
    // Inclusive.
    int upperRadiusLimit = 3;
    int lowerOnTime = 1000;
    // Exclusive.
    int upperOnTime = 5000;
    // Brightness (0..1) per frame.
    double risingSpeed = 0.2;
    double fallingSpeed = 0.05;
    int starNumber = 50;
    QColor StarColor{190, 190, 190};
};

struct WaveSetting {
    int fountainNumb = 6;
    int waveLenght = 250;
    int amplitude = 50;
    int distBtwFountain = 0;
    int phaseShift = 10;
    WaveAlignment waveAligment = Center;
};

struct StepperSetting {
    // Speed of each step: lowerVel (inclusive) to upperVel (exclusive).
    int upperVel = 25;
    int lowerVel = 15;
};

struct RandomHeightsF {
    int fountainNumb = 6;
    int distBtwFountain = 0;
    int upperVel = 25;
    int lowerVel = 15;
};

// The decoder itself is not part of the settings: each drawing context opens
// its own from fileName (see AnimationDynamicParams::audioDecoder).
struct AudioSpectrumS {
    QString fileName;
    int audioDuration = 0;
    int delayForSpeed = 30;
    int fountainNumb = 60;
    int distBtwFountain = 0;
    double gainFactor = 1.0;
    double volume = 0.5;
    // The spectrum is drawn only while true.
    bool play = false;
    // The decoder's output block size, recorded when a file is opened.
    int bufferSize = 0;
};

struct AnimationSettings {
    // Exchange red and blue in the kind's colours.
    bool inverse = false;
    bool hideBackground = false;
    // Rotation of the finished frame in degrees; 0 = none.
    int dirAngle = 0;
    int width = 800;
    int height = 600;
    // Frame period in milliseconds.
    int delay = 25;
    SimpleImageSetting simpleSettings;
    ColorBreathSetting colorBreathSettings;
    InteractiveSpectrumSetting interSettings;
    ScanLineSetting sLineSettings;
    SlidingTextSetting sldTextSetting;
    BubblesSetting bubbleSetting;
    RainSetting rainSetting;
    BallSetting ballSetting;
    RadarCircleSetting radarCircleSetting;
    ColorWaveSetting colorWaveSetting;
    SinCosGraphSetting sinCosGraphSetting;
    CrossLineSetting crossLineSetting;
    SmoothLineSettings smoothLineSetting;
    ImageSetting imageSetting;
    RaysSetting raySetting;
    ShootingStarSetting shootingStarSetting;
    PlasmaSetting plasmaSetting;
    RainbowSetting rainbowSetting;
    NightSkySetting nightSkySetting;
    WaveSetting waveSetting;
    StepperSetting stepperSetting;
    RandomHeightsF randomHeightsSetting;
    AudioSpectrumS audioSetting;
};

} // namespace pelk
