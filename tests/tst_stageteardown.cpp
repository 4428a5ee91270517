// The stage window destroyed while playback runs: its destruction takes its panels out
// of the model, and nothing the loop or a renderer queued reaches a deleted panel.
// Meant for ThreadSanitizer too.
#include "MainWindow/showpublisher.h"
#include "Patch/graphviewpatch.h"
#include "engine/playback/videoplayerthread.h"
#include "VideoPlayer/videoplayerwindow.h"
#include "engine/model/pelkcore.h"

#include <QPointer>
#include <QtTest>

#include <atomic>
#include <thread>

namespace {

// Renders on the playback thread as the real renderers hand frames over: a picture to
// the scene's panel, read from the model inside the render, and a frame to the player.
class PanelRenderer : public SceneRenderer {
public:
    PanelRenderer(PelkCore& pelkcore, VideoPlayerThread& player) : m_pelkcore(pelkcore), m_player(player) {}
    void startRender(const RenderRequest& request) override
    {
        if (!m_pelkcore.showGate.beginRender(request.generation))
            return;
        if (FrameSink* panel = m_pelkcore.lbl_Displays.value(request.scene, nullptr)) {
            QImage picture(16, 12, QImage::Format_RGB888);
            picture.fill(Qt::darkCyan);
            panel->setImage(picture);
        }
        m_player.publishFrame(request.scene, request.generation, cv::Mat(12, 16, CV_8UC3, cv::Scalar(1, 2, 3)), 1);
        m_pelkcore.showGate.endRender();
    }
    void finish() override {}

private:
    PelkCore& m_pelkcore;
    VideoPlayerThread& m_player;
};

} // namespace

class TestStageTeardown : public QObject {
    Q_OBJECT
private slots:
    void destroyedStageLeavesNoPanelBehind();
};

void TestStageTeardown::destroyedStageLeavesNoPanelBehind()
{
    PelkCore pelkcore;
    VideoPlayerThread player(&pelkcore);
    pelkcore.videoEditItems.append(PelkCore::VideoEditItem{});
    pelkcore.videoEditItems[0].selectedWindowIndex = QVector<int>{-1};
    showpublisher::install(pelkcore); // the GUI's show hand-over: the layer plays

    auto* window = new VideoPlayerWindow(&pelkcore, &player);
    window->Set_Params();
    window->CreateDisplay();
    QImage picture(40, 30, QImage::Format_ARGB32);
    picture.fill(Qt::white);
    window->addPatch(40, 30, picture);
    window->show();
    QCOMPARE(pelkcore.lbl_Displays.size(), 1);
    QVERIFY(pelkcore.patchInfo.patch);
    pelkcore.curr_Frames.resize(1);
    player.displayParams.resize(1);
    PanelRenderer renderer(pelkcore, player);
    player.displayParams[0].renderer = &renderer;

    std::atomic<int> frames{0};
    player.setFrameOutput([&](const PlaybackFrame&) {
        ++frames;
        QImage leds(4, 3, QImage::Format_ARGB32);
        leds.fill(Qt::red);
        return OutputResult{leds, 0, {QColor(Qt::red)}};
    });
    pelkcore.videoDelay = 1;
    player.resumePlayback();
    player.start();
    QTRY_VERIFY_WITH_TIMEOUT(frames.load() >= 3, 20000);
    QPointer<GraphViewPatch> patchPanel = GraphViewPatch::of(pelkcore.patchInfo.patch);
    QTRY_VERIFY(!patchPanel->image().isNull());

    // Frames keep coming while the GUI thread does not look: hand-overs are pending.
    const int before = frames.load();
    while (frames.load() < before + 10)
        std::this_thread::yield();
    delete window;
    QVERIFY(patchPanel.isNull());
    QVERIFY(pelkcore.lbl_Displays.isEmpty());
    QVERIFY(!pelkcore.patchInfo.patch);
    QVERIFY(!pelkcore.patch);

    // Playback goes on without a stage; what was queued for the panels is dropped.
    const int after = frames.load();
    QTRY_VERIFY_WITH_TIMEOUT(frames.load() >= after + 10, 20000);
    QTest::qWait(20);
    player.stopAndWait();
    QCoreApplication::processEvents();
}

QTEST_MAIN(TestStageTeardown)
#include "tst_stageteardown.moc"
