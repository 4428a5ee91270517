// Every kind of the first group fed the extreme values its settings can hold
// (0, negatives, the maximum, not-a-number), on small, one-pixel and empty
// frames, and with damaged running states: each draws a CV_8UC3 frame, keeps
// its lists bounded and returns.
#include "engine/drawing/animationalgorithms.h"
#include "engine/drawing/animationrandom.h"
#include "Platform/screencapture.h"
#include "engine/model/pelkcore.h"

#include <QtTest>

#include <cmath>
#include <limits>

using namespace pelk;

namespace {

constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();

// Every number of the common fields and of the first group's records set to i
// (integers) or d (floating point); lists and text emptied when empty is set.
AnimationSettings extremeSettings(int i, double d, bool empty)
{
    AnimationSettings s;
    s.dirAngle = i;
    s.width = i;
    s.height = i;
    s.delay = i;
    s.inverse = true;
    {
        auto& r = s.sLineSettings;
        r.numberOfPatternedLines = i;
        r.distBtwLines = i;
        r.lineSize = i;
        r.edgeSize = i;
        r.speedFactor = d;
        if (empty)
            r.linesColor.clear();
    }
    {
        auto& r = s.sldTextSetting;
        r.thickness = i;
        r.Size = i;
        r.text = empty ? QString() : QString(200, QChar('W'));
    }
    {
        auto& r = s.bubbleSetting;
        r.numBubbles = r.UpVelocity = r.DownVelocity = r.UpRadius = r.DownRadius = i;
    }
    {
        auto& r = s.rainSetting;
        r.RaindropDiameter = r.rainfall_intensity = r.upper_velocity = r.lower_velocity = i;
        r.RandomColor = true;
    }
    {
        auto& r = s.ballSetting;
        r.upper_velocity = r.lower_velocity = r.numb_Balls = r.ballSize = r.UpRadius = r.DownRadius = i;
        r.RandomSize = i % 2 == 0;
    }
    {
        auto& r = s.radarCircleSetting;
        r.beamNumb = r.intermediateCircleNumb = r.baseRadius = r.beamLength = i;
        r.beamThickness = r.circleThickness = r.rotationSpeed = i;
    }
    s.colorWaveSetting.ZoomVal = i;
    s.colorWaveSetting.RandomColor = false;
    {
        auto& r = s.sinCosGraphSetting;
        r.scaleFactor = r.SinThickness = r.CosThickness = r.NumbofSin = r.NumbofCos = i;
        r.Sinfrequency = r.Cosfrequency = i;
        r.shiftSpeed = r.phaseDifference = r.SinPhase = r.CosPhase = float(d);
    }
    return s;
}

// Running-state values no drawing leaves behind.
AnimationDynamicParams damagedState(int i, float f)
{
    AnimationDynamicParams d;
    d.pos = i;
    d.currRow = i;
    d.angle = f;
    d.shift = f;
    d.brightness = i;
    d.step = 0;
    d.generalR = i;
    d.currScanLineColorIndex = i;
    d.offsetScanLine = i;
    d.scanLines = {ScanLineS{i, cv::Scalar(1, 2, 3)}};
    d.currLineColor = cv::Scalar(f, f, f, 0);
    d.oldImg = cv::Mat(3, 3, CV_16UC1, cv::Scalar(1));
    Bubble b;
    b.position = cv::Point2f(f, f);
    b.radius = i;
    b.velocity = f;
    d.bubbles = {b};
    Rain r;
    r.position = cv::Point2f(f, f);
    r.length = i;
    r.velocity = f;
    d.rains = {r};
    Ball ball;
    ball.position = cv::Point2f(f, f);
    ball.velocity = cv::Point2f(f, f);
    ball.radius = i;
    d.balls = {ball};
    return d;
}

const VideoAnimationType kFirstGroup[] = {SimpleColor, ColorBreath,  ScanLine,     RandomColor, ScrollingText,
                                          CaptureScreen, Bubbles,    RainAnim,     BouncingBall, RadarCircle,
                                          Colorwave,   SinCosGraph,  TestAnimation};

} // namespace

