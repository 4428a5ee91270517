#include "VideoPlayer/scrollarea_forvideofiles.h"

#include "engine/playback/videodecoder.h"
#include "VideoPlayer/videoprobe.h"
#include "engine/files/safefile.h"
#include "Prompts/userprompter.h"
#include "VideoPlayer/videoiconclass.h"
#include "VideoPlayer/videoprobeworker.h"

#include <QApplication>
#include <QDebug>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <utility>

namespace {
const QString kNotAVideo = QStringLiteral("File is not a video: ");
const QString kNotFound = QStringLiteral("File not found: ");
const QString kEmpty = QStringLiteral("The file is empty: ");
const QString kNotReadable = QStringLiteral("Failed to open the video: ");
// The names a message lists; the rest are counted.
constexpr int kFailuresListed = 20;
} // namespace

ScrollArea_forVideoFiles::ScrollArea_forVideoFiles(QWidget* parent)
    : QScrollArea(parent), fileName(QLatin1String("")), filePath(QLatin1String("")),
      m_probes(new VideoProbeWorker(VideoIconClass::ThumbnailSize, this))
{
    connect(m_probes, &VideoProbeWorker::probed, this, &ScrollArea_forVideoFiles::onProbed);
}

bool ScrollArea_forVideoFiles::hasVideoSuffix(const QString& name)
{
    const QString suffix = QFileInfo(name).suffix().toLower();
    return suffix == QLatin1String("mp4") || suffix == QLatin1String("avi") || suffix == QLatin1String("mkv")
           || suffix == QLatin1String("mov");
}

ScrollArea_forVideoFiles::Stamp ScrollArea_forVideoFiles::stampOf(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return Stamp();
    return Stamp{info.size(), info.lastModified()};
}

QIcon ScrollArea_forVideoFiles::getIconOfVideo(QString path)
{
    // Never the previous file's length.
    durationTime = 0.0;
    const Stamp stamp = stampOf(path);
    const auto known = m_probed.constFind(path);
    if (known != m_probed.constEnd()) {
        if (known->stamp.size >= 0 && known->stamp == stamp) {
            durationTime = known->seconds;
            return known->icon;
        }
        m_probed.erase(known);
    }
    // Many tiles and blocks of one file: it is read once, and all of them take the result.
    if (!m_reading.contains(path)) {
        const quint64 ticket = m_probes->probe(path);
        m_requests.insert(ticket, Request{false, QFileInfo(path).fileName(), stamp});
        m_reading.insert(path, ticket);
    }
    return QIcon();
}

void ScrollArea_forVideoFiles::forgetProbes()
{
    m_probed.clear();
}

int ScrollArea_forVideoFiles::pendingProbes() const
{
    return m_probes->pending();
}

quint64 ScrollArea_forVideoFiles::probesStarted() const
{
    return m_probes->asked();
}

void ScrollArea_forVideoFiles::onProbed(quint64 ticket, const QString& path, const VideoProbe& result)
{
    const Request request = m_requests.take(ticket);
    if (!request.dropped && m_reading.value(path) == ticket)
        m_reading.remove(path);
    durationTime = result.seconds;
    if (result.outcome != VideoProbe::Read) {
        qDebug() << "Failed to open the video." << path << result.error;
        m_failures.append(Failure{request.fileName, result.error});
        if (m_probes->pending() == 0)
            reportFailures();
        return;
    }
    // One picture for the file: every tile and block of it shares these pixels.
    const QIcon icon(QPixmap::fromImage(result.firstFrame));
    if (!request.dropped)
        m_probed.insert(path, Probed{icon, result.seconds, request.stamp});
    // A refusal is told with the drop's other ones, not in a box of its own: results
    // that came in while a box showed would open theirs inside it.
    const QString refusal = request.dropped && refusalOfDropped ? refusalOfDropped(request.fileName) : QString();
    if (!refusal.isEmpty())
        m_refusals << refusal;
    else if (request.dropped)
        emit Add_VideoFile(request.fileName, path, icon, result.seconds);
    else
        emit thumbnailReady(path, icon, result.seconds);
    // The failures kept are told once the last file asked for is in, read or not.
    if (m_probes->pending() == 0)
        reportFailures();
}

