#pragma once
// Shows the latest projection of the 3-D window. A GUI-thread widget: the
// projection worker's images reach it through the window's queued slot.

#include <QGraphicsView>
#include <QImage>

class QGraphicsPixmapItem;

class _3DDisplayView : public QGraphicsView {
    Q_OBJECT
public:
    explicit _3DDisplayView(QWidget* parent = nullptr);

    // GUI thread: shows image (its own size), replacing the previous one.
    void setImage(const QImage& image);
    QImage image() const { return m_image; }

private:
    QImage m_image;
    QGraphicsScene* m_scene;
    QGraphicsPixmapItem* m_pixmap;
};
