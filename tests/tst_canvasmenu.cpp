// The patch canvas's right-click menu and the gestures that finish what its
// entries start, with real mouse events on the offscreen canvas: the entries in
// each situation, the real menu at the pointer, and each entry's operation
// (add, delete, split, merge by a second click, move by drag and drop, rotate,
// copy and paste with the finishing press, unlock of the picture under the pointer).
#include "Patch/graphviewpatch.h"
#include "Patch/rotatesettingwindow.h"
#include "canvasfixture.h"
#include "recordingprompter.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QtTest>

using namespace canvasedit;
using namespace mousetest;
using Style = LabelPatchStyle::PatchCreationStyle;

Q_DECLARE_METATYPE(Style)

namespace {

const QStringList LedEntries{"Copy", "Paste", "Split", "Merge", "Move Pixel", "Delete Pixel"};
const QStringList GroupEntries{"Copy", "Paste", "Move Group", "Delete Group", "Rotate Group"};
const QStringList EmptyCellEntries{"Add Pixel"};

// The canvas with its menu run by the test: the entries shown are recorded and
// the entry named in choice, if any, is chosen.
class MenuCanvas : public LabelPatchDisplay_optimized {
public:
    using LabelPatchDisplay_optimized::LabelPatchDisplay_optimized;

    QString choice;
    QStringList offered;
    QPoint shownAt;
    int runs = 0;
    pelk::LedRef selectedAtMenu; // the LED selected when the menu showed


protected:
    void execContextMenu(QPoint globalPos) override
    {
        ++runs;
        shownAt = globalPos;
        selectedAtMenu = {selectedPixel.deviceIndex, selectedPixel.universeIndex, selectedPixel.fixtureIndex,
                          selectedPixel.ledIndex};
        offered.clear();
        const QList<QAction*> actions = contextMenu.actions();
        for (QAction* a : actions)
            offered << a->text();
        for (QAction* a : actions) {
            if (a->text() == choice) {
                a->trigger();
                break;
            }
        }
    }
};

// A patch of one device of the family whose universes hold the fixtures given
// as cells (one list of fixtures per universe), drawn into the canvas.
void preparePatch(PelkCore& core, LabelPatchDisplay_optimized& canvas, const QVector<QVector<Cells>>& universes,
                  pelk::DeviceType type = pelk::ORNA)
{
    makePatch(core, type);
    for (int u = 0; u < universes.size(); ++u)
        setFixtures(core.devices[0].universe[u], fixturesOf(universes[u]));
    core.curr_FixtureIndex = qMax(0, int(core.devices[0].universe[0].fixtures.size()) - 1);
    showAndPublish(core, canvas);
}

QVector<QPoint> cells(const PelkCore& core, int universe, int fixture)
{
    return core.devices[0].universe[universe].fixtures[fixture].LedPosInU;
}

// The view point at the centre of a cell (scale 1, no pan).
QPoint at(QPoint cell)
{
    return cell * 10 + QPoint(5, 5);
}

// Selects the LEDs of the cells with a rubber band dragged from the first cell to the last.
void bandSelect(LabelPatchDisplay_optimized& canvas, PelkCore& core, QPoint fromCell, QPoint toCell)
{
    const Style style = core.patch_Style;
    core.patch_Style = LabelPatchStyle::Cursor;
    press(canvas, fromCell * 10 + QPoint(2, 2));
    dragTo(canvas, toCell * 10 + QPoint(9, 9) + QPoint(5, 5));
    release(canvas, toCell * 10 + QPoint(14, 14));
    core.patch_Style = style;
}

// Locks a picture of w x h at base point p: the panel is placed there and "Lock Image" chosen.
void lockPicture(LabelPatchDisplay_optimized& canvas, QPoint p, int w, int h, QColor colour)
{
    QImage picture(w, h, QImage::Format_RGB32);
    picture.fill(colour);
    canvas.addBackGroundImageOnTable(picture);
    GraphViewPatch* panel = canvas.images.last().img_Label;
    panel->move(p);
    canvas.onEmbedLabel(panel->objectName());
    QVERIFY(panel->isHidden());
}

bool bgShown(const LabelPatchDisplay_optimized& canvas, QPoint p)
{
    return canvas.img_BgImages.at<cv::Vec3b>(p.y(), p.x()) != cv::Vec3b(0, 0, 0);
}

} // namespace

