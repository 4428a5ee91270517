/*
 * Keeps one process-wide pointer to an installed launcher, swapped atomically. When none is
 * installed, a built-in launcher starts the program detached, with the program's own folder as its
 * working directory.
 */
#include "Platform/updaterlauncher.h"

#include <QFileInfo>
#include <QProcess>

#include <atomic>

namespace {

class DetachedLauncher : public UpdaterLauncher {
public:
    bool start(const QString& program, QString* error) override
    {
        QProcess process;
        process.setProgram(program);
        process.setWorkingDirectory(QFileInfo(program).absolutePath());
        if (process.startDetached())
            return true;
        if (error)
            *error = process.errorString();
        return false;
    }
};

DetachedLauncher defaultLauncher;
std::atomic<UpdaterLauncher*> installedLauncher{nullptr};

} // namespace

UpdaterLauncher& UpdaterLauncher::current()
{
    // A single atomic load, so a concurrent install yields either the old or the new launcher,
    // never a torn pointer.
    UpdaterLauncher* l = installedLauncher.load();
    return l ? *l : defaultLauncher;
}

UpdaterLauncher* UpdaterLauncher::install(UpdaterLauncher* l)
{
    return installedLauncher.exchange(l);
}

QString UpdaterLauncher::executableName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("updater.exe");
#else
    return QStringLiteral("updater");
#endif
}
