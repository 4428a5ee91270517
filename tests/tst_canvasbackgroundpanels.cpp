// The panels of background pictures on the patch canvas, with real mouse events:
// a press selects, a drag moves the recorded position, panels stay where they were
// dragged or unlocked when the view is zoomed or fitted, the grip resizes; deletion
// from the panel's own menu and the selection it leaves.
#include "canvasbackgroundrig.h"

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>

#include <cmath>

using namespace canvasbgtest;

class TestCanvasBackgroundPanels : public QObject, private CanvasBackgroundRig {
    Q_OBJECT

private slots:
    void init() { startTest(); }
    void cleanup() { endTest(); }

    void pressSelectsPicture_data();
    void pressSelectsPicture();
    void dragMovesRecordedPosition();
    void draggedPanelStaysAfterZoom_data();
    void draggedPanelStaysAfterZoom();
    void unlockedPanelStaysAfterZoom();
    void gripResizeKeepsBrightnessAndZoomRestoresSize();
    void deleteFromOwnMenu();
    void deleteShiftsSelection_data();
    void deleteShiftsSelection();
    void deleteLeavesNothingSelected_data();
    void deleteLeavesNothingSelected();

private:
    QPoint dragPanelInSteps(int step);
    QImage deleteOneOfThree(int selected, int deleted);
    void checkTwoLeft(int deleted);
};

void TestCanvasBackgroundPanels::pressSelectsPicture_data()
{
    QTest::addColumn<int>("button");
    QTest::newRow("left") << int(Qt::LeftButton);
    QTest::newRow("middle") << int(Qt::MiddleButton);
}

void TestCanvasBackgroundPanels::pressSelectsPicture()
{
    QFETCH(int, button);
    auto* canvas = makeCanvas();
    QVERIFY(canvas);
    QImage a = filled(60, 60, QColor(1, 2, 3));
    QImage b = filled(60, 60, QColor(4, 5, 6));
    canvas->addBackGroundImageOnTable(a);
    canvas->addBackGroundImageOnTable(b);
    panel(1)->move(100, 50);
    QSignalSpy selected(canvas, &LabelPatchDisplay_optimized::BgImageSelected);

    QWidget* vp = panel(1)->viewport();
    hover(*vp, QPoint(30, 30));
    QTest::mousePress(vp, Qt::MouseButton(button), {}, QPoint(30, 30));
    QTest::mouseRelease(vp, Qt::MouseButton(button), {}, QPoint(30, 30));
    QCOMPARE(canvas->selectedBgIndex, 1);
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.at(0).at(0).toInt(), 1);
}

void TestCanvasBackgroundPanels::dragMovesRecordedPosition()
{
    auto* canvas = makeCanvas();
    QVERIFY(canvas);
    canvas->scale = 2.0;
    QImage picture = filled(40, 30, QColor(9, 9, 9));
    canvas->addBackGroundImageOnTable(picture);
    GraphViewPatch* p = panel(0);
    QCOMPARE(p->size(), QSize(80, 60));

    QWidget* vp = p->viewport();
    hover(*vp, QPoint(40, 30));
    QTest::mousePress(vp, Qt::LeftButton, {}, QPoint(40, 30));
    QTest::mouseMove(vp, QPoint(40 + 21, 30 + 10)); // the panel moves by (21, 10) view pixels
    QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(40, 30));
    QCOMPARE(p->pos(), QPoint(21, 10));
    // trunc(21 / 2), trunc(10 / 2)
    QCOMPARE(canvas->images.at(0).posInTableX, 10);
    QCOMPARE(canvas->images.at(0).posInTableY, 5);

    // A zoom places the panel from its recorded position and the picture's own size.
    canvas->ZoomPatch(-1);
    QCOMPARE(canvas->tablePos, QPoint(0, 0));
    const double s = canvas->scale;
    QCOMPARE(p->geometry(), QRect(int(10 * s), int(5 * s), int(40 * s), int(30 * s)));

    // Locked where the panel is, in base pixels.
    p->move(20, 40);
    p->embedLabelAction->trigger();
    QCOMPARE(canvas->images.at(0).embeddedRoi,
             cv::Rect(int(20 / s), int(40 / s), int(p->width() / s), int(p->height() / s)));
}

