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
#include "AnimationDataSave/updatereports.h"
#include "Platform/serverconfig.h"

#include <QByteArray>
#include <QString>
#include <QThread>

#include <atomic>
#include <mutex>
#include <optional>

class UpdateUpdaterThread : public QThread {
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

    // Progress, failure and success; connect before start().
    UpdateReports* reports() { return &m_reports; }

protected:
    void run() override;

private:
    void runSteps();
    bool downloadAndExtractZip(const QUrl& url, const QString& outputDir, QString* error);
    bool moveOrReplaceFolder(const QString& sourceFolder, const QString& installDir, QString* error);
    std::optional<QByteArray> download(const QUrl& url, qint64 maxBytes, bool reportProgress, QString* error);

    const Settings m_settings;
    std::atomic<bool> m_cancelled{false};
    UpdateReports m_reports;
    // run() ends by taking it and the destructor takes it after wait(), so what the
    // run did is visible to a checker that cannot see inside the toolkit's wait().
    std::mutex m_endMutex;
};
