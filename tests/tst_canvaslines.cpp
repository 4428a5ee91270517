// Placing LEDs with the canvas's tools: single pixels, rectangles in the eight
// snake orders (also across universe, device and TIVAN limits), the bound on the
// rectangle size, lines with the pixel-count box (also dragged past the grid's
// left or top edge, where they end at the edge), and rectangles and lines that
// stop at the layers' growth ceiling.
#include "Patch/lineareapixelcountwindow.h"
#include "Patch/patchrewirer.h"
#include "Patch/placementpatterns.h"
#include "canvasfixture.h"
#include "recordingprompter.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace canvasedit;

// Registering both enums as metatypes lets QTest::addColumn and QFETCH carry them in data rows.
// Without it, the pattern-order and device-type columns would not compile.
Q_DECLARE_METATYPE(pelk::PatternType)
Q_DECLARE_METATYPE(pelk::DeviceType)

namespace {

// A line dragged with the line tool from view point press to pointer (view = base
// at scale 1): its cells are `line`, in wiring order, and the count box offers them all.
QLineEdit* dragLine(LabelPatchDisplay_optimized& canvas, QPoint press, QPoint pointer, const Cells& line)
{
    // The press is stored before the pointer is applied, because CreateLineAreaTable builds the
    // line from the stored press to the pointer it is given. Since the view equals the base at
    // scale 1, both points are also base pixels.
    canvas.pressedCursorPoint = press;
    // The overlay starts as a 1 × 1 rectangle at the press, the same start that the lineBand rows
    // below use.
    canvas.lbl_LineArea->setGeometry(press.x(), press.y(), 1, 1);
    canvas.lbl_LineArea->show();
    canvas.linePixelCountWindow->show();
    canvas.CreateLineAreaTable(pointer);

    auto* count = canvas.linePixelCountWindow->findChild<QLineEdit*>(QStringLiteral("txt_PixelCount"));
    // The checks run in a void lambda because QCOMPARE and QVERIFY expand to a bare return, which
    // would not compile in a function that returns a pointer. A failed check leaves only the
    // lambda, so each caller tests QTest::currentTestFailed() straight after.
    [&] {
        QCOMPARE(cellsOf(canvas.linePixelGroup), line);
        QVERIFY(count);
        QCOMPARE(count->text(), QString::number(line.size()));
    }();
    // The box is returned even if a check failed and it is null, so callers use it only after
    // confirming that nothing failed.
    return count;
}

} // namespace

// Each private slot is a QtTest test function, and a slot ending in _data fills the rows its
// partner reads with QFETCH. The model tests call placementpatterns directly. The canvas tests
// drive LabelPatchDisplay_optimized over a PelkCore set up by makePatch, then read back both the
// patch data and the drawn layers.
class TestCanvasLines : public QObject {
    Q_OBJECT

private slots:
    void init();

    void rectangleOrders_data();
    void rectangleOrders();
    void rectangleOddRunsAndThinShapes_data();
    void rectangleOddRunsAndThinShapes();
    void rectangleSizeBound_data();
    void rectangleSizeBound();
    void lineCells_data();
    void lineCells();
    void lineBand_data();
    void lineBand();

    void canvasRectangleInEveryOrder_data();
    void canvasRectangleInEveryOrder();
    void canvasRectangleOverflows_data();
    void canvasRectangleOverflows();
    void canvasRectangleRefusedOrEmpty_data();
    void canvasRectangleRefusedOrEmpty();
    void canvasRectangleOverExistingLedsAndGrowth();

    void singlePixelAddsOncePerCell();
    void singlePixelOffTheGridIsRefused();

    void lineDraggedAndPlacedWithTypedCount_data();
    void lineDraggedAndPlacedWithTypedCount();
    void lineIntoFullTivanShowsOneMessage();
    void lineDraggedPastTheEdge_data();
    void lineDraggedPastTheEdge();
    void lineDraggedPastTheEdgeWithATypedCount();

    void rectangleStopsAtTheCeiling();
    void lineStopsAtTheCeiling();
    void linePreviewStopsAtTheCeiling();

private:
    // Gathers the message texts shown while a test runs. Tests compare its list against the exact
    // messages expected, so it has to start empty.
    RecordingPrompter m_prompter;
};

void TestCanvasLines::init()
{
    // QtTest calls init before each test function, so messages left by an earlier test cannot
    // count towards a later test's expectation.
    m_prompter.messages.clear();
}

// ---- Model ----

