// The playback frame loop driven by fake renderers and a fake clock.
#include "Patch/graphviewpatch.h"
#include "VideoPlayer/patchpanelfeed.h"
#include "VideoPlayer/videoblockwindow.h"
#include "engine/playback/videoplayerthread.h"
#include "MainWindow/showpublisher.h"
#include "fakeplayback.h"
#include "engine/model/pelkcore.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <thread>

using namespace std::chrono_literals;
using namespace fakeplayback;

namespace {

// One model with a player, `scenes` scenes and one empty layer.
struct Rig {
    PelkCore pelkcore;
    VideoPlayerThread player{&pelkcore};
    FakeClock clock;
    std::vector<std::unique_ptr<SceneRenderer>> renderers;

    std::mutex outMutex;
    QList<PlaybackFrame> frames;
    QList<WaitClock::time_point> outputTimes;
    int stopAfter = -1; // frames; -1: never
    qint64 bytesPerFrame = 0;
    int outputMs = 0; // clock time each output takes, outside the loop's waits

    explicit Rig(int scenes, bool fakeTime = true)
    {
        pelkcore.videoEditItems.append(PelkCore::VideoEditItem{});
        pelkcore.videoEditItems[0].selectedWindowIndex = QVector<int>(scenes, -1);
        // The GUI's show hand-over, as the main window has it: start() publishes.
        showpublisher::install(pelkcore);
        pelkcore.curr_Frames.resize(scenes);
        player.displayParams.resize(scenes);
        if (fakeTime)
            player.setClock(&clock);
        pelkcore.videoPlay.PlayPause = true;
        player.setFrameOutput([this](const PlaybackFrame& frame) {
            std::lock_guard<std::mutex> lock(outMutex);
            frames.append(frame);
            outputTimes.append(clock.now());
            if (outputMs > 0)
                clock.advanceTo(clock.now() + std::chrono::milliseconds(outputMs));
            if (stopAfter > 0 && frames.size() >= stopAfter)
                player.Stop();
            return OutputResult{QImage(), bytesPerFrame};
        });
    }
    ~Rig() { player.stopAndWait(); }

    template <class R, class... Args>
    R* setRenderer(int scene, Args&&... args)
    {
        auto renderer = std::make_unique<R>(std::forward<Args>(args)...);
        R* raw = renderer.get();
        player.displayParams[scene].renderer = raw;
        renderers.push_back(std::move(renderer));
        return raw;
    }
    InstantRenderer* instant(int scene, int elapsedMs, bool fakeTime = true)
    {
        return setRenderer<InstantRenderer>(scene, pelkcore, player, fakeTime ? &clock : nullptr, elapsedMs);
    }
    int frameCount()
    {
        std::lock_guard<std::mutex> lock(outMutex);
        return frames.size();
    }
    const QList<PlaybackFrame> framesCopy()
    {
        std::lock_guard<std::mutex> lock(outMutex);
        return frames;
    }
    // Waits for the loop to end; what the output saw is then read under its lock (which
    // also orders the reads after the loop's writes for the thread checker).
    bool runToEnd(int maxMs = 10000)
    {
        const bool ended = player.wait(QDeadlineTimer(maxMs));
        std::lock_guard<std::mutex> lock(outMutex);
        return ended;
    }
    cv::Mat sceneFrame(int scene)
    {
        std::lock_guard<std::mutex> lock(pelkcore.framesMutex);
        return pelkcore.curr_Frames.value(scene);
    }
};

// Renders on the playback thread into a matrix of its own that it keeps drawing into
// after the hand-over (keep), or into a fresh matrix handed over with std::move.
class OwnMatrixRenderer : public SceneRenderer {
public:
    OwnMatrixRenderer(PelkCore& pelkcore, VideoPlayerThread& player, bool keep) : m_pelkcore(pelkcore), m_player(player), m_keep(keep) {}
    void startRender(const RenderRequest& request) override
    {
        if (!m_pelkcore.showGate.beginRender(request.generation))
            return;
        if (m_keep) {
            m_kept = taggedFrame(request.generation, request.scene);
            m_player.publishFrame(request.scene, request.generation, m_kept, 1);
            m_kept.setTo(cv::Scalar(0, 0, 0)); // already drawing the next picture
        } else {
            cv::Mat frame = taggedFrame(request.generation, request.scene);
            handed.push_back(frame.data);
            m_player.publishFrame(request.scene, request.generation, std::move(frame), 1);
        }
        m_pelkcore.showGate.endRender();
    }
    void finish() override {}
    std::vector<const uchar*> handed; // playback thread only, read after it ends

private:
    PelkCore& m_pelkcore;
    VideoPlayerThread& m_player;
    bool m_keep;
    cv::Mat m_kept;
};

} // namespace

