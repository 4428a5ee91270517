// Saving in the patch editor, as a user meets it through real mouse events: the
// stand-alone program asks before unsaved changes are dropped and ends with its
// editor, "Save and Close" there saves (asking for a file) before it ends, a
// cancelled dialog changes nothing, a name without the suffix gets it, and the
// window title names the file and marks unsaved changes.
#include "engine/files/patchfile.h"
#include "Patch/standalonepatcheditor.h"
#include "canvasfixture.h"
#include "editorfixture.h"
#include "recordingprompter.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace canvasedit;
using namespace editortest;

namespace {

// The caption the prompter records whenever the editor asks for a file to save to.
const QString SaveCaption = QStringLiteral("Save Talumox Patch File");
// The message shown when the save dialog is cancelled, as the cancelled rows below show.
const QString NoFileName = QStringLiteral("Undefined File Name.");

QPoint cellCentre(QPoint cell)
{
    // Cells are 10 pixels square, so this hits the cell's centre, e.g. (2, 2) becomes (25, 25).
    return QPoint(10 * cell.x() + 5, 10 * cell.y() + 5);
}

void clickLeds(MainPatchWindow& window, PelkCore& pelkcore, const Cells& cells)
{
    // Presses the single-pixel tool and checks the core took it; the last press releases it again.
    QTest::mouseClick(window.lbl_SinglePixel, Qt::LeftButton);
    QCOMPARE(pelkcore.patch_Style, LabelPatchStyle::SinglePixel);
    for (const QPoint& c : cells)
        mousetest::click(*window.lbl_PatchDisplay_optimized, cellCentre(c));
    QTest::mouseClick(window.lbl_SinglePixel, Qt::LeftButton);
}

QPushButton* button(MainPatchWindow& window, const char* name)
{
    // Looked up by object name, so a renamed button gives nullptr.
    return window.findChild<QPushButton*>(QString::fromLatin1(name));
}

// The LED cells stored in a patch folder, in patch order.
Cells storedCells(const QString& patchFile)
{
    patchfile::Content content;
    if (!patchfile::load(patchFile, content).ok)
        return {Cells{QPoint(-1, -1)}};
    Cells cells;
    for (const auto& d : content.devices)
        for (const auto& u : d.universe)
            for (const auto& f : u.fixtures)
                cells += f.LedPosInU;
    return cells;
}

// The stand-alone program with a new Art-Net patch open in its editor.
struct StandAlone {
    StandalonePatchEditor program;
    std::unique_ptr<QSignalSpy> finished;

    StandAlone()
    {
        // Made before start, so no emission is missed.
        finished = std::make_unique<QSignalSpy>(&program, &StandalonePatchEditor::finished);
        program.start();
        // Clicks OK on the New Patch window with its preselected family.
        QTest::mouseClick(program.newPatchWindow()->findChild<QPushButton*>(QStringLiteral("btn_OK")),
                          Qt::LeftButton);
        QVERIFY(program.editor()->isVisible());
    }
    MainPatchWindow& editor() { return *program.editor(); }
    PelkCore& pelkcore() { return *program.pelkcore(); }
};

} // namespace

class TestPatchEditorSaving : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs init before each test function and each data row. The prompter is a member, so
    // without this its queues would carry over.
    void init()
    {
        m_prompter.messages.clear();
        m_prompter.questions.clear();
        m_prompter.dialogCaptions.clear();
        m_prompter.answers.clear();
        m_prompter.fileAnswers.clear();
    }
    void closingTheStandAloneEditorAsksBeforeDroppingChanges_data();
    void closingTheStandAloneEditorAsksBeforeDroppingChanges();
    void saveAndCloseInTheStandAloneEditorSavesThenEnds_data();
    void saveAndCloseInTheStandAloneEditorSavesThenEnds();
    void aCancelledSaveAsKeepsThePatchFile();
    void theSavedNameGetsTheSuffix_data();
    void theSavedNameGetsTheSuffix();

private:
    RecordingPrompter m_prompter;
};

