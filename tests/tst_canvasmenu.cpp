// The patch canvas's right-click menu and the gestures that finish what its
// entries start, with real mouse events on the offscreen canvas: the entries in
// each situation, the real menu at the pointer, and each entry's operation
// (add, delete, split, merge by a second click, move by drag and drop, rotate,
// copy and paste with the finishing press, unlock of the picture under the pointer).
#include "Patch/labelpatchstyle.h"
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
Q_DECLARE_METATYPE(cv::Vec3b)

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
void preparePatch(PelkCore& pelkcore, LabelPatchDisplay_optimized& canvas, const QVector<QVector<Cells>>& universes,
                  pelk::DeviceType type = pelk::ORNA)
{
    makePatch(pelkcore, type);
    for (int u = 0; u < universes.size(); ++u)
        setFixtures(pelkcore.devices[0].universe[u], fixturesOf(universes[u]));
    pelkcore.curr_FixtureIndex = qMax(0, int(pelkcore.devices[0].universe[0].fixtures.size()) - 1);
    showAndPublish(pelkcore, canvas);
}

QVector<QPoint> cells(const PelkCore& pelkcore, int universe, int fixture)
{
    return pelkcore.devices[0].universe[universe].fixtures[fixture].LedPosInU;
}

// The view point at the centre of a cell (scale 1, no pan).
QPoint at(QPoint cell)
{
    return cell * 10 + QPoint(5, 5);
}

// Selects the LEDs of the cells with a rubber band dragged from the first cell to the last.
void bandSelect(LabelPatchDisplay_optimized& canvas, PelkCore& pelkcore, QPoint fromCell, QPoint toCell)
{
    const Style style = pelkcore.patch_Style;
    pelkcore.patch_Style = LabelPatchStyle::Cursor;
    press(canvas, fromCell * 10 + QPoint(2, 2));
    dragTo(canvas, toCell * 10 + QPoint(9, 9) + QPoint(5, 5));
    release(canvas, toCell * 10 + QPoint(14, 14));
    pelkcore.patch_Style = style;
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

// Selects by a rubber band over the box of two corner cells; no corners, no band.
void selectByBand(LabelPatchDisplay_optimized& canvas, PelkCore& pelkcore, const Cells& corners)
{
    if (corners.size() == 2)
        bandSelect(canvas, pelkcore, corners[0], corners[1]);
}

// The canvas's state that a menu entry may change, as text.
QString menuState(const LabelPatchDisplay_optimized& canvas, const PelkCore& pelkcore)
{
    return QStringLiteral("snapshots=%1 pixel=%2 group=%3 rotate=%4 published=%5")
        .arg(pelkcore.qv_deviceChange.size())
        .arg(canvas.selectedPixel.isSelected() ? "yes" : "no")
        .arg(canvas.selectedPixelGroup.size())
        .arg(canvas.rotateWindow->isHidden() ? "hidden" : "shown")
        .arg(describe(pelkcore.patchSnapshot()->devices) == describe(pelkcore.devices) ? "yes" : "no");
}

// A patch of three LEDs at cells (2..4, 2) and one at (11, 11), drawn, with the cursor tool.
void prepareMenuPatch(PelkCore& pelkcore, LabelPatchDisplay_optimized& canvas)
{
    preparePatch(pelkcore, canvas, {{{QPoint(2, 2), QPoint(3, 2), QPoint(4, 2)}, {QPoint(11, 11)}}});
    pelkcore.patch_Style = LabelPatchStyle::Cursor;
}

// A picture of 40 x 30 left floating at view (100, 100).
void floatPicture(LabelPatchDisplay_optimized& canvas, QPoint p)
{
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::white);
    canvas.addBackGroundImageOnTable(picture);
    canvas.images.last().img_Label->move(p);
}

} // namespace