// A picture of 40 x 30 at zoom 2, its panel dragged by real mouse moves: one long
// step first, to have room on the left, then 21 steps of `step` view pixels.
// Gives where the panel was dropped.
QPoint TestCanvasBackgroundPanels::dragPanelInSteps(int step)
{
    canvasedit::makePatch(*m_pelkcore, pelk::ArtNet);
    auto* canvas = makeCanvas(QSize(300, 200));
    if (!canvas)
        return QPoint(-1, -1);
    canvas->scale = 2.0;
    QImage picture = filled(40, 30, QColor(9, 9, 9));
    canvas->addBackGroundImageOnTable(picture);
    GraphViewPatch* p = panel(0);
    [&] { QCOMPARE(p->geometry(), QRect(0, 0, 80, 60)); }();

    QWidget* vp = p->viewport();
    const QPoint grab(40, 30);
    hover(*vp, grab);
    QTest::mousePress(vp, Qt::LeftButton, {}, grab);
    mousetest::moveHolding(*vp, grab + QPoint(40, 10), Qt::LeftButton);
    for (int i = 0; i < 21; ++i)
        mousetest::moveHolding(*vp, grab + QPoint(step, 0), Qt::LeftButton);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, grab);
    return p->pos();
}

void TestCanvasBackgroundPanels::draggedPanelStaysAfterZoom_data()
{
    QTest::addColumn<int>("step"); // view pixels per mouse move
    QTest::addColumn<Reframe>("reframe");
    const Reframe zoom = [](LabelPatchDisplay_optimized& canvas) { canvas.ZoomPatch(1); };
    const Reframe fit = [](LabelPatchDisplay_optimized& canvas) { canvas.FitToWindow(); };
    QTest::newRow("rightward, zoom") << 1 << zoom;
    QTest::newRow("leftward, zoom") << -1 << zoom;
    QTest::newRow("rightward, fit") << 1 << fit;
    QTest::newRow("leftward, fit") << -1 << fit;
}

void TestCanvasBackgroundPanels::draggedPanelStaysAfterZoom()
{
    QFETCH(int, step);
    QFETCH(Reframe, reframe);
    const QPoint dragged = dragPanelInSteps(step);
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(dragged, QPoint(40 + 21 * step, 10));
    // The base pixel under the panel's corner.
    QCOMPARE(m_canvas->images.at(0).posInTableX, dragged.x() / 2);
    QCOMPARE(m_canvas->images.at(0).posInTableY, 5);

    reframe(*m_canvas);
    const double s = m_canvas->scale;
    QVERIFY(s != 2.0);
    // Within one base pixel of where it was dragged, at the new zoom.
    const double wantX = dragged.x() / 2.0 * s - m_canvas->tablePos.x();
    const double wantY = dragged.y() / 2.0 * s - m_canvas->tablePos.y();
    QVERIFY2(std::abs(panel(0)->x() - wantX) <= s + 1 && std::abs(panel(0)->y() - wantY) <= s + 1,
             qPrintable(QStringLiteral("panel at (%1, %2), dragged to (%3, %4)")
                            .arg(panel(0)->x()).arg(panel(0)->y()).arg(wantX).arg(wantY)));
}

void TestCanvasBackgroundPanels::unlockedPanelStaysAfterZoom()
{
    canvasedit::makePatch(*m_pelkcore, pelk::ArtNet);
    auto* canvas = makeCanvas(QSize(300, 200));
    QVERIFY(canvas);
    canvas->scale = 2.0;
    QImage picture = filled(40, 30, QColor(90, 60, 30));
    canvas->addBackGroundImageOnTable(picture);
    GraphViewPatch* p = panel(0);
    p->embedLabelAction->trigger();
    QVERIFY(p->isHidden());

    canvas->selectedImage = canvas->images.data();
    canvas->currCursorPoint = QPoint(61, 41);
    canvas->PerformRaiseBgImage(false);
    QVERIFY(!p->isHidden());
    QCOMPARE(p->pos(), QPoint(61, 41));
    QCOMPARE(canvas->images.at(0).posInTableX, 30);
    QCOMPARE(canvas->images.at(0).posInTableY, 20);

    canvas->FitToWindow();
    const double s = canvas->scale;
    QCOMPARE(p->pos(), QPoint(int(30 * s - canvas->tablePos.x()), int(20 * s - canvas->tablePos.y())));
}

