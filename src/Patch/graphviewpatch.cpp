#include "graphviewpatch.h"
#include "framepixmapitem.h"

#include <QAction>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

GraphViewPatch::GraphViewPatch(QSize parentSize, QWidget* parent)
    : QGraphicsView(parent), m_parentSize(parentSize)
{
    m_scene = new QGraphicsScene(this);
    // One item: an index would only be rebuilt with every frame.
    m_scene->setItemIndexMethod(QGraphicsScene::NoIndex);
    setScene(m_scene);
    setMouseTracking(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    setStyleSheet(QStringLiteral("background-color:rgba(0,0,0,0);"));
    // Without a frame the viewport covers the whole panel, so the grips reach
    // its edges and the image starts at its corner.
    setFrameShape(QFrame::NoFrame);
    // The background is painted with the frame, by paintFrameAndBackground().
    setAttribute(Qt::WA_NoSystemBackground);

    embedLabelAction = new QAction(QStringLiteral("Lock Image"), this);
    deleteThisAction = new QAction(QStringLiteral("Delete Image"), this);
    connect(embedLabelAction, &QAction::triggered, this, &GraphViewPatch::PerformEmbedAction);
    connect(deleteThisAction, &QAction::triggered, this, &GraphViewPatch::PerformDeleteAction);
}

GraphViewPatch::~GraphViewPatch() = default;

GraphViewPatch* GraphViewPatch::of(FrameSink* sink)
{
    return dynamic_cast<GraphViewPatch*>(sink);
}

const GraphViewPatch* GraphViewPatch::of(const FrameSink* sink)
{
    return dynamic_cast<const GraphViewPatch*>(sink);
}

QVector<GraphViewPatch*> GraphViewPatch::of(const QVector<FrameSink*>& sinks)
{
    QVector<GraphViewPatch*> panels;
    panels.reserve(sinks.size());
    for (FrameSink* sink : sinks)
        panels << of(sink);
    return panels;
}

void GraphViewPatch::setImage(QImage image)
{
    if (pressed.load())
        return;
    redrawImage(std::move(image));
}

void GraphViewPatch::redrawImage(QImage image)
{
    {
        std::lock_guard<std::mutex> lock(m_imageMutex);
        m_image = std::move(image);
    }
    mSceneUpdated = false;
    emit updateMScene(objectName());
}

QImage GraphViewPatch::image() const
{
    std::lock_guard<std::mutex> lock(m_imageMutex);
    return m_image;
}

void GraphViewPatch::rebuildScene()
{
    // Whatever frame is latest now is shown, however many hand-overs queued. The one
    // item is given the new pixmap: an image in the pixmaps' format (RGB32) is only
    // copied, not converted.
    const QImage frame = image();
    pixmap = QPixmap::fromImage(frame);
    if (!m_pixmapItem) {
        m_pixmapItem = new FramePixmapItem(pixmap);
        m_scene->addItem(m_pixmapItem);
        m_pixmapItem->setPos(0, 0);
    } else {
        if (!stretchToPanel && !m_pixmapItem->transform().isIdentity())
            m_pixmapItem->setTransform(QTransform());
        m_pixmapItem->setPixmap(pixmap);
    }
    stretchPixmap();
    if (!frame.isNull() && m_scene->sceneRect() != QRectF(0, 0, width(), height()))
        m_scene->setSceneRect(0, 0, width(), height());
    // A frame without alpha that covers the whole panel hides what lies beneath it:
    // the panel is then repainted alone, not the stage under it with every frame.
    const QRectF visible(mapToScene(QPoint(0, 0)), QSizeF(viewport()->size()));
    const bool covers = !pixmap.isNull() && !pixmap.hasAlphaChannel() &&
                        m_pixmapItem->sceneBoundingRect().contains(visible);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent, covers);
    mSceneUpdated = true;
}

void GraphViewPatch::stretchPixmap()
{
    if (!stretchToPanel || !m_pixmapItem || pixmap.isNull())
        return;
    m_pixmapItem->setTransform(QTransform::fromScale(double(width()) / pixmap.width(),
                                                     double(height()) / pixmap.height()));
}