void TestCanvasLines::rectangleOrders_data()
{
    // Each row lists cells in wiring order, and the runs snake by turning back at each side. For
    // example, "2 TL down" goes down column 0 as (0, 0), (0, 1), then up column 1 as (1, 1), (1,
    // 0), then down column 2.
    QTest::addColumn<pelk::PatternType>("order");
    QTest::addColumn<Cells>("expected");
    // 3 columns by 2 rows, as (column, row).
    QTest::newRow("0 LB up") << pelk::Begin_LB_To_Up << Cells{{0, 1}, {0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 0}};
    QTest::newRow("1 LB right") << pelk::Begin_LB_To_Right << Cells{{0, 1}, {1, 1}, {2, 1}, {2, 0}, {1, 0}, {0, 0}};
    QTest::newRow("2 TL down") << pelk::Begin_TL_To_Down << Cells{{0, 0}, {0, 1}, {1, 1}, {1, 0}, {2, 0}, {2, 1}};
    QTest::newRow("3 TL right") << pelk::Begin_TL_To_Right << Cells{{0, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 1}, {0, 1}};
    QTest::newRow("4 TR down") << pelk::Begin_TR_To_Down << Cells{{2, 0}, {2, 1}, {1, 1}, {1, 0}, {0, 0}, {0, 1}};
    QTest::newRow("5 TR left") << pelk::Begin_TR_To_Left << Cells{{2, 0}, {1, 0}, {0, 0}, {0, 1}, {1, 1}, {2, 1}};
    QTest::newRow("6 BR up") << pelk::Begin_BR_To_Up << Cells{{2, 1}, {2, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
    QTest::newRow("7 BR left") << pelk::Begin_BR_To_Left << Cells{{2, 1}, {1, 1}, {0, 1}, {0, 0}, {1, 0}, {2, 0}};
}

void TestCanvasLines::rectangleOrders()
{
    QFETCH(pelk::PatternType, order);
    QFETCH(Cells, expected);
    // rectangleOrder returns cells relative to the rectangle's own top-left, and the list is
    // compared as a whole, order included.
    QCOMPARE(placementpatterns::rectangleOrder(order, 3, 2), expected);
}

void TestCanvasLines::rectangleOddRunsAndThinShapes_data()
{
    QTest::addColumn<pelk::PatternType>("order");
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<Cells>("expected");
    // Three runs: the third goes the way of the first and ends the rectangle.
    QTest::newRow("TR down 3x3") << pelk::Begin_TR_To_Down << 3 << 3
                                 << Cells{{2, 0}, {2, 1}, {2, 2}, {1, 2}, {1, 1}, {1, 0}, {0, 0}, {0, 1}, {0, 2}};
    // With an odd number of runs, the last run goes the same way as the first. Here rows 2 and 0
    // both run leftwards, so the wiring ends at (0, 0).
    QTest::newRow("BR left 2x3") << pelk::Begin_BR_To_Left << 2 << 3
                                 << Cells{{1, 2}, {0, 2}, {0, 1}, {1, 1}, {1, 0}, {0, 0}};
    QTest::newRow("LB up one column") << pelk::Begin_LB_To_Up << 1 << 3 << Cells{{0, 2}, {0, 1}, {0, 0}};
    QTest::newRow("TL right one row") << pelk::Begin_TL_To_Right << 3 << 1 << Cells{{0, 0}, {1, 0}, {2, 0}};
    QTest::newRow("TR left one row") << pelk::Begin_TR_To_Left << 3 << 1 << Cells{{2, 0}, {1, 0}, {0, 0}};
    QTest::newRow("single LED") << pelk::Begin_BR_To_Up << 1 << 1 << Cells{{0, 0}};
    // A side of zero or less yields no cells at all.
    QTest::newRow("no width") << pelk::Begin_TL_To_Down << 0 << 4 << Cells{};
    QTest::newRow("negative height") << pelk::Begin_TL_To_Down << 4 << -1 << Cells{};
}

void TestCanvasLines::rectangleOddRunsAndThinShapes()
{
    QFETCH(pelk::PatternType, order);
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(Cells, expected);
    QCOMPARE(placementpatterns::rectangleOrder(order, w, h), expected);
}

void TestCanvasLines::rectangleSizeBound_data()
{
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<bool>("allowed");
    // The rows bracket two limits. 1000 × 100 = 100000 passes, 316 × 316 = 99856 passes, and 317 ×
    // 316 = 100172 fails. 1001 × 1 fails on its side alone, even though its area is tiny.
    QTest::newRow("32 x 16") << 32 << 16 << true;
    QTest::newRow("1000 x 100, the whole allowance") << 1000 << 100 << true;
    QTest::newRow("one side 1001") << 1001 << 1 << false;
    QTest::newRow("316 x 316") << 316 << 316 << true;
    QTest::newRow("317 x 316, over the area") << 317 << 316 << false;
    QTest::newRow("a typo of 100000") << 100000 << 100000 << false;
    // The product of these sides does not fit in an int, yet the row still expects a refusal.
    QTest::newRow("largest int") << 2147483647 << 2147483647 << false;
    // A zero side is allowed however long the other side is, unlike 1001 × 1 above.
    QTest::newRow("nothing to place") << 0 << 2147483647 << true;
}

void TestCanvasLines::rectangleSizeBound()
{
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(bool, allowed);
    QCOMPARE(placementpatterns::rectangleSizeAllowed(w, h), allowed);
}

void TestCanvasLines::lineCells_data()
{
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<Cells>("expected");
    // The expected points are base pixels on a grid of 10, the last argument of lineCells. row
    // holds the eleven points x = 0, 10, …, 100 at y = 10.
    Cells row;
    for (int x = 0; x <= 100; x += 10)
        row << QPoint(x, 10);
    QTest::newRow("right to left is wired left to right") << QPoint(100, 10) << QPoint(0, 10) << row;
    QTest::newRow("diagonal steps along y") << QPoint(0, 0) << QPoint(30, 30) << Cells{{0, 0}, {10, 10}, {20, 20}, {30, 30}};
    // The longer axis sets the count: five points for y = 0..40. The line is listed from the top
    // end (20, 0) even though the press was at the bottom.
    QTest::newRow("steep upward is wired top to bottom")
        << QPoint(0, 40) << QPoint(20, 0) << Cells{{20, 0}, {10, 10}, {10, 20}, {0, 30}, {0, 40}};
    // The expected y values equal 30 · x / 100 rounded down to a multiple of 10. At x = 30 that is
    // 9 → 0, at x = 40 it is 12 → 10, and at x = 70 it is 21 → 20.
    QTest::newRow("shallow slope") << QPoint(0, 0) << QPoint(100, 30)
                                   << Cells{{0, 0},   {10, 0},  {20, 0},  {30, 0},  {40, 10}, {50, 10},
                                            {60, 10}, {70, 20}, {80, 20}, {90, 20}, {100, 30}};
    // A press and pointer on the same point still give that one point.
    QTest::newRow("one cell") << QPoint(50, 50) << QPoint(50, 50) << Cells{{50, 50}};
}

void TestCanvasLines::lineCells()
{
    QFETCH(QPoint, press);
    QFETCH(QPoint, pointer);
    QFETCH(Cells, expected);
    QCOMPARE(placementpatterns::lineCells(press, pointer, 10), expected);
}

void TestCanvasLines::lineBand_data()
{
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QRect>("expected");
    // Press at (100, 100), overlay (100, 100, 1, 1).
    QTest::newRow("down right") << QPoint(130, 120) << 1.0 << QRect(100, 100, 40, 30);
    // Each band spans from the press to the pointer and one cell further. Down-right to (130, 120)
    // at scale 1 gives 30 + 10 by 20 + 10 = 40 × 30. Moving leftwards or upwards shifts the band's
    // origin to the pointer.
    QTest::newRow("down left") << QPoint(80, 120) << 1.0 << QRect(80, 100, 30, 30);
    QTest::newRow("up right") << QPoint(130, 80) << 1.0 << QRect(100, 80, 40, 30);
    // Moving 3 pixels up and left on each axis shifts the origin to the pointer. At 2 pixels, the
    // next row keeps the band at the press with one cell's size.
    QTest::newRow("up left, 3 or more") << QPoint(97, 97) << 1.0 << QRect(97, 97, 10, 10);
    QTest::newRow("up left, less than 3") << QPoint(98, 98) << 1.0 << QRect(100, 100, 10, 10);
    QTest::newRow("horizontal keeps its place") << QPoint(130, 100) << 1.0 << QRect(100, 100, 10, 10);
    // At scale 1.5 a cell is 15 view pixels, and the sides come out as 45 and 30, both multiples
    // of 15.
    QTest::newRow("cells of 15 view pixels") << QPoint(130, 120) << 1.5 << QRect(100, 100, 45, 30);
    // At 0.05 a cell is half a view pixel, and the band is the bare 30 × 20 span with no cell
    // added.
    QTest::newRow("cells under a pixel: no rounding") << QPoint(130, 120) << 0.05 << QRect(100, 100, 30, 20);
}

void TestCanvasLines::lineBand()
{
    QFETCH(QPoint, pos);
    QFETCH(double, scale);
    QFETCH(QRect, expected);
    // lineBand takes the overlay's current rectangle and the press point along with the pointer.
    // snapLineBand then fits the result to cells of 10 base pixels at the given scale.
    const QRect band = placementpatterns::lineBand(QRect(100, 100, 1, 1), QPoint(100, 100), pos);
    QCOMPARE(placementpatterns::snapLineBand(band, scale, 10), expected);
}

// ---- Canvas ----

void TestCanvasLines::canvasRectangleInEveryOrder_data()
{
    // Reusing the model rows means the canvas must place each order's cells exactly as
    // rectangleOrder lists them.
    rectangleOrders_data();
}

void TestCanvasLines::canvasRectangleInEveryOrder()
{
    QFETCH(pelk::PatternType, order);
    QFETCH(Cells, expected);
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ArtNet);
    pelkcore.publishPatch();
    pelkcore.patternType = order;
    // The rectangle's size comes from the core's two LED counts, not from arguments to the tool.
    pelkcore.NumberOfHorizontalLed = 3;
    pelkcore.NumberOfVerticalLed = 2;
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(120, 80));
    QSignalSpy styleDefault(&canvas, &LabelPatchDisplay_optimized::setPatchStyleDefault);
    pressAt(canvas, QPoint(2, 1)); // the rectangle's top-left cell
    // pressed is set by hand so that the test can see the tool clear it afterwards.
    canvas.pressed = true;

    canvas.CreateBoxTypePatch();

    Cells cells;
    // Shifting the relative cells by the press cell gives the absolute cells expected in the
    // fixture.
    for (const QPoint& cr : expected)
        cells << QPoint(2, 1) + cr;
    QCOMPARE(pelkcore.devices[0].universe[0].fixtures.size(), 1);
    QCOMPARE(pelkcore.devices[0].universe[0].fixtures[0].LedPosInU, cells);
    // Six LEDs at three channels each fill 18 channels. The loop below expects the k-th LED,
    // counting from 0, to show 3 × (k + 1), so the last one shows 18.
    QCOMPARE(pelkcore.devices[0].universe[0].TotalChannel_Size, qint64(18));
    for (int k = 0; k < cells.size(); ++k) {
        QVERIFY2(showsLed(canvas, cells[k]), qPrintable(QString::number(k)));
        QVERIFY2(showsLabel(canvas, cells[k], 3 * (k + 1)), qPrintable(QString::number(k)));
        // Every pair of consecutive LEDs must be joined by a chain line.
        if (k > 0)
            QVERIFY2(lineBetween(canvas, cells[k - 1], cells[k]) == InsertLine, qPrintable(QString::number(k)));
    }
    // The tool returns the canvas to its default style exactly once.
    QCOMPARE(styleDefault.count(), 1);
    QVERIFY(!canvas.pressed);
    QVERIFY(pelkcore.qv_deviceChange.isEmpty()); // the press takes the snapshot, not the tool
    // After placement, the snapshot describes the same devices as the live patch.
    QCOMPARE(describe(pelkcore.patchSnapshot()->devices), describe(pelkcore.devices));
}

