/*
 * Runs an update from the GUI thread. runUpdater checks three things in order: that a download
 * server is configured, that a connectivity page answers, and that the program folder can be
 * written. Only then does it start the single updater thread, whose reports come back out as this
 * object's signals. A failure is also shown to the user, and a started updater leads to m_quit.
 */
#include "AnimationDataSave/updaterunner.h"

#include "Prompts/userprompter.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryFile>
#include <QTimer>

#include <memory>

UpdateRunner::UpdateRunner(QObject* parent)
    : QObject(parent)
    , m_settings(UpdateUpdaterThread::defaultSettings())
    , m_quit([] { QCoreApplication::quit(); })
{
}

UpdateRunner::~UpdateRunner()
{
    delete m_thread; // cancels and waits
}

bool UpdateRunner::isInternetAvailable()
{
    if (!m_settings.config.hasConnectivityUrl())
        return false;
    QNetworkAccessManager manager;
    std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(m_settings.config.connectivityUrl)));
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    limit.setTimerType(Qt::PreciseTimer);
    connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(kConnectivityLimitMs);
    // The reply may already be finished here, and its finished() would not fire again, so entering
    // the loop would wait out the whole limit.
    if (!reply->isFinished())
        loop.exec();
    // Once the timeout has fired, limit.isActive() is false, so a reply that ends only with the
    // timer counts as no connection.
    const bool ok = reply->isFinished() && limit.isActive() && reply->error() == QNetworkReply::NoError;
    if (!reply->isFinished())
        reply->abort();
    return ok;
}

bool UpdateRunner::isWritePermissionRequired() const
{
    // The XXXXXX becomes a unique suffix, and the file is removed again when probe goes out of
    // scope.
    QTemporaryFile probe(QDir(m_settings.programFolder).filePath(QStringLiteral("test_permission_file-XXXXXX.tmp")));
    return !probe.open();
}

bool UpdateRunner::runUpdater()
{
    // This stays true even after the thread has finished, because m_thread is kept until
    // destruction.
    if (m_thread)
        return false; // one update per run
    if (!m_settings.config.hasDownloadServer()) {
        UserPrompter::current().showMessage(QStringLiteral("No download server is configured, so the program cannot be updated."));
        return false;
    }
    if (!isInternetAvailable()) {
        UserPrompter::current().showMessage(QStringLiteral(
            "Internet connection could not be established! Please check your connection and try again."));
        return false;
    }
    if (isWritePermissionRequired()) {
        UserPrompter::current().showMessage(QStringLiteral(
            "The directory where the application is installed is a restricted location. Administrator privileges "
            "are required for the update process. Please close the application and restart it as an administrator "
            "to proceed with the update."));
        return false;
    }
    // Emitted before the thread exists, so the veil is up before the first progress report
    // arrives.
    emit updateStarted();
    m_thread = new UpdateUpdaterThread(m_settings);
    connect(m_thread->reports(), &UpdateReports::progressChanged, this, &UpdateRunner::progressChanged);
    connect(m_thread->reports(), &UpdateReports::failed, this, &UpdateRunner::onFailed);
    connect(m_thread->reports(), &UpdateReports::updaterStarted, this, &UpdateRunner::onUpdaterStarted);
    m_thread->start();
    return true;
}

void UpdateRunner::onFailed(const QString& message)
{
    // Listeners hear of the failure before the message is shown.
    emit updateFailed(message);
    UserPrompter::current().showMessage(message);
}

void UpdateRunner::onUpdaterStarted()
{
    emit updaterStarted();
    // With this as context, the timer is dropped if the runner is destroyed first; m_quit may have
    // been set empty.
    QTimer::singleShot(kQuitDelayMs, this, [this] {
        if (m_quit)
            m_quit();
    });
}