void GraphViewPatch::setResizeEvent()
{
    QResizeEvent event(size(), size());
    resizeEvent(&event);
}

std::optional<GraphViewPatch::ResizeDir> GraphViewPatch::gripAt(QPoint pos, QSize size)
{
    const int x = pos.x(), y = pos.y(), w = size.width(), h = size.height();
    auto in = [](int v, int lo, int hi) { return v >= lo && v <= hi; };
    const bool left19 = in(x, 1, 19), right19 = in(x, w - 19, w - 1);
    const bool top19 = in(y, 1, 19), bottom19 = in(y, h - 19, h - 1);
    if (left19 && top19)
        return TopLeft;
    if (right19 && bottom19)
        return BottomRight;
    if (left19 && bottom19)
        return BottomLeft;
    if (right19 && top19)
        return TopRight;
    if (in(x, 1, 9))
        return Left;
    if (in(x, w - 9, w - 1))
        return Right;
    if (in(y, 1, 9))
        return Top;
    if (in(y, h - 9, h - 1))
        return Bottom;
    return std::nullopt;
}

Qt::CursorShape GraphViewPatch::gripCursor(ResizeDir dir)
{
    switch (dir) {
    case TopLeft:
    case BottomRight:
        return Qt::SizeFDiagCursor;
    case BottomLeft:
    case TopRight:
        return Qt::SizeBDiagCursor;
    case Left:
    case Right:
        return Qt::SizeHorCursor;
    case Top:
    case Bottom:
        return Qt::SizeVerCursor;
    }
    return Qt::ArrowCursor;
}

QRect GraphViewPatch::gripStep(QRect g, ResizeDir dir, QPoint step)
{
    const int x = g.x(), y = g.y(), w = g.width(), h = g.height();
    const int dx = step.x(), dy = step.y();
    switch (dir) {
    case Left:        return QRect(x + dx, y, w - dx, h);
    case TopLeft:     return QRect(x + dx, y + dy, w - dx, h - dy);
    case Top:         return QRect(x, y + dy, w, h - dy);
    case TopRight:    return QRect(x, y + dy, w + dx, h - dy);
    case Right:       return QRect(x, y, w + dx, h);
    case BottomRight: return QRect(x, y, w + dx, h + dy);
    case Bottom:      return QRect(x, y, w, h + dy);
    case BottomLeft:  return QRect(x + dx, y, w - dx, h + dy);
    }
    return g;
}

QPoint GraphViewPatch::panelPos(const QMouseEvent* event) const
{
    return viewport()->mapTo(this, event->position().toPoint());
}

void GraphViewPatch::setCursorIcon(QMouseEvent* event)
{
    const std::optional<ResizeDir> grip = gripAt(panelPos(event), size());
    if (!grip) {
        setCursor(Qt::ArrowCursor);
        return;
    }
    resizeDir = *grip;
    setCursor(gripCursor(*grip));
}

bool GraphViewPatch::setSize(QPoint step)
{
    const QRect old = geometry();
    const QRect next = gripStep(old, resizeDir, step);
    if (next.width() < MinimumSize || next.height() < MinimumSize)
        return false;
    setGeometry(next);
    emit MouseMoved(objectName(), next.x() - old.x(), next.y() - old.y(), true);
    return true;
}

void GraphViewPatch::UPdateSceneRect()
{
    if (image().isNull())
        return;
    m_scene->setSceneRect(0, 0, width(), height());
}

void GraphViewPatch::buildContextMenu()
{
    contextMenu.clear();
    contextMenu.addAction(embedLabelAction);
    contextMenu.addAction(deleteThisAction);
}

void GraphViewPatch::execContextMenu(const QPoint& globalPos)
{
    contextMenu.exec(globalPos);
}