void TestCanvasLines::canvasRectangleOverflows_data()
{
    QTest::addColumn<pelk::DeviceType>("type");
    QTest::addColumn<int>("cursorUniverse");
    QTest::addColumn<int>("prefilled");
    QTest::addColumn<QStringList>("placed"); // "device,universe,label" per LED in wiring order
    QTest::addColumn<QStringList>("messages");
    // 168 prefilled LEDs use 504 channels, so two more reach 510 and the third LED opens universe
    // 1 at label 3.
    QTest::newRow("ArtNet into a new universe") << pelk::ArtNet << 0 << 168
                                                << QStringList{"0,0,507", "0,0,510", "0,1,3", "0,1,6", "0,1,9", "0,1,12"} << QStringList{};
    // 1364 LEDs reach 4092, and one more reaches 4095. The remaining five LEDs start device 1 at
    // universe 0.
    QTest::newRow("ORNA into a new device") << pelk::ORNA << 7 << 1364
                                            << QStringList{"0,7,4095", "1,0,3", "1,0,6", "1,0,9", "1,0,12", "1,0,15"} << QStringList{};
    // 1363 LEDs reach 4089, leaving room for two more up to 4095 before device 1.
    QTest::newRow("Mardo into a new device") << pelk::Mardo << 0 << 1363
                                             << QStringList{"0,0,4092", "0,0,4095", "1,0,3", "1,0,6", "1,0,9", "1,0,12"} << QStringList{};
    // 340 LEDs reach 1020, one more reaches 1023, and the rest go to universe 3 of the same
    // device.
    QTest::newRow("KUPA into the next universe") << pelk::KUPA << 2 << 340
                                                 << QStringList{"0,2,1023", "0,3,3", "0,3,6", "0,3,9", "0,3,12", "0,3,15"} << QStringList{};
    // After 1020 and 1023 nothing more goes in universe 63. The last four cells stay empty, and a
    // single message is shown.
    QTest::newRow("TIVAN stops at its last universe") << pelk::TIVAN << 63 << 339
                                                      << QStringList{"0,63,1020", "0,63,1023"}
                                                      << QStringList{"Max Size for TIVAN"};
}