class TestCanvasMenu : public QObject {
    Q_OBJECT

private slots:
    void init() { m_prompter.messages.clear(); }
    void entriesBySituation_data();
    void entriesBySituation();
    void noMenuOutsideTheCursorTool_data();
    void noMenuOutsideTheCursorTool();
    void realMenuRunsAtThePointer();
    void addPixel();
    void deletePixel();
    void deleteGroup();
    void split();
    void mergeWithASecondClick();
    void movePixelByDragAndDrop();
    void sharedCellActsOnTheSelectedLed_data();
    void sharedCellActsOnTheSelectedLed();
    void moveGroupReleasedOnTheForbiddenCursorGoesBack();
    void rotateGroupOpensTheDialog();
    void copyPasteAndTheFinishingPress();
    void unlockImageUnderThePointer();

private:
    RecordingPrompter m_prompter;
};

void TestCanvasMenu::entriesBySituation_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("empty cell") << "" << QPoint(75, 75) << EmptyCellEntries;
    QTest::newRow("on an LED") << "" << at(QPoint(3, 2)) << LedEntries;
    QTest::newRow("group selected") << "group" << QPoint(75, 75) << GroupEntries;
    // "Paste" is offered whether or not anything was copied.
    QTest::newRow("something copied, on an LED") << "copied" << at(QPoint(3, 2)) << LedEntries;
    QTest::newRow("something copied, empty cell") << "copied" << QPoint(75, 75) << EmptyCellEntries;
    QTest::newRow("merge waiting") << "merge" << at(QPoint(3, 2)) << LedEntries;
    QTest::newRow("left of the grid") << "panned" << QPoint(20, 25) << EmptyCellEntries;
    QTest::newRow("locked picture, empty cell")
        << "picture" << QPoint(125, 105) << (EmptyCellEntries + QStringList{"Unlock Image"});
    QTest::newRow("locked picture, on an LED")
        << "picture" << at(QPoint(11, 11)) << (LedEntries + QStringList{"Unlock Image"});
    QTest::newRow("locked picture, group selected")
        << "picture group" << QPoint(125, 105) << (GroupEntries + QStringList{"Unlock Image"});
    QTest::newRow("beside a locked picture") << "picture" << QPoint(75, 75) << EmptyCellEntries;
    QTest::newRow("floating picture") << "floating" << QPoint(125, 105) << EmptyCellEntries;
}

void TestCanvasMenu::entriesBySituation()
{
    QFETCH(QString, situation);
    QFETCH(QPoint, pointer);
    QFETCH(QStringList, entries);

    PelkCore core;
    MenuCanvas canvas(&core, QSize(200, 150));
    preparePatch(core, canvas, {{{QPoint(2, 2), QPoint(3, 2), QPoint(4, 2)}, {QPoint(11, 11)}}});
    core.patch_Style = LabelPatchStyle::Cursor;

    if (situation.contains("group"))
        bandSelect(canvas, core, QPoint(2, 2), QPoint(3, 2));
    if (situation == "copied") {
        bandSelect(canvas, core, QPoint(2, 2), QPoint(4, 2));
        canvas.PerformCopyAction(true);
        QCOMPARE(canvas.copiedGroup.size(), 3);
    }
    if (situation == "merge") {
        canvas.pressedCursorPoint = at(QPoint(4, 2));
        canvas.PerformMergeAction(true);
        QVERIFY(canvas.mergeState);
    }
    if (situation == "panned")
        canvas.tablePos = QPoint(-50, 0);
    if (situation.startsWith("picture"))
        lockPicture(canvas, QPoint(100, 100), 40, 30, QColor(0, 0, 0)); // baked as (1, 1, 1)
    if (situation == "floating") {
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::white);
        canvas.addBackGroundImageOnTable(picture);
        canvas.images[0].img_Label->move(100, 100);
    }
    const QString patch = describe(core.devices);

    rightPress(canvas, pointer);
    QCOMPARE(canvas.runs, 1);
    QCOMPARE(canvas.offered, entries);
    QCOMPARE(canvas.shownAt, canvas.mapToGlobal(pointer));
    QVERIFY(!canvas.pressed);
    QCOMPARE(canvas.pressedCursorPoint, pointer);
    QCOMPARE(canvas.selectedImage != nullptr, entries.contains("Unlock Image"));
    if (canvas.selectedImage)
        QCOMPARE(canvas.selectedImage, canvas.images.data());
    // The press selected the LED it offers to edit (with a group, the single LED
    // of the band's press stays selected as it was).
    if (!situation.contains("group"))
        QCOMPARE(canvas.selectedPixel.isSelected(), entries.contains("Delete Pixel"));
    QCOMPARE(canvas.mergeState, situation == "merge");
    QCOMPARE(describe(core.devices), patch);
    QVERIFY(m_prompter.messages.isEmpty());
}

