#pragma once
// The image panel: a graphics view with a scene of its own that shows the last
// frame handed to it. Any thread may hand it frames; the owner rebuilds the
// scene on the GUI thread. The user can drag it, resize it by its edges and
// corners, and (background-image panels) lock or delete it from a menu.
//
// Frame hand-over: setImage() stores the frame under a lock and emits
// updateMScene(objectName()); the owner's slot (default connection, so queued
// when the frame came from a worker) calls rebuildScene() on the GUI thread,
// which makes the pixmap from the latest stored frame.
//
// The engine sees the panel only as a FrameSink; GUI code that holds one of the
// model's FrameSink pointers gets the widget back with GraphViewPatch::of().
//
// Owners must delete a panel with deleteLater() from slots of its signals:
// deleteGraphViewPatch is emitted while the panel's own context menu runs.

#include "engine/playback/framesink.h"

#include <QGraphicsView>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QVector>
#include <QSize>

#include <atomic>
#include <mutex>
#include <optional>

class QAction;
class QGraphicsScene;
class QLabel;
class QMouseEvent;
class QPushButton;
class QResizeEvent;

class FramePixmapItem;

class GraphViewPatch : public QGraphicsView, public FrameSink {
    Q_OBJECT
public:
    enum ResizeDir { Left = 0, TopLeft = 1, Top = 2, TopRight = 3, Right = 4, BottomRight = 5, Bottom = 6, BottomLeft = 7 };
    Q_ENUM(ResizeDir)

    GraphViewPatch(QSize parentSize, QWidget* parent = nullptr);
    ~GraphViewPatch() override;

    QPushButton* btn = nullptr;
    QLabel* lbl_ObjName = nullptr;

private:
    // Guards m_image: frames are stored from any thread.
    mutable std::mutex m_imageMutex;
    QImage m_image;

public:
    // Written on the GUI thread, read by frame producers.
    std::atomic<bool> pressed{false};
    std::atomic<bool> mSceneUpdated{false};
    bool lockedState = false;
    // GUI thread: the frame is stretched over the whole panel whatever its size, so
    // that a panel can show an image of fewer pixels than itself (background pictures,
    // given at most at their own size).
    bool stretchToPanel = false;
    QGraphicsScene* m_scene = nullptr;
    // GUI thread only.
    QPixmap pixmap;
    bool resizeMod = false;
    QPoint clicked_Pos{0, 0};
    QMenu contextMenu;
    QAction* embedLabelAction = nullptr;
    QAction* deleteThisAction = nullptr;
    ResizeDir resizeDir = Left;

    // The panel behind a sink of the model; null for null or another kind of sink.
    static GraphViewPatch* of(FrameSink* sink);
    static const GraphViewPatch* of(const FrameSink* sink);
    // The same for each sink of a list, in order.
    static QVector<GraphViewPatch*> of(const QVector<FrameSink*>& sinks);

    // Any thread. Dropped while pressed.
    void setImage(QImage image) override;
    // GUI thread: the owner's redraw at a new size; stored even while pressed, so
    // the pressed mark never has to be lifted (which would let worker frames in).
    void redrawImage(QImage image);
    // Any thread: the last stored frame.
    QImage image() const override;
    bool isPressed() const override { return pressed.load(); }
    // GUI thread: the scene rebuild of the owner's updateMScene slot.
    void rebuildScene();

    void setResizeEvent();
    void setCursorIcon(QMouseEvent* event);
    // One grip step of (dx, dy) by resizeDir; false when refused (minimum size).
    bool setSize(QPoint step);
    void UPdateSceneRect();
    // Clears contextMenu and fills it with the two entries.
    void buildContextMenu();

    QSize parentSize() const { return m_parentSize; }

    // Grip under pos (panel coordinates) of a panel of the given size; none on
    // the inner area and on column x = 0 / row y = 0.
    static std::optional<ResizeDir> gripAt(QPoint pos, QSize size);
    static Qt::CursorShape gripCursor(ResizeDir dir);
    // Geometry after one grip step, before the minimum-size check.
    static QRect gripStep(QRect geometry, ResizeDir dir, QPoint step);
    static constexpr int MinimumSize = 20;

signals:
    void MousePressed(QPushButton* btn);
    void EmbedLabel(QString objName);
    void MouseMoved(QString objName, int dx, int dy, bool resized);
    void MouseReleased(QSize size);
    void updateMScene(QString objName);
    void deleteGraphViewPatch(QString objName);
    void MouseClicked(QMouseEvent* event);
    void withMouseWheelMoved(QMouseEvent* event);

public slots:
    void PerformEmbedAction(bool checked);
    void PerformDeleteAction(bool checked);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    // Runs contextMenu modally; tests replace it to inspect the menu.
    virtual void execContextMenu(const QPoint& globalPos);

private:
    // Mouse events arrive through the viewport; positions in panel coordinates.
    QPoint panelPos(const QMouseEvent* event) const;
    // Scales the shown pixmap over the panel when stretchToPanel is set.
    void stretchPixmap();
    // The panel's own background and frame, around the viewport.
    void paintFrameAndBackground(const QRegion& region);
    FramePixmapItem* m_pixmapItem = nullptr; // owned by m_scene

    QSize m_parentSize;
};
