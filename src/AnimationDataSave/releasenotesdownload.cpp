/*
 * Builds a server path from the installed version label, downloads the notes with a per-transfer
 * timeout, caps their size both while receiving and on the final read, and stores them atomically
 * under the per-user notes path. Only one download runs at a time: m_reply is set by
 * downloadReleaseNote and cleared when onFinished runs, which then emits failed or stored.
 */
#include "AnimationDataSave/releasenotesdownload.h"

#include "AnimationDataSave/releasenotewindow.h"
#include "AnimationDataSave/versioncheck.h"
#include "Platform/userfolder.h"
#include "engine/files/safefile.h"

#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

ReleaseNotesDownload::ReleaseNotesDownload(const ServerConfig& config, const QString& currVersionLabel,
                                           QObject* parent)
    : QObject(parent)
    , m_config(config)
    , m_label(currVersionLabel)
    , m_manager(new QNetworkAccessManager(this))
{
}

ReleaseNotesDownload::~ReleaseNotesDownload()
{
    // A download still running is given up when this object goes.
    if (m_reply)
        m_reply->abort();
}

bool ReleaseNotesDownload::CheckReleaseNotes()
{
    return QFileInfo::exists(ReleaseNoteWindow::notesPath());
}

QString ReleaseNotesDownload::notesPathOnServer(const QString& currVersionLabel)
{
    const VersionCheck::Installed installed = VersionCheck::parseLabel(currVersionLabel);
    // The release needs at least three characters, since the first three become the r.x.y part of
    // the path.
    if (installed.version.size() <= 2 || installed.release.size() < 3)
        return QString();
    const QString& r = installed.release;
    // A release of "012" under version "1.3.0" gives ".../versions/1.3.0/r0.1.2/releaseNotes.txt".
    return QStringLiteral("/UpdateFiles/vum/versions/") + installed.version + QStringLiteral("/r") + r[0]
        + QLatin1Char('.') + r[1] + QLatin1Char('.') + r[2] + QStringLiteral("/releaseNotes.txt");
}

bool ReleaseNotesDownload::downloadReleaseNote()
{
    // A second call while a reply is pending starts nothing.
    if (m_reply || !m_config.hasDownloadServer())
        return false;
    const QString path = notesPathOnServer(m_label);
    if (path.isEmpty())
        return false;
    if (!userfolder::ensureDocFolder()) {
        qWarning("TalumoxDoc klasörü oluşturulamadı.");
        return false;
    }
    QNetworkRequest request(m_config.downloadUrl(path));
    request.setTransferTimeout(kTransferTimeoutMs);
    m_reply = m_manager->get(request);
    QNetworkReply* reply = m_reply;
    // The check also aborts when the server announces a larger total, before that much has
    // arrived; an unknown total is caught by the received count.
    m_progress = connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
        if (received > kMaxNotesBytes || total > kMaxNotesBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, &ReleaseNotesDownload::onFinished);
    return true;
}

void ReleaseNotesDownload::onFinished()
{
    QNetworkReply* reply = m_reply;
    // m_reply is cleared before any signal, so isRunning is false and a slot on stored or failed
    // may start a new download.
    m_reply.clear();
    disconnect(m_progress);
    if (!reply)
        return;
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        qWarning("Dosya indirilemedi: %s", qPrintable(reply->errorString()));
        emit failed(reply->errorString());
        return;
    }
    // Reading one byte past the cap tells a body of exactly the cap from a larger one.
    const QByteArray body = reply->read(kMaxNotesBytes + 1);
    if (body.size() > kMaxNotesBytes) {
        qWarning("Dosya indirilemedi: %s", "too large");
        emit failed(QStringLiteral("too large"));
        return;
    }
    QString error;
    if (!safefile::saveAtomically(ReleaseNoteWindow::notesPath(), body, &error)) {
        qWarning("Dosya açılırken hata oluştu. %s", qPrintable(error));
        emit failed(error);
        return;
    }
    emit stored();
}