class TestVideoPlayerThread : public QObject {
    Q_OBJECT
private slots:
    void noLayerReturnsAtOnce();
    void pacing_data();
    void pacing();
    void pacingKeepsSchedule_data();
    void pacingKeepsSchedule();
    void frameCarriesActiveBlockCopies();
    void timedOutSceneIsBlackAndLateFrameIsRefused();
    void publishedFrameIsTakenOrCopied_data();
    void publishedFrameIsTakenOrCopied();
    void exportWritesExactLengthAndEndsOnce();
    void cancelledExportWritesNoMore();
    void exportStartsFromPause();
    void patchPanelShowsSampledImage_data();
    void patchPanelShowsSampledImage();
    void pauseShowsPatchPictureAndResumes();
    void stopEndsEveryWait_data();
    void stopEndsEveryWait();
    void listPauseGivesUpFrameWaitingForRenderer();
    void userPauseIsAcknowledgedWithinTheFrame_data();
    void userPauseIsAcknowledgedWithinTheFrame();
    void stoppedPlayerStartsAgain_data();
    void stoppedPlayerStartsAgain();
    void handOversToTheGuiCoalesce();
    void formatBytes_data();
    void formatBytes();
};

void TestVideoPlayerThread::noLayerReturnsAtOnce()
{
    Rig rig(1);
    rig.pelkcore.videoEditItems.clear();
    InstantRenderer* renderer = rig.instant(0, 5);
    QSignalSpy sizes(&rig.player, &VideoPlayerThread::SetExtractDataSize);
    QSignalSpy ends(&rig.player, &VideoPlayerThread::ExtractEnd);
    rig.player.start();
    QVERIFY(rig.runToEnd());
    QCOMPARE(renderer->requests.load(), 0);
    QCOMPARE(rig.frameCount(), 0);
    QCOMPARE(sizes.count() + ends.count(), 0);
}

void TestVideoPlayerThread::pacing_data()
{
    QTest::addColumn<int>("delay");
    QTest::addColumn<QList<int>>("renderMs");
    QTest::addColumn<int>("period");
    QTest::addColumn<int>("sleep"); // per frame; 0: none

    QTest::newRow("renderers faster than the delay") << 30 << QList<int>{10, 12} << 30 << 18;
    QTest::newRow("a renderer slower than the delay") << 30 << QList<int>{10, 45} << 45 << 0;
    QTest::newRow("renderer exactly at the delay") << 40 << QList<int>{40} << 40 << 0;
    QTest::newRow("25 frames per second") << 40 << QList<int>{0, 0, 0} << 40 << 40;
}

void TestVideoPlayerThread::pacing()
{
    QFETCH(int, delay);
    QFETCH(QList<int>, renderMs);
    QFETCH(int, period);
    QFETCH(int, sleep);

    Rig rig(renderMs.size());
    rig.pelkcore.videoDelay = delay;
    for (int d = 0; d < renderMs.size(); ++d)
        rig.instant(d, renderMs[d]);
    rig.stopAfter = 6;
    rig.player.start();
    QVERIFY(rig.runToEnd());

    QCOMPARE(rig.outputTimes.size(), 6);
    for (int i = 1; i < rig.outputTimes.size(); ++i)
        QCOMPARE(FakeClock::ms(rig.outputTimes[i] - rig.outputTimes[i - 1]), period);
    const QList<int> waits = rig.clock.waits();
    if (sleep == 0)
        QVERIFY2(waits.isEmpty(), "the loop slept although a renderer used the whole period");
    else
        QCOMPARE(waits, QList<int>(6, sleep));
    // Every scene of every frame is the frame's own render.
    for (const PlaybackFrame& frame : rig.frames) {
        QCOMPARE(frame.frames.size(), renderMs.size());
        for (const cv::Mat& scene : frame.frames)
            QCOMPARE(frameTag(scene), int(frame.generation % 256));
        QVERIFY(!frame.exportMode);
    }
}

