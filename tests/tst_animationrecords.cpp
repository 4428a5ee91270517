// Defaults and copy rules of the animation records, and the MP3 decoder that
// each drawing context owns.
#include "engine/drawing/mp3decoder.h"
#include "engine/model/mp3decoderslot.h"
#include "engine/model/pelkcore.h"
#include "mp3frames.h"
#include "testenv.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdint>
#include <limits>
#include <thread>
#include <type_traits>

namespace {

// Turns a colour into "r,g,b" text, or "invalid" for an invalid colour, so the defaults rows
// compare plain strings.
QString str(const QColor& c)
{
    return c.isValid() ? QStringLiteral("%1,%2,%3").arg(c.red()).arg(c.green()).arg(c.blue()) : QStringLiteral("invalid");
}

// Joins colours with ';': green and blue give "0,255,0;0,0,255".
QString str(const QVector<QColor>& colors)
{
    QStringList parts;
    for (const QColor& c : colors)
        parts << str(c);
    return parts.join(QLatin1Char(';'));
}

// All four channels of a Scalar, so an unset fourth channel shows as 0.
QString str(const cv::Scalar& s)
{
    return QStringLiteral("%1,%2,%3,%4").arg(s[0]).arg(s[1]).arg(s[2]).arg(s[3]);
}

QString str(int v)
{
    return QString::number(v);
}

// QString::number with its default format keeps up to six significant digits, so 0.005 prints as
// "0.005" and 1.5 as "1.5".
QString str(double v)
{
    return QString::number(v);
}

QString str(bool v)
{
    return v ? QStringLiteral("true") : QStringLiteral("false");
}

using mp3frames::kFrameSamples;
// Byte size of one test frame at 44100 Hz, used to check file sizes and to cut a frame in half.
const int kFrameBytes = mp3frames::frameBytes(44100);

// One frame: for loud, no silent frame and one loud one; otherwise one silent frame and no loud
// one.
QByteArray mp3Frame(bool loud)
{
    return mp3frames::stream(loud ? 0 : 1, loud ? 1 : 0);
}

// The silent frames come first, then the loud ones.
QByteArray mp3Stream(int silent, int loud)
{
    return mp3frames::stream(silent, loud);
}

// Largest absolute sample; widening each sample to int before qAbs turns -32768 into 32768 instead
// of overflowing qint16.
int peak(const std::vector<qint16>& samples)
{
    int p = 0;
    for (qint16 s : samples)
        p = qMax(p, qAbs(int(s)));
    return p;
}

// Reads what is left of the stream in windows of 1440 samples.
std::vector<qint16> readAll(Mp3Decoder& decoder)
{
    std::vector<qint16> all;
    qint16 window[1440];
    // The guard caps the loop at 10000 reads (14.4 million samples), so a decoder that never
    // reports its end cannot hang the test.
    for (int guard = 0; guard < 10000; ++guard) {
        const int got = decoder.read(window, 1440);
        // 0 marks the end of the stream and -1 a closed decoder; both stop reading.
        if (got <= 0)
            break;
        all.insert(all.end(), window, window + got);
    }
    return all;
}

} // namespace

class TestAnimationRecords : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void settingsDefaults_data();
    void settingsDefaults();
    void runningStateDefaults_data();
    void runningStateDefaults();
    void particleDefaults();
    void enumerationValues_data();
    void enumerationValues();
    void coreStartsWithDefaults();
    void copyGivesOwnPreviousFrame_data();
    void copyGivesOwnPreviousFrame();
    void moveKeepsPreviousFrame();
    void copyLeavesDecoderBehind();
    void slotCopyMoveRules();
    void slotOpensLazilyAndFollowsFileName();
    void decodesStream();
    void seekAndReadWindows_data();
    void seekAndReadWindows();
    void seekBeyondAnyStreamIsRefused_data();
    void seekBeyondAnyStreamIsRefused();
    void openFailsCleanly_data();
    void openFailsCleanly();
    void namedPipeIsRefusedUnopened();
    void truncatedStreamEndsEarly();
    void failedOpenClosesPreviousStream();
    void decodersOnTwoThreads();

private:
    // Holds the test files; QTemporaryDir removes it when the test object is destroyed.
    QTemporaryDir m_dir;
    QString m_mp3;      // 10 silent frames, then 10 loud frames
    QString m_loudMp3;  // 5 loud frames
    // The split point of m_mp3: frames 0 to 9 are silent, 10 to 19 loud.
    static constexpr int kSilentFrames = 10;
    static constexpr int kTotalFrames = 20;
};

void TestAnimationRecords::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Both files are written once and shared by every test function.
    m_mp3 = testenv::writeFile(m_dir, "half.mp3", mp3Stream(kSilentFrames, kTotalFrames - kSilentFrames));
    m_loudMp3 = testenv::writeFile(m_dir, "loud.mp3", mp3Stream(0, 5));
    // Twenty frames of exactly kFrameBytes each, so the file holds frame data and nothing more.
    QVERIFY(QFileInfo(m_mp3).size() == qint64(kTotalFrames) * kFrameBytes);
}

