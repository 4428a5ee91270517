// A renderer's "layer moved on" reports reaching a GUI thread that lags behind: a
// report is applied only under the choice it was made from, the renderer never takes
// the GUI following its own report for a choice, and a click takes effect at once.
#include "MainWindow/showpublisher.h"
#include "MainWindow/timelinehandlers.h"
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
};

QTEST_MAIN(TestLateReports)
#include "tst_latereports.moc"
