// The patch canvas as a whole and its view: a new canvas, the coordinate
// conversions and drawing primitives, the composition of the view, zoom about
// the cursor, fit, zoom to a rectangle, edge pan, resize and the rectangle
// tool's outline.
#include "Patch/canvasview.h"
#include "Patch/graphviewpatch.h"
#include "Patch/ledtypewindow.h"
#include "Patch/lineareapixelcountwindow.h"
#include "Patch/rotatesettingwindow.h"
#include "canvasfixture.h"
#include "recordingprompter.h"

#include <QAction>
#include <QSignalSpy>
#include <QtTest>
#include <opencv2/imgproc.hpp>

using namespace canvasedit;
using mousetest::wheel;

namespace {

// Reads what the widget actually displays, from its pixmap, as opposed to the img_Table matrix.
QColor shown(const LabelPatchDisplay_optimized& canvas, int x, int y)
{
    return canvas.pixmap().toImage().pixelColor(x, y);
}

// Pixels of the view that show a label (red strokes).
int labelPixels(const cv::Mat& view)
{
    int n = 0;
    for (int y = 0; y < view.rows; ++y)
        for (int x = 0; x < view.cols; ++x) {
            const cv::Vec3b p = at(view, x, y);
            // A label pixel is one with a strong first channel and weak other two, which matches
            // the Scalar(255, 0, 0) that drawText uses.
            n += (p[0] > 100 && p[1] < 60 && p[2] < 60) ? 1 : 0;
        }
    return n;
}

// OffBase fills view pixels that lie outside the base, and Green is the line drawn along the
// base's edge.
const cv::Vec3b OffBase(40, 40, 40);
const cv::Vec3b Green(0, 255, 0);

} // namespace

class TestCanvasView : public QObject {
    Q_OBJECT

private slots:
    void newCanvas();
    void coordinateConversions_data();
    void coordinateConversions();
    void ledSquareLabelAndErasers();
    void viewAtScaleOne();
    void wheelZoomKeepsTheCursorPoint();
    void zoomArithmetic_data();
    void zoomArithmetic();
    void labelsFromScaleOnePointEight();
    void deferredLabelsDrawnForTheView_data();
    void deferredLabelsDrawnForTheView();
    void zoomIsBounded();
    void offBaseArea_data();
    void offBaseArea();
    void offBaseAreaWhollyOutside();
    void simulationView();
    void fitToWindow();
    void fitIgnoredOnAnEmptyWidget();
    void zoomToRectangle();
    void edgePanByOneCell();
    void resizeKeepsTheView();
    void rectangleOutline();
    void backgroundPanelsFollowZoomAndFit();

private:
    RecordingPrompter m_prompter;
};

