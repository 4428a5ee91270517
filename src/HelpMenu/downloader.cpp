/*
 * Downloads tutorial videos one at a time into numbered .mp4 files, updating the matching list row
 * as each runs. startDownload issues the request for currentIndex, onHead checks status and length
 * through TutorialTransfer and opens a QSaveFile, and onBody streams chunks into it under a byte
 * limit. A single-shot stall timer, restarted on every reply signal, aborts a silent transfer.
 * fileDownloaded then commits or cancels the file, reports the outcome and starts the next
 * tutorial. currentDownload and m_runningIndex tie every handler to the one live reply.
 */
#include "HelpMenu/downloader.h"

#include "HelpMenu/text_no.h"
#include "engine/files/safefile.h"
#include "Prompts/userprompter.h"

#include <QDebug>
#include <QListWidget>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSaveFile>

#include <algorithm>

namespace {

// What the reply holds before the connection waits for the file to take it.
constexpr qint64 kReadBufferBytes = 1024 * 1024;

} // namespace

Downloader::Downloader(QList<Video> urls, QListWidget* listWidget, Text_No* txtno, QObject* parent)
    : QObject(parent), manager(new QNetworkAccessManager(this)), urls(std::move(urls)), lw_Videos(listWidget),
      txt_no(txtno)
{
    // The manager's finished fires for every reply, and fileDownloaded filters out all but the
    // current one.
    connect(manager, &QNetworkAccessManager::finished, this, &Downloader::fileDownloaded);
    m_stallTimer.setSingleShot(true);
    connect(&m_stallTimer, &QTimer::timeout, this, &Downloader::onStalled);
}

Downloader::~Downloader()
{
    // A download still running stores nothing; the reply goes with the manager.
    if (m_file)
        m_file->cancelWriting();
}

// Trailing slashes are chopped first: a base path "/base//" with k = 3 becomes
// "/base/UpdateFiles/vumusermanuel/3.txt".
QUrl Downloader::tutorialUrl(const QUrl& downloadBase, int k)
{
    QUrl url = downloadBase;
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path + QStringLiteral("/UpdateFiles/vumusermanuel/%1.txt").arg(k));
    return url;
}

QString Downloader::megabytesText(qint64 bytes)
{
    // Width 6, two decimals, zero-filled: 1572864 bytes is 1.5 MB, shown as "001.50".
    return QStringLiteral("%1").arg(static_cast<double>(bytes) / 1048576.0, 6, 'f', 2, QLatin1Char('0'));
}

QString Downloader::titleOf(const QString& row)
{
    // Text before the first '|', or the whole row when it has none.
    return row.section(QLatin1Char('|'), 0, 0);
}

QString Downloader::startText(const QString& row)
{
    return titleOf(row) + QStringLiteral("| (downloading)");
}

QString Downloader::progressText(const QString& row, qint64 bytesReceived, const QString& size)
{
    return titleOf(row) + QStringLiteral("| %1/%2 MB (downloading)").arg(megabytesText(bytesReceived), size);
}

QString Downloader::successText(const QString& row)
{
    // Keeps the last progress text, swapping every " (downloading)" for one " (downloaded)" at the
    // end.
    return QString(row).remove(QStringLiteral(" (downloading)")) + QStringLiteral(" (downloaded)");
}

QString Downloader::failureText(const QString& row)
{
    // What was received of a download that stopped is no progress any more.
    return titleOf(row) + QStringLiteral("| (failed)");
}

QString Downloader::rowText(int row) const
{
    // A missing list widget or row gives an empty string.
    QListWidgetItem* item = lw_Videos ? lw_Videos->item(row) : nullptr;
    return item ? item->text() : QString();
}

void Downloader::setRowText(int row, const QString& text)
{
    if (QListWidgetItem* item = lw_Videos ? lw_Videos->item(row) : nullptr)
        item->setText(text);
}

void Downloader::startDownload()
{
    // Only one reply at a time; the running chain carries on from fileDownloaded.
    if (currentDownload) {
        qDebug() << "A tutorial is being downloaded; the new chain is not started.";
        return;
    }
    if (currentIndex < 0 || currentIndex >= urls.size()) {
        qDebug() << "All downloads finished!";
        return;
    }
    m_runningIndex = currentIndex;
    QNetworkRequest request(urls.at(m_runningIndex).url);
    setRowText(m_runningIndex, startText(rowText(m_runningIndex)));
    // Advanced before the request so currentIndex already names the next tutorial.
    ++currentIndex;
    // The list states each tutorial's size: a body past it is not that tutorial.
    const qint64 listed = TutorialTransfer::listedBound(urls.at(m_runningIndex).size);
    // The tighter of the listed size and the configured maximum; a negative listed bound falls
    // back to the maximum alone.
    m_transfer = TutorialTransfer(listed >= 0 ? std::min(listed, m_limits.maxBytes) : m_limits.maxBytes);
    m_file.reset();
    m_saveError.clear();
    currentDownload = manager->get(request);
    // Caps what the reply buffers, so the connection waits while the file catches up.
    currentDownload->setReadBufferSize(kReadBufferBytes);
    connect(currentDownload, &QNetworkReply::metaDataChanged, this, &Downloader::onHead);
    connect(currentDownload, &QNetworkReply::readyRead, this, &Downloader::onBody);
    connect(currentDownload, &QNetworkReply::downloadProgress, this, &Downloader::updateDownloadProgress);
    m_stallTimer.start(m_limits.stallTimeoutMs);
}