void TestPatchEditorSaving::closingTheStandAloneEditorAsksBeforeDroppingChanges_data()
{
    QTest::addColumn<bool>("placeLeds");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("chooseFile");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("saved");
    // With nothing to lose no question is asked, so the queued Cancel is never used and the editor
    // closes.
    QTest::newRow("nothing to lose") << false << int(QMessageBox::Cancel) << false << true << false;
    QTest::newRow("cancel") << true << int(QMessageBox::Cancel) << false << false << false;
    QTest::newRow("discard") << true << int(QMessageBox::Discard) << false << true << false;
    QTest::newRow("save") << true << int(QMessageBox::Save) << true << true << true;
    // Choosing Save with no file queued cancels the file dialog, and the close is refused.
    QTest::newRow("save, dialog cancelled") << true << int(QMessageBox::Save) << false << false << false;
}

void TestPatchEditorSaving::closingTheStandAloneEditorAsksBeforeDroppingChanges()
{
    QFETCH(bool, placeLeds);
    QFETCH(int, answer);
    QFETCH(bool, chooseFile);
    QFETCH(bool, closes);
    QFETCH(bool, saved);
    // The directory and what is saved there are removed when it goes out of scope.
    QTemporaryDir dir;
    StandAlone s;
    if (placeLeds)
        clickLeds(s.editor(), s.pelkcore(), {QPoint(2, 2), QPoint(3, 2)});
    QCOMPARE(s.editor().hasUnsavedChanges(), placeLeds);
    m_prompter.answers.enqueue(QMessageBox::StandardButton(answer));
    if (chooseFile)
        m_prompter.fileAnswers.enqueue(dir.filePath(QStringLiteral("Show1")));

    // close returns whether the window actually closed.
    const bool closed = s.editor().close();
    QCOMPARE(m_prompter.questions.size(), placeLeds ? 1 : 0);
    QCOMPARE(closed, closes);
    QCOMPARE(s.editor().isVisible(), !closes);
    // The program finishes only when its editor closes.
    QCOMPARE(s.finished->count(), closes ? 1 : 0);
    // Cancelling keeps everything as it was.
    QCOMPARE(ledCount(s.pelkcore()), placeLeds ? 2 : 0);
    const QString file = dir.filePath(QStringLiteral("Show1/Show1.kpatch"));
    QCOMPARE(QFileInfo::exists(file), saved);
    if (saved)
        QCOMPARE(storedCells(file), (Cells{QPoint(2, 2), QPoint(3, 2)}));
}

void TestPatchEditorSaving::saveAndCloseInTheStandAloneEditorSavesThenEnds_data()
{
    QTest::addColumn<bool>("chooseFile");
    QTest::newRow("a file chosen") << true;
    QTest::newRow("dialog cancelled") << false;
}

void TestPatchEditorSaving::saveAndCloseInTheStandAloneEditorSavesThenEnds()
{
    QFETCH(bool, chooseFile);
    QTemporaryDir dir;
    StandAlone s;
    clickLeds(s.editor(), s.pelkcore(), {QPoint(4, 4)});
    if (chooseFile)
        m_prompter.fileAnswers.enqueue(dir.filePath(QStringLiteral("Show1")));

    // btn_Export is "Save and Close"; with no file yet it asks for one.
    QTest::mouseClick(button(s.editor(), "btn_Export"), Qt::LeftButton);
    QCOMPARE(m_prompter.dialogCaptions, QStringList{SaveCaption});
    const QString file = dir.filePath(QStringLiteral("Show1/Show1.kpatch"));
    QCOMPARE(QFileInfo::exists(file), chooseFile);
    // Saved, the program ends; not saved, the editor stays open with the patch.
    QCOMPARE(s.finished->count(), chooseFile ? 1 : 0);
    QCOMPARE(s.editor().isVisible(), !chooseFile);
    // A save clears the unsaved mark; a cancelled one leaves it.
    QCOMPARE(s.editor().hasUnsavedChanges(), !chooseFile);
    if (chooseFile)
        QCOMPARE(storedCells(file), (Cells{QPoint(4, 4)}));
    else
        QCOMPARE(m_prompter.messages, QStringList{NoFileName});
}

