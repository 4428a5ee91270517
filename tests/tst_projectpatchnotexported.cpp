// A patch left in the patch editor without Save and Close. Opening another patch,
// beginning a new one or an undo empties what playback samples until the next Save
// and Close: the stage then shows no patch either. The project keeps the patch it
// saved: a save before another patch is handed over refers to that patch file, so the
// reopened project has it; once Save and Close has handed one over, the save writes
// that one.

#include "AnimationDataSave/newprojectwindow.h"
#include "Patch/graphviewpatch.h"
#include "VideoPlayer/labelvideodisplaylayer.h"
#include "VideoPlayer/labelvideoplayer.h"
#include "canvasfixture.h"
#include "engine/files/layercipher.h"
#include "projectopenrig.h"

#include <QKeySequence>

using namespace projectopen;

namespace {

// What the user does in the patch editor once the project is open.
enum class Step {
    OpenPatch,       // Patch -> Open Patch -> Yes -> another patch file
    NewPatch,        // Patch -> New Patch -> Yes -> OK -> two LEDs
    CloseByTitleBar, // the editor's window closed, not Save and Close
    SaveAndClose,
    SaveProject, // Project -> Save Project
};
using Steps = QVector<Step>;

const QRect SavedPanel(5, 6, 70, 40); // at the saved zoom 1.25

int ledCount(const QVector<pelk::Device>& devices)
{
    int leds = 0;
    for (const pelk::Device& d : devices)
        for (const pelk::Universe& u : d.universe)
            for (const pelk::Fixture& f : u.fixtures)
                leds += int(f.LedPosInU.size());
    return leds;
}

// The stage shows the patch: its panel, its layers-panel row and the published
// stage that playback samples through.
bool stageShowsPatch(const MainWindow& window)
{
    const PelkCore& pelkcore = *window.pelkcore;
    bool row = false;
    for (const LabelVideoDisplayLayer* r : pelkcore.lbl_DisplayLayerItems)
        row = row || r->objectName() == QLatin1String("patch");
    const bool record = window.videoDisplay->lbl_videoPlayer->recordOf(QStringLiteral("patch")) != nullptr;
    const bool published = pelkcore.stageSnapshot()->hasPatchPanel;
    const bool panel = pelkcore.patch != nullptr;
    if (row != panel || record != panel || published != panel)
        qWarning() << "stage out of step: panel" << panel << "row" << row << "record" << record << "published"
                   << published;
    return panel && row && record && published;
}

void save(Workspace& ws)
{
    QTest::mouseClick(testenv::part<QPushButton>(ws.window.get(), "btn_SaveProject"), Qt::LeftButton);
}

} // namespace

Q_DECLARE_METATYPE(Steps)

class TestProjectPatchNotExported : public QObject {
    Q_OBJECT

    // The project p whose saved patch has `leds` LEDs (none: no patch); returns its
    // project file.
    static QString savedProject(const QTemporaryDir& dir, int leds)
    {
        project::Snapshot s;
        s.scale = 1.25;
        project::Scene scene;
        scene.objName = QStringLiteral("Display 0");
        scene.geometry = QRect(100, 20, 200, 100);
        s.scenes << scene;
        // A timeline layer: without one, playback ends as soon as it starts.
        project::Layer layer;
        layer.blocks.resize(2);
        for (int b = 0; b < layer.blocks.size(); ++b)
            layer.blocks[b].mpos = QPoint(0, b);
        layer.currDisplayIndex = 0;
        layer.selectedWindowIndex = {-1};
        s.layers << layer;
        if (leds > 0) {
            s.patchPanel = SavedPanel;
            s.patch = projectfixture::patch(leds);
        }
        return saveProject(dir, QStringLiteral("p"), s);
    }

    // Another patch file, of 6 LEDs, beside the project; empty when it cannot be written.
    static QString otherPatchFile(const QTemporaryDir& dir)
    {
        const QString path = dir.filePath(QStringLiteral("other/other.kpatch"));
        const patchfile::Outcome saved = patchfile::save(path, projectfixture::patch(6),
                                                         layercipher::keyFromPassPhrase(layercipher::passPhrase()));
        return saved.ok ? path : QString();
    }

    static void openProject(Workspace& ws, RecordingPrompter& prompter, const QString& kproj)
    {
        prompter.fileAnswers.enqueue(kproj);
        testenv::part<QAbstractButton>(ws.window.get(), "btn_OpenProject")->click();
    }