void TestCanvasMenu::noMenuOutsideTheCursorTool_data()
{
    QTest::addColumn<Style>("style");
    QTest::newRow("single pixel") << LabelPatchStyle::SinglePixel;
    QTest::newRow("line") << LabelPatchStyle::Line;
    QTest::newRow("rectangle") << LabelPatchStyle::Rectangle;
    QTest::newRow("hand") << LabelPatchStyle::HandCursor;
}

void TestCanvasMenu::noMenuOutsideTheCursorTool()
{
    QFETCH(Style, style);

    PelkCore core;
    MenuCanvas canvas(&core, QSize(200, 150));
    preparePatch(core, canvas, {{{QPoint(2, 2)}}});
    core.patch_Style = style;
    core.NumberOfHorizontalLed = 2;
    core.NumberOfVerticalLed = 2;
    const QString patch = describe(core.devices);

    rightPress(canvas, at(QPoint(5, 5)));
    moveHolding(canvas, QPoint(90, 80), Qt::RightButton);
    release(canvas, QPoint(90, 80), Qt::RightButton);
    QCOMPARE(canvas.runs, 0);
    QVERIFY(canvas.contextMenu.actions().isEmpty());
    QVERIFY(!canvas.pressed);
    QCOMPARE(describe(core.devices), patch);
    QVERIFY(core.qv_deviceChange.isEmpty());
    QCOMPARE(canvas.tablePos, QPoint(0, 0));
}

void TestCanvasMenu::realMenuRunsAtThePointer()
{
    PelkCore core;
    LabelPatchDisplay_optimized canvas(&core, QSize(200, 150));
    preparePatch(core, canvas, {{{QPoint(2, 2), QPoint(3, 2), QPoint(4, 2)}}});
    core.patch_Style = LabelPatchStyle::Cursor;

    QPointer<QWidget> popup;
    QStringList shown;
    QTimer::singleShot(0, &canvas, [&] {
        popup = QApplication::activePopupWidget();
        auto* menu = qobject_cast<QMenu*>(popup.data());
        if (!menu)
            return;
        for (QAction* a : menu->actions())
            shown << a->text();
        menu->actions().at(shown.indexOf("Delete Pixel"))->trigger();
        menu->close();
    });
    // Should the menu never show, it is closed so that the test ends.
    QTimer::singleShot(5000, &canvas, [&] { canvas.contextMenu.close(); });

    rightPress(canvas, at(QPoint(3, 2)));
    QCOMPARE(popup.data(), &canvas.contextMenu);
    QCOMPARE(shown, LedEntries);
    QCOMPARE(cells(core, 0, 0), (QVector<QPoint>{QPoint(2, 2), QPoint(4, 2)}));
    QVERIFY(!showsLed(canvas, QPoint(3, 2)));
    QVERIFY(!canvas.pressed);
}

void TestCanvasMenu::addPixel()
{
    PelkCore core;
    MenuCanvas canvas(&core, QSize(200, 150));
    preparePatch(core, canvas, {{{QPoint(2, 2)}}});
    core.patch_Style = LabelPatchStyle::Cursor;

    canvas.choice = "Add Pixel";
    rightPress(canvas, QPoint(75, 65));
    QCOMPARE(canvas.offered, EmptyCellEntries);
    QCOMPARE(universeCells(core, 0), (QVector<QPoint>{QPoint(2, 2), QPoint(7, 6)}));
    QVERIFY(showsLed(canvas, QPoint(7, 6)));
    QCOMPARE(describe(core.patchSnapshot()->devices), describe(core.devices));
}