void TestCanvasBackgroundPanels::gripResizeKeepsBrightnessAndZoomRestoresSize()
{
    auto* canvas = makeCanvas();
    QVERIFY(canvas);
    // Added below zoom 1, the panel holds fewer pixels than the picture; grown by its
    // grip, it must take more of them, or it shows a coarser picture.
    canvas->scale = 0.5;
    QImage picture(100, 100, QImage::Format_RGB32);
    for (int x = 0; x < picture.width(); ++x)
        for (int y = 0; y < picture.height(); ++y)
            picture.setPixelColor(x, y, QColor(x, 30, 10));
    canvas->addBackGroundImageOnTable(picture);
    GraphViewPatch* p = panel(0);
    p->move(20, 20);
    QCOMPARE(p->size(), QSize(50, 50));
    canvas->selectedBgIndex = 0;
    QVERIFY(canvas->setSelectedBgImageBrightness(255));
    QCOMPARE(p->image().size(), QSize(50, 50));

    // Grab the left edge (panel x 5; the viewport sits inside the 1-pixel frame) and pull it left.
    QWidget* vp = p->viewport();
    const QPoint grab = vp->mapFrom(p, QPoint(5, 25));
    hover(*vp, grab);
    QCOMPARE(p->resizeDir, GraphViewPatch::Left);
    QTest::mousePress(vp, Qt::LeftButton, {}, grab);
    QTest::mouseMove(vp, grab + QPoint(-10, 0));
    QCOMPARE(p->geometry(), QRect(10, 20, 60, 50));
    QVERIFY(p->pressed); // still held, after the canvas showed the new picture
    QTest::mouseRelease(vp, Qt::LeftButton, {}, grab + QPoint(-10, 0));

    // The recorded position is where the panel now stands (view x 10 is base x 20 at
    // scale 0.5); the picture, brightened, is taken anew at the new size.
    QCOMPARE(canvas->images.at(0).posInTableX, 20);
    const QImage expected = bgpictures::brightened(
        picture.scaled(60, 50, Qt::IgnoreAspectRatio, Qt::FastTransformation), 255, false);
    QCOMPARE(p->image(), expected);
    QCOMPARE(canvas->images.at(0).defWidth, 100);

    canvas->ZoomPatch(1);
    QCOMPARE(p->size(), QSize(int(0.55 * 100), int(0.55 * 100)));
}

void TestCanvasBackgroundPanels::deleteFromOwnMenu()
{
    auto* canvas = makeCanvas();
    QVERIFY(canvas);
    for (int i = 0; i < 3; ++i) {
        QImage picture = filled(60, 60, QColor(10 * (i + 1), 0, 0));
        canvas->addBackGroundImageOnTable(picture);
        panel(i)->move(70 * i, 0);
    }
    QPointer<GraphViewPatch> doomed(panel(1));
    GraphViewPatch* third = panel(2);

    // The real menu, run modally inside the right press on the panel.
    QStringList entries;
    QTimer::singleShot(0, [&entries] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* action : menu->actions())
            entries << action->text();
        menu->setActiveAction(menu->actions().at(1));
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QTest::mousePress(doomed->viewport(), Qt::RightButton, {}, QPoint(30, 30));
    QCOMPARE(entries, (QStringList{"Lock Image", "Delete Image"}));

    QCOMPARE(canvas->images.size(), 2);
    QVERIFY(doomed); // still there until control is back in the event loop
    QVERIFY(doomed->isHidden());
    QTRY_VERIFY(doomed.isNull());
    // The press selected the deleted picture: the slider must not address anything now.
    QCOMPARE(canvas->selectedBgIndex, -1);
    QVERIFY(!canvas->setSelectedBgImageBrightness(10));

    // The later picture takes the freed place and caption; its panel and button keep their names.
    QCOMPARE(panel(1), third);
    QCOMPARE(third->objectName(), QStringLiteral("lblBack_2"));
    QCOMPARE(third->btn->objectName(), QStringLiteral("btnBack_2"));
    QCOMPARE(third->lbl_ObjName->text(), QStringLiteral("Bg 2"));
    QCOMPARE(panel(0)->objectName(), QStringLiteral("lblBack_0"));

    // Its signals now address the new index.
    QSignalSpy selected(canvas, &LabelPatchDisplay_optimized::BgImageSelected);
    hover(*third->viewport(), QPoint(30, 30));
    QTest::mousePress(third->viewport(), Qt::LeftButton, {}, QPoint(30, 30));
    QTest::mouseRelease(third->viewport(), Qt::LeftButton, {}, QPoint(30, 30));
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.at(0).at(0).toInt(), 1);
    third->embedLabelAction->trigger();
    QCOMPARE(canvas->images.at(1).embeddedRoi, cv::Rect(140, 0, 60, 60));
    QCOMPARE(bg(*canvas, 150, 10), Rgb(30, 1, 1));
    QCOMPARE(canvas->images.at(0).embeddedRoi, cv::Rect());

    // A name that matches nothing is ignored.
    canvas->onDeleteBgImage(QStringLiteral("lblBack_7"));
    canvas->onDeleteBgImage(QString());
    QCOMPARE(canvas->images.size(), 2);
}

