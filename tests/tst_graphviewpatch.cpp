// The image panel: grips, drag and resize by real mouse events, the context
// menu of background-image panels, and the frame hand-over from any thread.
#include "Patch/graphviewpatch.h"
#include "engine/model/pelkcore.h"

#include <QtTest>

#include <QApplication>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QLabel>
#include <QScreen>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <memory>

#include <opencv2/core.hpp>

namespace {

// The owner's side of the hand-over: its slot rebuilds the scene of the panel
// with that name, and records what it saw.
class Owner : public QObject {
    Q_OBJECT
public:
    // These are the panels whose updateMScene signal is connected to this owner. The slot matches
    // them by object name.
    QList<GraphViewPatch*> panels;
    // calls, threads and shownPixels record one entry for each rebuild, in the order the rebuilds
    // ran.
    int calls = 0;
    QList<QThread*> threads;
    QList<QRgb> shownPixels;

    void watch(GraphViewPatch* panel)
    {
        panels << panel;
        // A string-based connect with the default connection type. A signal emitted on another
        // thread is queued to the owner's thread, and one emitted on the owner's thread is
        // delivered directly.
        connect(panel, SIGNAL(updateMScene(QString)), this, SLOT(onUpdateMScene(QString)));
    }

public slots:
    // Rebuilds every watched panel whose object name equals the signal's argument. For each one it
    // records the current thread and the pixmap's top-left pixel, or 0 when the pixmap is empty.
    void onUpdateMScene(QString name)
    {
        for (GraphViewPatch* panel : panels) {
            if (panel->objectName() != name)
                continue;
            panel->rebuildScene();
            ++calls;
            threads << QThread::currentThread();
            const QImage shown = panel->pixmap.toImage();
            shownPixels << (shown.isNull() ? 0u : shown.pixel(0, 0));
        }
    }
};

// Records the menu instead of running it modally.
class MenuPanel : public GraphViewPatch {
public:
    using GraphViewPatch::GraphViewPatch;
    int menuRuns = 0;
    QStringList entries;

protected:
    // Replaces the modal menu so that a click never blocks. Each run is counted, and the action
    // texts are copied after clearing the list, so the list always reflects the latest build.
    void execContextMenu(const QPoint&) override
    {
        ++menuRuns;
        entries.clear();
        for (QAction* action : contextMenu.actions())
            entries << action->text();
    }
};

// Returns an RGB32 image of one colour.
QImage filled(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Hover without any button: QTest only moves the cursor for that.
void hover(GraphViewPatch& panel, QPoint pos)
{
    // Sends the event to the viewport, where the panel receives its mouse events. The global
    // position is mapped from the local one so that both coordinates agree.
    QWidget* vp = panel.viewport();
    QMouseEvent event(QEvent::MouseMove, QPointF(pos), QPointF(vp->mapToGlobal(pos)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers the event synchronously, so the panel's state can be checked on the very
    // next line.
    QApplication::sendEvent(vp, &event);
}

} // namespace

// Every case runs in a new 600 by 600 host window built in init. Panels are children of the host,
// so destroying the host in cleanup also destroys every panel a case created.
class TestGraphViewPatch : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void gripCursors_data();
    void gripCursors();
    void arrowKeepsLastGrip();
    void dragMovesPanel();
    void gripResize_data();
    void gripResize();
    void gripDragKeepsEdgesUnderMouse_data();
    void gripDragKeepsEdgesUnderMouse();
    void minimumSize_data();
    void minimumSize();
    void lockedPanelStaysPut();
    void middleDragNeverMoves();
    void releaseReportsSize();
    void resizeStepRescalesImage();
    void contextMenuEntries_data();
    void contextMenuEntries();
    void menuActionsEmitName();
    void modalMenuDeleteLater();
    void modalMenuDismissEndsPress();
    void framesDroppedWhilePressed();
    void guiThreadHandOverIsSynchronous();
    void workerHandOverShowsLastFrame();
    void workerFramesDroppedWhilePressed();
    void severalProducers();
    void framesUpdateTheSameItem_data();
    void framesUpdateTheSameItem();
    void overlappingPanelsRepaintAsAWhole_data();
    void overlappingPanelsRepaintAsAWhole();

private:
    std::unique_ptr<QWidget> host;
    GraphViewPatch* makePanel(const QString& name, QRect geometry = QRect(100, 100, 100, 100));
};

void TestGraphViewPatch::initTestCase()
{
    // QSignalSpy stores signal arguments as QVariant. These pointer types must be registered as
    // meta types before the spies can record them, for example the QPushButton* that MousePressed
    // carries.
    qRegisterMetaType<QPushButton*>();
    qRegisterMetaType<QMouseEvent*>();
}

void TestGraphViewPatch::init()
{
    host = std::make_unique<QWidget>();
    host->resize(600, 600);
    host->show();
    // Waits until the host is exposed, so that mapped positions and synthetic mouse events reach a
    // window that is actually shown.
    QVERIFY(QTest::qWaitForWindowExposed(host.get()));
}

void TestGraphViewPatch::cleanup()
{
    // Deleting the host deletes every panel created on it.
    host.reset();
}

// Panels start at (100,100) with size 100 by 100 unless given other geometry. The grip, drag and
// resize tables below assume this geometry.
GraphViewPatch* TestGraphViewPatch::makePanel(const QString& name, QRect geometry)
{
    auto* panel = new GraphViewPatch(QSize(3500, 3500), host.get());
    panel->setObjectName(name);
    panel->setGeometry(geometry);
    panel->show();
    return panel;
}

// For a 100 by 100 panel the rows pin down the grips. Edge bands are 9 pixels deep: x from 1 to 9
// or 91 to 99, and likewise for y. Corner squares cover from 1 to 19 or from 81 to 99 on both
// axes. Column 0 and row 0 give the arrow, except that the top band also covers x = 0. The centre
// and the pixels just inside the bands give the arrow with no grip (dir -1).
void TestGraphViewPatch::gripCursors_data()
{
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<int>("shape");
    QTest::addColumn<int>("dir"); // -1: no grip
    const int arrow = Qt::ArrowCursor, fdiag = Qt::SizeFDiagCursor, bdiag = Qt::SizeBDiagCursor;
    const int hor = Qt::SizeHorCursor, ver = Qt::SizeVerCursor;
    QTest::newRow("x=0") << QPoint(0, 50) << arrow << -1;
    QTest::newRow("y=0") << QPoint(50, 0) << arrow << -1;
    QTest::newRow("origin") << QPoint(0, 0) << arrow << -1;
    // x = 0 is outside the corner, but the top band spans the whole width.
    QTest::newRow("(0,5) top band") << QPoint(0, 5) << ver << int(GraphViewPatch::Top);
    QTest::newRow("centre") << QPoint(50, 50) << arrow << -1;
    QTest::newRow("(5,5) top-left") << QPoint(5, 5) << fdiag << int(GraphViewPatch::TopLeft);
    QTest::newRow("(1,1) top-left") << QPoint(1, 1) << fdiag << int(GraphViewPatch::TopLeft);
    QTest::newRow("(19,19) top-left") << QPoint(19, 19) << fdiag << int(GraphViewPatch::TopLeft);
    QTest::newRow("(95,95) bottom-right") << QPoint(95, 95) << fdiag << int(GraphViewPatch::BottomRight);
    QTest::newRow("(81,81) bottom-right") << QPoint(81, 81) << fdiag << int(GraphViewPatch::BottomRight);
    QTest::newRow("(5,95) bottom-left") << QPoint(5, 95) << bdiag << int(GraphViewPatch::BottomLeft);
    QTest::newRow("(95,5) top-right") << QPoint(95, 5) << bdiag << int(GraphViewPatch::TopRight);
    QTest::newRow("(5,50) left") << QPoint(5, 50) << hor << int(GraphViewPatch::Left);
    QTest::newRow("(9,50) left") << QPoint(9, 50) << hor << int(GraphViewPatch::Left);
    QTest::newRow("(10,50) none") << QPoint(10, 50) << arrow << -1;
    QTest::newRow("(91,50) right") << QPoint(91, 50) << hor << int(GraphViewPatch::Right);
    QTest::newRow("(99,50) right") << QPoint(99, 50) << hor << int(GraphViewPatch::Right);
    QTest::newRow("(90,50) none") << QPoint(90, 50) << arrow << -1;
    QTest::newRow("(50,5) top") << QPoint(50, 5) << ver << int(GraphViewPatch::Top);
    QTest::newRow("(20,5) top, past corner") << QPoint(20, 5) << ver << int(GraphViewPatch::Top);
    QTest::newRow("(50,95) bottom") << QPoint(50, 95) << ver << int(GraphViewPatch::Bottom);
    QTest::newRow("(50,10) none") << QPoint(50, 10) << arrow << -1;
}

// Checks the cursor on both the panel and its viewport, and the resulting resizeDir. A grip
// overwrites resizeDir, while an arrow position leaves the seeded value in place.
void TestGraphViewPatch::gripCursors()
{
    QFETCH(QPoint, pos);
    QFETCH(int, shape);
    QFETCH(int, dir);
    GraphViewPatch* panel = makePanel("scene_0");
    // Start from a grip that no row expects, so a stale value would show.
    panel->resizeDir = dir == int(GraphViewPatch::Bottom) ? GraphViewPatch::Top : GraphViewPatch::Bottom;
    const GraphViewPatch::ResizeDir before = panel->resizeDir;
    hover(*panel, pos);
    QCOMPARE(int(panel->cursor().shape()), shape);
    // What the user sees inside the view.
    QCOMPARE(int(panel->viewport()->cursor().shape()), shape);
    // For arrow rows resizeDir must still hold the seeded value, so moving off a grip never resets
    // it.
    QCOMPARE(int(panel->resizeDir), dir == -1 ? int(before) : dir);
}

// After a hover over the left grip and then over the centre, the cursor is an arrow but resizeDir
// is still Left. A press must go by the grip currently under the mouse, not by the remembered
// direction.
void TestGraphViewPatch::arrowKeepsLastGrip()
{
    GraphViewPatch* panel = makePanel("scene_0");
    hover(*panel, QPoint(5, 50));
    QCOMPARE(panel->resizeDir, GraphViewPatch::Left);
    hover(*panel, QPoint(50, 50));
    QCOMPARE(panel->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(panel->resizeDir, GraphViewPatch::Left);
    // An arrow press drags, it does not resize by the remembered grip.
    QTest::mousePress(panel->viewport(), Qt::LeftButton, {}, QPoint(50, 50));
    QVERIFY(!panel->resizeMod);
    QTest::mouseMove(panel->viewport(), QPoint(60, 50));
    // A 10-pixel move shifts the panel 10 pixels right and leaves its size alone.
    QCOMPARE(panel->geometry(), QRect(110, 100, 100, 100));
    QTest::mouseRelease(panel->viewport(), Qt::LeftButton, {}, QPoint(50, 50));
}

// A left press at an arrow position starts a move. Each move while pressed shifts the panel and
// emits MouseMoved with the panel's name, the change in position and false. The press emits
// MousePressed with btn.
void TestGraphViewPatch::dragMovesPanel()
{
    GraphViewPatch* panel = makePanel("scene_1");
    QSignalSpy moved(panel, &GraphViewPatch::MouseMoved);
    QSignalSpy pressedSpy(panel, &GraphViewPatch::MousePressed);
    auto* marker = new QPushButton(host.get());
    // btn is passed unchanged as the argument of MousePressed.
    panel->btn = marker;

    hover(*panel, QPoint(50, 50));
    QTest::mousePress(panel->viewport(), Qt::LeftButton, {}, QPoint(50, 50));
    QCOMPARE(pressedSpy.count(), 1);
    QCOMPARE(pressedSpy.at(0).at(0).value<QPushButton*>(), marker);
    QVERIFY(panel->pressed);
    QVERIFY(!panel->resizeMod);

    // The mouse goes to (160, 145) in the host; the event is panel-local.
    QTest::mouseMove(panel->viewport(), QPoint(60, 45));
    // The panel moves by the mouse's offset from the press point: (60,45) minus (50,50) is
    // (10,-5), which gives (110,95).
    QCOMPARE(panel->pos(), QPoint(110, 95));
    QCOMPARE(panel->size(), QSize(100, 100));
    // Next step: the mouse to (130, 185) in the host, relative to the moved panel.
    QTest::mouseMove(panel->viewport(), QPoint(130 - 110, 185 - 95));
    QCOMPARE(panel->pos(), QPoint(80, 135));

    QCOMPARE(moved.count(), 2);
    QCOMPARE(moved.at(0), (QVariantList{QString("scene_1"), 10, -5, false}));
    QCOMPARE(moved.at(1), (QVariantList{QString("scene_1"), -30, 40, false}));

    // No bound: the panel may leave its parent.
    QTest::mouseMove(panel->viewport(), QPoint(50 - 300, 50 - 400));
    // (-250,-350) minus (50,50) is (-300,-400), which takes the panel from (80,135) to
    // (-220,-265).
    QCOMPARE(panel->pos(), QPoint(-220, -265));

    QTest::mouseRelease(panel->viewport(), Qt::LeftButton, {}, QPoint(50, 50));
    QVERIFY(!panel->pressed);
    // Hovering after the release no longer moves it.
    hover(*panel, QPoint(70, 70));
    QCOMPARE(panel->pos(), QPoint(-220, -265));
    // Three MouseMoved signals: the two checked above plus the one past the parent's edge. The
    // hover after the release adds none.
    QCOMPARE(moved.count(), 3);
}

// Grab and release points are panel-local on the 100 by 100 panel at (100,100). The right and
// bottom grips leave the position alone and report 0,0. The left and top grips move the origin by
// the drag and report that change.
void TestGraphViewPatch::gripResize_data()
{
    QTest::addColumn<QPoint>("grab");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("dy");
    QTest::newRow("right +30") << QPoint(95, 50) << QPoint(125, 50) << QRect(100, 100, 130, 100) << 0 << 0;
    QTest::newRow("left -30") << QPoint(5, 50) << QPoint(-25, 50) << QRect(70, 100, 130, 100) << -30 << 0;
    QTest::newRow("top -30") << QPoint(50, 5) << QPoint(50, -25) << QRect(100, 70, 100, 130) << 0 << -30;
    QTest::newRow("bottom +30") << QPoint(50, 95) << QPoint(50, 125) << QRect(100, 100, 100, 130) << 0 << 0;
    // Dragging the top-left grip by (20,10) moves the origin to (120,110) and shrinks the panel to
    // 80 by 90.
    QTest::newRow("top-left shrinks") << QPoint(5, 5) << QPoint(25, 15) << QRect(120, 110, 80, 90) << 20 << 10;
    // Dragging the bottom-left grip by (-10,10) moves the left edge to 90, making the width 110.
    // It lowers the bottom edge, making the height 110, and the y position does not change.
    QTest::newRow("bottom-left") << QPoint(5, 95) << QPoint(-5, 105) << QRect(90, 100, 110, 110) << -10 << 0;
}

void TestGraphViewPatch::gripResize()
{
    QFETCH(QPoint, grab);
    QFETCH(QPoint, to);
    QFETCH(QRect, geometry);
    QFETCH(int, dx);
    QFETCH(int, dy);
    GraphViewPatch* panel = makePanel("scene_2");
    QSignalSpy moved(panel, &GraphViewPatch::MouseMoved);

    hover(*panel, grab);
    QTest::mousePress(panel->viewport(), Qt::LeftButton, {}, grab);
    // A press on a grip sets resizeMod, which a press at an arrow position does not.
    QVERIFY(panel->resizeMod);
    QTest::mouseMove(panel->viewport(), to);
    QCOMPARE(panel->geometry(), geometry);
    QCOMPARE(moved.count(), 1);
    QCOMPARE(moved.at(0), (QVariantList{QString("scene_2"), dx, dy, true}));
    // The scene follows the new size.
    QCOMPARE(panel->m_scene->sceneRect(), QRectF(0, 0, geometry.width(), geometry.height()));

    QTest::mouseRelease(panel->viewport(), Qt::LeftButton, {}, to);
    QVERIFY(!panel->resizeMod);
    QVERIFY(!panel->pressed);
}

// Over four successive steps, the mouse must keep its distance to each edge the grip holds, and
// every other edge must stay where it started. Measuring each step against a reference that moves
// with the panel would break these checks.
void TestGraphViewPatch::gripDragKeepsEdgesUnderMouse_data()
{
    QTest::addColumn<QPoint>("grab");
    QTest::addColumn<QPoint>("step");
    // Which edges the grip moves: -1 left/top, +1 right/bottom, 0 none.
    QTest::addColumn<int>("hEdge");
    QTest::addColumn<int>("vEdge");
    QTest::newRow("left") << QPoint(5, 50) << QPoint(-10, 3) << -1 << 0;
    QTest::newRow("top-left") << QPoint(5, 5) << QPoint(-10, -7) << -1 << -1;
    QTest::newRow("top") << QPoint(50, 5) << QPoint(4, -10) << 0 << -1;
    QTest::newRow("top-right") << QPoint(95, 5) << QPoint(10, -10) << 1 << -1;
    QTest::newRow("right") << QPoint(95, 50) << QPoint(10, -3) << 1 << 0;
    QTest::newRow("bottom-right") << QPoint(95, 95) << QPoint(10, 8) << 1 << 1;
    QTest::newRow("bottom") << QPoint(50, 95) << QPoint(-4, 10) << 0 << 1;
    QTest::newRow("bottom-left") << QPoint(5, 95) << QPoint(-10, 10) << -1 << 1;
    // Moving the top-right grip down and to the left shrinks the panel in both directions.
    QTest::newRow("top-right shrinking") << QPoint(95, 5) << QPoint(-10, 10) << 1 << -1;
}

void TestGraphViewPatch::gripDragKeepsEdgesUnderMouse()
{
    QFETCH(QPoint, grab);
    QFETCH(QPoint, step);
    QFETCH(int, hEdge);
    QFETCH(int, vEdge);
    GraphViewPatch* panel = makePanel("lblBack_0");
    QSignalSpy moved(panel, &GraphViewPatch::MouseMoved);
    const QRect start = panel->geometry();

    // Distances, in the host, from the mouse to each edge (right/bottom exclusive).
    QPoint mouse = start.topLeft() + grab;
    auto offsets = [&](const QRect& g) {
        return QList<int>{mouse.x() - g.left(), g.left() + g.width() - mouse.x(), mouse.y() - g.top(),
                          g.top() + g.height() - mouse.y()};
    };
    const QList<int> first = offsets(start);

    hover(*panel, grab);
    QTest::mousePress(panel->viewport(), Qt::LeftButton, {}, grab);
    for (int i = 1; i <= 4; ++i) {
        const QRect before = panel->geometry();
        mouse += step;
        // Converts the mouse to panel-local coordinates using the geometry before this step, as a
        // real cursor over a moving panel would be.
        QTest::mouseMove(panel->viewport(), mouse - before.topLeft());
        const QRect g = panel->geometry();
        const QList<int> now = offsets(g);
        if (hEdge == -1)
            QCOMPARE(now[0], first[0]);
        if (hEdge == 1)
            QCOMPARE(now[1], first[1]);
        if (vEdge == -1)
            QCOMPARE(now[2], first[2]);
        if (vEdge == 1)
            QCOMPARE(now[3], first[3]);
        // The edges the grip does not hold stay where they were.
        if (hEdge != -1)
            QCOMPARE(g.left(), start.left());
        if (hEdge != 1)
            QCOMPARE(g.left() + g.width(), start.left() + start.width());
        if (vEdge != -1)
            QCOMPARE(g.top(), start.top());
        if (vEdge != 1)
            QCOMPARE(g.top() + g.height(), start.top() + start.height());
        QCOMPARE(moved.count(), i);
        // MouseMoved reports how far the panel's top-left moved during this step, with true for a
        // resize.
        QCOMPARE(moved.last(), (QVariantList{panel->objectName(), g.x() - before.x(), g.y() - before.y(), true}));
    }
    QTest::mouseRelease(panel->viewport(), Qt::LeftButton, {}, mouse - panel->pos());
}

// For each grip, one point would leave 19 pixels and another leaves 20. For example, the right
// grip grabbed at x 95: moved to 14 the width would be 100 + 14 - 95 = 19, which is refused; moved
// to 15 it is 20, which is applied.
void TestGraphViewPatch::minimumSize_data()
{
    QTest::addColumn<QPoint>("grab");
    QTest::addColumn<QPoint>("refused"); // leaves 19 pixels
    QTest::addColumn<QPoint>("applied"); // leaves 20 pixels
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("right") << QPoint(95, 50) << QPoint(14, 50) << QPoint(15, 50) << QRect(100, 100, 20, 100);
    // For the left grip, moving from 5 to 85 narrows the panel by 80 to 20 and puts the left edge
    // at 180.
    QTest::newRow("left") << QPoint(5, 50) << QPoint(86, 50) << QPoint(85, 50) << QRect(180, 100, 20, 100);
    QTest::newRow("bottom") << QPoint(50, 95) << QPoint(50, 14) << QPoint(50, 15) << QRect(100, 100, 100, 20);
    QTest::newRow("top-left, height") << QPoint(5, 5) << QPoint(5, 86) << QPoint(5, 85) << QRect(100, 180, 100, 20);
}

void TestGraphViewPatch::minimumSize()
{
    QFETCH(QPoint, grab);
    QFETCH(QPoint, refused);
    QFETCH(QPoint, applied);
    QFETCH(QRect, geometry);
    GraphViewPatch* panel = makePanel("scene_3");
    QSignalSpy moved(panel, &GraphViewPatch::MouseMoved);
    hover(*panel, grab);
    QTest::mousePress(panel->viewport(), Qt::LeftButton, {}, grab);

    QTest::mouseMove(panel->viewport(), refused);
    // A refused step leaves the geometry alone and emits nothing.
    QCOMPARE(panel->geometry(), QRect(100, 100, 100, 100));
    QCOMPARE(moved.count(), 0);

    // The next step is measured from the same reference point.
    QTest::mouseMove(panel->viewport(), applied);
    // The refused step did not move the reference, so (15,50) counts as 80 pixels from the grab
    // point, not as 1 pixel beyond the refused point.
    QCOMPARE(panel->geometry(), geometry);
    QCOMPARE(moved.count(), 1);
    QTest::mouseRelease(panel->viewport(), Qt::LeftButton, {}, applied);
}

// A locked panel neither resizes nor moves. The grip cursor still shows, and each release still
// emits MouseReleased.
void TestGraphViewPatch::lockedPanelStaysPut()
{
    GraphViewPatch* panel = makePanel("lblBack_1");
    panel->lockedState = true;
    QSignalSpy moved(panel, &GraphViewPatch::MouseMoved);
    QSignalSpy released(panel, &GraphViewPatch::MouseReleased);

    hover(*panel, QPoint(95, 50));
    // Locking does not change the grip cursor.
    QCOMPARE(panel->cursor().shape(), Qt::SizeHorCursor);
    QTest::mousePress(panel->viewport(), Qt::LeftButton, {}, QPoint(95, 50));
    QTest::mouseMove(panel->viewport(), QPoint(140, 50));
    QTest::mouseRelease(panel->viewport(), Qt::LeftButton, {}, QPoint(140, 50));

    hover(*panel, QPoint(50, 50));
    QCOMPARE(panel->cursor().shape(), Qt::ArrowCursor);
    QTest::mousePress(panel->viewport(), Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mouseMove(panel->viewport(), QPoint(80, 90));
    QTest::mouseRelease(panel->viewport(), Qt::LeftButton, {}, QPoint(80, 90));

    QCOMPARE(panel->geometry(), QRect(100, 100, 100, 100));
    QCOMPARE(moved.count(), 0);
    QCOMPARE(released.count(), 2);
}

// Middle-button drags, from the centre and from the right grip, emit withMouseWheelMoved on every
// move and never move or resize the panel.
void TestGraphViewPatch::middleDragNeverMoves()
{
    GraphViewPatch* panel = makePanel("scene_4");
    QSignalSpy moved(panel, &GraphViewPatch::MouseMoved);
    QSignalSpy wheelMoved(panel, &GraphViewPatch::withMouseWheelMoved);
    QSignalSpy clicked(panel, &GraphViewPatch::MouseClicked);
    QSignalSpy pressedSpy(panel, &GraphViewPatch::MousePressed);

    // Also from a grip: the middle button never resizes either.
    for (const QPoint start : {QPoint(50, 50), QPoint(95, 50)}) {
        hover(*panel, start);
        QTest::mousePress(panel->viewport(), Qt::MiddleButton, {}, start);
        for (int i = 1; i <= 3; ++i)
            QTest::mouseMove(panel->viewport(), start + QPoint(15 * i, 10 * i));
        QTest::mouseRelease(panel->viewport(), Qt::MiddleButton, {}, start + QPoint(45, 30));
    }
    QCOMPARE(panel->geometry(), QRect(100, 100, 100, 100));
    QCOMPARE(moved.count(), 0);
    // Two drags of three moves each give 6 signals.
    QCOMPARE(wheelMoved.count(), 6);
    // Each of the two middle-button presses gives one MouseClicked and one MousePressed.
    QCOMPARE(clicked.count(), 2);
    QCOMPARE(pressedSpy.count(), 2);
}

// MouseReleased carries the panel's size at the moment of release, after a left click and after a
// right click alike.
void TestGraphViewPatch::releaseReportsSize()
{
    GraphViewPatch* panel = makePanel("scene_5", QRect(10, 20, 120, 80));
    QSignalSpy released(panel, &GraphViewPatch::MouseReleased);

    QTest::mouseClick(panel->viewport(), Qt::LeftButton, {}, QPoint(60, 40));
    QTest::mouseClick(panel->viewport(), Qt::RightButton, {}, QPoint(60, 40));
    QCOMPARE(released.count(), 2);
    QCOMPARE(released.at(0).at(0).toSize(), QSize(120, 80));
    QCOMPARE(released.at(1).at(0).toSize(), QSize(120, 80));

    // On this 120 by 80 panel, (60,75) lies in the bottom grip band. Dragging it 20 pixels down
    // makes the height 100.
    hover(*panel, QPoint(60, 75));
    QTest::mousePress(panel->viewport(), Qt::LeftButton, {}, QPoint(60, 75));
    QTest::mouseMove(panel->viewport(), QPoint(60, 95));
    QTest::mouseRelease(panel->viewport(), Qt::LeftButton, {}, QPoint(60, 95));
    QCOMPARE(released.count(), 3);
    QCOMPARE(released.at(2).at(0).toSize(), QSize(120, 100));
}

// A resize step stores the frame rescaled to the new size. The frame is handed on for display only
// if pressed is false when the step ends.
void TestGraphViewPatch::resizeStepRescalesImage()
{
    GraphViewPatch* panel = makePanel("lblBack_2");
    Owner owner;
    owner.watch(panel);
    panel->setImage(filled(QSize(100, 100), Qt::red));
    // One rebuild for the first frame, since nothing is pressed yet.
    QCOMPARE(owner.calls, 1);

    // Without the owner's help the frame is stored rescaled but not shown.
    QSignalSpy updates(panel, &GraphViewPatch::updateMScene);
    hover(*panel, QPoint(95, 50));
    QTest::mousePress(panel->viewport(), Qt::LeftButton, {}, QPoint(95, 50));
    QTest::mouseMove(panel->viewport(), QPoint(125, 50));
    // After a 30-pixel step, image() is already 130 by 100, but no update was emitted and the
    // pixmap is still the old 100 by 100.
    QCOMPARE(panel->image().size(), QSize(130, 100));
    QCOMPARE(updates.count(), 0);
    QCOMPARE(panel->pixmap.size(), QSize(100, 100));

    // An owner that clears pressed in its MouseMoved slot sees every step.
    connect(panel, &GraphViewPatch::MouseMoved, &owner, [panel] { panel->pressed = false; });
    // 145 is 50 pixels past the grab point, so the width becomes 150. With pressed cleared by the
    // slot, this step's frame is handed on: one update, and a 150 by 100 pixmap that is red up to
    // its far corner.
    QTest::mouseMove(panel->viewport(), QPoint(145, 50));
    QCOMPARE(panel->size(), QSize(150, 100));
    QCOMPARE(updates.count(), 1);
    QCOMPARE(panel->pixmap.size(), QSize(150, 100));
    QCOMPARE(panel->pixmap.toImage().pixel(149, 99), QColor(Qt::red).rgb());
    QCOMPARE(panel->m_scene->sceneRect(), QRectF(0, 0, 150, 100));
    QTest::mouseRelease(panel->viewport(), Qt::LeftButton, {}, QPoint(145, 50));
}

// Only right clicks open the menu, and only on panels named lblBack_ followed by a number, matched
// case-sensitively. Other buttons, other names and an empty name open nothing.
void TestGraphViewPatch::contextMenuEntries_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("opens");
    QTest::newRow("lblBack_0 right") << "lblBack_0" << int(Qt::RightButton) << true;
    QTest::newRow("lblBack_12 right") << "lblBack_12" << int(Qt::RightButton) << true;
    QTest::newRow("lblBack_0 left") << "lblBack_0" << int(Qt::LeftButton) << false;
    QTest::newRow("lblBack_0 middle") << "lblBack_0" << int(Qt::MiddleButton) << false;
    QTest::newRow("scene panel") << "display_0" << int(Qt::RightButton) << false;
    QTest::newRow("other case") << "LBLBACK_0" << int(Qt::RightButton) << false;
    QTest::newRow("no name") << "" << int(Qt::RightButton) << false;
}

void TestGraphViewPatch::contextMenuEntries()
{
    QFETCH(QString, name);
    QFETCH(int, button);
    QFETCH(bool, opens);
    // MenuPanel records the menu instead of running it, so the click does not block.
    auto* panel = new MenuPanel(QSize(3500, 3500), host.get());
    panel->setObjectName(name);
    panel->setGeometry(100, 100, 100, 100);
    panel->show();
    QSignalSpy pressedSpy(panel, &GraphViewPatch::MousePressed);

    // Twice: the menu is rebuilt, not appended to.
    for (int i = 0; i < 2; ++i)
        QTest::mouseClick(panel->viewport(), Qt::MouseButton(button), {}, QPoint(50, 50));
    // MousePressed fires on every press, whether or not a menu opens.
    QCOMPARE(pressedSpy.count(), 2);
    QCOMPARE(panel->menuRuns, opens ? 2 : 0);
    if (opens)
        QCOMPARE(panel->entries, (QStringList{"Lock Image", "Delete Image"}));
}

// Triggers the actions directly. The first emits EmbedLabel and the second emits
// deleteGraphViewPatch, each carrying the panel's object name.
void TestGraphViewPatch::menuActionsEmitName()
{
    GraphViewPatch* panel = makePanel("lblBack_7");
    QSignalSpy embed(panel, &GraphViewPatch::EmbedLabel);
    QSignalSpy remove(panel, &GraphViewPatch::deleteGraphViewPatch);
    panel->buildContextMenu();
    QCOMPARE(panel->contextMenu.actions().size(), 2);
    panel->contextMenu.actions().at(0)->trigger();
    QCOMPARE(embed.count(), 1);
    QCOMPARE(embed.at(0).at(0).toString(), QString("lblBack_7"));
    QCOMPARE(remove.count(), 0);
    panel->contextMenu.actions().at(1)->trigger();
    QCOMPARE(remove.count(), 1);
    QCOMPARE(remove.at(0).at(0).toString(), QString("lblBack_7"));
}

void TestGraphViewPatch::modalMenuDeleteLater()
{
    // The real menu, run modally inside the press; choosing "Delete Image"
    // makes the owner delete the panel while the menu is still open.
    GraphViewPatch* panel = makePanel("lblBack_3");
    // The QPointer becomes null once the panel is destroyed, which deleteLater defers to the event
    // loop.
    QPointer<GraphViewPatch> guard(panel);
    QString deleted;
    connect(panel, &GraphViewPatch::deleteGraphViewPatch, host.get(), [&deleted, panel](const QString& name) {
        deleted = name;
        // deleteLater rather than delete: when this slot runs, the panel is still inside its own
        // mouse handler and the menu's exec.
        panel->deleteLater();
    });
    bool menuSeen = false;
    // The menu's exec runs its own event loop, which fires this single-shot timer while the press
    // is still in progress. The timer selects the second action and presses Return.
    QTimer::singleShot(0, [&menuSeen] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // If no menu is open when the timer fires, nothing is chosen and the menuSeen check fails.
        if (!menu)
            return;
        menuSeen = true;
        menu->setActiveAction(menu->actions().at(1));
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QTest::mousePress(panel->viewport(), Qt::RightButton, {}, QPoint(50, 50));
    QVERIFY(menuSeen);
    QCOMPARE(deleted, QString("lblBack_3"));
    // QTRY_VERIFY keeps the event loop running until the deferred deletion has happened.
    QTRY_VERIFY(guard.isNull());
}

// Escape closes the menu without triggering an action. The press must not stay active, even though
// no release ever reached the panel.
void TestGraphViewPatch::modalMenuDismissEndsPress()
{
    GraphViewPatch* panel = makePanel("lblBack_4");
    QSignalSpy embed(panel, &GraphViewPatch::EmbedLabel);
    QSignalSpy remove(panel, &GraphViewPatch::deleteGraphViewPatch);
    bool menuSeen = false;
    QTimer::singleShot(0, [&menuSeen] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        menuSeen = true;
        QTest::keyClick(menu, Qt::Key_Escape);
    });
    QTest::mousePress(panel->viewport(), Qt::RightButton, {}, QPoint(50, 50));
    QVERIFY(menuSeen);
    QCOMPARE(embed.count() + remove.count(), 0);
    // The menu swallowed the release: the panel must not follow the bare mouse.
    QVERIFY(!panel->pressed);
    hover(*panel, QPoint(80, 80));
    // A move with no button held after the dismissed menu must not drag the panel.
    QCOMPARE(panel->geometry(), QRect(100, 100, 100, 100));
    // Frames are accepted again.
    QSignalSpy updates(panel, &GraphViewPatch::updateMScene);
    panel->setImage(filled(QSize(10, 10), Qt::green));
    // A single update shows that frames are no longer blocked by a press.
    QCOMPARE(updates.count(), 1);
}

// While the left button is held, setImage drops each frame. Neither image() nor the pixmap
// changes, and no update is emitted.
void TestGraphViewPatch::framesDroppedWhilePressed()
{
    GraphViewPatch* panel = makePanel("scene_6");
    Owner owner;
    owner.watch(panel);
    panel->setImage(filled(QSize(100, 100), Qt::blue));
    QCOMPARE(owner.calls, 1);

    QSignalSpy updates(panel, &GraphViewPatch::updateMScene);
    QTest::mousePress(panel->viewport(), Qt::LeftButton, {}, QPoint(50, 50));
    panel->setImage(filled(QSize(100, 100), Qt::red));
    QCOMPARE(updates.count(), 0);
    // image() is still blue, so the dropped frame was not even stored.
    QCOMPARE(panel->image().pixel(0, 0), QColor(Qt::blue).rgb());
    QCOMPARE(panel->pixmap.toImage().pixel(0, 0), QColor(Qt::blue).rgb());
    QTest::mouseRelease(panel->viewport(), Qt::LeftButton, {}, QPoint(50, 50));

    // The dropped frame is not replayed at the release; the next one shows.
    QCOMPARE(updates.count(), 0);
    panel->setImage(filled(QSize(100, 100), Qt::yellow));
    // After the release the next frame is shown at once.
    QCOMPARE(updates.count(), 1);
    QCOMPARE(panel->pixmap.toImage().pixel(0, 0), QColor(Qt::yellow).rgb());
}

// On the GUI thread, setImage emits updateMScene directly, so the owner's rebuild has run before
// setImage returns. mSceneUpdated is false at the emit and true again afterwards.
void TestGraphViewPatch::guiThreadHandOverIsSynchronous()
{
    GraphViewPatch* panel = makePanel("scene_7", QRect(0, 0, 160, 90));
    // Starts as true, so the lambda can show that setImage cleared it before emitting.
    panel->mSceneUpdated = true;
    bool clearedAtEmit = false;
    // Connected before the owner, so it sees the panel as the owner's slot does.
    connect(panel, &GraphViewPatch::updateMScene, host.get(),
            [&clearedAtEmit, panel] { clearedAtEmit = !panel->mSceneUpdated; }, Qt::DirectConnection);
    Owner owner;
    owner.watch(panel);
    QPointer<QGraphicsScene> oldScene(panel->m_scene);

    QImage frame = filled(QSize(64, 48), Qt::red);
    // A marker pixel in the bottom-right corner shows that the pixmap holds the whole frame,
    // unscaled and not flipped.
    frame.setPixel(63, 47, qRgb(1, 2, 3));
    panel->setImage(frame);

    QVERIFY(clearedAtEmit);
    QCOMPARE(owner.calls, 1);
    QVERIFY(panel->mSceneUpdated);
    QCOMPARE(panel->m_scene, oldScene.data()); // the panel's one scene, given the new frame
    QCOMPARE(panel->scene(), panel->m_scene);
    QCOMPARE(panel->m_scene->parent(), static_cast<QObject*>(panel));
    // The scene rectangle follows the panel's 160 by 90, not the 64 by 48 of the frame.
    QCOMPARE(panel->m_scene->sceneRect(), QRectF(0, 0, 160, 90));
    const QList<QGraphicsItem*> items = panel->m_scene->items();
    QCOMPARE(items.size(), 1);
    auto* item = qgraphicsitem_cast<QGraphicsPixmapItem*>(items.first());
    QVERIFY(item);
    // One pixmap item at the origin, with the frame's own 64 by 48 size.
    QCOMPARE(item->pos(), QPointF(0, 0));
    QCOMPARE(item->pixmap().size(), QSize(64, 48));
    QCOMPARE(panel->pixmap.size(), QSize(64, 48));
    QCOMPARE(panel->pixmap.toImage().pixel(63, 47), qRgb(1, 2, 3));
    QCOMPARE(panel->image(), frame);

    // setResizeEvent keeps the scene at the panel's size.
    panel->m_scene->setSceneRect(0, 0, 1, 1);
    panel->setResizeEvent();
    QCOMPARE(panel->m_scene->sceneRect(), QRectF(0, 0, 160, 90));
}

namespace {
// Frame i is 32 + i pixels wide with its own colour, so frames can be told apart by size as well
// as by colour. For up to 12 frames every component stays within 0 to 255.
QList<QImage> colourFrames(int count)
{
    QList<QImage> frames;
    for (int i = 0; i < count; ++i)
        frames << filled(QSize(32 + i, 24), QColor(10 * i, 255 - 10 * i, 7 * i));
    return frames;
}
} // namespace

// Twelve setImage calls come from a worker thread. Each one emits updateMScene, which is queued to
// the GUI thread where the owner lives, so no rebuild runs until the event loop does.
void TestGraphViewPatch::workerHandOverShowsLastFrame()
{
    GraphViewPatch* panel = makePanel("scene_8");
    Owner owner;
    owner.watch(panel);
    const QList<QImage> frames = colourFrames(12);

    // The worker captures frames by reference, and wait() below ends it before the list goes out
    // of scope.
    std::unique_ptr<QThread> worker(QThread::create([panel, &frames] {
        for (const QImage& frame : frames)
            panel->setImage(frame);
    }));
    worker->start();
    QVERIFY(worker->wait(5000));
    // Nothing was shown from the worker's own thread.
    QCOMPARE(owner.calls, 0);
    // mSceneUpdated stays false while the queued rebuilds are still pending.
    QVERIFY(!panel->mSceneUpdated);

    // All twelve queued emissions are delivered, one rebuild each, and none is merged with
    // another.
    QTRY_COMPARE(owner.calls, int(frames.size()));
    for (QThread* thread : owner.threads)
        QCOMPARE(thread, QThread::currentThread());
    // Every queued run shows the latest frame, not the one it was sent for.
    const QRgb last = frames.last().pixel(0, 0);
    for (QRgb shown : owner.shownPixels)
        QCOMPARE(shown, last);
    QCOMPARE(panel->pixmap.size(), frames.last().size());
    QVERIFY(panel->mSceneUpdated);
    QCOMPARE(panel->image(), frames.last());
}

// Frames sent from a worker while the button is held are dropped just as on the GUI thread.
void TestGraphViewPatch::workerFramesDroppedWhilePressed()
{
    GraphViewPatch* panel = makePanel("scene_9");
    Owner owner;
    owner.watch(panel);
    panel->setImage(filled(QSize(20, 20), Qt::blue));
    QCOMPARE(owner.calls, 1);

    QTest::mousePress(panel->viewport(), Qt::LeftButton, {}, QPoint(50, 50));
    const QList<QImage> frames = colourFrames(5);
    std::unique_ptr<QThread> worker(QThread::create([panel, &frames] {
        for (const QImage& frame : frames)
            panel->setImage(frame);
    }));
    worker->start();
    QVERIFY(worker->wait(5000));
    // Delivers any queued updateMScene. owner.calls staying at 1 shows that none was emitted.
    QCoreApplication::processEvents();
    QCOMPARE(owner.calls, 1);
    QCOMPARE(panel->image().pixel(0, 0), QColor(Qt::blue).rgb());
    QTest::mouseRelease(panel->viewport(), Qt::LeftButton, {}, QPoint(50, 50));
}

void TestGraphViewPatch::severalProducers()
{
    // Two producers feed one panel while the GUI thread keeps rebuilding.
    GraphViewPatch* panel = makePanel("scene_10");
    Owner owner;
    owner.watch(panel);
    // Each worker sends 60 frames, with widths cycling from 40 to 46.
    const int perWorker = 60;
    auto produce = [panel](QColor colour) {
        return [panel, colour] {
            for (int i = 0; i < perWorker; ++i)
                panel->setImage(filled(QSize(40 + i % 7, 30), colour));
        };
    };
    std::unique_ptr<QThread> a(QThread::create(produce(Qt::red)));
    std::unique_ptr<QThread> b(QThread::create(produce(Qt::green)));
    a->start();
    b->start();
    // All 120 frames must lead to one rebuild each, with rebuilds running while both producers are
    // still sending, within a 10-second limit.
    QTRY_COMPARE_WITH_TIMEOUT(owner.calls, 2 * perWorker, 10000);
    QVERIFY(a->wait(5000));
    QVERIFY(b->wait(5000));
    // Once everything has run, the pixmap shown equals the stored frame, so the last rebuild saw
    // the final frame.
    QCOMPARE(panel->pixmap.toImage().convertToFormat(QImage::Format_RGB32),
             panel->image().convertToFormat(QImage::Format_RGB32));
}

// Selects the converter: matToDisplayImage, or matToQImage, which gives BGR888 for this
// three-channel frame.
void TestGraphViewPatch::framesUpdateTheSameItem_data()
{
    QTest::addColumn<bool>("displayFormat");
    QTest::newRow("frame in the display's format") << true;
    QTest::newRow("frame as decoded (BGR888)") << false;
}

// Two frames passed through one panel must reuse its scene and its single pixmap item. The last
// frame's pixels must match Qt's own BGR conversion, in the pixmap and in a grab of the widget.
void TestGraphViewPatch::framesUpdateTheSameItem()
{
    QFETCH(bool, displayFormat);
    PelkCore pelkcore;
    const auto toImage = [&](const cv::Mat& m) {
        return displayFormat ? PelkCore::matToDisplayImage(m) : pelkcore.matToQImage(m);
    };
    cv::Mat frame(60, 80, CV_8UC3);
    for (int y = 0; y < frame.rows; ++y)
        for (int x = 0; x < frame.cols; ++x)
            frame.at<cv::Vec3b>(y, x) = cv::Vec3b(uchar(x * 3), uchar(y * 4), uchar(x + y));
    GraphViewPatch* panel = makePanel(QStringLiteral("scene0"), QRect(10, 10, 80, 60));
    QGraphicsScene* scene = panel->scene();
    // The first frame is solid red in BGR. Any part of it left behind would show against the
    // pattern that follows.
    panel->setImage(toImage(cv::Mat(60, 80, CV_8UC3, cv::Scalar(0, 0, 255))));
    panel->rebuildScene();
    panel->setImage(toImage(frame));
    panel->rebuildScene();

    // One scene and one item for the panel's life; the last frame's pixels on screen.
    QCOMPARE(panel->scene(), scene);
    QCOMPARE(scene->items().size(), 1);
    // The reference wraps the frame as BGR888 with its own row stride, and convertToFormat
    // produces an independent RGB32 image.
    const QImage expected =
        QImage(frame.data, frame.cols, frame.rows, qsizetype(frame.step), QImage::Format_BGR888)
            .convertToFormat(QImage::Format_RGB32);
    QCOMPARE(panel->pixmap.toImage().convertToFormat(QImage::Format_RGB32), expected);
    QCOMPARE(panel->grab().toImage().convertToFormat(QImage::Format_RGB32), expected);
}

namespace {
// A frame whose every pixel differs from its neighbours, so a shifted copy shows.
QImage pattern(QSize size, int seed)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb((x * 7 + seed) % 256, (y * 5 + 3 * seed) % 256, (x + y + seed) % 256));
    return image;
}
} // namespace

// Each row sets the panels' style sheet, whether they have a Box frame and a translucent name
// label, the frame size (empty for null frames) and stretchToPanel.
void TestGraphViewPatch::overlappingPanelsRepaintAsAWhole_data()
{
    QTest::addColumn<QString>("style");   // the panels' style sheet
    QTest::addColumn<bool>("boxed");      // a Box frame, as the stage's scene panels
    QTest::addColumn<bool>("tagged");     // a translucent name tag on each panel
    QTest::addColumn<QSize>("frameSize"); // empty: a null frame
    QTest::addColumn<bool>("stretch");
    QTest::newRow("scene panels: boxed, tagged, translucent background")
        << QStringLiteral("color:rgb(255,255,255); background-color:rgba(0,0,0,70);") << true << true
        << QSize(200, 150) << false;
    QTest::newRow("frameless panels") << QStringLiteral("background-color:rgba(0,0,0,0);") << false << false
                                      << QSize(200, 150) << false;
    QTest::newRow("box drawn in a translucent colour")
        << QStringLiteral("color:rgba(255,0,0,90); background-color:rgba(0,0,0,70);") << true << true
        << QSize(200, 150) << false;
    QTest::newRow("frames smaller than the panels")
        << QStringLiteral("color:rgb(255,255,255); background-color:rgba(0,0,0,70);") << true << true
        << QSize(120, 90) << false;
    QTest::newRow("small frames stretched over the panels")
        << QStringLiteral("color:rgb(255,255,255); background-color:rgba(0,0,0,70);") << true << true
        << QSize(50, 40) << true;
    QTest::newRow("null frames") << QStringLiteral("color:rgb(255,255,255); background-color:rgba(0,0,0,70);")
                                 << true << true << QSize() << false;
}

// Three 200 by 150 panels overlap diagonally. After all of them get frames, only the two lower
// ones get new ones, and the window captured from the screen must equal a full repaint of the
// host.
void TestGraphViewPatch::overlappingPanelsRepaintAsAWhole()
{
    // Frames handed to panels beneath others repaint only parts of the window; the
    // window must then look as a painting of everything at once, without any
    // shortcut for covered panels, shows it.
    QFETCH(QString, style);
    QFETCH(bool, boxed);
    QFETCH(bool, tagged);
    QFETCH(QSize, frameSize);
    QFETCH(bool, stretch);
    host->setStyleSheet(QStringLiteral("background-color:rgb(30,60,90);"));
    Owner owner;
    QList<GraphViewPatch*> panels;
    for (int i = 0; i < 3; ++i) {
        // Panel i sits at (15 + 25i, 10 + 20i), so each one covers part of the one before it.
        GraphViewPatch* panel = makePanel(QStringLiteral("scene_%1").arg(20 + i), QRect(15 + 25 * i, 10 + 20 * i, 200, 150));
        if (boxed)
            panel->setFrameShape(QFrame::Box);
        if (frameSize.isEmpty() || frameSize.width() < 100)
            panel->setFrameShadow(QFrame::Plain);
        panel->setStyleSheet(style);
        panel->stretchToPanel = stretch;
        if (tagged) {
            auto* tag = new QLabel(QStringLiteral("Scene %1").arg(i + 1), panel);
            tag->move(10, 10);
            tag->setStyleSheet(QStringLiteral("color:rgb(255,255,255); background-color:rgba(0,0,0,120);"));
            tag->adjustSize();
            tag->show();
            panel->lbl_ObjName = tag;
        }
        // Each panel is watched only after its style, frame and label are set.
        owner.watch(panel);
        panels << panel;
    }
    const auto feed = [&](int seed) {
        for (int i = 0; i < panels.size(); ++i)
            panels[i]->setImage(frameSize.isEmpty() ? QImage() : pattern(frameSize, seed + 40 * i));
    };
    // Feeds every panel once, then runs the event loop and waits briefly so the first paint is
    // complete.
    feed(0);
    QCoreApplication::processEvents();
    QTest::qWait(20);
    // Only the two lower panels get new frames: their visible parts are repainted.
    for (int i = 0; i < 2; ++i)
        panels[i]->setImage(frameSize.isEmpty() ? QImage() : pattern(frameSize, 11 + 40 * i));
    QScreen* screen = host->screen();
    const auto onScreen = [&] {
        return screen->grabWindow(host->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    };
    // Skipped for null and stretched frames, where the frame's pixel (2,2) does not sit at
    // viewport point (2,2).
    if (!frameSize.isEmpty() && !stretch) {
        // The bottom panel's new frame reached the window where no panel covers it.
        const QPoint corner = panels[0]->viewport()->mapTo(host.get(), QPoint(2, 2));
        // Waits until the new frame has reached the screen, so the final capture is not taken in
        // the middle of an update.
        QTRY_COMPARE(onScreen().pixel(corner), pattern(frameSize, 11).pixel(2, 2));
    }
    QCoreApplication::processEvents();
    QTest::qWait(20);
    const QImage shown = onScreen();

    for (GraphViewPatch* panel : panels) {
        // Clearing WA_OpaquePaintEvent on the panels and their viewports makes Qt draw what lies
        // beneath each of them before painting it. whole is then a painting of everything at once.
        panel->setAttribute(Qt::WA_OpaquePaintEvent, false);
        panel->viewport()->setAttribute(Qt::WA_OpaquePaintEvent, false);
    }
    const QImage whole = host->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), whole.size());
    // The captured window must match that full painting pixel for pixel.
    QCOMPARE(shown, whole);
}

// QTEST_MAIN provides the QApplication that these widget cases need.
QTEST_MAIN(TestGraphViewPatch)
#include "tst_graphviewpatch.moc"
