// The patch editor window: its form, the layout on resize, the keys, the canvas
// lent to the simulation window and taken back, and the background-picture and
// zoom controls, driven by real mouse and key events on the offscreen window.
#include "engine/files/backgroundpictures.h"
#include "Patch/datamethodwindow.h"
#include "Patch/labelpatchstyle.h"
#include "Patch/graphviewpatch.h"
#include "Patch/labelpatternstyle.h"
#include "Patch/ledtypewindow.h"
#include "Patch/standalonepatcheditor.h"
#include "Patch/widgetsimulatorwindow.h"
#include "canvasfixture.h"
#include "editorfixture.h"
#include "recordingprompter.h"
#include "testenv.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QScreen>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScrollArea>
#include <QSlider>
#include <QTemporaryDir>
#include <QtTest>

using namespace canvasedit;
using namespace editortest;

namespace {

// Sends a key press to the window; true when the window kept it (the base
// handler lets keys it does not use go).
bool keyTaken(QWidget& window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // QKeyEvent starts out accepted, so sending it straight to the window and reading isAccepted
    // afterwards tells whether a handler kept it or called ignore() to let it go on.
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(&window, &event);
    return event.isAccepted();
}

// Writes a solid-coloured picture into the temporary folder and returns its path. The suffix of
// the name picks the file format, and the default 40 x 30 is large enough for the 5,5 clicks and
// the 3,3 pixel reads below.
QString pictureFile(const QTemporaryDir& dir, const QString& name, QColor colour, QSize size = QSize(40, 30))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = dir.filePath(name);
    image.save(path);
    return path;
}

} // namespace

// Each slot builds its own Editor or session, except the form, layout, tooltip and text-fit tests.
// Those share one Editor that is created on first use and dropped in cleanupTestCase.
class TestPatchEditorWindow : public QObject {
    Q_OBJECT

private slots:
    // Only the recorded messages are cleared between tests. Unused queued answers and dialog
    // captions carry over, so each test queues exactly the file answers its clicks consume.
    void init() { m_prompter.messages.clear(); }
    void formObjects_data();
    void formObjects();
    void labelsTreeAndWindow();
    void resizeMovesTheNamedWidgets_data();
    void resizeMovesTheNamedWidgets();
    void deleteKey();
    void undoCopyPasteAndCutKeys();
    void simulationBorrowsTheCanvasAndTheEditorTakesItBack();
    void backgroundPictureBrightness();
    void pictureButtonRefusesWithTheReadersMessage_data();
    void pictureButtonRefusesWithTheReadersMessage();
    void zoomButtons();
    void everyToolSaysWhatItIs();
    void textsFitTheirWidgets();
    void sideWindowsOpenOnScreenWithTheirTitles();

    // Destroys the shared editor before the application object goes away at the end of the run.
    void cleanupTestCase() { m_shared.reset(); }

private:
    // One editor for the form and layout tables (building one takes a while).
    Editor& shared()
    {
        // Built lazily, so a run that filters out every test using it never pays for the
        // construction.
        if (!m_shared)
            m_shared = std::make_unique<Editor>();
        return *m_shared;
    }

    RecordingPrompter m_prompter;
    std::unique_ptr<Editor> m_shared;
};