// A 3 x 2 rectangle (order 3) running into the end of a universe or device.
void TestCanvasLines::canvasRectangleOverflows()
{
    QFETCH(pelk::DeviceType, type);
    QFETCH(int, cursorUniverse);
    QFETCH(int, prefilled);
    QFETCH(QStringList, placed);
    QFETCH(QStringList, messages);
    PelkCore pelkcore;
    makePatch(pelkcore, type);
    // As the expected "device,universe" pairs show, the new rectangle starts in the universe at
    // the cursor.
    pelkcore.curr_UniverseIndex = cursorUniverse;
    prefill(pelkcore, prefilled, QPoint(0, 0));
    pelkcore.patternType = pelk::Begin_TL_To_Right;
    pelkcore.NumberOfHorizontalLed = 3;
    pelkcore.NumberOfVerticalLed = 2;
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(120, 80));
    pressAt(canvas, QPoint(4, 2));
    canvas.CreateBoxTypePatch();

    // These are the six cells of the 3 × 2 rectangle pressed at (4, 2), in order 3's wiring:
    // rightwards along row 2, then back along row 3.
    const Cells order{{4, 2}, {5, 2}, {6, 2}, {6, 3}, {5, 3}, {4, 3}};
    PatchRewirer rewirer(pelkcore);
    for (int k = 0; k < order.size(); ++k) {
        // firstLedAt reports which device and universe hold an LED on the cell, with found() false
        // when none does.
        const PatchRewirer::LedRef at = rewirer.firstLedAt(order[k]);
        // Cells beyond the expected list must hold no LED, show none, and carry no label. Only the
        // TIVAN row reaches this branch.
        if (k >= placed.size()) {
            QVERIFY2(!at.found(), qPrintable(QString::number(k)));
            QVERIFY(!showsLed(canvas, order[k]));
            QVERIFY(labelEmpty(canvas, order[k]));
            continue;
        }
        const QStringList want = placed[k].split(',');
        QCOMPARE(QStringLiteral("%1,%2").arg(at.device).arg(at.universe), want[0] + "," + want[1]);
        QVERIFY(showsLed(canvas, order[k]));
        QVERIFY2(showsLabel(canvas, order[k], want[2].toLongLong()), qPrintable(placed[k]));
    }
    // No chain line across the fixture boundary.
    for (int k = 1; k < placed.size(); ++k) {
        // section(',', 0, 1) keeps "device,universe". A chain line is therefore expected exactly
        // between neighbours in the same universe of the same device.
        const bool sameFixture = placed[k].section(',', 0, 1) == placed[k - 1].section(',', 0, 1);
        QCOMPARE(lineBetween(canvas, order[k - 1], order[k]) == InsertLine, sameFixture);
    }
    // Only the TIVAN row expects a message.
    QCOMPARE(m_prompter.messages, messages);
}

