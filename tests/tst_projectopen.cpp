// Opening a project into the main window: a saved show comes back whole in a fresh
// window and saves to the same project again (empty and extreme shows in
// tst_projectopenbounds), and a second project replaces the first whole. Refused files
// and missing media, the Open commands and the auto start are in
// tst_projectopenrefusals, tst_projectopencommands and tst_projectautostart.

#include "projectopenrig.h"

#include <QSignalSpy>

using namespace projectopen;

class TestProjectOpen : public ProjectOpenTest {
    Q_OBJECT

private slots:
    void roundTrip_data()
    {
        QTest::addColumn<project::Snapshot>("saved");
        const QString media = m_media.path();
        QTest::newRow("whole sample") << projectfixture::sample(media);
        QTest::newRow("another variant") << projectfixture::sample(media, 2);
        project::Snapshot noPatch = projectfixture::sample(media);
        noPatch.patchPanel.reset();
        noPatch.patch.reset();
        QTest::newRow("no patch") << noPatch;
        project::Snapshot zoomed = projectfixture::sample(media, 1);
        zoomed.scale = 0.5;
        zoomed.swatches.clear();
        QTest::newRow("zoomed, no swatches") << zoomed;
    }

    void roundTrip()
    {
        QFETCH(project::Snapshot, saved);
        checkRoundTrip(saved);
    }

    // A second project replaces the first whole, the patch included, and the clips
    // are numbered from 0 again.
    void openingReplacesTheWorkspace()
    {
        QTemporaryDir dir;
        RecordingPrompter prompter;
        const project::Snapshot big = projectfixture::sample(m_media.path(), 2);
        project::Snapshot small;
        small.library = {projectfixture::clipItem(QStringLiteral("Only"), 0)};
        small.clips.resize(1);
        small.clips[0].kind = pelk::SimpleColor;
        small.layers.resize(1);
        project::Block block;
        block.path = small.library[0].filePath;
        block.title = QStringLiteral("Only");
        block.duration = 120;
        block.endTime = 120;
        small.layers[0].blocks = {block};
        small.layers[0].selectedWindowIndex = {0};
        small.layers[0].currDisplayIndex = 0;
        small.scenes.resize(1);
        small.scenes[0].objName = QStringLiteral("Display 0");
        small.scenes[0].geometry = QRect(1, 2, 300, 200);

        Workspace ws(dir.path());
        QVERIFY(ws.window->OpenSelectedProject(saveProject(dir, QStringLiteral("big"), big)));
        QVERIFY(ws.window->OpenSelectedProject(saveProject(dir, QStringLiteral("small"), small)));
        const project::Snapshot now = ws.snapshot();
        QVERIFY2(ProjectDocument::same(now, expectedAfterOpen(small, now)), qPrintable(describe(now)));
        PelkCore& pelkcore = *ws.window->pelkcore;
        QCOMPARE(pelkcore.animations.size(), 1);
        QVERIFY(pelkcore.devices.isEmpty());
        QVERIFY(pelkcore.patchInfo.def_pikselsPos.isEmpty());
        QVERIFY(!pelkcore.patch && !pelkcore.patchInfo.patch);
        QCOMPARE(pelkcore.cbox_Display->count(), 1);
        QCOMPARE(pelkcore.lbl_DisplayLayerItems.size(), 1);
        QCOMPARE(ws.window->windowTitle(), QStringLiteral("Talumox VUM - small[*]"));
        QCOMPARE(prompter.messages, QStringList());
    }

    // A looping layer of the first project moves on (its report queued to the GUI),
    // then a project of the same layout is opened before the report arrives: the
    // report belongs to the closed project and changes nothing of the new one.
    void aReportOfTheClosedProjectIsNotApplied()
    {
        QTemporaryDir dir;
        RecordingPrompter prompter;
        constexpr int tagA = 60, tagB = 200;
        project::Snapshot looping;
        looping.layers.resize(1);
        const QVector<QPair<int, int>> videos{{5, tagA}, {30, tagB}};
        for (int b = 0; b < videos.size(); ++b) {
            const QString name = QStringLiteral("%1.avi").arg(b);
            project::Block block;
            block.path =
                renderfixture::writeTaggedVideo(dir.path(), name, videos[b].first, 25, videos[b].second);
            block.title = name;
            block.duration = 100;
            block.endTime = 100;
            looping.layers[0].blocks << block;
        }
        looping.layers[0].selectedWindowIndex = {0};
        looping.layers[0].currDisplayIndex = 0;
        looping.scenes.resize(1);
        looping.scenes[0].objName = QStringLiteral("Display 0");
        looping.scenes[0].geometry = QRect(1, 2, 300, 200);

        Workspace ws(dir.path());
        PelkCore& pelkcore = *ws.window->pelkcore;
        QVERIFY(ws.window->OpenSelectedProject(saveProject(dir, QStringLiteral("first"), looping)));
        pelkcore.FPS = 25;
        ws.window->videoPlayer_th->loopEnable = true;
        const auto render = [&] {
            RenderRequest request;
            request.scene = 0;
            request.generation = 1;
            request.show = pelkcore.showSnapshot();
            const cv::Mat frame = ws.window->sceneRenderers().at(0)->composeScene(request);
            return frame.type() == CV_8UC3 && !frame.empty() ? int(frame.at<cv::Vec3b>(0, 0)[2]) : -1;
        };
        {
            QSignalSpy moved(ws.window->sceneRenderers().at(0), &VideoRendererThread::layerMovedOn);
            for (int r = 0; r < 20 && moved.isEmpty(); ++r)
                render();
            QCOMPARE(moved.count(), 1);
        }
        QCOMPARE(pelkcore.videoEditItems.at(0).selectedWindowIndex, QVector<int>{0}); // the report waits

        const QString second = saveProject(dir, QStringLiteral("second"), looping);
        QVERIFY(ws.window->OpenSelectedProject(second));
        QCoreApplication::sendPostedEvents();
        QCOMPARE(pelkcore.videoEditItems.at(0).selectedWindowIndex, QVector<int>{0});
        QCOMPARE(pelkcore.showSnapshot()->selection(0, 0), 0);
        QCOMPARE(ws.snapshot().layers.value(0).selectedWindowIndex, QVector<int>{0});
        QCOMPARE(render(), tagA);
        QCOMPARE(prompter.messages, QStringList());
    }
};

QTEST_MAIN(TestProjectOpen)
#include "tst_projectopen.moc"
