// Selection on the patch canvas: the LED in the pressed cell, the rubber band
// with its strip updates, everything under a tree entry, and clearing.
#include "Patch/bandselection.h"
#include "Patch/ledtypewindow.h"
#include "canvasfixture.h"
#include "recordingprompter.h"

#include <QComboBox>
#include <QtTest>

using namespace canvasedit;

namespace {

// Probes one pixel 3 right and 5 down from a cell's base point in the selection image. With cells
// ten view pixels wide at scale 1, that point lies inside the mark drawn for an LED at basePoint.
// at<> takes (row, column), so y comes first.
bool marked(const LabelPatchDisplay_optimized& canvas, QPoint basePoint)
{
    return canvas.img_Selection.at<cv::Vec3b>(basePoint.y() + 5, basePoint.x() + 3) == Mark;
}

int markedPixels(const LabelPatchDisplay_optimized& canvas)
{
    // reshape(1) views the three-channel image as one channel with three values per pixel, so
    // countNonZero counts channel values. Dividing by 3 gives a pixel count only while every
    // marked pixel has all three channels non-zero. One LED mark counts 49 pixels in these tests.
    return cv::countNonZero(canvas.img_Selection.reshape(1)) / 3;
}

} // namespace

// Each test builds its own patch and canvas, so no patch or selection state carries from one test
// to the next.
class TestCanvasSelection : public QObject {
    Q_OBJECT

private slots:
    void selectPixelInThePressedCell_data();
    void selectPixelInThePressedCell();
    void selectPixelOnAnEmptyCell();
    void searchPointTakesTheFirstLedInPatchOrder();
    void rubberBandOverTheTopRow();
    void rubberBandGrowingLeftKeepsTheRightEdge();
    void stripsBringTheSelectionToTheNewBand();
    void treeEntrySelection_data();
    void treeEntrySelection();
    void treeEntryOfAFixtureMovesTheCursor();
    void treeEntryOfAnEmptyOrMissingFixture();
    void clearSelection();

private:
    RecordingPrompter m_prompter;
};

void TestCanvasSelection::selectPixelInThePressedCell_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<QPoint>("tablePos");
    QTest::addColumn<QPoint>("press");
    // Each row presses a view point that falls into the cell whose base point is (30,20): 5 pixels
    // into it, exactly on its corner, and at 2x zoom with a 20-pixel pan.
    QTest::newRow("scale 1") << 1.0 << QPoint(0, 0) << QPoint(35, 25);
    QTest::newRow("cell corner") << 1.0 << QPoint(0, 0) << QPoint(30, 20);
    QTest::newRow("zoomed and panned") << 2.0 << QPoint(20, 0) << QPoint(50, 50);
}

void TestCanvasSelection::selectPixelInThePressedCell()
{
    QFETCH(double, scale);
    QFETCH(QPoint, tablePos);
    QFETCH(QPoint, press);
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ArtNet);
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(200, 100));
    // Three LEDs share one row, so the pressed cell holds the middle one. The expected ledIndex 1
    // shows the hit is found by position, not by taking the first LED.
    QVERIFY(canvas.addLeds({QPoint(10, 20), QPoint(30, 20), QPoint(50, 20)}));
    canvas.scale = scale;
    canvas.tablePos = tablePos;
    canvas.pressedCursorPoint = press;
    canvas.SelectPixel();
    QCOMPARE(canvas.selectedPixel.pixelPoint, QPoint(30, 20));
    QCOMPARE(canvas.selectedPixel.deviceIndex, 0);
    QCOMPARE(canvas.selectedPixel.universeIndex, 0);
    QCOMPARE(canvas.selectedPixel.fixtureIndex, 0);
    QCOMPARE(canvas.selectedPixel.ledIndex, 1);
    QVERIFY(marked(canvas, QPoint(30, 20)));
    QCOMPARE(markedPixels(canvas), 49);
    // Selecting a single pixel leaves the rubber-band group empty.
    QVERIFY(canvas.selectedPixelGroup.isEmpty());
}