void TestCanvasLines::canvasRectangleRefusedOrEmpty_data()
{
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<bool>("message");
    // Zero sides place nothing and show no message. Sides over the size bound are refused with one
    // message.
    QTest::newRow("no columns") << 0 << 5 << false;
    QTest::newRow("no rows (not a number)") << 4 << 0 << false;
    QTest::newRow("a side too long") << 5000 << 2 << true;
    QTest::newRow("far too many LEDs") << 100000 << 100000 << true;
}

void TestCanvasLines::canvasRectangleRefusedOrEmpty()
{
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(bool, message);
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ArtNet);
    pelkcore.NumberOfHorizontalLed = w;
    pelkcore.NumberOfVerticalLed = h;
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(100, 60));
    QSignalSpy styleDefault(&canvas, &LabelPatchDisplay_optimized::setPatchStyleDefault);
    pressAt(canvas, QPoint(1, 1));
    canvas.pressed = true;
    canvas.CreateBoxTypePatch();
    QCOMPARE(ledCount(pelkcore.devices), 0);
    // The base keeps the size it was built with, and every byte stays zero. Neither the empty case
    // nor the refusal grew a layer or drew anything.
    QCOMPARE(canvas.img_Base.cols, 100);
    QCOMPARE(canvas.img_Base.rows, 60);
    QCOMPARE(cv::countNonZero(canvas.img_Base.reshape(1)), 0);
    QCOMPARE(m_prompter.messages.size(), message ? 1 : 0);
    // The tool is handed back either way.
    QCOMPARE(styleDefault.count(), 1);
    QVERIFY(!canvas.pressed);
}

void TestCanvasLines::canvasRectangleOverExistingLedsAndGrowth()
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ArtNet);
    pelkcore.patternType = pelk::Begin_TL_To_Right;
    pelkcore.NumberOfHorizontalLed = 2;
    pelkcore.NumberOfVerticalLed = 1;
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(60, 40));
    pressAt(canvas, QPoint(0, 0));
    // Two calls come from the same press cell with no new press in between.
    canvas.CreateBoxTypePatch();
    canvas.CreateBoxTypePatch();
    // The tool does not test its cells: the same two cells hold two LEDs each.
    QCOMPARE(pelkcore.devices[0].universe[0].fixtures[0].LedPosInU, (Cells{{0, 0}, {1, 0}, {0, 0}, {1, 0}}));

    // A rectangle beyond the base grows every layer so that its far square is whole.
    pelkcore.NumberOfHorizontalLed = 10;
    // From cell (2, 2), a 10 × 5 rectangle reaches cell (11, 6). That cell's square ends at base
    // pixel 120 across and 70 down, beyond the 60 × 40 base.
    pelkcore.NumberOfVerticalLed = 5;
    pressAt(canvas, QPoint(2, 2));
    canvas.CreateBoxTypePatch();
    QVERIFY(canvas.img_Base.cols >= 120);
    QVERIFY(canvas.img_Base.rows >= 70);
    QCOMPARE(canvas.img_Number.cols, 5 * canvas.img_Base.cols);
    QCOMPARE(canvas.img_Selection.size(), canvas.img_Base.size());
    // The 7 × 7 patch at (112, 62) lies inside cell (11, 6). All three channels of all 49 pixels
    // equal 210, which gives 147 non-zero values in the mask.
    const cv::Mat far = canvas.img_Base(cv::Rect(112, 62, 7, 7));
    QCOMPARE(cv::countNonZero(far.reshape(1) == 210), 7 * 7 * 3);
    // The LED placed before the growth is still drawn.
    QVERIFY(showsLed(canvas, QPoint(0, 0)));
}