void TestCanvasMenu::deletePixel()
{
    PelkCore core;
    MenuCanvas canvas(&core, QSize(200, 150));
    preparePatch(core, canvas, {{{QPoint(2, 2), QPoint(3, 2), QPoint(4, 2)}}});
    core.patch_Style = LabelPatchStyle::Cursor;

    canvas.choice = "Delete Pixel";
    rightPress(canvas, at(QPoint(3, 2)));
    QCOMPARE(cells(core, 0, 0), (QVector<QPoint>{QPoint(2, 2), QPoint(4, 2)}));
    QVERIFY(!showsLed(canvas, QPoint(3, 2)));
    QCOMPARE(lineBetween(canvas, QPoint(2, 2), QPoint(3, 2)), InsertLine);
    QCOMPARE(core.qv_deviceChange.size(), 1);
    QVERIFY(!canvas.selectedPixel.isSelected());
}

void TestCanvasMenu::deleteGroup()
{
    PelkCore core;
    MenuCanvas canvas(&core, QSize(200, 150));
    preparePatch(core, canvas, {{{QPoint(2, 2), QPoint(3, 2), QPoint(4, 2), QPoint(5, 2)}}});
    core.patch_Style = LabelPatchStyle::Cursor;
    bandSelect(canvas, core, QPoint(3, 2), QPoint(4, 2));
    QCOMPARE(canvas.selectedPixelGroup.size(), 2);

    canvas.choice = "Delete Group";
    rightPress(canvas, at(QPoint(3, 2)));
    QCOMPARE(canvas.offered, GroupEntries);
    QCOMPARE(cells(core, 0, 0), (QVector<QPoint>{QPoint(2, 2), QPoint(5, 2)}));
    QVERIFY(!showsLed(canvas, QPoint(3, 2)));
    QVERIFY(!showsLed(canvas, QPoint(4, 2)));
    QVERIFY(canvas.selectedPixelGroup.isEmpty());
}

void TestCanvasMenu::split()
{
    PelkCore core;
    MenuCanvas canvas(&core, QSize(200, 150));
    preparePatch(core, canvas, {{{QPoint(1, 1), QPoint(2, 1), QPoint(3, 1), QPoint(4, 1)}}});
    core.patch_Style = LabelPatchStyle::Cursor;

    canvas.choice = "Split";
    rightPress(canvas, at(QPoint(3, 1)));
    QCOMPARE(cells(core, 0, 0), (QVector<QPoint>{QPoint(1, 1), QPoint(2, 1)}));
    QCOMPARE(cells(core, 1, 0), (QVector<QPoint>{QPoint(3, 1), QPoint(4, 1)}));
    QCOMPARE(core.devices[0].universe[0].TotalChannel_Size, 6);
    QCOMPARE(core.devices[0].universe[1].TotalChannel_Size, 6);
    QCOMPARE(lineBetween(canvas, QPoint(2, 1), QPoint(3, 1)), Black);
}

void TestCanvasMenu::mergeWithASecondClick()
{
    PelkCore core;
    MenuCanvas canvas(&core, QSize(200, 150));
    preparePatch(core, canvas,
                 {{{QPoint(1, 1), QPoint(2, 1), QPoint(3, 1)}},
                  {{QPoint(1, 3), QPoint(2, 3), QPoint(3, 3), QPoint(4, 3), QPoint(5, 3)}}});
    core.patch_Style = LabelPatchStyle::Cursor;

    canvas.choice = "Merge";
    rightPress(canvas, at(QPoint(3, 1))); // the last LED of the first fixture
    QVERIFY(canvas.mergeState);
    QVERIFY(core.qv_deviceChange.isEmpty());

    // The next left press names the second LED, then goes on as a press of the tool.
    press(canvas, at(QPoint(1, 3)));
    QVERIFY(!canvas.mergeState);
    QCOMPARE(cells(core, 1, 0), (QVector<QPoint>{QPoint(1, 1), QPoint(2, 1), QPoint(3, 1), QPoint(1, 3), QPoint(2, 3),
                                                QPoint(3, 3), QPoint(4, 3), QPoint(5, 3)}));
    QVERIFY(cells(core, 0, 0).isEmpty());
    QCOMPARE(core.devices[0].universe[0].TotalChannel_Size, 0);
    QCOMPARE(core.devices[0].universe[1].TotalChannel_Size, 24);
    QCOMPARE(core.qv_deviceChange.size(), 1);
    QCOMPARE(canvas.selectedPixel.pixelPoint, QPoint(10, 30));
    release(canvas, at(QPoint(1, 3)));
    QCOMPARE(describe(core.patchSnapshot()->devices), describe(core.devices));
}