void TestAnimationRecords::settingsDefaults_data()
{
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");
    // A default-constructed record, so every row shows what a fresh settings object holds.
    const pelk::AnimationSettings s;
    // Each row carries its value already turned into text, so values of every type share one pair
    // of string columns.
    auto row = [](const char* name, const QString& actual, const QString& expected) {
        QTest::newRow(name) << actual << expected;
    };
    row("inverse", str(s.inverse), "false");
    row("hideBackground", str(s.hideBackground), "false");
    row("dirAngle", str(s.dirAngle), "0");
    row("width", str(s.width), "800");
    row("height", str(s.height), "600");
    row("delay", str(s.delay), "25");
    row("simple.color", str(s.simpleSettings.color), "255,255,255");
    row("breath.color", str(s.colorBreathSettings.color), "255,255,255");
    row("breath.ChangeColor", str(s.colorBreathSettings.ChangeColor), "false");
    row("inter.colors",
        str({s.interSettings.baseColor, s.interSettings.midColor, s.interSettings.peakColor}),
        "0,255,0;255,255,0;255,0,0");
    row("inter.bandWidth", str(s.interSettings.bandWidth), "5");
    row("inter.numbOfBand", str(s.interSettings.numbOfBand), "256");
    row("inter.direction", str(s.interSettings.direction), "0");
    // Related fields joined as "66/33" share one row.
    row("inter.percents", str(s.interSettings.peakPercent) + "/" + str(s.interSettings.midPercent), "66/33");
    row("inter.gainFactor", str(s.interSettings.gainFactor), "1");
    row("scan.backColor", str(s.sLineSettings.backColor), "0,0,0");
    row("scan.edges", str({s.sLineSettings.edgeColorLeft, s.sLineSettings.edgeColorRight}), "0,255,0;0,0,255");
    row("scan.numberOfPatternedLines", str(s.sLineSettings.numberOfPatternedLines), "1");
    row("scan.linesColor", str(s.sLineSettings.linesColor), "255,0,0");
    row("scan.sizes",
        QStringLiteral("%1/%2/%3").arg(s.sLineSettings.distBtwLines).arg(s.sLineSettings.lineSize).arg(s.sLineSettings.edgeSize),
        "50/10/2");
    row("scan.speedFactor", str(s.sLineSettings.speedFactor), "1");
    row("text.colors", str({s.sldTextSetting.backColor, s.sldTextSetting.textColor}), "0,0,0;0,255,0");
    row("text.thickness", str(s.sldTextSetting.thickness), "2");
    row("text.Size", str(s.sldTextSetting.Size), "26");
    row("text.text", s.sldTextSetting.text, "Talumox");
    row("bubble.counts",
        QStringLiteral("%1 v%2+%3 r%4+%5")
            .arg(s.bubbleSetting.numBubbles)
            .arg(s.bubbleSetting.DownVelocity)
            .arg(s.bubbleSetting.UpVelocity)
            .arg(s.bubbleSetting.DownRadius)
            .arg(s.bubbleSetting.UpRadius),
        "60 v1+5 r5+10");
    row("bubble.RandomColor", str(s.bubbleSetting.RandomColor), "true");
    row("bubble.colors", str({s.bubbleSetting.bubbleColor, s.bubbleSetting.backColor}), "0,133,133;0,0,0");
    row("rain.RaindropDiameter", str(s.rainSetting.RaindropDiameter), "2");
    row("rain.rainfall_intensity", str(s.rainSetting.rainfall_intensity), "50");
    row("rain.velocity", QStringLiteral("%1+%2").arg(s.rainSetting.lower_velocity).arg(s.rainSetting.upper_velocity), "30+80");
    row("rain.colors", str({s.rainSetting.rainColor, s.rainSetting.backColor}), "90,90,90;0,0,0");
    row("rain.RandomColor", str(s.rainSetting.RandomColor), "false");
    row("ball.flags", str(s.ballSetting.RandomColor) + "/" + str(s.ballSetting.RandomSize), "true/false");
    row("ball.colors", str({s.ballSetting.ballColor, s.ballSetting.backColor}), "0,133,133;0,0,0");
    row("ball.velocity", QStringLiteral("%1+%2").arg(s.ballSetting.lower_velocity).arg(s.ballSetting.upper_velocity), "1+5");
    row("ball.numb_Balls", str(s.ballSetting.numb_Balls), "10");
    row("ball.sizes",
        QStringLiteral("%1 r%2+%3").arg(s.ballSetting.ballSize).arg(s.ballSetting.DownRadius).arg(s.ballSetting.UpRadius),
        "20 r5+30");
    row("radar.geometry",
        QStringLiteral("%1/%2/%3/%4/%5/%6")
            .arg(s.radarCircleSetting.beamNumb)
            .arg(s.radarCircleSetting.intermediateCircleNumb)
            .arg(s.radarCircleSetting.baseRadius)
            .arg(s.radarCircleSetting.beamLength)
            .arg(s.radarCircleSetting.beamThickness)
            .arg(s.radarCircleSetting.circleThickness),
        "1/5/200/20/2/1");
    row("radar.rotationSpeed", str(s.radarCircleSetting.rotationSpeed), "3");
    row("radar.colors",
        str({s.radarCircleSetting.backColor, s.radarCircleSetting.startColor, s.radarCircleSetting.EndColor}),
        "0,0,0;255,0,0;0,0,255");
    row("colorWave.isSettingChanged", str(s.colorWaveSetting.isSettingChanged), "false");
    row("colorWave.waveColor", str(s.colorWaveSetting.waveColor), "255,0,0");
    // A Scalar rather than a QColor, so all four channels show.
    row("colorWave.startColor", str(s.colorWaveSetting.startColor), "-1,-1,-1,0");
    row("colorWave.RandomColor", str(s.colorWaveSetting.RandomColor), "true");
    row("colorWave.ZoomVal", str(s.colorWaveSetting.ZoomVal), "1");
    const auto& g = s.sinCosGraphSetting;
    row("sinCos.floats",
        QStringLiteral("%1/%2/%3/%4").arg(str(g.shiftSpeed), str(g.phaseDifference), str(g.SinPhase), str(g.CosPhase)),
        "5/90/1.5/1.5");
    row("sinCos.ints",
        QStringLiteral("%1/%2/%3/%4/%5/%6/%7")
            .arg(g.scaleFactor)
            .arg(g.SinThickness)
            .arg(g.CosThickness)
            .arg(g.NumbofSin)
            .arg(g.NumbofCos)
            .arg(g.Sinfrequency)
            .arg(g.Cosfrequency),
        "100/2/2/1/1/50/50");
    row("sinCos.colors", str({g.sinColor, g.cosColor, g.fillColor}), "255,0,0;0,0,255;0,0,0");
    const auto& x = s.crossLineSetting;
    row("cross.colors", str({x.bgColor, x.lnColor}), "0,0,0;255,255,0");
    row("cross.values",
        QStringLiteral("%1/%2/%3/%4/%5")
            .arg(str(x.changeColorState))
            .arg(x.distBtwLines)
            .arg(x.lnThickness)
            .arg(str(x.speedFactor))
            .arg(x.lineAngle),
        "false/250/10/1/150");
    const auto& sm = s.smoothLineSetting;
    row("smooth.values",
        QStringLiteral("%1/%2/%3/%4").arg(str(sm.randomColorState)).arg(sm.tailLength).arg(sm.thickness).arg(sm.speed),
        "false/15/5/10");
    row("smooth.colors", str({sm.lineColor, sm.bgColor}), "255,0,0;0,0,0");
    // An empty path is shown as "empty" so the row has a readable value.
    row("image.imgFilePath", s.imageSetting.imgFilePath.isEmpty() ? "empty" : s.imageSetting.imgFilePath, "empty");
    const auto& r = s.raySetting;
    row("ray.values",
        QStringLiteral("%1/%2/%3/%4/%5/%6")
            .arg(r.rayWidth)
            .arg(r.rayHeight)
            .arg(r.rayNumber)
            .arg(str(r.randomColorState))
            .arg(r.speedFactor)
            .arg(r.distBtwRays),
        "30/10/10/false/10/30");
    row("ray.colors", str({r.selectedRayColor, r.bgColor}), "255,0,0;0,0,0");
    const auto& st = s.shootingStarSetting;
    row("star.values",
        QStringLiteral("%1/%2/%3/%4/%5")
            .arg(str(st.randomColorState))
            .arg(st.tailLength)
            .arg(st.thickness)
            .arg(st.speed)
            .arg(str(st.smoothQuantity)),
        "false/15/5/10/10");
    row("star.colors", str({st.startColor, st.bgColor}), "255,0,155;0,0,0");
    const auto& p = s.plasmaSetting;
    row("plasma.randomState", str(p.randomState), "false");
    row("plasma.colors", str({p.color1, p.color2, p.color3, p.color4}), "255,0,0;0,255,0;0,0,255;255,0,255");
    // The multi-argument arg fills %1 to %6 in one pass.
    row("plasma.factors",
        QStringLiteral("%1/%2/%3/%4/%5/%6")
            .arg(str(p.smoothQuantity), str(p.transitionSpeed), str(p.rotationSpeed), str(p.saturationBoost),
                 str(p.valueBoost), str(p.directionChangeSpeed)),
        "0.05/0.01/0.01/1.2/1.1/0.01");
    row("rainbow.colors", str(s.rainbowSetting.colors), "255,0,0;0,255,0;0,0,255");
    row("rainbow.values",
        QStringLiteral("%1/%2/%3")
            .arg(s.rainbowSetting.columnWidth)
            .arg(str(s.rainbowSetting.scrollSpeed))
            .arg(str(s.rainbowSetting.smoothness)),
        "1/2/0.005");
    const auto& n = s.nightSkySetting;
    row("night.values",
        QStringLiteral("%1/%2-%3/%4-%5/%6/%7/%8")
            .arg(str(n.randomColorState))
            .arg(n.lowerRadiusLimit)
            .arg(n.upperRadiusLimit)
            .arg(n.lowerOnTime)
            .arg(n.upperOnTime)
            .arg(str(n.risingSpeed))
            .arg(str(n.fallingSpeed))
            .arg(n.starNumber),
        "false/1-3/1000-5000/0.2/0.05/50");
    row("night.StarColor", str(n.StarColor), "190,190,190");
    const auto& wv = s.waveSetting;
    row("wave.values",
        QStringLiteral("%1/%2/%3/%4/%5")
            .arg(wv.fountainNumb)
            .arg(wv.waveLenght)
            .arg(wv.amplitude)
            .arg(wv.distBtwFountain)
            .arg(wv.phaseShift),
        "6/250/50/0/10");
    // Cast to int so the enumeration value prints as a number.
    row("wave.waveAligment", str(int(wv.waveAligment)), "1");
    row("stepper.vel", QStringLiteral("%1-%2").arg(s.stepperSetting.lowerVel).arg(s.stepperSetting.upperVel), "15-25");
    const auto& rh = s.randomHeightsSetting;
    row("heights.values",
        QStringLiteral("%1/%2/%3-%4").arg(rh.fountainNumb).arg(rh.distBtwFountain).arg(rh.lowerVel).arg(rh.upperVel),
        "6/0/15-25");
    const auto& a = s.audioSetting;
    row("audio.fileName", a.fileName.isEmpty() ? "empty" : a.fileName, "empty");
    row("audio.values",
        QStringLiteral("%1/%2/%3/%4/%5/%6/%7")
            .arg(a.audioDuration)
            .arg(a.delayForSpeed)
            .arg(a.fountainNumb)
            .arg(a.distBtwFountain)
            .arg(str(a.gainFactor))
            .arg(str(a.volume))
            .arg(str(a.play)),
        "0/30/60/0/1/0.5/false");
}