void TestCanvasLines::singlePixelAddsOncePerCell()
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ArtNet);
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(100, 60));
    QSignalSpy treeValue(&canvas, &LabelPatchDisplay_optimized::Update_treeWidgetValue);

    // A drag over cells 1, 1, 2, 3, 3 paints one LED per cell.
    for (int x : {15, 18, 25, 35, 39}) {
        // currCursorPoint is a view point. With no pan at scale 1, dividing x by 10 gives the
        // cell, so repeat hits on a cell add nothing.
        canvas.currCursorPoint = QPoint(x, 15);
        canvas.CreateSingleTypePatch();
    }
    QCOMPARE(pelkcore.devices[0].universe[0].fixtures[0].LedPosInU, (Cells{{1, 1}, {2, 1}, {3, 1}}));
    // There is one tree update per placed LED and none for the repeated hits.
    QCOMPARE(treeValue.count(), 3);
    // The third LED's label is 3 × 3 = 9.
    QVERIFY(showsLabel(canvas, QPoint(3, 1), 9));

    // "Add Pixel" on a cell that shows an LED adds nothing; on a free one, one LED.
    canvas.currCursorPoint = QPoint(25, 15);
    // (25, 15) is cell (2, 1), which already holds an LED.
    canvas.addAction->trigger();
    QCOMPARE(ledCount(pelkcore.devices), 3);
    // (55, 45) is the free cell (5, 4).
    canvas.currCursorPoint = QPoint(55, 45);
    canvas.addAction->trigger();
    QCOMPARE(ledCount(pelkcore.devices), 4);
    QVERIFY(showsLed(canvas, QPoint(5, 4)));
    // The single-pixel path brings the snapshot up to date with the new LED and leaves
    // qv_deviceChange empty.
    QCOMPARE(ledCount(pelkcore.patchSnapshot()->devices), 4);
    QVERIFY(pelkcore.qv_deviceChange.isEmpty());
}

void TestCanvasLines::singlePixelOffTheGridIsRefused()
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ArtNet);
    pelkcore.NumberOfHorizontalLed = 2;
    pelkcore.NumberOfVerticalLed = 2;
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(100, 60));
    // Panned so that the view's left edge shows the area left of the base.
    canvas.tablePos = QPoint(-30, 0);
    canvas.currCursorPoint = QPoint(25, 15); // base x -5: snaps to 0 but lies off the grid
    canvas.CreateSingleTypePatch();
    // The 2 × 2 rectangle tool, pressed at the same off-grid point, is refused as well.
    canvas.CreateBoxTypePatch();
    QCOMPARE(ledCount(pelkcore.devices), 0);
    canvas.currCursorPoint = QPoint(45, 15); // base x 15
    canvas.CreateSingleTypePatch();
    // Base (15, 15) falls in cell (1, 1).
    QCOMPARE(pelkcore.devices[0].universe[0].fixtures[0].LedPosInU, Cells{QPoint(1, 1)});
}

void TestCanvasLines::lineDraggedAndPlacedWithTypedCount_data()
{
    QTest::addColumn<QString>("count");
    QTest::addColumn<Cells>("leds");
    // The expected cells are multiples of a whole-cell step: 5 for three LEDs and 3 for four. Four
    // LEDs therefore end at cell 9, and cell 10 stays empty.
    QTest::newRow("3 of 11") << "3" << Cells{{0, 1}, {5, 1}, {10, 1}};
    QTest::newRow("4 of 11: the last cell gets none") << "4" << Cells{{0, 1}, {3, 1}, {6, 1}, {9, 1}};
}

