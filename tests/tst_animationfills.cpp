// Colour fills, scrolling text, scan lines and screen capture: reference frames
// from the drawing formulas, first frames and wrap-around.
#include "engine/drawing/animationalgorithms.h"
#include "engine/drawing/animationrandom.h"
#include "Platform/screencapture.h"
#include "engine/model/pelkcore.h"

#include <QtTest>

#include "animationframes.h"

#include <QThread>
#include <opencv2/imgproc.hpp>

using namespace pelk;
using animtest::blackFrame;
using animtest::px;

namespace {


// Every draw returns bound - 1.
quint32 highest(quint32 bound)
{
    return bound - 1;
}

} // namespace

class TstAnimationFills : public QObject {
    Q_OBJECT
private slots:
    void colorBreathSequence_data();
    void colorBreathSequence();
    void colorBreathRandomColourAtDarkestPoint();
    void randomBlocks_data();
    void randomBlocks();
    void scrollingTextEntersAtRightEdge();
    void scrollingTextBaselineAndInverse();
    void scanLineBirthAndSpacing();
    void scanLineSpeeds_data();
    void scanLineSpeeds();
    void scanLineColoursCycle();
    void scanLineInverseAndEdges();
    void captureGainAndNegative();
    void captureWithoutRegionIsBlack();
    void captureFromWorkerNeverWaitsForBlockedGui();
};

void TstAnimationFills::colorBreathSequence_data()
{
    QTest::addColumn<int>("delay");
    QTest::addColumn<QList<int>>("brightness"); // after frames 1, 2, ...
    // 63 down to 1, turn, up to 65, turn.
    QList<int> slow;
    for (int b = 63; b >= 1; --b)
        slow << b;
    for (int b = 2; b <= 65; ++b)
        slow << b;
    slow << 64 << 63;
    QTest::newRow("delay 25") << 25 << slow;
    // Multiplier 4, overshooting to 0 and 68.
    QList<int> fast;
    for (int b = 60; b >= 0; b -= 4)
        fast << b;
    for (int b = 4; b <= 68; b += 4)
        fast << b;
    fast << 64 << 60;
    QTest::newRow("delay 10") << 10 << fast;
}

void TstAnimationFills::colorBreathSequence()
{
    QFETCH(int, delay);
    QFETCH(QList<int>, brightness);
    AnimationSettings s;
    s.delay = delay;
    s.colorBreathSettings.color = QColor(255, 128, 0);
    AnimationDynamicParams state;
    for (int i = 0; i < brightness.size(); ++i) {
        cv::Mat frame = blackFrame(8, 6);
        AnimationAlgorithms::drawImage(s, &frame, &state);
        const int b = brightness[i];
        QVERIFY2(state.brightness == b, qPrintable(QString("frame %1: %2").arg(i + 1).arg(state.brightness)));
        const cv::Vec3b expected(0, cv::saturate_cast<uchar>(b * 128 / 64), cv::saturate_cast<uchar>(b * 255 / 64));
        QCOMPARE(px(frame, 3, 3), expected);
    }
}

void TstAnimationFills::colorBreathRandomColourAtDarkestPoint()
{
    AnimationSettings s;
    s.colorBreathSettings.ChangeColor = true;
    s.inverse = true;
    AnimationDynamicParams state;
    AnimationRandom::Scope scope([](quint32 bound) { return bound == 256 ? 200u : 0u; });
    for (int i = 0; i < 63; ++i) {
        cv::Mat frame = blackFrame(4, 4);
        AnimationAlgorithms::drawImage(s, &frame, &state);
        QCOMPARE(px(frame, 0, 0), cv::Vec3b(0, 0, 0)); // colour not chosen yet
    }
    cv::Mat frame = blackFrame(4, 4);
    AnimationAlgorithms::drawImage(s, &frame, &state);
    QCOMPARE(state.generalR, 200);
    QCOMPARE(state.brightness, 2);
    QCOMPARE(px(frame, 0, 0), cv::Vec3b(6, 6, 6)); // 2 × 200 / 64
}

void TstAnimationFills::randomBlocks_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("blocksAcross");
    QTest::newRow("640: 9 across, a tenth would fit") << 640 << 9;
    QTest::newRow("500 (the icon)") << 500 << 7;
    QTest::newRow("64: none") << 64 << 0;
    QTest::newRow("65: one") << 65 << 1;
}

