// Moving and turning LEDs on the patch canvas: the model, the LED, line and label
// layers and the published patch stay in step; a drop onto an occupied cell, a
// release on the forbidden cursor, a turn out of the base or past the layers'
// growth ceiling and the rotation dialog's OK and close are handled; the floating
// picture of a move stays bounded at any zoom, and a turn carries every LED of a
// shared cell.
#include "Patch/groupmotion.h"
#include "Patch/rotatesettingwindow.h"
#include "canvasfixture.h"
#include "recordingprompter.h"

#include <QAction>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QtTest>
#include <opencv2/imgproc.hpp>

using namespace canvasedit;

namespace {

const cv::Vec3b Led(210, 210, 210);
const cv::Vec3b Magenta(255, 0, 255);
const QColor Orange(245, 130, 32);

cv::Vec3b at(const cv::Mat& layer, QPoint p)
{
    return layer.at<cv::Vec3b>(p.y(), p.x());
}

cv::Vec3b cellCentre(const cv::Mat& layer, QPoint cell)
{
    return at(layer, cell * 10 + QPoint(5, 5));
}

// The pixels of a 1-pixel segment between two cell centres, as the canvas draws it.
cv::Mat segment(const cv::Mat& like, QPoint fromCell, QPoint toCell)
{
    cv::Mat m = cv::Mat::zeros(like.size(), CV_8UC3);
    canvaslayers::drawLine(m, fromCell * 10 + QPoint(5, 5), toCell * 10 + QPoint(5, 5), canvaslayers::RedrawLineColour);
    return m;
}

// Every pixel of the segment is magenta in the line layer.
bool magentaAlong(const cv::Mat& lines, QPoint fromCell, QPoint toCell)
{
    const cv::Mat seg = segment(lines, fromCell, toCell);
    for (int y = 0; y < seg.rows; ++y)
        for (int x = 0; x < seg.cols; ++x)
            if (seg.at<cv::Vec3b>(y, x) != Black && lines.at<cv::Vec3b>(y, x) != Magenta)
                return false;
    return true;
}

void armMove(LabelPatchDisplay_optimized& canvas, bool singleLed)
{
    canvas.contextMenu.clear();
    QAction* action = singleLed ? canvas.moveAction : canvas.moveGroupAction;
    canvas.contextMenu.addAction(action);
    action->trigger();
    QVERIFY(canvas.moveState);
}

QSlider* angleSlider(LabelPatchDisplay_optimized& canvas)
{
    return canvas.rotateWindow->findChild<QSlider*>(QStringLiteral("sld_angle"));
}

void pressOk(LabelPatchDisplay_optimized& canvas)
{
    auto* ok = canvas.rotateWindow->findChild<QPushButton*>(QStringLiteral("btn_close"));
    QVERIFY(ok);
    ok->click();
}

// Two fixtures: a row of three LEDs from cell (10, 10) and a column of three from (3, 5).
void addRowAndColumn(PelkCore& pelkcore, LabelPatchDisplay_optimized& canvas)
{
    addFixture(pelkcore, canvas, {QPoint(10, 10), QPoint(11, 10), QPoint(12, 10)});
    addFixture(pelkcore, canvas, {QPoint(3, 5), QPoint(3, 6), QPoint(3, 7)});
}

// Only the second fixture was turned: the first is where it was, the layers
// match the patch and no mark is left.
void checkOnlyTheColumnTurned(PelkCore& pelkcore, const LabelPatchDisplay_optimized& canvas, const Cells& column)
{
    QCOMPARE(fixtureCells(pelkcore.devices, 1), column);
    QCOMPARE(fixtureCells(pelkcore.devices, 0), (Cells{QPoint(10, 10), QPoint(11, 10), QPoint(12, 10)}));
    QVERIFY(layersMatchModel(pelkcore, canvas));
    QCOMPARE(cv::countNonZero(canvas.img_Selection.reshape(1)), 0);
}

} // namespace

class TestCanvasMove : public QObject {
    Q_OBJECT

private slots:
    void init() { m_prompter.messages.clear(); }

    void moveSingleLedKeepsBothLinks();
    void moveGroup_data();
    void moveGroup();
    void floatingImageFollowsOutsideThePressedCell();
    void dropOntoAnOccupiedCellKeepsBothSelectable();
    void dropBeyondTheBaseGrowsTheLayers();
    void releaseOnTheForbiddenCursorPutsTheAreaBack();
    void pressWithoutSelectionEndsTheMove();
    void moveBeyondTheCeilingPutsTheAreaBack();
    void floatingFit_data();
    void floatingFit();
    void floatingImageTooLargeIsNull();
    void moveAtHighZoomKeepsTheLabelBounded();