// Three pictures, one of them selected (-1: none) and the panel's own selection
// set, then one deleted from its panel's menu. Gives the selected picture.
QImage TestCanvasBackgroundPanels::deleteOneOfThree(int selected, int deleted)
{
    auto* canvas = makeCanvas();
    if (!canvas)
        return QImage();
    for (int i = 0; i < 3; ++i) {
        QImage picture = filled(20, 20, QColor(40 * (i + 1), 0, 0));
        canvas->addBackGroundImageOnTable(picture);
    }
    canvas->selectedBgIndex = selected;
    const QImage selectedPicture = selected >= 0 ? canvas->images.at(selected).qimage : QImage();
    canvas->selectedImage = &canvas->images[0];
    canvas->onDeleteBgImage(QStringLiteral("lblBack_%1").arg(deleted));
    return selectedPicture;
}

// Two panels are left, each keeping the name it was made with, and none is the
// panel's selection.
void TestCanvasBackgroundPanels::checkTwoLeft(int deleted)
{
    QCOMPARE(m_canvas->images.size(), 2);
    QVERIFY(!m_canvas->selectedImage);
    for (int i = 0; i < 2; ++i) {
        const int made = i < deleted ? i : i + 1;
        QCOMPARE(panel(i)->objectName(), bgpictures::panelName(made));
    }
}

void TestCanvasBackgroundPanels::deleteShiftsSelection_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("deleted");
    QTest::addColumn<int>("after");
    QTest::newRow("an earlier picture") << 2 << 0 << 1;
    QTest::newRow("a later picture") << 0 << 2 << 0;
}

void TestCanvasBackgroundPanels::deleteShiftsSelection()
{
    QFETCH(int, selected);
    QFETCH(int, deleted);
    QFETCH(int, after);
    const QImage selectedPicture = deleteOneOfThree(selected, deleted);
    QVERIFY(m_canvas);

    checkTwoLeft(deleted);
    QCOMPARE(m_canvas->selectedBgIndex, after);
    // Still the same picture.
    QCOMPARE(m_canvas->images.at(after).qimage, selectedPicture);
    QVERIFY(m_canvas->setSelectedBgImageBrightness(100));
    QCOMPARE(m_canvas->images.at(after).brightness, 100);
}

void TestCanvasBackgroundPanels::deleteLeavesNothingSelected_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("deleted");
    QTest::newRow("the selected picture") << 1 << 1;
    QTest::newRow("nothing selected") << -1 << 0;
}

void TestCanvasBackgroundPanels::deleteLeavesNothingSelected()
{
    QFETCH(int, selected);
    QFETCH(int, deleted);
    deleteOneOfThree(selected, deleted);
    QVERIFY(m_canvas);

    checkTwoLeft(deleted);
    QCOMPARE(m_canvas->selectedBgIndex, -1);
}

QTEST_MAIN(TestCanvasBackgroundPanels)
#include "tst_canvasbackgroundpanels.moc"
