// The stage's arithmetic against the stated formulas: zoom steps and their bounds,
// records to rectangles and back, pans, the patch overlay's size, scroll maxima,
// the rubber band, fit and zoom-to-rectangle, the transport layout and row slots.
#include "engine/model/stagegeometry.h"

#include <QtTest>

#include <functional>

using namespace stagegeometry;

// Record and PanelChange are declared as metatypes so they can be QTest data columns and read back
// with QFETCH.
Q_DECLARE_METATYPE(stagegeometry::Record)

// A pan, drag or resize of a panel: the record from the start record, the input and the scale.
using PanelChange = std::function<Record(const Record&, const QRect&, double)>;
Q_DECLARE_METATYPE(PanelChange)

class TestStageGeometry : public QObject {
    Q_OBJECT
private slots:
    void zoomStepsAndCeiling();
    void zoomFloorKeepsPanelsVisible();
    void scaledRects_data();
    void scaledRects();
    void pansAndMoves_data();
    void pansAndMoves();
    void patchSizes_data();
    void patchSizes();
    void scrollMaxima_data();
    void scrollMaxima();
    void rubberBands_data();
    void rubberBands();
    void fitToWindowFillsCanvas();
    void zoomToRectangle_data();
    void zoomToRectangle();
    void transportRow_data();
    void transportRow();
    void rowSlots_data();
    void rowSlots();
};

void TestStageGeometry::zoomStepsAndCeiling()
{
    double scale = 1.0;
    // 36 steps of 1.1 from 1.0 reach 1.1^36, about 30.91.
    for (int i = 0; i < 36; ++i) {
        const auto next = zoomStep(scale, true);
        QVERIFY(next);
        scale = *next;
    }
    QVERIFY(qAbs(scale - 30.91) < 0.01);
    QVERIFY(!zoomStep(scale, true)); // about 34.0
    // In then out is not the identity: 1.1 x 0.9.
    QVERIFY(qFuzzyCompare(*zoomStep(*zoomStep(1.0, true), false), 0.99));
    // A scale left above the ceiling (fit of a small stage) can still be stepped down.
    QVERIFY(zoomStep(45.0, false));
    // Only zooming in is blocked above the ceiling.
    QVERIFY(!zoomStep(45.0, true));
}

void TestStageGeometry::zoomFloorKeepsPanelsVisible()
{
    double scale = 1.0;
    int steps = 0;
    // Steps out until zoomStep refuses. The step count guard makes a step that never refuses fail
    // instead of looping.
    while (const auto next = zoomStep(scale, false)) {
        scale = *next;
        QVERIFY(++steps < 100);
    }
    // The floor is reached exactly when one more step would go under MinScale, so the last scale
    // lies in [MinScale, MinScale / ZoomOutFactor).
    QVERIFY(scale >= MinScale);
    QVERIFY(scale < MinScale / ZoomOutFactor);
    // The smallest panel a user can make still has pixels at the floor.
    const QRect r = scaledRect({3, 3, 20, 20}, scale);
    QVERIFY(r.width() >= 1 && r.height() >= 1);
    // Fit and zoom-to-rectangle are held in range too.
    QCOMPARE(clampScale(0.001, MaxRectScale), MinScale);
    QCOMPARE(clampScale(500.0, MaxRectScale), MaxRectScale);
}

void TestStageGeometry::scaledRects_data()
{
    QTest::addColumn<Record>("record");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QRect>("rect");
    // 350 x 0.99 = 346.5 rounds up to 347, and 220 x 0.99 = 217.8 rounds to 218.
    QTest::newRow("in then out") << Record{0, 0, 350, 220} << 0.99 << QRect(0, 0, 347, 218);
    QTest::newRow("1.1") << Record{10, 10, 350, 220} << 1.1 << QRect(11, 11, 385, 242);
    // Halves round away from zero: -5 x 0.5 = -2.5 gives -3, 5 x 0.5 = 2.5 gives 3, and 15 x 0.5 =
    // 7.5 gives 8.
    QTest::newRow("halves away from zero") << Record{-5, 5, 5, 15} << 0.5 << QRect(-3, 3, 3, 8);
    // 5 x 0.05 = 0.25 would round to 0, but the rectangle is kept at least 1 x 1.
    QTest::newRow("never empty") << Record{0, 0, 5, 5} << 0.05 << QRect(0, 0, 1, 1);
}

void TestStageGeometry::scaledRects()
{
    QFETCH(Record, record);
    QFETCH(double, scale);
    QFETCH(QRect, rect);
    QCOMPARE(scaledRect(record, scale), rect);
}

