// The layers panel with real mouse events offscreen: rows follow the stage items,
// dragged rows snap into the row grid and restack the stage, the toggles hide, lock
// and frame panels, rows select and deselect; the published stage follows.
#include "stagefixture.h"

#include "VideoPlayer/buttoncontent.h"
#include "VideoPlayer/labelscrvideobar.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Drags a row by its handle so that its top moves by dy, then releases.
void dragRow(LabelVideoDisplayLayer* row, int dy, Qt::MouseButton button = Qt::LeftButton)
{
    // The press lands on the row's btnContent handle, which spans x from 20 to the row's right
    // edge and the full 60-pixel height, so (50, 30) falls inside it.
    QWidget* handle = row->btnContent;
    const QPoint grab(50, 30);
    QTest::mousePress(handle, button, {}, grab);
    // The pointer moves in one step and is released at the moved point, unlike a plain click, so
    // the row has a displacement of dy to snap from.
    QTest::mouseMove(handle, grab + QPoint(0, dy));
    QTest::mouseRelease(handle, button, {}, grab + QPoint(0, dy));
}

// Press and release at the same point with no move in between; the tests below treat this as a
// click that toggles the row's selection.
void clickRow(LabelVideoDisplayLayer* row, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseClick(row->btnContent, button, {}, QPoint(50, 30));
}

} // namespace

class TestLayersPanel : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void rowsFollowStageItems();
    void droppedRowSnapsAndRestacks_data();
    void droppedRowSnapsAndRestacks();
    void bottomRowDraggedToTopIsSampledFirst();
    void showButtonHidesPanel();
    void lockAndIndicatorButtons();
    void clickSelectsAndDeselects();
    void rightButtonClicksButNeverDrags();
    void removedSceneRowsAndSelection();
    void scrollingMovesRows();
};

void TestLayersPanel::initTestCase()
{
    // Registers these pointer types with Qt's meta-type system, so signals carrying them can be
    // spied on or queued.
    qRegisterMetaType<QMouseEvent*>();
    qRegisterMetaType<QPushButton*>();
}

void TestLayersPanel::rowsFollowStageItems()
{
    StageFixture f;
    // With the fixture's first scene, three more give four rows, listed topmost first from Display
    // 3 down to Display 0.
    for (int i = 0; i < 3; ++i)
        f.window->CreateDisplay();
    QCOMPARE(f.rowNames(), (QStringList{"Display 3", "Display 2", "Display 1", "Display 0"}));
    for (int i = 0; i < 4; ++i) {
        LabelVideoDisplayLayer* row = f.pelkcore.lbl_DisplayLayerItems.at(i);
        // Rows sit on a grid 61 pixels apart: 60 high with a one-pixel gap, starting at y 15. For
        // example, row 3's top is 15 + 183 = 198.
        QCOMPARE(row->geometry(), QRect(25, 15 + 61 * i, f.layersArea->width() - 25, 60));
        QCOMPARE(row->styleSheet(), LabelVideoDisplayLayer::normalStyle());
        // Tags count from the bottom and start at 1, while object names start at 0: row 0, Display
        // 3, shows Scene 4.
        QCOMPARE(row->lbl_Tag->text(), QString("Scene %1").arg(4 - i));
        QCOMPARE(row->btnContent->geometry(), QRect(20, 0, row->width() - 20, 60));
        // The tag's width is what is left of the row after 22 pixels, the 40-pixel preview and a
        // further 2.
        QCOMPARE(row->lbl_Tag->width(), row->width() - 22 - 40 - 2);
        QCOMPARE(row->lbl_Preview->image().size(), QSize(40, 40));
        QCOMPARE(row->lbl_Preview->image().pixel(0, 0), qRgb(0, 0, 0));
    }

    // The patch's row goes on top and pushes the four scene rows down one slot, so the last row's
    // top becomes 15 + 61 * 4 = 259.
    f.window->addPatch(300, 200, QImage(300, 200, QImage::Format_RGB32));
    LabelVideoDisplayLayer* top = f.pelkcore.lbl_DisplayLayerItems.first();
    QCOMPARE(top->objectName(), QString("patch"));
    QCOMPARE(top->lbl_Tag->text(), QString("Patch"));
    QCOMPARE(f.pelkcore.lbl_DisplayLayerItems.last()->y(), 15 + 61 * 4);

    // The side bar at the panel's edge.
    LabelScrVideoBar bar(f.layersArea);
    bar.setSize(QSize(24, 301));
    QCOMPARE(bar.lblBar->geometry(), QRect(11, 0, 2, 301));
    QCOMPARE(bar.lblBar2->geometry(), QRect(0, 0, 10, 301));
    // The button's top sits at half the bar's height: 301 / 2 = 150 in integer division.
    QCOMPARE(bar.btnShow->geometry(), QRect(0, 150, 24, 24));
    QCOMPARE(bar.buttonDir, LabelScrVideoBar::Right);
}

