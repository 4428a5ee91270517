// The scene budget through Add Scene (each scene has a stage panel and a renderer
// thread, so it is tested in a window of its own, with one layer).

#include "MainWindow/projectcommands.h"
#include "engine/files/autosavefolder.h"
#include "projectbudgetrig.h"

#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace projectbudget;

class TestProjectSceneBudget : public QObject {
    Q_OBJECT

private slots:
    void init() { QDir(AutoSaveFolder::defaultPath()).removeRecursively(); }

    // One below the budget Add Scene adds, at it Add Scene is refused with a message
    // and nothing changes, and the project saves and opens again.
    void addSceneAtTheBudget()
    {
        QTemporaryDir dir;
        RecordingPrompter prompter;
        OpenedProject project(dir, prompter, Counts{0, 1, 1, ProjectDocument::kMaxScenes - 1, 0});
        MainWindow& window = project.window();
        QCOMPARE(window.sceneRenderers().count(), ProjectDocument::kMaxScenes - 1);
        QPushButton* addScene = window.pelkcore->btnAddDisplay;
        QTest::mouseClick(addScene, Qt::LeftButton);
        QCOMPARE(prompter.messages, QStringList());
        QCOMPARE(window.sceneRenderers().count(), ProjectDocument::kMaxScenes);

        QTest::mouseClick(testenv::part<QPushButton>(&window, "btn_SaveProject"), Qt::LeftButton);
        const project::Snapshot before = project.ws->snapshot();
        QTest::mouseClick(addScene, Qt::LeftButton);
        QCOMPARE(prompter.messages, QStringList{QStringLiteral("A project can have at most 256 scenes.")});
        QCOMPARE(window.sceneRenderers().count(), ProjectDocument::kMaxScenes);
        QCOMPARE(window.pelkcore->lbl_Displays.size(), ProjectDocument::kMaxScenes);
        QVERIFY(ProjectDocument::same(project.ws->snapshot(), before));
        QVERIFY(!window.hasUnsavedChanges());

        const ProjectFolder::Opened opened = ProjectFolder::open(project.kproj);
        QVERIFY2(opened.ok, qPrintable(opened.message));
        QCOMPARE(opened.snapshot.scenes.size(), ProjectDocument::kMaxScenes);
    }
};

QTEST_MAIN(TestProjectSceneBudget)
#include "tst_projectscenebudget.moc"
