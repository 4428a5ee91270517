#include "engine/files/autosavefolder.h"

#include "Platform/userfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

namespace {

bool removeFolder(const QString& path) { return !QFileInfo::exists(path) || QDir(path).removeRecursively(); }

} // namespace

AutoSaveFolder::AutoSaveFolder(QString folder) : m_folder(QDir::cleanPath(std::move(folder))) {}

QString AutoSaveFolder::defaultPath() { return userfolder::docFile(QStringLiteral("AutoSave")); }
QString AutoSaveFolder::projectName() { return QStringLiteral("autosave"); }
QString AutoSaveFolder::projectFile() const { return m_folder + QStringLiteral("/autosave.kproj"); }
QString AutoSaveFolder::presetFile() const { return m_folder + QStringLiteral("/presetParams.json"); }

bool AutoSaveFolder::recoverLocked(QString* error)
{
    const QString fresh = m_folder + QStringLiteral(".new");
    const QString old = m_folder + QStringLiteral(".old");
    bool ok = true;
    if (QFileInfo(m_folder).isDir()) {
        // The swap was done: only leftovers remain.
        ok = removeFolder(fresh) && removeFolder(old);
    } else if (QFileInfo(old).isDir()) {
        // Cut off between the two renames: the new folder was complete before the
        // old one moved, so it goes in; without it the old one comes back.
        ok = QFileInfo(fresh).isDir() ? QDir().rename(fresh, m_folder) && removeFolder(old)
                                      : QDir().rename(old, m_folder);
    } else {
        // No autosave yet: a new one that never reached the swap is incomplete.
        ok = removeFolder(fresh);
    }
    if (!ok && error)
        *error = QStringLiteral("The autosave folder %1 could not be put in order.").arg(m_folder);
    return ok;
}

bool AutoSaveFolder::recover(QString* error)
{
    QDir().mkpath(QFileInfo(m_folder).absolutePath());
    QLockFile lock(m_folder + QStringLiteral(".lock"));
    if (!lock.tryLock(kLockWaitMs)) {
        if (error)
            *error = QStringLiteral("The autosave is in use by another copy of the program.");
        return false;
    }
    return recoverLocked(error);
}

bool AutoSaveFolder::replace(const Fill& fill, QString* error)
{
    if (!QDir().mkpath(QFileInfo(m_folder).absolutePath())) {
        if (error)
            *error = QStringLiteral("Cannot make the folder of %1.").arg(m_folder);
        return false;
    }
    QLockFile lock(m_folder + QStringLiteral(".lock"));
    if (!lock.tryLock(kLockWaitMs)) {
        if (error)
            *error = QStringLiteral("The autosave is in use by another copy of the program.");
        return false;
    }
    if (!recoverLocked(error))
        return false;

    const QString fresh = m_folder + QStringLiteral(".new");
    const QString old = m_folder + QStringLiteral(".old");
    if (!QDir().mkpath(fresh)) {
        if (error)
            *error = QStringLiteral("Cannot make the folder %1.").arg(fresh);
        return false;
    }
    if (!fill(fresh, error)) {
        removeFolder(fresh);
        return false;
    }
    const bool hadOld = QFileInfo(m_folder).isDir();
    if ((hadOld && !QDir().rename(m_folder, old)) || !QDir().rename(fresh, m_folder)) {
        recoverLocked(nullptr);
        if (error)
            *error = QStringLiteral("The new autosave could not replace %1.").arg(m_folder);
        return false;
    }
    removeFolder(old);
    return true;
}
