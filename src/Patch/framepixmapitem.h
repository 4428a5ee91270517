#pragma once
// The image panel's one pixmap item. When the view exposes several rectangles
// (panels above cover parts of this one), the pixmap is drawn once per rectangle:
// each is then a plain copy, where the whole region at once would be filled line
// by line, split over Qt's pooled threads. The pixels are the same.

#include <QGraphicsPixmapItem>
#include <QRegion>

class FramePixmapItem : public QGraphicsPixmapItem {
public:
    explicit FramePixmapItem(const QPixmap& pixmap);

    // The region of the view's viewport being painted, in viewport coordinates;
    // set by the view around its paint, empty otherwise.
    void setExposed(const QRegion& region) { m_exposed = region; }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    QRegion m_exposed;
};