    void rotation_data();
    void rotation();
    void rotationOutOfTheBlackAreaIsRefused();
    void rotationBeyondTheCeilingIsRefused();
    void turnCarriesEveryLedOfASharedCell();
    void okWithoutAPreviewTurnsTheCurrentGroup();
    void okAfterTheGroupChangedTurnsTheNewGroup();
    void closingDropsThePreview();
    void okReplacesTheDialogAfterItsSignal();
    void rotationWithoutAGroupChangesNothing();

private:
    RecordingPrompter m_prompter;
};

void TestCanvasMove::moveSingleLedKeepsBothLinks()
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ArtNet);
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(200, 150));
    addFixture(pelkcore, canvas, {QPoint(1, 1), QPoint(2, 1), QPoint(3, 1)});
    canvas.pressedCursorPoint = QPoint(25, 15);
    canvas.SelectPixel();
    QCOMPARE(canvas.selectedPixel.pixelPoint, QPoint(20, 10));
    const int snapshots = int(pelkcore.qv_deviceChange.size());

    armMove(canvas, true);
    canvas.currCursorPoint = QPoint(25, 15);
    canvas.RegenerateMoveLabel();
    QCOMPARE(canvas.moveAreaOfROI, cv::Rect(20, 10, 10, 10));
    QCOMPARE(canvas.MovePoints.size(), 1);
    QCOMPARE(canvas.MovePoints[0].first.pixelPoint, QPoint(2, 1));
    QCOMPARE(canvas.MovePoints[0].first.ledIndex, 1);
    QCOMPARE(canvas.MovePoints[0].second, LabelPatchDisplay_optimized::ConnectedWithNextandPrevios);
    QVERIFY(!canvas.lbl_MoveArea->isHidden());
    QCOMPARE(cellCentre(canvas.img_Base, QPoint(2, 1)), Black);
    QVERIFY(labelEmpty(canvas, QPoint(2, 1)));

    canvas.currCursorPoint = QPoint(27, 38); // cell (2, 3)
    canvas.endMove();

    QCOMPARE(fixtureCells(pelkcore.devices, 0), (Cells{QPoint(1, 1), QPoint(2, 3), QPoint(3, 1)}));
    QVERIFY(layersMatchModel(pelkcore, canvas));
    QVERIFY(!labelEmpty(canvas, QPoint(2, 3)));
    QVERIFY(labelEmpty(canvas, QPoint(2, 1)));
    // Both links drawn anew from the new cell; the old ones are gone.
    QVERIFY(magentaAlong(canvas.img_Line, QPoint(2, 3), QPoint(1, 1)));
    QVERIFY(magentaAlong(canvas.img_Line, QPoint(2, 3), QPoint(3, 1)));
    QCOMPARE(at(canvas.img_Line, QPoint(20, 15)), Black);
    QCOMPARE(at(canvas.img_Line, QPoint(30, 15)), Black);
    // One snapshot of the patch as it was; the new patch is published.
    QCOMPARE(int(pelkcore.qv_deviceChange.size()), snapshots + 1);
    QCOMPARE(fixtureCells(pelkcore.qv_deviceChange.last(), 0), (Cells{QPoint(1, 1), QPoint(2, 1), QPoint(3, 1)}));
    QCOMPARE(allCells(pelkcore.patchSnapshot()->devices), allCells(pelkcore.devices));
    // The move is over.
    QVERIFY(!canvas.moveState);
    QVERIFY(canvas.lbl_MoveArea->isHidden());
    QVERIFY(canvas.MovePoints.isEmpty());
    QVERIFY(!canvas.selectedPixel.isSelected());
    QCOMPARE(cv::countNonZero(canvas.img_Selection.reshape(1)), 0);
}

void TestCanvasMove::moveGroup_data()
{
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("release");
    QTest::addColumn<QPoint>("shift"); // in cells
    QTest::newRow("dragged") << QPoint(35, 25) << QPoint(65, 45) << QPoint(4, 3);
    // The drop puts the box's top-left cell under the pointer, not the grabbed cell.
    QTest::newRow("released in the pressed cell") << QPoint(35, 25) << QPoint(35, 25) << QPoint(1, 1);
}