void TestCanvasView::newCanvas()
{
    PelkCore pelkcore;
    QWidget editor;
    auto* canvas = new LabelPatchDisplay_optimized(&pelkcore, QSize(120, 80), &editor);
    QCOMPARE(canvas->geometry(), QRect(0, 0, 120, 80));
    for (const cv::Mat* layer : {&canvas->img_Base, &canvas->img_Line, &canvas->img_Selection, &canvas->img_BgImages,
                                 &canvas->img_Table}) {
        // Every layer starts at the widget size, with 3 channels of 8 bits, and entirely black.
        QCOMPARE(layer->size(), cv::Size(120, 80));
        QCOMPARE(layer->type(), CV_8UC3);
        QCOMPARE(cv::countNonZero(layer->reshape(1)), 0);
    }
    // The label layer is five times the base in each dimension: 120 × 5 = 600 and 80 × 5 = 400.
    QCOMPARE(canvas->img_Number.size(), cv::Size(600, 400));
    QCOMPARE(canvas->img_Simulaiton.size(), cv::Size(1, 1));
    QCOMPARE(canvas->scale, 1.0);
    QCOMPARE(canvas->tablePos, QPoint(0, 0));
    // INT_MAX in both coordinates marks that no pixel is selected.
    QCOMPARE(canvas->selectedPixel.pixelPoint, QPoint(2147483647, 2147483647));
    QVERIFY(canvas->images.isEmpty());
    QCOMPARE(canvas->selectedBgIndex, -1);
    QCOMPARE(canvas->oldAreaOnBase, QRect(-1, -1, -1, -1));
    QCOMPARE(canvas->pointSpacing, 10);
    QVERIFY(canvas->hasMouseTracking());
    QCOMPARE(canvas->pixmap().size(), QSize(120, 80));

    // Dialogs: the line box belongs to the canvas, the other two to its window.
    QCOMPARE(canvas->linePixelCountWindow->parentWidget(), canvas);
    QVERIFY(canvas->linePixelCountWindow->isHidden());
    QCOMPARE(canvas->ledTypeWindow->parentWidget(), &editor);
    QCOMPARE(canvas->rotateWindow->parentWidget(), &editor);
    QVERIFY(canvas->ledTypeWindow->isHidden());
    QVERIFY(canvas->rotateWindow->isHidden());
    QCOMPARE(canvas->lbl_CopiedArea->objectName(), QStringLiteral("copiedArea"));
    QVERIFY(canvas->lbl_CopiedArea->isHidden());
    QVERIFY(canvas->lbl_ZoomRect->isHidden());
    QCOMPARE(canvas->lbl_ZoomRect->styleSheet(), QStringLiteral("background-color:rgba(255,0,0,60);"));
    QVERIFY(!canvas->lbl_SelectedArea);

    const QList<QPair<QAction*, QString>> actions{
        {canvas->addAction, "Add Pixel"},  {canvas->raiseBgImageAction, "Unlock Image"},
        {canvas->sliceAction, "Split"},    {canvas->mergeAction, "Merge"},
        {canvas->moveAction, "Move Pixel"}, {canvas->moveGroupAction, "Move Group"},
        {canvas->removeAction, "Delete Pixel"}, {canvas->removeGroupAction, "Delete Group"},
        {canvas->rotateGroupAction, "Rotate Group"}, {canvas->CopyAction, "Copy"},
        {canvas->PasteAction, "Paste"}};
    for (const auto& [action, text] : actions)
        QCOMPARE(action->text(), text);
}

void TestCanvasView::coordinateConversions_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("tablePosX");
    QTest::addColumn<int>("viewX");
    QTest::addColumn<int>("base");
    QTest::addColumn<int>("cellBase");
    // Base = (tablePos + view) / scale, and the cell base snaps toward zero to a multiple of 10.
    // For example, (100 + 50) / 2 = 75 becomes 70, and 37 / 0.5 = 74 becomes 70.
    QTest::newRow("identity") << 1.0 << 0 << 37 << 37 << 30;
    QTest::newRow("zoomed and panned") << 2.0 << 100 << 50 << 75 << 70;
    // Snapping toward zero takes −15 to −10 and −5 to 0, not down to −20 and −10.
    QTest::newRow("left of the base, -15") << 1.0 << -15 << 0 << -15 << -10;
    QTest::newRow("left of the base, -5") << 1.0 << -5 << 0 << -5 << 0;
    QTest::newRow("zoomed out") << 0.5 << 0 << 37 << 74 << 70;
}

void TestCanvasView::coordinateConversions()
{
    QFETCH(double, scale);
    QFETCH(int, tablePosX);
    QFETCH(int, viewX);
    QFETCH(int, base);
    QFETCH(int, cellBase);
    PelkCore pelkcore;
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(100, 100));
    canvas.scale = scale;
    canvas.tablePos = QPoint(tablePosX, tablePosX);
    QCOMPARE(canvas.XPosOnBase(viewX), base);
    // tablePos has equal x and y here, so the Y conversions must give the same numbers as the X
    // ones.
    QCOMPARE(canvas.YPosOnBase(viewX), base);
    QCOMPARE(canvas.XPointPosOnBase(viewX), cellBase);
    QCOMPARE(canvas.YPointPosOnBase(viewX), cellBase);
}

