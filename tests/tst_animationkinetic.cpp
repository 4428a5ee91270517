// Kinetic animations: the wave of bars, the stepper block and random heights.
#include "engine/drawing/animationalgorithms.h"
#include "engine/drawing/animationrandom.h"

#include "animationframes.h"

#include <QtTest>

#include <cmath>

using namespace pelk;
using animtest::px;

namespace {

const cv::Vec3b kWhite(255, 255, 255);
const cv::Vec3b kBlack(0, 0, 0);

// Row of the first black pixel going up from the bottom of column x (the block's edge), -1 if none.
int blockEdge(const cv::Mat& m, int x)
{
    for (int y = m.rows - 1; y >= 0; --y)
        if (px(m, x, y) == kBlack)
            return y;
    return -1;
}

// Gives the values in turn (modulo the bound), then 0.
AnimationRandom::Source script(QVector<quint32> values)
{
    auto next = std::make_shared<int>(0);
    return [values, next](quint32 bound) { return *next < values.size() ? values[(*next)++] % bound : 0u; };
}

} // namespace

class TestAnimationKinetic : public QObject {
    Q_OBJECT
private slots:
    void waveBars();
    void waveWrapsAround();
    void waveBarPerColumn();
    void waveValuesThatWouldDivideByZero();
    void stepperFirstFrames();
    void stepperTurnsAtTheEnds();
    void randomHeightsColumns();
    void randomHeightsRebuildOnCountChange();
    void randomHeightsWithoutColumnsDrawWhite();
};

void TestAnimationKinetic::waveBars()
{
    AnimationSettings s;
    AnimationDynamicParams d;
    cv::Mat frame = cv::Mat::zeros(600, 800, CV_8UC3);
    AnimationAlgorithms::drawWave(s, &frame, &d);
    // Bars 133 wide at x = 0, 133, ..., 798, tops on a sine of amplitude 50 about row 300.
    for (int x : {0, 133, 266, 399, 532, 665, 798}) {
        const int top = int(50 * std::sin(2 * M_PI * x / 250.0) + 300);
        QVERIFY2(px(frame, x, top) == kWhite && px(frame, x, 599) == kWhite, qPrintable(QString::number(x)));
        // The rounded top reaches half a bar width above the sine.
        QVERIFY2(px(frame, x, top - 70) == kBlack, qPrintable(QString::number(x)));
    }
    QCOMPARE(d.fountainWavePhase, 10);
}

void TestAnimationKinetic::waveWrapsAround()
{
    AnimationSettings s;
    AnimationDynamicParams d;
    cv::Mat first = cv::Mat::zeros(600, 800, CV_8UC3);
    AnimationAlgorithms::drawWave(s, &first, &d);
    cv::Mat frame;
    for (int i = 1; i < 25; ++i) {
        frame = cv::Mat::zeros(600, 800, CV_8UC3);
        AnimationAlgorithms::drawWave(s, &frame, &d);
    }
    QCOMPARE(d.fountainWavePhase, 0);
    frame = cv::Mat::zeros(600, 800, CV_8UC3);
    AnimationAlgorithms::drawWave(s, &frame, &d);
    QCOMPARE(cv::norm(first, frame, cv::NORM_INF), 0.0);
}

void TestAnimationKinetic::waveBarPerColumn()
{
    // More bars than columns: one-pixel bars at x = 1, 2, 3, ..., none at 0.
    AnimationSettings s;
    s.waveSetting.fountainNumb = 1000;
    s.waveSetting.amplitude = 0;
    AnimationDynamicParams d;
    cv::Mat frame = cv::Mat::zeros(600, 800, CV_8UC3);
    AnimationAlgorithms::drawWave(s, &frame, &d);
    QCOMPARE(px(frame, 0, 599), kBlack);
    QCOMPARE(px(frame, 1, 599), kWhite);
    QCOMPARE(px(frame, 799, 599), kWhite);
    QCOMPARE(px(frame, 400, 299), kBlack);
}

void TestAnimationKinetic::waveValuesThatWouldDivideByZero()
{
    AnimationSettings s;
    s.waveSetting.fountainNumb = 0;
    s.waveSetting.waveLenght = 0;
    s.waveSetting.waveAligment = WaveAlignment(7);
    AnimationDynamicParams d;
    d.fountainWavePhase = -13;
    cv::Mat frame = cv::Mat::zeros(60, 80, CV_8UC3);
    AnimationAlgorithms::drawWave(s, &frame, &d);
    QCOMPARE(frame.size(), cv::Size(80, 60));
    QCOMPARE(d.fountainWavePhase, 0);
}

void TestAnimationKinetic::stepperFirstFrames()
{
    AnimationSettings s;
    s.stepperSetting.lowerVel = 15;
    s.stepperSetting.upperVel = 16; // every move at speed 15
    AnimationDynamicParams d;
    // Target row 200; no early turns (the one-in-ten draw never gives 5).
    AnimationRandom::Scope random(script({200, 0}));
    cv::Mat frame = cv::Mat::zeros(600, 800, CV_8UC3);
    AnimationAlgorithms::drawStepper(s, &frame, &d);
    QCOMPARE(d.targetHeightofStepper, 200);
    QCOMPARE(d.currVelofStepper, 15);
    // Black from row 0 down to 0 + 15, white below.
    QCOMPARE(px(frame, 400, 15), kBlack);
    QCOMPARE(px(frame, 400, 16), kWhite);
    QCOMPARE(px(frame, 799, 0), kBlack);
    QCOMPARE(d.currHeightofStepper, 15);
    for (int i = 0; i < 12; ++i) {
        frame = cv::Mat::zeros(600, 800, CV_8UC3);
        AnimationAlgorithms::drawStepper(s, &frame, &d);
    }
    QCOMPARE(d.currHeightofStepper, 13 * 15);
    // The next step would pass 200: the edge snaps to it and a new target
    // beyond it is drawn (200 + 0 from the script).
    frame = cv::Mat::zeros(600, 800, CV_8UC3);
    AnimationAlgorithms::drawStepper(s, &frame, &d);
    QCOMPARE(blockEdge(frame, 10), 210);
    QCOMPARE(d.currHeightofStepper, 200);
    QCOMPARE(d.targetHeightofStepper, 200);
    QCOMPARE(d.stepperDir, StepperUp);
}

