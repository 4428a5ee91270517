/*
 * A see-through overlay label that draws a translucent red band from the press point to the cursor
 * and turns the mouse and wheel input it gets into signals. A press places and shows the band; the
 * middle button also starts a drag whose moves and release are forwarded as signals. On release
 * the band's rectangle is handed on only when stagegeometry::bandSelects accepts it.
 */
#include "labelscannerlayer.h"

#include "engine/model/stagegeometry.h"

#include <QMouseEvent>
#include <QWheelEvent>

LabelScannerLayer::LabelScannerLayer(QWidget* parent) : QLabel(parent)
{
    setStyleSheet(transparentStyle());
    setMouseTracking(true);
    lblSelectedArea = new QLabel(this);
    lblSelectedArea->setGeometry(0, 0, 1, 1);
    lblSelectedArea->setStyleSheet(QStringLiteral("background-color:rgba(255,0,0,60);"));
    lblSelectedArea->hide();
    // The band never takes the mouse from the overlay.
    lblSelectedArea->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LabelScannerLayer::mousePressEvent(QMouseEvent* event)
{
    pressed = true;
    pressedPoint = event->position().toPoint();
    lblSelectedArea->move(pressedPoint);
    lblSelectedArea->show();
    if (event->button() == Qt::LeftButton)
        emit mouseClicked();
    if (event->button() == Qt::MiddleButton) {
        emit areaMovePressed(event);
        areaMoveOk = true;
    }
}

void LabelScannerLayer::mouseMoveEvent(QMouseEvent* event)
{
    currPoint = event->position().toPoint();
    // The band follows the cursor only in the transparent style; in the tinted selection style a
    // press still shows the band but leaves its size alone.
    if (pressed && styleSheet() == transparentStyle()) {
        // When rubberBand gives no rectangle for the two points, the band keeps its last geometry.
        if (const auto band = stagegeometry::rubberBand(pressedPoint, currPoint))
            lblSelectedArea->setGeometry(*band);
    }
    if (areaMoveOk)
        emit areaMoveOK(event);
}

void LabelScannerLayer::mouseReleaseEvent(QMouseEvent* event)
{
    pressed = false;
    if (areaMoveOk)
        emit areaMoveReleased(event);
    // Cleared after the release signal, so later moves are no longer forwarded as drag moves.
    areaMoveOk = false;
    const QRect band = lblSelectedArea->geometry();
    if (stagegeometry::bandSelects(band)) {
        lblSelectedArea->hide();
        emit areaSelectedOk(band);
        // Shrunk back to 1x1 so the next press starts a new band rather than reusing the old one.
        lblSelectedArea->setGeometry(0, 0, 1, 1);
    }
}

void LabelScannerLayer::wheelEvent(QWheelEvent* event)
{
    emit wheelEventOk(event);
}