void TestCanvasView::ledSquareLabelAndErasers()
{
    PelkCore pelkcore;
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(100, 60));
    QPoint p(30, 20);
    // The LED at cell (30, 20) is a 7 × 7 grey square inset by 2 pixels from its 10-pixel cell, at
    // x and y 32–38 and 22–28. That makes 49 pixels × 3 channels = 147 non-zero values.
    canvas.drawLed(p);
    for (int x = 30; x < 40; ++x) {
        const bool inside = x >= 32 && x <= 38;
        QCOMPARE(at(canvas.img_Base, x, 25) == Grey, inside);
    }
    QVERIFY(at(canvas.img_Base, 35, 21) == Black);
    QVERIFY(at(canvas.img_Base, 35, 22) == Grey);
    QVERIFY(at(canvas.img_Base, 35, 28) == Grey);
    QVERIFY(at(canvas.img_Base, 35, 29) == Black);
    QCOMPARE(cv::countNonZero(canvas.img_Base.reshape(1)), 49 * 3);
    int r = 0;
    canvas.getRadius(r);
    QCOMPARE(r, 5);

    // The label's text starts at (161, 125) of the label layer.
    canvas.drawText(p, "123");
    cv::Mat expected = cv::Mat::zeros(canvas.img_Number.size(), CV_8UC3);
    cv::putText(expected, "123", cv::Point(161, 125), cv::FONT_HERSHEY_SIMPLEX, 0.4, cv::Scalar(255, 0, 0), 1,
                cv::LINE_AA, false);
    QCOMPARE(cv::norm(canvas.img_Number, expected, cv::NORM_INF), 0.0);

    canvas.img_Number.setTo(cv::Scalar::all(255));
    // Clears a 50 × 50 block of the label layer, one cell scaled by 5, and leaves the pixels just
    // outside it untouched.
    canvas.RemoveNumber(QPoint(150, 100));
    QCOMPARE(cv::countNonZero(canvas.img_Number(cv::Rect(150, 100, 50, 50)).reshape(1)), 0);
    QVERIFY(at(canvas.img_Number, 149, 120) != Black);
    QVERIFY(at(canvas.img_Number, 200, 120) != Black);
    QVERIFY(at(canvas.img_Number, 170, 150) != Black);
    // Near the layer's edge the block is cut off.
    canvas.RemoveNumber(QPoint(480, 280));
    QCOMPARE(cv::countNonZero(canvas.img_Number(cv::Rect(480, 280, 20, 20)).reshape(1)), 0);

    canvas.img_Line.setTo(cv::Scalar::all(255));
    // Clears the one 10 × 10 cell at that base point on the line layer; the cell at (90, 50) is
    // the last that fits in 100 × 60.
    canvas.RemoveLine(QPoint(30, 20));
    QCOMPARE(cv::countNonZero(canvas.img_Line(cv::Rect(30, 20, 10, 10)).reshape(1)), 0);
    QVERIFY(at(canvas.img_Line, 29, 25) != Black);
    QVERIFY(at(canvas.img_Line, 40, 25) != Black);
    canvas.RemoveLine(QPoint(90, 50));
    QCOMPARE(cv::countNonZero(canvas.img_Line(cv::Rect(90, 50, 10, 10)).reshape(1)), 0);

    // Drawing beyond the layer is cut off, and a one-pixel radius sets one pixel.
    canvas.drawPixel(canvas.img_Selection, 95, 55, 5, cv::Scalar(245, 130, 32));
    QCOMPARE(cv::countNonZero(canvas.img_Selection.reshape(1)), 3 * 3 * 3);
    canvas.drawPixel(canvas.img_Selection, 0, 0, 1, cv::Scalar(1, 2, 3));
    QVERIFY(at(canvas.img_Selection, 0, 0) == cv::Vec3b(1, 2, 3));
}

void TestCanvasView::viewAtScaleOne()
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ArtNet);
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(100, 60));
    QVERIFY(canvas.addLeds({QPoint(30, 20), QPoint(50, 20)}));
    canvas.updateTable();
    QVERIFY(at(canvas.img_Table, 35, 23) == Grey);
    QVERIFY(at(canvas.img_Table, 31, 23) == Black);
    // The chain line runs over the squares, centre to centre.
    QVERIFY(at(canvas.img_Table, 35, 25) == cv::Vec3b(200, 0, 200));
    QVERIFY(at(canvas.img_Table, 45, 25) == cv::Vec3b(200, 0, 200));
    // At scale 1 no labels are composed, since labels appear only from scale 1.8.
    QCOMPARE(labelPixels(canvas.img_Table), 0);
    QCOMPARE(shown(canvas, 35, 23), QColor(210, 210, 210));
    QCOMPARE(shown(canvas, 45, 25), QColor(200, 0, 200));

    // The selection shows over the LED square.
    canvas.drawPixel(canvas.img_Selection, 30, 20, 5, cv::Scalar(245, 130, 32));
    canvas.updateTable();
    // The selection layer is drawn over the LED square in the displayed pixmap.
    QCOMPARE(shown(canvas, 35, 23), QColor(245, 130, 32));
}