void TestPatchEditorSaving::aCancelledSaveAsKeepsThePatchFile()
{
    QTemporaryDir dir;
    Editor e;
    e.newPatch(0);
    MainPatchWindow& w = *e.window;
    // Qt shows an asterisk at [*] once the window is marked modified.
    QCOMPARE(w.windowTitle(), QStringLiteral("Talumox VUM PATCH - untitled[*]"));
    clickLeds(w, e.pelkcore, {QPoint(1, 1)});
    // QTRY waits until the click has marked the window modified.
    QTRY_VERIFY(w.isWindowModified());

    // The first save asks, and says where it saved.
    m_prompter.fileAnswers.enqueue(dir.filePath(QStringLiteral("Show1")));
    QTest::mouseClick(button(w, "btn_SaveProject"), Qt::LeftButton);
    const QString file = QFileInfo(dir.filePath(QStringLiteral("Show1/Show1.kpatch"))).absoluteFilePath();
    // The editor keeps the saved file's absolute path.
    QCOMPARE(w.filePath, file);
    QCOMPARE(w.windowTitle(), QStringLiteral("Talumox VUM PATCH - Show1.kpatch[*] (%1)")
                                  .arg(QDir::toNativeSeparators(QFileInfo(file).absolutePath())));
    QVERIFY(!w.isWindowModified());

    clickLeds(w, e.pelkcore, {QPoint(2, 1)});
    QTRY_VERIFY(w.isWindowModified());
    // Save As, cancelled with Escape: nothing changes.
    QTest::mouseClick(button(w, "btn_SaveAsProject"), Qt::LeftButton);
    // No file answer is queued, so the second dialog is the cancelled Save As.
    QCOMPARE(m_prompter.dialogCaptions.size(), 2);
    QCOMPARE(w.filePath, file);
    QVERIFY(w.isWindowModified());
    // The file still holds only the first save's LED.
    QCOMPARE(storedCells(file), (Cells{QPoint(1, 1)}));

    // Save goes to the patch's file without asking again.
    QTest::mouseClick(button(w, "btn_SaveProject"), Qt::LeftButton);
    QCOMPARE(m_prompter.dialogCaptions.size(), 2);
    QCOMPARE(storedCells(file), (Cells{QPoint(1, 1), QPoint(2, 1)}));
    QVERIFY(!w.isWindowModified());

    // And so does "Save and Close".
    clickLeds(w, e.pelkcore, {QPoint(3, 1)});
    QTest::mouseClick(button(w, "btn_Export"), Qt::LeftButton);
    QCOMPARE(m_prompter.dialogCaptions.size(), 2);
    QCOMPARE(storedCells(file), (Cells{QPoint(1, 1), QPoint(2, 1), QPoint(3, 1)}));
    // The one message comes from the cancelled Save As; neither later save showed anything.
    QCOMPARE(m_prompter.messages, QStringList{NoFileName});
}

void TestPatchEditorSaving::theSavedNameGetsTheSuffix_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("no suffix") << "Show1" << "Show1/Show1.kpatch";
    QTest::newRow("the suffix") << "Show1.kpatch" << "Show1/Show1.kpatch";
    // The folder takes the name before its first dot, while the file keeps the typed name and
    // gains .kpatch: "Show.v2" becomes Show/Show.v2.kpatch.
    QTest::newRow("another suffix") << "Show.v2" << "Show/Show.v2.kpatch";
}

void TestPatchEditorSaving::theSavedNameGetsTheSuffix()
{
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QTemporaryDir dir;
    Editor e;
    e.newPatch(0);
    clickLeds(*e.window, e.pelkcore, {QPoint(6, 3)});
    m_prompter.fileAnswers.enqueue(dir.filePath(typed));
    QTest::mouseClick(button(*e.window, "btn_SaveAsProject"), Qt::LeftButton);
    const QString file = dir.filePath(written);
    QVERIFY(QFileInfo::exists(file));
    QCOMPARE(e.window->filePath, QFileInfo(file).absoluteFilePath());
    // The open dialog's filter shows it, and it opens.
    QVERIFY(QDir(QFileInfo(file).absolutePath()).entryList({QStringLiteral("*.kpatch")}, QDir::Files).contains(
        QFileInfo(file).fileName()));
    Editor other;
    // A second editor opens the file and gets the same single LED back.
    QVERIFY(other.window->OpenPatchFile(file));
    QCOMPARE(ledCells(other.pelkcore), (Cells{QPoint(6, 3)}));
}

QTEST_MAIN(TestPatchEditorSaving)
#include "tst_patcheditorsaving.moc"