void TestLayersPanel::droppedRowSnapsAndRestacks_data()
{
    // dropTop is the dragged top row's intended new top. Slot tops are 15, 76 and 137. 40 keeps
    // slot 0, 50 takes slot 1, and values past either end land in the first or last slot.
    QTest::addColumn<int>("dropTop");
    QTest::addColumn<QStringList>("rows");
    const QString d0 = "Display 0", d1 = "Display 1", d2 = "Display 2";
    QTest::newRow("40: back to slot 0") << 40 << QStringList{d2, d1, d0};
    QTest::newRow("50: slot 1") << 50 << QStringList{d1, d2, d0};
    QTest::newRow("130: slot 2") << 130 << QStringList{d1, d0, d2};
    QTest::newRow("500: last slot") << 500 << QStringList{d1, d0, d2};
    QTest::newRow("-30: first slot") << -30 << QStringList{d2, d1, d0};
}

void TestLayersPanel::droppedRowSnapsAndRestacks()
{
    QFETCH(int, dropTop);
    QFETCH(QStringList, rows);
    StageFixture f;
    f.window->CreateDisplay();
    f.window->CreateDisplay();
    LabelVideoDisplayLayer* dragged = f.pelkcore.lbl_DisplayLayerItems.first();
    QCOMPARE(dragged->objectName(), QString("Display 2"));

    // The top row starts at y 15, so the drag distance is dropTop minus 15. For example, 130 gives
    // a drag of 115.
    dragRow(dragged, dropTop - 15);
    QCOMPARE(f.rowNames(), rows);
    // Wherever the row was dropped, every row ends exactly on its grid slot.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(f.pelkcore.lbl_DisplayLayerItems.at(i)->pos(), QPoint(25, 15 + 61 * i));
    // A drag selects nothing: no tinted overlay, and the stage stacks as the rows.
    QCOMPARE(dragged->styleSheet(), LabelVideoDisplayLayer::normalStyle());
    QVERIFY(f.canvas()->lbl_Scanner->isHidden());
    QVERIFY(f.layers->selectedName().isEmpty());
    // The published stacking lists scenes topmost first, in the same order as the rows.
    QCOMPARE(f.stacking(), rows);
}

void TestLayersPanel::bottomRowDraggedToTopIsSampledFirst()
{
    StageFixture f;
    f.window->CreateDisplay();
    f.window->CreateDisplay();
    f.window->addPatch(300, 200, QImage(300, 200, QImage::Format_RGB32));
    LabelVideoDisplayLayer* bottom = f.pelkcore.lbl_DisplayLayerItems.last();
    QCOMPARE(bottom->objectName(), QString("Display 0"));
    // From slot 3, at top 198, a drag of -200 targets y -2, which lands in slot 0, above the patch
    // row.
    dragRow(bottom, -200);
    QCOMPARE(f.rowNames(), (QStringList{"Display 0", "patch", "Display 2", "Display 1"}));
    // The stacking holds scenes only, so the patch's row is absent here even though it sits second
    // among the rows.
    QCOMPARE(f.stacking(), (QStringList{"Display 0", "Display 2", "Display 1"}));
    // The patch row's place above the scenes stays with it.
    QCOMPARE(f.canvas()->children().last(), f.scene(0));
}