void TestCanvasMove::moveGroup()
{
    QFETCH(QPoint, press);
    QFETCH(QPoint, release);
    QFETCH(QPoint, shift);

    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ArtNet);
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(200, 150));
    addFixture(pelkcore, canvas, {QPoint(1, 1), QPoint(2, 1), QPoint(3, 1), QPoint(4, 1)});
    addFixture(pelkcore, canvas, {QPoint(2, 2), QPoint(3, 2)});
    // The box of (2, 1) and (3, 2) also holds (3, 1) and (2, 2), which go along unselected.
    selectCells(canvas, {QPoint(3, 2), QPoint(2, 1)});
    QCOMPARE(canvas.selectedPixelGroup.size(), 2);

    armMove(canvas, false);
    canvas.pressedCursorPoint = press;
    canvas.currCursorPoint = press;
    canvas.RegenerateMoveLabel();
    QCOMPARE(canvas.moveAreaOfROI, cv::Rect(20, 10, 20, 20));
    QCOMPARE(canvas.lbl_MoveArea->geometry(), QRect(press, QSize(20, 20)));
    using S = LabelPatchDisplay_optimized;
    QVector<QPair<QPoint, S::ConnectionState>> states;
    for (const auto& [led, state] : std::as_const(canvas.MovePoints))
        states.append(qMakePair(led.pixelPoint, state));
    QCOMPARE(states, (QVector<QPair<QPoint, S::ConnectionState>>{{QPoint(2, 1), S::ConnectedWithPrevious},
                                                                  {QPoint(3, 1), S::ConnectedWithNext},
                                                                  {QPoint(2, 2), S::NotConnected},
                                                                  {QPoint(3, 2), S::NotConnected}}));

    canvas.currCursorPoint = release;
    canvas.MovePixels();
    canvas.endMove();

    const Cells f0{QPoint(1, 1), QPoint(2, 1) + shift, QPoint(3, 1) + shift, QPoint(4, 1)};
    const Cells f1{QPoint(2, 2) + shift, QPoint(3, 2) + shift};
    QCOMPARE(fixtureCells(pelkcore.devices, 0), f0);
    QCOMPARE(fixtureCells(pelkcore.devices, 1), f1);
    QVERIFY(layersMatchModel(pelkcore, canvas));
    // Links inside the box travel with it; the two across its border are drawn anew.
    QVERIFY(at(canvas.img_Line, (QPoint(2, 1) + shift) * 10 + QPoint(9, 5)) != Black);
    QVERIFY(at(canvas.img_Line, (QPoint(2, 2) + shift) * 10 + QPoint(9, 5)) != Black);
    QVERIFY(magentaAlong(canvas.img_Line, QPoint(2, 1) + shift, QPoint(1, 1)));
    QVERIFY(magentaAlong(canvas.img_Line, QPoint(3, 1) + shift, QPoint(4, 1)));
    QCOMPARE(pelkcore.qv_deviceChange.size(), 1);
    QCOMPARE(allCells(pelkcore.qv_deviceChange.last()),
             (QVector<Cells>{{QPoint(1, 1), QPoint(2, 1), QPoint(3, 1), QPoint(4, 1)}, {QPoint(2, 2), QPoint(3, 2)}}));
    QCOMPARE(allCells(pelkcore.patchSnapshot()->devices), allCells(pelkcore.devices));
    QVERIFY(canvas.selectedPixelGroup.isEmpty());
    QCOMPARE(cv::countNonZero(canvas.img_Selection.reshape(1)), 0);
}

void TestCanvasMove::floatingImageFollowsOutsideThePressedCell()
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ArtNet);
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(200, 150));
    addFixture(pelkcore, canvas, {QPoint(2, 2), QPoint(3, 2)});
    selectCells(canvas, {QPoint(2, 2), QPoint(3, 2)});
    armMove(canvas, false);
    canvas.pressedCursorPoint = QPoint(22, 22);
    canvas.currCursorPoint = QPoint(22, 22);
    canvas.RegenerateMoveLabel();

    // The floating image shows the selection marks of the carried LEDs, the rest is clear.
    const QImage image = canvas.lbl_MoveArea->pixmap().toImage();
    QCOMPARE(image.size(), QSize(20, 10));
    QCOMPARE(image.pixelColor(5, 5), QColor(245, 130, 32));
    QCOMPARE(image.pixelColor(15, 5), QColor(245, 130, 32));
    QCOMPARE(image.pixelColor(0, 0).alpha(), 0);

    canvas.currCursorPoint = QPoint(29, 27); // still in the pressed cell
    canvas.MovePixels();
    QCOMPARE(canvas.lbl_MoveArea->pos(), QPoint(22, 22));

    // Over no cell (the view panned so that the pointer lies left of the grid) it stays.
    canvas.currCursorPoint = QPoint(45, 23);
    canvas.tablePos = QPoint(-50, 0);
    canvas.MovePixels();
    QCOMPARE(canvas.lbl_MoveArea->pos(), QPoint(22, 22));

    canvas.tablePos = QPoint(0, 0);
    canvas.MovePixels();
    QCOMPARE(canvas.lbl_MoveArea->pos(), QPoint(45, 23));
}

