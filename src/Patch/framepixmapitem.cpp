/*
 * Paints the pixmap once per exposed rectangle, each clipped to it, when that split applies.
 */
#include "framepixmapitem.h"

#include <QPainter>

FramePixmapItem::FramePixmapItem(const QPixmap& pixmap)
    : QGraphicsPixmapItem(pixmap)
{
}

void FramePixmapItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    const QTransform toViewport = painter->worldTransform();
    // Fewer than two rectangles, or a transform beyond translation, paints once: the clip below
    // undoes only a translation to map viewport to item coordinates.
    if (m_exposed.rectCount() < 2 || toViewport.type() > QTransform::TxTranslate) {
        QGraphicsPixmapItem::paint(painter, option, widget);
        return;
    }
    for (const QRect& rect : m_exposed) {
        painter->save();
        painter->setClipRect(QRectF(rect).translated(-toViewport.dx(), -toViewport.dy()), Qt::IntersectClip);
        QGraphicsPixmapItem::paint(painter, option, widget);
        painter->restore();
    }
}