void TestCanvasSelection::selectPixelOnAnEmptyCell()
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ArtNet);
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(200, 100));
    QVERIFY(canvas.addLed(QPoint(30, 20)));
    canvas.pressedCursorPoint = QPoint(35, 25);
    canvas.SelectPixel();
    QVERIFY(marked(canvas, QPoint(30, 20)));

    // A press beside it clears the selection and selects nothing.
    canvas.pressedCursorPoint = QPoint(45, 25);
    canvas.SelectPixel();
    // INT_MAX in both coordinates is the value pixelPoint holds when nothing is selected. The
    // press at (45,25) falls into the empty cell at (40,20).
    QCOMPARE(canvas.selectedPixel.pixelPoint, QPoint(2147483647, 2147483647));
    QCOMPARE(markedPixels(canvas), 0);

    // Left of the base (panned): nothing, even over a column of LEDs at base 0.
    QVERIFY(canvas.addLed(QPoint(0, 0)));
    // The LED at (0,0) is added first, so this miss cannot be put down to an empty cell.
    canvas.tablePos = QPoint(-10, 0);
    canvas.pressedCursorPoint = QPoint(5, 5);
    canvas.SelectPixel();
    QCOMPARE(canvas.selectedPixel.pixelPoint, QPoint(2147483647, 2147483647));

    // Beyond the base: nothing.
    canvas.tablePos = QPoint(0, 0);
    // (500,500) lies outside the 200x100 canvas.
    canvas.pressedCursorPoint = QPoint(500, 500);
    canvas.SelectPixel();
    QCOMPARE(canvas.selectedPixel.pixelPoint, QPoint(2147483647, 2147483647));
}

void TestCanvasSelection::searchPointTakesTheFirstLedInPatchOrder()
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ArtNet, 2);
    PelkCore::Fixture a, b, c;
    // LED positions are in cell units, so (3,2) is the cell at base pixel (30,20). It appears
    // twice in fixture a, once in b and once in universe 1's c. The expected (0,0,0,1) shows the
    // search stops at its first hit in device, universe, fixture, LED order.
    a.LedPosInU = {QPoint(0, 0), QPoint(3, 2), QPoint(3, 2)};
    b.LedPosInU = {QPoint(1, 1), QPoint(3, 2)};
    c.LedPosInU = {QPoint(3, 2)};
    pelkcore.devices[0].universe[0].fixtures = {a, b};
    pelkcore.devices[0].universe[1].fixtures = {c};
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(100, 60));
    // -7 marks the out-parameters so the miss case can show they are left untouched.
    int d = -7, u = -7, f = -7, l = -7;
    QVERIFY(canvas.SearchPointInDevice(QPoint(30, 20), d, u, f, l));
    QCOMPARE(QList<int>({d, u, f, l}), QList<int>({0, 0, 0, 1}));
    d = u = f = l = -7;
    // (50,50) is cell (5,5), which no fixture uses.
    QVERIFY(!canvas.SearchPointInDevice(QPoint(50, 50), d, u, f, l));
    QCOMPARE(QList<int>({d, u, f, l}), QList<int>({-7, -7, -7, -7}));
}

void TestCanvasSelection::rubberBandOverTheTopRow()
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ArtNet);
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(200, 100));
    // LEDs sit in two rows, 0 and 20, with six columns each. The bands below only reach the top
    // row.
    for (int x = 0; x < 60; x += 10) {
        QVERIFY(canvas.addLed(QPoint(x, 0)));
        QVERIFY(canvas.addLed(QPoint(x, 20)));
    }
    canvas.lbl_SelectedArea = new QLabel(&canvas);
    QLabel* band = canvas.lbl_SelectedArea;

    // The first update scans the band (less its last five view pixels each way).
    band->setGeometry(0, 0, 30, 10);
    // A 30x10 band less five pixels spans x 0..25 and y 0..5. That touches cells 0, 10 and 20 of
    // row 0 only.
    canvas.SelectGroup();
    QCOMPARE(canvas.selectedPixelGroup, (QVector<QPoint>{QPoint(0, 0), QPoint(10, 0), QPoint(20, 0)}));
    // oldAreaOnBase records the covered area in base coordinates, and the next update starts from
    // it.
    QCOMPARE(canvas.oldAreaOnBase, QRect(0, 0, 40, 20));

    // A few pixels more that reach no further cell: nothing to do.
    band->setGeometry(0, 0, 33, 10);
    // Width 33 less five is 28, still inside column 20, so the group and the recorded area stay as
    // they were.
    canvas.SelectGroup();
    QCOMPARE(canvas.selectedPixelGroup.size(), 3);
    QCOMPARE(canvas.oldAreaOnBase, QRect(0, 0, 40, 20));

    // One cell column more: only that column's LED joins.
    band->setGeometry(0, 0, 40, 10);
    // Width 40 less five is 35, which reaches column 30 but not 40.
    canvas.SelectGroup();
    QCOMPARE(canvas.selectedPixelGroup,
             (QVector<QPoint>{QPoint(0, 0), QPoint(10, 0), QPoint(20, 0), QPoint(30, 0)}));
    QVERIFY(marked(canvas, QPoint(30, 0)));
    QVERIFY(!marked(canvas, QPoint(40, 0)));

    // And back: it leaves again, its mark with it.
    band->setGeometry(0, 0, 30, 10);
    canvas.SelectGroup();
    QCOMPARE(canvas.selectedPixelGroup, (QVector<QPoint>{QPoint(0, 0), QPoint(10, 0), QPoint(20, 0)}));
    QVERIFY(!marked(canvas, QPoint(30, 0)));
    // Three marks of 49 pixels remain: the LED that left took its mark along, and no other mark
    // was disturbed.
    QCOMPARE(markedPixels(canvas), 3 * 49);
    for (const QPoint& p : canvas.selectedPixelGroup)
        QVERIFY(marked(canvas, p));
}