void TestCanvasMove::dropOntoAnOccupiedCellKeepsBothSelectable()
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ArtNet);
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(200, 150));
    addFixture(pelkcore, canvas, {QPoint(1, 1)});
    addFixture(pelkcore, canvas, {QPoint(5, 1)});
    canvas.pressedCursorPoint = QPoint(15, 15);
    canvas.SelectPixel();

    armMove(canvas, true);
    canvas.currCursorPoint = QPoint(15, 15);
    canvas.RegenerateMoveLabel();
    canvas.currCursorPoint = QPoint(55, 15);
    canvas.endMove();

    QCOMPARE(allCells(pelkcore.devices), (QVector<Cells>{{QPoint(5, 1)}, {QPoint(5, 1)}}));
    // The square stays LED grey, so the cell can still be picked and edited.
    QCOMPARE(cellCentre(canvas.img_Base, QPoint(5, 1)), Led);
    QVERIFY(layersMatchModel(pelkcore, canvas, false)); // two labels share the cell
    QVERIFY(!labelEmpty(canvas, QPoint(5, 1)));
    QVERIFY(labelEmpty(canvas, QPoint(1, 1)));
    canvas.pressedCursorPoint = QPoint(55, 15);
    canvas.SelectPixel();
    QCOMPARE(canvas.selectedPixel.pixelPoint, QPoint(50, 10));
    canvas.ClearSelection();
    selectCells(canvas, {QPoint(5, 1)});
    QCOMPARE(canvas.selectedPixelGroup, (Cells{QPoint(50, 10)}));
    // Both LEDs of the cell are reached through the group.
    canvas.PerformCopyAction(false);
    QCOMPARE(canvas.copiedGroup.size(), 2);
}

void TestCanvasMove::dropBeyondTheBaseGrowsTheLayers()
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ArtNet);
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(100, 60));
    addFixture(pelkcore, canvas, {QPoint(1, 1), QPoint(2, 1)});
    selectCells(canvas, {QPoint(1, 1), QPoint(2, 1)});
    armMove(canvas, false);
    canvas.pressedCursorPoint = canvas.currCursorPoint = QPoint(15, 15);
    canvas.RegenerateMoveLabel();
    canvas.currCursorPoint = QPoint(95, 55); // the box ends at base x 110 (beyond) and y 60 (the edge)
    canvas.endMove();

    QCOMPARE(fixtureCells(pelkcore.devices, 0), (Cells{QPoint(9, 5), QPoint(10, 5)}));
    QCOMPARE(canvas.img_Base.cols, 130);
    QCOMPARE(canvas.img_Base.rows, 60);
    QCOMPARE(canvas.img_Number.cols, 650);
    QCOMPARE(cellCentre(canvas.img_Base, QPoint(10, 5)), Led);
    QVERIFY(layersMatchModel(pelkcore, canvas));
}

void TestCanvasMove::releaseOnTheForbiddenCursorPutsTheAreaBack()
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ArtNet);
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(200, 150));
    addFixture(pelkcore, canvas, {QPoint(1, 3), QPoint(2, 3), QPoint(3, 3), QPoint(4, 3)});
    selectCells(canvas, {QPoint(2, 3), QPoint(3, 3)});
    const cv::Mat base = canvas.img_Base.clone();
    const cv::Mat numbers = canvas.img_Number.clone();
    cv::Mat lineMask;
    cv::cvtColor(canvas.img_Line, lineMask, cv::COLOR_RGB2GRAY);
    const auto published = pelkcore.patchSnapshot();

    armMove(canvas, false);
    canvas.pressedCursorPoint = canvas.currCursorPoint = QPoint(25, 35);
    canvas.RegenerateMoveLabel();
    QCOMPARE(cellCentre(canvas.img_Base, QPoint(2, 3)), Black);

    // The view is panned so that the pointer lies left of the base.
    canvas.tablePos = QPoint(-100, 0);
    canvas.currCursorPoint = QPoint(30, 35);
    canvas.setCursor(Qt::ForbiddenCursor);
    canvas.endMove();

    QCOMPARE(fixtureCells(pelkcore.devices, 0), (Cells{QPoint(1, 3), QPoint(2, 3), QPoint(3, 3), QPoint(4, 3)}));
    QCOMPARE(cv::norm(canvas.img_Base, base, cv::NORM_INF), 0.0);
    QCOMPARE(cv::norm(canvas.img_Number, numbers, cv::NORM_INF), 0.0);
    cv::Mat lineMaskAfter;
    cv::cvtColor(canvas.img_Line, lineMaskAfter, cv::COLOR_RGB2GRAY);
    QCOMPARE(cv::countNonZero((lineMask > 0) != (lineMaskAfter > 0)), 0);
    QVERIFY(pelkcore.qv_deviceChange.isEmpty());
    QCOMPARE(pelkcore.patchSnapshot(), published);
    QVERIFY(!canvas.moveState);
    QVERIFY(canvas.lbl_MoveArea->isHidden());
    QVERIFY(canvas.selectedPixelGroup.isEmpty());
    QCOMPARE(cv::countNonZero(canvas.img_Selection.reshape(1)), 0);
}

void TestCanvasMove::pressWithoutSelectionEndsTheMove()
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ArtNet);
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(200, 150));
    addFixture(pelkcore, canvas, {QPoint(1, 1)});
    const cv::Mat base = canvas.img_Base.clone();

    for (bool single : {true, false}) {
        armMove(canvas, single);
        canvas.currCursorPoint = QPoint(15, 15);
        canvas.RegenerateMoveLabel();
        QVERIFY(!canvas.moveState);
        QVERIFY(canvas.lbl_MoveArea->isHidden());
        QVERIFY(canvas.MovePoints.isEmpty());
        QCOMPARE(cv::norm(canvas.img_Base, base, cv::NORM_INF), 0.0);
    }
    QVERIFY(pelkcore.qv_deviceChange.isEmpty());
}

