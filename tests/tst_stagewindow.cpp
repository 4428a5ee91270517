// The stage window and its canvas, driven by real mouse and wheel events offscreen:
// scene and patch placement, zoom, pan, panel drags and resizes, the rubber band,
// scroll ranges, play and pause, and the stage geometry published after each change.
#include "stagefixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>


namespace {

QImage filled(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Looks up a widget under the window by object name, searching nested children as findChild does
// by default, and returns nullptr when no widget has that name.
template <class T>
T* child(VideoPlayerWindow* window, const char* name)
{
    return window->findChild<T*>(QString::fromLatin1(name));
}

// Returns the canvas's stored rectangle for a panel, kept at zoom 1; an unknown name gives an
// empty QRect, so a comparison against a real rectangle fails instead of crashing. At zoom 2 a
// panel shown at (10, y, 700, 440) has the record (5, y/2, 350, 220).
QRect recordRect(LabelVideoPlayer* canvas, const QString& name)
{
    const LabelVideoPlayer::WidgetOnTable* entry = canvas->recordOf(name);
    return entry ? QRect(entry->defX, entry->defY, entry->defWidth, entry->defHeight) : QRect();
}

} // namespace

// Each test builds its own StageFixture, so no panels, records or zoom carry over from one test to
// the next.
class TestStageWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void scenesNamedPlacedAndPublished();
    void sceneAddedWhileZoomed();
    void sceneNamesAfterRemovalAndLoading();
    void patchPlacement_data();
    void patchPlacement();
    void patchKeepsPlaceAndStaysOnTop();
    void anotherPatchTakesItsOwnBox_data();
    void anotherPatchTakesItsOwnBox();
    void wheelZoomRebuildsFromRecords();
    void zoomOutStopsBeforePanelsVanish();
    void zoomRedrawsOnlyPausedScenes();
    void backgroundDragPansEveryPanel();
    void sceneDragAndResizeUpdateRecords();
    void lockedSceneIgnoresDrags();
    void middleDragOnScenePansAndPauses();
    void rubberBandInZoomRectangleMode();
    void tintedOverlayDrawsNoBandAndReportsClick();
    void scrollMaximaAndScrollHandlers();
    void fitAndZoomToRectangle();
    void playPauseAndFrameButtons();
    void resizeLaysOutTransportRow();
    void sceneRebuildByName();
};

void TestStageWindow::initTestCase()
{
    // QSignalSpy can only store signal arguments whose types are registered, so these pointer
    // types are registered once before any test runs.
    qRegisterMetaType<QMouseEvent*>();
    qRegisterMetaType<QPushButton*>();
}

void TestStageWindow::scenesNamedPlacedAndPublished()
{
    StageFixture f;
    // Two layers exist before any scene is added, so the check further down can see that each new
    // scene appends one entry to every layer.
    f.pelkcore.videoEditItems.resize(2);
    f.window->CreateDisplay();
    f.window->CreateDisplay();
    // The fixture starts with one scene, so two more calls give three.
    QCOMPARE(f.pelkcore.lbl_Displays.size(), 3);
    QVector<QRect> labels;
    for (int i = 0; i < 3; ++i) {
        GraphViewPatch* panel = f.scene(i);
        QCOMPARE(panel->objectName(), QString("Display %1").arg(i));
        QCOMPARE(panel->lbl_ObjName->text(), QString("Scene %1").arg(i + 1));
        // Scenes step right by 10 px each, so the third scene sits at x 20, and all start at 350 x
        // 220. The y is taken from the panel itself and is checked on its own below.
        QCOMPARE(panel->geometry(), QRect(10 * i, panel->y(), 350, 220));
        QCOMPARE(recordRect(f.canvas(), panel->objectName()), panel->geometry());
        QCOMPARE(f.publishedRect(panel->objectName()), panel->geometry());
        // Each lower than the one before, and no label printed over another's.
        QVERIFY(i == 0 ? panel->y() == 0 : panel->y() > f.scene(i - 1)->y());
        // The label is mapped into canvas coordinates so that labels of different panels can be
        // compared in one space.
        const QRect label(panel->lbl_ObjName->mapTo(f.canvas(), QPoint(0, 0)), panel->lbl_ObjName->size());
        for (const QRect& other : std::as_const(labels))
            QVERIFY2(!label.intersects(other), qPrintable(panel->objectName()));
        labels << label;
    }
    // The frame slots are the scene renderers' (SceneRenderers), not the panels'.
    QCOMPARE(f.pelkcore.curr_Frames.size(), 0);
    // Layers that existed before get one "no block" entry per new scene.
    QCOMPARE(f.pelkcore.videoEditItems.at(0).selectedWindowIndex, (QVector<int>{-1, -1}));
    // The newest scene is on top.
    QCOMPARE(f.stacking(), (QStringList{"Display 2", "Display 1", "Display 0"}));
    // At zoom 1 with no addPatch call, the published snapshot has scale 1 and no patch panel.
    QCOMPARE(f.snap()->scale, 1.0);
    QVERIFY(!f.snap()->hasPatchPanel);
}

