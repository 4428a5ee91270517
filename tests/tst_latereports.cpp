// A renderer's "layer moved on" reports reaching a GUI thread that lags behind: a
// report is applied only under the choice it was made from and only to the scene it
// was made in, even when scenes were removed meanwhile; the renderer never takes the
// GUI following its own report for a choice, and a click takes effect at once.
#include "MainWindow/showpublisher.h"
#include "MainWindow/timelinehandlers.h"
#include "composerfixture.h"
#include "renderfixture.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace renderfixture;

namespace {

// Red tags of the three blocks' videos; a video's frame k has blue k.
constexpr int kTagA = 40;
constexpr int kTagB = 80;
constexpr int kTagC = 120;

struct LoopingLayer {
    QTemporaryDir dir;
    RenderFixture f{1, 3};
    TimelineHandlers timeline{&f.pelkcore, nullptr, nullptr, &f.player};

    LoopingLayer()
    {
        f.pelkcore.FPS = 25;
        f.player.loopEnable = true;
        showpublisher::install(f.pelkcore);
        f.pelkcore.videoEditItems[0].currDisplayIndex = 0;
        f.fill(0, 0, writeTaggedVideo(dir.path(), QStringLiteral("a.avi"), 5, 25, kTagA), 0, 100);
        f.fill(0, 1, writeTaggedVideo(dir.path(), QStringLiteral("b.avi"), 5, 25, kTagB), 0, 100);
        f.fill(0, 2, writeTaggedVideo(dir.path(), QStringLiteral("c.avi"), 30, 25, kTagC), 0, 100);
    }

    // One frame of the scene as the player orders it: with the show as published.
    cv::Vec3b render()
    {
        RenderRequest request;
        request.scene = 0;
        request.generation = 1;
        request.show = f.pelkcore.showSnapshot();
        const cv::Mat frame = f.renderer()->composeScene(request);
        return frame.type() == CV_8UC3 && !frame.empty() ? frame.at<cv::Vec3b>(0, 0) : cv::Vec3b(0, 0, 0);
    }

    // What the queued connection would deliver, whenever the GUI thread gets to it.
    void deliver(const QList<QVariant>& report)
    {
        timeline.onLayerMovedOn(report.at(0).toInt(), report.at(1).toInt(), report.at(2).toInt(),
                                report.at(3).toInt(), report.at(4).toULongLong());
    }

    int selection() const { return f.pelkcore.videoEditItems[0].selectedWindowIndex.value(0, -1); }
};

// The main window's composing part with two scenes that both play layer 0 looping from
// its first block (a, b, c as above, b a little longer); the renderers' reports reach
// the timeline through the queued connections the main window makes.
struct TwoScenes {
    QTemporaryDir dir;
    ComposerFixture f;

    TwoScenes()
    {
        f.pelkcore.FPS = 25;
        f.player.loopEnable = true;
        showpublisher::install(f.pelkcore);
        const QVector<QPair<int, int>> videos{{5, kTagA}, {10, kTagB}, {30, kTagC}};
        for (int b = 0; b < videos.size(); ++b) {
            const QString name = QStringLiteral("%1.avi").arg(b);
            VideoBlockWindow* block = f.block(0, b);
            block->setVideo(name, writeTaggedVideo(dir.path(), name, videos[b].first, 25, videos[b].second), QIcon(),
                            100);
            block->beginTime = 0;
            block->endTime = 100;
            block->valuesEdited();
        }
        f.scenes->onBtnAddDisplayClicked(true);
        for (int scene = 0; scene < 2; ++scene) {
            f.chooser->setCurrentIndex(scene);
            f.timeline->onMouseClickedVideoBlock(QPoint(0, 0));
        }
    }

    // One frame of the scene as the player orders it, its reports queued to the GUI.
    cv::Vec3b render(int scene)
    {
        RenderRequest request;
        request.scene = scene;
        request.generation = 1;
        request.show = f.pelkcore.showSnapshot();
        const cv::Mat frame = f.renderers->at(scene)->composeScene(request);
        return frame.type() == CV_8UC3 && !frame.empty() ? frame.at<cv::Vec3b>(0, 0) : cv::Vec3b(0, 0, 0);
    }
};

} // namespace