// A group dropped where it would reach past the layers' growth ceiling goes back to its place.
void TestCanvasMove::moveBeyondTheCeilingPutsTheAreaBack()
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ArtNet);
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(200, 100));
    QVERIFY(canvas.addLeds(rowPoints(395, 397)));
    const cv::Mat base = canvas.img_Base.clone();
    const cv::Mat numbers = canvas.img_Number.clone();
    canvas.SelectGroupOfFixture(0, 0, 0);

    armMove(canvas, false);
    canvas.tablePos = QPoint(3900, 0);
    canvas.pressedCursorPoint = canvas.currCursorPoint = QPoint(55, 5); // cell (395, 0)
    canvas.RegenerateMoveLabel();
    QVERIFY(!showsLed(canvas, QPoint(395, 0)));
    canvas.currCursorPoint = QPoint(85, 5); // the area would cover cells 398..400
    canvas.endMove();

    QCOMPARE(m_prompter.messages, QStringList{StayInArea});
    QCOMPARE(ledCells(pelkcore), (Cells{QPoint(395, 0), QPoint(396, 0), QPoint(397, 0)}));
    QVERIFY(sameImage(canvas.img_Base, base)); // the same size, too
    QVERIFY(layersAgree(canvas));
    QVERIFY(sameImage(canvas.img_Number, numbers));
    QVERIFY(!canvas.moveState);
}

// ---- The floating picture of a move ----

void TestCanvasMove::floatingFit_data()
{
    QTest::addColumn<QSize>("area");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QSize>("view");
    QTest::addColumn<QSize>("base");
    // On a canvas of 200 x 150.
    QTest::newRow("scale 1") << QSize(20, 10) << 1.0 << QSize(20, 10) << QSize(20, 10);
    QTest::newRow("scale 2.5") << QSize(30, 20) << 2.5 << QSize(75, 50) << QSize(30, 20);
    QTest::newRow("zoomed out") << QSize(1000, 500) << 0.1 << QSize(100, 50) << QSize(1000, 500);
    QTest::newRow("tiny") << QSize(10, 10) << 0.02 << QSize(1, 1) << QSize(10, 10);
    QTest::newRow("up to twice the canvas") << QSize(40, 30) << 10.0 << QSize(400, 300) << QSize(40, 30);
    // Only the first base pixels that fill twice the canvas: ceil(400 / 60) = 7, ceil(300 / 60) = 5.
    QTest::newRow("zoom 60") << QSize(1000, 1000) << 60.0 << QSize(420, 300) << QSize(7, 5);
    QTest::newRow("zoom 60, one row") << QSize(1000, 10) << 60.0 << QSize(420, 300) << QSize(7, 5);
}

void TestCanvasMove::floatingFit()
{
    QFETCH(QSize, area);
    QFETCH(double, scale);
    QFETCH(QSize, view);
    QFETCH(QSize, base);
    const groupmotion::FloatingFit fit = groupmotion::floatingFit(area, scale, QSize(200, 150));
    QCOMPARE(fit.view, view);
    QCOMPARE(fit.base, base);
}

void TestCanvasMove::floatingImageTooLargeIsNull()
{
    const cv::Mat src(1, 1, CV_8UC3, cv::Scalar(210, 210, 210));
    // Wider than an image can be: a null picture, not a write through a null line.
    QVERIFY(groupmotion::floatingImage(src, QSize(70000000, 1)).isNull());
    const QImage small = groupmotion::floatingImage(src, QSize(3, 2));
    QCOMPARE(small.size(), QSize(3, 2));
    QCOMPARE(small.pixelColor(1, 1), QColor(210, 210, 210));
}

void TestCanvasMove::moveAtHighZoomKeepsTheLabelBounded()
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ArtNet);
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(200, 150));
    canvas.show();
    QVERIFY(QTest::qWaitForWindowExposed(&canvas));
    addFixture(pelkcore, canvas, {QPoint(0, 0), QPoint(99, 0)});
    selectCells(canvas, {QPoint(0, 0), QPoint(99, 0)});
    canvas.scale = 60.0;

    armMove(canvas, false);
    canvas.pressedCursorPoint = canvas.currCursorPoint = QPoint(30, 30);
    canvas.RegenerateMoveLabel();
    QCOMPARE(canvas.moveAreaOfROI, cv::Rect(0, 0, 1000, 10));

    // 100 cells at zoom 60 would be 60000 x 600 view pixels.
    QCOMPARE(canvas.lbl_MoveArea->geometry(), QRect(QPoint(30, 30), QSize(420, 300)));
    const QImage image = canvas.lbl_MoveArea->pixmap().toImage();
    QCOMPARE(image.size(), QSize(420, 300));
    // It shows the first cell's mark as large as the zoom makes it.
    QCOMPARE(image.pixelColor(270, 270), Orange);
    QCOMPARE(image.pixelColor(60, 60).alpha(), 0);
    QCOMPARE(image.pixelColor(270, 30).alpha(), 0);

    // The whole area is still carried: dropped one cell lower.
    canvas.currCursorPoint = QPoint(0, 600);
    canvas.endMove();
    QCOMPARE(fixtureCells(pelkcore.devices, 0), (Cells{QPoint(0, 1), QPoint(99, 1)}));
    QVERIFY(layersMatchModel(pelkcore, canvas));
}