class TestCanvasMenu : public QObject {
    Q_OBJECT

private slots:
    void init() { m_prompter.messages.clear(); }
    void entriesByPlace_data();
    void entriesByPlace();
    void entriesWithAGroupSelected_data();
    void entriesWithAGroupSelected();
    void entriesAfterACopy_data();
    void entriesAfterACopy();
    void entriesWhileAMergeWaits();
    void noMenuOutsideTheCursorTool_data();
    void noMenuOutsideTheCursorTool();
    void realMenuRunsAtThePointer();
    void entryRoutesToItsOperation_data();
    void entryRoutesToItsOperation();
    void mergeWithASecondClick();
    void movePixelByDragAndDrop();
    void sharedCellActsOnTheSelectedLed_data();
    void sharedCellActsOnTheSelectedLed();
    void sharedCellMovePixelMovesTheSelectedLed();
    void moveGroupReleasedOnTheForbiddenCursorGoesBack();
    void copyPasteAndTheFinishingPress();
    void unlockImageUnderThePointer();

private:
    void checkMenuShown(const MenuCanvas& canvas, const PelkCore& pelkcore, QPoint pointer, const QStringList& entries,
                        const QString& patch, bool mergeWaiting = false);
    void checkSharedCell(const PelkCore& pelkcore, const MenuCanvas& canvas, const QVector<Cells>& universe0,
                         const Cells& universe1);

    RecordingPrompter m_prompter;
};

// The menu ran once at the pointer with the entries, after a press that only
// selected (the patch is as it was, no message).
void TestCanvasMenu::checkMenuShown(const MenuCanvas& canvas, const PelkCore& pelkcore, QPoint pointer,
                                    const QStringList& entries, const QString& patch, bool mergeWaiting)
{
    QCOMPARE(canvas.runs, 1);
    QCOMPARE(canvas.offered, entries);
    QCOMPARE(canvas.shownAt, canvas.mapToGlobal(pointer));
    QVERIFY(!canvas.pressed);
    QCOMPARE(canvas.pressedCursorPoint, pointer);
    QCOMPARE(canvas.selectedImage != nullptr, entries.contains("Unlock Image"));
    if (canvas.selectedImage)
        QCOMPARE(canvas.selectedImage, canvas.images.data());
    QCOMPARE(canvas.mergeState, mergeWaiting);
    QCOMPARE(describe(pelkcore.devices), patch);
    QVERIFY(m_prompter.messages.isEmpty());
}

void TestCanvasMenu::entriesByPlace_data()
{
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<QPoint>("tablePos");
    QTest::addColumn<QVector<QPoint>>("locked");   // view corners of locked 40 x 30 pictures
    QTest::addColumn<QVector<QPoint>>("floating"); // and of floating ones
    QTest::addColumn<QStringList>("entries");
    const QPoint origin(0, 0);
    const QVector<QPoint> none;
    const QVector<QPoint> picture{QPoint(100, 100)};
    QTest::newRow("empty cell") << QPoint(75, 75) << origin << none << none << EmptyCellEntries;
    QTest::newRow("on an LED") << at(QPoint(3, 2)) << origin << none << none << LedEntries;
    QTest::newRow("left of the grid") << QPoint(20, 25) << QPoint(-50, 0) << none << none << EmptyCellEntries;
    QTest::newRow("locked picture, empty cell")
        << QPoint(125, 105) << origin << picture << none << (EmptyCellEntries + QStringList{"Unlock Image"});
    QTest::newRow("locked picture, on an LED")
        << at(QPoint(11, 11)) << origin << picture << none << (LedEntries + QStringList{"Unlock Image"});
    QTest::newRow("beside a locked picture") << QPoint(75, 75) << origin << picture << none << EmptyCellEntries;
    QTest::newRow("floating picture") << QPoint(125, 105) << origin << none << picture << EmptyCellEntries;
}

// The entries offered where the right press lands; the press selected the LED it
// offers to edit.
void TestCanvasMenu::entriesByPlace()
{
    QFETCH(QPoint, pointer);
    QFETCH(QPoint, tablePos);
    QFETCH(QVector<QPoint>, locked);
    QFETCH(QVector<QPoint>, floating);
    QFETCH(QStringList, entries);

    PelkCore pelkcore;
    MenuCanvas canvas(&pelkcore, QSize(200, 150));
    prepareMenuPatch(pelkcore, canvas);
    canvas.tablePos = tablePos;
    for (const QPoint& p : locked)
        lockPicture(canvas, p, 40, 30, QColor(0, 0, 0)); // baked as (1, 1, 1)
    for (const QPoint& p : floating)
        floatPicture(canvas, p);
    const QString patch = describe(pelkcore.devices);

    rightPress(canvas, pointer);
    checkMenuShown(canvas, pelkcore, pointer, entries, patch);
    QCOMPARE(canvas.selectedPixel.isSelected(), entries.contains("Delete Pixel"));
}