void TestStageGeometry::pansAndMoves_data()
{
    QTest::addColumn<PanelChange>("change");
    QTest::addColumn<QRect>("input"); // pan: delta in x/y; move: the panel's new geometry
    QTest::addColumn<double>("scale");
    QTest::addColumn<Record>("expected");
    // A pan divides the widget delta by the scale and adds it to the record: 50 / 2 = 25 moves x
    // from 10 to 35.
    const PanelChange pan = [](const Record& r, const QRect& input, double scale) {
        return pannedRecord(r, input.topLeft(), scale);
    };
    const PanelChange move = [](const Record& r, const QRect& input, double scale) {
        return movedRecord(r, input, scale, false);
    };
    const PanelChange resize = [](const Record& r, const QRect& input, double scale) {
        return movedRecord(r, input, scale, true);
    };
    QTest::newRow("pan 50 right at 2") << pan << QRect(50, 0, 0, 0) << 2.0 << Record{35, 20, 350, 220};
    // -3 / 2 = -1.5 rounds to -2, so x goes 10 to 8; 3 / 2 = 1.5 rounds to 2, so y goes 20 to 22.
    QTest::newRow("pan rounds halves away") << pan << QRect(-3, 3, 0, 0) << 2.0 << Record{8, 22, 350, 220};
    // A drag takes the new top-left over the scale, rounded down: 101 / 2 = 50.5 gives 50 and 41 /
    // 2 = 20.5 gives 20. The size stays 350 x 220.
    QTest::newRow("drag to 101 at 2") << move << QRect(101, 41, 700, 440) << 2.0 << Record{50, 20, 350, 220};
    // Rounding down, not toward zero: -3 / 2 = -1.5 gives -2.
    QTest::newRow("drag left of origin floors") << move << QRect(-3, 0, 700, 440) << 2.0 << Record{-2, 0, 350, 220};
    // A resize also divides the size and cuts the fraction: 301 / 2 = 150.5 gives 150 and 151 / 2
    // = 75.5 gives 75.
    QTest::newRow("resize 301 x 151 at 2") << resize << QRect(101, 41, 301, 151) << 2.0 << Record{50, 20, 150, 75};
    // 23 / 0.3 = 76.7 is cut to 76.
    QTest::newRow("resize truncates") << resize << QRect(0, 0, 23, 23) << 0.3 << Record{0, 0, 76, 76};
}

void TestStageGeometry::pansAndMoves()
{
    QFETCH(PanelChange, change);
    QFETCH(QRect, input);
    QFETCH(double, scale);
    QFETCH(Record, expected);
    // Every row starts from this record, so the expected values are this record plus the change.
    const Record start{10, 20, 350, 220};
    const Record got = change(start, input, scale);
    QCOMPARE(got.defX, expected.defX);
    QCOMPARE(got.defY, expected.defY);
    QCOMPARE(got.defWidth, expected.defWidth);
    QCOMPARE(got.defHeight, expected.defHeight);
}

void TestStageGeometry::patchSizes_data()
{
    QTest::addColumn<QSize>("design");
    QTest::addColumn<QSize>("panel");
    // 1000 x 700 is scaled to width 400, giving 400 x 280.
    QTest::newRow("wide") << QSize(1000, 700) << QSize(400, 280);
    // 700 x 1000 is scaled to height 300, giving 210 x 300.
    QTest::newRow("high") << QSize(700, 1000) << QSize(210, 300);
    // Width first: 900 x 2000 becomes 400 x about 889. That is still too high, so it is scaled
    // again to height 300, giving 135 x 300.
    QTest::newRow("wide, then still high") << QSize(900, 2000) << QSize(135, 300);
    // Scaled to width 400, 1600 x 1600 becomes 400 x 400. That height is not scaled again, while
    // 700 x 1000 above is.
    QTest::newRow("square") << QSize(1600, 1600) << QSize(400, 400);
    QTest::newRow("at the limits") << QSize(800, 600) << QSize(800, 600);
    // 4000 x 1 scaled to width 400 would be 0.1 high; it keeps 1 pixel.
    QTest::newRow("thin line keeps a pixel") << QSize(4000, 1) << QSize(400, 1);
}

void TestStageGeometry::patchSizes()
{
    QFETCH(QSize, design);
    QFETCH(QSize, panel);
    QCOMPARE(fittedPatchSize(design.width(), design.height()), panel);
}