// ---- Rotation ----

void TestCanvasMove::rotation_data()
{
    QTest::addColumn<int>("angle");
    QTest::addColumn<Cells>("turned"); // base points
    QTest::addColumn<QRect>("bounds"); // of the turned points before snapping
    QTest::newRow("90") << 90 << Cells{QPoint(110, 90), QPoint(110, 100), QPoint(110, 110)}
                        << QRect(QPoint(110, 90), QPoint(110, 110));
    QTest::newRow("-90") << -90 << Cells{QPoint(110, 110), QPoint(110, 100), QPoint(110, 90)}
                         << QRect(QPoint(110, 90), QPoint(110, 110));
    QTest::newRow("180") << 180 << Cells{QPoint(120, 100), QPoint(110, 100), QPoint(100, 100)}
                         << QRect(QPoint(100, 100), QPoint(120, 100));
    // (103, 93), (110, 100), (117, 107) before snapping: two LEDs end up in one cell.
    QTest::newRow("45") << 45 << Cells{QPoint(100, 90), QPoint(110, 100), QPoint(110, 100)}
                        << QRect(QPoint(103, 93), QPoint(117, 107));
}

void TestCanvasMove::rotation()
{
    QFETCH(int, angle);
    QFETCH(Cells, turned);
    QFETCH(QRect, bounds);

    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ArtNet);
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(200, 150));
    addFixture(pelkcore, canvas, {QPoint(10, 10), QPoint(11, 10), QPoint(12, 10)});
    canvas.SelectGroupOfFixture(0, 0, 0);
    canvas.rotateGroupAction->trigger();
    QVERIFY(!canvas.rotateWindow->isHidden());

    // The preview moves the marks; the patch does not change yet.
    angleSlider(canvas)->setValue(angle);
    QCOMPARE(canvas.rotatedPoints, turned);
    QCOMPARE(canvas.rotationCenterPoint, QPoint(110, 100));
    for (const QPoint& p : turned)
        QCOMPARE(at(canvas.img_Selection, p + QPoint(5, 5)), Mark);
    for (const QPoint& p : {QPoint(100, 100), QPoint(110, 100), QPoint(120, 100)}) {
        if (!turned.contains(p))
            QCOMPARE(at(canvas.img_Selection, p + QPoint(5, 5)), Black);
    }
    QCOMPARE(fixtureCells(pelkcore.devices, 0), (Cells{QPoint(10, 10), QPoint(11, 10), QPoint(12, 10)}));
    QCOMPARE(QRect(QPoint(canvas.minRotateX, canvas.minRotateY), QPoint(canvas.maxRotateX, canvas.maxRotateY)), bounds);

    pressOk(canvas);
    Cells cells;
    for (const QPoint& p : turned)
        cells.append(p / 10);
    QCOMPARE(fixtureCells(pelkcore.devices, 0), cells);
    QVERIFY(layersMatchModel(pelkcore, canvas));
    // Chain lines between consecutive LEDs of the group, in magenta.
    for (int i = 1; i < cells.size(); ++i)
        QVERIFY(magentaAlong(canvas.img_Line, cells[i], cells[i - 1]));
    QCOMPARE(pelkcore.qv_deviceChange.size(), 1);
    QCOMPARE(fixtureCells(pelkcore.qv_deviceChange.last(), 0), (Cells{QPoint(10, 10), QPoint(11, 10), QPoint(12, 10)}));
    QCOMPARE(allCells(pelkcore.patchSnapshot()->devices), allCells(pelkcore.devices));
    QVERIFY(canvas.rotatedPoints.isEmpty());
    QCOMPARE(canvas.rotationCenterPoint, QPoint(-1, -1));
    QVERIFY(canvas.selectedPixelGroup.isEmpty());
    QCOMPARE(cv::countNonZero(canvas.img_Selection.reshape(1)), 0);
}