// Each row gives a widget's objectName, the objectName of the widget it must sit directly under,
// its geometry at the design size and its visible text. An empty text stands for widgets that show
// none.
void TestPatchEditorWindow::formObjects_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    // The canvas scroll area is 881 x 611 at the design size; the resize table and canvasSizeFor
    // below use the same numbers.
    QTest::newRow("scrArea_PatchDisplay") << "scrArea_PatchDisplay" << "centralwidget" << QRect(316, 89, 881, 611) << "";
    QTest::newRow("btn_Export") << "btn_Export" << "centralwidget" << QRect(196, 680, 115, 24) << "Save and Close";
    QTest::newRow("scrollArea") << "scrollArea" << "centralwidget" << QRect(10, 300, 301, 374) << "";
    QTest::newRow("btn_AddDevice") << "btn_AddDevice" << "centralwidget" << QRect(10, 270, 151, 24) << " Add Device";
    QTest::newRow("btn_RemoveDevice") << "btn_RemoveDevice" << "centralwidget" << QRect(160, 270, 151, 24)
                                      << "Remove Device";
    QTest::newRow("gbox_menuBar") << "gbox_menuBar" << "centralwidget" << QRect(9, 0, 1186, 31) << "";
    QTest::newRow("btn_OpenProject") << "btn_OpenProject" << "gbox_menuBar" << QRect(3, 5, 24, 24) << "";
    QTest::newRow("btn_SaveAsProject") << "btn_SaveAsProject" << "gbox_menuBar" << QRect(27, 5, 24, 24) << "";
    QTest::newRow("btn_SaveProject") << "btn_SaveProject" << "gbox_menuBar" << QRect(51, 5, 24, 24) << "";
    QTest::newRow("btn_ZoomRect") << "btn_ZoomRect" << "gbox_menuBar" << QRect(210, 5, 24, 24) << "";
    QTest::newRow("btn_ZoomIn") << "btn_ZoomIn" << "gbox_menuBar" << QRect(234, 5, 24, 24) << "";
    QTest::newRow("btn_ZoomOut") << "btn_ZoomOut" << "gbox_menuBar" << QRect(258, 5, 24, 24) << "";
    QTest::newRow("btn_FitToWindow") << "btn_FitToWindow" << "gbox_menuBar" << QRect(282, 5, 24, 24) << "";
    QTest::newRow("gbox_subMenuBar") << "gbox_subMenuBar" << "gbox_menuBar" << QRect(310, 0, 876, 31) << "";
    QTest::newRow("btn_setWorkspaceSize") << "btn_setWorkspaceSize" << "gbox_subMenuBar" << QRect(3, 5, 24, 24) << "";
    QTest::newRow("btn_setWorkspaceSize_2") << "btn_setWorkspaceSize_2" << "gbox_subMenuBar" << QRect(27, 5, 24, 24)
                                            << "";
    QTest::newRow("scr_AreaBGBrightness") << "scr_AreaBGBrightness" << "centralwidget" << QRect(316, 30, 271, 61)
                                          << "";
    QTest::newRow("lbl_ImageBrightness") << "lbl_ImageBrightness" << "scrollAreaWidgetContents_3"
                                         << QRect(10, 5, 161, 21) << "Image Brightness: None";
    QTest::newRow("sld_bgImageBrightness") << "sld_bgImageBrightness" << "scrollAreaWidgetContents_3"
                                           << QRect(10, 30, 251, 16) << "";
    QTest::newRow("txt_BgBrightness") << "txt_BgBrightness" << "scrollAreaWidgetContents_3" << QRect(210, 5, 51, 21)
                                      << "0";
    QTest::newRow("scrAreaMatrixSize") << "scrAreaMatrixSize" << "centralwidget" << QRect(586, 30, 161, 61) << "";
    QTest::newRow("label") << "label" << "scrollAreaWidgetContents_4" << QRect(10, 5, 91, 21) << "Matrix Width";
    QTest::newRow("txt_RectWidth") << "txt_RectWidth" << "scrollAreaWidgetContents_4" << QRect(105, 5, 45, 21) << "10";
    QTest::newRow("label_2") << "label_2" << "scrollAreaWidgetContents_4" << QRect(10, 30, 91, 21) << "Matrix Height";
    QTest::newRow("txt_RectHeight") << "txt_RectHeight" << "scrollAreaWidgetContents_4" << QRect(105, 30, 45, 21)
                                    << "10";
}

// Only rows naming a parent other than centralwidget search recursively for that parent. The
// widget itself must then be a direct child, so a widget with the same name moved under another
// parent fails.
void TestPatchEditorWindow::formObjects()
{
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    Editor& e = shared();
    // Looked up under the editor's own central widget: its dialogs have names like these.
    QWidget* root = e.window->centralWidget();
    // "centralwidget" is mapped to the central widget itself because findChild searches only
    // descendants, never the object it is called on.
    QWidget* holder = parent == QLatin1String("centralwidget") ? root : root->findChild<QWidget*>(parent);
    QVERIFY(holder);
    QWidget* w = holder->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
    QVERIFY(w);
    QCOMPARE(w->geometry(), geometry);
    // Stays empty for widgets that are not buttons, labels or line edits, which matches the empty
    // text in their rows.
    QString shown;
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        shown = b->text();
    else if (auto* l = qobject_cast<QLabel*>(w))
        shown = l->text();
    else if (auto* t = qobject_cast<QLineEdit*>(w))
        shown = t->text();
    QCOMPARE(shown, text);
}

