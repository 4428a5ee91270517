// The animation preview threads: pacing, stopping, switching between kinds and
// the hand-over of each frame to the editor's panels.
#include "Animations/animationpreviewthread.h"
#include "Animations/animationpreviewthreads.h"
#include "engine/drawing/previewhandover.h"
#include "Patch/graphviewpatch.h"
#include "engine/model/pelkcore.h"
#include "testenv.h"

#include <QElapsedTimer>
#include <opencv2/imgproc.hpp>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using testenv::waitUntil;

// Test kinds that count their frames and catch two kinds drawing at once or a
// kind drawing after another was selected.
struct DrawLog {
    // Kind the test selected last; the start value -1 matches no kind, so a draw before any
    // selection counts as a fault.
    std::atomic<int> selected{-1};
    // Draw calls under way right now; above 0 on entry only when another kind has not finished
    // drawing.
    std::atomic<int> drawing{0};
    // Draws that overlapped another draw or came from a kind other than the selected one.
    std::atomic<int> faults{0};
    std::atomic<int> frames{0};
};

PreviewKind countingKind(pelk::VideoAnimationType kind, DrawLog* log)
{
    PreviewKind k;
    k.kind = kind;
    k.draw = [kind, log](PelkCore*, const pelk::AnimationSettings&, cv::Mat* frame, pelk::AnimationDynamicParams*) {
        // fetch_add returns the count from before this call, so a nonzero value means another draw
        // was still running.
        if (log->drawing.fetch_add(1) != 0 || log->selected.load() != int(kind))
            ++log->faults;
        // Filling the first channel with the kind's number marks which kind drew the frame.
        frame->setTo(cv::Scalar(int(kind), 0, 0));
        ++log->frames;
        // Decremented last so the overlap check covers the whole draw.
        log->drawing.fetch_sub(1);
    };
    return k;
}

} // namespace

class TestAnimationPreviewThreads : public QObject {
    Q_OBJECT
private slots:
    void pacing_data();
    void pacing();
    void stopEndsLongPauseAtOnce();
    void restartContinuesRunningState();
    void startRefusedWhileRunning();
    void audioDrawsOnlyWhilePlaying();
    void frameFollowsSizeAndSurvivesBadDrawing();
    void handOver_data();
    void handOver();
    void switchingStress();
    void realKindReachesPreviewPanel();
};

void TestAnimationPreviewThreads::pacing_data()
{
    QTest::addColumn<int>("pacing");
    QTest::addColumn<int>("elapsed");
    QTest::addColumn<int>("delay");
    QTest::addColumn<int>("pause");
    // The rows fit pause = max(0, max(delay, floor) - elapsed) with a floor of 25 ms for Period25
    // and 1 ms for Period1, while Fixed50 always pauses 50 ms; delay 40 with 12 ms of work leaves
    // 28.
    const int p25 = int(PreviewPacing::Period25);
    const int p1 = int(PreviewPacing::Period1);
    QTest::newRow("delay 0 gives 25 ms") << p25 << 5 << 0 << 20;
    QTest::newRow("delay 10 gives 25 ms") << p25 << 0 << 10 << 25;
    QTest::newRow("delay 25") << p25 << 24 << 25 << 1;
    QTest::newRow("delay 40, 12 ms of work") << p25 << 12 << 40 << 28;
    // 30 ms of work against a 25 ms period gives 0 rather than a negative pause, and nothing is
    // made up later.
    QTest::newRow("late frame, no catch-up") << p25 << 30 << 25 << 0;
    QTest::newRow("capture: delay 0, no work") << p1 << 0 << 0 << 1;
    QTest::newRow("capture: delay 1, some work") << p1 << 3 << 1 << 0;
    QTest::newRow("capture: delay 40") << p1 << 12 << 40 << 28;
    QTest::newRow("fixed 50") << int(PreviewPacing::Fixed50) << 70 << 400 << 50;
    // A negative delay is treated like any delay below the floor.
    QTest::newRow("negative delay") << p25 << 0 << -100 << 25;
}

void TestAnimationPreviewThreads::pacing()
{
    QFETCH(int, pacing);
    QFETCH(int, elapsed);
    QFETCH(int, delay);
    QFETCH(int, pause);
    QCOMPARE(previewPauseMs(PreviewPacing(pacing), elapsed, delay), pause);
}

