#include "buttoncontent.h"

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
    // A drag only moves the row: it neither selects nor deselects it, so the stage
    // shows the new stacking without the selection tint.
    if (!moveState)
        emit clicked(true);
    moveState = false;
    emit itemReleased();
}