// Checks the default window: its size, title, icon, tree placement, File menu, tool and corner
// labels, and the widgets held by the two scroll areas.
void TestPatchEditorWindow::labelsTreeAndWindow()
{
    Editor e;
    QCOMPARE(e.window->size(), QSize(1235, 736));
    QCOMPARE(e.window->windowTitle(), QStringLiteral("Talumox VUM PATCH"));
    QCOMPARE(e.window->iconSize(), QSize(20, 20));
    QVERIFY(!e.window->windowIcon().isNull());
    QCOMPARE(e.tree().geometry(), QRect(10, 60, 301, 241));
    QVERIFY(e.tree().isHeaderHidden());
    QCOMPARE(e.tree().parentWidget(), e.window.get());
    const QList<QAction*> file = e.window->menuBar()->actions().first()->menu()->actions();
    QCOMPARE(file.size(), 3);
    QVERIFY(file[0]->isSeparator());
    QCOMPARE(file[1]->text(), QStringLiteral("Open Patch File"));
    QCOMPARE(file[2]->text(), QStringLiteral("Save Patch File"));

    // toolLabels() lists the tools from right to left. The x positions fall by 27 per tool, a
    // 24-pixel label plus a 3-pixel gap, from 165 for the single-pixel tool to 57 for the hand
    // cursor.
    const int toolX[] = {165, 138, 111, 84, 57};
    const QStringList toolNames{"lbl_SinglePixel", "lbl_Line", "lbl_Rect", "lbl_Cursor", "lbl_HandCursor"};
    for (int i = 0; i < 5; ++i) {
        LabelPatchStyle* l = e.window->toolLabels()[i];
        QCOMPARE(l->objectName(), toolNames[i]);
        QCOMPARE(l->geometry(), QRect(toolX[i], 5, 24, 24));
        QCOMPARE(l->parentWidget()->objectName(), QStringLiteral("gbox_subMenuBar"));
    }
    // Eight 48-pixel corner labels 50 pixels apart, so the last one starts at 800 + 350 = 1150.
    for (int i = 0; i < 8; ++i) {
        LabelPatternStyle* l = e.window->cornerLabels()[i];
        QCOMPARE(l->geometry(), QRect(800 + 50 * i, 58, 48, 48));
        QCOMPARE(l->parentWidget(), e.window.get());
    }
    // The canvas fills the scroll area, the panel the other one.
    QCOMPARE(e.find<QScrollArea>("scrArea_PatchDisplay")->widget(), &e.canvas());
    QCOMPARE(e.find<QScrollArea>("scrollArea")->widget(), &e.panel());
    QCOMPARE(e.window->filePath, QStringLiteral("-1"));
    QVERIFY(!e.window->autoSave);
}

// Each growing row adds the same amount to the width and height of the canvas area, the tree
// height, the y of the export button and the panel, and the menu bar widths. Going from 1235 x 736
// to 1335 x 836 adds 100 to each; the smaller row takes 100 from the width and 50 from the height.
void TestPatchEditorWindow::resizeMovesTheNamedWidgets_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("canvasArea");
    QTest::addColumn<int>("treeHeight");
    QTest::addColumn<int>("exportY");
    QTest::addColumn<int>("panelY");
    QTest::addColumn<int>("menuWidth");
    QTest::addColumn<int>("subMenuWidth");
    QTest::newRow("design size") << QSize(1235, 736) << QSize(881, 611) << 241 << 680 << 306 << 1186 << 876;
    QTest::newRow("larger") << QSize(1335, 836) << QSize(981, 711) << 341 << 780 << 406 << 1286 << 976;
    QTest::newRow("smaller") << QSize(1135, 686) << QSize(781, 561) << 191 << 630 << 256 << 1086 << 776;
}

// The rows run in order on the shared editor, so each resize starts from the previous row's size
// and not from the design size.
void TestPatchEditorWindow::resizeMovesTheNamedWidgets()
{
    QFETCH(QSize, size);
    QFETCH(QSize, canvasArea);
    QFETCH(int, treeHeight);
    QFETCH(int, exportY);
    QFETCH(int, panelY);
    QFETCH(int, menuWidth);
    QFETCH(int, subMenuWidth);
    Editor& e = shared();
    // The window is shown so that resize produces real resize events; the layout follows those
    // events.
    e.window->show();
    e.window->resize(size);
    // QTRY_COMPARE waits for the event loop to deliver the resize before any of the widget
    // positions are read.
    QTRY_COMPARE(e.window->size(), size);
    QCOMPARE(e.find<QWidget>("scrArea_PatchDisplay")->size(), canvasArea);
    QCOMPARE(e.tree().height(), treeHeight);
    QCOMPARE(e.find<QWidget>("btn_Export")->y(), exportY);
    QCOMPARE(e.find<QWidget>("scrollArea")->y(), panelY);
    // The add and remove buttons sit just above the tree's lower edge. At the larger size that is
    // 60 + 341 - 20 = 381.
    QCOMPARE(e.find<QWidget>("btn_AddDevice")->y(), 60 + treeHeight - 20);
    QCOMPARE(e.find<QWidget>("btn_RemoveDevice")->y(), 60 + treeHeight - 20);
    QCOMPARE(e.find<QWidget>("gbox_menuBar")->width(), menuWidth);
    QCOMPARE(e.find<QWidget>("gbox_subMenuBar")->width(), subMenuWidth);
    // Nothing else moves.
    for (int i = 0; i < 8; ++i)
        QCOMPARE(e.window->cornerLabels()[i]->pos(), QPoint(800 + 50 * i, 58));
    QCOMPARE(e.find<QWidget>("scrAreaMatrixSize")->pos(), QPoint(586, 30));
    QCOMPARE(e.find<QWidget>("scrollArea")->size(), QSize(301, 374));
}