void TestCanvasView::wheelZoomKeepsTheCursorPoint()
{
    PelkCore pelkcore;
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(200, 100));
    // The zoom centres on currCursorPoint, not on the event's position: (0 + 100) × 1.1 − 100 = 10
    // and (0 + 50) × 1.1 − 50 = 5.
    canvas.currCursorPoint = QPoint(100, 50);
    wheel(canvas, QPoint(10, 10), 120);
    QCOMPARE(canvas.scale, 1.1);
    QCOMPARE(canvas.scaleFactor, 1.1);
    QCOMPARE(canvas.tablePos, QPoint(10, 5));
    // Zooming out: 1.1 × 0.9 = 0.99. (10 + 100) × 0.9 − 100 = −1, and (5 + 50) × 0.9 − 50 = −0.5,
    // which truncates to 0.
    wheel(canvas, QPoint(10, 10), -120);
    QVERIFY(qFuzzyCompare(canvas.scale, 0.99));
    QCOMPARE(canvas.scaleFactor, 0.9);
    QCOMPARE(canvas.tablePos, QPoint(-1, 0));
    // A grey column and the green edge line at the left of the view.
    QVERIFY(at(canvas.img_Table, 0, 40) == OffBase);
    QVERIFY(at(canvas.img_Table, 1, 40) == Green);
    QVERIFY(at(canvas.img_Table, 2, 40) == Black);

    // No vertical component: nothing changes.
    const double scale = canvas.scale;
    // A wheel event with a zero delta changes neither the scale nor the pan.
    wheel(canvas, QPoint(10, 10), 0);
    QCOMPARE(canvas.scale, scale);
    QCOMPARE(canvas.tablePos, QPoint(-1, 0));
}

void TestCanvasView::zoomArithmetic_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<QPoint>("tablePos");
    QTest::addColumn<QPoint>("cursor");
    QTest::addColumn<int>("direction");
    QTest::addColumn<double>("newScale");
    QTest::addColumn<QPoint>("newTablePos");
    QTest::newRow("in at (100, 50)") << 1.0 << QPoint(0, 0) << QPoint(100, 50) << 1 << 1.1 << QPoint(10, 5);
    QTest::newRow("out at (100, 50)") << 1.1 << QPoint(10, 5) << QPoint(100, 50) << -1 << 0.99 << QPoint(-1, 0);
    // (0 − 1) × 1.1 + 1 = −0.1, which truncates to 0, so the pan stays at (0, 0).
    QTest::newRow("in, never moved") << 1.0 << QPoint(0, 0) << QPoint(-1, -1) << 1 << 1.1 << QPoint(0, 0);
    // The cursor is at the origin, so the pan simply scales: 40 × 1.1 = 44 and −20 × 1.1 = −22.
    QTest::newRow("in, panned") << 2.0 << QPoint(40, -20) << QPoint(0, 0) << 1 << 2.2 << QPoint(44, -22);
    // 0.021 × 0.9 is clamped to 0.02, and the pan uses the step actually taken, 0.02 / 0.021. That
    // gives 100 × 0.952 − 100 = −4.76, which truncates to −4, where a full 0.9 step would give
    // −10.
    QTest::newRow("out at the lower bound") << 0.021 << QPoint(0, 0) << QPoint(100, 0) << -1 << 0.02 << QPoint(-4, 0);
    // At the upper bound the scale cannot grow, so the ratio is 1 and the pan stays where it was.
    QTest::newRow("in at the upper bound") << 60.0 << QPoint(300, 0) << QPoint(0, 0) << 1 << 60.0 << QPoint(300, 0);
}

void TestCanvasView::zoomArithmetic()
{
    QFETCH(double, scale);
    QFETCH(QPoint, tablePos);
    QFETCH(QPoint, cursor);
    QFETCH(int, direction);
    QFETCH(double, newScale);
    QFETCH(QPoint, newTablePos);
    PelkCore pelkcore;
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(200, 100));
    canvas.scale = scale;
    canvas.tablePos = tablePos;
    canvas.currCursorPoint = cursor;
    canvas.ZoomPatch(direction);
    QVERIFY2(qFuzzyCompare(canvas.scale, newScale), qPrintable(QString::number(canvas.scale)));
    QCOMPARE(canvas.tablePos, newTablePos);
    QCOMPARE(canvas.zoomdir, direction);

    // The helper does the same arithmetic without a widget.
    canvasview::View view;
    view.scale = scale;
    view.tablePos = tablePos;
    canvasview::zoomStep(view, direction > 0 ? 1.1 : 0.9, cursor);
    QCOMPARE(view.scale, canvas.scale);
    QCOMPARE(view.tablePos, canvas.tablePos);
}