void TestCanvasMenu::movePixelByDragAndDrop()
{
    PelkCore core;
    MenuCanvas canvas(&core, QSize(200, 150));
    preparePatch(core, canvas, {{{QPoint(1, 1), QPoint(2, 1), QPoint(3, 1)}}});
    core.patch_Style = LabelPatchStyle::Cursor;

    canvas.choice = "Move Pixel";
    rightPress(canvas, at(QPoint(2, 1)));
    QVERIFY(canvas.moveState);

    press(canvas, at(QPoint(2, 1)));
    QVERIFY(!canvas.lbl_MoveArea->isHidden());
    QVERIFY(!showsLed(canvas, QPoint(2, 1))); // cut out, floating
    QVERIFY(!canvas.lbl_SelectedArea);
    dragTo(canvas, QPoint(27, 19)); // still in the pressed cell: the image stays
    QCOMPARE(canvas.lbl_MoveArea->pos(), at(QPoint(2, 1)));
    dragTo(canvas, QPoint(45, 35));
    QCOMPARE(canvas.lbl_MoveArea->pos(), QPoint(45, 35));
    QCOMPARE(canvas.tablePos, QPoint(0, 0));
    release(canvas, QPoint(45, 35));

    QCOMPARE(cells(core, 0, 0), (QVector<QPoint>{QPoint(1, 1), QPoint(4, 3), QPoint(3, 1)}));
    QVERIFY(showsLed(canvas, QPoint(4, 3)));
    QVERIFY(!showsLed(canvas, QPoint(2, 1)));
    QVERIFY(!canvas.moveState);
    QVERIFY(canvas.lbl_MoveArea->isHidden());
    QCOMPARE(core.qv_deviceChange.size(), 1);
    QCOMPARE(describe(core.patchSnapshot()->devices), describe(core.devices));
}

void TestCanvasMenu::sharedCellActsOnTheSelectedLed_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QVector<Cells>>("universe0");
    QTest::addColumn<Cells>("universe1");
    // Cell (2, 1) holds LED 1 of fixture 0 and LED 0 of fixture 1; the menu selects
    // the first in patch order, and the entry acts on that one.
    QTest::newRow("Delete Pixel") << "Delete Pixel" << QVector<Cells>{{QPoint(1, 1)}, {QPoint(2, 1), QPoint(3, 1)}}
                                  << Cells{};
    QTest::newRow("Split") << "Split" << QVector<Cells>{{QPoint(1, 1)}, {QPoint(2, 1), QPoint(3, 1)}}
                           << Cells{QPoint(2, 1)};
    QTest::newRow("Move Pixel") << "Move Pixel"
                                << QVector<Cells>{{QPoint(1, 1), QPoint(5, 4)}, {QPoint(2, 1), QPoint(3, 1)}}
                                << Cells{};
}

