// Playback reports, the GUI decides: a renderer moving a looping layer on keeps the
// block in its own state and reports it queued; only the GUI writes the user's
// selections, for the scene the report names and without pausing the show. The
// capture frame follows the clips playback plays and goes with the main window, whose
// close ends the program; a clip's running state is copied for the editor between two
// drawings.

#include "engine/playback/scenerenderers.h"
#include "VideoPlayer/videoblockwindow.h"
#include "engine/playback/videoplayerthread.h"
#include "engine/playback/videorendererthread.h"
#include "Animations/capturewindow.h"
#include "Animations/mainanimationwindow.h"
#include "MainWindow/outputcommands.h"
#include "engine/output/artnetdiscovery.h"
#include "fakeplatform.h"
#include "mainwindow.h"
#include "engine/model/pelkcore.h"
#include "Project/projectcapture.h"
#include "engine/files/projectsnapshot.h"
#include "recordingprompter.h"
#include "renderfixture.h"
#include "MainWindow/scenehandlers.h"
#include "eventloopcheck.h"
#include "testenv.h"

#include <QApplication>
#include <QComboBox>
#include <QNetworkDatagram>
#include <QNetworkProxy>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

#include <atomic>
#include <memory>
#include <thread>

namespace {

pelk::AnimationSettings clipOfSize(int width, int height)
{
    pelk::AnimationSettings s;
    s.width = width;
    s.height = height;
    return s;
}

// A main window whose first layer holds the given media in its first blocks, the
// first block selected for scene 1, looping on.
struct LoopingShow {
    QTemporaryDir dir;
    RecordingPrompter prompter;
    FakePlatform platform{dir.path()};
    std::unique_ptr<MainWindow> window;

    PelkCore& pelkcore() const { return *window->pelkcore; }
    VideoPlayerThread& player() const { return *window->videoPlayer_th; }

    LoopingShow()
    {
        window = std::make_unique<MainWindow>(platform.services());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        pelkcore().FPS = 25;
        pelkcore().videoDelay = 1;
        player().loopEnable = true;
    }

    ~LoopingShow()
    {
        window.reset();
    }

    int addClip(const pelk::AnimationSettings& settings)
    {
        ShowListGate::PauseScope pause(pelkcore().showGate);
        pelkcore().animations.append(settings);
        pelkcore().animations_D.append(pelk::AnimationDynamicParams());
        pelkcore().refreshShow();
        return pelkcore().animations.size() - 1;
    }

    VideoBlockWindow* block(QPoint at) const { return pelkcore().videoEditItems[at.x()].blockWindows[at.y()]; }

    // Puts media on block `at` with the time window 0..end s.
    void put(QPoint at, const QString& path, double end)
    {
        VideoBlockWindow* b = block(at);
        b->setVideo(QStringLiteral("media"), path, QIcon(), end);
        b->endTime = end;
        b->valuesEdited();
    }

    // A click on the block: selects it for the scene the timeline shows.
    void select(QPoint at) { emit block(at)->MouseClicked(at); }

    void play()
    {
        pelkcore().videoPlay.PlayPause = true;
        player().start();
    }
};

} // namespace

