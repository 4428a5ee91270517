// The animation-settings file: layout, round trips, reading rules, repairs and refusals.
#include "engine/drawing/animationsettingsjson.h"
#include "MainWindow/clipstore.h"
#include "engine/model/pelkcore.h"
#include "testenv.h"

#include "VideoPlayer/videoiconclass.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QListWidget>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSignalSpy>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

using pelk::AnimationSettings;

namespace {

// Names of the fields in which a and b differ (empty when they are equal).
QStringList differences(const AnimationSettings& a, const AnimationSettings& b)
{
    // Collects a name for each field where a and b differ, in the order the F lines list them. For
    // example, two records that differ only in width and rainSetting.rainColor give {"width",
    // "rainSetting.rainColor"}. Each field needs only operator==, because the macro tests !(a ==
    // b). A field left out of this list goes unseen by every round-trip, repair and refusal check
    // below that expects an empty result.
    QStringList out;
// #field turns the member path into text, so a nested member is reported as
// "interSettings.midColor". The macro is undefined after the list so the name F does not leak into
// the rest of the file.
#define F(field)                                                                                                       \
    if (!(a.field == b.field))                                                                                         \
        out << QStringLiteral(#field);
    // Each F line expands to its own if statement, so several can share a line. The dotted paths
    // here are C++ member paths, not the JSON key paths that at() takes.
    F(inverse) F(hideBackground) F(dirAngle) F(width) F(height) F(delay)
    F(simpleSettings.color)
    F(colorBreathSettings.color) F(colorBreathSettings.ChangeColor)
    F(interSettings.baseColor) F(interSettings.midColor) F(interSettings.peakColor) F(interSettings.bandWidth)
    F(interSettings.numbOfBand) F(interSettings.direction) F(interSettings.peakPercent) F(interSettings.midPercent)
    F(interSettings.gainFactor)
    F(sLineSettings.backColor) F(sLineSettings.edgeColorLeft) F(sLineSettings.edgeColorRight)
    F(sLineSettings.numberOfPatternedLines) F(sLineSettings.linesColor) F(sLineSettings.distBtwLines)
    F(sLineSettings.lineSize) F(sLineSettings.edgeSize) F(sLineSettings.speedFactor)
    F(sldTextSetting.backColor) F(sldTextSetting.textColor) F(sldTextSetting.thickness) F(sldTextSetting.Size)
    F(sldTextSetting.text)
    F(bubbleSetting.numBubbles) F(bubbleSetting.UpVelocity) F(bubbleSetting.DownVelocity) F(bubbleSetting.UpRadius)
    F(bubbleSetting.DownRadius) F(bubbleSetting.RandomColor) F(bubbleSetting.bubbleColor) F(bubbleSetting.backColor)
    F(rainSetting.RaindropDiameter) F(rainSetting.rainfall_intensity) F(rainSetting.upper_velocity)
    F(rainSetting.lower_velocity) F(rainSetting.rainColor) F(rainSetting.backColor) F(rainSetting.RandomColor)
    F(ballSetting.backColor) F(ballSetting.RandomColor) F(ballSetting.RandomSize) F(ballSetting.ballColor)
    F(ballSetting.upper_velocity) F(ballSetting.lower_velocity) F(ballSetting.numb_Balls) F(ballSetting.ballSize)
    F(ballSetting.UpRadius) F(ballSetting.DownRadius)
    F(radarCircleSetting.backColor) F(radarCircleSetting.beamNumb) F(radarCircleSetting.intermediateCircleNumb)
    F(radarCircleSetting.baseRadius) F(radarCircleSetting.beamLength) F(radarCircleSetting.beamThickness)
    F(radarCircleSetting.circleThickness) F(radarCircleSetting.rotationSpeed) F(radarCircleSetting.startColor)
    F(radarCircleSetting.EndColor)
    F(colorWaveSetting.isSettingChanged) F(colorWaveSetting.waveColor) F(colorWaveSetting.startColor)
    F(colorWaveSetting.RandomColor) F(colorWaveSetting.ZoomVal)
    F(sinCosGraphSetting.scaleFactor) F(sinCosGraphSetting.shiftSpeed) F(sinCosGraphSetting.phaseDifference)
    F(sinCosGraphSetting.SinPhase) F(sinCosGraphSetting.CosPhase) F(sinCosGraphSetting.SinThickness)
    F(sinCosGraphSetting.CosThickness) F(sinCosGraphSetting.NumbofSin) F(sinCosGraphSetting.NumbofCos)
    F(sinCosGraphSetting.Sinfrequency) F(sinCosGraphSetting.Cosfrequency) F(sinCosGraphSetting.sinColor)
    F(sinCosGraphSetting.cosColor) F(sinCosGraphSetting.fillColor)
    F(crossLineSetting.bgColor) F(crossLineSetting.lnColor) F(crossLineSetting.changeColorState)
    F(crossLineSetting.distBtwLines) F(crossLineSetting.lnThickness) F(crossLineSetting.speedFactor)
    F(crossLineSetting.lineAngle)
    F(smoothLineSetting.randomColorState) F(smoothLineSetting.tailLength) F(smoothLineSetting.thickness)
    F(smoothLineSetting.speed) F(smoothLineSetting.lineColor) F(smoothLineSetting.bgColor)
    F(imageSetting.imgFilePath)
    F(raySetting.rayWidth) F(raySetting.rayHeight) F(raySetting.rayNumber) F(raySetting.selectedRayColor)
    F(raySetting.bgColor) F(raySetting.randomColorState) F(raySetting.speedFactor) F(raySetting.distBtwRays)
    F(shootingStarSetting.randomColorState) F(shootingStarSetting.tailLength) F(shootingStarSetting.thickness)
    F(shootingStarSetting.speed) F(shootingStarSetting.smoothQuantity) F(shootingStarSetting.startColor)
    F(shootingStarSetting.bgColor)
    F(plasmaSetting.randomState) F(plasmaSetting.color1) F(plasmaSetting.color2) F(plasmaSetting.color3)
    F(plasmaSetting.color4) F(plasmaSetting.smoothQuantity) F(plasmaSetting.transitionSpeed)
    F(plasmaSetting.rotationSpeed) F(plasmaSetting.saturationBoost) F(plasmaSetting.valueBoost)
    F(plasmaSetting.directionChangeSpeed)
    F(rainbowSetting.columnWidth) F(rainbowSetting.scrollSpeed) F(rainbowSetting.colors) F(rainbowSetting.smoothness)
    F(nightSkySetting.randomColorState) F(nightSkySetting.lowerRadiusLimit) F(nightSkySetting.upperRadiusLimit)
    F(nightSkySetting.lowerOnTime) F(nightSkySetting.upperOnTime) F(nightSkySetting.risingSpeed)
    F(nightSkySetting.fallingSpeed) F(nightSkySetting.starNumber) F(nightSkySetting.StarColor)
    F(waveSetting.fountainNumb) F(waveSetting.waveLenght) F(waveSetting.amplitude) F(waveSetting.distBtwFountain)
    F(waveSetting.phaseShift) F(waveSetting.waveAligment)
    F(stepperSetting.upperVel) F(stepperSetting.lowerVel)
    F(randomHeightsSetting.fountainNumb) F(randomHeightsSetting.distBtwFountain) F(randomHeightsSetting.upperVel)
    F(randomHeightsSetting.lowerVel)
    F(audioSetting.fileName) F(audioSetting.audioDuration) F(audioSetting.delayForSpeed)
    F(audioSetting.fountainNumb) F(audioSetting.distBtwFountain) F(audioSetting.gainFactor) F(audioSetting.volume)
    F(audioSetting.play) F(audioSetting.bufferSize)
#undef F
    return out;
}

// Changes every field that the kind's drawing uses to another value its
// settings window allows (records listed in their fields' declaration order).
void mutate(int kind, AnimationSettings& s)
{
    using pelk::VideoAnimationType;
    // The int is cast to the enum, and a kind with no case leaves s unchanged. roundTripPerKind
    // guards against exactly that, so each kind from 0 to kVideoAnimationTypeCount - 1 needs a
    // case that changes some field. Every value must also lie inside what the reader's repair
    // allows, or a round trip would come back with a repaired value and show a difference.
    switch (VideoAnimationType(kind)) {
    // These five kinds all change the same general fields to the same values. That lets
    // everyKindChanged apply them in any order.
    case pelk::None:
    case pelk::RandomColor:
    case pelk::CaptureScreen:
    case pelk::TestAnimation:
    case pelk::Camera:
        // The values sit inside the repair rules tested further down. Width 1024 and height 256
        // are within 50..8192, delay 312 is under 625, and -135 needs no folding.
        s.inverse = s.hideBackground = true;
        s.dirAngle = -135;
        s.width = 1024;
        s.height = 256;
        s.delay = 312;
        break;
    case pelk::InteractiveSpectrum:
        // Aggregate order is the field declaration order: baseColor, midColor, peakColor,
        // bandWidth 7, numbOfBand 100, direction 3, peakPercent 80.5, midPercent 20.25, gainFactor
        // 12. Direction 3 matters because a stored 255 is repaired to 3 on reading.
        s.interSettings = {QColor(1, 2, 3), QColor(4, 5, 6), QColor(7, 8, 9), 7, 100, 3, 80.5, 20.25, 12};
        break;
    case pelk::SimpleColor: s.simpleSettings = {QColor(12, 34, 56)}; break;
    case pelk::ColorBreath: s.colorBreathSettings = {QColor(200, 100, 50), true}; break;
    case pelk::ScanLine:
        // The count of 3 equals the size of the three-entry list, because reading sets the count
        // to the list's size. Edge 5 is at most half of line size 20, because reading cuts an edge
        // of 8 on a line of 10 down to 4.
        s.sLineSettings = {QColor(10, 20, 30), QColor(40, 50, 60), QColor(70, 80, 90), 3,
                           {QColor(1, 1, 1), QColor(2, 2, 2), QColor(254, 253, 252)}, 75, 20, 5, 0.3};
        break;
    case pelk::ScrollingText:
        // The text holds quotes, backslashes, a tab and non-ASCII letters, so JSON escaping and
        // UTF-8 storage are both exercised. savingIsRepeatableAndReplacesLongerFiles looks for the
        // UTF-8 bytes of the first word.
        s.sldTextSetting = {QColor(9, 9, 9), QColor(250, 0, 250), 4, 40,
                            QStringLiteral("Grüße \"quoted\" \\ back\\slash\tand ünïcödé ☃")};
        break;
    // Order is numBubbles 120 (below the cap of 250), UpVelocity 7, DownVelocity 3, UpRadius 12,
    // DownRadius 4, RandomColor, bubbleColor, backColor. Each value is inside the bubble repair
    // rules.
    case pelk::Bubbles: s.bubbleSetting = {120, 7, 3, 12, 4, false, QColor(5, 6, 7), QColor(30, 40, 50)}; break;
    case pelk::RainAnim: s.rainSetting = {5, 200, 120, 40, QColor(100, 110, 120), QColor(1, 0, 1), true}; break;
    case pelk::BouncingBall:
        s.ballSetting = {QColor(3, 3, 3), false, true, QColor(140, 150, 160), 9, 2, 33, 44, 55, 6};
        break;
    case pelk::RadarCircle:
        s.radarCircleSetting = {QColor(11, 12, 13), 4, 7, 333, 45, 6, 3, 9, QColor(0, 200, 0), QColor(200, 0, 200)};
        break;
    // The start colour is a cv::Scalar. The file has keys only for startColorR/G/B, and its fourth
    // component is left at 0. ZoomVal 40 stays below the width of 1024 that the colour-wave rule
    // caps it at.
    case pelk::Colorwave: s.colorWaveSetting = {true, QColor(0, 0, 99), cv::Scalar(10, 20, 30, 0), false, 40}; break;
    case pelk::SinCosGraph:
        // The float fields pass through the file as widened doubles (0.1f is written as
        // 0.10000000149011612). Converting back to float gives the same value, so the round trip
        // compares equal. SinPhase 12.3 is inside the bound that cuts 1e300 down to 90.
        s.sinCosGraphSetting = {150, 0.1f, -45.5f, 12.3f, -3.7f, 3, 4, 2, 3, 70, 20,
                                QColor(1, 100, 1), QColor(100, 1, 1), QColor(5, 5, 5)};
        break;
    // Order is fountainNumb 12, waveLenght 300, amplitude 80, distBtwFountain 4, phaseShift 20,
    // waveAligment Top. phaseShift stays well below the wavelength, and Top differs from both the
    // default Center and the Bottom that reading falls back to.
    case pelk::Wave: s.waveSetting = {12, 300, 80, 4, 20, pelk::Top}; break;
    // Order is upperVel 40, lowerVel 5. Reading raises upperVel above lowerVel when they are not
    // ordered, so lower must stay strictly below upper.
    case pelk::Stepper: s.stepperSetting = {40, 5}; break;
    // Order is fountainNumb 20, distBtwFountain 3, upperVel 100, lowerVel 10. The velocities are
    // ordered for the same reason as the stepper's.
    case pelk::RandomHeights: s.randomHeightsSetting = {20, 3, 100, 10}; break;
    case pelk::AudioSpectrum:
        // The path holds a non-ASCII letter and a space, to check that file names survive
        // escaping. Order runs from fileName through bufferSize 4608, matching the F list.
        s.audioSetting = {QStringLiteral("/music/ä song.mp3"), 200, 60, 30, 2, 2.5, 3.5, true, 4608};
        break;
    case pelk::CrossLine: s.crossLineSetting = {QColor(20, 0, 0), QColor(255, 128, 0), true, 100, 3, 4.0, 45}; break;
    case pelk::SmoothLine: s.smoothLineSetting = {true, 30, 2, 55, QColor(0, 255, 0), QColor(1, 2, 3)}; break;
    // Order is rayWidth 50, rayHeight 20, rayNumber 15, then the colours, flag, speedFactor 25 and
    // distBtwRays 60. rayNumber stays under the height of 256 that reading caps it at.
    case pelk::Ray: s.raySetting = {50, 20, 15, QColor(0, 0, 255), QColor(9, 0, 0), true, 25, 60}; break;
    case pelk::ShootingStar:
        s.shootingStarSetting = {true, 20, 8, 25, 33.0, QColor(1, 255, 1), QColor(0, 0, 50)};
        break;
    case pelk::Plasma:
        s.plasmaSetting = {true, QColor(1, 2, 3), QColor(4, 5, 6), QColor(7, 8, 9), QColor(10, 11, 12),
                           0.29, 0.07, 0.003, 1.7, 1.3, 0.045};
        break;
    case pelk::Rainbow:
        // Four colours, one more than the three that reading pads a shorter list up to, so the
        // list length itself is tested.
        s.rainbowSetting = {5, 3.5, {QColor(1, 1, 1), QColor(2, 2, 2), QColor(3, 3, 3), QColor(4, 4, 4)}, 0.02};
        break;
    case pelk::NightSky:
        // Radius limits 2 < 6 and on-times 300 < 900 already satisfy the ordering repairs. Star
        // count 120 is under the cap of 500.
        s.nightSkySetting = {true, 2, 6, 300, 900, 0.37, 0.09, 120, QColor(255, 255, 200)};
        break;
    // The path is read back only when the stored row is 0. That is why the round trips save the
    // Image kind with row 0.
    case pelk::Image: s.imageSetting = {QStringLiteral("/pictures/über.png")}; break;
    }
}

// Every kind's fields changed at once, with the image clip's path.
AnimationSettings everyKindChanged()
{
    // Kinds run from 0 up to the count, and each one changes its own sub-record. The five general
    // kinds write identical values, so the result does not depend on loop order.
    AnimationSettings s;
    for (int kind = 0; kind < pelk::kVideoAnimationTypeCount; ++kind)
        mutate(kind, s);
    return s;
}

// Part of the written JSON at a dotted path ("shootingStar.speed").
QJsonValue at(const QJsonObject& root, const QString& path)
{
    // Walks the path one key at a time. toObject() on a value that is not an object gives an empty
    // object, so a missing key at any depth ends in an undefined value. For example,
    // "shootingStar.speed" reads root["shootingStar"]["speed"].
    QJsonValue v = root;
    for (const QString& key : path.split(QLatin1Char('.')))
        v = v.toObject().value(key);
    return v;
}

// Wraps the fragment in brackets so a bare scalar such as 2.5 or "Top" parses as an array element.
// An empty or unparsable fragment gives an empty array, and at(0) then returns undefined.
QJsonValue jsonValue(const QByteArray& fragment)
{
    return QJsonDocument::fromJson("[" + fragment + "]").array().at(0);
}

// The record the reading tables start from: defaults, with values that a
// "keeps its value" rule can be told apart by.
AnimationSettings baseRecord()
{
    // Each value below differs from what reading would put there, so a "keeps its value" rule
    // shows the base value instead of a default.
    AnimationSettings s;
    s.shootingStarSetting.speed = 33;
    // In the file this field appears under raySetting's "speed" key. The "keep if zero: ray speed"
    // row expects 44 there for that reason.
    s.raySetting.speedFactor = 44;
    s.smoothLineSetting.randomColorState = true;
    s.plasmaSetting.smoothQuantity = 0.3;
    // Two colours with a matching count of 2. "count follows the list" expects the count to drop
    // to 2 when the file gives 7.
    s.sLineSettings.linesColor = {QColor(1, 2, 3), QColor(4, 5, 6)};
    s.sLineSettings.numberOfPatternedLines = 2;
    // The "image path ignored with row 3" and "empty object" checks look for this path to show
    // that a file's path was not taken.
    s.imageSetting.imgFilePath = QStringLiteral("old.png");
    // A colour-string field. The keep rules for malformed or missing strings expect "1,2,3" back.
    s.crossLineSetting.bgColor = QColor(1, 2, 3);
    s.nightSkySetting.starNumber = 77;
    s.audioSetting.fileName = QStringLiteral("keep.mp3");
    s.bubbleSetting.backColor = QColor(9, 8, 7);
    // Alpha 100 lets emptyObject show that missing colour keys give black while the alpha stays.
    s.simpleSettings.color = QColor(200, 200, 200, 100);
    return s;
}

// The default file as written (keys in the toolkit's order).
const char kDefaultFile[] = R"({
    "ChangeColor": false,
    "audioSetting": {
        "audioDuration": 0,
        "bufferSize": 0,
        "delayForSpeed": 30,
        "distBtwFountain": 0,
        "fileName": "",
        "fountainNumb": 60,
        "gainFactor": 1,
        "play": false,
        "volume": 0.5
    },
    "ballSetting": {
        "BackB": 0,
        "BackG": 0,
        "BackR": 0,
        "BallB": 133,
        "BallG": 133,
        "BallR": 0,
        "DownRadius": 5,
        "RandomColor": true,
        "RandomSize": false,
        "UpRadius": 30,
        "ballSize": 20,
        "lower_velocity": 1,
        "num_Balls": 10,
        "upper_velocity": 5
    },
    "bubbleSetting": {
        "BackB": 0,
        "BackG": 0,
        "BackR": 0,
        "BubbleB": 133,
        "BubbleG": 133,
        "BubbleR": 0,
        "DownRadius": 5,
        "DownVelocity": 1,
        "RandomColor": true,
        "UpRadius": 10,
        "UpVelocity": 5,
        "numBubbles": 60
    },
    "colorBreatheSettings": {
        "colorBreathB": 255,
        "colorBreathG": 255,
        "colorBreathR": 255
    },
    "colorWaveSetting": {
        "RandomColor": true,
        "WaveB": 0,
        "WaveG": 0,
        "WaveR": 255,
        "ZoomVal": 1,
        "isSettingChanged": false,
        "startColorB": -1,
        "startColorG": -1,
        "startColorR": -1
    },
    "crossLineSetting": {
        "bgColor": "0,0,0",
        "changeColorState": false,
        "distBtwLines": 250,
        "lineAngle": 150,
        "lnColor": "255,255,0",
        "lnThickness": 10,
        "speedFactor": 1
    },
    "delay": 25,
    "dirAngle": 0,
    "height": 600,
    "hideBackground": false,
    "imageSetting": {
        "filePath": ""
    },
    "interSettings": {
        "bandWidth": 5,
        "baseB": 0,
        "baseG": 255,
        "baseR": 0,
        "direction": 0,
        "gainFactor": 1,
        "midB": 0,
        "midG": 255,
        "midPercent": 33,
        "midR": 255,
        "numbOfBand": 256,
        "peakB": 0,
        "peakG": 0,
        "peakPercent": 66,
        "peakR": 255
    },
    "inverse": false,
    "nightSkySetting": {
        "StarB": 190,
        "StarG": 190,
        "StarR": 190,
        "fallingSpeed": 0.05,
        "lowerOnTime": 1000,
        "lowerRadiusLimit": 1,
        "randomColorState": false,
        "risingSpeed": 0.2,
        "starNumber": 50,
        "upperOnTime": 5000,
        "upperRadiusLimit": 3
    },
    "plasmaSetting": {
        "color1": "255,0,0",
        "color2": "0,255,0",
        "color3": "0,0,255",
        "color4": "255,0,255",
        "directionChangeSpeed": 0.01,
        "randomState": 0,
        "rotationSpeed": 0.01,
        "saturationBoost": 1.2,
        "smoothQuantity": 0.05,
        "transitionSpeed": 0.01,
        "valueBoost": 1.1
    },
    "radarCircleSetting": {
        "BackB": 0,
        "BackG": 0,
        "BackR": 0,
        "EndColorB": 255,
        "EndColorG": 0,
        "EndColorR": 0,
        "baseRadius": 200,
        "beamLength": 20,
        "beamNumb": 1,
        "beamThickness": 2,
        "circleThickness": 1,
        "intermediateCircleNumb": 5,
        "rotationSpeed": 3,
        "startColorB": 0,
        "startColorG": 0,
        "startColorR": 255
    },
    "rainSetting": {
        "BackB": 0,
        "BackG": 0,
        "BackR": 0,
        "RainB": 90,
        "RainG": 90,
        "RainR": 90,
        "RaindropDiameter": 2,
        "RandomColor": false,
        "lower_velocity": 30,
        "rainfall_intensity": 50,
        "upper_velocity": 80
    },
    "rainbowSetting": {
        "Colors": [
            {
                "b": 0,
                "g": 0,
                "r": 255
            },
            {
                "b": 0,
                "g": 255,
                "r": 0
            },
            {
                "b": 255,
                "g": 0,
                "r": 0
            }
        ],
        "columnWidth": 1,
        "scrollSpeed": 2,
        "smoothness": 0.005
    },
    "randomHeights": {
        "distBtwFountain": 0,
        "fountainNumb": 6,
        "lowerVel": 15,
        "upperVel": 25
    },
    "raySetting": {
        "bgColor": "0,0,0",
        "distance": 30,
        "randomColorState": 0,
        "rayColor": "255,0,0",
        "rayHeight": 10,
        "rayNumber": 10,
        "rayWidth": 30,
        "speed": 10
    },
    "row": -1,
    "sLineSettings": {
        "LedgeB": 0,
        "LedgeG": 255,
        "LedgeR": 0,
        "RedgeB": 255,
        "RedgeG": 0,
        "RedgeR": 0,
        "backB": 0,
        "backG": 0,
        "backR": 0,
        "distBtwLines": 50,
        "edgeSize": 2,
        "lineSize": 10,
        "linesColor": [
            {
                "b": 0,
                "g": 0,
                "r": 255
            }
        ],
        "numberOfPatternedLines": 1,
        "speedFactor": 1
    },
    "shootingStar": {
        "bgColor": "0,0,0",
        "randomColorState": 0,
        "smoothQuantity": 10,
        "speed": 10,
        "startColor": "255,0,155",
        "tailLength": 15,
        "thickness": 5
    },
    "simpleSettings": {
        "simpleB": 255,
        "simpleG": 255,
        "simpleR": 255
    },
    "sinCosGraphSetting": {
        "CosB": 255,
        "CosG": 0,
        "CosPhase": 1.5,
        "CosR": 0,
        "CosThickness": 2,
        "Cosfrequency": 50,
        "FillB": 0,
        "FillG": 0,
        "FillR": 0,
        "NumbofCos": 1,
        "NumbofSin": 1,
        "SinB": 0,
        "SinG": 0,
        "SinPhase": 1.5,
        "SinR": 255,
        "SinThickness": 2,
        "Sinfrequency": 50,
        "phaseDifference": 90,
        "scaleFactor": 100,
        "shiftSpeed": 5
    },
    "sldTextSetting": {
        "Size": 26,
        "baseB": 0,
        "baseG": 0,
        "baseR": 0,
        "text": "Talumox",
        "textB": 0,
        "textG": 255,
        "textR": 0,
        "thickness": 2
    },
    "smoothLineSetting": {
        "bgColor": "0,0,0",
        "lineColor": "255,0,0",
        "randomColorState": 0,
        "speed": 10,
        "tailLength": 15,
        "thickness": 5
    },
    "stepperSetting": {
        "lowerVel": 15,
        "upperVel": 25
    },
    "waveSetting": {
        "amplitude": 50,
        "distBtwFountain": 0,
        "fountainNumb": 6,
        "phaseShift": 10,
        "waveAligment": "Center",
        "waveLenght": 250
    },
    "width": 800
}
)";

