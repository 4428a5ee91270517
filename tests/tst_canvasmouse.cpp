// The patch canvas's tools by mouse, with real mouse events on the offscreen
// canvas: single LEDs by click (also at the layers' growth ceiling) and by drag, the line and its count box, the
// rectangle and its outline, selection by click and rubber band, the pan of a
// drag, the edge pan, the zoom rectangle, the wheel zoom about the pointer, and
// the forbidden cursor left of and above the grid with the presses it refuses.
#include "Patch/labelpatchstyle.h"
#include "Patch/canvasmouse.h"
#include "Patch/graphviewpatch.h"
#include "Patch/lineareapixelcountwindow.h"
#include "canvasfixture.h"
#include "recordingprompter.h"

#include <QAction>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

using namespace canvasedit;
using namespace mousetest;
using Style = LabelPatchStyle::PatchCreationStyle;

// Registers the tool enum with the meta-type system so that Style can be a QTest data column and
// be read back with QFETCH in the data-driven tests below.
Q_DECLARE_METATYPE(Style)

namespace {

// The pure green the rectangle tool draws its hover outline in;
// rectangleOutlineFollowsThePointerWithoutAButton compares pixels of the shown pixmap against it.
const QColor Outline(0, 255, 0);

// A patch of one device of the family, with the fixtures given as cells in
// universe 0, drawn into the canvas.
void preparePatch(PelkCore& pelkcore, LabelPatchDisplay_optimized& canvas, const QVector<Cells>& fixtures,
                  pelk::DeviceType type = pelk::ArtNet)
{
    // Each entry of fixtures is one fixture's cell list, in order, all put into universe 0 of the
    // single device; the canvas is then shown and the patch published, so tests start from a
    // drawn, published state.
    makePatch(pelkcore, type);
    setFixtures(pelkcore.devices[0].universe[0], fixturesOf(fixtures));
    showAndPublish(pelkcore, canvas);
}

bool published(PelkCore& pelkcore)
{
    // True when the published snapshot describes the same devices as the live model; tests use it
    // to check that an edit made by mouse also reached the snapshot.
    return describe(pelkcore.patchSnapshot()->devices) == describe(pelkcore.devices);
}

// A flat-coloured picture for background panels; only its size matters to the tests that use it.
QImage plainPicture(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(90, 120, 150));
    return image;
}

// An ORNA patch of three LEDs at cells (1..3, 1) with the cursor tool, the view
// panned so that the grid starts at view x 50: the pointer at Outside lies left of it.
struct PannedPatch {
    // With tablePos at (-50, 0) and scale 1, view x 20 maps to base x 20 - 50 = -30, left of the
    // grid, so the canvas shows the forbidden cursor there.
    static constexpr QPoint Outside{20, 25};

    PelkCore pelkcore;
    LabelPatchDisplay_optimized canvas{&pelkcore, QSize(200, 150)};

    PannedPatch()
    {
        preparePatch(pelkcore, canvas, {{QPoint(1, 1), QPoint(2, 1), QPoint(3, 1)}}, pelk::ORNA);
        // Pans the view so base x 0 appears at view x 50; every press and drag in the
        // forbidden-press tests is measured against this offset.
        canvas.tablePos = QPoint(-50, 0);
        pelkcore.patch_Style = LabelPatchStyle::Cursor;
        // A 2 x 2 size, so that the rectangle row of the refused-press table would place LEDs if
        // the press were not refused.
        pelkcore.NumberOfHorizontalLed = 2;
        pelkcore.NumberOfVerticalLed = 2;
    }

    void selectLed(QPoint cell)
    {
        // The centre of a 10-pixel cell in view coordinates, shifted by the 50-pixel pan: cell (2,
        // 1) gives (75, 15). SelectPixel reads pressedCursorPoint directly, with no mouse event.
        canvas.pressedCursorPoint = QPoint(cell.x() * 10 + 5 + 50, cell.y() * 10 + 5);
        canvas.SelectPixel();
        QVERIFY(canvas.selectedPixel.isSelected());
    }
};

} // namespace

class TestCanvasMouse : public QObject {
    Q_OBJECT

private slots:
    // m_prompter is shared by every test slot, so its recorded messages are cleared before each
    // one and each test sees only its own.
    void init() { m_prompter.messages.clear(); }
    void singlePixelClick_data();
    void singlePixelClick();
    void singlePixelClickAtLowZoom_data();
    void singlePixelClickAtLowZoom();
    void singlePixelDragPaintsEachCellOnce_data();
    void singlePixelDragPaintsEachCellOnce();
    void lineDragShowsTheCountBoxAndReturnPlacesIt();
    void rectangleClick_data();
    void rectangleClick();
    void rectangleOutlineFollowsThePointerWithoutAButton();
    void cursorClickSelectsAndBandSelectsAGroup();
    void bandRule_data();
    void bandRule();
    void dragPans_data();
    void dragPans();
    void edgePanWhileHeldOutside();
    void zoomRectangle_data();
    void zoomRectangle();
    void wheelZoomsAboutThePointer();
    void forbiddenCursorFollowsThePointer();
    void pressOnTheForbiddenCursorIsRefused_data();
    void pressOnTheForbiddenCursorIsRefused();
    void pressOnTheForbiddenCursorKeepsThePasteWaiting();
    void pressOnTheForbiddenCursorKeepsTheMergeWaiting();
    void pressOnTheForbiddenCursorKeepsTheMoveArmed();
    void lockDecidedByThePanelNotTheCursor();
    void panCondition_data();
    void panCondition();
    void bakedPictureAndCountBox();

private:
    // Which gesture waits before the refused press, so checkForbiddenPress can check that exactly
    // that one is still waiting afterwards.
    enum class Pending { None, Paste, Merge, Move };
    void checkForbiddenPress(PannedPatch& scene, bool pans, Pending pending = Pending::None);