void Downloader::onHead()
{
    // Signals from an aborted earlier reply are ignored.
    if (sender() != currentDownload)
        return;
    m_stallTimer.start(m_limits.stallTimeoutMs);
    QNetworkReply* reply = currentDownload;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray lengthHeader("Content-Length");
    const std::optional<QByteArray> length =
        reply->hasRawHeader(lengthHeader) ? std::optional<QByteArray>(reply->rawHeader(lengthHeader)) : std::nullopt;
    if (!m_transfer.head(status, length)) {
        stop();
        return;
    }
    // The head can arrive more than once; the file is opened only on the first accepted one.
    if (m_file)
        return;
    safefile::ignoreFileSizeSignal();
    // Named from the 1-based row: row 0 saves as "1.mp4".
    m_file = std::make_unique<QSaveFile>(savePath + QLatin1Char('/') + QString::number(m_runningIndex + 1) +
                                         QStringLiteral(".mp4"));
    if (!m_file->open(QIODevice::WriteOnly)) {
        m_saveError = m_file->errorString();
        stop();
    }
}

void Downloader::onBody()
{
    if (sender() != currentDownload)
        return;
    m_stallTimer.start(m_limits.stallTimeoutMs);
    readBody(currentDownload);
}

void Downloader::readBody(QNetworkReply* reply)
{
    // Stopping: what still comes is not kept.
    if (m_transfer.stopped() || !m_saveError.isEmpty())
        return;
    while (reply->bytesAvailable() > 0) {
        const QByteArray chunk = reply->read(kReadBufferBytes);
        // Bytes before an accepted head, or past the limit, are not kept.
        if (!m_file || !m_transfer.body(chunk.size())) {
            stop();
            return;
        }
        // A short write counts as a save error.
        if (m_file->write(chunk) != chunk.size()) {
            m_saveError = m_file->errorString();
            stop();
            return;
        }
    }
}

void Downloader::onStalled()
{
    if (!currentDownload)
        return;
    m_transfer.stall();
    stop();
}

void Downloader::stop()
{
    m_stallTimer.stop();
    // From the event loop, not inside the reply's own signal; bytes arriving
    // meanwhile are not kept. Its finished() then reports the failure.
    QMetaObject::invokeMethod(
        this,
        [this, reply = QPointer<QNetworkReply>(currentDownload)] {
            // Does nothing if the reply was deleted or replaced before the queued call ran.
            if (reply && reply == currentDownload)
                reply->abort();
        },
        Qt::QueuedConnection);
}

void Downloader::updateDownloadProgress(qint64 bytesReceived, qint64 /*bytesTotal*/)
{
    if (sender() != currentDownload || m_runningIndex < 0)
        return;
    setRowText(m_runningIndex, progressText(rowText(m_runningIndex), bytesReceived, urls.at(m_runningIndex).size));
}

void Downloader::fail(const QString& message)
{
    setRowText(m_runningIndex, failureText(rowText(m_runningIndex)));
    // Failure ends the chain: nothing calls startDownload, and -1 stops further progress updates.
    m_runningIndex = -1;
    UserPrompter::current().showMessage(message);
}

void Downloader::fileDownloaded(QNetworkReply* reply)
{
    // Every reply is freed, stale ones included.
    reply->deleteLater();
    if (reply != currentDownload)
        return;
    // Leftover buffered bytes are read only when the reply succeeded and the transfer was not
    // stopped.
    if (reply->error() == QNetworkReply::NoError && !m_transfer.stopped())
        readBody(reply); // what is left in the reply's buffer
    currentDownload = nullptr;
    m_stallTimer.stop();

    // Moved out so the next start and the destructor find no file; it is freed when this function
    // returns.
    const std::unique_ptr<QSaveFile> file = std::move(m_file);
    // Whole requires the transfer to finish cleanly, an opened file and no save error.
    const bool whole = m_transfer.finish(reply->error() != QNetworkReply::NoError) && file && m_saveError.isEmpty();
    QString error = m_saveError;
    if (!whole || !safefile::commitChecked(*file, m_transfer.received(), &error)) {
        if (file)
            file->cancelWriting(); // the part written so far goes
        qDebug() << "Tutorial download failed:" << reply->errorString() << m_transfer.reason() << error;
        const QString tutorial =
            QStringLiteral("The tutorial \u201C%1\u201D").arg(titleOf(rowText(m_runningIndex)).trimmed());
        // Messages are chosen in order: a save error first, then a too-large body, else a lost
        // connection.
        if (!error.isEmpty())
            fail(tutorial + QStringLiteral(" could not be saved: %1").arg(error));
        else if (m_transfer.failure() == TutorialTransfer::Failure::TooLarge)
            fail(tutorial + QStringLiteral(" could not be downloaded: %1.").arg(m_transfer.reason()));
        else
            fail(tutorial + QStringLiteral(" could not be downloaded: the Internet connection was lost."));
        return;
    }
    const int tutorial = m_runningIndex + 1;
    // The page count only grows.
    if (txt_no && txt_no->totalPages() < tutorial)
        txt_no->setTotalPages(tutorial);
    setRowText(m_runningIndex, successText(rowText(m_runningIndex)));
    m_runningIndex = -1;
    // A scan while this one ran counted only the tutorials before it.
    currentIndex = tutorial;
    emit fileDownloadedSuccessfully();
    startDownload();
}