void TstAnimationFills::randomBlocks()
{
    QFETCH(int, size);
    QFETCH(int, blocksAcross);
    int draws = 0;
    // Block colours (1, 2, 3) as drawn: channels 0..2 then exchanged.
    AnimationRandom::Scope scope([&](quint32) { return quint32(++draws % 3 == 1 ? 1 : draws % 3 == 2 ? 2 : 3); });
    cv::Mat frame(size, size, CV_8UC3, cv::Scalar(9, 0, 0));
    AnimationAlgorithms::drawPixels(&frame);
    QCOMPARE(draws, 3 * blocksAcross * blocksAcross);
    const int covered = 64 * blocksAcross;
    if (blocksAcross > 0)
        QCOMPARE(px(frame, covered - 1, covered - 1), cv::Vec3b(3, 2, 1));
    if (covered < size) {
        // Left alone, apart from the exchange of channels 0 and 2.
        QCOMPARE(px(frame, covered, 0), cv::Vec3b(0, 0, 9));
        QCOMPARE(px(frame, size - 1, size - 1), cv::Vec3b(0, 0, 9));
    }
}

void TstAnimationFills::scrollingTextEntersAtRightEdge()
{
    AnimationSettings s;
    AnimationDynamicParams state; // fresh: the position lies far left of any frame
    cv::Mat frame = blackFrame(800, 600);
    AnimationAlgorithms::drawTexts(s, &frame, &state);
    QCOMPARE(state.pos, 798); // drawn at 799, then moved 1
    s.delay = 10;
    AnimationAlgorithms::drawTexts(s, &frame, &state);
    QCOMPARE(state.pos, 783);

    // Once the right end has passed x = 0 the text enters again at the right edge.
    int baseline = 0;
    const int w = cv::getTextSize("Talumox", cv::FONT_HERSHEY_SIMPLEX | cv::FONT_ITALIC, 2.7, 2, &baseline).width;
    s.delay = 25;
    state.pos = -w + 1;
    AnimationAlgorithms::drawTexts(s, &frame, &state);
    QCOMPARE(state.pos, -w);
    AnimationAlgorithms::drawTexts(s, &frame, &state);
    QCOMPARE(state.pos, 798);
}

void TstAnimationFills::scrollingTextBaselineAndInverse()
{
    AnimationSettings s;
    s.sldTextSetting.text = "TTTT"; // no descender
    s.sldTextSetting.textColor = QColor(255, 0, 0);
    s.sldTextSetting.backColor = QColor(0, 0, 40);
    for (bool inverse : {false, true}) {
        s.inverse = inverse;
        AnimationDynamicParams state;
        state.pos = 10;
        cv::Mat frame = blackFrame(400, 300);
        AnimationAlgorithms::drawTexts(s, &frame, &state);
        const cv::Vec3b back = inverse ? cv::Vec3b(0, 0, 40) : cv::Vec3b(40, 0, 0);
        const cv::Vec3b text = inverse ? cv::Vec3b(255, 0, 0) : cv::Vec3b(0, 0, 255);
        QCOMPARE(px(frame, 399, 0), back);
        // Baseline at 150 - 13 = 137: full text colour on row 136, background from row 140 down.
        bool onBaseline = false;
        for (int x = 0; x < 400; ++x)
            onBaseline = onBaseline || px(frame, x, 136) == text;
        QVERIFY(onBaseline);
        for (int x = 0; x < 400; ++x)
            QCOMPARE(px(frame, x, 140), back);
    }
}

namespace {

// Runs n frames of the scan lines on fresh black frames.
cv::Mat runScan(const AnimationSettings& s, AnimationDynamicParams& state, int n, int w = 200, int h = 4)
{
    cv::Mat frame;
    for (int i = 0; i < n; ++i) {
        frame = blackFrame(w, h);
        AnimationAlgorithms::drawLines(s, &frame, &state);
    }
    return frame;
}

const cv::Vec3b kGreen(0, 255, 0), kRedBgr(0, 0, 255), kBlueBgr(255, 0, 0), kBlack(0, 0, 0);

} // namespace