// A line dragged from cell (10, 1) leftward to cell (0, 1), then a count typed.
void TestCanvasLines::lineDraggedAndPlacedWithTypedCount()
{
    QFETCH(QString, count);
    QFETCH(Cells, leds);
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ArtNet);
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(200, 100));
    canvas.show();
    QVERIFY(QTest::qWaitForWindowExposed(&canvas));

    // View (105, 15) is cell (10, 1). The pointer then moves to cell (5, 1) and on to cell (0, 1),
    // and the line checked below is the full row from the last call.
    canvas.pressedCursorPoint = QPoint(105, 15);
    canvas.lbl_LineArea->setGeometry(105, 15, 1, 1);
    canvas.lbl_LineArea->show();
    canvas.linePixelCountWindow->show();
    canvas.CreateLineAreaTable(QPoint(55, 15));
    canvas.CreateLineAreaTable(QPoint(5, 15));

    Cells row;
    for (int x = 0; x <= 100; x += 10)
        row << QPoint(x, 10);
    QCOMPARE(canvas.linePixelGroup, row);
    // These are the line's bounds in base pixels: x runs from 0 to 100 on the single row y = 10.
    QCOMPARE(canvas.minLineX, 0);
    QCOMPARE(canvas.maxLineX, 100);
    QCOMPARE(canvas.minLineY, 10);
    QCOMPARE(canvas.maxLineY, 10);
    auto* countBox = canvas.linePixelCountWindow->findChild<QLineEdit*>("txt_PixelCount");
    // The box offers all eleven cells.
    QCOMPARE(countBox->text(), QStringLiteral("11"));
    // The drag leaves a drawn pixmap on the overlay.
    QVERIFY(!canvas.lbl_LineArea->pixmap().isNull());

    // The button goes up: the whole line is previewed as a selection.
    canvas.CreateLineTypePatchPreview(canvas.linePixelGroup);
    QCOMPARE(canvas.selectedPixelGroup, row);
    QVERIFY(isMarked(canvas, QPoint(7, 1)));

    // Typing a count re-runs the preview at once, before any confirmation, and the selection
    // becomes the spread cells as base points.
    countBox->clear();
    QTest::keyClicks(countBox, count);
    Cells preview;
    for (const QPoint& c : leds)
        preview << basePoint(c);
    QCOMPARE(canvas.selectedPixelGroup, preview);
    // Cell 7 is in neither spread, so its mark is gone.
    QVERIFY(!isMarked(canvas, QPoint(7, 1)));
    QVERIFY(isMarked(canvas, leds.last()));
    // Nothing is placed until the count is confirmed.
    QVERIFY(ledCount(pelkcore.devices) == 0);

    // Return places the previewed cells as one fixture, labelled 3, 6, … in wiring order, and
    // hides the box.
    QTest::keyClick(countBox, Qt::Key_Return);
    QCOMPARE(pelkcore.devices[0].universe[0].fixtures[0].LedPosInU, leds);
    for (int k = 0; k < leds.size(); ++k)
        QVERIFY(showsLabel(canvas, leds[k], 3 * (k + 1)));
    QVERIFY(canvas.linePixelCountWindow->isHidden());
    // The preview stays selected; the line takes no snapshot.
    QCOMPARE(canvas.selectedPixelGroup, preview);
    QVERIFY(pelkcore.qv_deviceChange.isEmpty());
    QCOMPARE(describe(pelkcore.patchSnapshot()->devices), describe(pelkcore.devices));
}

void TestCanvasLines::lineIntoFullTivanShowsOneMessage()
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::TIVAN);
    // 340 LEDs × 3 = 1020 channels, so only one LED fits before 1023 in the last universe.
    pelkcore.curr_UniverseIndex = 63;
    prefill(pelkcore, 340); // room for one more
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(200, 100));
    Cells line;
    for (int x = 0; x < 100; x += 10)
        line << QPoint(x, 0);
    // Ten base points from (0, 0) to (90, 0) are sent through the box's signal without any drag.
    // Only cell (0, 0) gets an LED, and the other nine produce one message, not one each.
    emit canvas.linePixelCountWindow->setLinePixels(line);
    QCOMPARE(m_prompter.messages, QStringList{"Max Size for TIVAN"});
    QCOMPARE(ledCount(pelkcore.devices), 341);
    QVERIFY(showsLed(canvas, QPoint(0, 0)));
    QVERIFY(!showsLed(canvas, QPoint(1, 0)));
}

// ---- Lines past the grid's left or top edge ----

void TestCanvasLines::lineDraggedPastTheEdge_data()
{
    QTest::addColumn<QPoint>("press");   // view = base at scale 1
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<Cells>("line");     // cells of the whole line, in wiring order
    const Cells leftward{{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}};
    // The press (55, 25) is cell (5, 2). The pointer at x −36 lies left of the grid, so the line
    // stops at cell 0 and is wired left to right.
    QTest::newRow("leftward past the left edge") << QPoint(55, 25) << QPoint(-36, 25) << leftward;
    const Cells upward{{7, 0}, {6, 1}, {5, 2}};
    // Going up and right from cell (5, 2), the line reaches the top row at (7, 0) and is wired
    // downwards from there.
    QTest::newRow("up and right past the top edge") << QPoint(55, 25) << QPoint(75, -40) << upward;
    const Cells diagonal{{0, 0}, {1, 1}, {2, 2}};
    // From cell (2, 2) towards (−50, −50), the diagonal stops at (0, 0), where both edges meet.
    QTest::newRow("up and left past both edges") << QPoint(25, 25) << QPoint(-50, -50) << diagonal;
}