void TestStageWindow::sceneAddedWhileZoomed()
{
    StageFixture f;
    f.pelkcore.videoScale = 2.0;
    f.window->CreateDisplay();
    // The new scene is placed below scene 0's name label, so that scene's label stays readable.
    const int y = f.scene(1)->y();
    QVERIFY(y > f.scene(0)->lbl_ObjName->geometry().bottom());
    // Geometry is the record times the zoom: the record (5, y/2, 350, 220) at zoom 2 gives (10, y,
    // 700, 440).
    QCOMPARE(f.scene(1)->geometry(), QRect(10, y, 700, 440));
    QCOMPARE(recordRect(f.canvas(), "Display 1"), QRect(5, y / 2, 350, 220));
    QCOMPARE(f.snap()->scale, 2.0);
    QCOMPARE(f.publishedRect("Display 1"), QRect(10, y, 700, 440));
}

void TestStageWindow::sceneNamesAfterRemovalAndLoading()
{
    StageFixture f;
    QComboBox selector;
    // The selector is handed to the model, so removing a scene must also remove its entry: three
    // items become two.
    f.pelkcore.cbox_Display = &selector;
    selector.addItems({"Scene 1", "Scene 2", "Scene 3"});
    f.window->CreateDisplay();
    f.window->CreateDisplay();

    // The third scene's place is kept, because the next new scene is expected to take it after a
    // removal.
    const QPoint third = f.scene(2)->pos();
    f.window->RemoveDisplay(1);
    QCOMPARE(f.pelkcore.lbl_Displays.size(), 2);
    QVERIFY(!f.canvas()->recordOf("Display 1"));
    QCOMPARE(selector.count(), 2);
    QCOMPARE(f.stacking(), (QStringList{"Display 2", "Display 0"}));

    f.window->CreateDisplay();
    GraphViewPatch* added = GraphViewPatch::of(f.pelkcore.lbl_Displays.last());
    // Tags keep counting up and are not reused: after removing "Display 1", the new scene is
    // "Display 3" and is labelled "Scene 4".
    QCOMPARE(added->objectName(), QString("Display 3"));
    QCOMPARE(added->lbl_ObjName->text(), QString("Scene 4"));
    QCOMPARE(added->pos(), third); // the third scene's place

    // A saved name only decides the tag.
    f.window->CreateDisplay("Display 5");
    // Loaded as "Display 5", the panel still gets the next tag in sequence, "Display 4", while its
    // label reads "Scene 6", the saved number plus one.
    QCOMPARE(GraphViewPatch::of(f.pelkcore.lbl_Displays.last())->objectName(), QString("Display 4"));
    QCOMPARE(GraphViewPatch::of(f.pelkcore.lbl_Displays.last())->lbl_ObjName->text(), QString("Scene 6"));
    f.window->CreateDisplay("Display x");
    // A saved name with no number in it gives the label "Scene 1".
    QCOMPARE(GraphViewPatch::of(f.pelkcore.lbl_Displays.last())->lbl_ObjName->text(), QString("Scene 1"));

    // Indexes outside the list and the last scene are refused.
    const int before = f.pelkcore.lbl_Displays.size();
    // An index equal to the count is one past the end, so it is refused just like -1.
    f.window->RemoveDisplay(before);
    f.window->RemoveDisplay(-1);
    QCOMPARE(f.pelkcore.lbl_Displays.size(), before);
    while (f.pelkcore.lbl_Displays.size() > 1)
        f.window->RemoveDisplay(0);
    // Removing the only scene left is refused, and the published snapshot keeps that one scene.
    f.window->RemoveDisplay(0);
    QCOMPARE(f.pelkcore.lbl_Displays.size(), 1);
    QCOMPARE(f.snap()->scenes.size(), 1);
}

void TestStageWindow::patchPlacement_data()
{
    QTest::addColumn<QSize>("design");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QRect>("record");
    // The rows agree with this rule: a design at least as wide as it is high is fitted to width
    // 400, otherwise to height 300. For example 1000 x 700 scales by 0.4 to 400 x 280, and 900 x
    // 2000 scales by 0.15 to 135 x 300. The zoom multiplies only the geometry, never the record.
    QTest::newRow("wide") << QSize(1000, 700) << 1.0 << QRect(0, 0, 400, 280) << QRect(0, 0, 400, 280);
    QTest::newRow("wide at 2") << QSize(1000, 700) << 2.0 << QRect(0, 0, 800, 560) << QRect(0, 0, 400, 280);
    QTest::newRow("high") << QSize(700, 1000) << 1.0 << QRect(0, 0, 210, 300) << QRect(0, 0, 210, 300);
    QTest::newRow("wide, then high") << QSize(900, 2000) << 1.0 << QRect(0, 0, 135, 300) << QRect(0, 0, 135, 300);
    QTest::newRow("square") << QSize(1600, 1600) << 1.0 << QRect(0, 0, 400, 400) << QRect(0, 0, 400, 400);
}