Q_DECLARE_METATYPE(pelk::VideoAnimationType)

class TstAnimationExtremes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void extremes_data();
    void extremes();
};

void TstAnimationExtremes::initTestCase()
{
    // The capture draws a stand-in screen of the region's size (at most 64 × 64).
    ScreenCapture::setFrameSource([](const QRect& region) {
        return cv::Mat(std::min(region.height(), 64), std::min(region.width(), 64), CV_8UC3, cv::Scalar(1, 2, 3));
    });
}

void TstAnimationExtremes::cleanupTestCase()
{
    ScreenCapture::setFrameSource({});
}

void TstAnimationExtremes::extremes_data()
{
    QTest::addColumn<VideoAnimationType>("kind");
    QTest::addColumn<int>("intValue");
    QTest::addColumn<double>("doubleValue");
    QTest::addColumn<bool>("empty");
    struct Case {
        const char* name;
        int i;
        double d;
        bool empty;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"zero", 0, 0.0, true},
        {"minus one", -1, -1.0, false},
        {"lowest", kIntMin, -std::numeric_limits<double>::max(), true},
        {"highest", kIntMax, std::numeric_limits<double>::max(), false},
        {"not a number", 7, nan, false},
    };
    for (VideoAnimationType kind : kFirstGroup) {
        for (const Case& c : cases) {
            QTest::addRow("%s %s", AnimationAlgorithms::kindInfo(kind)->key, c.name)
                << kind << c.i << c.d << c.empty;
        }
    }
}

void TstAnimationExtremes::extremes()
{
    QFETCH(VideoAnimationType, kind);
    QFETCH(int, intValue);
    QFETCH(double, doubleValue);
    QFETCH(bool, empty);
    PelkCore pelkcore;
    // A capture frame of no size, or a huge one.
    pelkcore.publishCaptureRegion(intValue > 0 ? QRect(0, 0, 1 << 20, 1 << 20) : QRect());
    AnimationRandom::Scope scope(AnimationRandom::seeded(1));
    const AnimationSettings settings = extremeSettings(intValue, doubleValue, empty);

    const QList<cv::Mat> frames{cv::Mat(20, 20, CV_8UC3, cv::Scalar::all(0)), cv::Mat(1, 1, CV_8UC3), cv::Mat(),
                                cv::Mat(20, 20, CV_32FC1)};
    auto drawAndCheck = [&](const cv::Mat& original, AnimationDynamicParams& state, int count) {
        for (int frameNo = 0; frameNo < count; ++frameNo) {
            cv::Mat frame = original.clone();
            QVERIFY(AnimationAlgorithms::drawKind(&pelkcore, kind, settings, &frame, &state));
            QCOMPARE(frame.type(), CV_8UC3);
            QVERIFY(frame.rows >= 1 && frame.cols >= 1);
            // Rotated frames grow, but never beyond the rotation of a frame drawn here.
            QVERIFY(frame.rows <= 64 && frame.cols <= 64);
        }
        QVERIFY(state.bubbles.size() <= 250);
        QVERIFY(state.rains.size() <= 400);
        QVERIFY(state.balls.size() <= 100);
        QVERIFY(state.scanLines.size() <= 30);
    };
    for (const cv::Mat& original : frames) {
        // Two frames of 20 × 20 (the second continues the first); with the zero and
        // negative distances and speeds many of one pixel, so that a list growing by a
        // bar or particle per frame shows.
        const bool small = intValue == 0 || intValue == -1;
        const int count = original.rows == 20 ? 2 : original.rows == 1 && small ? 40 : 1;
        AnimationDynamicParams state;
        drawAndCheck(original, state, count);
        if (QTest::currentTestFailed())
            return;
    }
    AnimationDynamicParams damaged = damagedState(intValue, float(doubleValue));
    drawAndCheck(frames[0], damaged, 1);
}

QTEST_MAIN(TstAnimationExtremes)
#include "tst_animationextremes.moc"