void TestAnimationRecords::settingsDefaults()
{
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    // On failure both strings are printed, and the row name points at the field.
    QCOMPARE(actual, expected);
}

void TestAnimationRecords::runningStateDefaults_data()
{
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");
    // The same scheme as the settings table, for a fresh running-state record.
    const pelk::AnimationDynamicParams d;
    auto row = [](const char* name, const QString& actual, const QString& expected) {
        QTest::newRow(name) << actual << expected;
    };
    row("currRow", str(d.currRow), "0");
    row("currColor", str(d.currColor), "255,0,0,0");
    row("shift", str(d.shift), "0");
    row("currLineColor", str(d.currLineColor), "-1,-1,-1,0");
    // The previous frame starts as a 1 by 1 single-channel image, not an empty Mat.
    row("oldImg", QStringLiteral("%1x%2 type %3").arg(d.oldImg.cols).arg(d.oldImg.rows).arg(d.oldImg.type()),
        QStringLiteral("1x1 type %1").arg(CV_8UC1));
    row("angle", str(d.angle), "3");
    row("scan", QStringLiteral("%1/%2").arg(d.currScanLineColorIndex).arg(d.offsetScanLine), "0/0");
    row("breath",
        QStringLiteral("%1/%2/%3,%4,%5").arg(d.brightness).arg(d.step).arg(d.generalR).arg(d.generalG).arg(d.generalB),
        "64/-1/0,0,0");
    row("fountainWavePhase", str(d.fountainWavePhase), "0");
    row("stepper",
        QStringLiteral("%1/%2/%3/%4")
            .arg(d.targetHeightofStepper)
            .arg(d.currHeightofStepper)
            .arg(int(d.stepperDir))
            .arg(d.currVelofStepper),
        "-1/-1/0/-1");
    row("offsetCrossLine", str(d.offsetCrossLine), "0");
    // currMsec starts at 1000, not 0.
    row("currMsec", str(d.currMsec), "1000");
    row("smoothLine",
        QStringLiteral("%1/%2/%3").arg(d.currSmoothLinePos).arg(str(d.currSmoothLineColor)).arg(str(d.movingRight)),
        "0/invalid/true");
    row("offsets", QStringLiteral("%1/%2").arg(d.offsetRayColumn).arg(d.offsetStar), "0/0");
    row("plasma.phase", QStringLiteral("%1/%2").arg(str(d.plasma_Offset), str(d.plasma_rotationAngle)), "0/0");
    row("plasma.prevColors", str({d.plasma_prevColor1, d.plasma_prevColor2, d.plasma_prevColor3, d.plasma_prevColor4}),
        "invalid;invalid;invalid;invalid");
    row("plasma.factors",
        QStringLiteral("%1/%2/%3/%4")
            .arg(str(d.plasma_currentXFactor), str(d.plasma_currentYFactor), str(d.plasma_targetXFactor),
                 str(d.plasma_targetYFactor)),
        "1/1/1/1");
    row("plasma_isFirstFrame", str(d.plasma_isFirstFrame), "true");
    row("rainbow_phaseOffset", str(d.rainbow_phaseOffset), "0");
    // Summing all particle lists lets one row check that each starts empty; scanLines and
    // crossLines report size_t and are cast to qsizetype.
    const qsizetype particles = d.balls.size() + d.rains.size() + d.bubbles.size() + qsizetype(d.scanLines.size())
        + qsizetype(d.crossLines.size()) + d.rays.size() + d.shootingStars.size() + d.nightSkyStars.size()
        + d.currVelOfRHeights.size() + d.targetHeightsofRHeights.size() + d.currHeightsofRHeights.size()
        + d.RHeightsDir.size();
    row("lists", str(int(particles)), "0");
    // The decoder slot starts with no decoder.
    row("audioDecoder", str(d.audioDecoder.isEmpty()), "true");
}