void TestVideoPlayerThread::pacingKeepsSchedule_data()
{
    QTest::addColumn<int>("delay");
    QTest::addColumn<int>("renderMs");
    QTest::addColumn<int>("outputMs");
    QTest::addColumn<int>("period");
    QTest::addColumn<QList<int>>("waits");

    // The output's time comes off the next frame's wait instead of adding to the period.
    QTest::newRow("work shorter than the delay") << 30 << 10 << 7 << 30 << QList<int>{20, 13, 13, 13, 13, 13, 13, 13};
    // Render and output together longer than the delay: a steady period of their sum,
    // no catch-up burst and no extra wait when the schedule starts anew.
    QTest::newRow("work longer than the delay") << 30 << 10 << 25 << 35 << QList<int>{20};
}

void TestVideoPlayerThread::pacingKeepsSchedule()
{
    QFETCH(int, delay);
    QFETCH(int, renderMs);
    QFETCH(int, outputMs);
    QFETCH(int, period);
    QFETCH(QList<int>, waits);

    Rig rig(2);
    rig.pelkcore.videoDelay = delay;
    rig.instant(0, renderMs);
    rig.instant(1, renderMs / 2);
    rig.outputMs = outputMs;
    rig.stopAfter = 8;
    rig.player.start();
    QVERIFY(rig.runToEnd());

    QCOMPARE(rig.outputTimes.size(), 8);
    for (int i = 1; i < rig.outputTimes.size(); ++i)
        QCOMPARE(FakeClock::ms(rig.outputTimes[i] - rig.outputTimes[i - 1]), period);
    QCOMPARE(rig.clock.waits(), waits);
}

void TestVideoPlayerThread::frameCarriesActiveBlockCopies()
{
    // Layer 0 shows block 1 in scene 0 and nothing in scene 1; layer 1 shows block 0 in both.
    Rig rig(2);
    rig.pelkcore.videoEditItems.append(PelkCore::VideoEditItem{});
    QWidget parent;
    std::vector<std::unique_ptr<VideoBlockWindow>> blocks;
    auto makeBlock = [&](int layer, int place, int white) {
        blocks.push_back(std::make_unique<VideoBlockWindow>(&parent));
        VideoBlockWindow* b = blocks.back().get();
        b->mpos = QPoint(layer, place);
        b->setVideo(QStringLiteral("t"), QStringLiteral("clip%1%2").arg(layer).arg(place), QIcon(), 8.0);
        b->AppendenW = white;
        b->whiteChannelState = true;
        rig.pelkcore.videoEditItems[layer].blockWindows.append(b);
    };
    makeBlock(0, 0, 10);
    makeBlock(0, 1, 20);
    makeBlock(1, 0, 30);
    rig.pelkcore.videoEditItems[0].selectedWindowIndex = {1, -1};
    rig.pelkcore.videoEditItems[1].selectedWindowIndex = {0, 0};
    InstantRenderer* r0 = rig.instant(0, 1);
    rig.instant(1, 1);
    rig.stopAfter = 1;
    rig.player.start();
    QVERIFY(rig.runToEnd());

    const PlaybackFrame frame = rig.framesCopy().value(0);
    QCOMPARE(frame.sceneBlocks.size(), 2);
    QCOMPARE(frame.sceneBlocks[0].size(), 2);
    QCOMPARE(frame.sceneBlocks[0][0].path, QStringLiteral("clip01"));
    QCOMPARE(frame.sceneBlocks[0][0].AppendedW, 20);
    QCOMPARE(frame.sceneBlocks[0][1].mpos, QPoint(1, 0));
    QCOMPARE(frame.sceneBlocks[0][1].endTime, 8.0);
    QCOMPARE(frame.sceneBlocks[1].size(), 1);
    QCOMPARE(frame.sceneBlocks[1][0].AppendedW, 30);
    QCOMPARE(r0->received().value(0).blocks.size(), 2);
    QCOMPARE(r0->received().value(0).blocks[0].path, QStringLiteral("clip01"));
}