    // Its messages list collects the messages the canvas raises; tests compare it with what they
    // expect, such as StayInArea.
    RecordingPrompter m_prompter;
};

void TestCanvasMouse::singlePixelClick_data()
{
    QTest::addColumn<QPoint>("tablePos");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QPoint>("cell");
    // Unzoomed, view (35, 25) is base (35, 25), which is cell (3, 2) with 10-pixel cells. Zoomed,
    // base = (view + tablePos) / scale = ((50 + 100) / 2, 30 / 2) = (75, 15), so cell (7, 1).
    QTest::newRow("unzoomed") << QPoint(0, 0) << 1.0 << QPoint(35, 25) << QPoint(3, 2);
    // View (50, 30) shows base (75, 15).
    QTest::newRow("zoomed and panned") << QPoint(100, 0) << 2.0 << QPoint(50, 30) << QPoint(7, 1);
}

void TestCanvasMouse::singlePixelClick()
{
    QFETCH(QPoint, tablePos);
    QFETCH(double, scale);
    QFETCH(QPoint, at);
    QFETCH(QPoint, cell);

    PelkCore pelkcore;
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(200, 150));
    preparePatch(pelkcore, canvas, {});
    pelkcore.patch_Style = LabelPatchStyle::SinglePixel;
    canvas.scale = scale;
    canvas.tablePos = tablePos;

    press(canvas, at);
    QVERIFY(canvas.pressed);
    QCOMPARE(canvas.pressedCursorPoint, at);
    QCOMPARE(universeCells(pelkcore), QVector<QPoint>{cell});
    QVERIFY(showsLed(canvas, cell));
    QVERIFY(published(pelkcore));
    // One snapshot, of the patch before the LED.
    QCOMPARE(pelkcore.qv_deviceChange.size(), 1);
    QCOMPARE(ledCount(pelkcore.qv_deviceChange.last()), 0);
    // The selection overlay exists only while the button is held; release deletes it, which is why
    // it is null afterwards.
    QVERIFY(canvas.lbl_SelectedArea);
    release(canvas, at);
    QVERIFY(!canvas.pressed);
    QVERIFY(!canvas.lbl_SelectedArea);

    // A cell that shows an LED gets no second one.
    click(canvas, at);
    QCOMPARE(universeCells(pelkcore), QVector<QPoint>{cell});
}

void TestCanvasMouse::singlePixelClickAtLowZoom_data()
{
    QTest::addColumn<QSize>("widget");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QPoint>("click");
    QTest::addColumn<Cells>("placed"); // cells; empty: refused
    QTest::addColumn<QSize>("layers");
    // At scale 0.02 the far corner lies tens of thousands of base pixels out, past the ceiling, so
    // the click is refused and the layers keep the widget's size.
    QTest::newRow("far corner at the lowest zoom") << QSize(900, 640) << 0.02 << QPoint(870, 600) << Cells{}
                                                   << QSize(900, 640);
    // Base x 3968: the cell (3960..3969) fits, the margin is cut at the ceiling.
    QTest::newRow("last column before the ceiling") << QSize(200, 100) << OneIn32 << QPoint(124, 1)
                                                    << Cells{QPoint(396, 3)} << QSize(4000, 100);
    QTest::newRow("first column beyond the ceiling") << QSize(200, 100) << OneIn32 << QPoint(125, 1) << Cells{}
                                                     << QSize(200, 100);
    // As in the column rows, view y 93 reaches base 2976, cell 297, and the layers grow to the
    // 3000 ceiling; view y 94 reaches base 3008, beyond it, and is refused.
    QTest::newRow("last row before the ceiling") << QSize(200, 100) << OneIn32 << QPoint(1, 93)
                                                 << Cells{QPoint(3, 297)} << QSize(200, 3000);
    QTest::newRow("first row beyond the ceiling") << QSize(200, 100) << OneIn32 << QPoint(1, 94) << Cells{}
                                                  << QSize(200, 100);
}

// A single-pixel click with the real mouse: beyond the layers' growth ceiling it
// is refused with one message, nothing is allocated and no exception leaves the
// event handler.
void TestCanvasMouse::singlePixelClickAtLowZoom()
{
    QFETCH(QSize, widget);
    QFETCH(double, scale);
    QFETCH(QPoint, click);
    QFETCH(Cells, placed);
    QFETCH(QSize, layers);

    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ArtNet);
    pelkcore.patch_Style = LabelPatchStyle::SinglePixel;
    LabelPatchDisplay_optimized canvas(&pelkcore, widget);
    canvas.show();
    QVERIFY(QTest::qWaitForWindowExposed(&canvas));
    canvas.scale = scale;

    QTest::mouseClick(&canvas, Qt::LeftButton, Qt::NoModifier, click);

    QCOMPARE(ledCells(pelkcore), placed);
    // A refused click raises exactly one StayInArea message, and an accepted one raises none.
    QCOMPARE(m_prompter.messages, placed.isEmpty() ? QStringList{StayInArea} : QStringList());
    // The layers only grow when a cell is accepted; a refused click leaves them at the widget's
    // size, so nothing large is allocated.
    QCOMPARE(baseSize(canvas), layers);
    QVERIFY(layersAgree(canvas));
    for (const QPoint& cell : placed)
        QVERIFY(showsLed(canvas, cell));
}