void TestStageGeometry::scrollMaxima_data()
{
    QTest::addColumn<QVector<QRect>>("panels");
    QTest::addColumn<QSize>("area");
    QTest::addColumn<int>("hMax");
    QTest::addColumn<int>("vMax");
    QTest::addColumn<bool>("hOn");
    QTest::addColumn<bool>("vOn");
    // The panels span x -50 to 350 and y 0 to 220. This gives a horizontal maximum of 900 + 400 =
    // 1300 and a vertical maximum of 460 + 220 = 680.
    QTest::newRow("patch left of origin")
        << QVector<QRect>{QRect(0, 0, 350, 220), QRect(-50, 40, 200, 100)} << QSize(900, 460) << 1300 << 680 << true
        << true;
    // The right and bottom edges count from 0 at least.
    QTest::newRow("all above left") << QVector<QRect>{QRect(-300, -200, 100, 100)} << QSize(900, 460) << 1200 << 660
                                    << true << true;
    // With no panels each maximum is the area's own size and both bars are off.
    QTest::newRow("no panels") << QVector<QRect>{} << QSize(900, 460) << 900 << 460 << false << false;
}

void TestStageGeometry::scrollMaxima()
{
    QFETCH(QVector<QRect>, panels);
    QFETCH(QSize, area);
    QFETCH(int, hMax);
    QFETCH(int, vMax);
    QFETCH(bool, hOn);
    QFETCH(bool, vOn);
    const ScrollRange range = scrollRange(panels, area);
    QCOMPARE(range.horizontalMax, hMax);
    QCOMPARE(range.verticalMax, vMax);
    QCOMPARE(range.horizontalOn, hOn);
    QCOMPARE(range.verticalOn, vOn);
}

void TestStageGeometry::rubberBands_data()
{
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("current");
    // A null band means rubberBand gives nothing. Otherwise bandSelects decides separately whether
    // the band selects.
    QTest::addColumn<QRect>("band"); // null: unchanged
    QTest::addColumn<bool>("selects");
    QTest::newRow("down right") << QPoint(100, 100) << QPoint(150, 130) << QRect(100, 100, 50, 30) << true;
    // The band is normalised: dragging left and down from (100, 100) to (40, 160) gives x 40 to
    // 100 and y 100 to 160.
    QTest::newRow("down left") << QPoint(100, 100) << QPoint(40, 160) << QRect(40, 100, 60, 60) << true;
    QTest::newRow("up right") << QPoint(100, 100) << QPoint(130, 70) << QRect(100, 70, 30, 30) << true;
    QTest::newRow("up left") << QPoint(100, 100) << QPoint(90, 90) << QRect(90, 90, 10, 10) << true;
    // A 2 x 2 drag gives no band at all; a zero-width drag straight down gives none either.
    QTest::newRow("up left, too little") << QPoint(100, 100) << QPoint(98, 98) << QRect() << false;
    QTest::newRow("straight down") << QPoint(100, 100) << QPoint(100, 150) << QRect() << false;
    // A 50 x 1 drag does give a band, but one that selects nothing.
    QTest::newRow("one pixel high") << QPoint(100, 100) << QPoint(150, 101) << QRect(100, 100, 50, 1) << false;
}

void TestStageGeometry::rubberBands()
{
    QFETCH(QPoint, press);
    QFETCH(QPoint, current);
    QFETCH(QRect, band);
    QFETCH(bool, selects);
    const auto got = rubberBand(press, current);
    QCOMPARE(got.has_value(), !band.isNull());
    if (got) {
        QCOMPARE(*got, band);
        QCOMPARE(bandSelects(*got), selects);
    }
}

void TestStageGeometry::fitToWindowFillsCanvas()
{
    // Two panels, the box (100, 50)-(460, 280) fitted into 921 x 467.
    const QVector<Record> records{{100, 50, 350, 220}, {110, 60, 350, 220}};
    const auto fit = fitToWindow(records, QSize(921, 467));
    QVERIFY(fit);
    QVERIFY(qFuzzyCompare(fit->scale, 467.0 / 230.0));
    QCOMPARE(fit->rects.at(0).topLeft(), QPoint(0, 0));
    QCOMPARE(fit->rects.at(1).bottom() + 1, 467);
    QVERIFY(fit->rects.at(1).right() < 921);
    // The records move so the box's top-left lands on the origin, and the second panel keeps its
    // 10, 10 offset.
    QCOMPARE(fit->records.at(0), (Record{0, 0, 350, 220}));
    QCOMPARE(fit->records.at(1), (Record{10, 10, 350, 220}));

    // A huge stage in a tiny canvas stops at the floor.
    const auto floor = fitToWindow({{0, 0, 5000, 5000}}, QSize(10, 10));
    QVERIFY(floor);
    QCOMPARE(floor->scale, MinScale);

    // No records give no fit.
    QVERIFY(!fitToWindow({}, QSize(921, 467)));
}