    static void run(Workspace& ws, RecordingPrompter& prompter, Step step, const QString& otherPatch)
    {
        MainWindow& mw = *ws.window;
        switch (step) {
        case Step::OpenPatch:
            if (!mw.pelkcore->devices.isEmpty())
                prompter.answers.enqueue(QMessageBox::Yes); // "An existing patch structure ..."
            prompter.fileAnswers.enqueue(otherPatch);
            testenv::part<QAction>(&mw, "actionOpen_Project")->trigger(); // Patch -> Open Patch
            QVERIFY(mw.mainPatchWindow->isVisible());
            QCOMPARE(ledCount(mw.pelkcore->devices), 6);
            break;
        case Step::NewPatch: {
            if (!mw.pelkcore->devices.isEmpty())
                prompter.answers.enqueue(QMessageBox::Yes); // "Warning!"
            testenv::part<QAction>(&mw, "actionNew_Project")->trigger();
            NewProjectWindow* dialog = mw.patchCommands().newPatchWindow();
            QVERIFY(dialog && dialog->isVisible());
            QTest::mouseClick(testenv::part<QPushButton>(dialog, "btn_OK"), Qt::LeftButton);
            MainPatchWindow* editor = mw.mainPatchWindow;
            QVERIFY(editor->isVisible());
            QTest::mouseClick(editor->lbl_SinglePixel, Qt::LeftButton);
            for (const QPoint& cell : {QPoint(3, 3), QPoint(4, 3)})
                mousetest::click(*editor->lbl_PatchDisplay_optimized, QPoint(10 * cell.x() + 5, 10 * cell.y() + 5));
            QTest::mouseClick(editor->lbl_SinglePixel, Qt::LeftButton);
            QCOMPARE(ledCount(mw.pelkcore->devices), 2);
            break;
        }
        case Step::CloseByTitleBar:
            QVERIFY(mw.mainPatchWindow->close());
            QVERIFY(!mw.mainPatchWindow->isVisible());
            break;
        case Step::SaveAndClose:
            QTest::mouseClick(testenv::part<QPushButton>(mw.mainPatchWindow, "btn_Export"), Qt::LeftButton);
            QVERIFY(!mw.mainPatchWindow->isVisible());
            break;
        case Step::SaveProject:
            save(ws);
            QCOMPARE(prompter.messages, QStringList());
            break;
        }
        // Playback has a patch exactly when the stage shows one.
        QCOMPARE(stageShowsPatch(mw), !mw.pelkcore->patchSnapshot()->pixelPositions.isEmpty());
    }

private slots:
    void init() { QDir(AutoSaveFolder::defaultPath()).removeRecursively(); }