void TestStageWindow::patchPlacement()
{
    QFETCH(QSize, design);
    QFETCH(double, scale);
    QFETCH(QRect, geometry);
    QFETCH(QRect, record);
    StageFixture f;
    f.pelkcore.videoScale = scale;
    f.window->addPatch(design.width(), design.height(), filled(design, Qt::red));
    QVERIFY(f.pelkcore.patch);
    QCOMPARE(GraphViewPatch::of(f.pelkcore.patch)->objectName(), QString("patch"));
    QCOMPARE(GraphViewPatch::of(f.pelkcore.patch)->parentWidget(), f.canvas());
    // The patch panel is named "patch" and lives directly on the canvas, beside the scene panels.
    QCOMPARE(GraphViewPatch::of(f.pelkcore.patch)->geometry(), geometry);
    QCOMPARE(recordRect(f.canvas(), "patch"), record);
    // The design size is kept unfitted and reaches the workers.
    QCOMPARE(f.pelkcore.patchInfo.def_Size, design);
    QCOMPARE(f.pelkcore.patchSnapshot()->designSize, design);
    QCOMPARE(f.pelkcore.patchInfo.patch, f.pelkcore.patch);
    // The picture is scaled to the panel's on-screen size, not to the design size.
    QCOMPARE(GraphViewPatch::of(f.pelkcore.patch)->image().size(), geometry.size());
    QVERIFY(f.snap()->hasPatchPanel);
    QCOMPARE(f.snap()->patchRect, geometry);
}

void TestStageWindow::patchKeepsPlaceAndStaysOnTop()
{
    StageFixture f;
    f.window->addPatch(1000, 700, filled(QSize(1000, 700), Qt::red));
    GraphViewPatch* patch = GraphViewPatch::of(f.pelkcore.patch);
    // This stands for a user moving and resizing the patch by hand before a new design arrives.
    patch->setGeometry(30, 40, 200, 140);
    // With no placement argument, a new design keeps the user's box: the blue 500 x 500 picture is
    // drawn into the same 200 x 140 box, while defn_Pixmap holds it at full size.
    f.window->addPatch(500, 500, filled(QSize(500, 500), Qt::blue));
    QCOMPARE(f.pelkcore.patch, patch);
    QCOMPARE(patch->geometry(), QRect(30, 40, 200, 140));
    QCOMPARE(patch->image().size(), QSize(200, 140));
    QCOMPARE(patch->image().pixelColor(0, 0), QColor(Qt::blue));
    QCOMPARE(f.pelkcore.patchInfo.defn_Pixmap.size(), QSize(500, 500));
    QCOMPARE(f.snap()->patchRect, QRect(30, 40, 200, 140));

    // A scene added later stays under the patch overlay.
    f.window->CreateDisplay();
    // Qt stacks later children above earlier ones, so the patch being the last child means it is
    // drawn over the scene that was just added.
    QCOMPARE(f.canvas()->children().last(), patch);
    QCOMPARE(f.stacking().first(), QString("Display 1"));
}

void TestStageWindow::anotherPatchTakesItsOwnBox_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("zoom 1") << 1.0 << QRect(0, 0, 100, 100);
    QTest::newRow("zoom 2") << 2.0 << QRect(0, 0, 200, 200);
}

void TestStageWindow::anotherPatchTakesItsOwnBox()
{
    QFETCH(double, scale);
    QFETCH(QRect, geometry);
    StageFixture f;
    f.pelkcore.videoScale = scale;
    // A 20 x 15 patch in a box of the user's; then a 10 x 10 patch replaces it.
    f.window->addPatch(200, 150, filled(QSize(200, 150), Qt::red));
    GraphViewPatch* patch = GraphViewPatch::of(f.pelkcore.patch);
    // A user-given box that the Replaced placement must throw away.
    patch->setGeometry(30, 40, 200, 155);
    f.window->addPatch(100, 100, filled(QSize(100, 100), Qt::blue), VideoPlayerWindow::PatchPlacement::Replaced);
    QCOMPARE(f.pelkcore.patch, patch);
    // A 100 x 100 design is smaller than the fit box, so it is placed at its own size. The record
    // stays at (0, 0, 100, 100) at both zooms, and only the geometry doubles to 200 x 200 at zoom
    // 2.
    QCOMPARE(patch->geometry(), geometry);
    QCOMPARE(recordRect(f.canvas(), "patch"), QRect(0, 0, 100, 100));
    QCOMPARE(patch->image().size(), geometry.size());
    QCOMPARE(f.snap()->patchRect, geometry);
    QCOMPARE(f.pelkcore.patchSnapshot()->designSize, QSize(100, 100));

    // An edit of the same patch keeps the box the user gave it.
    patch->setGeometry(30, 40, 150, 150);
    // The default placement with the same design size counts as an edit, so the 150 x 150 box the
    // user set survives.
    f.window->addPatch(100, 100, filled(QSize(100, 100), Qt::green));
    QCOMPARE(patch->geometry(), QRect(30, 40, 150, 150));
    QCOMPARE(f.snap()->patchRect, QRect(30, 40, 150, 150));
}