// Returns an empty array when the file cannot be opened. Callers then see a mismatch in their
// comparison rather than an error, and an empty file reads the same way.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

// Anchored at the start so only a message that begins with the open-failure prefix matches.
// QTest::ignoreMessage fails the test if the expected message never arrives.
const QRegularExpression kOpenFailed(QStringLiteral("^Dosya açılamadı: "));
// The prefix logged when a file is read but refused. refusedFiles and oversizedFileIsRefused
// require it for each refusal.
const QRegularExpression kParseFailed(QStringLiteral("^JSON parse hatası: "));

} // namespace

// QTest runs the private slots in declaration order, and each *_data slot fills the rows for the
// slot of the same name. Each test builds its own PelkCore and temporary directory, so no state is
// carried between tests.
class TestAnimationSettingsFile : public QObject {
    Q_OBJECT
private slots:
    void defaultFileLayout();
    void fullFileLayout();
    void layoutDetails_data();
    void layoutDetails();
    void savingIsRepeatableAndReplacesLongerFiles();
    void failedSaveKeepsThePreviousFile();
    void namedPipeIsRefusedUnopened();
    void imageClipNamingAPipeIsRefused();
    void saveToMissingFolderFails();
    void savedKindFollowsTheRecord();
    void roundTripPerKind_data();
    void roundTripPerKind();
    void roundTripOfEverythingAtOnce();
    void defaultsNeedNoRepair();
    void readingRules_data();
    void readingRules();
    void emptyObject();
    void olderFileWithoutAddedKeys();
    void rowOutputAndList_data();
    void rowOutputAndList();
    void listSeesOldSettingsWhenItsRowChanges();
    void refusedFiles_data();
    void refusedFiles();
    void oversizedFileIsRefused();
    void missingFileIsRefused();
};