    void patchLeftInTheEditor_data()
    {
        QTest::addColumn<int>("savedLeds"); // of the project's saved patch; 0: none
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<int>("reopenedLeds"); // 0: the reopened project has no patch
        QTest::addColumn<bool>("savedPatchAsItWas"); // the project file and its patch file untouched

        QTest::newRow("Open Patch, closed by the title bar")
            << 3 << Steps{Step::OpenPatch, Step::CloseByTitleBar} << 3 << true;
        QTest::newRow("New Patch, closed by the title bar")
            << 3 << Steps{Step::NewPatch, Step::CloseByTitleBar} << 3 << true;
        QTest::newRow("Open Patch, Save and Close") << 3 << Steps{Step::OpenPatch, Step::SaveAndClose} << 6 << false;
        QTest::newRow("New Patch, Save and Close") << 3 << Steps{Step::NewPatch, Step::SaveAndClose} << 2 << false;
        // The patch handed over was never saved and is given up: the project's own is left.
        QTest::newRow("Open Patch, Save and Close, New Patch, closed by the title bar")
            << 3 << Steps{Step::OpenPatch, Step::SaveAndClose, Step::NewPatch, Step::CloseByTitleBar} << 3 << true;
        // Saved, the handed-over patch is the project's, at its own place on the stage.
        QTest::newRow("Open Patch, Save and Close, Save Project, New Patch, closed by the title bar")
            << 3
            << Steps{Step::OpenPatch, Step::SaveAndClose, Step::SaveProject, Step::NewPatch, Step::CloseByTitleBar}
            << 6 << false;
        QTest::newRow("no saved patch: Open Patch, Save and Close, New Patch, closed by the title bar")
            << 0 << Steps{Step::OpenPatch, Step::SaveAndClose, Step::NewPatch, Step::CloseByTitleBar} << 0 << false;
    }
    void patchLeftInTheEditor()
    {
        QFETCH(int, savedLeds);
        QFETCH(Steps, steps);
        QFETCH(int, reopenedLeds);
        QFETCH(bool, savedPatchAsItWas);
        QTemporaryDir dir;
        RecordingPrompter prompter;
        const QString kproj = savedProject(dir, savedLeds);
        const QString patchFile = dir.filePath(QStringLiteral("p/p.kpatch"));
        const QString otherPatch = otherPatchFile(dir);
        QVERIFY(!otherPatch.isEmpty());
        const QJsonObject patchVar = patchVarOf(kproj);
        const QByteArray patchBytes = readBytes(patchFile);
        QCOMPARE(patchBytes.isEmpty(), savedLeds == 0);
        QRect savedPanel = SavedPanel; // where the last save put the patch on the stage

        {
            Workspace ws(dir.path());
            openProject(ws, prompter, kproj);
            QCOMPARE(prompter.messages, QStringList());
            QCOMPARE(stageShowsPatch(*ws.window), savedLeds > 0);
            // Playing while the patch goes off the stage.
            QTest::mouseClick(ws.playButton(), Qt::LeftButton);
            QVERIFY(ws.window->videoPlayer_th->isRunning());
            for (Step step : std::as_const(steps)) {
                if (step == Step::SaveProject && ws.window->pelkcore->patch)
                    savedPanel = GraphViewPatch::of(ws.window->pelkcore->patch)->geometry();
                run(ws, prompter, step, otherPatch);
                if (QTest::currentTestFailed())
                    return;
            }
            QCOMPARE(prompter.messages, QStringList());
            QVERIFY(ws.window->hasUnsavedChanges());
            if (ws.window->pelkcore->patch)
                savedPanel = GraphViewPatch::of(ws.window->pelkcore->patch)->geometry();
            save(ws);
            QCOMPARE(prompter.messages, QStringList());
            QVERIFY(!ws.window->hasUnsavedChanges());
            // Referred to as it was: its file untouched, its place as saved.
            if (savedPatchAsItWas) {
                QCOMPARE(patchVarOf(kproj), patchVar);
                QCOMPARE(readBytes(patchFile), patchBytes);
            }
            if (reopenedLeds == 0)
                QCOMPARE(patchVarOf(kproj), QJsonObject());
        }

        Workspace again(dir.path());
        QVERIFY(again.window->OpenSelectedProject(kproj));
        QCOMPARE(prompter.messages, QStringList());
        QCOMPARE(ledCount(again.window->pelkcore->devices), reopenedLeds);
        QCOMPARE(stageShowsPatch(*again.window), reopenedLeds > 0);
        if (reopenedLeds > 0) {
            const GraphViewPatch* panel = GraphViewPatch::of(again.window->pelkcore->patch);
            QCOMPARE(panel->geometry(), savedPanel);
            // Its picture drawn for that box, not for the place a new patch takes.
            QCOMPARE(panel->image().size(), savedPanel.size());
        }
    }

    // An undo in the editor empties what playback samples: the patch leaves the stage,
    // and Save and Close brings it back in the box the user gave it. A save in between
    // keeps the project's patch.
    void undoTakesThePatchOffTheStageUntilSaveAndClose()
    {
        QTemporaryDir dir;
        RecordingPrompter prompter;
        const QString kproj = savedProject(dir, 3);
        const QJsonObject patchVar = patchVarOf(kproj);
        Workspace ws(dir.path());
        openProject(ws, prompter, kproj);
        MainWindow& mw = *ws.window;
        const QRect moved(40, 30, 90, 50);
        GraphViewPatch::of(mw.pelkcore->patch)->setGeometry(moved);

        testenv::part<QAction>(&mw, "actionOpen_Patch")->trigger(); // Patch Editor
        MainPatchWindow* editor = mw.mainPatchWindow;
        QVERIFY(editor->isVisible());
        QTest::mouseClick(editor->lbl_SinglePixel, Qt::LeftButton);
        mousetest::click(*editor->lbl_PatchDisplay_optimized, QPoint(85, 85));
        QCOMPARE(ledCount(mw.pelkcore->devices), 4);
        QVERIFY(stageShowsPatch(mw));
        QTest::keySequence(editor, QKeySequence::Undo);
        QCOMPARE(ledCount(mw.pelkcore->devices), 3);
        QVERIFY(mw.pelkcore->patchSnapshot()->pixelPositions.isEmpty());
        QVERIFY(!stageShowsPatch(mw));

        save(ws);
        QCOMPARE(prompter.messages, QStringList());
        QCOMPARE(patchVarOf(kproj), patchVar);

        QTest::mouseClick(testenv::part<QPushButton>(editor, "btn_Export"), Qt::LeftButton);
        QVERIFY(stageShowsPatch(mw));
        QCOMPARE(mw.pelkcore->patchSnapshot()->pixelPositions.size(), 3);
        QCOMPARE(GraphViewPatch::of(mw.pelkcore->patch)->geometry(), moved);
    }

