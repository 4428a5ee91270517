#include "engine/files/autosavefolder.h"

#include "engine/files/ownfolder.h"
#include "Platform/userfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

AutoSaveFolder::AutoSaveFolder(QString folder) : m_folder(QDir::cleanPath(std::move(folder))) {}

QString AutoSaveFolder::defaultPath() { return userfolder::docFile(QStringLiteral("AutoSave")); }
QString AutoSaveFolder::projectName() { return QStringLiteral("autosave"); }
QString AutoSaveFolder::projectFile() const { return m_folder + QStringLiteral("/autosave.kproj"); }
QString AutoSaveFolder::presetFile() const { return m_folder + QStringLiteral("/presetParams.json"); }

QString AutoSaveFolder::freshName() const { return QFileInfo(m_folder).fileName() + QStringLiteral(".new"); }
QString AutoSaveFolder::oldName() const { return QFileInfo(m_folder).fileName() + QStringLiteral(".old"); }

bool AutoSaveFolder::checkOwnFolders(QString* why) const
{
    const QString parent = QFileInfo(m_folder).absolutePath();
    for (const QString& name : {QFileInfo(m_folder).fileName(), freshName(), oldName()})
        if (!OwnFolder::folderOrNothing(parent + QLatin1Char('/') + name, why))
            return false;
    return true;
}

bool AutoSaveFolder::recoverLocked(const OwnFolder& parent, QString* error)
{
    const QString name = QFileInfo(m_folder).fileName();
    const QString fresh = freshName();
    const QString old = oldName();
    QString why;
    // A link in place of one of the three folders is left as it is, and nothing else
    // is touched either: the program would otherwise remove, rename or fill what it names.
    bool ok = checkOwnFolders(&why) && parent.isValid();
    if (ok && parent.hasFolder(name)) {
        // The swap was done: only leftovers remain.
        ok = parent.removeTree(fresh, &why) && parent.removeTree(old, &why);
    } else if (ok && parent.hasFolder(old)) {
        // Cut off between the two renames: the new folder was complete before the
        // old one moved, so it goes in; without it the old one comes back.
        ok = parent.hasFolder(fresh) ? parent.moveFolder(fresh, parent, name, &why) && parent.removeTree(old, &why)
                                     : parent.moveFolder(old, parent, name, &why);
    } else if (ok) {
        // No autosave yet: a new one that never reached the swap is incomplete.
        ok = parent.removeTree(fresh, &why);
    }
    if (!parent.isValid() && why.isEmpty())
        why = parent.error();
    if (!ok && error) {
        *error = QStringLiteral("The autosave folder %1 could not be put in order.").arg(m_folder);
        if (!why.isEmpty())
            *error += QLatin1Char(' ') + why;
    }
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
    return recoverLocked(OwnFolder::openPath(QFileInfo(m_folder).absolutePath()), error);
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
    // The renames and removals go through the parent's descriptor, never a path.
    const OwnFolder parent = OwnFolder::openPath(QFileInfo(m_folder).absolutePath());
    if (!recoverLocked(parent, error))
        return false;

    const QString name = QFileInfo(m_folder).fileName();
    const QString fresh = m_folder + QStringLiteral(".new");
    QString why;
    if (!parent.makeFolder(freshName(), &why)) {
        if (error)
            *error = QStringLiteral("Cannot make the folder %1.").arg(fresh) + QLatin1Char(' ') + why;
        return false;
    }
    if (!fill(fresh, error)) {
        parent.removeTree(freshName(), nullptr);
        return false;
    }
    const bool hadOld = parent.hasFolder(name);
    if ((hadOld && !parent.moveFolder(name, parent, oldName(), &why)) ||
        !parent.moveFolder(freshName(), parent, name, &why)) {
        recoverLocked(parent, nullptr);
        if (error)
            *error = QStringLiteral("The new autosave could not replace %1.").arg(m_folder) + QLatin1Char(' ') + why;
        return false;
    }
    parent.removeTree(oldName(), nullptr);
    return true;
}