void TestCanvasView::labelsFromScaleOnePointEight()
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ArtNet);
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(200, 100));
    QVERIFY(canvas.addLed(QPoint(20, 10)));
    canvas.updateTable();
    // 1.1^6 ≈ 1.772, which is still below 1.8, so no step up to here may show labels.
    for (int step = 1; step <= 6; ++step) {
        canvas.ZoomPatch(1);
        QCOMPARE(labelPixels(canvas.img_Table), 0);
    }
    QVERIFY(canvas.scale < 1.8);
    // 1.1^7 ≈ 1.949, the first step at or above 1.8.
    canvas.ZoomPatch(1);
    QVERIFY(canvas.scale >= 1.8);
    QVERIFY(labelPixels(canvas.img_Table) > 0);
    // Every grey of the composed region is LED grey or black at this zoom.
    QCOMPARE(canvas.tablePos, QPoint(0, 0));
    // Every neutral pixel is either LED grey or black, so scaling the view produces no in-between
    // grey shades.
    for (int y = 0; y < canvas.img_Table.rows; ++y)
        for (int x = 0; x < canvas.img_Table.cols; ++x) {
            const cv::Vec3b p = at(canvas.img_Table, x, y);
            if (p[0] == p[1] && p[1] == p[2])
                QVERIFY(p == Grey || p == Black);
        }
    // 1.949 × 0.9 ≈ 1.754, which drops below 1.8, so the labels vanish again.
    canvas.ZoomPatch(-1);
    QCOMPARE(labelPixels(canvas.img_Table), 0);
}

void TestCanvasView::deferredLabelsDrawnForTheView_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<QPoint>("tablePos");
    QTest::newRow("label zoom, top left") << 2.0 << QPoint(0, 0);
    QTest::newRow("odd zoom, inside") << 3.7 << QPoint(55, 33);
    QTest::newRow("lowest label zoom, far corner") << 1.8 << QPoint(150, 90);
    QTest::newRow("high zoom, bottom-right edge") << 6.0 << QPoint(1000, 600);
    QTest::newRow("left of and above the base") << 2.5 << QPoint(-37, -21);
    QTest::newRow("below label zoom") << 1.0 << QPoint(0, 0);
}

void TestCanvasView::deferredLabelsDrawnForTheView()
{
    QFETCH(double, scale);
    QFETCH(QPoint, tablePos);
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ArtNet, 2);
    // Every cell of the 20 x 12 base labelled; the second universe counts from 507.
    QVector<PelkCore::Fixture> first, second;
    // With 10-pixel cells, the 200 × 120 base has 20 × 12 cells. Rows 0–5 go to universe 0 and
    // rows 6–11 to universe 1.
    for (int y = 0; y < 12; ++y)
        (y < 6 ? first : second) << rowFixture(20, 0, y);
    setFixtures(pelkcore.devices[0].universe[0], first);
    setFixtures(pelkcore.devices[0].universe[1], second);
    pelkcore.devices[0].universe[1].subItemVariables.startAddress = 507;
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(200, 120));
    // While the number layer is deferred, img_Number stays empty, and updateTable draws labels
    // only for the area in view.
    canvas.deferNumberLayer();
    canvas.scale = scale;
    canvas.tablePos = tablePos;
    canvas.updateTable();
    const cv::Mat onDemand = canvas.img_Table.clone();
    QVERIFY(canvas.numberLayerDeferred()); // the view drew only what it shows
    QVERIFY(canvas.img_Number.empty());
    // Labels appear only from canvasview::LabelScale upward. The "below label zoom" row checks
    // that none are drawn at scale 1.
    QCOMPARE(labelPixels(onDemand) > 0, scale >= canvasview::LabelScale);

    // The same pixels as the view of the whole layer.
    canvas.ensureNumberLayer();
    canvas.updateTable();
    QVERIFY(sameImage(onDemand, canvas.img_Table));
    // The areas include the whole 1000 × 600 layer and a block at its bottom-right corner, so
    // labelsIn must match the full layer right up to its edges.
    for (const cv::Rect area : {cv::Rect(0, 0, 1000, 600), cv::Rect(123, 77, 311, 205), cv::Rect(900, 500, 100, 100)})
        QVERIFY(sameImage(canvas.labelsIn(area), canvas.img_Number(area)));
}

