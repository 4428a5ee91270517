#include "VideoPlayer/scrollarea_forvideofiles.h"

#include "VideoPlayer/videodecoder.h"
#include "userprompter.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

ScrollArea_forVideoFiles::ScrollArea_forVideoFiles(QWidget* parent)
    : QScrollArea(parent), fileName(QLatin1String("")), filePath(QLatin1String(""))
{
}

void ScrollArea_forVideoFiles::mousePressEvent(QMouseEvent* event)
{
    emit MouseClicked(event);
}

void ScrollArea_forVideoFiles::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit doubleMouseClicked(event);
}

void ScrollArea_forVideoFiles::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void ScrollArea_forVideoFiles::dropEvent(QDropEvent* event)
{
    const QMimeData* mime = event->mimeData();
    if (!mime->hasUrls())
        return;
    for (const QUrl& url : mime->urls()) {
        if (!url.isLocalFile())
            continue;
        const QFileInfo info(url.toLocalFile());
        const QString suffix = info.suffix().toLower();
        if (suffix == QLatin1String("mp4") || suffix == QLatin1String("avi") || suffix == QLatin1String("mkv")
            || suffix == QLatin1String("mov")) {
            // A video playback could not decode (or only at a ruinous frame size) is refused here.
            const QString refusal = VideoDecoder::check(info.filePath());
            if (!refusal.isEmpty()) {
                UserPrompter::current().showMessage(refusal);
                continue;
            }
            emit Add_VideoFile(info.fileName(), info.filePath(), QIcon(), durationTime);
        }
    }
}