void TestCanvasSelection::rubberBandGrowingLeftKeepsTheRightEdge()
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ArtNet);
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(200, 100));
    for (int x = 0; x < 60; x += 10)
        QVERIFY(canvas.addLed(QPoint(x, 0)));
    canvas.lbl_SelectedArea = new QLabel(&canvas);
    // The band starts at x 20, and its width of 30 less five reaches x 45, covering columns 20, 30
    // and 40.
    canvas.lbl_SelectedArea->setGeometry(20, 0, 30, 10);
    canvas.SelectGroup();
    // Compared as sets, so the test does not depend on the order in which LEDs join the group.
    QCOMPARE(asSet(canvas.selectedPixelGroup), (QSet<QPoint>{QPoint(20, 0), QPoint(30, 0), QPoint(40, 0)}));
    // Dragged further left of the press point: the top-right corner stayed.
    canvas.lbl_SelectedArea->setGeometry(10, 0, 40, 10);
    // The left edge moves to 10 while the right edge stays at 50, so column 10 is added and 40 is
    // kept.
    canvas.SelectGroup();
    QCOMPARE(asSet(canvas.selectedPixelGroup),
             (QSet<QPoint>{QPoint(10, 0), QPoint(20, 0), QPoint(30, 0), QPoint(40, 0)}));
}

// For every pair of bands that share a corner, selecting the old band fully and
// applying the strips gives exactly the new band.
void TestCanvasSelection::stripsBringTheSelectionToTheNewBand()
{
    using bandselection::Area;
    // Collects the cells of a half-open area on a 10-pixel grid: l and t are included, r and b are
    // excluded.
    auto cells = [](const Area& a) {
        QSet<QPoint> s;
        for (int y = a.t; y < a.b; y += 10)
            for (int x = a.l; x < a.r; x += 10)
                s.insert(QPoint(x, y));
        return s;
    };
    const QVector<int> v{0, 10, 20, 30, 40, 50};
    int checked = 0;
    // Bit 0 of corner puts the fixed corner on the right, and bit 1 puts it at the bottom.
    for (int corner = 0; corner < 4; ++corner) {
        for (int fx : v)
            for (int fy : v)
                for (int ox : v)
                    for (int oy : v)
                        for (int nx : v)
                            for (int ny : v) {
                                // (fx, fy) is the corner that stays; (ox, oy) and (nx, ny) the moving corners.
                                const bool right = corner & 1, bottom = corner & 2;
                                // Both moving corners must lie strictly on the far side of the
                                // fixed corner on both axes. This keeps every area non-empty and
                                // anchored at the same fixed corner.
                                if ((right ? ox >= fx : ox <= fx) || (bottom ? oy >= fy : oy <= fy))
                                    continue;
                                if ((right ? nx >= fx : nx <= fx) || (bottom ? ny >= fy : ny <= fy))
                                    continue;
                                auto area = [&](int mx, int my) {
                                    return Area{qMin(fx, mx), qMin(fy, my), qMax(fx, mx), qMax(fy, my)};
                                };
                                const Area before = area(ox, oy), now = area(nx, ny);
                                QSet<QPoint> selection = cells(before);
                                // Strips are applied in the order returned, and each one adds or
                                // removes its cells according to select.
                                for (const auto& s : bandselection::strips(before, now)) {
                                    const QSet<QPoint> strip = cells(Area{s.x0, s.y0, s.x1, s.y1});
                                    if (s.select)
                                        selection.unite(strip);
                                    else
                                        selection.subtract(strip);
                                }
                                if (selection != cells(now))
                                    QFAIL(qPrintable(QStringLiteral("corner %1: (%2,%3,%4,%5) -> (%6,%7,%8,%9)")
                                                         .arg(corner)
                                                         .arg(before.l).arg(before.t).arg(before.r).arg(before.b)
                                                         .arg(now.l).arg(now.t).arg(now.r).arg(now.b)));
                                ++checked;
                            }
    }
    // Guards against the filters above skipping every case, which would let the test pass without
    // checking anything.
    QVERIFY(checked > 1000);
}