void TestAnimationRecords::runningStateDefaults()
{
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
}

void TestAnimationRecords::particleDefaults()
{
    const pelk::Ball ball;
    QCOMPARE(ball.position, cv::Point2f(0, 0));
    QCOMPARE(ball.velocity, cv::Point2f(0, 0));
    QCOMPARE(str(ball.color), QString("0,0,0,0"));
    const pelk::Rain rain;
    QCOMPARE(rain.position, cv::Point2f(0, 0));
    QCOMPARE(str(rain.color), QString("0,0,0,0"));
    const pelk::NightSkyStar star;
    QCOMPARE(star.pos, cv::Point(0, 0));
    QCOMPARE(str(star.color), QString("0,0,0,0"));
    // The star's on-timer has not been started.
    QVERIFY(!star.onTimer.isValid());

    // A scrolling text drawn before any preview set its position lies left of
    // every frame, so the drawing's own wrap rule restarts it at the right edge.
    const pelk::AnimationDynamicParams d;
    QVERIFY(d.pos <= -1000000);
    QVERIFY(d.pos - 1000000 < 0); // room for the per-frame step without overflow
}

void TestAnimationRecords::enumerationValues_data()
{
    QTest::addColumn<int>("actual");
    QTest::addColumn<int>("expected");
    QTest::newRow("None") << int(pelk::None) << 0;
    QTest::newRow("InteractiveSpectrum") << int(pelk::InteractiveSpectrum) << 1;
    QTest::newRow("SimpleColor") << int(pelk::SimpleColor) << 2;
    QTest::newRow("RandomColor") << int(pelk::RandomColor) << 5;
    QTest::newRow("CaptureScreen") << int(pelk::CaptureScreen) << 7;
    QTest::newRow("RainAnim") << int(pelk::RainAnim) << 9;
    QTest::newRow("Colorwave") << int(pelk::Colorwave) << 12;
    QTest::newRow("TestAnimation") << int(pelk::TestAnimation) << 14;
    QTest::newRow("Wave") << int(pelk::Wave) << 15;
    QTest::newRow("AudioSpectrum") << int(pelk::AudioSpectrum) << 18;
    QTest::newRow("CrossLine") << int(pelk::CrossLine) << 19;
    QTest::newRow("SmoothLine") << int(pelk::SmoothLine) << 20;
    QTest::newRow("Plasma") << int(pelk::Plasma) << 23;
    QTest::newRow("NightSky") << int(pelk::NightSky) << 25;
    QTest::newRow("Image") << int(pelk::Image) << 26;
    QTest::newRow("Camera") << int(PelkCore::VideoAnimationType::Camera) << 27;
    // The count is one past Camera, 27, the highest kind listed.
    QTest::newRow("kind count") << pelk::kVideoAnimationTypeCount << 28;
    // The smaller enumerations each start again at 0.
    QTest::newRow("Top") << int(pelk::Top) << 0;
    QTest::newRow("Center") << int(pelk::Center) << 1;
    QTest::newRow("Bottom") << int(pelk::Bottom) << 2;
    QTest::newRow("StepperUp") << int(pelk::StepperUp) << 0;
    QTest::newRow("StepperDown") << int(pelk::StepperDown) << 1;
    QTest::newRow("Rising") << int(pelk::Rising) << 0;
    QTest::newRow("On") << int(pelk::On) << 1;
    QTest::newRow("Falling") << int(pelk::Falling) << 2;
}

