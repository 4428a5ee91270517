// Real scene renderers playing videos and clips on their own threads while the GUI
// thread deletes and adds blocks, moves selections, adds and removes scenes, edits
// and removes clips and closes the camera. Meant for ThreadSanitizer too.
#include "VideoPlayer/timelineedits.h"
#include "VideoPlayer/videoblockwindow.h"
#include "renderfixture.h"
#include "stagefixture.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>
#include <opencv2/core/utils/logger.hpp>
#include <opencv2/videoio.hpp>

#include <random>
#include <thread>

using namespace renderfixture;
using namespace std::chrono_literals;

class TestRendererConcurrency : public QObject {
    Q_OBJECT
private slots:
    void editShowWhileRenderersRun();
};

void TestRendererConcurrency::editShowWhileRenderersRun()
{
    cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_ERROR);
    QTemporaryDir dir;
    const QString videoA = writeTaggedVideo(dir.path(), "a.avi", 30, 25, 40);
    const QString videoB = writeTaggedVideo(dir.path(), "b.avi", 30, 25, 80);
    QVERIFY(!videoA.isEmpty() && !videoB.isEmpty());

    StageFixture stage;
    PelkCore& pelkcore = stage.pelkcore;
    VideoPlayerThread player(&pelkcore);
    auto renderers = std::make_unique<SceneRenderers>(&pelkcore, &player);
    renderers->addScene(); // the stage's first scene
    QWidget timeline;

    constexpr int layers = 2;
    for (int l = 0; l < layers; ++l) {
        PelkCore::VideoEditItem layer;
        layer.selectedWindowIndex = QVector<int>(pelkcore.lbl_Displays.size(), -1);
        pelkcore.videoEditItems.append(layer);
    }
    QStringList media{videoA, videoB};
    {
        ShowListGate::PauseScope pause(pelkcore.showGate);
        pelk::AnimationSettings clip;
        clip.width = 40;
        clip.height = 30;
        for (const char* kind : {"SimpleColor", "Rainbow", "ColorWave", "Camera", "CaptureScreen", "ScanLine"}) {
            pelkcore.animations.append(clip);
            pelkcore.animations_D.append(pelk::AnimationDynamicParams());
            media << clipKey(kind, pelkcore.animations.size() - 1);
        }
    }
    QVERIFY(player.cap.open(videoA.toStdString(), cv::CAP_FFMPEG)); // the camera

    std::mt19937 random(17);
    auto pick = [&](int n) { return n <= 0 ? 0 : int(random() % unsigned(n)); };
    // Every layer shows one of its blocks in the scene.
    auto selectSome = [&](int scene) {
        ShowListGate::PauseScope pause(pelkcore.showGate);
        for (PelkCore::VideoEditItem& layer : pelkcore.videoEditItems)
            layer.selectedWindowIndex[scene] = pick(layer.blockWindows.size());
    };
    auto addBlock = [&](int l) {
        VideoBlockWindow* block = TimelineEdits::appendBlock(pelkcore, l, &timeline);
        // Short blocks, so that layers move on often.
        block->setVideo(QStringLiteral("m"), media[pick(media.size())], QIcon(), 0.2);
    };
    for (int l = 0; l < layers; ++l) {
        for (int i = 0; i < 4; ++i)
            addBlock(l);
    }
    selectSome(0);

    std::atomic<int> frames{0};
    std::atomic<int> mismatched{0};
    std::atomic<int> shown{0};
    player.setFrameOutput([&](const PlaybackFrame& frame) {
        ++frames;
        if (frame.frames.size() != frame.sceneBlocks.size())
            ++mismatched;
        for (const cv::Mat& scene : frame.frames)
            if (!scene.empty() && cv::countNonZero(scene.reshape(1)) > 0)
                ++shown;
        return OutputResult{};
    });
    player.loopEnable = true;
    pelkcore.FPS = 25;
    pelkcore.videoDelay = 2;
    player.setRenderTimeout(200ms);
    pelkcore.videoPlay.PlayPause = true;
    player.start();

    int removedScenes = 0;
    int deletedBlocks = 0;
    // A fixed number of edits (every kind runs 25 times), then more until frames with
    // pictures came out, within a generous bound.
    const QDeadlineTimer bound(60000);
    auto enough = [&] { return frames.load() >= 20 && shown.load() > 0; };
    for (int step = 0; step < 200 || (!enough() && !bound.hasExpired()); ++step) {
        const int l = pick(layers);
        PelkCore::VideoEditItem& layer = pelkcore.videoEditItems[l];
        const int scenes = pelkcore.lbl_Displays.size();
        switch (step % 8) {
        case 0:
            addBlock(l);
            break;
        case 1: {
            ShowListGate::PauseScope pause(pelkcore.showGate);
            // Mostly a block, sometimes none.
            layer.selectedWindowIndex[pick(scenes)] = pick(layer.blockWindows.size() + 1) - 1;
            break;
        }
        case 2:
            if (layer.blockWindows.size() > 1 && TimelineEdits::deleteBlock(pelkcore, QPoint(l, pick(layer.blockWindows.size()))))
                ++deletedBlocks;
            break;
        case 3:
            if (scenes < 3) {
                {
                    ShowListGate::PauseScope pause(pelkcore.showGate);
                    stage.window->CreateDisplay();
                    renderers->addScene();
                }
                selectSome(scenes);
            }
            break;
        case 4:
            if (scenes > 1) {
                const int gone = pick(scenes);
                ShowListGate::PauseScope pause(pelkcore.showGate);
                QVERIFY(renderers->removeScene(gone));
                stage.window->RemoveDisplay(gone);
                ++removedScenes;
            }
            break;
        case 5: {
            // A clip is edited (new settings, state reset) or the last one removed and added back.
            ShowListGate::PauseScope pause(pelkcore.showGate);
            const int c = pick(pelkcore.animations.size());
            pelkcore.animations[c].width = 20 + pick(40);
            pelkcore.animations_D[c] = pelk::AnimationDynamicParams();
            if (step % 2) {
                pelk::AnimationSettings last = pelkcore.animations.takeLast();
                pelkcore.animations_D.removeLast();
                pelkcore.animations.append(last);
                pelkcore.animations_D.append(pelk::AnimationDynamicParams());
            }
            break;
        }
        case 6: {
            // The camera window closes the camera; a file stands in for the camera it
            // opens again (probing for a real camera on every frame would be slow).
            std::lock_guard<std::mutex> lock(player.capMutex);
            player.cap.release();
            player.cap.open((step % 2 ? videoB : videoA).toStdString(), cv::CAP_FFMPEG);
            break;
        }
        case 7:
            if (!layer.blockWindows.isEmpty()) {
                VideoBlockWindow* b = layer.blockWindows[pick(layer.blockWindows.size())];
                b->Contrast = pick(100) - 50; // no pause: values are read whole
                b->AppendedR = pick(60);
            }
            pelkcore.enableMultipleOperations = step % 2;
            pelkcore.hideVideoBackground = step % 3 == 0;
            break;
        }
        // The GUI's other work: panels' frames, deferred deletions.
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(2ms);
    }
    QElapsedTimer stopping;
    stopping.start();
    player.stopAndWait();
    QVERIFY(stopping.elapsed() < 3000);
    renderers.reset();
    QCoreApplication::processEvents();

    QCOMPARE(mismatched.load(), 0);
    QVERIFY(frames.load() >= 20);
    QVERIFY(shown.load() > 0);
    QVERIFY(removedScenes > 0);
    QVERIFY(deletedBlocks > 0);
}

QTEST_MAIN(TestRendererConcurrency)
#include "tst_rendererconcurrency.moc"
