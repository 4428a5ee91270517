/*
 * Holds one pixmap item in its own scene; setImage swaps its pixmap and sets the scene rect to the
 * image's size, so the view shows just that image at the origin.
 */
#include "3DAnimation/_3ddisplayview.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QPixmap>

_3DDisplayView::_3DDisplayView(QWidget* parent)
    : QGraphicsView(parent), m_scene(new QGraphicsScene(this)), m_pixmap(m_scene->addPixmap(QPixmap()))
{
    setScene(m_scene);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setStyleSheet(QStringLiteral("background: transparent;"));
}

void _3DDisplayView::setImage(const QImage& image)
{
    m_image = image;
    m_pixmap->setPixmap(QPixmap::fromImage(image));
    m_scene->setSceneRect(QRectF(QPointF(0, 0), QSizeF(image.size())));
}