void TestCanvasSelection::treeEntrySelection_data()
{
    QTest::addColumn<int>("device");
    QTest::addColumn<int>("universe");
    QTest::addColumn<int>("fixture");
    QTest::addColumn<QVector<QPoint>>("selected");
    // Expected pixels are unit positions times 10, listed in device, universe, fixture, LED order.
    const QVector<QPoint> u0{QPoint(0, 0), QPoint(10, 0), QPoint(20, 0)};
    const QVector<QPoint> u1{QPoint(0, 20), QPoint(10, 20)};
    const QVector<QPoint> d1{QPoint(0, 40)};
    // -1 in a column selects everything at that level; for example, device 0 with universe -1
    // selects both of its universes.
    QTest::newRow("everything") << -1 << -1 << -1 << (u0 + u1 + d1);
    QTest::newRow("device 0") << 0 << -1 << -1 << (u0 + u1);
    QTest::newRow("universe 1 of device 0") << 0 << 1 << -1 << u1;
    QTest::newRow("device 1") << 1 << -1 << -1 << d1;
    QTest::newRow("missing device") << 5 << -1 << -1 << QVector<QPoint>();
    QTest::newRow("missing universe") << 0 << 9 << -1 << QVector<QPoint>();
}

void TestCanvasSelection::treeEntrySelection()
{
    QFETCH(int, device);
    QFETCH(int, universe);
    QFETCH(int, fixture);
    QFETCH(QVector<QPoint>, selected);
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ArtNet, 2);
    // Device 1 is copied from device 0 before any fixtures are assigned, so it also has two
    // universes; its universe 0 then receives only f3.
    PelkCore::Device second = pelkcore.devices[0];
    pelkcore.devices.append(second);
    PelkCore::Fixture f0, f1, f2, f3;
    f0.LedPosInU = {QPoint(0, 0), QPoint(1, 0)};
    f1.LedPosInU = {QPoint(2, 0)};
    f2.LedPosInU = {QPoint(0, 2), QPoint(1, 2)};
    f3.LedPosInU = {QPoint(0, 4)};
    pelkcore.devices[0].universe[0].fixtures = {f0, f1};
    pelkcore.devices[0].universe[1].fixtures = {f2};
    pelkcore.devices[1].universe[0].fixtures = {f3};
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(100, 60));
    // A stale single selection, which the group selection must reset to the INT_MAX value.
    canvas.selectedPixel.pixelPoint = QPoint(50, 50);
    canvas.SelectGroupOfFixture(device, universe, fixture);
    QCOMPARE(canvas.selectedPixelGroup, selected);
    QCOMPARE(markedPixels(canvas), 49 * int(selected.size()));
    QCOMPARE(canvas.selectedPixel.pixelPoint, QPoint(2147483647, 2147483647));
    // Without a fixture index the cursor stays at device 0, universe 0, even for the universe-1
    // and device-1 rows.
    QCOMPARE(pelkcore.curr_DeviceIndex, 0);
    QCOMPARE(pelkcore.curr_UniverseIndex, 0);
}