// With six LEDs in one fixture, Delete removes both the cursor tool's selected pixel and the
// selected group in one keystroke, and the tree label follows the new count.
void TestPatchEditorWindow::deleteKey()
{
    Editor e;
    // The fixture is written into the model directly. showAndPublish and rebuildTree then bring
    // the canvas and the tree up to date with it.
    e.newPatch(0);
    setFixtures(e.pelkcore.devices[0].universe[0], {rowFixture(6, 1, 1)});
    showAndPublish(e.pelkcore, e.canvas());
    e.window->rebuildTree();

    // Nothing selected: nothing removed, no undo snapshot.
    QTest::keyClick(e.window.get(), Qt::Key_Delete);
    QCOMPARE(ledCount(e.pelkcore), 6);
    // qv_deviceChange holds the undo snapshots; an empty delete must not push one.
    QVERIFY(e.pelkcore.qv_deviceChange.isEmpty());

    // A selected pixel (the cursor tool's click) and a group selected before it: both go.
    selectCells(e.canvas(), {QPoint(5, 1), QPoint(6, 1)});
    // The cursor tool must be active before the press, because SelectPixel picks the pixel under
    // the pressed point.
    e.window->onMouseClickedOnStyleLabel(LabelPatchStyle::Cursor, true);
    pressAt(e.canvas(), QPoint(2, 1));
    e.canvas().SelectPixel();
    QVERIFY(e.canvas().selectedPixel.isSelected());
    // The group is selected again after the cursor press, so the single pixel and the two-cell
    // group are both live when Delete arrives.
    selectCells(e.canvas(), {QPoint(5, 1), QPoint(6, 1)});
    QCOMPARE(e.canvas().selectedPixelGroup.size(), 2);

    QTest::keyClick(e.window.get(), Qt::Key_Delete);
    // Six LEDs on row 1, less (2,1) and the group (5,1),(6,1), leaves (1,1), (3,1) and (4,1).
    QCOMPARE(universeCells(e.pelkcore), (Cells{QPoint(1, 1), QPoint(3, 1), QPoint(4, 1)}));
    // The number in brackets follows the count of remaining LEDs, 3 here.
    QCOMPARE(row(e.tree(), 0, 0, 0)->text(0), QStringLiteral("Fixture: 0 (3) 3 ch"));
    QVERIFY(!showsLed(e.canvas(), QPoint(6, 1)));
}

// The window is assembled by hand here, without the Editor fixture: SetParams, then the Art-Net
// patch in the model, then its tree row.
void TestPatchEditorWindow::undoCopyPasteAndCutKeys()
{
    PelkCore pelkcore;
    MainPatchWindow window(&pelkcore);
    window.SetParams();
    makePatch(pelkcore, pelk::ArtNet);
    window.addItemWithSubItems(QStringLiteral("Art-Net"), 1);
    LabelPatchDisplay_optimized& canvas = *window.lbl_PatchDisplay_optimized;

    // Three LEDs by the single-pixel tool, one undo.
    window.onMouseClickedOnStyleLabel(LabelPatchStyle::SinglePixel, true);
    // With 10-pixel cells, x = 15, 25 and 35 at y = 15 land in cells (1,1), (2,1) and (3,1).
    for (int x : {15, 25, 35})
        mousetest::click(canvas, QPoint(x, 15));
    QCOMPARE(ledCount(pelkcore), 3);
    QTest::keySequence(&window, QKeySequence::Undo);
    // One undo removes only the last click, (3,1), and the two earlier LEDs keep their labels 3
    // and 6 on the canvas.
    QCOMPARE(universeCells(pelkcore), (Cells{QPoint(1, 1), QPoint(2, 1)}));
    QVERIFY(showsLabel(canvas, QPoint(1, 1), 3));
    QVERIFY(showsLabel(canvas, QPoint(2, 1), 6));
    QCOMPARE(window.treeWidget->topLevelItem(0)->text(0), QStringLiteral("ArtNet 1"));
    // The universe row's bracketed count reads 2 after the undo, and the add button reads "Add
    // Universe" for this patch.
    QCOMPARE(window.treeWidget->topLevelItem(0)->child(0)->text(0), QStringLiteral("Taluverse 1 (2)"));
    QCOMPARE(window.btn_Add->text(), QStringLiteral("Add Universe"));

    // Copy and paste reach the canvas.
    selectCells(canvas, {QPoint(1, 1), QPoint(2, 1)});
    QTest::keySequence(&window, QKeySequence::Copy);
    // Copy fills the canvas's copiedGroup with the two selected cells; Paste then shows the
    // floating copied area that waits for a drop.
    QCOMPARE(canvas.copiedGroup.size(), 2);
    QTest::keySequence(&window, QKeySequence::Paste);
    QVERIFY(canvas.lbl_CopiedArea->isVisibleTo(&canvas));

    // Cut is taken and does nothing; keys the editor does not use go on.
    QVERIFY(keyTaken(window, Qt::Key_X, Qt::ControlModifier));
    // Ctrl+X is accepted but the LED count stays at 2.
    QCOMPARE(ledCount(pelkcore), 2);
    // F5 is not used by the editor, so the event comes back ignored.
    QVERIFY(!keyTaken(window, Qt::Key_F5));
}