// ------------------------------------------------------------------ writer

void TestAnimationSettingsFile::defaultFileLayout()
{
    // The directory and the file in it are removed when dir goes out of scope.
    QTemporaryDir dir;
    const QString path = dir.filePath("default.kmxa");
    // Saving the default record with row -1 and no kind must give exactly kDefaultFile: "row": -1
    // is present and no "animationType" key is written.
    QVERIFY(AnimationSettingsJson::save(AnimationSettings(), path, -1));
    // Comparing as QString makes a failure print both texts readably instead of raw bytes.
    QCOMPARE(QString::fromUtf8(readAll(path)), QString::fromUtf8(kDefaultFile));
}

void TestAnimationSettingsFile::fullFileLayout()
{
    // A file of an earlier version holding every field: written byte for byte
    // the same, and read back to the same record.
    const QString fixture = QFINDTESTDATA("data/animationsettings_full.kmxa");
    // QFINDTESTDATA gives an empty string when the fixture is not found. This check stops the test
    // there instead of comparing against nothing.
    QVERIFY(!fixture.isEmpty());
    const AnimationSettings full = everyKindChanged();
    // toText with row 0 and the Image kind must give the fixture's bytes exactly, including key
    // order, spacing and the widened float digits.
    QCOMPARE(QString::fromUtf8(AnimationSettingsJson::toText(full, 0, pelk::Image)),
             QString::fromUtf8(readAll(fixture)));

    AnimationSettings read;
    AnimationSettingsJson::FileInfo info;
    // Reading the fixture must give back each changed field, so the writer and the reader agree on
    // every key.
    QVERIFY(AnimationSettingsJson::read(fixture, read, &info));
    QCOMPARE(differences(read, full), QStringList());
    QCOMPARE(info.kind, int(pelk::Image));
    QCOMPARE(info.storedRow, 0);
    // rowOut is -1 because the stored row is 0 and the image path is not empty. The "image clip"
    // row of rowOutputAndList expects the same.
    QCOMPARE(info.rowOut, -1);
}

void TestAnimationSettingsFile::layoutDetails_data()
{
    // change picks one case of the switch in layoutDetails. path is a dotted JSON key path into
    // the saved file.
    QTest::addColumn<int>("change");
    QTest::addColumn<QString>("path");
    // An empty fragment means the key must be absent from the file.
    QTest::addColumn<QByteArray>("expected"); // JSON fragment; empty = key absent
    // 0.1f is widened to double before it is written. Its exact double value appears instead of
    // 0.1.
    QTest::newRow("float widened") << 0 << "sinCosGraphSetting.SinPhase" << QByteArray("0.10000000149011612");
    // The writer stores 255 unchanged. Only reading repairs it to 3, as in the "direction 255"
    // reading rule.
    QTest::newRow("direction 255") << 1 << "interSettings.direction" << QByteArray("255");
    // These four flags are written as the integers 1 and 0. Reading refuses a JSON boolean for
    // them, as the "flag as boolean" refusal shows.
    QTest::newRow("flag smooth line as 1") << 2 << "smoothLineSetting.randomColorState" << QByteArray("1");
    QTest::newRow("flag rays as 1") << 2 << "raySetting.randomColorState" << QByteArray("1");
    QTest::newRow("flag plasma as 1") << 2 << "plasmaSetting.randomState" << QByteArray("1");
    QTest::newRow("flag shooting star as 1") << 2 << "shootingStar.randomColorState" << QByteArray("1");
    // Every flag that is not one of those four stays a JSON boolean.
    QTest::newRow("other flags stay booleans") << 2 << "crossLineSetting.changeColorState" << QByteArray("true");
    QTest::newRow("colour string") << 3 << "crossLineSetting.lnColor" << QByteArray("\"255,128,0\"");
    // The record's alpha of 40 does not appear in the colour string.
    QTest::newRow("colour string ignores alpha") << 3 << "plasmaSetting.color1" << QByteArray("\"1,2,3\"");
    QTest::newRow("empty scan-line list") << 4 << "sLineSettings.linesColor" << QByteArray("[]");
    QTest::newRow("empty rainbow list") << 4 << "rainbowSetting.Colors" << QByteArray("[]");
    QTest::newRow("list order") << 5 << "rainbowSetting.Colors"
                                << QByteArray(R"([{"r":1,"g":2,"b":3},{"r":4,"g":5,"b":6}])");
    // WaveAlignment(7) is not one of the named alignments, so no key is written. The next row
    // checks that the other wave keys are still written.
    QTest::newRow("unknown alignment leaves the key out") << 6 << "waveSetting.waveAligment" << QByteArray();
    QTest::newRow("unknown alignment keeps the rest") << 6 << "waveSetting.waveLenght" << QByteArray("250");
    // The text background goes under the baseR/G/B keys, not keys named after backColor.
    QTest::newRow("text background under base") << 7 << "sldTextSetting.baseR" << QByteArray("17");
    QTest::newRow("bubble background added") << 7 << "bubbleSetting.BackG" << QByteArray("18");
    // The breath flag is written at the root of the file, not inside colorBreatheSettings.
    QTest::newRow("breath flag in the root") << 7 << "ChangeColor" << QByteArray("true");
    // The G component of the cv::Scalar is written as 2.5, not rounded.
    QTest::newRow("start colour scalar") << 7 << "colorWaveSetting.startColorG" << QByteArray("2.5");
}