void TestStageWindow::wheelZoomRebuildsFromRecords()
{
    StageFixture f;
    f.window->CreateDisplay();
    const QRect second = recordRect(f.canvas(), "Display 1");
    // One notch up multiplies the zoom by 1.1: 350 x 220 becomes 385 x 242, and the position is
    // the record's position times 1.1, rounded.
    const QRect zoomed(qRound(second.x() * 1.1), qRound(second.y() * 1.1), 385, 242);
    QSignalSpy scaleSpy(f.window, &VideoPlayerWindow::ScaleChanged);
    f.wheel(f.canvas(), 120);
    QVERIFY(qFuzzyCompare(f.pelkcore.videoScale.load(), 1.1));
    QCOMPARE(scaleSpy.count(), 1);
    QCOMPARE(f.scene(1)->geometry(), zoomed);
    QVERIFY(qFuzzyCompare(f.snap()->scale, 1.1));
    QCOMPARE(f.publishedRect("Display 1"), zoomed);

    // Back out: the rectangle comes from the record, not from the last rectangle.
    f.wheel(f.canvas(), -120);
    // One notch down multiplies by 0.9, giving 1.1 x 0.9 = 0.99. The scene becomes 346.5 x 217.8,
    // rounded to 347 x 218, because it is rebuilt from the unchanged 350 x 220 record.
    QVERIFY(qFuzzyCompare(f.pelkcore.videoScale.load(), 0.99));
    QCOMPARE(f.scene(0)->geometry(), QRect(0, 0, 347, 218));
    QCOMPARE(recordRect(f.canvas(), "Display 0"), QRect(0, 0, 350, 220));

    // The overlay relays its wheel to the canvas.
    f.canvas()->lbl_Scanner->show();
    f.wheel(f.canvas()->lbl_Scanner, 120);
    // Three emissions: the notch up, the notch down, and the notch sent through the overlay.
    QCOMPARE(scaleSpy.count(), 3);

    // The ceiling refuses a step and changes nothing.
    f.canvas()->applyScale(32.0);
    const int emitted = scaleSpy.count();
    const QRect before = f.scene(0)->geometry();
    // Once the zoom is at 32, a further step up emits nothing and moves nothing; the test expects
    // dir to read -2 afterwards.
    f.canvas()->ChangeScale(1);
    QCOMPARE(f.pelkcore.videoScale.load(), 32.0);
    QCOMPARE(scaleSpy.count(), emitted);
    QCOMPARE(f.scene(0)->geometry(), before);
    QCOMPARE(f.canvas()->dir, -2);
}

void TestStageWindow::zoomOutStopsBeforePanelsVanish()
{
    StageFixture f;
    f.window->addPatch(200, 200, filled(QSize(200, 200), Qt::red));
    f.scene(0)->setImage(filled(QSize(350, 220), Qt::green));
    // A hundred steps of 0.9 would take the zoom below 0.0001, so only a floor of at least 0.05
    // keeps the panels at 1 px or more.
    for (int i = 0; i < 100; ++i)
        f.canvas()->ChangeScale(-1);
    QVERIFY(f.pelkcore.videoScale.load() >= 0.05);
    for (const QRect& rect : f.canvas()->panelRects())
        QVERIFY2(rect.width() >= 1 && rect.height() >= 1, "a panel reached zero size");
    QVERIFY(!f.scene(0)->image().size().isEmpty());
    QCOMPARE(f.snap()->scale, f.pelkcore.videoScale.load());
    // The animation preview is never sampled at the stage zoom.
    QCOMPARE(f.pelkcore.animationPreviewScale.load(), 1.0);
}