void TestAnimationKinetic::stepperTurnsAtTheEnds()
{
    AnimationSettings s;
    AnimationDynamicParams d;
    AnimationRandom::Scope random(AnimationRandom::seeded(11));
    bool wentDown = false;
    bool wentUp = false;
    for (int i = 0; i < 400; ++i) {
        cv::Mat frame = cv::Mat::zeros(100, 40, CV_8UC3);
        const StepperDir before = d.stepperDir;
        AnimationAlgorithms::drawStepper(s, &frame, &d);
        wentDown |= before == StepperUp && d.stepperDir == StepperDown;
        wentUp |= before == StepperDown && d.stepperDir == StepperUp;
        QVERIFY(d.currHeightofStepper >= 0 && d.currHeightofStepper <= 99);
        QVERIFY(d.targetHeightofStepper >= 0 && d.targetHeightofStepper <= 99);
        QVERIFY(d.currVelofStepper >= 15 && d.currVelofStepper < 25);
    }
    QVERIFY(wentDown && wentUp);
}

void TestAnimationKinetic::randomHeightsColumns()
{
    AnimationSettings s;
    s.randomHeightsSetting.distBtwFountain = 10;
    AnimationDynamicParams d;
    // Every column aims at row 300 at speed 15 (lower 15 + 0).
    AnimationRandom::Scope random([](quint32 bound) { return bound == 600 ? 300u : 0u; });
    cv::Mat frame = cv::Mat::zeros(600, 800, CV_8UC3);
    AnimationAlgorithms::drawRandomHeights(s, &frame, &d);
    QCOMPARE(d.currVelOfRHeights, QVector<int>(6, 15));
    QCOMPARE(d.currHeightsofRHeights, QVector<int>(6, 15));
    // Pitch 143, width 123: columns at 0, 143, ..., 715, black down to row 15.
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(px(frame, 143 * i + 60, 15), kBlack);
        QCOMPARE(px(frame, 143 * i + 60, 16), kWhite);
    }
    // Separators 20 wide centred on x = 133, 276, ...: black over the whole height.
    QCOMPARE(px(frame, 133, 599), kBlack);
    QCOMPARE(px(frame, 276, 599), kBlack);
    QCOMPARE(px(frame, 60, 599), kWhite);
}

void TestAnimationKinetic::randomHeightsRebuildOnCountChange()
{
    AnimationSettings s;
    AnimationDynamicParams d;
    cv::Mat frame = cv::Mat::zeros(600, 800, CV_8UC3);
    for (int i = 0; i < 20; ++i)
        AnimationAlgorithms::drawRandomHeights(s, &frame, &d);
    s.randomHeightsSetting.fountainNumb = 4;
    frame = cv::Mat::zeros(600, 800, CV_8UC3);
    {
        AnimationRandom::Scope random([](quint32 bound) { return bound == 600 ? 300u : 0u; });
        AnimationAlgorithms::drawRandomHeights(s, &frame, &d);
    }
    // Every rebuilt column started at row 0 moving down the frame.
    QCOMPARE(d.currVelOfRHeights.size(), 4);
    QCOMPARE(d.currHeightsofRHeights, QVector<int>(4, 15));
    QCOMPARE(d.RHeightsDir, QVector<StepperDir>(4, StepperUp));
    for (int i = 0; i < 4; ++i)
        QCOMPARE(blockEdge(frame, 200 * i + 50), 15);
    // Lists out of step with one another (a damaged state) are rebuilt too.
    d.RHeightsDir.removeLast();
    AnimationAlgorithms::drawRandomHeights(s, &frame, &d);
    QCOMPARE(d.RHeightsDir.size(), 4);
}

void TestAnimationKinetic::randomHeightsWithoutColumnsDrawWhite()
{
    // 0 columns, also after a preview that had some: a white frame, no column left.
    AnimationSettings s;
    AnimationDynamicParams d;
    for (int count : {6, 0}) {
        s.randomHeightsSetting.fountainNumb = count;
        for (int i = 0; i < 5; ++i) {
            cv::Mat frame = cv::Mat::zeros(600, 800, CV_8UC3);
            AnimationAlgorithms::drawRandomHeights(s, &frame, &d);
            if (count == 0) {
                QCOMPARE(frame.size(), cv::Size(800, 600));
                QCOMPARE(cv::countNonZero(frame.reshape(1) != 255), 0);
            }
        }
    }
    QVERIFY(d.currVelOfRHeights.isEmpty());
    QVERIFY(d.RHeightsDir.isEmpty());
}

QTEST_GUILESS_MAIN(TestAnimationKinetic)
#include "tst_animationkinetic.moc"