void TestAnimationSettingsFile::layoutDetails()
{
    QFETCH(int, change);
    QFETCH(QString, path);
    QFETCH(QByteArray, expected);
    // A default record with one change, so the tested key is the only difference from kDefaultFile
    // apart from the row of 3.
    AnimationSettings s;
    switch (change) {
    case 0: s.sinCosGraphSetting.SinPhase = 0.1f; break;
    case 1: s.interSettings.direction = 255; break;
    case 2:
        s.smoothLineSetting.randomColorState = s.raySetting.randomColorState = true;
        s.plasmaSetting.randomState = s.shootingStarSetting.randomColorState = true;
        s.crossLineSetting.changeColorState = true;
        break;
    case 3:
        s.crossLineSetting.lnColor = QColor(255, 128, 0);
        s.plasmaSetting.color1 = QColor(1, 2, 3, 40);
        break;
    case 4:
        s.sLineSettings.linesColor.clear();
        s.rainbowSetting.colors.clear();
        break;
    case 5: s.rainbowSetting.colors = {QColor(1, 2, 3), QColor(4, 5, 6)}; break;
    case 6: s.waveSetting.waveAligment = pelk::WaveAlignment(7); break;
    case 7:
        s.sldTextSetting.backColor = QColor(17, 0, 0);
        s.bubbleSetting.backColor = QColor(0, 18, 0);
        s.colorBreathSettings.ChangeColor = true;
        s.colorWaveSetting.startColor = cv::Scalar(1, 2.5, 3, 4);
        break;
    }
    QTemporaryDir dir;
    const QString file = dir.filePath("x.kmxa");
    // Saved with row 3 and no kind.
    QVERIFY(AnimationSettingsJson::save(s, file, 3));
    QJsonParseError error;
    // The file must parse cleanly before any key is looked at.
    const QJsonDocument doc = QJsonDocument::fromJson(readAll(file), &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    const QJsonValue value = at(doc.object(), path);
    // at() returns undefined for an absent key, and that is what an empty expected fragment asks
    // for.
    if (expected.isEmpty())
        QVERIFY(value.isUndefined());
    else
        QCOMPARE(value, jsonValue(expected));
    // Also checks the raw text, because comparing JSON values would not show how the number is
    // spelled in the file.
    if (change == 0)
        QVERIFY(readAll(file).contains("\"SinPhase\": 0.10000000149011612"));
}

void TestAnimationSettingsFile::savingIsRepeatableAndReplacesLongerFiles()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.kmxa");
    // Starts with a 100000-byte file so a save that overwrote in place without truncating would
    // leave x's behind.
    testenv::writeFile(dir, "a.kmxa", QByteArray(100000, 'x'));
    AnimationSettings s;
    mutate(pelk::ScrollingText, s);
    QVERIFY(AnimationSettingsJson::save(s, path, 6, pelk::ScrollingText));
    const QByteArray first = readAll(path);
    // The expression builds eleven x's. The saved text has no such run, so nothing of the longer
    // file is left.
    QVERIFY(!first.contains('x' + QByteArray(10, 'x')));
    QVERIFY(QJsonDocument::fromJson(first).isObject());
    // Non-ASCII text is stored as UTF-8.
    QVERIFY(first.contains(QStringLiteral("Grüße").toUtf8()));
    // A second save of the same record must give identical bytes, so the output does not depend on
    // anything but the record and its arguments.
    QVERIFY(AnimationSettingsJson::save(s, path, 6, pelk::ScrollingText));
    QCOMPARE(readAll(path), first);
}

void TestAnimationSettingsFile::failedSaveKeepsThePreviousFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("keep.kmxa");
    // The old content that a failed save must leave in place.
    const QByteArray old("{\"row\": 4}\n");
    testenv::writeFile(dir, "keep.kmxa", old);

    // Let the process write at most 1000 bytes per file, so the new text fails half-way.
    // The signal that limit raises is left as it is: the save itself must survive it.
    rlimit previous{};
    // The current limit is kept so it can be restored.
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &previous), 0);
    rlimit small = previous;
    small.rlim_cur = 1000;
    // The default file is far longer than 1000 bytes, so the write goes past the limit before it
    // ends.
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The log says what happened, not "Unknown error".
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral(
                                            "^Dosya açılamadı: .* \"short write: \\d+ of \\d+ bytes stored \\(.*\\)\"$")));
    const bool saved = AnimationSettingsJson::save(AnimationSettings(), path, 2);
    // The limit is restored before any QVERIFY. A failing check returns early, and a 1000-byte
    // limit would otherwise stay in force for every later test.
    setrlimit(RLIMIT_FSIZE, &previous);
    QVERIFY(!saved);
    QCOMPARE(readAll(path), old);
    // Only the original file is in the folder, so a failed save leaves no other file behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"keep.kmxa"});
}

void TestAnimationSettingsFile::namedPipeIsRefusedUnopened()
{
    QTemporaryDir dir;
    // testenv::makeFifo gives an empty path when it cannot make the pipe, and the next line stops
    // on that.
    const QString fifo = testenv::makeFifo(dir, "pipe.kmxa");
    QVERIFY(!fifo.isEmpty());
    PelkCore pelkcore;
    // A marker value. A refused read must leave it unchanged.
    pelkcore.animationSettings.width = 321;
    QTest::ignoreMessage(QtCriticalMsg, kOpenFailed);
    // Starts as true so the check after the call shows that the call itself set false.
    bool read = true;
    // No writer is attached to the pipe. Opening a FIFO for reading waits for a writer, so the
    // read has to refuse the pipe without opening it for this to return.
    QVERIFY(testenv::returnsWithoutWriter(fifo, [&] {
        read = pelkcore.ReadFromJson(pelkcore.animationSettings, fifo, nullptr, nullptr);
    }));
    QVERIFY(!read);
    QCOMPARE(pelkcore.animationSettings.width, 321);
}

void TestAnimationSettingsFile::imageClipNamingAPipeIsRefused()
{
    QTemporaryDir dir;
    const QString fifo = testenv::makeFifo(dir, "picture.png");
    QVERIFY(!fifo.isEmpty());
    const QString path = dir.filePath("clip.kmxa");
    AnimationSettings stored;
    // The clip's image path names the pipe. Row 0 is used because the reader takes an image path
    // only with row 0.
    stored.imageSetting.imgFilePath = fifo;
    QVERIFY(AnimationSettingsJson::save(stored, path, 0));
    PelkCore pelkcore;
    pelkcore.animationSettings.width = 321;
    // The open-failure message must mention the named pipe.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("^Dosya açılamadı: .*named pipe")));
    bool read = true;
    QVERIFY(testenv::returnsWithoutWriter(fifo, [&] {
        read = pelkcore.ReadFromJson(pelkcore.animationSettings, path, nullptr, nullptr);
    }));
    QVERIFY(!read);
    QCOMPARE(pelkcore.animationSettings.width, 321);
    // After the refusal the record's image path is empty, not the pipe's path.
    QVERIFY(pelkcore.animationSettings.imageSetting.imgFilePath.isEmpty());
    // The same file naming a picture that is there is taken.
    QVERIFY(QFile::remove(fifo));
    // A real 4x4 PNG now sits at the same name, so the same clip file is read this time and its
    // path is taken.
    QVERIFY(QImage(4, 4, QImage::Format_RGB32).save(fifo, "PNG"));
    QVERIFY(pelkcore.ReadFromJson(pelkcore.animationSettings, path, nullptr, nullptr));
    QCOMPARE(pelkcore.animationSettings.imageSetting.imgFilePath, fifo);
}

void TestAnimationSettingsFile::saveToMissingFolderFails()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("no/such/folder/a.kmxa");
    // The log names the file and the reason.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("^Dosya açılamadı:  \"%1\" \".+\"$")
                                                               .arg(QRegularExpression::escape(path))));
    PelkCore pelkcore;
    QVERIFY(!pelkcore.SaveToJSON(pelkcore.animationSettings, path, 0));
    // A failed save leaves no file at the target path.
    QVERIFY(!QFile::exists(path));
}

