#include "AnimationDataSave/updateupdaterthread.h"

#include "AnimationDataSave/releasenotewindow.h"
#include "AnimationDataSave/updaterarchive.h"
#include "Platform/updaterlauncher.h"
#include "Platform/userfolder.h"
#include "engine/files/ownfolder.h"

#include <QDebug>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

#include <sys/stat.h>

namespace {

// Copies what the folder `from` holds into the empty folder `to`, permissions
// included. Every file and folder is made relative to the descriptor of the folder
// of the copy that holds it (never through a path), each folder made with
// makeOwnFolder, filled through its own descriptor and checked to be still at its
// name once it is filled, so a link put in the place of one of them receives nothing.
bool copyInto(const OwnFolder& from, const OwnFolder& to, qint64 maxFileBytes, QString* error)
{
    for (const QString& name : from.entries()) {
        const OwnFolder::Identity kind = from.identityOf(name);
        if (S_ISDIR(kind.mode)) {
            const OwnFolder source = from.child(name);
            if (!source.isValid()) {
                *error = source.error();
                return false;
            }
            const OwnFolder made = to.makeOwnFolder(name, error);
            if (!made.isValid() || !copyInto(source, made, maxFileBytes, error))
                return false;
            if (!made.isAt(to, name)) {
                *error = QStringLiteral("%1 was replaced while it was written").arg(made.path());
                return false;
            }
        } else if (S_ISREG(kind.mode)) {
            if (!to.copyFile(from, name, maxFileBytes, kind.mode, error))
                return false;
        } else {
            *error = QStringLiteral("unexpected link or special file %1").arg(from.filePath(name));
            return false;
        }
    }
    return true;
}

} // namespace

UpdateUpdaterThread::Settings UpdateUpdaterThread::defaultSettings()
{
    Settings settings;
    settings.config = ServerConfig::load();
    settings.docFolder = userfolder::docFolder();
    settings.programFolder = userfolder::programFolder();
    settings.publicKey = UpdaterArchive::releasePublicKey();
    return settings;
}

UpdateUpdaterThread::UpdateUpdaterThread(const Settings& settings, QObject* parent)
    : QThread(parent)
    , m_settings(settings)
{
}

UpdateUpdaterThread::~UpdateUpdaterThread()
{
    cancel();
    wait();
    std::lock_guard<std::mutex> lock(m_endMutex);
}

void UpdateUpdaterThread::cancel()
{
    m_cancelled = true;
    // Ends the download's event loop on its own thread; the run then sees the flag.
    quit();
}

std::optional<QByteArray> UpdateUpdaterThread::download(const QUrl& url, qint64 maxBytes, bool reportProgress,
                                                        QString* error)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setTransferTimeout(m_settings.stallTimeoutMs);
    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    QNetworkReply* raw = reply.get();
    bool tooLarge = false;
    const QMetaObject::Connection progress =
        connect(raw, &QNetworkReply::downloadProgress, raw, [&, raw](qint64 received, qint64 total) {
            if (received > maxBytes || total > maxBytes) {
                tooLarge = true;
                raw->abort();
                return;
            }
            if (reportProgress && total > 0)
                emit m_reports.progressChanged(int(40.0 * (100.0 * double(received) / double(total)) / 100.0));
        });
    // Dropped here, before the reply is deleted, so that the lambda's slot object is
    // freed on this thread; left to the reply's destruction, the toolkit may free it on
    // the network manager's thread.
    const auto dropProgress = qScopeGuard([&progress] { QObject::disconnect(progress); });
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    limit.setTimerType(Qt::PreciseTimer);
    connect(raw, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    connect(&limit, &QTimer::timeout, raw, &QNetworkReply::abort);
    limit.start(m_settings.downloadTimeLimitMs);
    if (!raw->isFinished() && !m_cancelled)
        loop.exec();
    if (!raw->isFinished() || m_cancelled) {
        raw->abort();
        *error = QStringLiteral("cancelled");
        return std::nullopt;
    }
    if (tooLarge) {
        *error = QStringLiteral("the file is larger than %1 bytes").arg(maxBytes);
        return std::nullopt;
    }
    if (!limit.isActive()) {
        *error = QStringLiteral("the download took longer than %1 s").arg(m_settings.downloadTimeLimitMs / 1000);
        return std::nullopt;
    }
    if (raw->error() != QNetworkReply::NoError) {
        *error = raw->errorString();
        return std::nullopt;
    }
    QByteArray body = raw->read(maxBytes + 1);
    if (body.size() > maxBytes) {
        *error = QStringLiteral("the file is larger than %1 bytes").arg(maxBytes);
        return std::nullopt;
    }
    return body;
}

bool UpdateUpdaterThread::downloadAndExtractZip(const QUrl& url, const QString& outputDir, QString* error)
{
    QString reason;
    const auto archive = download(url, kMaxArchiveBytes, true, &reason);
    if (!archive) {
        *error = QStringLiteral("The update could not be downloaded: %1").arg(reason);
        return false;
    }
    if (archive->isEmpty()) {
        *error = QStringLiteral("The update could not be downloaded: the archive is empty.");
        return false;
    }
    QUrl signatureUrl = url;
    signatureUrl.setPath(url.path() + QStringLiteral(".sig"));
    const auto served = download(signatureUrl, kMaxSignatureBytes, false, &reason);
    if (!served) {
        *error = QStringLiteral("The update's signature could not be downloaded: %1").arg(reason);
        return false;
    }
    const auto signature = UpdaterArchive::parseSignature(*served);
    if (!signature || !UpdaterArchive::verifySignature(*archive, *signature, m_settings.publicKey)) {
        *error = QStringLiteral("The update is not signed by the maker. Nothing was installed.");
        return false;
    }
    if (!UpdaterArchive::extract(*archive, outputDir, m_settings.limits, &reason)) {
        *error = QStringLiteral("The update archive cannot be unpacked: %1").arg(reason);
        return false;
    }
    return true;
}