void TestCanvasMove::rotationOutOfTheBlackAreaIsRefused()
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ArtNet);
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(200, 150));
    addFixture(pelkcore, canvas, {QPoint(0, 0), QPoint(1, 0), QPoint(2, 0)});
    canvas.SelectGroupOfFixture(0, 0, 0);
    const cv::Mat base = canvas.img_Base.clone();
    const auto published = pelkcore.patchSnapshot();
    canvas.rotateGroupAction->trigger();
    QPointer<RotateSettingWindow> dialog = canvas.rotateWindow;
    angleSlider(canvas)->setValue(90);
    QCOMPARE(canvas.minRotateY, -10);

    m_prompter.messages.clear();
    pressOk(canvas);
    QCOMPARE(m_prompter.messages, QStringList{OutsideText});
    QCOMPARE(fixtureCells(pelkcore.devices, 0), (Cells{QPoint(0, 0), QPoint(1, 0), QPoint(2, 0)}));
    QCOMPARE(cv::norm(canvas.img_Base, base, cv::NORM_INF), 0.0);
    QCOMPARE(pelkcore.patchSnapshot(), published);
    // The snapshot is taken before the test, as the undo expects.
    QCOMPARE(pelkcore.qv_deviceChange.size(), 1);
    // The dialog stays open for another angle, with the preview.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(dialog);
    QCOMPARE(canvas.rotateWindow, dialog.data());
    QVERIFY(!canvas.rotateWindow->isHidden());
    QCOMPARE(canvas.rotatedPoints.size(), 3);

    // Half a turn keeps the row inside.
    angleSlider(canvas)->setValue(180);
    pressOk(canvas);
    QCOMPARE(m_prompter.messages.size(), 1);
    QCOMPARE(fixtureCells(pelkcore.devices, 0), (Cells{QPoint(2, 0), QPoint(1, 0), QPoint(0, 0)}));
    QCOMPARE(pelkcore.qv_deviceChange.size(), 2);
    QVERIFY(layersMatchModel(pelkcore, canvas));
}

// A column of cells at x 399 turned by 90 degrees would reach past the layers' growth ceiling.
void TestCanvasMove::rotationBeyondTheCeilingIsRefused()
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ArtNet);
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(200, 100));
    const Cells column{QPoint(3990, 0), QPoint(3990, 10), QPoint(3990, 20), QPoint(3990, 30), QPoint(3990, 40)};
    QVERIFY(canvas.addLeds(column));
    QCOMPARE(baseSize(canvas), QSize(4000, 100));
    const cv::Mat base = canvas.img_Base.clone();
    canvas.SelectGroupOfFixture(0, 0, 0);

    canvas.rotateGroupAction->trigger();
    angleSlider(canvas)->setValue(90);
    QVERIFY(canvas.maxRotateX + 10 > 4000);
    pressOk(canvas);

    QCOMPARE(m_prompter.messages, QStringList{OutsideText});
    QCOMPARE(ledCells(pelkcore), cellsOf(column));
    QCOMPARE(baseSize(canvas), QSize(4000, 100));
    QVERIFY(layersAgree(canvas));
    QVERIFY(sameImage(canvas.img_Base, base));
}

void TestCanvasMove::turnCarriesEveryLedOfASharedCell()
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ArtNet);
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(200, 150));
    addFixture(pelkcore, canvas, {QPoint(10, 10), QPoint(11, 10), QPoint(12, 10)});
    // A second LED in the group's first cell.
    addFixture(pelkcore, canvas, {QPoint(10, 10)});
    canvas.SelectGroupOfFixture(0, 0, 0);
    QCOMPARE(canvas.selectedPixelGroup, (Cells{QPoint(100, 100), QPoint(110, 100), QPoint(120, 100)}));

    canvas.rotateGroupAction->trigger();
    QSlider* slider = angleSlider(canvas);
    QVERIFY(slider);
    slider->setValue(90);
    canvas.onRotateOK(true);

    QCOMPARE(fixtureCells(pelkcore.devices, 0), (Cells{QPoint(11, 9), QPoint(11, 10), QPoint(11, 11)}));
    // The LED that shared the first cell went along with it, and nothing is left behind.
    QCOMPARE(fixtureCells(pelkcore.devices, 1), (Cells{QPoint(11, 9)}));
    QVERIFY(!canvaslayers::cellShowsLed(canvas.img_Base, QPoint(100, 100), 10));
    QVERIFY(layersMatchModel(pelkcore, canvas));
    QCOMPARE(pelkcore.patchSnapshot()->devices[0].universe[0].fixtures[1].LedPosInU, (Cells{QPoint(11, 9)}));
}

void TestCanvasMove::okWithoutAPreviewTurnsTheCurrentGroup()
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ArtNet);
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(300, 200));
    addRowAndColumn(pelkcore, canvas);

    // A preview of the first group at 90 degrees, then the dialog is closed.
    canvas.SelectGroupOfFixture(0, 0, 0);
    canvas.rotateGroupAction->trigger();
    angleSlider(canvas)->setValue(90);
    canvas.rotateWindow->close();

    // The second group is selected and the dialog, still at 90, confirmed at once.
    canvas.SelectGroupOfFixture(0, 0, 1);
    canvas.rotateGroupAction->trigger();
    QCOMPARE(angleSlider(canvas)->value(), 90);
    pressOk(canvas);

    // Turned about its own centre (30, 60): the column becomes a row.
    checkOnlyTheColumnTurned(pelkcore, canvas, {QPoint(4, 6), QPoint(3, 6), QPoint(2, 6)});
}