void TestVideoPlayerThread::timedOutSceneIsBlackAndLateFrameIsRefused()
{
    // Scene 1's renderer always delivers a frame late, while the next frame waits for
    // its scenes; scene 0's is on time.
    Rig rig(2);
    rig.instant(0, 5);
    LateRenderer* late = rig.setRenderer<LateRenderer>(1, rig.player);
    rig.pelkcore.curr_Frames[1] = cv::Mat(30, 40, CV_8UC3, cv::Scalar(9, 9, 9));
    rig.pelkcore.animationDynamicParams.currRow = 7; // the animation editor's state
    bool afterTimeoutTaken = true;
    rig.player.setFrameOutput([&](const PlaybackFrame& frame) {
        // A frame of the current generation that arrives after the timeout is refused too.
        afterTimeoutTaken = rig.player.publishFrame(1, frame.generation, taggedFrame(frame.generation, 1), 1);
        std::lock_guard<std::mutex> lock(rig.outMutex);
        rig.frames.append(frame);
        if (rig.frames.size() == 3)
            rig.player.Stop();
        return OutputResult{};
    });
    rig.player.start();
    QVERIFY(rig.runToEnd());

    QCOMPARE(late->taken, (QList<bool>{false, false}));
    QVERIFY(!afterTimeoutTaken);
    QCOMPARE(rig.frames.size(), 3);
    for (const PlaybackFrame& frame : rig.frames) {
        QCOMPARE(frameTag(frame.frames[0]), int(frame.generation % 256));
        QVERIFY(isBlack(frame.frames[1]));
        QCOMPARE(frame.frames[1].cols, 40); // the size of the scene's last frame
        QCOMPARE(frame.frames[1].rows, 30);
    }
    QVERIFY(isBlack(rig.sceneFrame(1)));
    // Each frame waited the whole timeout for the missing scene; the first then paced
    // 30 - 5 ms, the later ones, far behind their schedule, went out at once.
    QCOMPARE(rig.clock.waits(), (QList<int>{2995, 25, 2995, 2995}));
    QCOMPARE(rig.pelkcore.animationDynamicParams.currRow, 7);
}

void TestVideoPlayerThread::publishedFrameIsTakenOrCopied_data()
{
    QTest::addColumn<bool>("keep");
    QTest::newRow("kept by the renderer: copied") << true;
    QTest::newRow("handed over: taken without a copy") << false;
}

void TestVideoPlayerThread::publishedFrameIsTakenOrCopied()
{
    QFETCH(bool, keep);
    Rig rig(1);
    auto* renderer = rig.setRenderer<OwnMatrixRenderer>(0, rig.pelkcore, rig.player, keep);
    rig.stopAfter = 3;
    rig.player.start();
    QVERIFY(rig.runToEnd());
    QCOMPARE(rig.frames.size(), 3);
    for (int i = 0; i < rig.frames.size(); ++i) {
        const PlaybackFrame& frame = rig.frames[i];
        // The renderer's later drawing never reaches a published frame.
        QCOMPARE(frameTag(frame.frames[0]), int(frame.generation % 256));
        if (!keep)
            QCOMPARE(static_cast<const uchar*>(frame.frames[0].data), renderer->handed[size_t(i)]);
    }
}

void TestVideoPlayerThread::exportWritesExactLengthAndEndsOnce()
{
    // 10 s at 25 FPS: 250 frames with records, progress after frames 1-249, the end once.
    Rig rig(1);
    rig.instant(0, 3);
    rig.pelkcore.FPS = 25;
    rig.bytesPerFrame = 100;
    rig.stopAfter = 260; // ten more frames of plain playback after the export
    QSignalSpy sizes(&rig.player, &VideoPlayerThread::SetExtractDataSize);
    QSignalSpy ends(&rig.player, &VideoPlayerThread::ExtractEnd);
    rig.player.startExport(10);
    QVERIFY(rig.runToEnd());

    int exported = 0;
    for (int i = 0; i < rig.frames.size(); ++i) {
        const bool expected = i < 250;
        QCOMPARE(rig.frames[i].exportMode, expected);
        exported += rig.frames[i].exportMode;
    }
    QCOMPARE(exported, 250);
    QCOMPARE(sizes.count(), 249);
    QCOMPARE(sizes.first().first().toString(), QStringLiteral("100.00 Byte"));
    QCOMPARE(sizes.last().first().toString(), VideoPlayerThread::formatBytes(24900));
    QCOMPARE(ends.count(), 1);
    QVERIFY(!rig.player.videoExtractionMode);
    QCOMPARE(rig.player.currFrameNumb.load(), 250);
    // No pacing during the export, pacing again afterwards.
    QCOMPARE(FakeClock::ms(rig.outputTimes[100] - rig.outputTimes[99]), 3);
    QCOMPARE(FakeClock::ms(rig.outputTimes[255] - rig.outputTimes[254]), 30);
}

