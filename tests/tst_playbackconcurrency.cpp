// Playback running on real threads while the GUI thread edits the timeline: blocks
// are appended, selected, refilled and deleted during playback, renderers finish late,
// and no frame ever carries a render of another frame. Meant for ThreadSanitizer too.
#include "VideoPlayer/timelineedits.h"
#include "VideoPlayer/videoblockwindow.h"
#include "engine/playback/videoplayerthread.h"
#include "fakeplayback.h"
#include "engine/model/pelkcore.h"

#include <QElapsedTimer>
#include <QtTest>

#include <random>

using namespace std::chrono_literals;
using namespace fakeplayback;

class TestPlaybackConcurrency : public QObject {
    Q_OBJECT
private slots:
    void editTimelineWhilePlaying();
};

void TestPlaybackConcurrency::editTimelineWhilePlaying()
{
    constexpr int scenes = 2;
    constexpr int layers = 2;
    PelkCore pelkcore;
    VideoPlayerThread player(&pelkcore);
    QWidget timeline;
    for (int l = 0; l < layers; ++l) {
        pelkcore.videoEditItems.append(PelkCore::VideoEditItem{});
        pelkcore.videoEditItems[l].selectedWindowIndex = QVector<int>(scenes, -1);
        for (int i = 0; i < 3; ++i)
            TimelineEdits::appendBlock(pelkcore, l, &timeline);
    }
    pelkcore.curr_Frames.resize(scenes);
    player.displayParams.resize(scenes);
    std::vector<std::unique_ptr<ThreadedRenderer>> renderers;
    for (int d = 0; d < scenes; ++d) {
        // Every fifth render of scene 1 outlasts the render timeout by far.
        renderers.push_back(std::make_unique<ThreadedRenderer>(
            pelkcore, player, [d](int n) { return d == 1 && n % 5 == 0 ? 15 : 1; }));
        player.displayParams[d].renderer = renderers.back().get();
    }
    player.setRenderTimeout(5ms);
    pelkcore.videoDelay = 2;
    pelkcore.videoPlay.PlayPause = true;

    std::atomic<int> frames{0};
    std::atomic<int> foreignFrames{0};
    std::atomic<int> badPaths{0};
    player.setFrameOutput([&](const PlaybackFrame& frame) {
        ++frames;
        for (const cv::Mat& scene : frame.frames) {
            if (!isBlack(scene) && frameTag(scene) != int(frame.generation % 256))
                ++foreignFrames;
        }
        for (const QVector<BlockValues>& blocks : frame.sceneBlocks)
            for (const BlockValues& b : blocks)
                if (b.path != QLatin1String("-1") && !b.path.startsWith(QLatin1String("clip-")))
                    ++badPaths;
        return OutputResult{};
    });
    player.start();

    std::mt19937 random(14);
    auto pick = [&](int n) { return n <= 0 ? 0 : int(random() % unsigned(n)); };
    // The GUI thread's other work between rounds of edits: events are handled and the
    // player delivers a frame, so every round of edits lands while frames are made.
    auto nextFrame = [&] {
        QCoreApplication::processEvents(); // deferred deletions and patch images
        const int before = frames.load();
        return QTest::qWaitFor([&] { return frames.load() > before; }, 20000);
    };
    // A fixed number of rounds, then more until a late frame was refused too (a loaded
    // machine can keep the player's own frame longer than the late render for a while).
    constexpr int rounds = 60;
    constexpr int maxRounds = 3000;
    int deleted = 0;
    int round = 0;
    int roundsWithoutFrame = 0;
    auto enough = [&] { return frames.load() >= 20 && renderers[1]->refused.load() > 0; };
    for (; round < rounds || (!enough() && round < maxRounds); ++round) {
        for (int edit = 0; edit < 4; ++edit) {
            const int step = round * 4 + edit;
            const int l = pick(layers);
            PelkCore::VideoEditItem& layer = pelkcore.videoEditItems[l];
            switch (edit) {
            case 0:
                TimelineEdits::appendBlock(pelkcore, l, &timeline);
                break;
            case 1: {
                ShowListGate::PauseScope pause(pelkcore.showGate);
                layer.selectedWindowIndex[pick(scenes)] = layer.blockWindows.isEmpty() ? -1 : pick(layer.blockWindows.size());
                break;
            }
            case 2:
                if (!layer.blockWindows.isEmpty()) {
                    VideoBlockWindow* b = layer.blockWindows[pick(layer.blockWindows.size())];
                    b->setVideo("t", QStringLiteral("clip-%1").arg(step), QIcon(), 5.0); // no pause: values are read whole
                    b->AppendenW = step % 256;
                    b->Contrast = -(step % 255);
                }
                break;
            default:
                if (layer.blockWindows.size() > 1 && TimelineEdits::deleteBlock(pelkcore, QPoint(l, pick(layer.blockWindows.size()))))
                    ++deleted;
            }
        }
        if (!nextFrame())
            ++roundsWithoutFrame;
    }
    QElapsedTimer stopping;
    stopping.start();
    player.stopAndWait();
    QVERIFY(stopping.elapsed() < 2000);
    QVERIFY(!player.isRunning());
    QCoreApplication::processEvents();

    QCOMPARE(foreignFrames.load(), 0);
    QCOMPARE(badPaths.load(), 0);
    QCOMPARE(roundsWithoutFrame, 0);
    QVERIFY(frames.load() >= 20);
    QVERIFY(deleted > 10);
    QVERIFY2(renderers[1]->refused.load() > 0, "no renderer was ever late");
    QVERIFY(renderers[0]->rendered.load() > 0);
    QVERIFY(renderers[0]->blocksSeen.load() + renderers[1]->blocksSeen.load() > 0);
}

QTEST_MAIN(TestPlaybackConcurrency)
#include "tst_playbackconcurrency.moc"
