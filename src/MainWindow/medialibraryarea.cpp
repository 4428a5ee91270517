#include "MainWindow/medialibraryarea.h"

#include "VideoPlayer/medialibraryedits.h"
#include "VideoPlayer/videoiconclass.h"
#include "mainwindow.h"
#include "pelkcore.h"

#include <QCursor>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>

void MediaLibraryArea::importMedia()
{
    m_window.notAvailableYet(QStringLiteral("Video/Image"));
}

void MediaLibraryArea::addVideoFile(const QString& fileName, const QString& path, const QIcon& icon, double seconds)
{
    MediaLibraryEdits::addVideoFile(*m_window.pElkcore, fileName, path, icon, seconds);
}

void MediaLibraryArea::onMouseClicked(QMouseEvent* event)
{
    PelkCore& core = *m_window.pElkcore;
    core.SET_BACKGROUNDOFVIDEOFILE(event, event->position().toPoint(), -1);
    core.startPos = QCursor::pos() - m_window.mapToGlobal(QPoint(0, 0));
    VideoIconClass* tile = core.draggedItem;
    if (!core.isDragging || !tile)
        return;
    // Blocks accept only this text, so only a tile of this library can be dropped.
    auto* drag = new QDrag(&m_window);
    auto* data = new QMimeData;
    data->setText(QStringLiteral("VideoIconClass"));
    drag->setMimeData(data);
    drag->setPixmap(tile->grab());
    drag->setHotSpot(event->position().toPoint() - tile->pos());
    drag->exec(Qt::MoveAction);
    core.isDragging = false;
}

void MediaLibraryArea::onMouseDoubleClicked(QMouseEvent*) {}

void MediaLibraryArea::onScroll(int) {}

void MediaLibraryArea::onClickedIcon(int, int, int) {}
