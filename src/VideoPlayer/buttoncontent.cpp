#include "buttoncontent.h"

#include "labelvideodisplaylayer.h"

#include <QMouseEvent>

ButtonContent::ButtonContent(QWidget* parent) : QPushButton(parent), parentWidget(parent) {}

void ButtonContent::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    oldCursorPoint = event->globalPosition().toPoint();
    pressed = true;
}

void ButtonContent::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressed || !parentWidget)
        return;
    moveState = true;
    const QPoint global = event->globalPosition().toPoint();
    parentWidget->move(parentWidget->pos() + (global - oldCursorPoint));
    parentWidget->raise();
    oldCursorPoint = global;
}

void ButtonContent::mouseReleaseEvent(QMouseEvent* /*event*/)
{
    pressed = false;
    const bool normalRow = parentWidget && parentWidget->styleSheet() == LabelVideoDisplayLayer::normalStyle();
    if (!moveState || normalRow)
        emit clicked(true);
    else
        moveState = false;
    emit itemReleased();
}