// canvasSizeFor scales with the window: doubling 901 x 630 doubles 881 x 611 to 1762 x 1222, and
// halving gives 440 x 305. The session then lends the canvas to the simulation window and takes it
// back.
void TestPatchEditorWindow::simulationBorrowsTheCanvasAndTheEditorTakesItBack()
{
    QCOMPARE(WidgetSimulatorWindow::canvasSizeFor(QSize(901, 630)), QSize(881, 611));
    QCOMPARE(WidgetSimulatorWindow::canvasSizeFor(QSize(1802, 1260)), QSize(1762, 1222));
    QCOMPARE(WidgetSimulatorWindow::canvasSizeFor(QSize(450, 315)), QSize(440, 305));

    StandalonePatchEditor session;
    MainPatchWindow& editor = *session.editor();
    LabelPatchDisplay_optimized* canvas = editor.lbl_PatchDisplay_optimized;
    WidgetSimulatorWindow& simulation = *session.simulationWindow();
    auto* editorArea = editor.findChild<QScrollArea*>(QStringLiteral("scrArea_PatchDisplay"));
    editor.show();
    editor.onMouseClickedOnStyleLabel(LabelPatchStyle::Rectangle, true);

    // A 20 x 20 image filled with 9s, so the check after the hand-over can tell that the
    // simulation image was replaced.
    canvas->img_Simulaiton = cv::Mat(20, 20, CV_8UC3, cv::Scalar(9, 9, 9));
    simulation.SetParentOfPatchDisplay(canvas);
    QVERIFY(simulation.holdsCanvas());
    QCOMPARE(canvas->img_Simulaiton.size(), cv::Size(1, 1));
    // countNonZero works only on a single channel, so the three-channel image is reshaped to one
    // channel first. A result of 0 means the new 1 x 1 image is black.
    QCOMPARE(cv::countNonZero(canvas->img_Simulaiton.reshape(1)), 0);

    // Shown, the window's first resize fits the canvas to it.
    session.showSimulation();
    // Showing the simulation turns on simulatePatch and switches the tool to the hand cursor, even
    // though the rectangle tool was chosen above.
    QVERIFY(session.pelkcore()->simulatePatch);
    QCOMPARE(session.pelkcore()->patch_Style, LabelPatchStyle::HandCursor);
    QVERIFY(simulation.holdsCanvas());
    // The canvas gets the simulation window's size only after that window's first resize event, so
    // the check waits for it.
    QTRY_COMPARE(canvas->size(), QSize(881, 611));
    simulation.resize(1802, 1260);
    QTRY_COMPARE(canvas->size(), QSize(1762, 1222));
    // The simulation image is resized along with the canvas and keeps its pixel size.
    QCOMPARE(canvas->img_Simulaiton.size(), cv::Size(1762, 1222));

    session.showEditor();
    QVERIFY(!session.pelkcore()->simulatePatch);
    // Taking the canvas back puts it into the editor's scroll area again, parented to the viewport
    // and visible.
    QCOMPARE(editorArea->widget(), canvas);
    QCOMPARE(canvas->parentWidget(), editorArea->viewport());
    QVERIFY(canvas->isVisibleTo(&editor));
    // Resizing the simulation window now leaves the editor's canvas where it is.
    simulation.resize(450, 315);
    QTRY_COMPARE(simulation.size(), QSize(450, 315));
    QCOMPARE(canvas->parentWidget(), editorArea->viewport());
    // After the hand-back, the simulation window no longer holds the canvas, so its resizes do not
    // touch it.
    QVERIFY(!simulation.holdsCanvas());
}