void TestAnimationRecords::enumerationValues()
{
    // The kinds are int-based and convert to int implicitly, so the int values in these rows are
    // the values the code stores.
    static_assert(std::is_same_v<std::underlying_type_t<pelk::VideoAnimationType>, int>);
    static_assert(std::is_convertible_v<pelk::VideoAnimationType, int>, "kinds convert to int like the list rows");
    QFETCH(int, actual);
    QFETCH(int, expected);
    QCOMPARE(actual, expected);
}

void TestAnimationRecords::coreStartsWithDefaults()
{
    PelkCore pelkcore;
    // animationType is read with load; a fresh core has no kind selected.
    QCOMPARE(int(pelkcore.animationType.load()), int(pelk::None));
    QCOMPARE(pelkcore.animationSettings.width, 800);
    QCOMPARE(pelkcore.animationDynamicParams.brightness, 64);
    // The clip lists hold whole records.
    pelkcore.animations.append(pelkcore.animationSettings);
    pelkcore.animations_D.append(pelkcore.animationDynamicParams);
    // The copied running state keeps its default currMsec of 1000.
    QCOMPARE(pelkcore.animations_D.first().currMsec, 1000.0);
}

void TestAnimationRecords::copyGivesOwnPreviousFrame_data()
{
    QTest::addColumn<bool>("assign");
    QTest::newRow("copy construction") << false;
    QTest::newRow("copy assignment") << true;
}

void TestAnimationRecords::copyGivesOwnPreviousFrame()
{
    QFETCH(bool, assign);
    pelk::AnimationDynamicParams preview;
    preview.oldImg = cv::Mat(4, 6, CV_8UC3, cv::Scalar(7, 8, 9));
    preview.currMsec = 250.0;
    preview.brightness = 12;
    preview.balls.resize(3);
    preview.scanLines.resize(2);
    preview.plasma_prevColor2 = QColor(1, 2, 3);

    pelk::AnimationDynamicParams clip;
    if (assign) {
        // The target already holds a different 2 by 2 frame, so assignment must replace it rather
        // than write into it.
        clip.oldImg = cv::Mat(2, 2, CV_8UC1, cv::Scalar(1));
        clip = preview;
    } else {
        // Copy-constructs a temporary and moves it into clip, so it is the copy constructor's
        // frame that lands in clip.
        clip = pelk::AnimationDynamicParams(preview);
    }
    // Everything but the frame is copied as it is.
    QCOMPARE(clip.currMsec, 250.0);
    QCOMPARE(clip.brightness, 12);
    QCOMPARE(clip.balls.size(), qsizetype(3));
    // scanLines is a std::vector and reports size_t, while balls reports qsizetype.
    QCOMPARE(clip.scanLines.size(), size_t(2));
    QCOMPARE(str(clip.plasma_prevColor2), QString("1,2,3"));

    // The frame has the same content in a buffer of its own.
    QCOMPARE(clip.oldImg.size(), preview.oldImg.size());
    QCOMPARE(clip.oldImg.type(), CV_8UC3);
    // Plain cv::Mat copies share pixels; different data pointers show the record made a deep copy.
    QVERIFY(clip.oldImg.data != preview.oldImg.data);
    // NORM_INF of the difference is 0 only when every pixel matches.
    QCOMPARE(cv::norm(clip.oldImg, preview.oldImg, cv::NORM_INF), 0.0);
    clip.oldImg.setTo(cv::Scalar(200, 200, 200));
    // Overwriting the copy leaves the source's last pixel, row 3 column 5, at 7, 8, 9.
    QCOMPARE(preview.oldImg.at<cv::Vec3b>(3, 5), cv::Vec3b(7, 8, 9));

    // Self-assignment keeps the frame.
    const uchar* before = preview.oldImg.data;
    auto& self = preview;
    preview = self;
    // Self-assignment does not reallocate: the buffer is the same.
    QVERIFY(preview.oldImg.data == before);
}