void TestStageWindow::zoomRedrawsOnlyPausedScenes()
{
    StageFixture f;
    f.window->addPatch(400, 200, filled(QSize(400, 200), Qt::red));
    f.scene(0)->setImage(filled(QSize(350, 220), Qt::green));
    f.canvas()->ChangeScale(1);
    // While paused, both panels are redrawn at the new size: the scene's 350 x 220 becomes 385 x
    // 242, and the 400 x 200 patch becomes 440 x 220.
    QCOMPARE(f.scene(0)->image().size(), QSize(385, 242));
    QCOMPARE(GraphViewPatch::of(f.pelkcore.patch)->image().size(), QSize(440, 220));

    // While playing, scene frames come from the renderers at the new size.
    f.pelkcore.videoPlay.PlayPause = true;
    f.canvas()->ChangeScale(1);
    // The scene image keeps its 385 x 242 from the step before, because only the paused case
    // redraws scenes; the patch still follows its panel.
    QCOMPARE(f.scene(0)->image().size(), QSize(385, 242));
    QCOMPARE(GraphViewPatch::of(f.pelkcore.patch)->image().size(), GraphViewPatch::of(f.pelkcore.patch)->size());
    // A pressed panel is redrawn and stays pressed throughout: a frame handed over
    // while the redraw runs (here from inside its hand-over) is still dropped.
    f.pelkcore.videoPlay.PlayPause = false;
    GraphViewPatch* panel = f.scene(0);
    panel->pressed = true;
    bool sawPressed = true;
    // The handler runs in the middle of the redraw. It records whether the pressed flag holds at
    // that moment and tries to hand over a 5 x 5 frame, which must not survive.
    const auto late = connect(panel, &GraphViewPatch::updateMScene, this, [&] {
        sawPressed = sawPressed && panel->pressed.load();
        panel->setImage(filled(QSize(5, 5), Qt::red));
    });
    f.canvas()->ChangeScale(-1);
    // The lambda holds references to locals, so it is disconnected before they go out of scope.
    disconnect(late);
    QVERIFY(sawPressed);
    // The image matches the panel size, not 5 x 5, so the frame handed over during the redraw was
    // dropped.
    QCOMPARE(panel->image().size(), panel->size());
    QVERIFY(panel->pressed);
    panel->pressed = false;
}

void TestStageWindow::backgroundDragPansEveryPanel()
{
    StageFixture f;
    f.window->CreateDisplay();
    const QRect second = recordRect(f.canvas(), "Display 1");
    f.window->addPatch(200, 100, filled(QSize(200, 100), Qt::red));
    f.canvas()->applyScale(2.0);
    const QRect scene1 = f.scene(1)->geometry();
    const QRect patch = GraphViewPatch::of(f.pelkcore.patch)->geometry();
    QSignalSpy scrollSpy(f.canvas(), &LabelVideoPlayer::updateScrollBarsMaximum);

    // At zoom 2 the scenes end at about x 720 and the 200 x 100 patch shows as 400 x 200, so (850,
    // 450) lands on bare canvas and starts a pan.
    QTest::mousePress(f.canvas(), Qt::LeftButton, {}, QPoint(850, 450));
    QTest::mouseMove(f.canvas(), QPoint(900, 450));
    // A 50 px drag on screen moves each panel 50 px in geometry but only 25 in its record, because
    // 50 divided by the zoom of 2 is 25.
    QCOMPARE(f.scene(1)->geometry(), scene1.translated(50, 0));
    QCOMPARE(GraphViewPatch::of(f.pelkcore.patch)->geometry(), patch.translated(50, 0));
    QCOMPARE(recordRect(f.canvas(), "Display 1"), second.translated(25, 0));
    QCOMPARE(recordRect(f.canvas(), "patch"), QRect(25, 0, 200, 100));
    QCOMPARE(f.publishedRect("Display 1"), scene1.translated(50, 0));
    QCOMPARE(f.snap()->patchRect, patch.translated(50, 0));
    QTest::mouseRelease(f.canvas(), Qt::LeftButton, {}, QPoint(900, 450));
    // The scroll ranges are refreshed once, on release, rather than on every move.
    QCOMPARE(scrollSpy.count(), 1);

    // Moves without a button do not pan.
    f.hover(f.canvas(), QPoint(700, 300));
    QCOMPARE(f.scene(1)->geometry(), scene1.translated(50, 0));
}

void TestStageWindow::sceneDragAndResizeUpdateRecords()
{
    StageFixture f;
    f.canvas()->applyScale(2.0);
    GraphViewPatch* panel = f.scene(0);
    panel->setImage(filled(QSize(700, 440), Qt::green));
    QCOMPARE(panel->geometry(), QRect(0, 0, 700, 440));

    // Drag the panel so that its left edge lands on x = 101.
    QWidget* vp = panel->viewport();
    // Hovering first puts the cursor over the panel before the press, as a real pointer would.
    f.hover(vp, QPoint(100, 100));
    QTest::mousePress(vp, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(vp, QPoint(201, 141));
    QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(201, 141));
    // The drag is (101, 41) screen pixels. In the record that becomes (50, 20) at zoom 2, so the
    // halves 50.5 and 20.5 are rounded down.
    QCOMPARE(panel->pos(), QPoint(101, 41));
    QCOMPARE(recordRect(f.canvas(), "Display 0"), QRect(50, 20, 350, 220));
    QCOMPARE(f.publishedRect("Display 0"), QRect(101, 41, 700, 440));

    // Resize by the bottom-right corner to 301 x 151.
    const QPoint grip(695, 435);
    f.hover(vp, grip);
    QTest::mousePress(vp, Qt::LeftButton, {}, grip);
    QTest::mouseMove(vp, grip - QPoint(700 - 301, 440 - 151));
    QCOMPARE(panel->geometry(), QRect(101, 41, 301, 151));
    // The 301 x 151 size halves to 150.5 x 75.5 and is stored as 150 x 75, rounded down like the
    // position.
    QCOMPARE(recordRect(f.canvas(), "Display 0"), QRect(50, 20, 150, 75));
    QCOMPARE(panel->image().size(), QSize(301, 151));
    QVERIFY(panel->pressed); // still dragging
    QTest::mouseRelease(vp, Qt::LeftButton, {}, grip - QPoint(399, 289));
    QCOMPARE(f.publishedRect("Display 0"), QRect(101, 41, 301, 151));

    // A zoom step now starts from the new record.
    f.canvas()->applyScale(1.0);
    QCOMPARE(panel->geometry(), QRect(50, 20, 150, 75));
}