void TestCanvasMouse::singlePixelDragPaintsEachCellOnce_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<int>("snapshots");
    QTest::newRow("left button") << Qt::LeftButton << 1;
    // Another button paints as well, but only a left press takes a snapshot.
    QTest::newRow("middle button") << Qt::MiddleButton << 0;
}

void TestCanvasMouse::singlePixelDragPaintsEachCellOnce()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(int, snapshots);

    PelkCore pelkcore;
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(200, 150));
    preparePatch(pelkcore, canvas, {});
    pelkcore.patch_Style = LabelPatchStyle::SinglePixel;

    press(canvas, QPoint(15, 15), button);
    // The pointer visits x 15, 17, 25, 28, 35, 45 and 55, which cover cells 1 to 5. The repeated
    // visits to cells 1 and 2 (17 and 28) must not add a second LED, so exactly five cells result.
    for (int x : {17, 25, 28, 35, 45, 55})
        dragTo(canvas, QPoint(x, 15));
    QCOMPARE(canvas.currCursorPoint, QPoint(55, 15));
    release(canvas, QPoint(55, 15), button);

    QCOMPARE(universeCells(pelkcore),
             (QVector<QPoint>{QPoint(1, 1), QPoint(2, 1), QPoint(3, 1), QPoint(4, 1), QPoint(5, 1)}));
    QCOMPARE(int(pelkcore.qv_deviceChange.size()), snapshots);
    QVERIFY(published(pelkcore));
    // Painting with the single-pixel tool never pans the view, even with a middle-button drag.
    QCOMPARE(canvas.tablePos, QPoint(0, 0));
}

void TestCanvasMouse::lineDragShowsTheCountBoxAndReturnPlacesIt()
{
    PelkCore pelkcore;
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(300, 200));
    preparePatch(pelkcore, canvas, {});
    pelkcore.patch_Style = LabelPatchStyle::Line;
    auto* count = canvas.linePixelCountWindow->findChild<QLineEdit*>(QStringLiteral("txt_PixelCount"));
    QVERIFY(count);

    press(canvas, QPoint(15, 15));
    QVERIFY(!canvas.lbl_LineArea->isHidden());
    // The line overlay starts as a 1 x 1 rectangle at the press point and grows as the pointer
    // moves.
    QCOMPARE(canvas.lbl_LineArea->geometry(), QRect(15, 15, 1, 1));
    QVERIFY(canvas.linePixelCountWindow->isHidden());

    dragTo(canvas, QPoint(55, 15));
    QVERIFY(!canvas.linePixelCountWindow->isHidden());
    // The count box sits at the pointer, moved left when needed so that its right edge stays
    // inside the 300-pixel canvas.
    QCOMPARE(canvas.linePixelCountWindow->pos(), QPoint(qMin(55, 300 - canvas.linePixelCountWindow->width()), 15));
    // From view x 15 to 55 the line touches cells 1 to 5, so the box proposes 5 LEDs.
    // linePixelGroup holds their cells' top-left base pixels, (10, 10) to (50, 10).
    QCOMPARE(count->text(), QStringLiteral("5"));
    const QVector<QPoint> line{QPoint(10, 10), QPoint(20, 10), QPoint(30, 10), QPoint(40, 10), QPoint(50, 10)};
    QCOMPARE(canvas.linePixelGroup, line);

    // Near the bottom-right corner the box stays inside the canvas.
    dragTo(canvas, QPoint(295, 195));
    const QRect box = canvas.linePixelCountWindow->geometry();
    QVERIFY2(canvas.rect().contains(box), qPrintable(QStringLiteral("box at %1,%2").arg(box.x()).arg(box.y())));
    dragTo(canvas, QPoint(55, 15));
    release(canvas, QPoint(55, 15));

    // The line is previewed as a selection; the overlay and the line's state are reset.
    QVERIFY(canvas.lbl_LineArea->isHidden());
    QVERIFY(canvas.linePixelGroup.isEmpty());
    // The line's extent is reset to its start values, INT_MAX for the minimum and 0 for the
    // maximum, so the next line's min and max start afresh.
    QCOMPARE(canvas.minLineX, 2147483647);
    QCOMPARE(canvas.maxLineX, 0);
    QCOMPARE(canvas.selectedPixelGroup, line);
    QVERIFY(isMarked(canvas, QPoint(3, 1)));
    // Releasing only previews the line as a selection; no LED exists until the count box is
    // confirmed.
    QCOMPARE(ledCount(pelkcore.devices), 0);
    QVERIFY(!canvas.linePixelCountWindow->isHidden());

    // Return in the count box places the previewed cells as LEDs and hides the box; this path
    // leaves qv_deviceChange empty.
    QTest::keyClick(count, Qt::Key_Return);
    QCOMPARE(universeCells(pelkcore),
             (QVector<QPoint>{QPoint(1, 1), QPoint(2, 1), QPoint(3, 1), QPoint(4, 1), QPoint(5, 1)}));
    QVERIFY(showsLed(canvas, QPoint(5, 1)));
    QVERIFY(canvas.linePixelCountWindow->isHidden());
    QVERIFY(pelkcore.qv_deviceChange.isEmpty());
}

void TestCanvasMouse::rectangleClick_data()
{
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<QVector<QPoint>>("cells");
    QTest::addColumn<int>("snapshots");
    QTest::addColumn<int>("messages");
    // The press at (25, 25) is cell (2, 2). With Begin_TL_To_Right the first row runs left to
    // right and the second row comes back right to left, giving the order listed.
    QTest::newRow("3 x 2") << 3 << 2
                           << QVector<QPoint>{QPoint(2, 2), QPoint(3, 2), QPoint(4, 2), QPoint(4, 3), QPoint(3, 3),
                                              QPoint(2, 3)}
                           << 1 << 0;
    // A width of zero places no LED but still takes a snapshot, unlike the refused size below.
    QTest::newRow("no columns") << 0 << 3 << QVector<QPoint>{} << 1 << 0;
    // A size the tool refuses changes nothing and leaves no snapshot.
    QTest::newRow("too wide") << 1001 << 1 << QVector<QPoint>{} << 0 << 1;
}

