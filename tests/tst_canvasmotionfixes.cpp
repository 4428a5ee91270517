// Moving, pasting, turning and background panels on the patch canvas at the
// edges: floating pictures stay bounded at any zoom, a turn carries every LED of
// a shared cell, and background panels stay where they were dragged or unlocked
// when the view is zoomed or fitted.
#include "Patch/canvaslayers.h"
#include "Patch/graphviewpatch.h"
#include "Patch/groupmotion.h"
#include "Patch/labelpatchdisplay_optimized.h"
#include "Patch/rotatesettingwindow.h"
#include "pelkcore.h"
#include "canvasfixture.h"
#include "recordingprompter.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QSlider>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

using Cells = QVector<QPoint>;

const QColor Orange(245, 130, 32);

// A new ArtNet patch: one device of one universe, RGB fixtures.
void makePatch(PelkCore& core)
{
    canvasedit::makePatch(core, pelk::ArtNet);
}

// Places LEDs at the cells through the canvas, as a new fixture of universe 0.
bool addFixture(PelkCore& core, LabelPatchDisplay_optimized& canvas, const Cells& cells)
{
    core.curr_FixtureIndex = int(core.devices[0].universe[0].fixtures.size());
    QVector<QPoint> points;
    for (const QPoint& c : cells)
        points.append(c * 10);
    return canvas.addLeds(points);
}

using canvasedit::selectCells;

Cells fixtureCells(const PelkCore& core, int fixture)
{
    return core.devices[0].universe[0].fixtures[fixture].LedPosInU;
}

// The LED and label layers are exactly what drawing the patch afresh gives.
bool layersMatchModel(PelkCore& core, const LabelPatchDisplay_optimized& canvas)
{
    LabelPatchDisplay_optimized fresh(&core, QSize(canvas.img_Base.cols, canvas.img_Base.rows));
    fresh.redrawPatchLayers();
    return fresh.img_Base.size() == canvas.img_Base.size() && fresh.img_Number.size() == canvas.img_Number.size() &&
           cv::norm(fresh.img_Base, canvas.img_Base, cv::NORM_INF) == 0 &&
           cv::norm(fresh.img_Number, canvas.img_Number, cv::NORM_INF) == 0;
}