void TestCanvasView::zoomIsBounded()
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ArtNet);
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(100, 60));
    QVERIFY(canvas.addLed(QPoint(0, 0)));
    canvas.currCursorPoint = QPoint(50, 30);
    for (int i = 0; i < 200; ++i)
        canvas.ZoomPatch(-1);
    // 0.9^200 lies far below the bound, so the scale stops at MinScale. This keeps (tablePos + 50)
    // / scale finite and well under a million.
    QCOMPARE(canvas.scale, canvasview::MinScale);
    QVERIFY(qAbs(canvas.XPosOnBase(50)) < 1000000);
    QVERIFY(canvas.img_Table.size() == cv::Size(100, 60));
    for (int i = 0; i < 400; ++i)
        canvas.ZoomPatch(1);
    QCOMPARE(canvas.scale, canvasview::MaxScale);
}

void TestCanvasView::offBaseArea_data()
{
    QTest::addColumn<QPoint>("tablePos");
    // −1 matches no column and no column is less than it, so that axis has neither an edge line
    // nor an off-base area.
    QTest::addColumn<int>("edgeX"); // -1: none
    QTest::addColumn<int>("edgeY");
    // At scale 1, a pan of −100 puts the base's left edge at view column 100: columns 0–99 are
    // off-base and column 100 is the green line.
    QTest::newRow("left") << QPoint(-100, 0) << 100 << -1;
    QTest::newRow("above") << QPoint(0, -30) << -1 << 30;
    QTest::newRow("left and above") << QPoint(-100, -30) << 100 << 30;
}

// The view of a base panned by tablePos, whose every pixel is (1, 1, 1).
static const cv::Mat& viewOfPannedBase(LabelPatchDisplay_optimized& canvas, QPoint tablePos)
{
    // The base is filled with (1, 1, 1) so that view pixels taken from the base can be told apart
    // from black.
    canvas.img_Base.setTo(cv::Scalar(1, 1, 1)); // base content shows as non-black
    canvas.tablePos = tablePos;
    canvas.updateTable();
    return canvas.img_Table;
}

void TestCanvasView::offBaseArea()
{
    QFETCH(QPoint, tablePos);
    QFETCH(int, edgeX);
    QFETCH(int, edgeY);
    PelkCore pelkcore;
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(200, 100));
    const cv::Mat& view = viewOfPannedBase(canvas, tablePos);
    for (int y = 0; y < view.rows; ++y) {
        for (int x = 0; x < view.cols; ++x) {
            cv::Vec3b expected;
            if (x == edgeX || y == edgeY)
                expected = Green;
            else if (x < edgeX || y < edgeY)
                expected = OffBase;
            else
                expected = cv::Vec3b(1, 1, 1);
            if (at(view, x, y) != expected)
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2)").arg(x).arg(y)));
        }
    }
}

void TestCanvasView::offBaseAreaWhollyOutside()
{
    PelkCore pelkcore;
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(200, 100));
    // A pan by the full widget size leaves no base in view, so no edge line is drawn either.
    const cv::Mat& view = viewOfPannedBase(canvas, QPoint(-200, -100));
    for (int y = 0; y < view.rows; ++y)
        for (int x = 0; x < view.cols; ++x)
            if (at(view, x, y) != OffBase)
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2)").arg(x).arg(y)));
}

void TestCanvasView::simulationView()
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ArtNet);
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(100, 60));
    QVERIFY(canvas.addLed(QPoint(30, 20)));
    pelkcore.simulatePatch = true;
    // A simulation layer of another size than the base: the normal view.
    canvas.updateTable();
    QVERIFY(at(canvas.img_Table, 35, 25) == Grey);

    canvas.img_Simulaiton = cv::Mat::zeros(canvas.img_Base.size(), CV_8UC3);
    canvas.img_Simulaiton.setTo(cv::Scalar(200, 10, 0));
    canvas.img_BgImages.setTo(cv::Scalar(100, 100, 100));
    canvas.updateTable();
    // With a simulation layer of the base's size, the layer replaces the LED view and adds to the
    // background with saturation: (200 + 100 → 255, 10 + 100, 0 + 100).
    QVERIFY(at(canvas.img_Table, 35, 25) == cv::Vec3b(255, 110, 100));
    QVERIFY(at(canvas.img_Table, 5, 5) == cv::Vec3b(255, 110, 100));
    pelkcore.simulatePatch = false;
    canvas.updateTable();
    // With simulation off, the LED is grey again and the background shows only where there is no
    // LED.
    QVERIFY(at(canvas.img_Table, 35, 25) == Grey);
    QVERIFY(at(canvas.img_Table, 5, 5) == cv::Vec3b(100, 100, 100));
}