void TestCanvasMouse::rectangleClick()
{
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(QVector<QPoint>, cells);
    QFETCH(int, snapshots);
    QFETCH(int, messages);

    PelkCore pelkcore;
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(200, 150));
    preparePatch(pelkcore, canvas, {});
    pelkcore.patch_Style = LabelPatchStyle::Rectangle;
    pelkcore.patternType = pelk::Begin_TL_To_Right;
    pelkcore.NumberOfHorizontalLed = w;
    pelkcore.NumberOfVerticalLed = h;
    // Counts the signal the tool emits to hand the style back. It fires once per press in every
    // row, including the refused one.
    QSignalSpy handBack(&canvas, &LabelPatchDisplay_optimized::setPatchStyleDefault);

    press(canvas, QPoint(25, 25));
    QCOMPARE(universeCells(pelkcore), cells);
    QCOMPARE(int(pelkcore.qv_deviceChange.size()), snapshots);
    QCOMPARE(handBack.count(), 1);
    QCOMPARE(int(m_prompter.messages.size()), messages);
    // The rectangle tool acts in the press itself and clears pressed at once, so the release that
    // follows has nothing to finish.
    QVERIFY(!canvas.pressed);
    release(canvas, QPoint(25, 25));
    QVERIFY(published(pelkcore));
}

void TestCanvasMouse::rectangleOutlineFollowsThePointerWithoutAButton()
{
    PelkCore pelkcore;
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(300, 200));
    preparePatch(pelkcore, canvas, {});
    pelkcore.patch_Style = LabelPatchStyle::Rectangle;
    pelkcore.NumberOfHorizontalLed = 10;
    pelkcore.NumberOfVerticalLed = 5;
    auto shown = [&](int x, int y) { return canvas.pixmap().toImage().pixelColor(x, y); };

    // With 10 x 5 LEDs of 10 pixels, the outline hovering at (100, 100) spans 100 x 50 view
    // pixels: (150, 100) lies on its top edge and (200, 125) on its right edge.
    hover(canvas, QPoint(100, 100));
    QCOMPARE(shown(150, 100), Outline); // top edge
    QCOMPARE(shown(200, 125), Outline); // right edge
    hover(canvas, QPoint(20, 20));
    QCOMPARE(shown(70, 20), Outline);
    // After the pointer moves to (20, 20), the old outline is erased: its former top-edge pixel
    // shows black again.
    QCOMPARE(shown(150, 100), QColor(0, 0, 0));
    QCOMPARE(ledCount(pelkcore.devices), 0);
}

void TestCanvasMouse::cursorClickSelectsAndBandSelectsAGroup()
{
    PelkCore pelkcore;
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(200, 150));
    preparePatch(pelkcore, canvas, {{QPoint(2, 2), QPoint(3, 2), QPoint(4, 2), QPoint(2, 3)}, {QPoint(8, 8)}});
    pelkcore.patch_Style = LabelPatchStyle::Cursor;

    press(canvas, QPoint(25, 25));
    // The press at (25, 25) selects the LED of cell (2, 2), whose cell starts at base (20, 20),
    // and it is the first LED of its fixture (index 0).
    QCOMPARE(canvas.selectedPixel.pixelPoint, QPoint(20, 20));
    QCOMPARE(canvas.selectedPixel.ledIndex, 0);
    QVERIFY(isMarked(canvas, QPoint(2, 2)));
    QVERIFY(canvas.lbl_SelectedArea);
    QCOMPARE(canvas.lbl_SelectedArea->geometry(), QRect(25, 25, 1, 1));

    dragTo(canvas, QPoint(55, 45));
    // The band runs from the press (25, 25) to the pointer (55, 45). It covers the four cells of
    // fixture 0 but not the LED at cell (8, 8).
    QCOMPARE(canvas.lbl_SelectedArea->geometry(), QRect(25, 25, 30, 20));
    const QSet<QPoint> group{QPoint(20, 20), QPoint(30, 20), QPoint(40, 20), QPoint(20, 30)};
    QCOMPARE(asSet(canvas.selectedPixelGroup), group);
    QVERIFY(isMarked(canvas, QPoint(4, 2)));
    QVERIFY(!isMarked(canvas, QPoint(8, 8)));

    release(canvas, QPoint(55, 45));
    QVERIFY(!canvas.lbl_SelectedArea);
    // Release deletes the band and resets the remembered band area on the base to the (-1, -1, -1,
    // -1) sentinel; the selected group is kept.
    QCOMPARE(canvas.oldAreaOnBase, QRect(-1, -1, -1, -1));
    QCOMPARE(asSet(canvas.selectedPixelGroup), group);
    QVERIFY(published(pelkcore));

    // A click on an empty cell ends the selection.
    click(canvas, QPoint(125, 125));
    QVERIFY(canvas.selectedPixelGroup.isEmpty());
    QVERIFY(!canvas.selectedPixel.isSelected());
    // The selection layer is cleared too, not only the selection lists.
    QCOMPARE(cv::countNonZero(canvas.img_Selection.reshape(1)), 0);
}