QImage filled(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

void sendMove(QWidget* target, QPoint p)
{
    QMouseEvent event(QEvent::MouseMove, QPointF(p), QPointF(target->mapToGlobal(p)), Qt::NoButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

void hover(QWidget* target, QPoint p)
{
    QMouseEvent event(QEvent::MouseMove, QPointF(p), QPointF(target->mapToGlobal(p)), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

} // namespace

class TestCanvasMotionFixes : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void floatingFit_data();
    void floatingFit();
    void floatingImageTooLargeIsNull();
    void moveAtHighZoomKeepsTheLabelBounded();
    void pasteAtHighZoomKeepsThePanelBounded();

    void turnCarriesEveryLedOfASharedCell();

    void draggedPanelStaysAfterZoom_data();
    void draggedPanelStaysAfterZoom();
    void unlockedPanelStaysAfterZoom();

private:
    LabelPatchDisplay_optimized* makeCanvas(QSize size);

    std::unique_ptr<RecordingPrompter> m_prompter;
    std::unique_ptr<PelkCore> m_core;
    std::unique_ptr<LabelPatchDisplay_optimized> m_canvas;
};

void TestCanvasMotionFixes::init()
{
    m_prompter = std::make_unique<RecordingPrompter>();
    m_core = std::make_unique<PelkCore>();
    makePatch(*m_core);
}

void TestCanvasMotionFixes::cleanup()
{
    m_canvas.reset();
    m_core.reset();
    m_prompter.reset();
}

LabelPatchDisplay_optimized* TestCanvasMotionFixes::makeCanvas(QSize size)
{
    m_canvas = std::make_unique<LabelPatchDisplay_optimized>(m_core.get(), size);
    m_canvas->show();
    if (!QTest::qWaitForWindowExposed(m_canvas.get()))
        return nullptr;
    return m_canvas.get();
}

// ---- Floating pictures of a move or paste ----

void TestCanvasMotionFixes::floatingFit_data()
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

void TestCanvasMotionFixes::floatingFit()
{
    QFETCH(QSize, area);
    QFETCH(double, scale);
    QFETCH(QSize, view);
    QFETCH(QSize, base);
    const groupmotion::FloatingFit fit = groupmotion::floatingFit(area, scale, QSize(200, 150));
    QCOMPARE(fit.view, view);
    QCOMPARE(fit.base, base);
}

void TestCanvasMotionFixes::floatingImageTooLargeIsNull()
{
    const cv::Mat src(1, 1, CV_8UC3, cv::Scalar(210, 210, 210));
    // Wider than an image can be: a null picture, not a write through a null line.
    QVERIFY(groupmotion::floatingImage(src, QSize(70000000, 1)).isNull());
    const QImage small = groupmotion::floatingImage(src, QSize(3, 2));
    QCOMPARE(small.size(), QSize(3, 2));
    QCOMPARE(small.pixelColor(1, 1), QColor(210, 210, 210));
}

void TestCanvasMotionFixes::moveAtHighZoomKeepsTheLabelBounded()
{
    auto* canvas = makeCanvas(QSize(200, 150));
    QVERIFY(canvas);
    QVERIFY(addFixture(*m_core, *canvas, {QPoint(0, 0), QPoint(99, 0)}));
    selectCells(*canvas, {QPoint(0, 0), QPoint(99, 0)});
    canvas->scale = 60.0;

    canvas->contextMenu.clear();
    canvas->contextMenu.addAction(canvas->moveGroupAction);
    canvas->moveGroupAction->trigger();
    canvas->pressedCursorPoint = canvas->currCursorPoint = QPoint(30, 30);
    canvas->RegenerateMoveLabel();
    QCOMPARE(canvas->moveAreaOfROI, cv::Rect(0, 0, 1000, 10));

    // 100 cells at zoom 60 would be 60000 x 600 view pixels.
    QCOMPARE(canvas->lbl_MoveArea->geometry(), QRect(QPoint(30, 30), QSize(420, 300)));
    const QImage image = canvas->lbl_MoveArea->pixmap().toImage();
    QCOMPARE(image.size(), QSize(420, 300));
    // It shows the first cell's mark as large as the zoom makes it.
    QCOMPARE(image.pixelColor(270, 270), Orange);
    QCOMPARE(image.pixelColor(60, 60).alpha(), 0);
    QCOMPARE(image.pixelColor(270, 30).alpha(), 0);

    // The whole area is still carried: dropped one cell lower.
    canvas->currCursorPoint = QPoint(0, 600);
    canvas->endMove();
    QCOMPARE(fixtureCells(*m_core, 0), (Cells{QPoint(0, 1), QPoint(99, 1)}));
    QVERIFY(layersMatchModel(*m_core, *canvas));
}

void TestCanvasMotionFixes::pasteAtHighZoomKeepsThePanelBounded()
{
    auto* canvas = makeCanvas(QSize(200, 150));
    QVERIFY(canvas);
    QVERIFY(addFixture(*m_core, *canvas, {QPoint(0, 0), QPoint(99, 0)}));
    selectCells(*canvas, {QPoint(0, 0), QPoint(99, 0)});
    canvas->CopyAction->trigger();
    QCOMPARE(canvas->copiedGroup.size(), 2);

    canvas->scale = 60.0;
    canvas->PasteAction->trigger();
    GraphViewPatch* panel = canvas->lbl_CopiedArea;
    QVERIFY(!panel->isHidden());
    QCOMPARE(panel->geometry(), QRect(0, 0, 420, 300));
    const QImage image = panel->image();
    QCOMPARE(image.size(), QSize(420, 300));
    QCOMPARE(image.pixelColor(270, 270), Orange);
    QCOMPARE(image.pixelColor(60, 60).alpha(), 0);

    // Pasted relative to the panel's corner as before.
    panel->move(0, 600);
    QVERIFY(canvas->finishPaste());
    QCOMPARE(fixtureCells(*m_core, 0), (Cells{QPoint(0, 0), QPoint(99, 0), QPoint(0, 1), QPoint(99, 1)}));
}

// ---- Turning a group ----

void TestCanvasMotionFixes::turnCarriesEveryLedOfASharedCell()
{
    LabelPatchDisplay_optimized canvas(m_core.get(), QSize(200, 150));
    QVERIFY(addFixture(*m_core, canvas, {QPoint(10, 10), QPoint(11, 10), QPoint(12, 10)}));
    // A second LED in the group's first cell.
    QVERIFY(addFixture(*m_core, canvas, {QPoint(10, 10)}));
    canvas.SelectGroupOfFixture(0, 0, 0);
    QCOMPARE(canvas.selectedPixelGroup, (Cells{QPoint(100, 100), QPoint(110, 100), QPoint(120, 100)}));

    canvas.rotateGroupAction->trigger();
    auto* slider = canvas.rotateWindow->findChild<QSlider*>(QStringLiteral("sld_angle"));
    QVERIFY(slider);
    slider->setValue(90);
    canvas.onRotateOK(true);

    QCOMPARE(fixtureCells(*m_core, 0), (Cells{QPoint(11, 9), QPoint(11, 10), QPoint(11, 11)}));
    // The LED that shared the first cell went along with it, and nothing is left behind.
    QCOMPARE(fixtureCells(*m_core, 1), (Cells{QPoint(11, 9)}));
    QVERIFY(!canvaslayers::cellShowsLed(canvas.img_Base, QPoint(100, 100), 10));
    QVERIFY(layersMatchModel(*m_core, canvas));
    QCOMPARE(m_core->patchSnapshot()->devices[0].universe[0].fixtures[1].LedPosInU, (Cells{QPoint(11, 9)}));
}

// ---- Background panels ----

void TestCanvasMotionFixes::draggedPanelStaysAfterZoom_data()
{
    QTest::addColumn<int>("step");  // view pixels per mouse move
    QTest::addColumn<bool>("fit");  // fit to the window instead of one zoom step
    QTest::newRow("rightward, zoom") << 1 << false;
    QTest::newRow("leftward, zoom") << -1 << false;
    QTest::newRow("rightward, fit") << 1 << true;
    QTest::newRow("leftward, fit") << -1 << true;
}

void TestCanvasMotionFixes::draggedPanelStaysAfterZoom()
{
    QFETCH(int, step);
    QFETCH(bool, fit);

    auto* canvas = makeCanvas(QSize(300, 200));
    QVERIFY(canvas);
    canvas->scale = 2.0;
    QImage picture = filled(40, 30, QColor(9, 9, 9));
    canvas->addBackGroundImageOnTable(picture);
    GraphViewPatch* panel = canvas->images.at(0).img_Label;
    QCOMPARE(panel->geometry(), QRect(0, 0, 80, 60));

    QWidget* vp = panel->viewport();
    const QPoint grab(40, 30);
    hover(vp, grab);
    QTest::mousePress(vp, Qt::LeftButton, {}, grab);
    sendMove(vp, grab + QPoint(40, 10)); // one long step first, to have room on the left
    for (int i = 0; i < 21; ++i)
        sendMove(vp, grab + QPoint(step, 0));
    QTest::mouseRelease(vp, Qt::LeftButton, {}, grab);
    const QPoint dragged = panel->pos();
    QCOMPARE(dragged, QPoint(40 + 21 * step, 10));
    // The base pixel under the panel's corner.
    QCOMPARE(canvas->images.at(0).posInTableX, dragged.x() / 2);
    QCOMPARE(canvas->images.at(0).posInTableY, 5);

    if (fit)
        canvas->FitToWindow();
    else
        canvas->ZoomPatch(1);
    const double s = canvas->scale;
    QVERIFY(s != 2.0);
    // Within one base pixel of where it was dragged, at the new zoom.
    const double wantX = dragged.x() / 2.0 * s - canvas->tablePos.x();
    const double wantY = dragged.y() / 2.0 * s - canvas->tablePos.y();
    QVERIFY2(std::abs(panel->x() - wantX) <= s + 1 && std::abs(panel->y() - wantY) <= s + 1,
             qPrintable(QStringLiteral("panel at (%1, %2), dragged to (%3, %4)")
                            .arg(panel->x()).arg(panel->y()).arg(wantX).arg(wantY)));
}

void TestCanvasMotionFixes::unlockedPanelStaysAfterZoom()
{
    auto* canvas = makeCanvas(QSize(300, 200));
    QVERIFY(canvas);
    canvas->scale = 2.0;
    QImage picture = filled(40, 30, QColor(90, 60, 30));
    canvas->addBackGroundImageOnTable(picture);
    GraphViewPatch* panel = canvas->images.at(0).img_Label;
    panel->embedLabelAction->trigger();
    QVERIFY(panel->isHidden());

    canvas->selectedImage = canvas->images.data();
    canvas->currCursorPoint = QPoint(61, 41);
    canvas->PerformRaiseBgImage(false);
    QVERIFY(!panel->isHidden());
    QCOMPARE(panel->pos(), QPoint(61, 41));
    QCOMPARE(canvas->images.at(0).posInTableX, 30);
    QCOMPARE(canvas->images.at(0).posInTableY, 20);

    canvas->FitToWindow();
    const double s = canvas->scale;
    QCOMPARE(panel->pos(), QPoint(int(30 * s - canvas->tablePos.x()), int(20 * s - canvas->tablePos.y())));
}

QTEST_MAIN(TestCanvasMotionFixes)
#include "tst_canvasmotionfixes.moc"