void TestAnimationSettingsFile::savedKindFollowsTheRecord()
{
    // The editor's record carries the editor's kind; a clip carries the kind its
    // tile's path names (the tile's animType is the list it reopens in, not a
    // kind); any other record is saved without a kind.
    QWidget holder;
    PelkCore pelkcore;
    // Parented to holder so the scroll area is deleted with it.
    pelkcore.scrArea_VideoFilesBase = new QScrollArea(&holder);
    pelkcore.animationType = pelk::Plasma;
    pelkcore.animations.append(AnimationSettings());
    pelkcore.animations.append(AnimationSettings());
    // A plain video tile whose path names no animation clip.
    pelkcore.ADD_VIDEOFILE("clip.mp4", "/v/clip.mp4", QIcon(), 5, -1, 0, 0);
    // A tile whose path is the clip path ClipStore gives for RainAnim. It is marked as an
    // animation on the next line, and the expected kind for animations[1] comes from this path.
    pelkcore.ADD_VIDEOFILE("Rain", ClipStore::clipPath(pelk::RainAnim, 1), QIcon(), 120, 1, 9, 0);
    pelkcore.videoFiles.last().fileClass->isAnimation = true;

    QTemporaryDir dir;
    struct Case {
        const AnimationSettings* record;
        int kind;
    };
    // other is equal in value to animations[0] and animations[1], which are both default records.
    // The kind therefore depends on which object is passed, not on what it holds.
    const AnimationSettings other;
    // Expected kinds: the editor's record takes the editor's kind Plasma, animations[1] takes
    // RainAnim from its tile's path, and animations[0] and the outside record get -1.
    const Case cases[] = {{&pelkcore.animationSettings, pelk::Plasma},
                          {&pelkcore.animations[1], pelk::RainAnim},
                          {&pelkcore.animations[0], -1},
                          {&other, -1}};
    int n = 0;
    for (const Case& c : cases) {
        // Each case writes its own file, named 0 to 3.
        const QString path = dir.filePath(QString::number(n++));
        QVERIFY(pelkcore.SaveToJSON(*c.record, path, 2));
        AnimationSettingsJson::FileInfo info;
        AnimationSettings back;
        QVERIFY(AnimationSettingsJson::read(path, back, &info));
        QCOMPARE(info.kind, c.kind);
        QCOMPARE(info.storedRow, 2);
        // The caller that opens a clip gets the kind back.
        AnimationSettings opened;
        // A sentinel that no case expects, so the test shows ReadFromJson wrote the kind,
        // including -1.
        int kind = 77;
        int row = 0;
        QVERIFY(pelkcore.ReadFromJson(opened, path, nullptr, &row, &kind));
        QCOMPARE(kind, c.kind);
        QCOMPARE(row, 2);
    }
}

// ------------------------------------------------------------------ round trips

void TestAnimationSettingsFile::roundTripPerKind_data()
{
    QTest::addColumn<int>("kind");
    // One row for each kind value from 0 up to the count.
    for (int kind = 0; kind < pelk::kVideoAnimationTypeCount; ++kind)
        QTest::addRow("kind %d", kind) << kind;
}

void TestAnimationSettingsFile::roundTripPerKind()
{
    QFETCH(int, kind);
    AnimationSettings written;
    mutate(kind, written);
    // Guards against a kind that mutate does not change. Without it the round trip would compare
    // two default records and prove nothing.
    QVERIFY2(!differences(written, AnimationSettings()).isEmpty(), "the kind's record was not changed");
    // Image needs row 0 so its path is read back. Other kinds use kind % 20, which keeps rows
    // within 0..19, inside the -1..27 that reading accepts. For example, kind 23 gives row 3.
    const int row = kind == pelk::Image ? 0 : kind % 20;

    QTemporaryDir dir;
    const QString path = dir.filePath("clip.kmxa");
    QVERIFY(AnimationSettingsJson::save(written, path, row, kind));

    AnimationSettings read;
    AnimationSettingsJson::FileInfo info;
    QVERIFY(AnimationSettingsJson::read(path, read, &info));
    QCOMPARE(differences(read, written), QStringList());
    QCOMPARE(info.kind, kind);
    QCOMPARE(info.storedRow, row);
    // Only the image clip reports -1, because row 0 with a non-empty path turns the row output
    // into -1.
    QCOMPARE(info.rowOut, kind == pelk::Image ? -1 : row);
}

void TestAnimationSettingsFile::roundTripOfEverythingAtOnce()
{
    // Every kind's fields changed at once, including the image path.
    const AnimationSettings written = everyKindChanged();
    QTemporaryDir dir;
    const QString path = dir.filePath("all.kmxa");
    PelkCore pelkcore;
    QVERIFY(pelkcore.SaveToJSON(written, path, 0));
    // Read over a record that differs everywhere, through the core's reader.
    AnimationSettings read = baseRecord();
    read.simpleSettings.color = QColor(9, 9, 9);
    // A one-entry rainbow list, so reading has to replace the whole list rather than merge into
    // it.
    read.rainbowSetting.colors = {QColor(9, 9, 9)};
    int row = 99;
    QVERIFY(pelkcore.ReadFromJson(read, path, nullptr, &row));
    QCOMPARE(differences(read, written), QStringList());
    // Row 0 with a non-empty image path is reported as -1.
    QCOMPARE(row, -1); // an image path with row 0
}

void TestAnimationSettingsFile::defaultsNeedNoRepair()
{
    AnimationSettings s;
    // repair changes nothing on a default record, so each default already lies within every range
    // the repairs enforce.
    AnimationSettingsJson::repair(s);
    QCOMPARE(differences(s, AnimationSettings()), QStringList());
}

// ------------------------------------------------------------------ reading rules