void TestCanvasMenu::sharedCellActsOnTheSelectedLed()
{
    QFETCH(QString, entry);
    QFETCH(QVector<Cells>, universe0);
    QFETCH(Cells, universe1);

    PelkCore core;
    MenuCanvas canvas(&core, QSize(200, 150));
    preparePatch(core, canvas, {{{QPoint(1, 1), QPoint(2, 1)}, {QPoint(2, 1), QPoint(3, 1)}}});
    core.patch_Style = LabelPatchStyle::Cursor;

    canvas.choice = entry;
    rightPress(canvas, at(QPoint(2, 1)));
    QCOMPARE(canvas.selectedAtMenu, (pelk::LedRef{0, 0, 0, 1}));
    if (entry == "Move Pixel") {
        press(canvas, at(QPoint(2, 1)));
        dragTo(canvas, QPoint(55, 45));
        release(canvas, QPoint(55, 45));
    }

    QCOMPARE(core.devices[0].universe[0].fixtures.size(), universe0.size());
    for (int f = 0; f < universe0.size(); ++f)
        QCOMPARE(cells(core, 0, f), universe0[f]);
    QCOMPARE(core.devices[0].universe[1].fixtures.isEmpty() ? Cells{} : cells(core, 1, 0), universe1);
    // The LED left in the shared cell still shows there.
    QVERIFY(showsLed(canvas, QPoint(2, 1)));
    QVERIFY(showsLed(canvas, QPoint(3, 1)));
}

void TestCanvasMenu::moveGroupReleasedOnTheForbiddenCursorGoesBack()
{
    PelkCore core;
    MenuCanvas canvas(&core, QSize(200, 150));
    preparePatch(core, canvas, {{{QPoint(1, 1), QPoint(2, 1), QPoint(3, 1)}, {QPoint(6, 1)}}});
    core.patch_Style = LabelPatchStyle::Cursor;
    bandSelect(canvas, core, QPoint(1, 1), QPoint(3, 1));
    QCOMPARE(canvas.selectedPixelGroup.size(), 3);

    // A middle-button drag shows the area left of the grid: the grid starts at view x 40.
    press(canvas, QPoint(100, 100), Qt::MiddleButton);
    dragTo(canvas, QPoint(140, 100));
    release(canvas, QPoint(140, 100), Qt::MiddleButton);
    QCOMPARE(canvas.tablePos, QPoint(-40, 0));
    const QString patch = describe(core.devices);
    const cv::Mat base = canvas.img_Base.clone();
    const cv::Mat lines = canvas.img_Line.clone();
    const cv::Mat labels = canvas.img_Number.clone();

    canvas.choice = "Move Group";
    rightPress(canvas, QPoint(65, 15)); // cell (2, 1)
    QCOMPARE(canvas.offered, GroupEntries);
    QVERIFY(canvas.moveState);

    press(canvas, QPoint(65, 15));
    QVERIFY(!showsLed(canvas, QPoint(2, 1)));
    dragTo(canvas, QPoint(80, 40));
    dragTo(canvas, QPoint(20, 40)); // over base x -20
    QCOMPARE(canvas.cursor().shape(), Qt::ForbiddenCursor);
    release(canvas, QPoint(20, 40));

    QCOMPARE(describe(core.devices), patch);
    QVERIFY(sameImage(canvas.img_Base, base));
    QVERIFY(sameImage(canvas.img_Line, lines));
    QVERIFY(sameImage(canvas.img_Number, labels));
    QVERIFY(!canvas.moveState);
    QVERIFY(canvas.lbl_MoveArea->isHidden());
    QVERIFY(core.qv_deviceChange.isEmpty());
}

void TestCanvasMenu::rotateGroupOpensTheDialog()
{
    PelkCore core;
    MenuCanvas canvas(&core, QSize(200, 150));
    preparePatch(core, canvas, {{{QPoint(10, 10), QPoint(11, 10), QPoint(12, 10)}}});
    core.patch_Style = LabelPatchStyle::Cursor;
    bandSelect(canvas, core, QPoint(10, 10), QPoint(12, 10));

    canvas.choice = "Rotate Group";
    QVERIFY(canvas.rotateWindow->isHidden());
    rightPress(canvas, at(QPoint(11, 10)));
    QCOMPARE(canvas.offered, GroupEntries);
    QVERIFY(!canvas.rotateWindow->isHidden());
    canvas.rotateWindow->hide();
}