void TestVideoPlayerThread::cancelledExportWritesNoMore()
{
    Rig rig(1, false);
    rig.instant(0, 0, false);
    rig.pelkcore.videoDelay = 1;
    QSignalSpy ends(&rig.player, &VideoPlayerThread::ExtractEnd);
    rig.player.startExport(1000);
    QTRY_VERIFY(rig.frameCount() >= 3);
    rig.player.cancelExport();
    const int exportedAtCancel = [&] {
        int n = 0;
        for (const PlaybackFrame& f : rig.framesCopy())
            n += f.exportMode;
        return n;
    }();
    QTRY_VERIFY(rig.frameCount() >= exportedAtCancel + 3); // playback goes on
    int exported = 0;
    for (const PlaybackFrame& f : rig.framesCopy())
        exported += f.exportMode;
    QCOMPARE(exported, exportedAtCancel);
    QCOMPARE(ends.count(), 0);
    QCOMPARE(rig.player.currFrameNumb.load(), 0);
}

void TestVideoPlayerThread::patchPanelShowsSampledImage_data()
{
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<bool>("pressed");
    QTest::addColumn<QSize>("design");
    QTest::addColumn<QString>("expected"); // "sharp", "smooth" or "default"

    // Panel 40 x 30 at stage scale 1, 10 px per LED cell.
    QTest::newRow("enlarged LEDs stay sharp") << false << false << QSize(4, 3) << "sharp";
    QTest::newRow("reduced image is smoothed") << false << false << QSize(400, 300) << "smooth";
    QTest::newRow("hidden panel") << true << false << QSize(4, 3) << "default";
    QTest::newRow("pressed panel") << false << true << QSize(4, 3) << "default";
}

void TestVideoPlayerThread::patchPanelShowsSampledImage()
{
    QFETCH(bool, hidden);
    QFETCH(bool, pressed);
    QFETCH(QSize, design);
    QFETCH(QString, expected);

    Rig rig(1);
    rig.instant(0, 1);
    PatchPanelFeed feed(&rig.pelkcore, &rig.player);
    GraphViewPatch panel(QSize(200, 200));
    panel.resize(40, 30);
    if (!hidden)
        panel.show();
    rig.pelkcore.patchInfo.patch = &panel;
    rig.pelkcore.patchInfo.def_Size = design;
    rig.pelkcore.patchInfo.def_PointSpacing = 10;
    QImage sampled(2, 1, QImage::Format_RGB888);
    sampled.setPixelColor(0, 0, Qt::red);
    sampled.setPixelColor(1, 0, Qt::blue);
    std::atomic<int> simulated{0};
    connect(&rig.player, &VideoPlayerThread::simulateScene, &rig.player,
            [&](const QVector<QColor>& colours) { simulated += colours.size() == 2; });
    rig.player.setFrameOutput([&](const PlaybackFrame&) {
        rig.player.Stop();
        return OutputResult{sampled, 0, {QColor(Qt::red), QColor(Qt::blue)}};
    });
    // A pressed panel takes no frames; the loop's image goes to currPatchImage only.
    panel.setImage(QImage(40, 30, QImage::Format_RGB888));
    panel.pressed = pressed;
    rig.player.start();
    QVERIFY(rig.runToEnd());
    QCoreApplication::processEvents();
    QCOMPARE(simulated.load(), 1);

    QImage current;
    {
        std::lock_guard<std::mutex> lock(rig.pelkcore.patchImageMutex);
        current = rig.pelkcore.currPatchImage;
    }
    if (expected == "default") {
        QCOMPARE(current.size(), QSize(40, 30));
        QCOMPARE(current.pixelColor(20, 15).alpha(), 0); // the transparent default picture
    } else {
        QCOMPARE(current, sampled); // unscaled
        const QImage shown = panel.image();
        QCOMPARE(shown.size(), QSize(40, 30));
        QCOMPARE(shown.pixelColor(0, 15), QColor(Qt::red));
        const QColor left = shown.pixelColor(19, 15);
        const QColor right = shown.pixelColor(20, 15);
        if (expected == "sharp") {
            QCOMPARE(left, QColor(Qt::red));
            QCOMPARE(right, QColor(Qt::blue));
        } else {
            QVERIFY2(right.red() > 0 && right.blue() > 0, "no smoothing between the two LEDs");
        }
    }
    rig.pelkcore.patchInfo.patch = nullptr;
}