void TestCanvasMouse::bandRule_data()
{
    QTest::addColumn<bool>("zoomRect");
    QTest::addColumn<QVector<QPoint>>("steps"); // pointer positions relative to the press
    QTest::addColumn<QRect>("band");

    const QPoint p(100, 80);
    struct Row {
        const char* name;
        QVector<QPoint> steps;
        QRect band;
    };
    // Per these rows, the band only opens when both offsets are non-zero. An up-left offset of 2
    // in each axis leaves it at 1 x 1, and an offset of 3 moves its corner to the pointer.
    const QVector<Row> rows{
        {"down and right", {QPoint(30, 20)}, QRect(100, 80, 30, 20)},
        {"two up and left", {QPoint(-2, -2)}, QRect(100, 80, 1, 1)},
        {"three up and left", {QPoint(-3, -3)}, QRect(97, 77, 3, 3)},
        {"left and down", {QPoint(-10, 20)}, QRect(90, 80, 10, 20)},
        {"right and up", {QPoint(10, -20)}, QRect(100, 60, 10, 20)},
        {"straight right", {QPoint(20, 0)}, QRect(100, 80, 1, 1)},
        // The corner moved by the first step stays when the drag turns down and right.
        {"up-left then down-right", {QPoint(-5, -5), QPoint(10, 10)}, QRect(95, 75, 10, 10)},
    };
    // Every row is run once with the rubber band and once with the zoom rectangle, which gives 14
    // rows that share one rule.
    for (bool zoom : {false, true}) {
        for (const Row& row : rows) {
            QVector<QPoint> steps;
            for (const QPoint& s : row.steps)
                steps.append(p + s);
            QTest::addRow("%s, %s", zoom ? "zoom rectangle" : "rubber band", row.name) << zoom << steps << row.band;
        }
    }
}

void TestCanvasMouse::bandRule()
{
    QFETCH(bool, zoomRect);
    QFETCH(QVector<QPoint>, steps);
    QFETCH(QRect, band);

    PelkCore pelkcore;
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(300, 200));
    preparePatch(pelkcore, canvas, {});
    pelkcore.patch_Style = LabelPatchStyle::Cursor;
    canvas.zoomRectState = zoomRect;

    press(canvas, QPoint(100, 80));
    for (const QPoint& s : steps)
        dragTo(canvas, s);
    // An armed zoom rectangle shows lbl_ZoomRect; otherwise the cursor tool's band is
    // lbl_SelectedArea.
    QLabel* shown = zoomRect ? canvas.lbl_ZoomRect : canvas.lbl_SelectedArea;
    QVERIFY(shown);
    QVERIFY(!shown->isHidden());
    QCOMPARE(shown->geometry(), band);
    // An armed zoom rectangle replaces the band.
    QCOMPARE(canvas.lbl_SelectedArea == nullptr, zoomRect);
    // A band drag inside the canvas never pans the view.
    QCOMPARE(canvas.tablePos, QPoint(0, 0));
    release(canvas, steps.last());
}

void TestCanvasMouse::dragPans_data()
{
    QTest::addColumn<Style>("style");
    QTest::addColumn<Qt::MouseButton>("button");
    // The hand tool pans with the left button; the other tools listed pan only with the middle
    // button.
    QTest::newRow("hand tool, left button") << LabelPatchStyle::HandCursor << Qt::LeftButton;
    QTest::newRow("line tool, middle button") << LabelPatchStyle::Line << Qt::MiddleButton;
    QTest::newRow("rectangle tool, middle button") << LabelPatchStyle::Rectangle << Qt::MiddleButton;
    QTest::newRow("cursor tool, middle button") << LabelPatchStyle::Cursor << Qt::MiddleButton;
}

void TestCanvasMouse::dragPans()
{
    QFETCH(Style, style);
    QFETCH(Qt::MouseButton, button);

    PelkCore pelkcore;
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(200, 150));
    preparePatch(pelkcore, canvas, {{QPoint(6, 6)}});
    pelkcore.patch_Style = style;
    pelkcore.NumberOfHorizontalLed = 2;
    pelkcore.NumberOfVerticalLed = 2;
    QImage picture = plainPicture(30, 20);
    canvas.addBackGroundImageOnTable(picture);
    GraphViewPatch* panel = canvas.images[0].img_Label;
    // The panel is placed at (40, 30), away from the press at (50, 50); the press must not create
    // a selection band (checked right after it).
    panel->move(40, 30);
    const QPoint panelAt = panel->pos();

    press(canvas, QPoint(50, 50), button);
    QVERIFY(!canvas.lbl_SelectedArea);
    dragTo(canvas, QPoint(60, 55));
    dragTo(canvas, QPoint(70, 60));
    release(canvas, QPoint(70, 60), button);

    // The pointer moved by (20, 10), so tablePos falls by that amount: dragging right and down
    // shows content further right and lower.
    QCOMPARE(canvas.tablePos, QPoint(-20, -10));
    // The picture stays over the same base pixels; its recorded place is unchanged.
    QCOMPARE(panel->pos(), panelAt + QPoint(20, 10));
    QCOMPARE(canvas.images[0].posInTableX, 0);
    QCOMPARE(canvas.images[0].posInTableY, 0);
    // The LED of cell (6, 6) now shows 20 pixels further right and 10 lower.
    QCOMPARE(canvas.pixmap().toImage().pixelColor(65 + 20, 65 + 10), QColor(210, 210, 210));
    QCOMPARE(universeCells(pelkcore), QVector<QPoint>{QPoint(6, 6)});
    // Panning is not an edit, so no snapshot is taken.
    QVERIFY(pelkcore.qv_deviceChange.isEmpty());
}