void TestCanvasView::fitToWindow()
{
    PelkCore pelkcore;
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(881, 611));
    canvas.tablePos = QPoint(30, 40);
    canvas.scaleFactor = 0.9;
    canvas.resize(879, 609);
    canvas.FitToWindow();
    // Fit takes the smaller ratio: 879 / 881 ≈ 0.9977 and 609 / 611 ≈ 0.9967. It also resets the
    // pan to (0, 0) and leaves scaleFactor as it was.
    QCOMPARE(canvas.scale, 609.0 / 611.0);
    QCOMPARE(canvas.tablePos, QPoint(0, 0));
    QCOMPARE(canvas.scaleFactor, 0.9);

    // A base four times the widget is shown at a quarter.
    canvas.updateImageSize(879 * 4, 609 * 4);
    canvas.FitToWindow();
    QCOMPARE(canvas.scale, 0.25);
}

void TestCanvasView::fitIgnoredOnAnEmptyWidget()
{
    PelkCore pelkcore;
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(100, 60));
    canvas.scale = 2.0;
    canvas.tablePos = QPoint(10, 10);
    canvas.resize(0, 0);
    // A 0 × 0 widget leaves the scale, the pan and the conversions as they were.
    canvas.FitToWindow();
    QCOMPARE(canvas.scale, 2.0);
    QCOMPARE(canvas.tablePos, QPoint(10, 10));
    QCOMPARE(canvas.XPosOnBase(10), 10);
}

void TestCanvasView::zoomToRectangle()
{
    PelkCore pelkcore;
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(200, 120));
    QSignalSpy ok(&canvas, &LabelPatchDisplay_optimized::ZoomRectOk);
    canvas.pressedCursorPoint = QPoint(40, 30);
    canvas.lbl_ZoomRect->setGeometry(40, 30, 50, 40); // a quarter wide, a third high
    canvas.lbl_ZoomRect->show();
    canvas.ZoomToZoomRect();
    // The scale is 4.0, the width ratio 200 / 50, not the height ratio 120 / 40 = 3.
    QCOMPARE(canvas.scale, 4.0);
    // The pan is the rectangle's corner times the scale, (40 × 4, 30 × 4), so view point (0, 0)
    // maps back to base (40, 30).
    QCOMPARE(canvas.tablePos, QPoint(160, 120));
    QCOMPARE(canvas.XPosOnBase(0), 40);
    QCOMPARE(canvas.YPosOnBase(0), 30);
    QVERIFY(canvas.lbl_ZoomRect->isHidden());
    // ZoomRectOk is emitted once per call, even when the rectangle has no area, so the
    // zoom-rectangle mode always ends.
    QCOMPARE(ok.count(), 1);

    // A rectangle without area does not zoom, and the mode still ends.
    canvas.lbl_ZoomRect->setGeometry(0, 0, 0, 5);
    canvas.ZoomToZoomRect();
    QCOMPARE(canvas.scale, 4.0);
    QCOMPARE(ok.count(), 2);
}

void TestCanvasView::edgePanByOneCell()
{
    PelkCore pelkcore;
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(100, 60));
    canvas.scale = 1.5;
    auto pan = [&](QPoint q) {
        QMouseEvent event(QEvent::MouseMove, QPointF(q), QPointF(q), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        // With the left button held, a cursor outside the widget pans by one cell scaled: 10 × 1.5
        // = 15.
        canvas.MoveTable(&event);
    };
    pan(QPoint(-3, 30));
    QCOMPARE(canvas.tablePos, QPoint(-15, 0));
    pan(QPoint(50, -1));
    QCOMPARE(canvas.tablePos, QPoint(-15, -15));
    pan(QPoint(101, 61));
    QCOMPARE(canvas.tablePos, QPoint(0, 0));
    // The point (100, 60) of a 100 × 60 widget still counts as inside, so it does not pan.
    pan(QPoint(100, 60)); // on the edge: inside
    QCOMPARE(canvas.tablePos, QPoint(0, 0));
}