void TestAnimationRecords::moveKeepsPreviousFrame()
{
    pelk::AnimationDynamicParams preview;
    preview.oldImg = cv::Mat(4, 6, CV_8UC3, cv::Scalar(7, 8, 9));
    // openIn opens the file in the record's slot and returns the decoder, or null on failure.
    QVERIFY(Mp3Decoder::openIn(preview.audioDecoder, m_mp3));
    const uchar* pixels = preview.oldImg.data;
    const Mp3Decoder* decoder = preview.audioDecoder.get();

    // Moving hands over the pixel buffer and the decoder itself without copying either.
    pelk::AnimationDynamicParams moved(std::move(preview));
    QVERIFY(moved.oldImg.data == pixels);
    QVERIFY(moved.audioDecoder.get() == decoder);

    pelk::AnimationDynamicParams target;
    target = std::move(moved);
    QVERIFY(target.oldImg.data == pixels);
    QVERIFY(target.audioDecoder.get() == decoder);
    // The decoder stays open through both moves.
    QVERIFY(target.audioDecoder.get()->isOpen());
}

void TestAnimationRecords::copyLeavesDecoderBehind()
{
    pelk::AnimationDynamicParams preview;
    QVERIFY(Mp3Decoder::openIn(preview.audioDecoder, m_mp3));
    preview.currMsec = 420.0;

    pelk::AnimationDynamicParams copy(preview);
    // A copy starts without a decoder while currMsec and the rest come across.
    QVERIFY(copy.audioDecoder.isEmpty());
    QCOMPARE(copy.currMsec, 420.0);
    // The source keeps its open decoder; the two records never share one.
    QVERIFY(preview.audioDecoder.get()->isOpen());

    // Assigning over a context that had its own decoder drops that decoder.
    pelk::AnimationDynamicParams clip;
    QVERIFY(Mp3Decoder::openIn(clip.audioDecoder, m_loudMp3));
    // clip's own decoder for loud.mp3 is dropped by the assignment.
    clip = preview;
    QVERIFY(clip.audioDecoder.isEmpty());
    QVERIFY(preview.audioDecoder.get()->isOpen());

    // The copy opens a decoder of its own when it is drawn.
    Mp3Decoder* own = Mp3Decoder::openIn(copy.audioDecoder, m_mp3);
    QVERIFY(own);
    // The new decoder is separate from the source's even though both read the same file.
    QVERIFY(own != preview.audioDecoder.get());

    // Settings carry only the file name.
    pelk::AnimationSettings settings;
    settings.audioSetting.fileName = m_mp3;
    const pelk::AnimationSettings settingsCopy = settings;
    // The file name is all a copy needs to open its own decoder later.
    QCOMPARE(settingsCopy.audioSetting.fileName, m_mp3);
}

void TestAnimationRecords::slotCopyMoveRules()
{
    Mp3DecoderSlot slot;
    QVERIFY(slot.isEmpty());
    QVERIFY(Mp3Decoder::openIn(slot, m_mp3));

    Mp3DecoderSlot copied(slot);
    // Copying a slot gives an empty slot and leaves the source's decoder in place.
    QVERIFY(copied.isEmpty());
    QVERIFY(!slot.isEmpty());

    Mp3DecoderSlot other;
    QVERIFY(Mp3Decoder::openIn(other, m_loudMp3));
    other = slot;
    // Assigning a slot empties the target and drops whatever decoder it held.
    QVERIFY(other.isEmpty());

    auto& self = slot;
    slot = self;
    // Self-assignment keeps the decoder instead of emptying the slot.
    QVERIFY(!slot.isEmpty());

    Mp3Decoder* held = slot.get();
    // Moving transfers the decoder pointer and leaves the source empty.
    Mp3DecoderSlot moved(std::move(slot));
    QVERIFY(moved.get() == held);
    QVERIFY(slot.isEmpty()); // NOLINT(bugprone-use-after-move): moved-from state is defined

    // reset drops the decoder and empties the slot.
    moved.reset();
    QVERIFY(moved.isEmpty());
}

void TestAnimationRecords::slotOpensLazilyAndFollowsFileName()
{
    Mp3DecoderSlot slot;
    Mp3Decoder* first = Mp3Decoder::openIn(slot, m_mp3);
    QVERIFY(first);
    QCOMPARE(first->fileName(), m_mp3);
    // Read some, then ask again for the same file: the same stream goes on.
    qint16 buf[100];
    QCOMPARE(first->read(buf, 100), 100);
    // The same file name returns the same decoder, still past the 100 samples read, so repeated
    // calls go on from where reading stopped.
    QVERIFY(Mp3Decoder::openIn(slot, m_mp3) == first);

    // Another file name reopens the stream.
    Mp3Decoder* second = Mp3Decoder::openIn(slot, m_loudMp3);
    QVERIFY(second);
    QCOMPARE(second->fileName(), m_loudMp3);
    // loud.mp3 is mono like the other test file.
    QCOMPARE(second->channels(), 1);

    // A file that cannot be opened gives null; the decoder reports why.
    QVERIFY(!Mp3Decoder::openIn(slot, m_dir.filePath("missing.mp3")));
    // After a failed open the slot still holds a decoder, which carries the error.
    QVERIFY(slot.get());
    QCOMPARE(slot.get()->error(), Mp3Decoder::OpenFailed);
    // An empty file name also yields null.
    QVERIFY(!Mp3Decoder::openIn(slot, QString()));
}