void GraphViewPatch::mousePressEvent(QMouseEvent* event)
{
    clicked_Pos = panelPos(event);
    emit MousePressed(btn);
    pressed = true;
    if (cursor().shape() != Qt::ArrowCursor)
        resizeMod = true;

    if (event->button() == Qt::RightButton && objectName().contains(QLatin1String("lblBack"))) {
        buildContextMenu();
        QPointer<GraphViewPatch> alive(this);
        execContextMenu(event->globalPosition().toPoint());
        if (!alive)
            return;
        // The menu took the release, so this press ends here; otherwise the
        // panel would follow the bare mouse afterwards.
        pressed = false;
        resizeMod = false;
    }

    if (event->button() == Qt::MiddleButton)
        emit MouseClicked(event);
}

void GraphViewPatch::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::MiddleButton) {
        emit withMouseWheelMoved(event);
        return;
    }

    const QPoint pos = panelPos(event);
    const QPoint step = pos - clicked_Pos;
    if (!pressed)
        setCursorIcon(event);
    if (lockedState)
        return;

    if (resizeMod) {
        const bool applied = setSize(step);
        QImage scaled;
        {
            std::lock_guard<std::mutex> lock(m_imageMutex);
            // A stretched frame keeps its resolution: the panel may grow far beyond it.
            if (!m_image.isNull() && !stretchToPanel)
                m_image = m_image.scaled(size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
            scaled = m_image;
        }
        // Shown only if the owner cleared pressed in its MouseMoved slot.
        if (!scaled.isNull())
            setImage(scaled);
        // A refused step keeps the reference, so the edge catches up with
        // the mouse once the size allows it again.
        if (!applied)
            return;
        switch (resizeDir) {
        case TopRight:
        case Right:
        case BottomRight:
            clicked_Pos.setX(pos.x());
            break;
        default:
            break;
        }
        switch (resizeDir) {
        case BottomRight:
        case Bottom:
        case BottomLeft:
            clicked_Pos.setY(pos.y());
            break;
        default:
            break;
        }
    } else if (pressed) {
        move(x() + step.x(), y() + step.y());
        emit MouseMoved(objectName(), step.x(), step.y(), false);
    }
}

void GraphViewPatch::mouseReleaseEvent(QMouseEvent* /*event*/)
{
    emit MouseReleased(size());
    UPdateSceneRect();
    pressed = false;
    resizeMod = false;
}

void GraphViewPatch::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    if (m_scene)
        m_scene->setSceneRect(0, 0, event->size().width(), event->size().height());
    stretchPixmap();
}

bool GraphViewPatch::event(QEvent* event)
{
    if (event->type() == QEvent::Paint) {
        paintFrameAndBackground(static_cast<QPaintEvent*>(event)->region());
        return true;
    }
    return QGraphicsView::event(event);
}

void GraphViewPatch::paintEvent(QPaintEvent* event)
{
    // The viewport's paint.
    if (m_pixmapItem)
        m_pixmapItem->setExposed(event->region());
    QGraphicsView::paintEvent(event);
    if (m_pixmapItem)
        m_pixmapItem->setExposed(QRegion());
}

void GraphViewPatch::paintFrameAndBackground(const QRegion& region)
{
    // A panel above a playing one is repainted with each of its frames where its
    // translucent background and frame lie over it. Painted in bands of a few
    // rows, each fill stays on this thread instead of being split over Qt's
    // pooled threads, which costs more than the fill. The pixels are the same.
    constexpr int bandRows = 48;
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    for (const QRect& rect : region) {
        for (int top = rect.top(); top <= rect.bottom(); top += bandRows) {
            const QRect band(rect.left(), top, rect.width(), std::min(bandRows, rect.bottom() + 1 - top));
            painter.setClipRect(band);
            if (isWindow() && !(autoFillBackground() && palette().brush(backgroundRole()).isOpaque()))
                painter.fillRect(band, palette().brush(QPalette::Window));
            if (autoFillBackground())
                painter.fillRect(band, palette().brush(backgroundRole()));
            if (testAttribute(Qt::WA_StyledBackground))
                style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
            drawFrame(&painter);
        }
    }
}

void GraphViewPatch::PerformEmbedAction(bool /*checked*/)
{
    emit EmbedLabel(objectName());
}

void GraphViewPatch::PerformDeleteAction(bool /*checked*/)
{
    emit deleteGraphViewPatch(objectName());
}