void TestVideoPlayerThread::exportStartsFromPause()
{
    // The user paused playback, then exports: the export runs to its end at once.
    Rig rig(1);
    rig.instant(0, 1);
    rig.pelkcore.FPS = 4;
    rig.pelkcore.videoPlay.PlayPause = false;
    rig.player.start();
    QVERIFY(rig.player.pauseAndWait());
    std::atomic<int> ends{0};
    connect(&rig.player, &VideoPlayerThread::ExtractEnd, &rig.player, [&] { ++ends; }, Qt::DirectConnection);
    rig.player.startExport(2);
    QTRY_COMPARE(ends.load(), 1);
    QVERIFY(rig.player.pauseAndWait()); // paused again after the export
    int exported = 0;
    for (const PlaybackFrame& f : rig.framesCopy())
        exported += f.exportMode;
    QCOMPARE(exported, 8);
}

void TestVideoPlayerThread::pauseShowsPatchPictureAndResumes()
{
    Rig rig(1);
    rig.instant(0, 2);
    PatchPanelFeed feed(&rig.pelkcore, &rig.player);
    GraphViewPatch panel(QSize(200, 200));
    panel.resize(40, 30);
    panel.show();
    rig.pelkcore.patchInfo.patch = &panel;
    QPixmap picture(20, 10);
    picture.fill(Qt::red);
    rig.pelkcore.patchInfo.defn_Pixmap = picture;

    rig.pelkcore.videoPlay.PlayPause = false;
    rig.player.start();
    QVERIFY(rig.player.pauseAndWait());
    QCOMPARE(rig.frameCount(), 1); // the running frame ends, then the loop waits
    QTRY_COMPARE(panel.image().size(), QSize(40, 30));
    QTRY_COMPARE(QColor(panel.image().pixel(20, 15)), QColor(Qt::red));

    rig.player.resumePlayback();
    QTRY_VERIFY(rig.frameCount() >= 4);
    QVERIFY(rig.player.pauseAndWait());
    const int paused = rig.frameCount();
    QTest::qWait(50);
    QCOMPARE(rig.frameCount(), paused);
    // While paused the patch panel does not show playback frames.
    QCoreApplication::processEvents();
    QTRY_COMPARE(QColor(panel.image().pixel(20, 15)), QColor(Qt::red));

    QElapsedTimer t;
    t.start();
    rig.player.Stop();
    QVERIFY(rig.runToEnd(2000));
    QVERIFY(t.elapsed() < 2000);
    rig.pelkcore.patchInfo.patch = nullptr;
}

void TestVideoPlayerThread::stopEndsEveryWait_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("pacing wait") << "pacing";
    QTest::newRow("render wait") << "render";
    QTest::newRow("pause wait") << "pause";
}