void TestCanvasMouse::edgePanWhileHeldOutside()
{
    PelkCore pelkcore;
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(200, 150));
    preparePatch(pelkcore, canvas, {});
    pelkcore.patch_Style = LabelPatchStyle::Cursor;

    press(canvas, QPoint(100, 50));
    // Each move with the pointer outside the canvas pans 10 pixels toward the side it is past,
    // whatever the distance. At 205 and at 210 (5 and 10 beyond the right edge) each move adds 10
    // to x.
    dragTo(canvas, QPoint(205, 50));
    QCOMPARE(canvas.tablePos, QPoint(10, 0));
    dragTo(canvas, QPoint(210, 50));
    QCOMPARE(canvas.tablePos, QPoint(20, 0));
    // Past both the right and the bottom edge, both axes pan by 10.
    dragTo(canvas, QPoint(210, 160));
    QCOMPARE(canvas.tablePos, QPoint(30, 10));
    // Back inside the canvas the edge pan stops and tablePos stays where it is.
    dragTo(canvas, QPoint(100, 50));
    QCOMPARE(canvas.tablePos, QPoint(30, 10));
    release(canvas, QPoint(100, 50));
}

void TestCanvasMouse::zoomRectangle_data()
{
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QPoint>("tablePos");
    QTest::addColumn<bool>("applied");
    // A quarter of the width and of the height: four times the zoom, the press at the top-left.
    QTest::newRow("applied") << QPoint(140, 105) << 4.0 << QPoint(160, 120) << true;
    // A rectangle 1 pixel wide is not applied: the scale and pan stay, no ZoomRectOk is emitted,
    // and the overlay stays shown.
    QTest::newRow("one pixel wide") << QPoint(41, 100) << 1.0 << QPoint(0, 0) << false;
}

void TestCanvasMouse::zoomRectangle()
{
    QFETCH(QPoint, to);
    QFETCH(double, scale);
    QFETCH(QPoint, tablePos);
    QFETCH(bool, applied);

    PelkCore pelkcore;
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(400, 300));
    preparePatch(pelkcore, canvas, {{QPoint(5, 5)}});
    pelkcore.patch_Style = LabelPatchStyle::Cursor;
    canvas.zoomRectState = true;
    QSignalSpy done(&canvas, &LabelPatchDisplay_optimized::ZoomRectOk);

    press(canvas, QPoint(40, 30));
    QCOMPARE(canvas.lbl_ZoomRect->geometry(), QRect(40, 30, 1, 1));
    QVERIFY(!canvas.lbl_ZoomRect->isHidden());
    dragTo(canvas, to);
    release(canvas, to);

    QCOMPARE(canvas.scale, scale);
    QCOMPARE(canvas.tablePos, tablePos);
    QCOMPARE(done.count(), applied ? 1 : 0);
    QCOMPARE(canvas.lbl_ZoomRect->isHidden(), applied);
    QVERIFY(!canvas.selectedPixel.isSelected());
}

void TestCanvasMouse::wheelZoomsAboutThePointer()
{
    PelkCore pelkcore;
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(200, 150));
    preparePatch(pelkcore, canvas, {});

    hover(canvas, QPoint(100, 50));
    wheel(canvas, QPoint(100, 50), 120);
    // One wheel notch of 120 multiplies the scale by 1.1. tablePos becomes (10, 5) because base =
    // (view + tablePos) / scale = (100 + 10) / 1.1 = 100, the base point that was under the
    // pointer.
    QCOMPARE(canvas.scale, 1.1);
    QCOMPARE(canvas.tablePos, QPoint(10, 5));
    QCOMPARE(canvas.XPosOnBase(100), 100);
    QCOMPARE(canvas.YPosOnBase(50), 50);

    // The point kept is the one under the pointer's latest position.
    hover(canvas, QPoint(150, 120));
    const int bx = canvas.XPosOnBase(150), by = canvas.YPosOnBase(120);
    wheel(canvas, QPoint(150, 120), 120);
    QCOMPARE(canvas.XPosOnBase(150), bx);
    QCOMPARE(canvas.YPosOnBase(120), by);
}

void TestCanvasMouse::forbiddenCursorFollowsThePointer()
{
    PelkCore pelkcore;
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(200, 150));
    preparePatch(pelkcore, canvas, {});
    // The grid now starts at view (50, 30). View x 20 maps to base x -30 and view y 10 to base y
    // -20, both off the grid.
    canvas.tablePos = QPoint(-50, -30);
    auto forbidden = [&] { return canvas.cursor().shape() == Qt::ForbiddenCursor; };

    QVERIFY(!forbidden());
    hover(canvas, QPoint(20, 100)); // left of the grid
    QVERIFY(forbidden());
    hover(canvas, QPoint(80, 100));
    QVERIFY(!forbidden());
    hover(canvas, QPoint(80, 10)); // above it
    QVERIFY(forbidden());
    hover(canvas, QPoint(80, 40));
    QVERIFY(!forbidden());

    // Also while a button is held; the band is not stretched over the negative side.
    pelkcore.patch_Style = LabelPatchStyle::Cursor;
    press(canvas, QPoint(80, 40));
    dragTo(canvas, QPoint(40, 45));
    QVERIFY(forbidden());
    // Dragging into the negative side shows the forbidden cursor, and the band is not stretched
    // there: it stays 1 x 1 at the press.
    QCOMPARE(canvas.lbl_SelectedArea->geometry(), QRect(80, 40, 1, 1));
    dragTo(canvas, QPoint(90, 45));
    QVERIFY(!forbidden());
    QCOMPARE(canvas.lbl_SelectedArea->geometry(), QRect(80, 40, 10, 5));
    release(canvas, QPoint(90, 45));

    // The hand pan keeps the pointer over the base point it grabbed, so the cursor stays.
    pelkcore.patch_Style = LabelPatchStyle::HandCursor;
    press(canvas, QPoint(80, 40));
    dragTo(canvas, QPoint(40, 45));
    // The pointer moved by (-40, 5), so tablePos = (-50 + 40, -30 - 5) = (-10, -35). View (40, 45)
    // then maps to base (30, 10), the point grabbed at (80, 40), which lies on the grid.
    QCOMPARE(canvas.tablePos, QPoint(-10, -35));
    QVERIFY(!forbidden());
    release(canvas, QPoint(40, 45));
}