void TestCanvasMenu::entriesWithAGroupSelected_data()
{
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<QVector<QPoint>>("locked"); // view corners of locked 40 x 30 pictures
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("group selected") << QPoint(75, 75) << QVector<QPoint>{} << GroupEntries;
    QTest::newRow("locked picture, group selected")
        << QPoint(125, 105) << QVector<QPoint>{QPoint(100, 100)} << (GroupEntries + QStringList{"Unlock Image"});
}

// With a group selected (the single LED of the band's press stays selected as it was).
void TestCanvasMenu::entriesWithAGroupSelected()
{
    QFETCH(QPoint, pointer);
    QFETCH(QVector<QPoint>, locked);
    QFETCH(QStringList, entries);

    PelkCore pelkcore;
    MenuCanvas canvas(&pelkcore, QSize(200, 150));
    prepareMenuPatch(pelkcore, canvas);
    bandSelect(canvas, pelkcore, QPoint(2, 2), QPoint(3, 2));
    for (const QPoint& p : locked)
        lockPicture(canvas, p, 40, 30, QColor(0, 0, 0));
    const QString patch = describe(pelkcore.devices);

    rightPress(canvas, pointer);
    checkMenuShown(canvas, pelkcore, pointer, entries, patch);
}

void TestCanvasMenu::entriesAfterACopy_data()
{
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<QStringList>("entries");
    // "Paste" is offered whether or not anything was copied.
    QTest::newRow("something copied, on an LED") << at(QPoint(3, 2)) << LedEntries;
    QTest::newRow("something copied, empty cell") << QPoint(75, 75) << EmptyCellEntries;
}

void TestCanvasMenu::entriesAfterACopy()
{
    QFETCH(QPoint, pointer);
    QFETCH(QStringList, entries);

    PelkCore pelkcore;
    MenuCanvas canvas(&pelkcore, QSize(200, 150));
    prepareMenuPatch(pelkcore, canvas);
    bandSelect(canvas, pelkcore, QPoint(2, 2), QPoint(4, 2));
    canvas.PerformCopyAction(true);
    QCOMPARE(canvas.copiedGroup.size(), 3);
    const QString patch = describe(pelkcore.devices);

    rightPress(canvas, pointer);
    checkMenuShown(canvas, pelkcore, pointer, entries, patch);
    QCOMPARE(canvas.selectedPixel.isSelected(), entries.contains("Delete Pixel"));
}

void TestCanvasMenu::entriesWhileAMergeWaits()
{
    PelkCore pelkcore;
    MenuCanvas canvas(&pelkcore, QSize(200, 150));
    prepareMenuPatch(pelkcore, canvas);
    canvas.pressedCursorPoint = at(QPoint(4, 2));
    canvas.PerformMergeAction(true);
    QVERIFY(canvas.mergeState);
    const QString patch = describe(pelkcore.devices);

    const QPoint pointer = at(QPoint(3, 2));
    rightPress(canvas, pointer);
    checkMenuShown(canvas, pelkcore, pointer, LedEntries, patch, true);
    QVERIFY(canvas.selectedPixel.isSelected());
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

    PelkCore pelkcore;
    MenuCanvas canvas(&pelkcore, QSize(200, 150));
    preparePatch(pelkcore, canvas, {{{QPoint(2, 2)}}});
    pelkcore.patch_Style = style;
    pelkcore.NumberOfHorizontalLed = 2;
    pelkcore.NumberOfVerticalLed = 2;
    const QString patch = describe(pelkcore.devices);

    rightPress(canvas, at(QPoint(5, 5)));
    moveHolding(canvas, QPoint(90, 80), Qt::RightButton);
    release(canvas, QPoint(90, 80), Qt::RightButton);
    QCOMPARE(canvas.runs, 0);
    QVERIFY(canvas.contextMenu.actions().isEmpty());
    QVERIFY(!canvas.pressed);
    QCOMPARE(describe(pelkcore.devices), patch);
    QVERIFY(pelkcore.qv_deviceChange.isEmpty());
    QCOMPARE(canvas.tablePos, QPoint(0, 0));
}