void TestLayersPanel::showButtonHidesPanel()
{
    StageFixture f;
    f.window->CreateDisplay();
    LabelVideoDisplayLayer* top = f.pelkcore.lbl_DisplayLayerItems.first();
    // The top row is Display 1's. Its show button hides that scene's panel and marks it hidden in
    // the published stage, while Display 0 stays shown.
    QTest::mouseClick(top->btnShow, Qt::LeftButton);
    QVERIFY(top->showButtonState);
    QVERIFY(f.scene(1)->isHidden());
    QVERIFY(f.publishedHidden("Display 1"));
    QVERIFY(!f.publishedHidden("Display 0"));

    QTest::mouseClick(top->btnShow, Qt::LeftButton);
    QVERIFY(!top->showButtonState);
    QVERIFY(!f.scene(1)->isHidden());
    QVERIFY(!f.publishedHidden("Display 1"));

    // A name that matches no row changes nothing.
    f.layers->onLayeritemShowBtnClicked("Display 9");
    QVERIFY(!f.scene(1)->isHidden());
}

void TestLayersPanel::lockAndIndicatorButtons()
{
    StageFixture f;
    f.window->addPatch(300, 200, QImage(300, 200, QImage::Format_RGB32));
    LabelVideoDisplayLayer* sceneRow = f.layers->rowOf("Display 0");
    GraphViewPatch* panel = f.scene(0);
    // The move puts the panel clear of the patch, so presses on its viewport reach the scene and
    // not the patch.
    panel->move(400, 250); // out from under the patch

    // The drag hovers first with the fixture's helper, then presses at (100, 100) in the viewport,
    // moves by the offset and releases there.
    auto drag = [&](QPoint by) {
        QWidget* vp = panel->viewport();
        StageFixture::hover(vp, QPoint(100, 100));
        QTest::mousePress(vp, Qt::LeftButton, {}, QPoint(100, 100));
        QTest::mouseMove(vp, QPoint(100, 100) + by);
        QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(100, 100) + by);
    };
    QTest::mouseClick(sceneRow->btnLock, Qt::LeftButton);
    QVERIFY(panel->lockedState);
    drag(QPoint(30, 20));
    // While locked, the drag leaves the panel where it was.
    QCOMPARE(panel->pos(), QPoint(400, 250));
    QTest::mouseClick(sceneRow->btnLock, Qt::LeftButton);
    QVERIFY(!panel->lockedState);
    drag(QPoint(30, 20));
    // Unlocked, the same drag moves the panel by exactly the offset: 400 + 30, 250 + 20.
    QCOMPARE(panel->pos(), QPoint(430, 270));

    LabelVideoDisplayLayer* patchRow = f.layers->rowOf("patch");
    // The indicator button toggles the patch panel between the framed and unframed styles.
    QTest::mouseClick(patchRow->btnIndicator, Qt::LeftButton);
    QCOMPARE(GraphViewPatch::of(f.pelkcore.patch)->styleSheet(), LayersPanel::framedStyle());
    QTest::mouseClick(patchRow->btnIndicator, Qt::LeftButton);
    QCOMPARE(GraphViewPatch::of(f.pelkcore.patch)->styleSheet(), LayersPanel::unframedStyle());
}

void TestLayersPanel::clickSelectsAndDeselects()
{
    StageFixture f;
    f.window->CreateDisplay();
    f.window->CreateDisplay();
    LabelScannerLayer* overlay = f.canvas()->lbl_Scanner;
    LabelVideoDisplayLayer* bottom = f.layers->rowOf("Display 0");
    LabelVideoDisplayLayer* middle = f.layers->rowOf("Display 1");

    // Selecting a row tints the full-canvas overlay and raises that row's scene to the canvas's
    // last child, so it is drawn topmost and is sampled first.
    clickRow(bottom);
    QCOMPARE(bottom->styleSheet(), LabelVideoDisplayLayer::selectedStyle());
    QVERIFY(overlay->isVisible());
    QCOMPARE(overlay->styleSheet(), LabelScannerLayer::tintedStyle());
    QCOMPARE(overlay->size(), f.canvas()->size());
    QCOMPARE(f.canvas()->children().last(), f.scene(0));
    QCOMPARE(f.stacking().first(), QString("Display 0"));

    // A new scene while a row is selected goes under the overlay.
    f.window->CreateDisplay();
    // Display 3 is created while Display 0 is selected. Display 0 stays last and the overlay stays
    // second-to-last, so the new panel sits beneath both.
    QCOMPARE(f.canvas()->children().last(), f.scene(0));
    QCOMPARE(f.canvas()->children().at(f.canvas()->children().size() - 2), overlay);

    // Another row takes the selection over.
    clickRow(middle);
    QCOMPARE(bottom->styleSheet(), LabelVideoDisplayLayer::normalStyle());
    QCOMPARE(middle->styleSheet(), LabelVideoDisplayLayer::selectedStyle());
    QCOMPARE(f.stacking().first(), QString("Display 1"));

    // Clicking the selected row deselects it and restores the stacking.
    clickRow(middle);
    QCOMPARE(middle->styleSheet(), LabelVideoDisplayLayer::normalStyle());
    QVERIFY(overlay->isHidden());
    QCOMPARE(overlay->styleSheet(), LabelScannerLayer::transparentStyle());
    // Deselecting drops the raise, and the stacking again follows the rows from Display 3 down to
    // Display 0.
    QCOMPARE(f.stacking(), (QStringList{"Display 3", "Display 2", "Display 1", "Display 0"}));

    // The panel's empty area deselects as well.
    clickRow(bottom);
    // A click in the panel's empty area, passed as true, clears the selection from any selected
    // row.
    f.layers->onBtnScrAreaDisplayLayerClicked(true);
    QCOMPARE(bottom->styleSheet(), LabelVideoDisplayLayer::normalStyle());
    QVERIFY(f.layers->selectedName().isEmpty());
}