void TestStageGeometry::zoomToRectangle_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("newScale");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<Record>("record");
    // 200 x 100 canvas pixels at scale 1 into 900 x 460: 4.5 (width decides).
    QTest::newRow("at 1") << QRect(100, 50, 200, 100) << 1.0 << 4.5 << QRect(-450, -225, 1575, 990)
                          << Record{-100, -50, 350, 220};
    // The same zoom-1 area seen at scale 2.
    QTest::newRow("at 2") << QRect(200, 100, 400, 200) << 2.0 << 4.5 << QRect(-450, -225, 1575, 990)
                          << Record{-100, -50, 350, 220};
    // 900 / 2 = 450 is cut to MaxRectScale, and the 350 x 220 panel is scaled by that cap.
    QTest::newRow("capped") << QRect(0, 0, 2, 2) << 1.0 << MaxRectScale << QRect(0, 0, 11585, 7282)
                            << Record{0, 0, 350, 220};
}

void TestStageGeometry::zoomToRectangle()
{
    QFETCH(QRect, area);
    QFETCH(double, scale);
    QFETCH(double, newScale);
    QFETCH(QRect, rect);
    QFETCH(Record, record);
    const auto zoom = zoomToRect({{0, 0, 350, 220}}, area, scale, QSize(900, 460));
    QVERIFY(zoom);
    QVERIFY(qFuzzyCompare(zoom->scale, newScale));
    QCOMPARE(zoom->rects.at(0), rect);
    QCOMPARE(zoom->records.at(0), record);
    // An area with no width cannot be zoomed to.
    QVERIFY(!zoomToRect({{0, 0, 350, 220}}, QRect(0, 0, 0, 10), 1.0, QSize(900, 460)));
}

void TestStageGeometry::transportRow_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<int>("font");
    QTest::addColumn<QRect>("first");
    QTest::addColumn<QRect>("last");
    // At the design size the 24-point row sits at y 491 - 24 = 467. Doubling the window doubles
    // the font, the positions and the sizes.
    QTest::newRow("design size") << QSize(921, 491) << 24 << QRect(370, 467, 31, 24) << QRect(530, 467, 31, 24);
    QTest::newRow("doubled") << QSize(1842, 982) << 48 << QRect(740, 934, 62, 48) << QRect(1060, 934, 62, 48);
}

void TestStageGeometry::transportRow()
{
    QFETCH(QSize, window);
    QFETCH(int, font);
    QFETCH(QRect, first);
    QFETCH(QRect, last);
    const TransportLayout layout = transportLayout(window);
    QCOMPARE(layout.fontPointSize, font);
    QCOMPARE(layout.buttons.size(), 5);
    QCOMPARE(layout.buttons.first(), first);
    QCOMPARE(layout.buttons.last(), last);
    // The check box shares the buttons' row.
    QCOMPARE(layout.checkBoxY, first.y());
}

void TestStageGeometry::rowSlots_data()
{
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("slot");
    // Row tops sit at 15 + 61 * slot, that is 15, 76 and 137. A top goes to the nearest one: 40 is
    // 25 from slot 0 and 36 from slot 1.
    QTest::newRow("40 up to slot 0") << 40 << 0;
    QTest::newRow("50 down to slot 1") << 50 << 1;
    QTest::newRow("130 down to slot 2") << 130 << 2;
    // Slots are clamped to the three rows: anything far below gives 2 and anything above gives 0.
    QTest::newRow("far below: last") << 500 << 2;
    QTest::newRow("above the first") << -30 << 0;
    QTest::newRow("far above") << -400 << 0;
    QTest::newRow("exactly a slot") << 76 << 1;
}

void TestStageGeometry::rowSlots()
{
    QFETCH(int, top);
    QFETCH(int, slot);
    QCOMPARE(rowSlot(top, 3), slot);
    QCOMPARE(rowY(slot, 0), 15 + 61 * slot);
    // The second argument is subtracted from the row's top: scrolled by 20, slot 1 sits at 76 - 20
    // = 56.
    QCOMPARE(rowY(slot, 20), 15 + 61 * slot - 20);
}

// No application object is created, since only arithmetic runs here.
QTEST_APPLESS_MAIN(TestStageGeometry)
#include "tst_stagegeometry.moc"
