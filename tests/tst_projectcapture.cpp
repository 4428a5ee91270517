// From the workspace to a project and back: library tiles, clips and their kinds,
// timeline blocks, the stage's scenes and records, through a saved project folder.
#include "Patch/graphviewpatch.h"
#include "VideoPlayer/labelvideoplayer.h"
#include "VideoPlayer/videoblockwindow.h"
#include "VideoPlayer/videoiconclass.h"
#include "engine/model/pelkcore.h"
#include "Project/projectcapture.h"
#include "engine/files/projectdocument.h"
#include "projectfixture.h"
#include "engine/files/projectfolder.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {

// A workspace holding the fixture's sample: tiles, clips and blocks made as the
// main window makes them.
struct Workspace {
    PelkCore pelkcore;
    QWidget library;
    QWidget timeline;

    explicit Workspace(const project::Snapshot& s)
    {
        ProjectCapture::replaceClips(pelkcore, s.clips);
        for (const project::LibraryItem& item : s.library)
            pelkcore.ADD_VIDEOFILE(item.fileName, item.filePath, QIcon(), 10, item.vectorIndex, item.listIndex,
                               item.animType);
        for (const project::Layer& layer : s.layers) {
            PelkCore::VideoEditItem item;
            item.currDisplayIndex = layer.currDisplayIndex;
            item.selectedWindowIndex = layer.selectedWindowIndex;
            for (const project::Block& b : layer.blocks) {
                auto* w = new VideoBlockWindow(&timeline, &pelkcore);
                ProjectCapture::applyBlock(*w, b);
                item.blockWindows.append(w);
            }
            pelkcore.videoEditItems.append(item);
        }
        pelkcore.videoScale = s.scale;
    }
    ~Workspace()
    {
        for (const PelkCore::VideoFile& f : pelkcore.videoFiles)
            delete f.fileClass;
    }
};

} // namespace

class TestProjectCapture : public QObject {
    Q_OBJECT

    QTemporaryDir m_media;

private slots:
    void initTestCase() { projectfixture::makeMedia(m_media.path()); }

    void workspaceRoundTrip()
    {
        project::Snapshot sample = projectfixture::sample(m_media.path());
        sample.patch.reset();
        sample.patchPanel.reset();
        sample.scenes.clear();
        sample.stageItems.clear();
        sample.swatches.clear();
        Workspace first(sample);
        const project::Snapshot taken = ProjectCapture::fromCore(first.pelkcore);
        QVERIFY(ProjectDocument::same(taken, sample));
        QCOMPARE(taken.clips[0].kind, int(pelk::SimpleColor));
        QCOMPARE(taken.clips[1].kind, int(pelk::Plasma));

        QTemporaryDir dir;
        QVERIFY(ProjectFolder::save(dir.path(), "w", taken).ok);
        const ProjectFolder::Opened opened = ProjectFolder::open(dir.path() + "/w.kproj");
        QVERIFY(opened.ok);
        Workspace second(opened.snapshot);
        QVERIFY(ProjectDocument::same(ProjectCapture::fromCore(second.pelkcore), sample));
        QCOMPARE(second.pelkcore.animations.size(), 2);
        QCOMPARE(second.pelkcore.animations_D.size(), 2);
    }

    void stageTaken()
    {
        PelkCore pelkcore;
        LabelVideoPlayer canvas(&pelkcore);
        canvas.resize(800, 600);
        QPushButton play;
        play.setObjectName("btn_startStop");
        QVector<GraphViewPatch*> panels;
        for (const char* name : {"Display 0", "patch", "Display 1"}) {
            auto* panel = new GraphViewPatch(QSize(800, 600), &canvas);
            panel->setObjectName(name);
            panel->setGeometry(QRect(10 * int(panels.size()), 20, 200, 100));
            panel->btn = &play;
            panel->lbl_ObjName = new QLabel(QString("Scene %1").arg(panels.size() + 1), panel);
            panel->lbl_ObjName->setObjectName(QString("lbl_%1").arg(name));
            canvas.widgetOnTables.append({panel, 160, 80, 8 * int(panels.size()), 16});
            panels.append(panel);
        }
        project::Snapshot s;
        ProjectCapture::addStage(s, canvas, panels[1], true);
        QCOMPARE(s.scenes.size(), 2);
        QCOMPARE(s.scenes[1].objName, QString("Display 1"));
        QCOMPARE(s.scenes[1].lblText, QString("Scene 3"));
        QCOMPARE(s.scenes[1].lblObjName, QString("lbl_Display 1"));
        QCOMPARE(s.scenes[1].btnObjectName, QString("btn_startStop"));
        QCOMPARE(s.scenes[1].geometry, QRect(20, 20, 200, 100));
        QCOMPARE(s.stageItems.size(), 3);
        QCOMPARE(s.stageItems[1].objectName, QString("patch"));
        QCOMPARE(s.stageItems[2].defX, 16);
        QCOMPARE(s.patchPanel, std::optional<QRect>(QRect(10, 20, 200, 100)));
        ProjectCapture::addStage(s, canvas, panels[1], false);
        QVERIFY(!s.patchPanel);
    }

    void kindOfPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("kind");
        QTest::newRow("plasma") << "Plasma:3TalumoxAnim" << int(pelk::Plasma);
        QTest::newRow("media") << "/videos/Plasma:3.mp4" << -1;
        QTest::newRow("unknown word") << "Nothing:3TalumoxAnim" << -1;
    }
    void kindOfPath()
    {
        QFETCH(QString, path);
        QFETCH(int, kind);
        QCOMPARE(ProjectCapture::kindOfPath(path), kind);
    }
};

QTEST_MAIN(TestProjectCapture)
#include "tst_projectcapture.moc"