void TestAnimationPreviewThreads::stopEndsLongPauseAtOnce()
{
    PelkCore pelkcore;
    // A ten-minute delay leaves the thread sitting in its pause after the first frame.
    pelkcore.editAnimationSettings([](pelk::AnimationSettings& s) { s.delay = 600000; });
    DrawLog log;
    // Selecting the drawing kind keeps its draws from counting as faults.
    log.selected = pelk::Rainbow;
    AnimationPreviewThread thread(&pelkcore, nullptr, {}, countingKind(pelk::Rainbow, &log));
    QVERIFY(thread.startPreview());
    QVERIFY(waitUntil([&] { return log.frames.load() == 1; }));
    // The thread now pauses ten minutes; stop must end that pause.
    QElapsedTimer timer;
    timer.start();
    thread.stop();
    QVERIFY(thread.wait(30000));
    // 30 s is far below the ten-minute pause, so returning inside it shows the pause was cut
    // short.
    QVERIFY2(timer.elapsed() < 30000, "stop did not interrupt the pause");
    // No second frame is drawn on the way out of the pause.
    QCOMPARE(log.frames.load(), 1);
    QVERIFY(!thread.isPreviewRunning());
}

void TestAnimationPreviewThreads::restartContinuesRunningState()
{
    PelkCore pelkcore;
    PreviewKind kind;
    kind.kind = pelk::Wave;
    kind.draw = [](PelkCore*, const pelk::AnimationSettings&, cv::Mat* frame, pelk::AnimationDynamicParams* state) {
        // Counts every frame into the running state held by pelkcore.
        ++state->fountainWavePhase;
        // Each run starts on a black frame of the configured size.
        if (frame->at<cv::Vec3b>(0, 0) == cv::Vec3b(0, 0, 0))
            ++state->currRow;
        // Leaving the frame non-black means later frames of a run skip the currRow step, so
        // currRow counts runs.
        frame->setTo(cv::Scalar(1, 1, 1));
    };
    AnimationPreviewThread thread(&pelkcore, nullptr, {}, kind);
    for (int run = 1; run <= 2; ++run) {
        QVERIFY(thread.startPreview());
        // framesDrawn keeps counting across runs, so the second run must add at least two frames
        // to reach 4.
        QVERIFY(waitUntil([&] { return thread.framesDrawn() >= 2 * run; }));
        thread.stop();
        QVERIFY(thread.wait(30000));
    }
    std::lock_guard<std::mutex> lock(pelkcore.dynamicParamsMutex);
    // Equal counts show the second run went on from the state the first left instead of starting
    // afresh.
    QCOMPARE(pelkcore.animationDynamicParams.fountainWavePhase, thread.framesDrawn());
    // Two runs, two black first frames.
    QCOMPARE(pelkcore.animationDynamicParams.currRow, 2);
}

void TestAnimationPreviewThreads::startRefusedWhileRunning()
{
    PelkCore pelkcore;
    DrawLog log;
    log.selected = pelk::Plasma;
    AnimationPreviewThread thread(&pelkcore, nullptr, {}, countingKind(pelk::Plasma, &log));
    QVERIFY(thread.startPreview());
    // A second start while a run is under way is refused.
    QVERIFY(!thread.startPreview());
    // A stop that arrives before the loop begins still ends it.
    thread.stop();
    QVERIFY(thread.wait(30000));
    // Once the thread has been waited for, a new start is accepted.
    QVERIFY(thread.startPreview());
    thread.stop();
    QVERIFY(thread.wait(30000));
    QCOMPARE(log.faults.load(), 0);
}

void TestAnimationPreviewThreads::audioDrawsOnlyWhilePlaying()
{
    PelkCore pelkcore;
    {
        std::lock_guard<std::mutex> lock(pelkcore.dynamicParamsMutex);
        // Starting the audio clock at 0 lets the end check compare it with the frame count; the
        // inner block releases the lock before the thread starts.
        pelkcore.animationDynamicParams.currMsec = 0.0;
    }
    DrawLog log;
    log.selected = pelk::AudioSpectrum;
    PreviewKind kind = countingKind(pelk::AudioSpectrum, &log);
    // followsAudio ties the kind's drawing to the audio play flag.
    kind.followsAudio = true;
    AnimationPreviewThread thread(&pelkcore, nullptr, {}, kind);
    QVERIFY(thread.startPreview());
    // Idle while nothing plays: some idle periods pass without a frame.
    QTest::qWait(400);
    QCOMPARE(log.frames.load(), 0);
    pelkcore.editAnimationSettings([](pelk::AnimationSettings& s) { s.audioSetting.play = true; });
    QVERIFY(waitUntil([&] { return log.frames.load() >= 3; }));
    pelkcore.editAnimationSettings([](pelk::AnimationSettings& s) { s.audioSetting.play = false; });
    thread.stop();
    QVERIFY(thread.wait(30000));
    std::lock_guard<std::mutex> lock(pelkcore.dynamicParamsMutex);
    // Every drawn frame moved currMsec on by 30 ms and the idle wait moved it not at all: 5 frames
    // would give 150.
    QCOMPARE(pelkcore.animationDynamicParams.currMsec, 30.0 * thread.framesDrawn());
}