void TestAnimationSettingsFile::readingRules_data()
{
    // file is the JSON written to disk, path is a dotted key path into the record as toJson writes
    // it, and expected is the JSON fragment found there.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("expected");

    // The value rules.
    QTest::newRow("integer rule drops a fraction to 0, repaired to 1")
        << QByteArray(R"({"bubbleSetting":{"numBubbles":2.9}})") << "bubbleSetting.numBubbles" << QByteArray("1");
    QTest::newRow("integer rule") << QByteArray(R"({"bubbleSetting":{"numBubbles":120}})")
                                  << "bubbleSetting.numBubbles" << QByteArray("120");
    // The truncated rule drops the fraction, 2.9 becoming 2, instead of zeroing it.
    QTest::newRow("truncated rule") << QByteArray(R"({"bubbleSetting":{"UpVelocity":2.9}})")
                                    << "bubbleSetting.UpVelocity" << QByteArray("2");
    // Truncation goes toward zero, so -2.9 becomes -2, not -3.
    QTest::newRow("truncated toward zero") << QByteArray(R"({"dirAngle":-2.9})") << "dirAngle" << QByteArray("-2");
    QTest::newRow("number rule") << QByteArray(R"({"crossLineSetting":{"speedFactor":2.5}})")
                                 << "crossLineSetting.speedFactor" << QByteArray("2.5");
    QTest::newRow("boolean") << QByteArray(R"({"inverse":true})") << "inverse" << QByteArray("true");
    // Under the keep-if-zero rule both a 0 and a missing key leave the base value of 33.
    QTest::newRow("keep if zero: 0 keeps") << QByteArray(R"({"shootingStar":{"speed":0}})") << "shootingStar.speed"
                                           << QByteArray("33");
    QTest::newRow("keep if zero: missing keeps") << QByteArray(R"({"shootingStar":{}})") << "shootingStar.speed"
                                                 << QByteArray("33");
    // 0.5 is not zero, so it passes the test and is then truncated, storing 0.
    QTest::newRow("keep if zero: 0.5 passes and stores 0")
        << QByteArray(R"({"shootingStar":{"speed":0.5}})") << "shootingStar.speed" << QByteArray("0");
    QTest::newRow("keep if zero: truncates") << QByteArray(R"({"shootingStar":{"speed":25.7}})")
                                             << "shootingStar.speed" << QByteArray("25");
    // The record's ray speedFactor lives under the "speed" key, and 0 there keeps the base value
    // of 44.
    QTest::newRow("keep if zero: ray speed") << QByteArray(R"({"raySetting":{"speed":0}})") << "raySetting.speed"
                                             << QByteArray("44");
    // A missing plasma smoothQuantity keeps the base value of 0.3.
    QTest::newRow("keep if zero: plasma number") << QByteArray(R"({"plasmaSetting":{}})")
                                                 << "plasmaSetting.smoothQuantity" << QByteArray("0.3");
    QTest::newRow("smooth-line flag 0") << QByteArray(R"({"smoothLineSetting":{"randomColorState":0}})")
                                        << "smoothLineSetting.randomColorState" << QByteArray("0");
    // For the smooth-line flag only 1 counts as true, so 2 reads as false.
    QTest::newRow("smooth-line flag 2 is false") << QByteArray(R"({"smoothLineSetting":{"randomColorState":2}})")
                                                 << "smoothLineSetting.randomColorState" << QByteArray("0");
    QTest::newRow("smooth-line flag 1") << QByteArray(R"({"smoothLineSetting":{"randomColorState":1}})")
                                        << "smoothLineSetting.randomColorState" << QByteArray("1");
    // For the ray flag any nonzero value counts as true, so 2 reads as true.
    QTest::newRow("ray flag 2 is true") << QByteArray(R"({"raySetting":{"randomColorState":2}})")
                                        << "raySetting.randomColorState" << QByteArray("1");
    QTest::newRow("plasma flag 1") << QByteArray(R"({"plasmaSetting":{"randomState":1}})")
                                   << "plasmaSetting.randomState" << QByteArray("1");
    QTest::newRow("shooting-star flag 0") << QByteArray(R"({"shootingStar":{"randomColorState":0}})")
                                          << "shootingStar.randomColorState" << QByteArray("0");
    // The string is split at commas and an empty part reads as 0, so "10,,30" gives 10,0,30.
    QTest::newRow("colour string empty middle") << QByteArray(R"({"crossLineSetting":{"bgColor":"10,,30"}})")
                                                << "crossLineSetting.bgColor" << QByteArray("\"10,0,30\"");
    // A string with two parts, or with four, keeps the previous colour 1,2,3.
    QTest::newRow("colour string of two keeps") << QByteArray(R"({"crossLineSetting":{"bgColor":"10,20"}})")
                                                << "crossLineSetting.bgColor" << QByteArray("\"1,2,3\"");
    QTest::newRow("colour string of four keeps") << QByteArray(R"({"crossLineSetting":{"bgColor":"1,1,1,1"}})")
                                                 << "crossLineSetting.bgColor" << QByteArray("\"1,2,3\"");
    QTest::newRow("colour string missing keeps") << QByteArray(R"({"crossLineSetting":{}})")
                                                 << "crossLineSetting.bgColor" << QByteArray("\"1,2,3\"");
    // Each part is clamped to 0..255: 300 becomes 255 and -6 becomes 0.
    QTest::newRow("colour string above 255 clamped")
        << QByteArray(R"({"crossLineSetting":{"bgColor":"300,5,-6"}})") << "crossLineSetting.bgColor"
        << QByteArray("\"255,5,0\"");
    // Colour keys are clamped the same way. The missing simpleB reads as 0. Comparing JSON objects
    // ignores key order.
    QTest::newRow("colour keys above 255 clamped") << QByteArray(R"({"simpleSettings":{"simpleR":300,"simpleG":-1}})")
                                                   << "simpleSettings" << QByteArray(R"({"simpleR":255,"simpleG":0,"simpleB":0})");
    // A group missing from the file gives black for its colour keys, unlike the colour strings,
    // which keep their value.
    QTest::newRow("colour keys of a missing group are black") << QByteArray("{}") << "ballSetting.BallG"
                                                              << QByteArray("0");
    // Missing components of a list entry read as 0.
    QTest::newRow("lines list of one partial entry")
        << QByteArray(R"({"sLineSettings":{"linesColor":[{"r":5}]}})") << "sLineSettings.linesColor"
        << QByteArray(R"([{"r":5,"g":0,"b":0}])");
    // A missing list keeps both entries of the base record.
    QTest::newRow("lines list absent keeps") << QByteArray(R"({"sLineSettings":{}})") << "sLineSettings.linesColor"
                                             << QByteArray(R"([{"r":1,"g":2,"b":3},{"r":4,"g":5,"b":6}])");
    // Only the exact names match. "center" in lower case, like a missing key, falls back to
    // Bottom.
    QTest::newRow("alignment Top") << QByteArray(R"({"waveSetting":{"waveAligment":"Top"}})")
                                   << "waveSetting.waveAligment" << QByteArray("\"Top\"");
    QTest::newRow("alignment lower case is Bottom") << QByteArray(R"({"waveSetting":{"waveAligment":"center"}})")
                                                    << "waveSetting.waveAligment" << QByteArray("\"Bottom\"");
    QTest::newRow("alignment missing is Bottom") << QByteArray("{}") << "waveSetting.waveAligment"
                                                 << QByteArray("\"Bottom\"");
    // The image path is taken only when the file's row is 0. With row 3 the base "old.png" stays.
    QTest::newRow("image path with row 0") << QByteArray(R"({"row":0,"imageSetting":{"filePath":"/p/a.png"}})")
                                           << "imageSetting.filePath" << QByteArray("\"/p/a.png\"");
    QTest::newRow("image path ignored with row 3") << QByteArray(R"({"row":3,"imageSetting":{"filePath":"/p/a.png"}})")
                                                   << "imageSetting.filePath" << QByteArray("\"old.png\"");
    // 257 keeps its low eight bits, 257 & 0xFF = 1, and 1 needs no further repair.
    QTest::newRow("direction keeps the low eight bits") << QByteArray(R"({"interSettings":{"direction":257}})")
                                                        << "interSettings.direction" << QByteArray("1");
    // JSON escapes in the text are decoded, and the result is escaped again when written.
    QTest::newRow("text") << QByteArray(R"({"sldTextSetting":{"text":"a\"b\\c ü"}})") << "sldTextSetting.text"
                          << QByteArray(R"("a\"b\\c ü")");
    // An unknown top-level key is skipped, while a known key next to it is still read. Deep
    // nesting under an unknown key is refused, as refusedFiles shows.
    QTest::newRow("unknown keys ignored") << QByteArray(R"({"future":{"x":[1,2]},"width":640})") << "width"
                                          << QByteArray("640");
    // Groups added by this program: absent means unchanged.
    QTest::newRow("night sky absent keeps") << QByteArray("{}") << "nightSkySetting.starNumber" << QByteArray("77");
    QTest::newRow("audio absent keeps") << QByteArray("{}") << "audioSetting.fileName" << QByteArray("\"keep.mp3\"");
    QTest::newRow("bubble background absent keeps") << QByteArray(R"({"bubbleSetting":{}})") << "bubbleSetting.BackR"
                                                    << QByteArray("9");
    // Inside a present added group, a missing key also keeps its value while the keys given are
    // read.
    QTest::newRow("night sky key absent keeps") << QByteArray(R"({"nightSkySetting":{"risingSpeed":0.5}})")
                                                << "nightSkySetting.starNumber" << QByteArray("77");
    QTest::newRow("night sky key read") << QByteArray(R"({"nightSkySetting":{"risingSpeed":0.5}})")
                                        << "nightSkySetting.risingSpeed" << QByteArray("0.5");

    // Repairs to what the settings windows allow.
    QTest::newRow("width 0") << QByteArray(R"({"width":0})") << "width" << QByteArray("50");
    QTest::newRow("width huge") << QByteArray(R"({"width":100000})") << "width" << QByteArray("8192");
    QTest::newRow("height negative") << QByteArray(R"({"height":-5})") << "height" << QByteArray("50");
    // The delay is capped at 625.
    QTest::newRow("delay") << QByteArray(R"({"delay":5000})") << "delay" << QByteArray("625");
    // The angle is folded by whole turns: 450 - 360 = 90 and -190 + 360 = 170.
    QTest::newRow("angle folded 450") << QByteArray(R"({"dirAngle":450})") << "dirAngle" << QByteArray("90");
    QTest::newRow("angle folded -190") << QByteArray(R"({"dirAngle":-190})") << "dirAngle" << QByteArray("170");
    // When the velocities are not ordered, lowerVel stays and upperVel becomes lowerVel + 1, so 30
    // and 20 become 30 and 31.
    QTest::newRow("stepper unordered") << QByteArray(R"({"stepperSetting":{"lowerVel":30,"upperVel":20}})")
                                       << "stepperSetting" << QByteArray(R"({"lowerVel":30,"upperVel":31})");
    // Missing keys read as 0, which is repaired to 1 and 2.
    QTest::newRow("stepper zero") << QByteArray(R"({"stepperSetting":{}})") << "stepperSetting"
                                  << QByteArray(R"({"lowerVel":1,"upperVel":2})");
    // Both are capped, at 249 and 250, so lower stays one below upper.
    QTest::newRow("stepper at the top") << QByteArray(R"({"stepperSetting":{"lowerVel":900,"upperVel":900}})")
                                        << "stepperSetting" << QByteArray(R"({"lowerVel":249,"upperVel":250})");
    // This group is not one of the added ones, so its missing keys read as 0 rather than keeping
    // their values. The velocities are then repaired to 1 and 2, while the count and distance stay
    // 0.
    QTest::newRow("random heights zero") << QByteArray("{}") << "randomHeights"
                                         << QByteArray(R"({"fountainNumb":0,"distBtwFountain":0,"lowerVel":1,"upperVel":2})");
    // Repair raises the velocity from 0 to 1.
    QTest::newRow("bubble range width 0") << QByteArray(R"({"bubbleSetting":{"UpVelocity":0}})")
                                          << "bubbleSetting.UpVelocity" << QByteArray("1");
    // Counts are capped: 250 bubbles, 400 raindrops, 100 balls, 500 stars. 1e9 is read and capped,
    // while a width of 1e12 is refused.
    QTest::newRow("huge bubble count") << QByteArray(R"({"bubbleSetting":{"numBubbles":1000000}})")
                                       << "bubbleSetting.numBubbles" << QByteArray("250");
    QTest::newRow("huge rain count") << QByteArray(R"({"rainSetting":{"rainfall_intensity":1e9}})")
                                     << "rainSetting.rainfall_intensity" << QByteArray("400");
    QTest::newRow("huge ball count") << QByteArray(R"({"ballSetting":{"num_Balls":5000}})") << "ballSetting.num_Balls"
                                     << QByteArray("100");
    QTest::newRow("huge star count") << QByteArray(R"({"nightSkySetting":{"starNumber":9000}})")
                                     << "nightSkySetting.starNumber" << QByteArray("500");
    // Both keys are raised from 0 to 1. The full object shows what the other keys read and repair
    // to: amplitude and distance 0, phaseShift 2, alignment Bottom.
    QTest::newRow("wave divisor and modulus") << QByteArray(R"({"waveSetting":{"fountainNumb":0,"waveLenght":0}})")
                                              << "waveSetting"
                                              << QByteArray(R"({"waveAligment":"Bottom","fountainNumb":1,"distBtwFountain":0,
                                                 "amplitude":0,"phaseShift":2,"waveLenght":1})");
    // With a wavelength of 20, a phaseShift of 100 is cut to 18.
    QTest::newRow("wave speed below the wavelength") << QByteArray(R"({"waveSetting":{"waveLenght":20,"phaseShift":100}})")
                                                     << "waveSetting.phaseShift" << QByteArray("18");
    // The frequency is raised to 1 from 0 and also from -50.
    QTest::newRow("sine divisor 0") << QByteArray(R"({"sinCosGraphSetting":{"Sinfrequency":0}})")
                                    << "sinCosGraphSetting.Sinfrequency" << QByteArray("1");
    QTest::newRow("cosine divisor negative") << QByteArray(R"({"sinCosGraphSetting":{"Cosfrequency":-50}})")
                                             << "sinCosGraphSetting.Cosfrequency" << QByteArray("1");
    // A missing thickness reads as 0 and is raised to 1. A huge one is capped at 32767.
    QTest::newRow("sine thickness 0") << QByteArray(R"({"sinCosGraphSetting":{}})")
                                      << "sinCosGraphSetting.SinThickness" << QByteArray("1");
    QTest::newRow("sine thickness huge") << QByteArray(R"({"sinCosGraphSetting":{"SinThickness":100000}})")
                                         << "sinCosGraphSetting.SinThickness" << QByteArray("32767");
    QTest::newRow("sine curves huge") << QByteArray(R"({"sinCosGraphSetting":{"NumbofSin":1000000}})")
                                      << "sinCosGraphSetting.NumbofSin" << QByteArray("100");
    // A huge phase is bounded to 90 rather than refused, unlike a huge truncated value such as
    // dirAngle -1e300.
    QTest::newRow("phase bounded") << QByteArray(R"({"sinCosGraphSetting":{"SinPhase":1e300}})")
                                   << "sinCosGraphSetting.SinPhase" << QByteArray("90");
    // The empty group shows every rule at once. bgColor keeps "1,2,3", lnColor keeps the record's
    // "255,255,0", and the missing numbers become 1, 1, 0.1 and 15 after repair.
    QTest::newRow("cross-line distance 0") << QByteArray(R"({"crossLineSetting":{}})")
                                           << "crossLineSetting" << QByteArray(R"({"bgColor":"1,2,3","lnColor":"255,255,0",
                                              "changeColorState":false,"distBtwLines":1,"lnThickness":1,
                                              "speedFactor":0.1,"lineAngle":15})");
    // The ray count is capped at the frame height, here 50, so the step between rays is at least
    // one row.
    QTest::newRow("ray step at least one row") << QByteArray(R"({"height":50,"raySetting":{"rayNumber":100}})")
                                               << "raySetting.rayNumber" << QByteArray("50");
    // ZoomVal is capped at the frame width, here 50.
    QTest::newRow("colour-wave strip within the frame") << QByteArray(R"({"width":50,"colorWaveSetting":{"ZoomVal":150}})")
                                                        << "colorWaveSetting.ZoomVal" << QByteArray("50");
    // The band count is kept within 1..256.
    QTest::newRow("band count 0") << QByteArray(R"({"interSettings":{"numbOfBand":0}})") << "interSettings.numbOfBand"
                                  << QByteArray("1");
    QTest::newRow("band count 300") << QByteArray(R"({"interSettings":{"numbOfBand":300}})")
                                    << "interSettings.numbOfBand" << QByteArray("256");
    // Unlike the writer, which stores 255 as it is, reading repairs a direction of 255 to 3.
    QTest::newRow("direction 255") << QByteArray(R"({"interSettings":{"direction":255}})") << "interSettings.direction"
                                   << QByteArray("3");
    // The edge is cut to half the line size: 10 / 2 = 4.
    QTest::newRow("edge within the line") << QByteArray(R"({"sLineSettings":{"lineSize":10,"edgeSize":8}})")
                                          << "sLineSettings.edgeSize" << QByteArray("4");
    // An empty list is replaced by one red entry and the count set to 1. The missing keys of this
    // group read as 0 and are repaired to the minimums shown.
    QTest::newRow("empty lines list") << QByteArray(R"({"sLineSettings":{"linesColor":[],"numberOfPatternedLines":5}})")
                                      << "sLineSettings" << QByteArray(R"({"backR":0,"backG":0,"backB":0,"LedgeR":0,"LedgeG":0,
                                         "LedgeB":0,"RedgeR":0,"RedgeG":0,"RedgeB":0,"linesColor":[{"r":255,"g":0,"b":0}],
                                         "numberOfPatternedLines":1,"distBtwLines":1,"lineSize":1,"edgeSize":0,"speedFactor":0.1})");
    // The count follows the size of the list. Here that is the base record's list, kept because
    // the file has none, so 7 becomes 2.
    QTest::newRow("count follows the list") << QByteArray(R"({"sLineSettings":{"numberOfPatternedLines":7}})")
                                            << "sLineSettings.numberOfPatternedLines" << QByteArray("2");
    // A missing list takes the three defaults. A one-entry list is padded from the defaults up to
    // three.
    QTest::newRow("rainbow list missing") << QByteArray("{}") << "rainbowSetting.Colors"
                                          << QByteArray(R"([{"r":255,"g":0,"b":0},{"r":0,"g":255,"b":0},{"r":0,"g":0,"b":255}])");
    QTest::newRow("rainbow list padded") << QByteArray(R"({"rainbowSetting":{"Colors":[{"r":1,"g":2,"b":3}]}})")
                                         << "rainbowSetting.Colors"
                                         << QByteArray(R"([{"r":1,"g":2,"b":3},{"r":0,"g":255,"b":0},{"r":0,"g":0,"b":255}])");
    // Smoothness is capped at 0.1.
    QTest::newRow("rainbow smoothness") << QByteArray(R"({"rainbowSetting":{"smoothness":1e300}})")
                                        << "rainbowSetting.smoothness" << QByteArray("0.1");
    // valueBoost is raised from -3 to 1.
    QTest::newRow("plasma bounded") << QByteArray(R"({"plasmaSetting":{"smoothQuantity":5,"valueBoost":-3}})")
                                    << "plasmaSetting.valueBoost" << QByteArray("1");
    // When the on-times are equal, upperOnTime becomes lowerOnTime + 1 = 5001.
    QTest::newRow("night-sky on-times ordered")
        << QByteArray(R"({"nightSkySetting":{"lowerOnTime":5000,"upperOnTime":5000}})") << "nightSkySetting.upperOnTime"
        << QByteArray("5001");
    // Reversed radius limits are repaired by raising the upper one to the lower, 5. Unlike the
    // on-times, equal radii are accepted.
    QTest::newRow("night-sky radii ordered")
        << QByteArray(R"({"nightSkySetting":{"lowerRadiusLimit":5,"upperRadiusLimit":2}})")
        << "nightSkySetting.upperRadiusLimit" << QByteArray("5");
    // The bar count is raised from 0 to 1.
    QTest::newRow("audio bar count 0") << QByteArray(R"({"audioSetting":{"fountainNumb":0}})")
                                       << "audioSetting.fountainNumb" << QByteArray("1");
    // A missing text size reads as 0 and is raised to 1. A negative thickness is raised to 0.
    QTest::newRow("text size 0") << QByteArray("{}") << "sldTextSetting.Size" << QByteArray("1");
    QTest::newRow("text thickness negative") << QByteArray(R"({"sldTextSetting":{"thickness":-4}})")
                                             << "sldTextSetting.thickness" << QByteArray("0");
}

