// The block timing and colour panels while playback runs: their edits reach the
// frames, the renderers' running time reaches the timing panel, and blocks the
// panels are bound to are deleted under them. Meant for ThreadSanitizer.
#include "VideoPlayer/blocksettingwindow.h"
#include "VideoPlayer/timelineedits.h"
#include "VideoPlayer/videoblockwindow.h"
#include "VideoPlayer/videosettingwindow.h"
#include "renderfixture.h"

#include <QCheckBox>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QtTest>
#include <opencv2/core/utils/logger.hpp>

#include <mutex>
#include <set>
#include <thread>

using namespace renderfixture;
using namespace std::chrono_literals;

// Drives both panels through a fixed cycle of edits while playback runs, including deleting the
// block they are bound to, and checks afterwards that frames were made, running times arrived and
// the last typed red value reached a frame.
class TestBlockPanelsPlayback : public QObject {
    Q_OBJECT
private slots:
    void deleteBoundBlocksWhilePlaying();
};

void TestBlockPanelsPlayback::deleteBoundBlocksWhilePlaying()
{
    // Lowers OpenCV logging to errors only.
    cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_ERROR);
    QTemporaryDir dir;
    // An empty path means the video could not be written, and the test stops there.
    const QString video = writeTaggedVideo(dir.path(), "a.avi", 100, 25, 60);
    QVERIFY(!video.isEmpty());

    constexpr int layers = 2;
    RenderFixture f(layers, 3);
    PelkCore& pelkcore = f.pelkcore;
    // Each of the two layers gets three blocks on the same video, and block 0 of each layer is
    // selected.
    for (int l = 0; l < layers; ++l) {
        for (int b = 0; b < 3; ++b)
            f.fill(l, b, video, 0, 4);
        f.select(l, 0);
    }
    pelkcore.viewBlockIndex = QPoint(0, 0);

    BlockSettingWindow timing;
    VideoSettingWindow colours(&pelkcore.enableMultipleOperations);
    timing.show();
    colours.show();
    // The window must be exposed before mouse clicks on its check boxes can land.
    QVERIFY(QTest::qWaitForWindowExposed(&colours));
    auto* start = timing.findChild<QTimeEdit*>("tEdit_Start");
    auto* end = timing.findChild<QTimeEdit*>("tEdit_End");
    auto* current = timing.findChild<QTimeEdit*>("tEdit_CurrTime");
    auto* red = colours.findChild<QLineEdit*>("txt_red");
    auto* white = colours.findChild<QCheckBox*>("cbox_WhiteChannel");
    auto* operations = colours.findChild<QCheckBox*>("cbox_ColorOperations");

    // The renderer emits on its own thread; the panel gets it queued.
    int runningTimes = 0;
    // Both connections use the timing panel as context, so both slots run on the test thread; this
    // is why the counter below can be a plain int.
    connect(f.renderer(), &VideoRendererThread::setCurrTime, &timing, &BlockSettingWindow::setCurrTime);
    connect(f.renderer(), &VideoRendererThread::setCurrTime, &timing, [&](double) { ++runningTimes; });

    std::mutex seenMutex;
    std::set<int> redSeen;
    std::atomic<int> frames{0};
    // The output callback and the test thread both touch these values, so the counter is atomic
    // and the set is read and written only under the mutex.
    f.player.setFrameOutput([&](const PlaybackFrame& frame) {
        ++frames;
        std::lock_guard<std::mutex> lock(seenMutex);
        for (const QVector<BlockValues>& scene : frame.sceneBlocks)
            for (const BlockValues& block : scene)
                redSeen.insert(block.AppendedR);
        return OutputResult{};
    });
    pelkcore.FPS = 25;
    pelkcore.videoDelay = 2;
    f.player.setRenderTimeout(200ms);
    pelkcore.videoPlay.PlayPause = true;
    f.player.start();

    // Both panels always follow the same block, so a deletion unbinds both at once.
    auto bindTo = [&](VideoBlockWindow* block) {
        timing.SetParams(block);
        colours.SetParams(block);
    };
    bindTo(f.block(0, 0));

    int deleted = 0;
    int typedRed = 0;
    // A fixed number of edits, then more until playback made frames and reported a
    // running time, within a generous bound.
    const QDeadlineTimer bound(60000);
    auto enough = [&] { return frames.load() >= 20 && runningTimes > 0; };
    // At least 200 steps run; after that the loop goes on only while frames or running times are
    // short and the 60 s bound has not expired.
    for (int step = 0; step < 200 || (!enough() && !bound.hasExpired()); ++step) {
        PelkCore::VideoEditItem& layer = pelkcore.videoEditItems[step % layers];
        // Five actions in turn; with two layers, case 4 binds layer 0 on steps 4, 14, … and layer
        // 1 on steps 9, 19, ….
        switch (step % 5) {
        case 0:
            // The end stays 2 s after the start: step % 3 gives starts of 0, 1 or 2 s and ends of
            // 2, 3 or 4 s.
            start->setTime(QTime(0, 0, step % 3));
            end->setTime(QTime(0, 0, 2 + step % 3));
            break;
        case 1:
            // Values run from 10 to 109, so none of them is the 250 checked at the end.
            typedRed = 10 + step % 100;
            red->selectAll();
            QTest::keyClicks(red, QString::number(typedRed));
            break;
        case 2:
            QTest::mouseClick(white, Qt::LeftButton, {}, QPoint(8, white->height() / 2));
            QTest::mouseClick(operations, Qt::LeftButton, {}, QPoint(8, operations->height() / 2));
            break;
        case 3: {
            // The bound block goes while frames are in flight; its place is filled again.
            VideoBlockWindow* bound = colours.boundBlock();
            // A step 3 may find the panels unbound, and then it does nothing.
            if (!bound)
                break;
            const QPoint at = bound->mpos;
            QVERIFY(TimelineEdits::deleteBlock(pelkcore, at));
            // Delivers pending deferred deletions, so the block is really destroyed here while
            // playback goes on.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(!timing.boundBlock());
            QVERIFY(!colours.boundBlock());
            ++deleted;
            // Edits of unbound panels go nowhere.
            red->selectAll();
            QTest::keyClicks(red, QStringLiteral("5"));
            QTest::keyClick(end, Qt::Key_Up);
            // The freed place in the same layer gets a new block with the same video, is selected
            // again and becomes the viewed block.
            VideoBlockWindow* added = TimelineEdits::appendBlock(pelkcore, at.x(), &f.timeline);
            added->setVideo(QStringLiteral("a"), video, QIcon(), 4);
            f.select(at.x(), 0);
            pelkcore.viewBlockIndex = QPoint(at.x(), 0);
            break;
        }
        case 4:
            bindTo(layer.blockWindows.first());
            break;
        }
        // Delivers the queued running times and panel updates; the short sleep leaves time to the
        // playback side.
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(2ms);
    }
    // The last typed value reaches playback.
    bindTo(f.block(0, 0));
    red->selectAll();
    QTest::keyClicks(red, QStringLiteral("250"));
    QTRY_VERIFY([&] {
        std::lock_guard<std::mutex> lock(seenMutex);
        return redSeen.count(250) > 0;
    }());
    // Playback must stop before the locals captured by reference in the output callback go out of
    // scope.
    f.player.stopAndWait();
    QCoreApplication::processEvents();

    // With at least 200 steps, case 3 comes at least 40 times, so more than three deletions are
    // expected.
    QVERIFY(deleted > 3);
    QVERIFY(frames.load() >= 20);
    QVERIFY(typedRed > 0);
    QVERIFY(runningTimes > 0);
    QVERIFY(current->time().isValid());
}

QTEST_MAIN(TestBlockPanelsPlayback)
#include "tst_blockpanelsplayback.moc"