void TstAnimationFills::scanLineBirthAndSpacing()
{
    AnimationSettings s;
    AnimationDynamicParams state;
    cv::Mat frame = runScan(s, state, 10);
    QVERIFY(state.scanLines.empty());
    QCOMPARE(px(frame, 0, 0), kBlack);

    // Eleventh frame: the first bar at x = 0, edges of 2 and a red middle.
    frame = runScan(s, state, 1);
    QCOMPARE(state.scanLines.size(), size_t(1));
    const QList<cv::Vec3b> bar{kGreen, kGreen, kRedBgr, kRedBgr, kRedBgr, kRedBgr, kRedBgr, kRedBgr, kBlueBgr, kBlueBgr};
    for (int x = 0; x < 10; ++x)
        QCOMPARE(px(frame, x, 2), bar[x]);
    QCOMPARE(px(frame, 10, 2), kBlack);

    // Ten frames later the next one is born, 50 pixels behind.
    frame = runScan(s, state, 10);
    QCOMPARE(state.scanLines.size(), size_t(2));
    QCOMPARE(px(frame, 50, 2), kGreen);
    QCOMPARE(px(frame, 52, 2), kRedBgr);
    QCOMPARE(px(frame, 0, 2), kGreen);

    // A bar at exactly the column count stays one more frame; past it, it goes.
    state = AnimationDynamicParams();
    state.scanLines = {ScanLineS{195, cv::Scalar(255, 0, 0)}};
    runScan(s, state, 1);
    QCOMPARE(state.scanLines.front().position, 200);
    runScan(s, state, 1);
    QVERIFY(state.scanLines.empty());
}

void TstAnimationFills::scanLineSpeeds_data()
{
    QTest::addColumn<double>("speed");
    QTest::addColumn<int>("step");
    QTest::newRow("0.1 freezes") << 0.1 << 0;
    QTest::newRow("0.3") << 0.3 << 1;
    QTest::newRow("1.9 truncated") << 1.9 << 9;
    QTest::newRow("20") << 20.0 << 100;
}

void TstAnimationFills::scanLineSpeeds()
{
    QFETCH(double, speed);
    QFETCH(int, step);
    AnimationSettings s;
    s.sLineSettings.speedFactor = speed;
    AnimationDynamicParams state;
    state.scanLines = {ScanLineS{10, cv::Scalar(255, 0, 0)}};
    runScan(s, state, 1, 1000);
    QCOMPARE(state.scanLines.front().position, 10 + step);
    if (step == 0) {
        runScan(s, state, 30, 1000);
        QCOMPARE(state.scanLines.size(), size_t(1)); // no bar is ever born
        QCOMPARE(state.offsetScanLine, 0);
    }
}

void TstAnimationFills::scanLineColoursCycle()
{
    AnimationSettings s;
    s.sLineSettings.linesColor = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255)};
    s.sLineSettings.numberOfPatternedLines = 3;
    s.sLineSettings.distBtwLines = 5;
    AnimationDynamicParams state;
    runScan(s, state, 5, 1000); // v = 5 reaches the distance every frame from the second on
    QCOMPARE(state.scanLines.size(), size_t(4));
    QCOMPARE(state.scanLines[0].color, cv::Scalar(255, 0, 0));
    QCOMPARE(state.scanLines[1].color, cv::Scalar(0, 255, 0));
    QCOMPARE(state.scanLines[2].color, cv::Scalar(0, 0, 255));
    QCOMPARE(state.scanLines[3].color, cv::Scalar(255, 0, 0));
    // Cut to one colour while the index stands at 2: the next bar takes the first colour.
    state.currScanLineColorIndex = 2;
    s.sLineSettings.linesColor = {QColor(9, 9, 9)};
    s.sLineSettings.numberOfPatternedLines = 1;
    runScan(s, state, 2, 1000);
    QCOMPARE(state.scanLines.back().color, cv::Scalar(9, 9, 9));
    // An emptied list (from a file) draws with the default colour instead of failing.
    s.sLineSettings.linesColor.clear();
    runScan(s, state, 2, 1000);
    QCOMPARE(state.scanLines.back().color, cv::Scalar(255, 0, 0));
}

void TstAnimationFills::scanLineInverseAndEdges()
{
    AnimationSettings s;
    s.inverse = true;
    s.sLineSettings.backColor = QColor(255, 255, 0);
    AnimationDynamicParams state;
    state.scanLines = {ScanLineS{20, cv::Scalar(255, 0, 0)}};
    cv::Mat frame = runScan(s, state, 1);
    QCOMPARE(px(frame, 0, 0), cv::Vec3b(0, 255, 255)); // background as chosen: yellow
    QCOMPARE(px(frame, 24, 0), kBlueBgr);                // red bar shown blue

    // edgeSize 0: only the middle, lineSize wide; edges of half the line: no middle.
    s.inverse = false;
    s.sLineSettings.backColor = QColor(0, 0, 0);
    s.sLineSettings.edgeSize = 0;
    state.scanLines = {ScanLineS{20, cv::Scalar(255, 0, 0)}};
    frame = runScan(s, state, 1);
    QCOMPARE(px(frame, 19, 0), kBlack);
    QCOMPARE(px(frame, 20, 0), kRedBgr);
    QCOMPARE(px(frame, 29, 0), kRedBgr);
    QCOMPARE(px(frame, 30, 0), kBlack);
    s.sLineSettings.edgeSize = 5;
    state.scanLines = {ScanLineS{20, cv::Scalar(255, 0, 0)}};
    frame = runScan(s, state, 1);
    QCOMPARE(px(frame, 24, 0), kGreen);
    QCOMPARE(px(frame, 25, 0), kBlueBgr);
    QCOMPARE(px(frame, 29, 0), kBlueBgr);
}

