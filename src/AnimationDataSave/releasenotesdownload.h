#pragma once
// Fetches the release notes of the installed version from the download server when
// none are stored (TalumoxDoc/releaseNotes.txt), stores them atomically and then
// emits stored(), on which the caller shows the release-notes window. GUI thread.
// Failures go to the log only; nothing is stored, so the next start tries again.

#include "Platform/serverconfig.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;

class ReleaseNotesDownload : public QObject {
    Q_OBJECT

public:
    // Notes larger than this are not release notes: the download is given up.
    static constexpr qint64 kMaxNotesBytes = 4 * 1024 * 1024;
    // No answer, or no progress, within this long gives the download up.
    static constexpr int kTransferTimeoutMs = 60000;

    ReleaseNotesDownload(const ServerConfig& config, const QString& currVersionLabel,
                         QObject* parent = nullptr);
    ~ReleaseNotesDownload() override;

    // True when the notes are stored.
    static bool CheckReleaseNotes();
    // "/UpdateFiles/vum/versions/1.3.0/r0.1.2/releaseNotes.txt" for the label
    // "version: 1.3.0-rv012"; empty when the label's version or release is too short.
    static QString notesPathOnServer(const QString& currVersionLabel);

    // Starts the download and returns at once; false when it was not started (no
    // download server, a label without version, the per-user folder cannot be made,
    // or a download already running).
    bool downloadReleaseNote();
    bool isRunning() const { return !m_reply.isNull(); }

signals:
    void stored();
    void failed(const QString& reason);

private:
    void onFinished();

    ServerConfig m_config;
    QString m_label;
    QNetworkAccessManager* m_manager = nullptr;
    QPointer<QNetworkReply> m_reply;
    // The size check on m_reply's progress; dropped on this thread before the reply is
    // deleted, so that its slot object is freed here and not on the network's thread.
    QMetaObject::Connection m_progress;
};