void TestVideoPlayerThread::stopEndsEveryWait()
{
    // On the real clock: the pacing wait would last a minute and the render wait three
    // seconds; Stop must end either at once and leave no thread running.
    QFETCH(QString, where);
    Rig rig(1, false);
    rig.pelkcore.videoDelay = 60000;
    SceneRenderer* renderer = nullptr;
    if (where == "render")
        renderer = rig.setRenderer<HangingRenderer>(0);
    else
        renderer = rig.instant(0, 0, false);
    if (where == "pause") {
        rig.pelkcore.videoDelay = 1;
        rig.pelkcore.videoPlay.PlayPause = false;
    }
    rig.player.start();
    if (where == "render")
        QTRY_COMPARE(static_cast<HangingRenderer*>(renderer)->generations().size(), size_t(1));
    else
        QTRY_COMPARE(static_cast<InstantRenderer*>(renderer)->requests.load(), 1);
    if (where == "pause")
        QTRY_VERIFY(rig.player.isIdleInPause());

    QElapsedTimer t;
    t.start();
    rig.player.stopAndWait();
    QVERIFY2(t.elapsed() < 1500, qPrintable(QStringLiteral("stop took %1 ms").arg(t.elapsed())));
    QVERIFY(!rig.player.isRunning());
    QCOMPARE(rig.frameCount(), where == "pause" ? 1 : 0);
    const int finished = where == "render" ? static_cast<HangingRenderer*>(renderer)->finished.load()
                                           : static_cast<InstantRenderer*>(renderer)->finished.load();
    QCOMPARE(finished, 1);
}

void TestVideoPlayerThread::listPauseGivesUpFrameWaitingForRenderer()
{
    // The GUI pauses to edit the lists while a frame waits for a renderer that has not
    // finished: the pause is granted without waiting for the render timeout, and the
    // frame is dropped, not output later.
    Rig rig(1, false);
    HangingRenderer* hanging = rig.setRenderer<HangingRenderer>(0);
    rig.player.start();
    QTRY_COMPARE(hanging->generations().size(), size_t(1));
    QElapsedTimer t;
    t.start();
    {
        ShowListGate::PauseScope pause(rig.pelkcore.showGate);
        QVERIFY(t.elapsed() < 1500);
        QVERIFY(!rig.pelkcore.showGate.frameInProgress());
    }
    QTRY_VERIFY(rig.player.droppedFrames.load() >= 1);
    QTRY_VERIFY(hanging->generations().size() >= 2); // the next frame asks again
    QCOMPARE(rig.frameCount(), 0);
}

void TestVideoPlayerThread::userPauseIsAcknowledgedWithinTheFrame_data()
{
    QTest::addColumn<QString>("where"); // the wait the frame is in
    QTest::addColumn<bool>("direct");   // the flag written on the model, not through pauseAndWait()
    QTest::newRow("render wait, pauseAndWait") << "render" << false;
    QTest::newRow("render wait, flag written") << "render" << true;
    QTest::newRow("pacing wait, pauseAndWait") << "pacing" << false;
    QTest::newRow("pacing wait, flag written") << "pacing" << true;
}

void TestVideoPlayerThread::userPauseIsAcknowledgedWithinTheFrame()
{
    // On the real clock, a renderer that never finishes (the render wait would last a
    // minute) or a frame period of a minute: the pause is acknowledged within the frame,
    // the frame is given up, and play goes on with the next frame.
    QFETCH(QString, where);
    QFETCH(bool, direct);
    Rig rig(1, false);
    rig.player.setRenderTimeout(std::chrono::minutes(1));
    HangingRenderer* hanging = nullptr;
    InstantRenderer* instant = nullptr;
    if (where == "render") {
        hanging = rig.setRenderer<HangingRenderer>(0);
    } else {
        rig.pelkcore.videoDelay = 60000;
        instant = rig.instant(0, 0, false);
    }
    rig.player.start();
    if (hanging)
        QTRY_COMPARE(hanging->generations().size(), size_t(1));
    else
        QTRY_COMPARE(instant->requests.load(), 1);

    if (direct) {
        rig.pelkcore.videoPlay.PlayPause = false;
        QTRY_VERIFY_WITH_TIMEOUT(rig.player.isIdleInPause(), 20000);
    } else {
        QVERIFY(rig.player.pauseAndWait(std::chrono::seconds(20)));
    }
    QVERIFY(rig.player.isIdleInPause());
    QCOMPARE(rig.frameCount(), 0);
    QCOMPARE(rig.player.droppedFrames.load(), 1);

    rig.player.resumePlayback();
    if (hanging)
        QTRY_VERIFY(hanging->generations().size() >= 2);
    else
        QTRY_VERIFY(instant->requests.load() >= 2);
    QVERIFY(!rig.player.isIdleInPause());
}