void TestLayersPanel::rightButtonClicksButNeverDrags()
{
    StageFixture f;
    f.window->CreateDisplay();
    LabelVideoDisplayLayer* row = f.layers->rowOf("Display 0");
    const QPoint pos = row->pos();
    // A right click selects just as a left click does.
    clickRow(row, Qt::RightButton);
    QCOMPARE(row->styleSheet(), LabelVideoDisplayLayer::selectedStyle());
    // Pressed with the right button, the row stays put and the order is unchanged; the release
    // still acts as a click.
    dragRow(row, -61, Qt::RightButton);
    QCOMPARE(row->pos(), pos);
    QCOMPARE(f.rowNames(), (QStringList{"Display 1", "Display 0"}));
    // The right-button release toggled the selection off again.
    QCOMPARE(row->styleSheet(), LabelVideoDisplayLayer::normalStyle());
}

void TestLayersPanel::removedSceneRowsAndSelection()
{
    StageFixture f;
    f.window->CreateDisplay();
    f.window->CreateDisplay();
    clickRow(f.layers->rowOf("Display 2"));
    // Removing the scene of the top row moves the other rows up one slot.
    f.window->RemoveDisplay(2);
    QCOMPARE(f.rowNames(), (QStringList{"Display 1", "Display 0"}));
    // The two rows left close up onto slots 0 and 1, at tops 15 and 15 + 61 = 76.
    QCOMPARE(f.pelkcore.lbl_DisplayLayerItems.at(0)->y(), 15);
    QCOMPARE(f.pelkcore.lbl_DisplayLayerItems.at(1)->y(), 76);
    QCOMPARE(f.stacking(), (QStringList{"Display 1", "Display 0"}));
    // The selection went with it: a press on the tint clears the overlay.
    QTest::mouseClick(f.canvas()->lbl_Scanner, Qt::LeftButton, {}, QPoint(800, 400));
    // The press is on the overlay itself, at a point inside the canvas.
    QVERIFY(f.canvas()->lbl_Scanner->isHidden());
    QVERIFY(f.layers->selectedName().isEmpty());
}

void TestLayersPanel::scrollingMovesRows()
{
    StageFixture f;
    f.window->CreateDisplay();
    // Scrolling by 20 shifts every row up by 20 pixels: 15 becomes -5 and 76 becomes 56. Setting
    // the value back to 0 restores the grid.
    f.layers->updateScrollVideoLayerBarValue(20);
    QCOMPARE(f.pelkcore.lbl_DisplayLayerItems.at(0)->y(), -5);
    QCOMPARE(f.pelkcore.lbl_DisplayLayerItems.at(1)->y(), 56);
    f.layers->updateScrollVideoLayerBarValue(0);
    QCOMPARE(f.pelkcore.lbl_DisplayLayerItems.at(0)->y(), 15);
}

// QTEST_MAIN starts a full application object, which these widget tests need.
QTEST_MAIN(TestLayersPanel)
#include "tst_layerspanel.moc"
