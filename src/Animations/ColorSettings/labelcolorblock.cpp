/*
 * A colour swatch label painted in its own colour. A left click emits itemSelected with that
 * colour; the context menu's Delete entry or the Delete key emits itemDeleted for the owner to act
 * on.
 */
#include "labelcolorblock.h"

#include <QAction>
#include <QKeyEvent>
#include <QMouseEvent>

LabelColorBlock::LabelColorBlock(QColor color, QWidget* parent)
    : QLabel(parent)
    , color(color)
{
    deleteAction = new QAction(QStringLiteral("Delete"), this);
    connect(deleteAction, &QAction::triggered, this, &LabelColorBlock::PerformDeletActionTriggered);
    setStyleSheet(
        QStringLiteral("background-color:rgb(%1,%2,%3);").arg(color.red()).arg(color.green()).arg(color.blue()));
}

void LabelColorBlock::PerformDeletActionTriggered(bool)
{
    emit itemDeleted(this);
}

void LabelColorBlock::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        // Cleared each time so the single delete action is never listed twice.
        contextMenu.clear();
        contextMenu.addAction(deleteAction);
        contextMenu.exec(event->globalPosition().toPoint());
    } else if (event->button() == Qt::LeftButton) {
        emit itemSelected(this, color);
    }
}

void LabelColorBlock::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete)
        emit itemDeleted(this);
}