void TestStageWindow::lockedSceneIgnoresDrags()
{
    StageFixture f;
    GraphViewPatch* panel = f.scene(0);
    panel->lockedState = true;
    QWidget* vp = panel->viewport();
    f.hover(vp, QPoint(100, 100));
    QTest::mousePress(vp, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(vp, QPoint(150, 130));
    QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(150, 130));
    // A locked scene keeps both its geometry and its record after a full left-button drag.
    QCOMPARE(panel->geometry(), QRect(0, 0, 350, 220));
    QCOMPARE(recordRect(f.canvas(), "Display 0"), QRect(0, 0, 350, 220));
}

void TestStageWindow::middleDragOnScenePansAndPauses()
{
    StageFixture f;
    f.window->CreateDisplay();
    // Playback is started first so that the middle press can be seen to pause it.
    f.window->btn_startStopClicked();
    QVERIFY(f.pelkcore.videoPlay.PlayPause.load());

    GraphViewPatch* pressed = f.scene(1);
    const QPoint second = pressed->pos();
    QWidget* vp = pressed->viewport();
    QTest::mousePress(vp, Qt::MiddleButton, {}, QPoint(100, 100));
    QVERIFY(!f.pelkcore.videoPlay.PlayPause.load());
    // The play/pause button goes back to its play caption once the middle press pauses playback.
    QCOMPARE(child<QPushButton>(f.window, "btn_StartStop")->text(), QString("\u25B6"));
    QTest::mouseMove(vp, QPoint(130, 120));
    QTest::mouseRelease(vp, Qt::MiddleButton, {}, QPoint(130, 120));
    // Both scenes moved together: the stage panned.
    QCOMPARE(f.scene(0)->pos(), QPoint(30, 20));
    QCOMPARE(f.scene(1)->pos(), second + QPoint(30, 20));
    QCOMPARE(recordRect(f.canvas(), "Display 0"), QRect(30, 20, 350, 220));
    QCOMPARE(f.publishedRect("Display 0"), QRect(30, 20, 350, 220));
}