void TestCanvasMenu::realMenuRunsAtThePointer()
{
    PelkCore pelkcore;
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(200, 150));
    preparePatch(pelkcore, canvas, {{{QPoint(2, 2), QPoint(3, 2), QPoint(4, 2)}}});
    pelkcore.patch_Style = LabelPatchStyle::Cursor;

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
    QCOMPARE(cells(pelkcore, 0, 0), (QVector<QPoint>{QPoint(2, 2), QPoint(4, 2)}));
    QVERIFY(!showsLed(canvas, QPoint(3, 2)));
    QVERIFY(!canvas.pressed);
}

void TestCanvasMenu::entryRoutesToItsOperation_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QVector<Cells>>("patch"); // fixtures of universe 0
    QTest::addColumn<Cells>("band");           // corner cells of a band selected first; none: no band
    QTest::addColumn<int>("group");            // the LEDs the band selected
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<QVector<Cells>>("after"); // every fixture's cells afterwards
    QTest::addColumn<QString>("totals");
    QTest::addColumn<Cells>("shown");          // cells that show an LED afterwards
    QTest::addColumn<Cells>("gone");           // and cells that show none
    QTest::addColumn<Cells>("link");           // two neighbouring cells ...
    QTest::addColumn<cv::Vec3b>("linkColour"); // ... and the chain line between them
    QTest::addColumn<QString>("state");
    QTest::newRow("Add Pixel") << "Add Pixel" << QVector<Cells>{{QPoint(2, 2)}} << Cells{} << 0 << QPoint(75, 65)
                               << EmptyCellEntries << QVector<Cells>{{QPoint(2, 2), QPoint(7, 6)}} << "0/0:6"
                               << Cells{QPoint(2, 2), QPoint(7, 6)} << Cells{} << Cells{QPoint(2, 2), QPoint(7, 6)}
                               << InsertLine << "snapshots=0 pixel=no group=0 rotate=hidden published=yes";
    QTest::newRow("Delete Pixel") << "Delete Pixel" << QVector<Cells>{{QPoint(2, 2), QPoint(3, 2), QPoint(4, 2)}}
                                  << Cells{} << 0 << at(QPoint(3, 2)) << LedEntries
                                  << QVector<Cells>{{QPoint(2, 2), QPoint(4, 2)}} << "0/0:6"
                                  << Cells{QPoint(2, 2), QPoint(4, 2)} << Cells{QPoint(3, 2)}
                                  << Cells{QPoint(2, 2), QPoint(3, 2)} << InsertLine
                                  << "snapshots=1 pixel=no group=0 rotate=hidden published=yes";
    QTest::newRow("Delete Group") << "Delete Group"
                                  << QVector<Cells>{{QPoint(2, 2), QPoint(3, 2), QPoint(4, 2), QPoint(5, 2)}}
                                  << Cells{QPoint(3, 2), QPoint(4, 2)} << 2 << at(QPoint(3, 2)) << GroupEntries
                                  << QVector<Cells>{{QPoint(2, 2), QPoint(5, 2)}} << "0/0:6"
                                  << Cells{QPoint(2, 2), QPoint(5, 2)} << Cells{QPoint(3, 2), QPoint(4, 2)}
                                  << Cells{QPoint(2, 2), QPoint(3, 2)} << RedrawLine
                                  << "snapshots=0 pixel=yes group=0 rotate=hidden published=yes";
    QTest::newRow("Split") << "Split" << QVector<Cells>{{QPoint(1, 1), QPoint(2, 1), QPoint(3, 1), QPoint(4, 1)}}
                           << Cells{} << 0 << at(QPoint(3, 1)) << LedEntries
                           << QVector<Cells>{{QPoint(1, 1), QPoint(2, 1)}, {QPoint(3, 1), QPoint(4, 1)}}
                           << "0/0:6 0/1:6" << Cells{QPoint(1, 1), QPoint(2, 1), QPoint(3, 1), QPoint(4, 1)}
                           << Cells{} << Cells{QPoint(2, 1), QPoint(3, 1)} << Black
                           << "snapshots=1 pixel=yes group=0 rotate=hidden published=yes";
    QTest::newRow("Rotate Group") << "Rotate Group" << QVector<Cells>{{QPoint(10, 10), QPoint(11, 10), QPoint(12, 10)}}
                                  << Cells{QPoint(10, 10), QPoint(12, 10)} << 3 << at(QPoint(11, 10)) << GroupEntries
                                  << QVector<Cells>{{QPoint(10, 10), QPoint(11, 10), QPoint(12, 10)}} << "0/0:9"
                                  << Cells{QPoint(10, 10), QPoint(11, 10), QPoint(12, 10)} << Cells{}
                                  << Cells{QPoint(10, 10), QPoint(11, 10)} << RedrawLine
                                  << "snapshots=0 pixel=yes group=3 rotate=shown published=yes";
}