namespace {

struct InjectedScreen {
    QList<QRect> regions;
    cv::Mat pixels;
    explicit InjectedScreen(cv::Mat p)
        : pixels(std::move(p))
    {
        ScreenCapture::setFrameSource([this](const QRect& region) {
            regions << region;
            return pixels.clone();
        });
    }
    ~InjectedScreen() { ScreenCapture::setFrameSource({}); }
};

} // namespace

void TstAnimationFills::captureGainAndNegative()
{
    PelkCore pelkcore;
    pelkcore.publishCaptureRegion(QRect(10, 20, 4, 2));
    // Grey 100, white, black, 182 and 181 side by side (the grab is 5 × 1, the frame 5 × 2).
    cv::Mat grab(1, 5, CV_8UC3);
    const int values[] = {100, 255, 0, 182, 181};
    for (int x = 0; x < 5; ++x)
        grab.at<cv::Vec3b>(0, x) = cv::Vec3b(uchar(values[x]), uchar(values[x]), uchar(values[x]));
    InjectedScreen screen(grab);

    AnimationSettings s;
    cv::Mat frame = blackFrame(5, 2);
    AnimationAlgorithms::drawCaptureScreen(&pelkcore, s, &frame);
    QCOMPARE(screen.regions, QList<QRect>{QRect(10, 20, 4, 2)});
    const int gained[] = {140, 255, 0, 255, 253};
    for (int x = 0; x < 5; ++x)
        QCOMPARE(px(frame, x, 1), cv::Vec3b(uchar(gained[x]), uchar(gained[x]), uchar(gained[x])));

    s.inverse = true;
    s.dirAngle = 90;
    frame = blackFrame(5, 2);
    AnimationAlgorithms::drawCaptureScreen(&pelkcore, s, &frame);
    QVERIFY(frame.rows > 5 && frame.cols > 2 && frame.rows > frame.cols); // turned upright
    s.dirAngle = 0;
    frame = blackFrame(5, 2);
    AnimationAlgorithms::drawCaptureScreen(&pelkcore, s, &frame);
    QCOMPARE(px(frame, 2, 0), cv::Vec3b(255, 255, 255)); // black becomes white
    QCOMPARE(px(frame, 0, 0), cv::Vec3b(115, 115, 115));
}

void TstAnimationFills::captureWithoutRegionIsBlack()
{
    PelkCore pelkcore; // no capture frame published: an empty region
    InjectedScreen screen(cv::Mat(2, 2, CV_8UC3, cv::Scalar::all(100)));
    cv::Mat frame(3, 3, CV_8UC3, cv::Scalar::all(77));
    AnimationAlgorithms::drawCaptureScreen(&pelkcore, AnimationSettings(), &frame);
    QVERIFY(screen.regions.isEmpty());
    QCOMPARE(px(frame, 1, 1), kBlack);
    // A source that delivers nothing gives black too.
    pelkcore.publishCaptureRegion(QRect(0, 0, 5, 5));
    screen.pixels = cv::Mat();
    frame.setTo(cv::Scalar::all(77));
    AnimationAlgorithms::drawCaptureScreen(&pelkcore, AnimationSettings(), &frame);
    QCOMPARE(px(frame, 1, 1), kBlack);
}

void TstAnimationFills::captureFromWorkerNeverWaitsForBlockedGui()
{
    // The GUI thread waits for the worker, so it cannot grab for it: the worker takes the
    // last grab (none yet) at once.
    cv::Mat result(1, 1, CV_8UC3);
    QThread* worker = QThread::create([&] { result = ScreenCapture::grab(QRect(0, 0, 10, 10)); });
    worker->start();
    QVERIFY(worker->wait(10000));
    delete worker;
    QVERIFY(result.empty());
    QCoreApplication::processEvents(); // the grab it asked for runs harmlessly
}

QTEST_MAIN(TstAnimationFills)
#include "tst_animationfills.moc"