    // A patch opened with the editor's own Open is another patch: Save and Close puts it
    // where a new patch goes, not in the box of the one it took off the stage.
    void patchOpenedInTheEditorTakesANewPatchsPlace()
    {
        QTemporaryDir dir;
        RecordingPrompter prompter;
        const QString kproj = savedProject(dir, 3);
        const QString otherPatch = otherPatchFile(dir);
        QVERIFY(!otherPatch.isEmpty());
        Workspace ws(dir.path());
        openProject(ws, prompter, kproj);
        MainWindow& mw = *ws.window;
        GraphViewPatch::of(mw.pelkcore->patch)->setGeometry(QRect(40, 30, 90, 50));

        testenv::part<QAction>(&mw, "actionOpen_Patch")->trigger(); // Patch Editor
        MainPatchWindow* editor = mw.mainPatchWindow;
        QVERIFY(editor->isVisible());
        prompter.answers.enqueue(QMessageBox::Yes); // "An existing patch structure ..."
        prompter.fileAnswers.enqueue(otherPatch);
        QTest::mouseClick(testenv::part<QPushButton>(editor, "btn_OpenProject"), Qt::LeftButton);
        QCOMPARE(ledCount(mw.pelkcore->devices), 6);
        QVERIFY(!stageShowsPatch(mw));

        QTest::mouseClick(testenv::part<QPushButton>(editor, "btn_Export"), Qt::LeftButton);
        QVERIFY(stageShowsPatch(mw));
        QCOMPARE(GraphViewPatch::of(mw.pelkcore->patch)->geometry().topLeft(), QPoint(0, 0));
        QCOMPARE(prompter.messages, QStringList());
    }

    // The project's patch is written back at its place on the stage at the zoom of the
    // save, by Save Project and by the autosave at close alike, so the reopened project
    // shows it where it was.
    void projectPatchKeepsItsPlaceAcrossAZoom_data()
    {
        QTest::addColumn<bool>("autosave"); // saved by the close's autosave, not by Save Project
        QTest::newRow("Save Project") << false;
        QTest::newRow("the autosave at close") << true;
    }
    void projectPatchKeepsItsPlaceAcrossAZoom()
    {
        QFETCH(bool, autosave);
        QTemporaryDir dir;
        RecordingPrompter prompter;
        const QString kproj = savedProject(dir, 3);
        const QString otherPatch = otherPatchFile(dir);
        QVERIFY(!otherPatch.isEmpty());
        LabelVideoPlayer::WidgetOnTable opened;
        {
            Workspace ws(dir.path());
            openProject(ws, prompter, kproj);
            opened = *ws.window->videoDisplay->lbl_videoPlayer->recordOf(QStringLiteral("patch"));
            run(ws, prompter, Step::OpenPatch, otherPatch);
            run(ws, prompter, Step::CloseByTitleBar, otherPatch);
            auto* zoomIn = testenv::part<QPushButton>(ws.window.get(), "btn_ZoomIn");
            for (int i = 0; i < 5; ++i)
                QTest::mouseClick(zoomIn, Qt::LeftButton);
            QVERIFY(ws.window->pelkcore->videoScale.load() > 2.0);
            if (autosave) {
                prompter.answers.enqueue(QMessageBox::No); // "Do you want to save changes?"
                QVERIFY(ws.window->close());
                QVERIFY(prompter.answers.isEmpty());
            } else {
                save(ws);
            }
            QCOMPARE(prompter.messages, QStringList());
        }
        Workspace again(dir.path());
        QVERIFY(again.window->OpenSelectedProject(autosave ? AutoSaveFolder().projectFile() : kproj));
        QCOMPARE(prompter.messages, QStringList());
        QCOMPARE(ledCount(again.window->pelkcore->devices), 3);
        const LabelVideoPlayer::WidgetOnTable* reopened =
            again.window->videoDisplay->lbl_videoPlayer->recordOf(QStringLiteral("patch"));
        QVERIFY(reopened);
        // Within the pixel that the zoom's rounding may move it by.
        QVERIFY2(std::abs(reopened->defX - opened.defX) <= 1 && std::abs(reopened->defY - opened.defY) <= 1 &&
                     std::abs(reopened->defWidth - opened.defWidth) <= 1 &&
                     std::abs(reopened->defHeight - opened.defHeight) <= 1,
                 qPrintable(QStringLiteral("opened %1,%2 %3x%4, reopened %5,%6 %7x%8")
                                .arg(opened.defX)
                                .arg(opened.defY)
                                .arg(opened.defWidth)
                                .arg(opened.defHeight)
                                .arg(reopened->defX)
                                .arg(reopened->defY)
                                .arg(reopened->defWidth)
                                .arg(reopened->defHeight)));
    }
};

QTEST_MAIN(TestProjectPatchNotExported)
#include "tst_projectpatchnotexported.moc"