void TestAnimationPreviewThreads::frameFollowsSizeAndSurvivesBadDrawing()
{
    PelkCore pelkcore;
    pelkcore.editAnimationSettings([](pelk::AnimationSettings& s) {
        s.width = 0; // from a damaged file
        s.height = 40;
    });
    // Atomics, because the draw lambda runs on the preview thread while the test thread reads
    // these.
    std::atomic<int> calls{0};
    std::atomic<int> lastCols{-1};
    PreviewKind kind;
    kind.kind = pelk::NightSky;
    kind.draw = [&](PelkCore*, const pelk::AnimationSettings&, cv::Mat* frame, pelk::AnimationDynamicParams*) {
        lastCols = frame->cols;
        // The second call raises an OpenCV error inside the draw; the test still waits for four
        // calls, so the thread must carry on past it.
        if (++calls == 2)
            cv::line(*frame, {0, 0}, {5, 5}, cv::Scalar(1), 0); // asserts: thickness 0
        // Like a rotation: the frame comes back larger.
        *frame = cv::Mat::zeros(frame->rows + 3, frame->cols + 3, CV_8UC3);
    };
    AnimationPreviewThread thread(&pelkcore, nullptr, {}, kind);
    QVERIFY(thread.startPreview());
    // Four calls means two frames came after the failing one.
    QVERIFY(waitUntil([&] { return calls.load() >= 4; }));
    thread.stop();
    QVERIFY(thread.wait(30000));
    // Drawn at one column (the smallest frame), scaled back after every frame.
    QCOMPARE(lastCols.load(), 1);
}

void TestAnimationPreviewThreads::handOver_data()
{
    QTest::addColumn<bool>("playing");
    QTest::addColumn<bool>("hide");
    QTest::addColumn<QSize>("shown"); // size on the preview panel; invalid = untouched
    // Not playing and shown: the 40 by 30 frame replaces the panel's image.
    QTest::newRow("shown") << false << false << QSize(40, 30);
    // With the background hidden a null image is set, whose size is 0 by 0.
    QTest::newRow("background hidden") << false << true << QSize(0, 0);
    // While the stage plays nothing is handed over and the panel keeps its 2 by 2 image; (-2, -2)
    // only marks this row.
    QTest::newRow("stage playing") << true << false << QSize(-2, -2);
}

void TestAnimationPreviewThreads::handOver()
{
    QFETCH(bool, playing);
    QFETCH(bool, hide);
    QFETCH(QSize, shown);
    PelkCore pelkcore;
    GraphViewPatch preview(QSize(400, 300));
    pelkcore.lbl_AnimationPreview = &preview;
    preview.setImage(QImage(2, 2, QImage::Format_RGB888)); // the panel's last image
    pelkcore.videoPlay.PlayPause = playing;
    // 30 rows by 40 columns with channels 10, 20, 30; the panel pixel reads back as 30, 20, 10, so
    // the channel order is reversed on the way.
    cv::Mat frame(30, 40, CV_8UC3, cv::Scalar(10, 20, 30));
    std::atomic<int> sampled{0};
    // The sampler only counts calls; its empty image is never used.
    AnimationAlgorithms::SamplingFunction sampler = [&](QList<FrameSink*>*, QList<cv::Mat>*, double, FrameSink*) {
        ++sampled;
        return QImage();
    };
    const bool handed = handOverPreviewFrame(&pelkcore, nullptr, &frame, hide, sampler);
    // The return value is true when the frame was handed over and false while the stage plays.
    QCOMPARE(handed, !playing);
    QCOMPARE(sampled.load(), 0); // no patch panel: nothing sampled
    const QImage image = preview.image();
    if (shown == QSize(-2, -2)) {
        QCOMPARE(image.size(), QSize(2, 2));
    } else {
        QCOMPARE(image.size(), shown);
        if (!image.isNull())
            QCOMPARE(image.pixelColor(0, 0), QColor(30, 20, 10));
    }
    // preview is destroyed before pelkcore, the reverse of declaration order, so the pointer is
    // cleared first and pelkcore never holds a dangling panel.
    pelkcore.lbl_AnimationPreview = nullptr;
}