void TestCanvasMove::okAfterTheGroupChangedTurnsTheNewGroup()
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ArtNet);
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(300, 200));
    addRowAndColumn(pelkcore, canvas);

    canvas.SelectGroupOfFixture(0, 0, 0);
    canvas.rotateGroupAction->trigger();
    angleSlider(canvas)->setValue(180);
    // Another group is picked while the dialog stays open.
    canvas.SelectGroupOfFixture(0, 0, 1);
    pressOk(canvas);

    // No mark of the first group's preview is left behind.
    checkOnlyTheColumnTurned(pelkcore, canvas, {QPoint(3, 7), QPoint(3, 6), QPoint(3, 5)});
}

void TestCanvasMove::closingDropsThePreview()
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ArtNet);
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(200, 150));
    addFixture(pelkcore, canvas, {QPoint(10, 10), QPoint(11, 10), QPoint(12, 10)});
    canvas.SelectGroupOfFixture(0, 0, 0);
    const cv::Mat marks = canvas.img_Selection.clone();
    canvas.rotateGroupAction->trigger();
    angleSlider(canvas)->setValue(90);
    QCOMPARE(at(canvas.img_Selection, QPoint(115, 95)), Mark);
    QVERIFY(at(canvas.img_Table, QPoint(115, 95)) != Black);

    canvas.rotateWindow->close();
    // The group's own marks are back, the preview's are gone, in the layer and the view.
    QCOMPARE(cv::norm(canvas.img_Selection, marks, cv::NORM_INF), 0.0);
    QCOMPARE(at(canvas.img_Table, QPoint(115, 95)), Black);
    QVERIFY(canvas.rotatedPoints.isEmpty());
    QCOMPARE(canvas.rotationCenterPoint, QPoint(-1, -1));
    QCOMPARE(canvas.selectedPixelGroup, (Cells{QPoint(100, 100), QPoint(110, 100), QPoint(120, 100)}));
    QCOMPARE(fixtureCells(pelkcore.devices, 0), (Cells{QPoint(10, 10), QPoint(11, 10), QPoint(12, 10)}));
    QVERIFY(pelkcore.qv_deviceChange.isEmpty());

    // A new angle previews from the group's own places again.
    canvas.rotateGroupAction->trigger();
    angleSlider(canvas)->setValue(180);
    QCOMPARE(canvas.rotatedPoints, (Cells{QPoint(120, 100), QPoint(110, 100), QPoint(100, 100)}));
}

void TestCanvasMove::okReplacesTheDialogAfterItsSignal()
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ArtNet);
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(200, 150));
    addFixture(pelkcore, canvas, {QPoint(10, 10), QPoint(11, 10), QPoint(12, 10)});
    canvas.SelectGroupOfFixture(0, 0, 0);
    canvas.rotateGroupAction->trigger();
    angleSlider(canvas)->setValue(90);
    QPointer<RotateSettingWindow> old = canvas.rotateWindow;

    pressOk(canvas);
    // Still alive right after its signal, gone once deferred deletions run.
    QVERIFY(old);
    QVERIFY(old->isHidden());
    QVERIFY(canvas.rotateWindow != old.data());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!old);

    // The new dialog starts hidden at 0 and is connected.
    QVERIFY(canvas.rotateWindow->isHidden());
    QCOMPARE(angleSlider(canvas)->value(), 0);
    canvas.SelectGroupOfFixture(0, 0, 0);
    canvas.rotateGroupAction->trigger();
    angleSlider(canvas)->setValue(-90);
    QCOMPARE(canvas.rotatedPoints, (Cells{QPoint(100, 100), QPoint(110, 100), QPoint(120, 100)}));
    pressOk(canvas);
    QCOMPARE(fixtureCells(pelkcore.devices, 0), (Cells{QPoint(10, 10), QPoint(11, 10), QPoint(12, 10)}));
    QCOMPARE(pelkcore.qv_deviceChange.size(), 2);
}

void TestCanvasMove::rotationWithoutAGroupChangesNothing()
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ArtNet);
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(200, 150));
    addFixture(pelkcore, canvas, {QPoint(10, 10)});
    m_prompter.messages.clear();
    canvas.rotateGroupAction->trigger();
    angleSlider(canvas)->setValue(30);
    QVERIFY(canvas.rotatedPoints.isEmpty());
    pressOk(canvas);
    QCOMPARE(fixtureCells(pelkcore.devices, 0), (Cells{QPoint(10, 10)}));
    QVERIFY(pelkcore.qv_deviceChange.isEmpty());
    QVERIFY(m_prompter.messages.isEmpty());
}

QTEST_MAIN(TestCanvasMove)
#include "tst_canvasmove.moc"
