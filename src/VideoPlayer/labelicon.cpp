/*
 * Accepts a drag only when it carries the tile text, was started in this process and the owner
 * reports a tile in flight; a drop that passes emits droppedItem with the event.
 */
#include "VideoPlayer/labelicon.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

const QString LabelIcon::TileDragText = QStringLiteral("VideoIconClass");

LabelIcon::LabelIcon(QWidget* parent) : QLabel(parent)
{
    setAcceptDrops(true);
}

bool LabelIcon::isTileDrag(const QMimeData* data)
{
    return data && data->hasText() && data->text() == TileDragText;
}

bool LabelIcon::fromThisProcess(const QDropEvent* event) const
{
    // Qt sets a drop event's source only for drags started in this application; outside drags give
    // null.
    return event->source() != nullptr;
}

bool LabelIcon::acceptable(const QDropEvent* event) const
{
    // Another application may drag the same text; only our own tile drags name a tile.
    return isTileDrag(event->mimeData()) && fromThisProcess(event) && tileDragged && tileDragged();
}

void LabelIcon::dragEnterEvent(QDragEnterEvent* event)
{
    if (acceptable(event))
        event->acceptProposedAction();
}

void LabelIcon::dropEvent(QDropEvent* event)
{
    if (!acceptable(event)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    emit droppedItem(event);
}
