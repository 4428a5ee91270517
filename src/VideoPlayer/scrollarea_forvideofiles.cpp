#include "VideoPlayer/scrollarea_forvideofiles.h"

#include "engine/playback/videodecoder.h"
#include "VideoPlayer/videoprobe.h"
#include "engine/files/safefile.h"
#include "Prompts/userprompter.h"

#include <QDebug>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QUrl>

namespace {
const QString kNotAVideo = QStringLiteral("File is not a video: ");
const QString kNotFound = QStringLiteral("File not found: ");
const QString kEmpty = QStringLiteral("The file is empty: ");
const QString kNotReadable = QStringLiteral("Failed to open the video: ");
} // namespace

ScrollArea_forVideoFiles::ScrollArea_forVideoFiles(QWidget* parent)
    : QScrollArea(parent), fileName(QLatin1String("")), filePath(QLatin1String(""))
{
}

bool ScrollArea_forVideoFiles::hasVideoSuffix(const QString& name)
{
    const QString suffix = QFileInfo(name).suffix().toLower();
    return suffix == QLatin1String("mp4") || suffix == QLatin1String("avi") || suffix == QLatin1String("mkv")
           || suffix == QLatin1String("mov");
}

QIcon ScrollArea_forVideoFiles::getIconOfVideo(QString path)
{
    const VideoProbe probe = VideoProbe::read(path);
    // Never the previous file's length.
    durationTime = probe.seconds;
    switch (probe.outcome) {
    case VideoProbe::NotOpened:
        qDebug() << "Failed to open the video.";
        UserPrompter::current().showMessage(kNotReadable + QFileInfo(path).fileName());
        return QIcon();
    case VideoProbe::NoFrame:
        UserPrompter::current().showMessage(QStringLiteral("Failed to capture frame from the video."));
        return QIcon();
    case VideoProbe::Read:
        break;
    }
    return QIcon(QPixmap::fromImage(probe.firstFrame));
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
    if (!mime->hasUrls()) {
        qDebug() << "No valid URLs in mime data.";
        return;
    }
    UserPrompter& prompter = UserPrompter::current();
    // Taken whole first: a message box below runs an event loop.
    const QList<QUrl> urls = mime->urls();
    for (const QUrl& url : urls) {
        durationTime = 0.0;
        if (!url.isLocalFile()) {
            prompter.showMessage(kNotAVideo);
            continue;
        }
        const QFileInfo info(url.toLocalFile());
        const QString name = info.fileName();
        if (!hasVideoSuffix(name) || info.isDir()) {
            prompter.showMessage(kNotAVideo + name);
            continue;
        }
        // The file may have gone between the drag and the drop.
        if (!info.exists()) {
            prompter.showMessage(kNotFound + name);
            continue;
        }
        // A named pipe or a device would block the reader.
        QString reason;
        if (!safefile::checkRegularFile(info.filePath(), &reason)) {
            prompter.showMessage(kNotReadable + name + QStringLiteral("\n") + reason);
            continue;
        }
        if (info.size() == 0) {
            prompter.showMessage(kEmpty + name);
            continue;
        }
        // A video playback could not decode (or only at a ruinous frame size) is refused here.
        const QString refusal = VideoDecoder::check(info.filePath());
        if (!refusal.isEmpty()) {
            prompter.showMessage(kNotReadable + name + QStringLiteral("\n") + refusal);
            continue;
        }
        // A file that cannot be read has been reported; it is not added.
        const QIcon icon = getIconOfVideo(info.filePath());
        if (icon.isNull())
            continue;
        emit Add_VideoFile(name, info.filePath(), icon, durationTime);
    }
    event->acceptProposedAction();
}