void TestAnimationSettingsFile::readingRules()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, path);
    QFETCH(QByteArray, expected);
    QTemporaryDir dir;
    // Each row reads over baseRecord, so the keep rules show its marker values.
    AnimationSettings s = baseRecord();
    AnimationSettingsJson::FileInfo info;
    QVERIFY(AnimationSettingsJson::read(testenv::writeFile(dir, "t.kmxa", file), s, &info));
    // The result is compared through toJson, so the paths and expectations use the file's key
    // names, not the record's member names.
    const QJsonValue actual = at(AnimationSettingsJson::toJson(s, 0), path);
    const QJsonValue want = jsonValue(expected);
    // A typo in an expected fragment gives undefined. That would match a missing key and pass by
    // accident, so it is rejected first.
    QVERIFY2(!want.isUndefined(), "bad expected value in the table");
    QCOMPARE(actual, want);
}

void TestAnimationSettingsFile::emptyObject()
{
    QTemporaryDir dir;
    const QString path = testenv::writeFile(dir, "e.kmxa", "{}");
    PelkCore pelkcore;
    AnimationSettings s = baseRecord();
    s.sldTextSetting.text = QStringLiteral("old text");
    QListWidget list;
    list.addItems({"a", "b", "c"});
    list.setCurrentRow(2);
    // Sentinel values for the row output and the list selection.
    int row = 5;
    QVERIFY(pelkcore.ReadFromJson(s, path, &list, &row));
    // A missing row reads as 0, and both the output and the list follow it.
    QCOMPARE(row, 0);
    QCOMPARE(list.currentRow(), 0);
    QCOMPARE(s.inverse, false);
    // A missing text reads as empty, not kept. Only the keep-rule fields and the added groups
    // stay.
    QCOMPARE(s.sldTextSetting.text, QString());
    // Colour keys turn black and keep their alpha; colour strings keep.
    QCOMPARE(s.simpleSettings.color, QColor(0, 0, 0, 100));
    // Colour strings keep their value, here the base record's 1,2,3 and the default record's
    // magenta for color4.
    QCOMPARE(s.crossLineSetting.bgColor, QColor(1, 2, 3));
    QCOMPARE(s.plasmaSetting.color4, QColor(255, 0, 255));
    // A missing alignment gives Bottom.
    QCOMPARE(s.waveSetting.waveAligment, pelk::Bottom);
    // Row 0 with no path leaves the image path as it was.
    QCOMPARE(s.imageSetting.imgFilePath, QString("old.png"));
    QCOMPARE(s.shootingStarSetting.speed, 33);
    // Everything a drawing divides by or draws with is usable.
    QCOMPARE(s.width, 50);
    QCOMPARE(s.height, 50);
    // The rainbow list is filled with its three defaults.
    QCOMPARE(s.rainbowSetting.colors.size(), 3);
    QVERIFY(s.stepperSetting.lowerVel < s.stepperSetting.upperVel);
    QVERIFY(s.bubbleSetting.UpVelocity >= 1 && s.rainSetting.upper_velocity >= 1);
}

void TestAnimationSettingsFile::olderFileWithoutAddedKeys()
{
    // A file in the original layout: no kind, night sky, audio or bubble background.
    QJsonObject root = QJsonDocument::fromJson(kDefaultFile).object();
    // Removes the keys this program added, so the file has the shape the reader must still accept.
    root.remove("nightSkySetting");
    root.remove("audioSetting");
    QJsonObject bubbles = root.value("bubbleSetting").toObject();
    for (const char* key : {"BackR", "BackG", "BackB"})
        bubbles.remove(key);
    root.insert("bubbleSetting", bubbles);
    // A row inside the accepted range, to check that storedRow is reported.
    root.insert("row", 8);
    QTemporaryDir dir;
    const QString path = testenv::writeFile(dir, "old.kmxa", QJsonDocument(root).toJson());

    AnimationSettings s;
    // Changed values in the added groups, which must survive a file that lacks them.
    mutate(pelk::NightSky, s);
    mutate(pelk::AudioSpectrum, s);
    mutate(pelk::Bubbles, s);
    const AnimationSettings before = s;
    AnimationSettingsJson::FileInfo info;
    QVERIFY(AnimationSettingsJson::read(path, s, &info));
    // No animationType key is reported as kind -1.
    QCOMPARE(info.kind, -1);
    QCOMPARE(info.storedRow, 8);
    QCOMPARE(s.nightSkySetting.starNumber, before.nightSkySetting.starNumber);
    QCOMPARE(s.nightSkySetting.risingSpeed, before.nightSkySetting.risingSpeed);
    QCOMPARE(s.audioSetting.fileName, before.audioSetting.fileName);
    // The play flag set by mutate is kept.
    QCOMPARE(s.audioSetting.play, true);
    QCOMPARE(s.bubbleSetting.backColor, before.bubbleSetting.backColor);
    // The other bubble settings come from the file.
    QCOMPARE(s.bubbleSetting.numBubbles, 60);
}