void TestCanvasView::resizeKeepsTheView()
{
    PelkCore pelkcore;
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(100, 60));
    canvas.scale = 1.5;
    canvas.tablePos = QPoint(-20, 0);
    canvas.show();
    canvas.resize(150, 80);
    // The resize reaches the canvas through its event handling after show, so QTRY_COMPARE waits
    // for img_Table to follow the new size.
    QTRY_COMPARE(canvas.img_Table.size(), cv::Size(150, 80));
    QCOMPARE(canvas.scale, 1.5);
    QCOMPARE(canvas.tablePos, QPoint(-20, 0));
    QCOMPARE(canvas.img_Base.size(), cv::Size(100, 60));
    QCOMPARE(canvas.pixmap().size(), QSize(150, 80));
    // With a pan of −20 at scale 1.5, the base's left edge falls on view column 20, and y = 70 is
    // still within the base's 60 × 1.5 = 90 rows.
    QVERIFY(at(canvas.img_Table, 20, 70) == Green);
}

void TestCanvasView::rectangleOutline()
{
    PelkCore pelkcore;
    pelkcore.NumberOfHorizontalLed = 10;
    pelkcore.NumberOfVerticalLed = 5;
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(879, 609));
    const cv::Mat before = canvas.img_Table.clone();
    const QColor green(0, 255, 0);

    // A patch of 10 by 5 LEDs gives an outline from (100, 100) to (200, 150).
    canvas.drawRect(QPoint(100, 100));
    QCOMPARE(shown(canvas, 150, 100), green); // top
    QCOMPARE(shown(canvas, 200, 125), green); // right
    QCOMPARE(shown(canvas, 100, 125), green); // left
    QCOMPARE(shown(canvas, 150, 150), green); // bottom
    QCOMPARE(shown(canvas, 150, 125), QColor(0, 0, 0));
    QCOMPARE(shown(canvas, 203, 125), QColor(0, 0, 0));
    // The outline is drawn only on the displayed pixmap; img_Table is unchanged.
    QCOMPARE(cv::norm(before, canvas.img_Table, cv::NORM_INF), 0.0);

    // An outline starting at x 850 runs past the 879-pixel view, so its top edge is cut at column
    // 878 and no right edge is visible.
    canvas.drawRect(QPoint(850, 100));
    QCOMPARE(shown(canvas, 878, 100), green);
    for (int x = 852; x < 879; ++x)
        QCOMPARE(shown(canvas, x, 125), QColor(0, 0, 0));

    // updateTable redraws the pixmap from img_Table, which removes the outline.
    canvas.updateTable();
    QCOMPARE(shown(canvas, 150, 100), QColor(0, 0, 0));
    // Nothing is drawn for a cursor left of or above the view.
    canvas.drawRect(QPoint(-1, 100));
    QCOMPARE(shown(canvas, 150, 100), QColor(0, 0, 0));
}

void TestCanvasView::backgroundPanelsFollowZoomAndFit()
{
    PelkCore pelkcore;
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(200, 100));
    LabelPatchDisplay_optimized::Background_Image image;
    image.posInTableX = 50;
    image.posInTableY = 20;
    image.defWidth = 100;
    image.defHeight = 40;
    image.img_Label = new GraphViewPatch(QSize(3500, 3500), &canvas);
    // The appended copy holds the same img_Label pointer, so the local image reads the geometry of
    // the very panel the canvas moves.
    canvas.images.append(image);

    canvas.currCursorPoint = QPoint(0, 0);
    canvas.ZoomPatch(1);
    // With the cursor at (0, 0), the zoom scales the panel's position and size by 1.1: (50, 20,
    // 100, 40) becomes (55, 22, 110, 44).
    QCOMPARE(image.img_Label->geometry(), QRect(55, 22, 110, 44));

    // The edge pan leaves the panels where they are.
    QMouseEvent event(QEvent::MouseMove, QPointF(-1, 5), QPointF(-1, 5), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    canvas.MoveTable(&event);
    QCOMPARE(image.img_Label->geometry(), QRect(55, 22, 110, 44));

    canvas.updateImageSize(400, 100);
    canvas.FitToWindow();
    // The 400-wide base in a 200-wide widget fits at 0.5, and the pan returns to 0, which halves
    // the panel to (25, 10, 50, 20).
    QCOMPARE(canvas.scale, 0.5);
    QCOMPARE(image.img_Label->geometry(), QRect(25, 10, 50, 20));
}

QTEST_MAIN(TestCanvasView)
#include "tst_canvasview.moc"