class TestLateReports : public QObject {
    Q_OBJECT

private slots:
    void reportsArriveAfterTheRendererMovedOnTwice_data()
    {
        QTest::addColumn<int>("click");    // the block the user clicks while the reports lag; -1: none
        QTest::addColumn<int>("playing");  // the tag the scene plays from then on
        QTest::addColumn<int>("selected"); // the selection once every report arrived

        QTest::newRow("no click: the selection catches up, the block plays on") << -1 << kTagC << 2;
        QTest::newRow("a click on another block wins over both reports") << 1 << kTagB << 1;
        QTest::newRow("a click on the marked block is a choice too") << 0 << kTagA << 0;
    }

    void reportsArriveAfterTheRendererMovedOnTwice()
    {
        QFETCH(int, click);
        QFETCH(int, playing);
        QFETCH(int, selected);

        LoopingLayer show;
        show.timeline.onMouseClickedVideoBlock(QPoint(0, 0));
        QCOMPARE(show.selection(), 0);
        QSignalSpy reports(show.f.renderer(), &VideoRendererThread::layerMovedOn);

        // The GUI thread turns no events: the layer moves on from a to b and on to c.
        cv::Vec3b last;
        for (int r = 0; r < 40 && reports.count() < 2; ++r)
            last = show.render();
        QCOMPARE(reports.count(), 2);
        QCOMPARE(int(last[2]), kTagC);
        QCOMPARE(show.selection(), 0);

        if (click >= 0)
            show.timeline.onMouseClickedVideoBlock(QPoint(0, click));

        // The reports arrive late, one frame apart; the scene neither jumps back nor
        // restarts its block.
        QVector<cv::Vec3b> frames;
        show.deliver(reports.at(0));
        frames << show.render() << show.render();
        show.deliver(reports.at(1));
        frames << show.render() << show.render();
        for (int i = 0; i < frames.size(); ++i) {
            QCOMPARE(int(frames[i][2]), playing);
            if (i > 0)
                QVERIFY2(frames[i][0] >= frames[i - 1][0], qPrintable(QStringLiteral("frame %1 went back").arg(i)));
        }
        QCOMPARE(reports.count(), 2);
        QCOMPARE(show.selection(), selected);
    }

    void reportsWaitWhileASceneIsRemoved_data()
    {
        QTest::addColumn<int>("removed"); // the scene removed while the reports wait
        QTest::newRow("the first: the second moves down") << 0;
        QTest::newRow("the second") << 1;
    }

    // Scene 0 moved on twice (a, b, c), scene 1 once (a, b), and neither report has
    // reached the GUI when a scene is removed. The scene left keeps playing its block
    // and its selection follows its own reports alone, never the removed scene's.
    void reportsWaitWhileASceneIsRemoved()
    {
        QFETCH(int, removed);
        const int left = 1 - removed;
        const int leftPlays = left == 0 ? 2 : 1;
        const int leftTag = left == 0 ? kTagC : kTagB;

        TwoScenes show;
        const QVector<int> movesWanted{2, 1};
        for (int scene = 0; scene < 2; ++scene) {
            QSignalSpy reports(show.f.renderers->at(scene), &VideoRendererThread::layerMovedOn);
            cv::Vec3b last;
            for (int r = 0; r < 40 && reports.count() < movesWanted[scene]; ++r)
                last = show.render(scene);
            QCOMPARE(reports.count(), movesWanted[scene]);
            QCOMPARE(int(last[2]), scene == 0 ? kTagC : kTagB);
        }
        const cv::Vec3b before = show.render(left);
        QCOMPARE(int(before[2]), leftTag);

        show.f.chooser->setCurrentIndex(removed);
        show.f.scenes->onBtnRemoveDisplayClicked(true);
        QCOMPARE(show.f.renderers->count(), 1);
        QCOMPARE(show.f.selection(0, 0), 0); // the reports still wait

        // The scene left plays on without a jump back, before and after the reports arrive.
        const cv::Vec3b waiting = show.render(0);
        QCOMPARE(int(waiting[2]), leftTag);
        QVERIFY2(waiting[0] > before[0], "the scene left restarted its block");
        QCoreApplication::sendPostedEvents();
        QCOMPARE(show.f.selection(0, 0), leftPlays);
        QCOMPARE(show.f.pelkcore.showSnapshot()->selection(0, 0), leftPlays);
        const cv::Vec3b arrived = show.render(0);
        QCOMPARE(int(arrived[2]), leftTag);
        QVERIFY2(arrived[0] > waiting[0], "the scene left restarted its block");
    }
};

QTEST_MAIN(TestLateReports)
#include "tst_latereports.moc"