void TestCanvasSelection::treeEntryOfAFixtureMovesTheCursor()
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ArtNet, 2);
    PelkCore::Fixture three, four;
    three.LedPosInU = {QPoint(0, 0)};
    four.LedPosInU = {QPoint(1, 1), QPoint(2, 1)};
    // A fixture with four channels in G, R, B, Ww order and the last two slots unused, so the
    // dialog check below has a layout of its own to show.
    four.ch_Size = 4;
    four.rgb_ColorSpace = {pelk::G, pelk::R, pelk::B, pelk::Ww, pelk::N, pelk::N};
    pelkcore.devices[0].universe[1].fixtures = {three, four};
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(100, 60));
    canvas.SelectGroupOfFixture(0, 1, 1);
    QCOMPARE(canvas.selectedPixelGroup, (QVector<QPoint>{QPoint(10, 10), QPoint(20, 10)}));
    QCOMPARE(pelkcore.curr_DeviceIndex, 0);
    QCOMPARE(pelkcore.curr_UniverseIndex, 1);
    QCOMPARE(pelkcore.curr_FixtureIndex, 1);
    // The channel dialog shows the fixture's layout.
    auto* count = canvas.ledTypeWindow->findChild<QComboBox*>("cbox_ColorSpace");
    QVERIFY(count);
    // A channel count of 4 shows as combo index 3.
    QCOMPARE(count->currentIndex(), 3);
    // Each channel combo's index equals the channel's enum value.
    const QList<int> expected{pelk::G, pelk::R, pelk::B, pelk::Ww, pelk::N, pelk::N};
    for (int i = 0; i < 6; ++i) {
        auto* channel = canvas.ledTypeWindow->findChild<QComboBox*>(QStringLiteral("cbox_Channel%1").arg(i));
        QVERIFY(channel);
        QCOMPARE(channel->currentIndex(), expected[i]);
    }
    QCOMPARE(pelkcore.currChSize, 3); // loading the dialog does not change the layout for new LEDs
}

void TestCanvasSelection::treeEntryOfAnEmptyOrMissingFixture()
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ArtNet, 2);
    PelkCore::Fixture empty, full;
    full.LedPosInU = {QPoint(1, 1)};
    pelkcore.devices[0].universe[0].fixtures = {full, empty};
    // The cursor is preset to universe 1 so the test can see the first call move it.
    pelkcore.curr_UniverseIndex = 1;
    pelkcore.curr_FixtureIndex = 0;
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(100, 60));
    canvas.SelectGroupOfFixture(0, 0, 0);
    QCOMPARE(canvas.selectedPixelGroup.size(), 1);
    // Selecting the empty fixture drops the previous selection and its marks, but leaves the
    // cursor on fixture 0.
    canvas.SelectGroupOfFixture(0, 0, 1);
    QVERIFY(canvas.selectedPixelGroup.isEmpty());
    QCOMPARE(markedPixels(canvas), 0);
    QCOMPARE(pelkcore.curr_UniverseIndex, 0);
    QCOMPARE(pelkcore.curr_FixtureIndex, 0);
    // Fixture 7 does not exist, and the cursor again stays on fixture 0.
    canvas.SelectGroupOfFixture(0, 0, 7);
    QVERIFY(canvas.selectedPixelGroup.isEmpty());
    QCOMPARE(pelkcore.curr_FixtureIndex, 0);
}

void TestCanvasSelection::clearSelection()
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ArtNet);
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(100, 60));
    // Clearing with nothing selected must still leave the INT_MAX value and an empty image.
    canvas.ClearSelection();
    QCOMPARE(markedPixels(canvas), 0);
    QCOMPARE(canvas.selectedPixel.pixelPoint, QPoint(2147483647, 2147483647));

    QVERIFY(canvas.addLeds({QPoint(0, 0), QPoint(10, 0), QPoint(30, 30)}));
    // Fixture -1 selects every LED in universe 0, which gives the group three marks.
    canvas.SelectGroupOfFixture(0, 0, -1);
    canvas.selectedPixel.pixelPoint = QPoint(30, 30);
    // A single-pixel mark drawn over the LED at (30,30) overlaps its group mark, so the count
    // stays at 3*49 and ClearSelection must remove both kinds.
    canvas.drawPixel(canvas.img_Selection, 30, 30, 5, cv::Scalar(245, 130, 32));
    QCOMPARE(markedPixels(canvas), 3 * 49);
    canvas.ClearSelection();
    QCOMPARE(markedPixels(canvas), 0);
    QVERIFY(canvas.selectedPixelGroup.isEmpty());
    QCOMPARE(canvas.selectedPixel.pixelPoint, QPoint(2147483647, 2147483647));
}

QTEST_MAIN(TestCanvasSelection)
#include "tst_canvasselection.moc"