void TestAnimationSettingsFile::rowOutputAndList_data()
{
    // rowOut is the row output after reading, listRow the list's current row, and imagePath the
    // record's image path.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("rowOut");
    QTest::addColumn<int>("listRow");
    QTest::addColumn<QString>("imagePath");
    // Row -1 clears the list selection.
    QTest::newRow("row -1") << QByteArray(R"({"row":-1})") << -1 << -1 << "old.png";
    // 27 is the highest row accepted. 28 is refused.
    QTest::newRow("last kind") << QByteArray(R"({"row":27})") << 27 << 27 << "old.png";
    // An image clip reports -1 through the row output, but the list still moves to row 0.
    QTest::newRow("image clip") << QByteArray(R"({"row":0,"imageSetting":{"filePath":"/i.png"}})") << -1 << 0
                                << "/i.png";
    QTest::newRow("path with another row") << QByteArray(R"({"row":3,"imageSetting":{"filePath":"/i.png"}})") << 3
                                           << 3 << "old.png";
    // An empty path with row 0 is not treated as an image clip, so the row is reported and old.png
    // stays.
    QTest::newRow("empty path") << QByteArray(R"({"row":0,"imageSetting":{"filePath":""}})") << 0 << 0 << "old.png";
}

void TestAnimationSettingsFile::rowOutputAndList()
{
    QFETCH(QByteArray, file);
    QFETCH(int, rowOut);
    QFETCH(int, listRow);
    QFETCH(QString, imagePath);
    QTemporaryDir dir;
    const QString path = testenv::writeFile(dir, "r.kmxa", file);
    PelkCore pelkcore;
    pelkcore.animationSettings.imageSetting.imgFilePath = QStringLiteral("old.png");
    QListWidget list;
    // 28 items, so every accepted row from 0 to 27 exists in the list.
    for (int i = 0; i < 28; ++i)
        list.addItem(QString::number(i));
    // Starts from row 5 so every expected list row differs from it.
    list.setCurrentRow(5);
    int row = 1234;
    QVERIFY(pelkcore.ReadFromJson(pelkcore.animationSettings, path, &list, &row));
    QCOMPARE(row, rowOut);
    QCOMPARE(list.currentRow(), listRow);
    QCOMPARE(pelkcore.animationSettings.imageSetting.imgFilePath, imagePath);

    // Without a row output the path rule still applies.
    pelkcore.animationSettings.imageSetting.imgFilePath = QStringLiteral("old.png");
    // Passing null for both the list and the row still applies the rule on when the image path is
    // taken.
    QVERIFY(pelkcore.ReadFromJson(pelkcore.animationSettings, path, nullptr, nullptr));
    QCOMPARE(pelkcore.animationSettings.imageSetting.imgFilePath, imagePath);
}

void TestAnimationSettingsFile::listSeesOldSettingsWhenItsRowChanges()
{
    QTemporaryDir dir;
    const QString path = testenv::writeFile(dir, "l.kmxa", R"({"row":4,"width":1000})");
    PelkCore pelkcore;
    pelkcore.animationSettings.width = 640;
    QListWidget list;
    list.addItems({"0", "1", "2", "3", "4"});
    int widthSeen = 0;
    // Records the width the core holds at the moment the list's row changes.
    connect(&list, &QListWidget::currentRowChanged, &list, [&] { widthSeen = pelkcore.animationSettings.width; });
    QVERIFY(pelkcore.ReadFromJson(pelkcore.animationSettings, path, &list, nullptr));
    // The list was moved while the record still held 640. A slot that reacts to the row change
    // therefore sees the previous settings, and the new width of 1000 is in place only after
    // ReadFromJson returns.
    QCOMPARE(widthSeen, 640);
    QCOMPARE(pelkcore.animationSettings.width, 1000);
}

// ------------------------------------------------------------------ refusals

void TestAnimationSettingsFile::refusedFiles_data()
{
    // Each row must be refused with the parse-failure log. The record, the row output and the list
    // must all stay unchanged.
    QTest::addColumn<QByteArray>("file");
    // An empty file, a top-level scalar or array, text that is not JSON, a truncated object and
    // binary bytes are all refused.
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("only a number") << QByteArray("42");
    QTest::newRow("top-level array") << QByteArray("[]");
    QTest::newRow("not JSON") << QByteArray("row = 3\nwidth = 800\n");
    QTest::newRow("cut short") << QByteArray(R"({"row": 1, "width": 8)");
    QTest::newRow("binary") << QByteArray("\x00\xff\xfe{", 4);
    // Deep nesting is refused both at the top level and under a key the reader otherwise ignores.
    QTest::newRow("deep nesting") << QByteArray(5000, '[') + QByteArray(5000, ']');
    QTest::newRow("deep nesting inside an unknown key")
        << QByteArray(R"({"x":)") + QByteArray(3000, '[') + QByteArray(3000, ']') + "}";
    // Types are checked strictly. A boolean key refuses 1, a number key refuses "12", and null is
    // refused rather than treated as missing.
    QTest::newRow("boolean as number") << QByteArray(R"({"inverse":1})");
    QTest::newRow("number as string") << QByteArray(R"({"bubbleSetting":{"numBubbles":"12"}})");
    QTest::newRow("null") << QByteArray(R"({"width":null})");
    QTest::newRow("group not an object") << QByteArray(R"({"bubbleSetting":5})");
    QTest::newRow("lines list not an array") << QByteArray(R"({"sLineSettings":{"linesColor":"red"}})");
    QTest::newRow("colour entry not an object") << QByteArray(R"({"rainbowSetting":{"Colors":[1,2]}})");
    QTest::newRow("colour component as string") << QByteArray(R"({"rainbowSetting":{"Colors":[{"r":"1"}]}})");
    QTest::newRow("text not a string") << QByteArray(R"({"sldTextSetting":{"text":5}})");
    // A colour string given as an array is refused rather than kept, unlike a malformed string,
    // which keeps the old colour.
    QTest::newRow("colour string as array") << QByteArray(R"({"crossLineSetting":{"bgColor":[1,2,3]}})");
    QTest::newRow("alignment as number") << QByteArray(R"({"waveSetting":{"waveAligment":1}})");
    // The four integer flags refuse a JSON boolean, though the writer uses booleans for the other
    // flags.
    QTest::newRow("flag as boolean") << QByteArray(R"({"plasmaSetting":{"randomState":true}})");
    // A group this program added is checked as strictly as the others when present.
    QTest::newRow("added group not an object") << QByteArray(R"({"audioSetting":[]})");
    QTest::newRow("added key of the wrong type") << QByteArray(R"({"audioSetting":{"play":1}})");
    QTest::newRow("added integer with a fraction") << QByteArray(R"({"nightSkySetting":{"starNumber":2.5}})");
    // Values too large for the field are refused, while values within range but past the window's
    // limit are repaired.
    QTest::newRow("huge integer") << QByteArray(R"({"width":1e12})");
    QTest::newRow("huge truncated") << QByteArray(R"({"dirAngle":-1e300})");
    QTest::newRow("huge colour component") << QByteArray(R"({"simpleSettings":{"simpleR":99999999999}})");
    QTest::newRow("huge row") << QByteArray(R"({"row":3000000000})");
    // The accepted rows are -1 to 27. 28, 99, -5 and 3000000000 are all refused.
    QTest::newRow("row past the kinds") << QByteArray(R"({"row":28})");
    QTest::newRow("row 99") << QByteArray(R"({"row":99})");
    QTest::newRow("row below -1") << QByteArray(R"({"row":-5})");
    // An explicit kind must name a real kind. -1 is refused here, though a missing kind is
    // reported as -1.
    QTest::newRow("unknown kind") << QByteArray(R"({"animationType":99})");
    QTest::newRow("negative kind") << QByteArray(R"({"animationType":-1})");
}

void TestAnimationSettingsFile::refusedFiles()
{
    QFETCH(QByteArray, file);
    QTemporaryDir dir;
    const QString path = testenv::writeFile(dir, "bad.kmxa", file);
    PelkCore pelkcore;
    // Non-default rainbow values and a width of 777, so any field changed by a refused read shows
    // in differences.
    mutate(pelk::Rainbow, pelkcore.animationSettings);
    pelkcore.animationSettings.width = 777;
    const AnimationSettings before = pelkcore.animationSettings;
    QListWidget list;
    list.addItems({"0", "1", "2", "3"});
    list.setCurrentRow(3);
    int row = 4321;
    // The parse-failure message is required for each row. A refusal that logs nothing, or logs the
    // open-failure message instead, fails the test.
    QTest::ignoreMessage(QtCriticalMsg, kParseFailed);
    QVERIFY(!pelkcore.ReadFromJson(pelkcore.animationSettings, path, &list, &row));
    QCOMPARE(differences(pelkcore.animationSettings, before), QStringList());
    QCOMPARE(row, 4321);
    // The list keeps row 3, so a refused file never moves the selection.
    QCOMPARE(list.currentRow(), 3);
}

void TestAnimationSettingsFile::oversizedFileIsRefused()
{
    QTemporaryDir dir;
    // Valid JSON, padded with blanks past the limit.
    QByteArray text = R"({"width": 1000})";
    text.append(QByteArray(AnimationSettingsJson::kMaxFileSize, ' '));
    const QString path = testenv::writeFile(dir, "big.kmxa", text);
    AnimationSettings s;
    QTest::ignoreMessage(QtCriticalMsg, kParseFailed);
    // Valid JSON that is over the size limit is refused, and the record keeps the default width of
    // 800.
    QVERIFY(!AnimationSettingsJson::read(path, s, nullptr));
    QCOMPARE(s.width, 800);

    // The same content within the limit is read.
    text.resize(AnimationSettingsJson::kMaxFileSize);
    QVERIFY(AnimationSettingsJson::read(testenv::writeFile(dir, "ok.kmxa", text), s, nullptr));
    QCOMPARE(s.width, 1000);
}

void TestAnimationSettingsFile::missingFileIsRefused()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("none.kmxa");
    PelkCore pelkcore;
    const AnimationSettings before = pelkcore.animationSettings;
    int row = 7;
    // A plain string must match the whole message exactly: the prefix, two spaces, then the quoted
    // path.
    QTest::ignoreMessage(QtCriticalMsg, QString("Dosya açılamadı:  \"%1\"").arg(path).toUtf8().constData());
    QVERIFY(!pelkcore.ReadFromJson(pelkcore.animationSettings, path, nullptr, &row));
    // A missing file leaves the row output and the record unchanged.
    QCOMPARE(row, 7);
    QCOMPARE(differences(pelkcore.animationSettings, before), QStringList());
}

// QTEST_MAIN makes the application object and runs the slots of the class. The widget tests need
// it, since QListWidget and QScrollArea need a widget application.
QTEST_MAIN(TestAnimationSettingsFile)
#include "tst_animationsettingsfile.moc"
