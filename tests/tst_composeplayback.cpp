// Composing while the show plays: blocks, layers and scenes are added, inserted,
// selected and removed, rows reordered and hidden, the loop switched, through the
// main window's handlers, while the playback thread and the scene renderers run
// with a real video and a procedural clip. Meant for ThreadSanitizer.
#include "composerfixture.h"
#include "renderfixture.h"

#include "VideoPlayer/labelvideodisplaylayer.h"
#include "engine/playback/videorendererthread.h"

#include <QTemporaryDir>
#include <QtTest>
#include <opencv2/core/utils/logger.hpp>

using namespace std::chrono_literals;

class TestComposePlayback : public QObject {
    Q_OBJECT
private slots:
    void editWhilePlaying();
};

void TestComposePlayback::editWhilePlaying()
{
    cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_ERROR);
    QTemporaryDir dir;
    constexpr int tag = 180;
    const QString video = renderfixture::writeTaggedVideo(dir.path(), "tag.avi", 40, 25, tag);
    QVERIFY(!video.isEmpty());

    ComposerFixture f;
    f.media->onAdd_VideoFile("tag.avi", video, QIcon(), 1.6);
    f.pelkcore.animationType = pelk::Plasma;
    QCOMPARE(f.clips->onCreateVideoIcon(), 0);
    VideoIconClass* videoTile = f.tile(0);
    VideoIconClass* clipTile = f.tile(1);
    auto put = [&f](VideoIconClass* tile, QPoint at) {
        f.pelkcore.draggedItem = tile;
        f.timeline->onDroppedItem(at, nullptr);
    };
    put(videoTile, QPoint(0, 0));
    put(clipTile, QPoint(1, 0));
    f.timeline->onMouseClickedVideoBlock(QPoint(0, 0));

    std::atomic<int> frames{0};
    std::atomic<int> scenesSeen{0};
    f.player.setFrameOutput([&](const PlaybackFrame& frame) {
        ++frames;
        scenesSeen = frame.frames.size();
        return OutputResult{};
    });
    f.player.setRenderTimeout(500ms);
    f.pelkcore.videoDelay = 2;
    f.pelkcore.FPS = 40;
    f.stage->btn_startStopClicked();
    QVERIFY(f.pelkcore.videoPlay.PlayPause.load());
    QTRY_VERIFY_WITH_TIMEOUT(frames.load() > 3, 15000);

    // The first scene shows the video's frames (red channel = the tag).
    GraphViewPatch* first = GraphViewPatch::of(f.pelkcore.lbl_Displays.at(0));
    auto showsTag = [&] {
        const QImage shown = first->image(); // once: the renderers replace it meanwhile
        return !shown.isNull() && shown.pixelColor(5, 5).red() == tag;
    };
    QTRY_VERIFY_WITH_TIMEOUT(showsTag(), 15000);

    for (int round = 0; round < 6; ++round) {
        const int before = frames.load();
        f.scenes->onBtnAddDisplayClicked(true);
        f.chooser->setCurrentIndex(f.chooser->count() - 1);
        f.timeline->onMouseClickedVideoBlock(QPoint(round % 2, 0));
        f.timeline->ADD_BLOCKONLAYER(0);
        f.timeline->onAddNextBlock(QPoint(1, 0));
        put(round % 2 ? videoTile : clipTile, QPoint(1, 1));
        f.timeline->onMouseClickedVideoBlock(QPoint(1, 1));
        f.timeline->onAddPreviousBlock(QPoint(0, 0));
        f.timeline->onDeleteWindow(QPoint(0, 0));
        f.timeline->onClickedRestartButton(true);
        if (round == 2)
            f.timeline->ADD_VIDEOEDITLAYER();
        // The top row to the bottom slot, and the new scene hidden and shown.
        LabelVideoDisplayLayer* top = f.pelkcore.lbl_DisplayLayerItems.first();
        top->move(top->x(), 2000);
        f.layers->onLayerItemReleased(top->objectName());
        top->showButtonState = !top->showButtonState;
        f.layers->onLayeritemShowBtnClicked(top->objectName());
        QTest::qWait(20); // queued running times and layer moves arrive
        if (round % 2)
            f.scenes->onBtnRemoveDisplayClicked(true);
        f.chooser->setCurrentIndex(0);
        f.timeline->onDeleteWindow(QPoint(1, f.pelkcore.videoEditItems.at(1).blockWindows.size() - 1));
        QVERIFY(f.pelkcore.videoPlay.PlayPause.load()); // no edit paused the show
        QTRY_VERIFY_WITH_TIMEOUT(frames.load() > before + 2, 15000);
    }
    QTRY_COMPARE_WITH_TIMEOUT(scenesSeen.load(), f.pelkcore.lbl_Displays.size(), 15000);
    QCOMPARE(f.renderers->count(), f.pelkcore.lbl_Displays.size());
    QCOMPARE(f.player.displayParams.size(), f.pelkcore.lbl_Displays.size());
    for (const auto& layer : f.pelkcore.videoEditItems)
        QCOMPARE(layer.selectedWindowIndex.size(), f.pelkcore.lbl_Displays.size());
    f.player.stopAndWait();
}

QTEST_MAIN(TestComposePlayback)
#include "tst_composeplayback.moc"