void TestAnimationRecords::decodesStream()
{
    Mp3Decoder decoder;
    QVERIFY(!decoder.isOpen());
    QVERIFY(decoder.open(m_mp3));
    QVERIFY(decoder.isOpen());
    QCOMPARE(decoder.error(), Mp3Decoder::NoError);
    QCOMPARE(decoder.fileName(), m_mp3);
    QCOMPARE(decoder.sampleRate(), 44100);
    QCOMPARE(decoder.channels(), 1);
    // The decoder's output block holds at least two frames of samples.
    QVERIFY(decoder.outputBlockSize() >= kFrameSamples * 2);

    const std::vector<qint16> all = readAll(decoder);
    // Exactly 20 frames of samples, so nothing is added before or after the frame data.
    QCOMPARE(int(all.size()), kTotalFrames * kFrameSamples);
    const std::vector<qint16> silent(all.begin(), all.begin() + kSilentFrames * kFrameSamples);
    const std::vector<qint16> loud(all.begin() + kSilentFrames * kFrameSamples, all.end());
    // Silent frames decode to exact zeros; loud ones peak above 1000.
    QCOMPARE(peak(silent), 0);
    QVERIFY2(peak(loud) > 1000, qPrintable(QString::number(peak(loud))));
    // After the end nothing more comes.
    qint16 buf[16];
    // At the end of the stream read returns 0, not -1.
    QCOMPARE(decoder.read(buf, 16), 0);

    decoder.close();
    QVERIFY(!decoder.isOpen());
    // close resets sample rate, block size and file name.
    QCOMPARE(decoder.sampleRate(), 0);
    QCOMPARE(decoder.outputBlockSize(), 0);
    QVERIFY(decoder.fileName().isEmpty());
    // A closed decoder returns -1, so a caller can tell a closed decoder from an ended stream.
    QCOMPARE(decoder.read(buf, 16), -1);
    decoder.close(); // twice is harmless
}

void TestAnimationRecords::seekAndReadWindows_data()
{
    // byMsec rows seek by time and then read; the others call readChunk with a sample index.
    QTest::addColumn<bool>("byMsec");
    QTest::addColumn<double>("position");
    QTest::addColumn<int>("expectedCount");
    QTest::addColumn<bool>("expectLoud");
    const int total = kTotalFrames * kFrameSamples;
    // Sample 2 × kFrameSamples lies in silent frame 2, sample 15 × kFrameSamples in loud frame 15.
    QTest::newRow("silent frame") << false << double(2 * kFrameSamples) << 1440 << false;
    QTest::newRow("loud frame") << false << double(15 * kFrameSamples) << 1440 << true;
    QTest::newRow("start") << false << 0.0 << 1440 << false;
    // At 44100 Hz, 50 ms is sample 2205 and 400 ms sample 17640.
    QTest::newRow("50 ms is in the silent part") << true << 50.0 << 1440 << false;
    QTest::newRow("400 ms is in the loud part") << true << 400.0 << 1440 << true;
    // Only 100 samples remain from total - 100, so the 1440-sample window is cut to 100.
    QTest::newRow("window cut by the end") << false << double(total - 100) << 100 << true;
    // A position past the end and a negative one both give an empty window.
    QTest::newRow("past the end") << false << double(total + 5000) << 0 << false;
    QTest::newRow("negative") << false << -1.0 << 0 << false;
}

void TestAnimationRecords::seekAndReadWindows()
{
    QFETCH(bool, byMsec);
    QFETCH(double, position);
    QFETCH(int, expectedCount);
    QFETCH(bool, expectLoud);
    Mp3Decoder decoder;
    QVERIFY(decoder.open(m_mp3));
    // Read to the end first: seeking must work from any state.
    readAll(decoder);

    std::vector<qint16> window;
    if (byMsec) {
        QVERIFY(decoder.seekToMsec(position));
        window.resize(1440);
        const int got = decoder.read(window.data(), 1440);
        // qMax turns a -1 return into an empty window instead of a huge size_t.
        window.resize(size_t(qMax(got, 0)));
    } else {
        // readChunk returns up to 1440 samples starting at the given sample index.
        window = decoder.readChunk(qint64(position), 1440);
    }
    QCOMPARE(int(window.size()), expectedCount);
    if (expectedCount > 0) {
        if (expectLoud)
            QVERIFY(peak(window) > 1000);
        else
            QCOMPARE(peak(window), 0);
    }
}

void TestAnimationRecords::seekBeyondAnyStreamIsRefused_data()
{
    QTest::addColumn<double>("msec");
    // At 44100 Hz, 3e17 ms is about 1.3e19 samples, more than a signed 64-bit count holds.
    QTest::newRow("3e17 ms") << 3e17;
    QTest::newRow("largest double") << std::numeric_limits<double>::max();
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN();
}

void TestAnimationRecords::seekBeyondAnyStreamIsRefused()
{
    QFETCH(double, msec);
    Mp3Decoder decoder;
    QVERIFY(decoder.open(m_mp3));
    QVERIFY(!decoder.seekToMsec(msec));
    // The stream stays usable.
    QVERIFY(decoder.seekToMsec(400.0));
    qint16 buf[16];
    // 16 samples come back, so the refused seek left the stream open and readable.
    QCOMPARE(decoder.read(buf, 16), 16);
}

void TestAnimationRecords::openFailsCleanly_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("mustFail");
    // Noise from a fixed seed, so the row is the same on every run.
    QByteArray noise(8192, '\0');
    QRandomGenerator gen(20240611);
    for (char& c : noise)
        c = char(gen.bounded(256));
    // A null QByteArray means no file is written, so the path does not exist.
    QTest::newRow("missing file") << "missing.mp3" << QByteArray() << true;
    // QByteArray("") is empty but not null, so an empty file is written.
    QTest::newRow("empty file") << "empty.mp3" << QByteArray("") << true;
    QTest::newRow("text") << "text.mp3" << QByteArray("this is plain text, not audio\n").repeated(200) << true;
    // Noise may happen to contain something that looks like a frame header, so it is allowed to
    // open.
    QTest::newRow("random bytes") << "noise.mp3" << noise << false;
}