void TestCanvasMouse::pressOnTheForbiddenCursorIsRefused_data()
{
    QTest::addColumn<Style>("style");
    QTest::addColumn<Cells>("selected");  // cells whose LED is selected first
    QTest::addColumn<bool>("zoomArmed");  // the zoom rectangle armed
    QTest::addColumn<bool>("pans");       // a drag after the refused press
    // After a refused press, the single-pixel style does not pan on the drag that follows; the
    // other styles do.
    QTest::newRow("single pixel") << LabelPatchStyle::SinglePixel << Cells{} << false << false;
    QTest::newRow("rectangle") << LabelPatchStyle::Rectangle << Cells{} << false << true;
    QTest::newRow("line") << LabelPatchStyle::Line << Cells{} << false << true;
    // An LED is selected first, so the test can check that the refused press neither clears nor
    // changes that selection.
    QTest::newRow("selection") << LabelPatchStyle::Cursor << Cells{QPoint(2, 1)} << false << true;
    QTest::newRow("zoom rectangle armed") << LabelPatchStyle::Cursor << Cells{} << true << true;
}

void TestCanvasMouse::pressOnTheForbiddenCursorIsRefused()
{
    QFETCH(Style, style);
    QFETCH(Cells, selected);
    QFETCH(bool, zoomArmed);
    QFETCH(bool, pans);

    PannedPatch scene;
    scene.pelkcore.patch_Style = style;
    for (const QPoint& cell : selected)
        scene.selectLed(cell);
    scene.canvas.zoomRectState = zoomArmed;

    checkForbiddenPress(scene, pans);
}

void TestCanvasMouse::pressOnTheForbiddenCursorKeepsThePasteWaiting()
{
    PannedPatch scene;
    scene.selectLed(QPoint(1, 1));
    // Copies the selected LED and starts a paste, so the floating copy panel waits to be placed
    // while the press is refused.
    scene.canvas.PerformCopyAction(true);
    scene.canvas.PerformPasteAction(true);
    scene.canvas.lbl_CopiedArea->move(120, 100);
    QVERIFY(!scene.canvas.lbl_CopiedArea->isHidden());

    checkForbiddenPress(scene, true, Pending::Paste);
}

void TestCanvasMouse::pressOnTheForbiddenCursorKeepsTheMergeWaiting()
{
    PannedPatch scene;
    // The centre of cell (3, 1) in the panned view: 3 x 10 + 5 + 50 = 85, and y 15. It marks the
    // LED that the merge starts from.
    scene.canvas.pressedCursorPoint = QPoint(3 * 10 + 5 + 50, 15);
    scene.canvas.PerformMergeAction(true);
    QVERIFY(scene.canvas.mergeState);

    checkForbiddenPress(scene, true, Pending::Merge);
}

void TestCanvasMouse::pressOnTheForbiddenCursorKeepsTheMoveArmed()
{
    PannedPatch scene;
    scene.selectLed(QPoint(2, 1));
    // moveAction is added to the context menu before it is triggered; triggering it arms the move,
    // and moveState then reports it.
    scene.canvas.contextMenu.addAction(scene.canvas.moveAction);
    scene.canvas.moveAction->trigger();
    QVERIFY(scene.canvas.moveState);

    // With a move armed, the drag after the refused press does not pan.
    checkForbiddenPress(scene, false, Pending::Move);
}

// A press left of the grid is refused whatever the tool or the gesture waiting:
// only the press is recorded, the gesture still waits, and the drag that follows
// pans (or in the single-pixel style paints only over the grid).
void TestCanvasMouse::checkForbiddenPress(PannedPatch& scene, bool pans, Pending pending)
{
    PelkCore& pelkcore = scene.pelkcore;
    LabelPatchDisplay_optimized& canvas = scene.canvas;
    const QPoint outside = PannedPatch::Outside;
    // The model's description, a copy of the base layer and the selection state are taken before
    // the press, so any change made by the press or the drag can be found.
    const QString before = describe(pelkcore.devices);
    const cv::Mat baseBefore = canvas.img_Base.clone();
    const bool selected = canvas.selectedPixel.isSelected();

    press(canvas, outside);
    QCOMPARE(canvas.cursor().shape(), Qt::ForbiddenCursor);
    // Only the press is recorded.
    QVERIFY(canvas.pressed);
    QCOMPARE(canvas.pressedCursorPoint, outside);
    QCOMPARE(describe(pelkcore.devices), before);
    QVERIFY(sameImage(canvas.img_Base, baseBefore));
    QVERIFY(pelkcore.qv_deviceChange.isEmpty());
    QVERIFY(!canvas.lbl_SelectedArea);
    QVERIFY(canvas.lbl_LineArea->isHidden());
    QVERIFY(canvas.lbl_ZoomRect->isHidden());
    QVERIFY(canvas.lbl_MoveArea->isHidden());
    QCOMPARE(canvas.selectedPixel.isSelected(), selected);
    // Each kind of waiting gesture must still be waiting after the press, and only the one this
    // call was told to expect.
    QCOMPARE(!canvas.lbl_CopiedArea->isHidden(), pending == Pending::Paste);
    QCOMPARE(canvas.mergeState, pending == Pending::Merge);
    QCOMPARE(canvas.moveState, pending == Pending::Move);

    dragTo(canvas, QPoint(30, 25));
    // When the drag pans, the pointer's 10-pixel step right (20 to 30) lowers tablePos x from -50
    // to -60; otherwise the pan stays at -50.
    QCOMPARE(canvas.tablePos, pans ? QPoint(-60, 0) : QPoint(-50, 0));
    QCOMPARE(describe(pelkcore.devices), before);
    release(canvas, QPoint(30, 25));
    QCOMPARE(describe(pelkcore.devices), before);
    // The refusal is silent: unlike a click beyond the growth ceiling, it raises no message.
    QVERIFY(m_prompter.messages.isEmpty());
}