void TestCanvasMenu::copyPasteAndTheFinishingPress()
{
    PelkCore core;
    MenuCanvas canvas(&core, QSize(200, 150));
    preparePatch(core, canvas, {{{QPoint(1, 1), QPoint(2, 1)}}});
    core.patch_Style = LabelPatchStyle::Cursor;
    bandSelect(canvas, core, QPoint(1, 1), QPoint(2, 1));

    canvas.choice = "Copy";
    rightPress(canvas, at(QPoint(1, 1)));
    QCOMPARE(canvas.offered, GroupEntries);
    QCOMPARE(canvas.copiedGroup.size(), 2);
    QVERIFY(canvas.selectedPixelGroup.isEmpty());

    canvas.choice = "Paste";
    rightPress(canvas, at(QPoint(1, 1)));
    QCOMPARE(canvas.offered, LedEntries);
    QVERIFY(!canvas.lbl_CopiedArea->isHidden());
    QCOMPARE(canvas.lbl_CopiedArea->geometry(), QRect(0, 0, 20, 10));

    // The user leaves the panel over cell (5, 5); the next press on the canvas pastes
    // there and then, as a press of the selection tool, selects the LED it hit.
    canvas.lbl_CopiedArea->move(53, 57);
    press(canvas, at(QPoint(2, 1)));
    QVERIFY(canvas.lbl_CopiedArea->isHidden());
    QCOMPARE(universeCells(core, 0), (QVector<QPoint>{QPoint(1, 1), QPoint(2, 1), QPoint(5, 5), QPoint(6, 5)}));
    QVERIFY(showsLed(canvas, QPoint(5, 5)));
    QVERIFY(showsLed(canvas, QPoint(6, 5)));
    QCOMPARE(canvas.selectedPixel.pixelPoint, QPoint(20, 10));
    release(canvas, at(QPoint(2, 1)));
    QCOMPARE(describe(core.patchSnapshot()->devices), describe(core.devices));

    // Left of the grid the finishing press places nothing.
    rightPress(canvas, at(QPoint(1, 1)));
    QVERIFY(!canvas.lbl_CopiedArea->isHidden());
    canvas.lbl_CopiedArea->move(-15, 20);
    const QString patch = describe(core.devices);
    click(canvas, QPoint(100, 100));
    QCOMPARE(m_prompter.messages,
             QStringList{QStringLiteral("Attempt to go outside! Please work within the black area")});
    QCOMPARE(describe(core.devices), patch);
    QVERIFY(canvas.lbl_CopiedArea->isHidden());
}

void TestCanvasMenu::unlockImageUnderThePointer()
{
    PelkCore core;
    MenuCanvas canvas(&core, QSize(200, 150));
    preparePatch(core, canvas, {{}});
    core.patch_Style = LabelPatchStyle::Cursor;
    lockPicture(canvas, QPoint(100, 50), 40, 30, QColor(200, 0, 0));
    lockPicture(canvas, QPoint(120, 60), 40, 30, QColor(0, 0, 200));

    // Where the two overlap the later one was baked last and is the one under the pointer.
    rightPress(canvas, QPoint(125, 65));
    QCOMPARE(canvas.offered.last(), QStringLiteral("Unlock Image"));
    QCOMPARE(canvas.selectedImage, canvas.images.data() + 1);
    rightPress(canvas, QPoint(105, 55));
    QCOMPARE(canvas.selectedImage, canvas.images.data());

    canvas.choice = "Unlock Image";
    rightPress(canvas, QPoint(105, 55));
    GraphViewPatch* first = canvas.images[0].img_Label;
    QVERIFY(!first->isHidden());
    QCOMPARE(first->pos(), QPoint(105, 55));
    QVERIFY(!bgShown(canvas, QPoint(105, 55)));
    QVERIFY(bgShown(canvas, QPoint(125, 65))); // the other picture keeps its pixels
    QVERIFY(canvas.images[1].img_Label->isHidden());

    // The raised picture is floating now: only the locked one is offered.
    canvas.choice.clear();
    rightPress(canvas, QPoint(125, 65));
    QCOMPARE(canvas.selectedImage, canvas.images.data() + 1);
    rightPress(canvas, QPoint(105, 55));
    QCOMPARE(canvas.offered, EmptyCellEntries);
    QVERIFY(!canvas.selectedImage);
}

QTEST_MAIN(TestCanvasMenu)
#include "tst_canvasmenu.moc"