void TestAnimationRecords::openFailsCleanly()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(bool, mustFail);
    QString path = m_dir.filePath(name);
    // Only null content skips writing; the empty-file row still creates its file.
    if (!content.isNull())
        path = testenv::writeFile(m_dir, name, content);

    Mp3Decoder decoder;
    const bool opened = decoder.open(path);
    if (!opened) {
        QVERIFY(!decoder.isOpen());
        // Either error is allowed here; the check below picks the one the row needs.
        QVERIFY(decoder.error() == Mp3Decoder::OpenFailed || decoder.error() == Mp3Decoder::FormatFailed);
        QCOMPARE(decoder.sampleRate(), 0);
        QCOMPARE(decoder.outputBlockSize(), 0);
        QVERIFY(decoder.readChunk(0, 1440).empty());
        QVERIFY(!decoder.seekToMsec(0));
        qint16 buf[8];
        QCOMPARE(decoder.read(buf, 8), -1);
        // A file that exists but holds no audio is a format error; a missing file is an open
        // error.
        if (!content.isNull())
            QCOMPARE(decoder.error(), Mp3Decoder::FormatFailed);
        else
            QCOMPARE(decoder.error(), Mp3Decoder::OpenFailed);
        return;
    }
    // Getting here on a row that must fail means a file without audio was accepted.
    QVERIFY2(!mustFail, "a file without audio frames was accepted");
    // Noise that happens to look like a frame header: decoding ends without harm.
    const std::vector<qint16> all = readAll(decoder);
    // Whatever the noise decodes to stays bounded, under a million samples.
    QVERIFY(all.size() < 1000000);
    // The result is ignored; the call only has to return.
    decoder.readChunk(0, 1440);
}

void TestAnimationRecords::namedPipeIsRefusedUnopened()
{
    const QString fifo = testenv::makeFifo(m_dir, "pipe.mp3");
    QVERIFY(!fifo.isEmpty());
    Mp3Decoder decoder;
    // A stream is opened first, so the refused open must also close it.
    QVERIFY(decoder.open(m_mp3));
    bool opened = true;
    // The check requires open to return even though nothing writes to the pipe.
    QVERIFY(testenv::returnsWithoutWriter(fifo, [&] { opened = decoder.open(fifo); }));
    QVERIFY(!opened);
    QCOMPARE(decoder.error(), Mp3Decoder::OpenFailed);
    QVERIFY(!decoder.isOpen());
}

void TestAnimationRecords::truncatedStreamEndsEarly()
{
    QByteArray data = mp3Stream(0, 3);
    // Three whole loud frames followed by the first half of a fourth.
    data += mp3Frame(true).left(kFrameBytes / 2);
    const QString path = testenv::writeFile(m_dir, "cut.mp3", data);
    Mp3Decoder decoder;
    QVERIFY(decoder.open(path));
    const std::vector<qint16> all = readAll(decoder);
    // Between 3 and 4 frames of samples: the whole frames decode and the cut one adds at most one
    // frame.
    QVERIFY(int(all.size()) >= 3 * kFrameSamples);
    QVERIFY(int(all.size()) <= 4 * kFrameSamples);
    // Sample 10 × kFrameSamples lies past the short stream, so the chunk is empty.
    QVERIFY(decoder.readChunk(10 * kFrameSamples, 1440).empty());
}

void TestAnimationRecords::failedOpenClosesPreviousStream()
{
    Mp3Decoder decoder;
    QVERIFY(decoder.open(m_mp3));
    // The failing open closes the stream opened before it and clears its file name.
    QVERIFY(!decoder.open(m_dir.filePath("nothing-here.mp3")));
    QVERIFY(!decoder.isOpen());
    QVERIFY(decoder.fileName().isEmpty());
    // And it can open again afterwards.
    QVERIFY(decoder.open(m_loudMp3));
    QCOMPARE(decoder.error(), Mp3Decoder::NoError);
    // loud.mp3 holds 5 frames.
    QCOMPARE(int(readAll(decoder).size()), 5 * kFrameSamples);
}

void TestAnimationRecords::decodersOnTwoThreads()
{
    // One decoder per drawing context: two threads decode the same file at once.
    std::vector<qint16> results[2];
    // Each thread writes only its own entry of results and opened, and the test reads them only
    // after both joins.
    bool opened[2] = {false, false};
    auto work = [&](int i) {
        Mp3Decoder decoder;
        opened[i] = decoder.open(m_mp3);
        // Reading frames from last to first makes every chunk a backward seek.
        for (int frame = kTotalFrames - 1; opened[i] && frame >= 0; --frame) {
            const std::vector<qint16> w = decoder.readChunk(qint64(frame) * kFrameSamples, kFrameSamples);
            results[i].insert(results[i].end(), w.begin(), w.end());
        }
    };
    std::thread a(work, 0);
    std::thread b(work, 1);
    a.join();
    b.join();
    QVERIFY(opened[0] && opened[1]);
    QCOMPARE(int(results[0].size()), kTotalFrames * kFrameSamples);
    // Both threads decoded identical samples, so neither decoder disturbed the other.
    QVERIFY(results[0] == results[1]);
}

// Creates a QCoreApplication, so these tests run without a GUI application.
QTEST_GUILESS_MAIN(TestAnimationRecords)
#include "tst_animationrecords.moc"