QString ScrollArea_forVideoFiles::failuresText(const QVector<Failure>& failures)
{
    if (failures.isEmpty())
        return QString();
    if (failures.size() == 1)
        return kNotReadable + failures.first().fileName + QStringLiteral("\n") + failures.first().error;
    QStringList lines{QStringLiteral("Failed to open %1 videos:").arg(failures.size())};
    const int shown = std::min<int>(int(failures.size()), kFailuresListed);
    for (int i = 0; i < shown; ++i) {
        const Failure& f = failures.at(i);
        const QString why = f.error.section(QLatin1Char('\n'), 0, 0).trimmed();
        lines << (why.isEmpty() ? f.fileName : f.fileName + QStringLiteral(": ") + why);
    }
    if (failures.size() > shown)
        lines << QStringLiteral("and %1 more.").arg(failures.size() - shown);
    return lines.join(QLatin1Char('\n'));
}

QString ScrollArea_forVideoFiles::reportText(const QVector<Failure>& failures, const QStringList& refusals)
{
    QStringList distinct;
    QVector<int> counts;
    QHash<QString, qsizetype> at;
    for (const QString& refusal : refusals) {
        const auto found = at.constFind(refusal);
        if (found != at.constEnd()) {
            ++counts[*found];
            continue;
        }
        at.insert(refusal, distinct.size());
        distinct << refusal;
        counts << 1;
    }
    QStringList lines;
    if (!failures.isEmpty())
        lines << failuresText(failures);
    const int shown = std::min<int>(int(distinct.size()), kFailuresListed);
    for (int i = 0; i < shown; ++i) {
        const QString& text = distinct.at(i);
        lines << (counts.at(i) == 1 ? text
                                    : QStringLiteral("%1 videos were not added: %2%3")
                                          .arg(counts.at(i))
                                          .arg(text.left(1).toLower(), text.mid(1)));
    }
    if (distinct.size() > shown)
        lines << QStringLiteral("and %1 more.").arg(distinct.size() - shown);
    return lines.join(QLatin1Char('\n'));
}

void ScrollArea_forVideoFiles::reportFailures()
{
    // One box at a time, never inside another box's loop: failures that come while
    // one shows, or while any other modal window is open, are told after it closes.
    if (m_reporting || (m_failures.isEmpty() && m_refusals.isEmpty()))
        return;
    if (QApplication::activeModalWidget()) {
        QTimer::singleShot(200, this, [this] {
            if (m_probes->pending() == 0)
                reportFailures();
        });
        return;
    }
    m_reporting = true;
    while ((!m_failures.isEmpty() || !m_refusals.isEmpty()) && m_probes->pending() == 0) {
        const QVector<Failure> failures = std::exchange(m_failures, {});
        const QStringList refusals = std::exchange(m_refusals, {});
        UserPrompter::current().showMessage(reportText(failures, refusals));
    }
    m_reporting = false;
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
    // Taken whole first.
    const QList<QUrl> urls = mime->urls();
    for (const QUrl& url : urls) {
        durationTime = 0.0;
        if (!url.isLocalFile()) {
            m_refusals << kNotAVideo;
            continue;
        }
        const QFileInfo info(url.toLocalFile());
        const QString name = info.fileName();
        if (!hasVideoSuffix(name) || info.isDir()) {
            m_refusals << kNotAVideo + name;
            continue;
        }
        // The file may have gone between the drag and the drop.
        if (!info.exists()) {
            m_refusals << kNotFound + name;
            continue;
        }
        // A named pipe or a device would block the reader.
        QString reason;
        if (!safefile::checkRegularFile(info.filePath(), &reason)) {
            m_refusals << kNotReadable + name + QStringLiteral("\n") + reason;
            continue;
        }
        if (info.size() == 0) {
            m_refusals << kEmpty + name;
            continue;
        }
        // Read by the worker through playback's decoder: a video playback could not
        // decode (or only at a ruinous frame size) is refused with a message when its
        // result comes back, a readable one added then.
        m_requests.insert(m_probes->probe(info.filePath()), Request{true, name});
    }
    event->acceptProposedAction();
    // Told at once when nothing is read; otherwise with the last result.
    if (m_probes->pending() == 0)
        reportFailures();
}