bool UpdateUpdaterThread::moveOrReplaceFolder(const QString& sourceFolder, const QString& installDir, QString* error)
{
    // The updater folder and its ".incoming" and ".previous" are the program's own:
    // they are made, moved and removed through the program folder's descriptor, and a
    // link in the place of one of them is refused and left as it is (OwnFolder).
    const QString name = QFileInfo(sourceFolder).fileName();
    const QString incoming = name + QStringLiteral(".incoming");
    const QString previous = name + QStringLiteral(".previous");
    const OwnFolder program = OwnFolder::openPath(installDir);
    QString reason;
    if (!program.isValid() || !program.folderOrNothingAt(name, &reason) || !program.removeTree(incoming, &reason) ||
        !program.removeTree(previous, &reason)) {
        *error = QStringLiteral("The updater cannot be installed: %1")
                     .arg(program.isValid() ? reason : program.error());
        return false;
    }

    // The new folder is copied beside the target first (the unpack folder may be on
    // another file system), so that putting it in place is one rename. The copy is
    // written through the descriptor of the folder made for it.
    const OwnFolder made = program.makeOwnFolder(incoming, &reason);
    const OwnFolder source = OwnFolder::openPath(sourceFolder);
    if (made.isValid() && !source.isValid())
        reason = source.error();
    if (!made.isValid() || !source.isValid() || !copyInto(source, made, m_settings.limits.maxTotalBytes, &reason)) {
        if (made.isAt(program, incoming))
            program.removeTree(incoming, nullptr);
        *error = QStringLiteral("The updater could not be copied into the program folder: %1").arg(reason);
        return false;
    }
    const bool hadOld = program.hasFolder(name);
    if (hadOld && !program.moveFolder(name, program, previous, &reason)) {
        program.removeTree(incoming, nullptr);
        *error = QStringLiteral("The old updater could not be moved aside: %1").arg(reason);
        return false;
    }
    auto restore = [&] {
        if (program.removeTree(name, nullptr) && hadOld)
            program.moveFolder(previous, program, name, nullptr);
    };
    if (!made.isAt(program, incoming) || !program.moveFolder(incoming, program, name, &reason)) {
        if (made.isAt(program, incoming))
            program.removeTree(incoming, nullptr);
        if (hadOld)
            program.moveFolder(previous, program, name, nullptr);
        *error = QStringLiteral("The new updater could not be put in place.");
        return false;
    }
    const QString executable = QDir(installDir).filePath(name + QLatin1Char('/') + UpdaterLauncher::executableName());
    QString startError;
    if (!UpdaterLauncher::current().start(executable, &startError)) {
        restore();
        *error = QStringLiteral("The updater could not be started: %1").arg(startError);
        return false;
    }
    if (!program.removeTree(previous, &reason))
        qWarning().noquote() << "The old updater could not be removed:" << reason;
    return true;
}

void UpdateUpdaterThread::run()
{
    runSteps();
    std::lock_guard<std::mutex> lock(m_endMutex);
}

void UpdateUpdaterThread::runSteps()
{
    emit m_reports.progressChanged(0);
    QString error;
    auto stop = [&](const QString& message) {
        qWarning("%s", qPrintable(message));
        emit m_reports.failed(message);
    };
    if (!m_settings.config.hasDownloadServer())
        return stop(QStringLiteral("No download server is configured."));
    if (!QDir().mkpath(m_settings.docFolder))
        return stop(QStringLiteral("The folder %1 cannot be made.").arg(m_settings.docFolder));

    QTemporaryDir unpack(QDir(m_settings.docFolder).filePath(QStringLiteral("updater-unpack-XXXXXX")));
    if (!unpack.isValid())
        return stop(QStringLiteral("The update cannot be unpacked: %1").arg(unpack.errorString()));
    const QUrl archiveUrl = m_settings.config.downloadUrl(QString::fromLatin1(kArchivePath));
    if (!downloadAndExtractZip(archiveUrl, unpack.path(), &error))
        return stop(error);

    const QString source = QDir(unpack.path()).filePath(QString::fromLatin1(kUpdaterFolder));
    const QFileInfo executable(QDir(source).filePath(UpdaterLauncher::executableName()));
    if (!executable.isFile() || executable.isSymLink() || !executable.isExecutable())
        return stop(QStringLiteral("The update archive holds no runnable %1/%2.")
                        .arg(QString::fromLatin1(kUpdaterFolder), UpdaterLauncher::executableName()));
    emit m_reports.progressChanged(75);

    if (!moveOrReplaceFolder(source, m_settings.programFolder, &error))
        return stop(error);
    emit m_reports.progressChanged(100);

    // The next start fetches the new version's notes.
    const QString notes = QDir(m_settings.docFolder).filePath(QStringLiteral("releaseNotes.txt"));
    if (QFileInfo::exists(notes) && !QFile::remove(notes))
        QFile::remove(notes);
    emit m_reports.updaterStarted();
}