class TestPlaybackReports : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy); }

    // Save Project's snapshot reads selections only the GUI writes: while the GUI
    // thread is busy, the layer moves on in the renderer and the selection stays;
    // the reports then bring it to the renderer's block.
    void savingWhileLayersLoop()
    {
        LoopingShow show;
        const int clip = show.addClip(clipOfSize(8, 6));
        const QString key = renderfixture::clipKey(QStringLiteral("SimpleColor"), clip);
        show.put(QPoint(0, 0), key, 0.05);
        show.put(QPoint(0, 1), key, 0.05);
        show.select(QPoint(0, 0));

        VideoRendererThread* renderer = show.window->sceneRenderers().at(0);
        std::atomic<int> moves{0};
        std::atomic<int> lastBlock{-1};
        connect(
            renderer, &VideoRendererThread::layerMovedOn, renderer,
            [&](int, int, int, int to) {
                lastBlock = to;
                ++moves;
            },
            Qt::DirectConnection);
        show.play();
        // The GUI thread takes save snapshots without turning the event loop.
        QDeadlineTimer bound(20000);
        while (moves.load() < 4 && !bound.hasExpired()) {
            const project::Snapshot saved = ProjectCapture::fromCore(show.pelkcore());
            QCOMPARE(saved.layers.value(0).selectedWindowIndex, QVector<int>({0}));
        }
        QVERIFY(moves.load() >= 4);
        show.player().stopAndWait();
        const int last = lastBlock.load();
        QCoreApplication::processEvents();
        QCOMPARE(show.pelkcore().videoEditItems[0].selectedWindowIndex, QVector<int>({last}));
        QCOMPARE(ProjectCapture::fromCore(show.pelkcore()).layers[0].selectedWindowIndex, QVector<int>({last}));
    }

    // A report names its scene: scene 1 moving on leaves scene 2, shown, as the user
    // left it (nothing selected); and no report costs a frame.
    void aSecondSceneWhileSceneOneLoops()
    {
        LoopingShow show;
        const QString a = renderfixture::writeTaggedVideo(show.dir.path(), QStringLiteral("a.avi"), 3, 25, 40);
        const QString b = renderfixture::writeTaggedVideo(show.dir.path(), QStringLiteral("b.avi"), 3, 25, 80);
        QVERIFY(!a.isEmpty() && !b.isEmpty());
        show.put(QPoint(0, 0), a, 0.3);
        show.put(QPoint(0, 1), b, 0.3);
        show.select(QPoint(0, 0));
        show.window->sceneHandlers().onBtnAddDisplayClicked();
        show.pelkcore().cbox_Display->setCurrentIndex(1);
        QCOMPARE(show.pelkcore().videoEditItems[0].selectedWindowIndex, QVector<int>({0, -1}));

        show.play();
        // Scene 1 goes on to b and back to a, as its reports arrive.
        QTRY_COMPARE_WITH_TIMEOUT(show.pelkcore().videoEditItems[0].selectedWindowIndex.value(0), 1, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(show.pelkcore().videoEditItems[0].selectedWindowIndex.value(0), 0, 20000);
        show.player().stopAndWait();
        QCoreApplication::processEvents();
        QCOMPARE(show.pelkcore().videoEditItems[0].selectedWindowIndex.value(1), -1);
    }

    void framesDroppedPerTransition()
    {
        LoopingShow show;
        const int clip = show.addClip(clipOfSize(8, 6));
        const QString key = renderfixture::clipKey(QStringLiteral("SimpleColor"), clip);
        show.put(QPoint(0, 0), key, 0.05);
        show.put(QPoint(0, 1), key, 0.05);
        show.select(QPoint(0, 0));
        VideoRendererThread* renderer = show.window->sceneRenderers().at(0);
        // Counted on the GUI thread: the reports are emitted on the renderer's.
        int moved = 0;
        QObject counter;
        connect(renderer, &VideoRendererThread::layerMovedOn, &counter, [&moved] { ++moved; },
                Qt::QueuedConnection);

        show.play();
        // Each report is applied by the GUI as it arrives.
        QTRY_VERIFY_WITH_TIMEOUT(moved >= 6, 20000);
        show.player().stopAndWait();
        QCOMPARE(show.player().droppedFrames.load(), 0);
    }

    // Playback shows the capture frame while a screen-capture clip plays and hides
    // it when playback ends.
    void captureFrameShownWhileACaptureClipPlays()
    {
        LoopingShow show;
        CaptureWindow* frame = show.pelkcore().capture;
        QVERIFY(frame);
        QVERIFY(!frame->isVisible());
        const int clip = show.addClip(clipOfSize(8, 6));
        show.put(QPoint(0, 0), renderfixture::clipKey(QStringLiteral("CaptureScreen"), clip), 100);
        show.select(QPoint(0, 0));

        show.play();
        QTRY_VERIFY_WITH_TIMEOUT(frame->isVisible(), 20000);
        show.player().stopAndWait();
        QTRY_VERIFY_WITH_TIMEOUT(!frame->isVisible(), 20000);
    }

    // The user closes the main window (nothing unsaved) while a screen-capture clip
    // plays: the program's event loop ends because the last window closed, no window
    // stays shown, and the Art-Net poll stops with the window.
    void closingTheMainWindowEndsTheProgram()
    {
        LoopingShow show;
        CaptureWindow* frame = show.pelkcore().capture;
        ArtNetDiscovery* discovery = show.window->outputCommands().discovery();
        // Bound after the window's socket, it takes the polls sent to the port.
        QUdpSocket node;
        node.setProxy(QNetworkProxy::NoProxy);
        QVERIFY(node.bind(QHostAddress::AnyIPv4, show.platform.artNet->port(),
                          QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint));
        const int clip = show.addClip(clipOfSize(8, 6));
        show.put(QPoint(0, 0), renderfixture::clipKey(QStringLiteral("CaptureScreen"), clip), 100);
        show.select(QPoint(0, 0));
        show.play();
        QTRY_VERIFY_WITH_TIMEOUT(frame->isVisible(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(node.hasPendingDatagrams(), 20000);

        show.window->setWindowModified(false);
        QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
        QVERIFY2(eventloopcheck::endsAfter([&show] { show.window->close(); }),
                 "the event loop went on after the main window closed");
        QCOMPARE(lastClosed.count(), 1);
        QVERIFY(!show.window->isVisible());
        QTRY_VERIFY(!frame->isVisible());
        for (QWidget* top : QApplication::topLevelWidgets())
            QVERIFY2(!top->isVisible(), qPrintable(top->metaObject()->className()));

        // Nothing is polled any more: the timer is stopped and the socket closed.
        QVERIFY(!discovery->pollTimer().isActive());
        QVERIFY(!discovery->isBound());
        const int polls = discovery->pollsSent();
        while (node.hasPendingDatagrams())
            node.receiveDatagram();
        QTest::qWait(2500); // two poll intervals and more
        QCOMPARE(discovery->pollsSent(), polls);
        QVERIFY(!node.hasPendingDatagrams());
    }

    // Opening a clip that plays copies its running state between two drawings.
    void openingAPlayingClip()
    {
        LoopingShow show;
        pelk::AnimationSettings line = clipOfSize(8, 6);
        line.smoothLineSetting.speed = 100; // each drawing pauses inside, its lock held
        const int playing = show.addClip(line);
        const int other = show.addClip(clipOfSize(8, 6));
        show.put(QPoint(0, 0), renderfixture::clipKey(QStringLiteral("SmoothLine"), playing), 100);
        show.select(QPoint(0, 0));
        show.play();
        QTest::qWait(700);
        // Row 0 ("None") starts no preview, which would draw into the copy.
        show.window->mainAnimWindow->openClip(playing, MainAnimationWindow::VideoAnimation, 0);

        // A drawing in progress (the clip's lock held, its state half written) is
        // waited for: the editor gets the state the drawing leaves.
        std::atomic<bool> drawing{false};
        std::thread renderer([&] {
            std::lock_guard<std::mutex> lock(show.pelkcore().clipStateLocks.forClip(other));
            show.pelkcore().animations_D[other].currSmoothLinePos = -1;
            drawing = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            show.pelkcore().animations_D[other].currSmoothLinePos = 4321;
        });
        while (!drawing.load())
            std::this_thread::yield();
        show.window->mainAnimWindow->openClip(other, MainAnimationWindow::VideoAnimation, 0);
        renderer.join();
        QCOMPARE(show.pelkcore().animationDynamicParams.currSmoothLinePos, 4321);
        show.player().stopAndWait();
    }
};

QTEST_MAIN(TestPlaybackReports)
#include "tst_playbackreports.moc"