// Each row names a file the picture button is given and a part of the message the refusal must
// show. Short keys such as "pipe" are replaced by real paths in the test.
void TestPatchEditorWindow::pictureButtonRefusesWithTheReadersMessage_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message"); // a part of it
    QTest::newRow("named pipe") << QStringLiteral("pipe") << QStringLiteral("named pipe");
    QTest::newRow("folder") << QStringLiteral("folder") << QStringLiteral("folder");
    // QFINDTESTDATA yields an empty path when the data file cannot be found; the !file.isEmpty()
    // check below then fails the row instead of testing nothing.
    QTest::newRow("header claiming 60000 x 60000")
        << QFINDTESTDATA("data/media/huge60000.png") << bgpictures::tooLargeMessage();
    QTest::newRow("top-down BMP stating 2 x 50331656")
        << QFINDTESTDATA("data/media/picturebutton-timeout-bmp-topdown.bmp") << bgpictures::tooLargeMessage();
    QTest::newRow("9000 x 100") << QStringLiteral("wide") << bgpictures::tooLargeMessage();
    // An empty QString is contained in every string, so this row only requires that some non-empty
    // message appears.
    QTest::newRow("no picture") << QStringLiteral("junk") << QString();
}

// Every bad file must leave the canvas without pictures and produce exactly one message.
void TestPatchEditorWindow::pictureButtonRefusesWithTheReadersMessage()
{
    QFETCH(QString, file);
    QFETCH(QString, message);
    QTemporaryDir dir;
    if (file == QLatin1String("pipe"))
        file = testenv::makeFifo(dir, QStringLiteral("pipe.png"));
    else if (file == QLatin1String("folder"))
        file = dir.path() + QStringLiteral("/folder.png");
    else if (file == QLatin1String("wide"))
        file = pictureFile(dir, QStringLiteral("wide.png"), QColor(1, 2, 3), QSize(9000, 100));
    else if (file == QLatin1String("junk"))
        file = testenv::writeFile(dir, QStringLiteral("junk.png"), QByteArray("no picture here"));
    // The folder row only builds a path, so the folder itself is created here. A .png name on a
    // folder makes the button try to read it as a picture.
    if (file.endsWith(QLatin1String("folder.png")))
        QVERIFY(QDir().mkpath(file));
    QVERIFY(!file.isEmpty());
    Editor e;
    e.newPatch(0);
    e.window->show();
    // The prompter answers the file dialog that the button opens with this path.
    m_prompter.fileAnswers << file;
    // On the GUI thread, as a real click: a pipe must not block it.
    QTest::mouseClick(e.find<QPushButton>("btn_setWorkspaceSize"), Qt::LeftButton);
    QCOMPARE(e.canvas().images.size(), 0);
    QCOMPARE(m_prompter.messages.size(), 1);
    // The message itself is printed when the check fails, so a wrong wording shows up in the test
    // log.
    QVERIFY2(!m_prompter.messages[0].isEmpty() && m_prompter.messages[0].contains(message),
             qPrintable(m_prompter.messages[0]));
}