// Each entry chosen from the menu runs its own operation: the patch, the layers and
// the canvas's state afterwards.
void TestCanvasMenu::entryRoutesToItsOperation()
{
    QFETCH(QString, entry);
    QFETCH(QVector<Cells>, patch);
    QFETCH(Cells, band);
    QFETCH(int, group);
    QFETCH(QPoint, pointer);
    QFETCH(QStringList, offered);
    QFETCH(QVector<Cells>, after);
    QFETCH(QString, totals);
    QFETCH(Cells, shown);
    QFETCH(Cells, gone);
    QFETCH(Cells, link);
    QFETCH(cv::Vec3b, linkColour);
    QFETCH(QString, state);

    PelkCore pelkcore;
    MenuCanvas canvas(&pelkcore, QSize(200, 150));
    preparePatch(pelkcore, canvas, {patch});
    pelkcore.patch_Style = LabelPatchStyle::Cursor;
    selectByBand(canvas, pelkcore, band);
    QCOMPARE(canvas.selectedPixelGroup.size(), group);
    QVERIFY(canvas.rotateWindow->isHidden());

    canvas.choice = entry;
    rightPress(canvas, pointer);
    QCOMPARE(canvas.offered, offered);
    QCOMPARE(allCells(pelkcore.devices), after);
    QCOMPARE(canvasedit::totals(pelkcore), totals);
    for (const QPoint& c : shown)
        QVERIFY2(showsLed(canvas, c), qPrintable(QStringLiteral("%1, %2").arg(c.x()).arg(c.y())));
    for (const QPoint& c : gone)
        QVERIFY2(!showsLed(canvas, c), qPrintable(QStringLiteral("%1, %2").arg(c.x()).arg(c.y())));
    QCOMPARE(lineBetween(canvas, link[0], link[1]), linkColour);
    QCOMPARE(menuState(canvas, pelkcore), state);
    canvas.rotateWindow->hide();
}

