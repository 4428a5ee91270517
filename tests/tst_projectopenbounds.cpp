// Empty and extreme shows come back whole from a project file in a fresh window and
// save to the same project again; a new empty project file gives an empty workspace.

#include "projectopenrig.h"

using namespace projectopen;

class TestProjectOpenBounds : public ProjectOpenTest {
    Q_OBJECT

private slots:
    void roundTrip_data()
    {
        QTest::addColumn<project::Snapshot>("saved");
        const QString media = m_media.path();
        project::Snapshot emptyBlocks;
        emptyBlocks.layers.resize(2);
        for (int b = 0; b < 5; ++b) {
            project::Block block;
            block.mpos = QPoint(0, b);
            emptyBlocks.layers[0].blocks.append(block);
        }
        QTest::newRow("empty blocks and a layer without any") << emptyBlocks;
        QTest::newRow("empty project") << project::Snapshot();
        // The zoom and panel places at the bounds the reader takes.
        project::Snapshot far = projectfixture::sample(media);
        far.scale = stagegeometry::MinScale;
        far.scenes[0].geometry = QRect(-patchfile::MaxCoordinate, patchfile::MaxCoordinate, 300, 200);
        far.patchPanel = QRect(patchfile::MaxCoordinate, -patchfile::MaxCoordinate, 70, 40);
        QTest::newRow("the zoom floor, panels far out") << far;
    }

    void roundTrip()
    {
        QFETCH(project::Snapshot, saved);
        checkRoundTrip(saved);
    }

    // A project created on the start screen and never saved: an empty workspace.
    void newEmptyProjectFile()
    {
        QTemporaryDir dir;
        RecordingPrompter prompter;
        Workspace ws(dir.path());
        QVERIFY(ws.window->OpenSelectedProject(testenv::writeFile(dir, QStringLiteral("Show1.kproj"), QByteArray())));
        QCOMPARE(prompter.messages, QStringList());
        PelkCore& pelkcore = *ws.window->pelkcore;
        QVERIFY(pelkcore.videoEditItems.isEmpty());
        QVERIFY(pelkcore.lbl_Displays.isEmpty());
        QCOMPARE(ws.window->sceneRenderers().count(), 0);
        QCOMPARE(ws.window->windowTitle(), QStringLiteral("Talumox VUM - Show1[*]"));
        // The empty stage takes a new scene as before.
        pelkcore.btnAddDisplay->click();
        QCOMPARE(pelkcore.lbl_Displays.size(), 1);
        QCOMPARE(ws.window->sceneRenderers().count(), 1);
    }
};

QTEST_MAIN(TestProjectOpenBounds)
#include "tst_projectopenbounds.moc"
