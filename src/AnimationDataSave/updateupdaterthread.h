#pragma once
// The updater thread: downloads the updater archive and its detached signature,
// checks the signature against the built-in release key before anything is
// written, unpacks into a fresh folder, puts the updater folder beside the
// program (the old one is kept aside until the new one is in place and started),
// starts the updater and deletes the stored release notes. It stops at the first
// failure and reports it with failed(); nothing of the program is changed then.
// Progress, failure and success reach the GUI thread as queued signals; the
// thread never touches a widget. The object must outlive the thread's run: the
// destructor cancels a running download and waits.

#include "AnimationDataSave/updaterarchive.h"
#include "Platform/serverconfig.h"

#include <QByteArray>
#include <QMutex>
#include <QPointer>
#include <QString>
#include <QThread>

#include <optional>

class QNetworkReply;

class UpdateUpdaterThread : public QThread {
    Q_OBJECT

public:
    static constexpr const char* kArchivePath = "/UpdateFiles/vum/last_versionFiles/TalumoxVUMUpdater/updater.zip";
    static constexpr const char* kUpdaterFolder = "TalumoxVumUpdater";
    static constexpr qint64 kMaxArchiveBytes = 256LL * 1024 * 1024;
    static constexpr qint64 kMaxSignatureBytes = 1024;

    // Everything the run needs, copied into the thread when it is made.
    struct Settings {
        ServerConfig config;
        QString docFolder;      // TalumoxDoc
        QString programFolder;  // where TalumoxVumUpdater goes
        QByteArray publicKey;   // the release key (tests: their own)
        int downloadTimeLimitMs = 10 * 60 * 1000; // the whole download
        int stallTimeoutMs = 30000;               // no bytes for this long
        UpdaterArchive::Limits limits;
    };
    // The program's own: ServerConfig::load(), the real folders, the release key.
    static Settings defaultSettings();

    explicit UpdateUpdaterThread(const Settings& settings, QObject* parent = nullptr);
    ~UpdateUpdaterThread() override;

    // Any thread: ends a running download at once (the run then fails).
    void cancel();

signals:
    void progressChanged(int percent);   // 0..40 while downloading, 75, 100
    void failed(const QString& message); // the run stopped; nothing was installed
    void updaterStarted();               // the new updater runs; the program may quit

protected:
    void run() override;

private:
    bool downloadAndExtractZip(const QUrl& url, const QString& outputDir, QString* error);
    bool moveOrReplaceFolder(const QString& sourceFolder, const QString& installDir, QString* error);
    std::optional<QByteArray> download(const QUrl& url, qint64 maxBytes, bool reportProgress, QString* error);

    const Settings m_settings;
    QMutex m_replyMutex;
    QPointer<QNetworkReply> m_reply; // the running download, under m_replyMutex
    bool m_cancelled = false;        // under m_replyMutex
};