void TestCanvasMouse::lockDecidedByThePanelNotTheCursor()
{
    PelkCore pelkcore;
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(200, 150));
    preparePatch(pelkcore, canvas, {});
    canvas.tablePos = QPoint(-50, 0);
    QImage picture = plainPicture(30, 20);
    canvas.addBackGroundImageOnTable(picture);
    GraphViewPatch* panel = canvas.images[0].img_Label;
    // At tablePos x -50, view x 60 is base x 10, so the whole 30 x 20 panel lies on the grid even
    // though the canvas's cursor was last set over a negative cell.
    panel->move(60, 10); // over base x 10: inside the grid

    // The pointer went from over no cell onto the panel: the canvas's cursor still
    // shows "forbidden", but the panel lies wholly on the grid.
    hover(canvas, QPoint(20, 20));
    QCOMPARE(canvas.cursor().shape(), Qt::ForbiddenCursor);
    // Locking checks the panel's own place on the base, not the canvas's cursor shape. It succeeds
    // without a message, hides the panel and records its region as (10, 10, 30, 20).
    canvas.onEmbedLabel(panel->objectName());
    QVERIFY(m_prompter.messages.isEmpty());
    QVERIFY(canvas.images[0].locked);
    QVERIFY(panel->isHidden());
    QCOMPARE(canvas.images[0].embeddedRoi, cv::Rect(10, 10, 30, 20));
}

void TestCanvasMouse::panCondition_data()
{
    QTest::addColumn<Style>("style");
    QTest::addColumn<QPoint>("oldCursor");
    QTest::addColumn<bool>("band");
    QTest::addColumn<bool>("pans");
    // (-1, -1) as the old cursor means no move has been recorded yet. The hand tool pans even
    // then; the other tools need a recorded move first.
    QTest::newRow("hand tool, always") << LabelPatchStyle::HandCursor << QPoint(-1, -1) << true << true;
    QTest::newRow("cursor tool without a band") << LabelPatchStyle::Cursor << QPoint(5, 5) << false << true;
    QTest::newRow("cursor tool with a band") << LabelPatchStyle::Cursor << QPoint(5, 5) << true << false;
    QTest::newRow("before any move") << LabelPatchStyle::Line << QPoint(-1, -1) << false << false;
    // The single-pixel style paints on a drag instead of panning, even after a recorded move.
    QTest::newRow("single pixel paints") << LabelPatchStyle::SinglePixel << QPoint(5, 5) << false << false;
}

void TestCanvasMouse::panCondition()
{
    QFETCH(Style, style);
    QFETCH(QPoint, oldCursor);
    QFETCH(bool, band);
    QFETCH(bool, pans);
    QCOMPARE(canvasmouse::panCondition(style, oldCursor, band), pans);
}

void TestCanvasMouse::bakedPictureAndCountBox()
{
    // Later pictures were baked over earlier ones; a picture that is not locked counts for nothing.
    const QVector<cv::Rect> rois{cv::Rect(0, 0, 50, 50), cv::Rect(40, 40, 20, 20), cv::Rect()};
    // (45, 45) lies in both of the first two regions, and the later one wins. (60, 45) is outside
    // both, because a cv::Rect at x 40 of width 20 ends before x 60. The empty region of an
    // unlocked picture never matches.
    QCOMPARE(canvasmouse::bakedPictureAt(rois, QPoint(10, 10)), 0);
    QCOMPARE(canvasmouse::bakedPictureAt(rois, QPoint(45, 45)), 1);
    QCOMPARE(canvasmouse::bakedPictureAt(rois, QPoint(60, 45)), -1);
    QCOMPARE(canvasmouse::bakedPictureAt({}, QPoint(1, 1)), -1);

    QCOMPARE(canvasmouse::countBoxPosition(QPoint(10, 20), QSize(300, 200), QSize(100, 30)), QPoint(10, 20));
    // The box is pulled back inside the canvas: 300 - 100 = 200 and 200 - 30 = 170.
    QCOMPARE(canvasmouse::countBoxPosition(QPoint(290, 190), QSize(300, 200), QSize(100, 30)), QPoint(200, 170));
    // Beyond the left or top edge, and a box larger than the canvas, start at the edge.
    QCOMPARE(canvasmouse::countBoxPosition(QPoint(-20, -5), QSize(300, 200), QSize(100, 30)), QPoint(0, 0));
    // A box larger than the canvas, 100 x 30 on 80 x 20, cannot fit either way and starts at (0,
    // 0).
    QCOMPARE(canvasmouse::countBoxPosition(QPoint(50, 50), QSize(80, 20), QSize(100, 30)), QPoint(0, 0));
}

// QTEST_MAIN supplies main and runs each private slot. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestCanvasMouse)
#include "tst_canvasmouse.moc"