void TestAnimationPreviewThreads::switchingStress()
{
    PelkCore pelkcore;
    DrawLog log;
    // Six kinds; the loop picks kinds[i % 6], so each is selected 50 times.
    const pelk::VideoAnimationType kinds[] = {pelk::CrossLine, pelk::SmoothLine, pelk::Ray, pelk::Plasma,
                                              pelk::Wave, pelk::Stepper};
    std::vector<PreviewKind> table;
    for (auto k : kinds)
        table.push_back(countingKind(k, &log));
    auto threads = std::make_unique<AnimationPreviewThreads>(&pelkcore, nullptr, AnimationAlgorithms::SamplingFunction(), table);
    // Kinds absent from the table are refused and start nothing.
    QVERIFY(!threads->select(pelk::None));
    QVERIFY(!threads->select(pelk::InteractiveSpectrum));
    QCOMPARE(threads->runningCount(), 0);

    for (int i = 0; i < 300; ++i) {
        const auto kind = kinds[i % 6];
        QVERIFY(threads->select(kind));
        // The old one has left its loop before select returns.
        QCOMPARE(threads->runningCount(), 1);
        // selected is updated only after select has returned, when the previous kind has left its
        // loop.
        log.selected = int(kind);
        // Every 30th turn waits for two frames: 10 waits in 300 turns, hence at least 20 frames
        // below.
        if (i % 30 == 29) {
            // Now and then let the selected kind draw a few frames.
            const int before = log.frames.load();
            QVERIFY(waitUntil([&] { return log.frames.load() >= before + 2; }));
        }
        // Every 50th turn stops all threads, so the next select starts with nothing running.
        if (i % 50 == 49) {
            threads->stopAll();
            QCOMPARE(threads->runningCount(), 0);
        }
    }
    QVERIFY(log.frames.load() >= 20);
    QCOMPARE(log.faults.load(), 0);
    // The same kind again: its run is ended and a new one started.
    QVERIFY(threads->select(pelk::Ray));
    // Selecting the kind already running still succeeds and leaves exactly one running.
    QVERIFY(threads->select(pelk::Ray));
    QCOMPARE(threads->runningCount(), 1);
    // Destroying the set stops and joins a running preview.
    threads.reset();
    // No draw is still in progress once the set is destroyed.
    QCOMPARE(log.drawing.load(), 0);
}

void TestAnimationPreviewThreads::realKindReachesPreviewPanel()
{
    PelkCore pelkcore;
    pelkcore.editAnimationSettings([](pelk::AnimationSettings& s) {
        s.width = 120;
        s.height = 90;
    });
    GraphViewPatch preview(QSize(400, 300));
    pelkcore.lbl_AnimationPreview = &preview;
    {
        // Without a table the set uses its own kinds, which include Rainbow but not
        // InteractiveSpectrum.
        AnimationPreviewThreads threads(&pelkcore, nullptr, {});
        QVERIFY(threads.thread(pelk::Rainbow));
        QVERIFY(!threads.thread(pelk::InteractiveSpectrum));
        QVERIFY(threads.select(pelk::Rainbow));
        QVERIFY(waitUntil([&] { return !preview.image().isNull(); }));
        threads.stopAll();
        // The image has the configured 120 by 90 size, not the panel's 400 by 300.
        QCOMPARE(preview.image().size(), QSize(120, 90));
        std::lock_guard<std::mutex> lock(pelkcore.dynamicParamsMutex);
        // The grown phase offset shows Rainbow's own drawing ran and wrote its state into
        // pelkcore.
        QVERIFY(pelkcore.animationDynamicParams.rainbow_phaseOffset >= 2.0);
    }
    pelkcore.lbl_AnimationPreview = nullptr;
}

QTEST_MAIN(TestAnimationPreviewThreads)
#include "tst_animationpreviewthreads.moc"