void TestVideoPlayerThread::stoppedPlayerStartsAgain_data()
{
    QTest::addColumn<bool>("exporting");
    QTest::newRow("play") << false;
    QTest::newRow("export") << true;
}

void TestVideoPlayerThread::stoppedPlayerStartsAgain()
{
    // A player that was stopped (project closed) plays and exports again when started.
    QFETCH(bool, exporting);
    Rig rig(1);
    InstantRenderer* renderer = rig.instant(0, 1);
    rig.pelkcore.FPS = 4;
    rig.stopAfter = 3;
    rig.player.start();
    QVERIFY(rig.runToEnd());
    rig.player.stopAndWait();
    QCOMPARE(rig.frameCount(), 3);

    std::atomic<int> ends{0};
    connect(&rig.player, &VideoPlayerThread::ExtractEnd, &rig.player, [&] { ++ends; }, Qt::DirectConnection);
    {
        std::lock_guard<std::mutex> lock(rig.outMutex);
        rig.stopAfter = exporting ? -1 : 6;
    }
    if (exporting) {
        rig.player.startExport(2);
        QTRY_COMPARE(ends.load(), 1);
        rig.player.stopAndWait();
        int exported = 0;
        for (const PlaybackFrame& f : rig.framesCopy())
            exported += f.exportMode;
        QCOMPARE(exported, 8);
    } else {
        rig.player.start();
        QVERIFY(rig.runToEnd());
        QCOMPARE(rig.frameCount(), 6);
        QCOMPARE(ends.load(), 0);
    }
    QVERIFY(renderer->requests.load() > 3);
}

void TestVideoPlayerThread::handOversToTheGuiCoalesce()
{
    // An unpaced export of 40 frames while the GUI thread is busy: one hand-over waits
    // for the GUI, carrying the newest frame's colours, not 40 queued copies.
    Rig rig(1);
    rig.instant(0, 1);
    rig.pelkcore.FPS = 4;
    std::atomic<int> produced{0};
    rig.player.setFrameOutput([&](const PlaybackFrame&) {
        const int n = ++produced;
        return OutputResult{QImage(), 0, {QColor(n, 0, 0)}};
    });
    QList<QVector<QColor>> received;
    connect(&rig.player, &VideoPlayerThread::simulateScene, this,
            [&](const QVector<QColor>& colours) { received << colours; });
    std::atomic<int> ends{0};
    connect(&rig.player, &VideoPlayerThread::ExtractEnd, &rig.player, [&] { ++ends; }, Qt::DirectConnection);
    std::atomic<int> queued{0};
    connect(&rig.player, &VideoPlayerThread::handOverPending, &rig.player, [&] { ++queued; }, Qt::DirectConnection);
    rig.pelkcore.videoPlay.PlayPause = false; // stays paused after the export
    rig.player.startExport(10);
    while (ends.load() == 0) // no event processing meanwhile
        std::this_thread::yield();
    QVERIFY(rig.player.pauseAndWait());
    const int frames = produced.load();
    QVERIFY(frames >= 40);
    QCOMPARE(queued.load(), 1); // one delivery waits in the GUI's queue
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCOMPARE(received.size(), 1);
    QCOMPARE(received.first(), QVector<QColor>{QColor(frames, 0, 0)});
}

void TestVideoPlayerThread::formatBytes_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << qint64(0) << "0.00 Byte";
    QTest::newRow("bytes") << qint64(512) << "512.00 Byte";
    QTest::newRow("just below a KB") << qint64(1023) << "1023.00 Byte";
    QTest::newRow("KB") << qint64(1536) << "1.50 KB";
    QTest::newRow("MB") << qint64(1048576) << "1.00 MB";
    QTest::newRow("TB") << (qint64(1) << 40) << "1.00 TB";
    QTest::newRow("beyond TB stays in TB") << (qint64(1) << 50) << "1024.00 TB";
}

void TestVideoPlayerThread::formatBytes()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(VideoPlayerThread::formatBytes(bytes), text);
}

QTEST_MAIN(TestVideoPlayerThread)
#include "tst_videoplayerthread.moc"