void TestCanvasMenu::mergeWithASecondClick()
{
    PelkCore pelkcore;
    MenuCanvas canvas(&pelkcore, QSize(200, 150));
    preparePatch(pelkcore, canvas,
                 {{{QPoint(1, 1), QPoint(2, 1), QPoint(3, 1)}},
                  {{QPoint(1, 3), QPoint(2, 3), QPoint(3, 3), QPoint(4, 3), QPoint(5, 3)}}});
    pelkcore.patch_Style = LabelPatchStyle::Cursor;

    canvas.choice = "Merge";
    rightPress(canvas, at(QPoint(3, 1))); // the last LED of the first fixture
    QVERIFY(canvas.mergeState);
    QVERIFY(pelkcore.qv_deviceChange.isEmpty());

    // The next left press names the second LED, then goes on as a press of the tool.
    press(canvas, at(QPoint(1, 3)));
    QVERIFY(!canvas.mergeState);
    QCOMPARE(cells(pelkcore, 1, 0), (QVector<QPoint>{QPoint(1, 1), QPoint(2, 1), QPoint(3, 1), QPoint(1, 3), QPoint(2, 3),
                                                QPoint(3, 3), QPoint(4, 3), QPoint(5, 3)}));
    QVERIFY(cells(pelkcore, 0, 0).isEmpty());
    QCOMPARE(pelkcore.devices[0].universe[0].TotalChannel_Size, 0);
    QCOMPARE(pelkcore.devices[0].universe[1].TotalChannel_Size, 24);
    QCOMPARE(pelkcore.qv_deviceChange.size(), 1);
    QCOMPARE(canvas.selectedPixel.pixelPoint, QPoint(10, 30));
    release(canvas, at(QPoint(1, 3)));
    QCOMPARE(describe(pelkcore.patchSnapshot()->devices), describe(pelkcore.devices));
}

void TestCanvasMenu::movePixelByDragAndDrop()
{
    PelkCore pelkcore;
    MenuCanvas canvas(&pelkcore, QSize(200, 150));
    preparePatch(pelkcore, canvas, {{{QPoint(1, 1), QPoint(2, 1), QPoint(3, 1)}}});
    pelkcore.patch_Style = LabelPatchStyle::Cursor;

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

    QCOMPARE(cells(pelkcore, 0, 0), (QVector<QPoint>{QPoint(1, 1), QPoint(4, 3), QPoint(3, 1)}));
    QVERIFY(showsLed(canvas, QPoint(4, 3)));
    QVERIFY(!showsLed(canvas, QPoint(2, 1)));
    QVERIFY(!canvas.moveState);
    QVERIFY(canvas.lbl_MoveArea->isHidden());
    QCOMPARE(pelkcore.qv_deviceChange.size(), 1);
    QCOMPARE(describe(pelkcore.patchSnapshot()->devices), describe(pelkcore.devices));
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
}

void TestCanvasMenu::sharedCellActsOnTheSelectedLed()
{
    QFETCH(QString, entry);
    QFETCH(QVector<Cells>, universe0);
    QFETCH(Cells, universe1);

    PelkCore pelkcore;
    MenuCanvas canvas(&pelkcore, QSize(200, 150));
    preparePatch(pelkcore, canvas, {{{QPoint(1, 1), QPoint(2, 1)}, {QPoint(2, 1), QPoint(3, 1)}}});
    pelkcore.patch_Style = LabelPatchStyle::Cursor;

    canvas.choice = entry;
    rightPress(canvas, at(QPoint(2, 1)));
    QCOMPARE(canvas.selectedAtMenu, (pelk::LedRef{0, 0, 0, 1}));
    checkSharedCell(pelkcore, canvas, universe0, universe1);
}

void TestCanvasMenu::sharedCellMovePixelMovesTheSelectedLed()
{
    PelkCore pelkcore;
    MenuCanvas canvas(&pelkcore, QSize(200, 150));
    preparePatch(pelkcore, canvas, {{{QPoint(1, 1), QPoint(2, 1)}, {QPoint(2, 1), QPoint(3, 1)}}});
    pelkcore.patch_Style = LabelPatchStyle::Cursor;

    canvas.choice = "Move Pixel";
    rightPress(canvas, at(QPoint(2, 1)));
    QCOMPARE(canvas.selectedAtMenu, (pelk::LedRef{0, 0, 0, 1}));
    press(canvas, at(QPoint(2, 1)));
    dragTo(canvas, QPoint(55, 45));
    release(canvas, QPoint(55, 45));
    checkSharedCell(pelkcore, canvas, {{QPoint(1, 1), QPoint(5, 4)}, {QPoint(2, 1), QPoint(3, 1)}}, {});
}