// The line ends at the edge: its cells and the count in the box lie on the grid,
// and confirming places the whole line.
void TestCanvasLines::lineDraggedPastTheEdge()
{
    QFETCH(QPoint, press);
    QFETCH(QPoint, pointer);
    QFETCH(Cells, line);

    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ArtNet);
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(200, 120));
    dragLine(canvas, press, pointer, line);
    // dragLine's checks fail only inside its lambda, so this line is what ends the test after such
    // a failure.
    QVERIFY(!QTest::currentTestFailed());

    auto* ok = canvas.linePixelCountWindow->findChild<QPushButton*>(QStringLiteral("pushButton"));
    QVERIFY(ok);
    // Clicking the box's button confirms the count it offers, which is the whole line.
    ok->click();

    // The comparison covers order as well as cells.
    QCOMPARE(ledCells(pelkcore), line);
    for (const QPoint& cell : line)
        QVERIFY(showsLed(canvas, cell));
    // Stopping at the edge produces no message.
    QVERIFY(m_prompter.messages.isEmpty());
}

// The cells the box spreads a typed count over lie on the grid too.
void TestCanvasLines::lineDraggedPastTheEdgeWithATypedCount()
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ArtNet);
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(200, 120));
    QLineEdit* count =
        dragLine(canvas, QPoint(55, 25), QPoint(-36, 25), {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}});
    QVERIFY(!QTest::currentTestFailed());
    const Cells placed{{0, 2}, {5, 2}};

    // selectAll makes the typed 2 replace the offered 6 instead of being appended to it.
    count->selectAll();
    QTest::keyClicks(count, "2");
    // Two LEDs over six cells land on the two ends, (0, 2) and (5, 2).
    QCOMPARE(cellsOf(canvas.selectedPixelGroup), placed);
    QTest::keyClick(count, Qt::Key_Return);

    QCOMPARE(ledCells(pelkcore), placed);
    for (const QPoint& cell : placed)
        QVERIFY(showsLed(canvas, cell));
    QVERIFY(m_prompter.messages.isEmpty());
}

// ---- The layers' growth ceiling ----

// A row of cells 397..402 on a base that can grow to 4000 base pixels: the cells
// before the ceiling are placed, the rest of the gesture stops with one message.
void TestCanvasLines::rectangleStopsAtTheCeiling()
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ArtNet);
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(200, 100));
    pelkcore.NumberOfHorizontalLed = 6;
    pelkcore.NumberOfVerticalLed = 1;
    pelkcore.patternType = pelk::Begin_TL_To_Right;
    // Panning 3900 base pixels puts the press close to the 4000-pixel ceiling while the base is
    // still only 200 wide.
    canvas.tablePos = QPoint(3900, 0);
    canvas.currCursorPoint = QPoint(75, 5); // base (3975, 5): cell (397, 0)
    // The six cells 397..402 would reach base x 4030, but only 397, 398 and 399 end at or below
    // 4000.
    canvas.CreateBoxTypePatch();

    // The same check serves the line test below, so both tools must stop the same way.
    checkStoppedAtTheCeiling(pelkcore, canvas, m_prompter.messages);
}

void TestCanvasLines::lineStopsAtTheCeiling()
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ArtNet);
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(200, 100));
    // The same six cells arrive as a confirmed line through the box's signal, with no pan needed.
    emit canvas.linePixelCountWindow->setLinePixels(rowPoints(397, 402));

    checkStoppedAtTheCeiling(pelkcore, canvas, m_prompter.messages);
}

// The preview of the line box grows the layers up to the ceiling and offers only
// the cells inside them.
void TestCanvasLines::linePreviewStopsAtTheCeiling()
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ArtNet);
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(200, 100));
    emit canvas.linePixelCountWindow->setPreviewLinePixels(rowPoints(397, 402));

    // Only 397, 398 and 399 fit below the 4000-pixel ceiling.
    QCOMPARE(canvas.selectedPixelGroup, rowPoints(397, 399));
    // The width grows to exactly the ceiling. The height stays at 100 because the row is at the
    // top.
    QCOMPARE(baseSize(canvas), QSize(4000, 100));
    QVERIFY(layersAgree(canvas));
    // A preview places nothing and shows no message, even though it was cut short.
    QVERIFY(ledCells(pelkcore).isEmpty());
    QVERIFY(m_prompter.messages.isEmpty());
}

// QTEST_MAIN supplies main. Including the moc output is needed because the Q_OBJECT class is
// declared in this .cpp.
QTEST_MAIN(TestCanvasLines)
#include "tst_canvaslines.moc"