// Covers the brightness slider, the label and the text box acting on whichever background picture
// was clicked last. It also covers the cancelled and too-short file answers and the LED-type
// button.
void TestPatchEditorWindow::backgroundPictureBrightness()
{
    QTemporaryDir dir;
    Editor e;
    e.newPatch(0);
    e.window->show();
    auto* slider = e.find<QSlider>("sld_bgImageBrightness");
    auto* label = e.find<QLabel>("lbl_ImageBrightness");
    auto* box = e.find<QLineEdit>("txt_BgBrightness");
    auto* add = e.find<QPushButton>("btn_setWorkspaceSize");

    // Cancelled, or a path too short to be a picture: nothing is added.
    m_prompter.fileAnswers << QString() << QStringLiteral("a.pn");
    // Two clicks use up the two queued answers: the cancelled dialog and "a.pn".
    QTest::mouseClick(add, Qt::LeftButton);
    QTest::mouseClick(add, Qt::LeftButton);
    QCOMPARE(e.canvas().images.size(), 0);
    // Checks the caption of the dialog the button opens.
    QCOMPARE(m_prompter.dialogCaptions.last(), QStringLiteral("Open File"));

    // Distinct colours make the two pictures easy to tell apart. (100, 60, 200) is also used for
    // the brightness arithmetic below.
    m_prompter.fileAnswers << pictureFile(dir, QStringLiteral("one.png"), QColor(100, 60, 200))
                           << pictureFile(dir, QStringLiteral("two.png"), QColor(10, 20, 30));
    QTest::mouseClick(add, Qt::LeftButton);
    QTest::mouseClick(add, Qt::LeftButton);
    QCOMPARE(e.canvas().images.size(), 2);
    GraphViewPatch* first = e.canvas().images[0].img_Label;
    GraphViewPatch* second = e.canvas().images[1].img_Label;

    // Moving the slider before any picture is selected only shows the value.
    slider->setValue(-30);
    // With no picture selected, the slider only updates the text box; no stored brightness
    // changes.
    QCOMPARE(box->text(), QStringLiteral("-30"));
    QCOMPARE(e.canvas().images[0].brightness, 0);

    QTest::mouseClick(second->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(label->text(), QStringLiteral("Image Brightness: Bg 2"));
    // Selecting a picture loads its own stored brightness into the slider, here 0, replacing the
    // -30 shown before.
    QCOMPARE(slider->value(), 0);
    slider->setValue(40);
    // The slider writes only to the selected picture, Bg 2, leaving Bg 1 at 0.
    QCOMPARE(e.canvas().images[1].brightness, 40);
    QCOMPARE(e.canvas().images[0].brightness, 0);

    QTest::mouseClick(first->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(label->text(), QStringLiteral("Image Brightness: Bg 1"));
    QCOMPARE(slider->value(), 0);
    QTest::mouseClick(second->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // Going back to Bg 2 restores 40 to the slider and the box, so each picture keeps its own
    // value.
    QCOMPARE(slider->value(), 40);
    QCOMPARE(box->text(), QStringLiteral("40"));

    // -255 turns the picture black, 255 doubles it (clamped).
    QTest::mouseClick(first->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    slider->setValue(-255);
    QCOMPARE(first->image().pixelColor(3, 3), QColor(0, 0, 0));
    slider->setValue(255);
    // 255 doubles each channel and clamps it: (100, 60, 200) becomes (200, 120, 255), with 400 cut
    // to 255.
    QCOMPARE(first->image().pixelColor(3, 3), QColor(200, 120, 255));
    slider->setValue(0);
    // Returning to 0 gives back the original colour, so the adjustment is applied to the stored
    // picture and not to the already changed one.
    QCOMPARE(first->image().pixelColor(3, 3), QColor(100, 60, 200));

    // Deleting the selected picture leaves the controls acting on none.
    first->deleteThisAction->trigger();
    // Deleting the selected picture empties the label's selection, and the remaining picture keeps
    // its 40 when the slider later moves to 90.
    QCOMPARE(e.canvas().images.size(), 1);
    QCOMPARE(label->text(), QStringLiteral("Image Brightness: None"));
    slider->setValue(90);
    QCOMPARE(e.canvas().images[0].brightness, 40);

    // The second sub-menu button opens the LED-type window. It is hidden again so it does not stay
    // open after the test.
    QTest::mouseClick(e.find<QPushButton>("btn_setWorkspaceSize_2"), Qt::LeftButton);
    QVERIFY(e.canvas().ledTypeWindow->isVisible());
    e.canvas().ledTypeWindow->hide();
}

// Covers the zoom in and out steps, fit to window, the zoom-rectangle mode toggle and one zoom by
// drawn rectangle.
void TestPatchEditorWindow::zoomButtons()
{
    Editor e;
    e.newPatch(0);
    e.window->show();
    auto* zoomRect = e.find<QPushButton>("btn_ZoomRect");
    const double start = e.canvas().scale;
    for (const char* name : {"btn_ZoomIn", "btn_ZoomIn", "btn_ZoomOut", "btn_ZoomOut"})
        QTest::mouseClick(e.find<QPushButton>(name), Qt::LeftButton);
    // Two zooms in and two out do not cancel out. Together they must scale by 0.9801, as steps of
    // 1.1 and 0.9 would (1.1² × 0.9²).
    QVERIFY(qAbs(e.canvas().scale - start * 0.9801) < 1e-9);
    QTest::mouseClick(e.find<QPushButton>("btn_FitToWindow"), Qt::LeftButton);
    // Fitting to the window moves the table back to the origin.
    QCOMPARE(e.canvas().tablePos, QPoint(0, 0));

    QTest::mouseClick(zoomRect, Qt::LeftButton);
    QVERIFY(e.canvas().zoomRectState);
    // The button's style sheet shows whether zoom-rectangle mode is on, and clicking again turns
    // the mode off and clears it.
    QCOMPARE(zoomRect->styleSheet(), QStringLiteral("background-color:rgb(25,30,35);"));
    QTest::mouseClick(zoomRect, Qt::LeftButton);
    QVERIFY(!e.canvas().zoomRectState);
    QVERIFY(zoomRect->styleSheet().isEmpty());

    // Once pressed, one rectangle drawn on the canvas zooms and ends the mode.
    const double before = e.canvas().scale;
    QTest::mouseClick(zoomRect, Qt::LeftButton);
    mousetest::press(e.canvas(), QPoint(20, 20));
    mousetest::dragTo(e.canvas(), QPoint(120, 90));
    mousetest::release(e.canvas(), QPoint(120, 90));
    // A 100 x 70 drag from (20, 20) zooms in, and the mode ends by itself after that one
    // rectangle.
    QVERIFY(e.canvas().scale > before);
    QVERIFY(!e.canvas().zoomRectState);
    QVERIFY(zoomRect->styleSheet().isEmpty());
}

// Icon-only buttons and all tool and corner labels must have a tooltip. Objects whose names start
// with qt_ are Qt's own internal widgets and are left out.
void TestPatchEditorWindow::everyToolSaysWhatItIs()
{
    Editor& e = shared();
    QStringList silent;
    for (QAbstractButton* b : e.window->findChildren<QAbstractButton*>())
        if (b->text().isEmpty() && !b->icon().isNull() && b->toolTip().isEmpty() &&
            !b->objectName().startsWith(QLatin1String("qt_")))
            silent << b->objectName();
    for (QLabel* l : e.window->toolLabels())
        if (l->toolTip().isEmpty())
            silent << l->objectName();
    for (QLabel* l : e.window->cornerLabels())
        if (l->toolTip().isEmpty())
            silent << l->objectName();
    // Joining the names into one string makes a failure list every silent widget at once.
    QCOMPARE(silent.join(QStringLiteral(", ")), QString());
}

// No label or button text is cut off at the window's default size.
void TestPatchEditorWindow::textsFitTheirWidgets()
{
    // Checks the main window together with the new-patch, data-method and LED-type windows.
    Editor& e = shared();
    NewProjectWindow newPatch(&e.pelkcore);
    DataMethodWindow dataMethod(&e.pelkcore);
    QStringList clipped;
    for (QWidget* window : std::initializer_list<QWidget*>{e.window.get(), &newPatch, &dataMethod,
                                                            e.canvas().ledTypeWindow}) {
        for (QWidget* w : window->findChildren<QWidget*>()) {
            QString text;
            int room = 0;
            // Word-wrapped labels are skipped because they break lines instead of being cut off;
            // room is the label's inner width less its margins and indent.
            if (auto* l = qobject_cast<QLabel*>(w); l && !l->wordWrap()) {
                text = l->text();
                room = l->contentsRect().width() - 2 * l->margin() - l->indent();
            } else if (auto* b = qobject_cast<QPushButton*>(w)) {
                text = b->text();
                // A push button's width less 8 pixels is treated as the room available for its
                // text.
                room = b->width() - 8;
            }
            if (!text.isEmpty() && w->fontMetrics().horizontalAdvance(text) > room)
                clipped << QStringLiteral("%1 \"%2\" needs %3, has %4")
                               .arg(w->objectName(), text)
                               .arg(w->fontMetrics().horizontalAdvance(text))
                               .arg(room);
        }
    }
    // Each clipped widget is reported with the width its text needs and the width it has.
    QCOMPARE(clipped.join(QStringLiteral(", ")), QString());
}

// Opens the data-method window from the last menu and the simulation window, and checks where they
// land on the screen.
void TestPatchEditorWindow::sideWindowsOpenOnScreenWithTheirTitles()
{
    StandalonePatchEditor program;
    program.editor()->show();
    QCOMPARE(program.simulationWindow()->windowTitle(), QStringLiteral("Talumox VUM Patch Simulation"));
    QAction* dataMethod = nullptr;
    for (QAction* a : program.editor()->menuBar()->actions().last()->menu()->actions())
        if (a->text() == QLatin1String("Data Method"))
            dataMethod = a;
    QVERIFY(dataMethod);
    dataMethod->trigger();
    QWidget* window = program.dataMethodWindow();
    QVERIFY(window->isVisible());
    const QRect screen = window->screen()->availableGeometry();
    // The whole frame, title bar included, must lie inside the screen's available area; on failure
    // the frame geometry is printed.
    QVERIFY2(screen.contains(window->frameGeometry()),
             qPrintable(QStringLiteral("%1,%2 %3x%4").arg(window->frameGeometry().x()).arg(window->frameGeometry().y())
                            .arg(window->frameGeometry().width()).arg(window->frameGeometry().height())));
    program.showSimulation();
    // Larger than the test screen: its title bar at least is on it.
    QVERIFY(screen.contains(program.simulationWindow()->frameGeometry().topLeft()));
    // Switches the program back to the editor before the session is destroyed.
    program.showEditor();
}

QTEST_MAIN(TestPatchEditorWindow)
#include "tst_patcheditorwindow.moc"