void TestStageWindow::rubberBandInZoomRectangleMode()
{
    StageFixture f;
    LabelScannerLayer* overlay = f.canvas()->lbl_Scanner;
    overlay->resize(f.canvas()->size());
    overlay->show();
    overlay->raise();
    QSignalSpy selected(f.canvas(), &LabelVideoPlayer::areaSelectedOk);

    QTest::mousePress(overlay, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(overlay, QPoint(40, 160));
    // The band is normalised whichever way it is dragged: from (100, 100) to (40, 160) gives left
    // 40, top 100, 60 x 60.
    QCOMPARE(overlay->lblSelectedArea->geometry(), QRect(40, 100, 60, 60));
    QTest::mouseRelease(overlay, Qt::LeftButton, {}, QPoint(40, 160));
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.at(0).at(0).toRect(), QRect(40, 100, 60, 60));
    QVERIFY(overlay->lblSelectedArea->isHidden());
    // After release the band is hidden and collapsed back to 1 x 1 at the origin.
    QCOMPARE(overlay->lblSelectedArea->geometry(), QRect(0, 0, 1, 1));

    // Up-left by 2 px stays a 1 x 1 band: nothing reported.
    QTest::mousePress(overlay, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(overlay, QPoint(98, 98));
    QTest::mouseRelease(overlay, Qt::LeftButton, {}, QPoint(98, 98));
    QCOMPARE(selected.count(), 1);

    QTest::mousePress(overlay, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(overlay, QPoint(90, 90));
    QTest::mouseRelease(overlay, Qt::LeftButton, {}, QPoint(90, 90));
    QCOMPARE(selected.count(), 2);
    // A 10 px drag up and left is big enough to report, as the normalised rectangle (90, 90, 10,
    // 10).
    QCOMPARE(selected.at(1).at(0).toRect(), QRect(90, 90, 10, 10));

    // A middle drag through the overlay pans the stage.
    QTest::mousePress(overlay, Qt::MiddleButton, {}, QPoint(300, 300));
    QTest::mouseMove(overlay, QPoint(310, 305));
    QTest::mouseRelease(overlay, Qt::MiddleButton, {}, QPoint(310, 305));
    QCOMPARE(f.scene(0)->pos(), QPoint(10, 5));
}

void TestStageWindow::tintedOverlayDrawsNoBandAndReportsClick()
{
    StageFixture f;
    LabelScannerLayer* overlay = f.canvas()->lbl_Scanner;
    overlay->setStyleSheet(LabelScannerLayer::tintedStyle());
    overlay->resize(f.canvas()->size());
    overlay->show();
    overlay->raise();
    QSignalSpy clicked(f.canvas(), &LabelVideoPlayer::onLabelScannerClicked);
    QSignalSpy selected(f.canvas(), &LabelVideoPlayer::areaSelectedOk);
    QTest::mousePress(overlay, Qt::LeftButton, {}, QPoint(100, 100));
    // With the tinted style a press is reported as a click straight away, and the drag that
    // follows draws no band and selects nothing.
    QCOMPARE(clicked.count(), 1);
    QTest::mouseMove(overlay, QPoint(200, 200));
    QCOMPARE(overlay->lblSelectedArea->size(), QSize(1, 1));
    QTest::mouseRelease(overlay, Qt::LeftButton, {}, QPoint(200, 200));
    QCOMPARE(selected.count(), 0);
}

void TestStageWindow::scrollMaximaAndScrollHandlers()
{
    StageFixture f;
    f.window->addPatch(200, 100, filled(QSize(200, 100), Qt::red));
    GraphViewPatch::of(f.pelkcore.patch)->setGeometry(-50, 40, 200, 100);
    QScrollArea* area = child<QScrollArea>(f.window, "scrAreaVideoPlayer");
    area->resize(900, 460);
    f.window->updateScrollBarsMaximum();
    // The ranges come from the panels' extent, including the patch's negative x of -50, and the
    // bars are kept always on.
    QCOMPARE(area->horizontalScrollBar()->maximum(), 1300);
    QCOMPARE(area->verticalScrollBar()->maximum(), 680);
    QCOMPARE(area->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(area->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // Laid out again (as after a project is opened, or a resize): the ranges stay,
    // so the bars keep a handle and a track instead of one bare handle.
    area->resize(901, 461);
    area->resize(900, 460);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(area->horizontalScrollBar()->maximum(), 1300);
    QCOMPARE(area->verticalScrollBar()->maximum(), 680);

    // Moving a bar moves every panel and rewrites its record; the stage follows.
    area->horizontalScrollBar()->setValue(30);
    // The scroll value moves every panel by minus that value: scene 0 goes from x 0 to -30, and
    // the patch from -50 to -80.
    QCOMPARE(f.scene(0)->pos(), QPoint(-30, 0));
    QCOMPARE(GraphViewPatch::of(f.pelkcore.patch)->pos(), QPoint(-80, 40));
    QCOMPARE(recordRect(f.canvas(), "Display 0").x(), -30);
    QCOMPARE(f.publishedRect("Display 0").x(), -30);

    // After a caller placed the panels itself, the bars follow without moving them,
    // and dragging a bar moves the panels again afterwards.
    f.window->itemsAlreadyMoved = true;
    // The bars are set to 40 and 20 without moving any panel, and the flag is then cleared for the
    // next call.
    f.window->updateScrollBarsMaximum(40, 20);
    QCOMPARE(f.scene(0)->pos(), QPoint(-30, 0));
    QCOMPARE(area->horizontalScrollBar()->value(), 40);
    QVERIFY(!f.window->itemsAlreadyMoved);
    area->verticalScrollBar()->setValue(25);
    // The vertical bar already stood at 20 from that call, so setting 25 moves the panels up by
    // only 5.
    QCOMPARE(f.scene(0)->pos(), QPoint(-30, -5));
}

void TestStageWindow::fitAndZoomToRectangle()
{
    StageFixture f;
    f.window->CreateDisplay();
    QSignalSpy scaleSpy(f.window, &VideoPlayerWindow::ScaleChanged);
    const QRect both = QRect(0, 0, 350, 220).united(recordRect(f.canvas(), "Display 1"));
    QVERIFY(f.window->fitToWindow());
    const QSize canvas = f.canvas()->size();
    // The fit zoom is the smaller of the two canvas-to-stage ratios, taken over the union of the
    // scene records, so the whole stage fits on both axes.
    const double s = std::min(canvas.width() / double(both.width()), canvas.height() / double(both.height()));
    QVERIFY(qFuzzyCompare(f.pelkcore.videoScale.load(), s));
    QCOMPARE(scaleSpy.count(), 1);
    QCOMPARE(f.scene(0)->pos(), QPoint(0, 0));
    QVERIFY(qFuzzyCompare(f.snap()->scale, s));
    QCOMPARE(f.publishedRect("Display 1"), f.scene(1)->geometry());
    QVERIFY(!f.window->itemsAlreadyMoved);

    f.canvas()->lbl_Scanner->show();
    const QRect band(0, 0, canvas.width() / 2, canvas.height() / 2);
    QVERIFY(f.window->zoomToRect(band));
    // The band is given in screen pixels, so band / s is its size in stage units; fitting half the
    // canvas therefore roughly doubles the zoom.
    const double zoomed = std::min(canvas.width() / (band.width() / s), canvas.height() / (band.height() / s));
    QVERIFY(qFuzzyCompare(f.pelkcore.videoScale.load(), zoomed));
    QVERIFY(f.canvas()->lbl_Scanner->isHidden());
    QCOMPARE(f.publishedRect("Display 0"), f.scene(0)->geometry());
}

void TestStageWindow::playPauseAndFrameButtons()
{
    StageFixture f;
    f.window->CreateDisplay();
    QSignalSpy start(f.window, &VideoPlayerWindow::startPlayback);
    QPushButton* play = child<QPushButton>(f.window, "btn_StartStop");
    QCOMPARE(play->text(), QString("\u25B6"));
    QTest::mouseClick(play, Qt::LeftButton);
    // A click on play switches the caption to pause, sets PlayPause, clears any pending command
    // and emits startPlayback once.
    QCOMPARE(play->text(), QString("\u0131\u0131"));
    QVERIFY(f.pelkcore.videoPlay.PlayPause.load());
    QCOMPARE(f.pelkcore.videoPlay.command.load(), PelkCore::Empty);
    QCOMPARE(start.count(), 1);

    QTest::mouseClick(play, Qt::LeftButton);
    QCOMPARE(play->text(), QString("\u25B6"));
    QVERIFY(!f.pelkcore.videoPlay.PlayPause.load());
    // Pausing does not emit startPlayback again.
    QCOMPARE(start.count(), 1);
    for (GraphViewPatch* panel : GraphViewPatch::of(f.pelkcore.lbl_Displays)) {
        const QImage shown = panel->image();
        QCOMPARE(shown.size(), panel->size());
        // When paused, every scene panel is cleared to a fully transparent image at its own size.
        QCOMPARE(qAlpha(shown.pixel(5, 5)), 0);
    }

    const QList<QPair<QPushButton*, PelkCore::VideoPlayerCommand>> buttons{
        {child<QPushButton>(f.window, "btn_MoveBegin"), PelkCore::MoveBegin},
        {child<QPushButton>(f.window, "btn_MovePreviousFrame"), PelkCore::MovePreviousFrame},
        {child<QPushButton>(f.window, "btn_MoveNextFrame"), PelkCore::MoveNextFrame},
        {child<QPushButton>(f.window, "btn_MoveEnd"), PelkCore::MoveEnd}};
    // Each frame button writes its own command into the model; no playback thread is needed to
    // read it.
    for (const auto& [button, command] : buttons) {
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(f.pelkcore.videoPlay.command.load(), command);
    }

    // A partial check already counts as hiding the background.
    child<QCheckBox>(f.window, "cbox_hideBackground")->setCheckState(Qt::PartiallyChecked);
    QVERIFY(f.pelkcore.hideVideoBackground.load());
    child<QCheckBox>(f.window, "cbox_hideBackground")->setCheckState(Qt::Unchecked);
    QVERIFY(!f.pelkcore.hideVideoBackground.load());
}

void TestStageWindow::resizeLaysOutTransportRow()
{
    StageFixture f;
    f.window->resize(1842, 982);
    f.window->ResizeItems();
    QPushButton* begin = child<QPushButton>(f.window, "btn_MoveBegin");
    // The transport row is 48 px high and sits at the bottom (982 - 48 = 934). Its buttons are 62
    // px wide with 48-point captions, and the canvas and scroll area share the 1842 x 934 above
    // it.
    QCOMPARE(begin->geometry(), QRect(740, 934, 62, 48));
    QCOMPARE(child<QPushButton>(f.window, "btn_MoveEnd")->geometry(), QRect(1060, 934, 62, 48));
    QCOMPARE(begin->font().pointSize(), 48);
    QCOMPARE(child<QCheckBox>(f.window, "cbox_hideBackground")->y(), 934);
    QCOMPARE(f.canvas()->size(), QSize(1842, 982 - 48));
    QCOMPARE(child<QScrollArea>(f.window, "scrAreaVideoPlayer")->size(), QSize(1842, 982 - 48));
}

void TestStageWindow::sceneRebuildByName()
{
    StageFixture f;
    f.window->addPatch(100, 100, filled(QSize(100, 100), Qt::red));
    f.scene(0)->setImage(filled(QSize(350, 220), Qt::green));
    // setImage marks the panel as updated and keeps a pixmap at the panel's 350 x 220 size.
    QVERIFY(f.scene(0)->mSceneUpdated);
    QCOMPARE(f.scene(0)->pixmap.size(), QSize(350, 220));
    QVERIFY(GraphViewPatch::of(f.pelkcore.patch)->mSceneUpdated);
    // A name that matches no panel is ignored.
    f.window->onUpdateMScene("Display 42");
}

QTEST_MAIN(TestStageWindow)
#include "tst_stagewindow.moc"