// The fixtures of universes 0 and 1 after an entry acted on the shared cell (2, 1).
void TestCanvasMenu::checkSharedCell(const PelkCore& pelkcore, const MenuCanvas& canvas, const QVector<Cells>& universe0,
                                     const Cells& universe1)
{
    QCOMPARE(pelkcore.devices[0].universe[0].fixtures.size(), universe0.size());
    for (int f = 0; f < universe0.size(); ++f)
        QCOMPARE(cells(pelkcore, 0, f), universe0[f]);
    QCOMPARE(pelkcore.devices[0].universe[1].fixtures.isEmpty() ? Cells{} : cells(pelkcore, 1, 0), universe1);
    // The LED left in the shared cell still shows there.
    QVERIFY(showsLed(canvas, QPoint(2, 1)));
    QVERIFY(showsLed(canvas, QPoint(3, 1)));
}

void TestCanvasMenu::moveGroupReleasedOnTheForbiddenCursorGoesBack()
{
    PelkCore pelkcore;
    MenuCanvas canvas(&pelkcore, QSize(200, 150));
    preparePatch(pelkcore, canvas, {{{QPoint(1, 1), QPoint(2, 1), QPoint(3, 1)}, {QPoint(6, 1)}}});
    pelkcore.patch_Style = LabelPatchStyle::Cursor;
    bandSelect(canvas, pelkcore, QPoint(1, 1), QPoint(3, 1));
    QCOMPARE(canvas.selectedPixelGroup.size(), 3);

    // A middle-button drag shows the area left of the grid: the grid starts at view x 40.
    press(canvas, QPoint(100, 100), Qt::MiddleButton);
    dragTo(canvas, QPoint(140, 100));
    release(canvas, QPoint(140, 100), Qt::MiddleButton);
    QCOMPARE(canvas.tablePos, QPoint(-40, 0));
    const QString patch = describe(pelkcore.devices);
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

    QCOMPARE(describe(pelkcore.devices), patch);
    QVERIFY(sameImage(canvas.img_Base, base));
    QVERIFY(sameImage(canvas.img_Line, lines));
    QVERIFY(sameImage(canvas.img_Number, labels));
    QVERIFY(!canvas.moveState);
    QVERIFY(canvas.lbl_MoveArea->isHidden());
    QVERIFY(pelkcore.qv_deviceChange.isEmpty());
}

void TestCanvasMenu::copyPasteAndTheFinishingPress()
{
    PelkCore pelkcore;
    MenuCanvas canvas(&pelkcore, QSize(200, 150));
    preparePatch(pelkcore, canvas, {{{QPoint(1, 1), QPoint(2, 1)}}});
    pelkcore.patch_Style = LabelPatchStyle::Cursor;
    bandSelect(canvas, pelkcore, QPoint(1, 1), QPoint(2, 1));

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
    QCOMPARE(universeCells(pelkcore, 0), (QVector<QPoint>{QPoint(1, 1), QPoint(2, 1), QPoint(5, 5), QPoint(6, 5)}));
    QVERIFY(showsLed(canvas, QPoint(5, 5)));
    QVERIFY(showsLed(canvas, QPoint(6, 5)));
    QCOMPARE(canvas.selectedPixel.pixelPoint, QPoint(20, 10));
    release(canvas, at(QPoint(2, 1)));
    QCOMPARE(describe(pelkcore.patchSnapshot()->devices), describe(pelkcore.devices));

    // Left of the grid the finishing press places nothing.
    rightPress(canvas, at(QPoint(1, 1)));
    QVERIFY(!canvas.lbl_CopiedArea->isHidden());
    canvas.lbl_CopiedArea->move(-15, 20);
    const QString patch = describe(pelkcore.devices);
    click(canvas, QPoint(100, 100));
    QCOMPARE(m_prompter.messages,
             QStringList{QStringLiteral("Attempt to go outside! Please work within the black area")});
    QCOMPARE(describe(pelkcore.devices), patch);
    QVERIFY(canvas.lbl_CopiedArea->isHidden());
}

void TestCanvasMenu::unlockImageUnderThePointer()
{
    PelkCore pelkcore;
    MenuCanvas canvas(&pelkcore, QSize(200, 150));
    preparePatch(pelkcore, canvas, {{}});
    pelkcore.patch_Style = LabelPatchStyle::Cursor;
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
