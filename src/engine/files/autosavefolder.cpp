#include "engine/files/autosavefolder.h"

#include "engine/files/ownfolder.h"
#include "Platform/userfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

namespace {

bool failed(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

AutoSaveFolder::AutoSaveFolder(QString folder) : m_folder(QDir::cleanPath(std::move(folder))) {}

QString AutoSaveFolder::defaultPath() { return userfolder::docFile(QStringLiteral("AutoSave")); }
QString AutoSaveFolder::projectName() { return QStringLiteral("autosave"); }
QString AutoSaveFolder::completeMark() { return QStringLiteral(".autosave-complete"); }
QString AutoSaveFolder::projectFile() const { return m_folder + QStringLiteral("/autosave.kproj"); }
QString AutoSaveFolder::presetFile() const { return m_folder + QStringLiteral("/presetParams.json"); }

QString AutoSaveFolder::freshName() const { return QFileInfo(m_folder).fileName() + QStringLiteral(".new"); }
QString AutoSaveFolder::oldName() const { return QFileInfo(m_folder).fileName() + QStringLiteral(".old"); }

bool AutoSaveFolder::checkOwnFolders(const OwnFolder& parent, QString* why) const
{
    for (const QString& name : {QFileInfo(m_folder).fileName(), freshName(), oldName()})
        if (!parent.folderOrNothingAt(name, why))
            return false;
    return true;
}

bool AutoSaveFolder::isComplete(const OwnFolder& parent, const QString& name) const
{
    return parent.hasFolder(name) && parent.child(name).hasFile(completeMark());
}

bool AutoSaveFolder::recoverLocked(const OwnFolder& parent, QString* error)
{
    const QString name = QFileInfo(m_folder).fileName();
    const QString fresh = freshName();
    const QString old = oldName();
    QString why;
    // A link in place of one of the three folders is left as it is, and nothing else
    // is touched either: the program would otherwise remove, rename or fill what it names.
    bool ok = parent.isValid() && checkOwnFolders(parent, &why);
    if (ok && parent.hasFolder(name)) {
        // The autosave is in place (trusted with or without a mark): only leftovers remain.
        ok = parent.removeTree(fresh, &why) && parent.removeTree(old, &why);
    } else if (ok && parent.hasFolder(old)) {
        // Cut off between the two renames: a new folder goes in only when it is marked
        // complete; otherwise the old one comes back and the new one is thrown away.
        if (isComplete(parent, fresh)) {
            ok = parent.moveFolder(fresh, parent, name, &why);
            if (ok)
                ok = parent.removeTree(old, &why);
            else
                parent.moveFolder(old, parent, name, nullptr);
        } else {
            ok = parent.moveFolder(old, parent, name, &why) && parent.removeTree(fresh, &why);
        }
    } else if (ok) {
        // No autosave yet: a complete new one goes in, an incomplete one is thrown away.
        ok = isComplete(parent, fresh) ? parent.moveFolder(fresh, parent, name, &why)
                                       : parent.removeTree(fresh, &why);
    }
    if (!parent.isValid() && why.isEmpty())
        why = parent.error();
    if (!ok) {
        QString text = QStringLiteral("The autosave folder %1 could not be put in order.").arg(m_folder);
        if (!why.isEmpty())
            text += QLatin1Char(' ') + why;
        return failed(error, text);
    }
    return true;
}

bool AutoSaveFolder::recoverWithin(int lockWaitMs, bool busyPasses, QString* error)
{
    const QString parentPath = QFileInfo(m_folder).absolutePath();
    if (!QDir().mkpath(parentPath))
        return failed(error, QStringLiteral("The autosave folder %1 could not be put in order: cannot make the "
                                            "folder %2.")
                                 .arg(m_folder, parentPath));
    QLockFile lock(m_folder + QStringLiteral(".lock"));
    if (!lock.tryLock(lockWaitMs))
        return busyPasses || failed(error, QStringLiteral("The autosave is in use by another copy of the program."));
    return recoverLocked(OwnFolder::openPath(parentPath), error);
}

bool AutoSaveFolder::recover(QString* error) { return recoverWithin(kLockWaitMs, false, error); }

bool AutoSaveFolder::recoverUnlessBusy(QString* error) { return recoverWithin(0, true, error); }

bool AutoSaveFolder::replace(const Fill& fill, QString* error)
{
    m_oldLeft = false;
    const QString parentPath = QFileInfo(m_folder).absolutePath();
    if (!QDir().mkpath(parentPath))
        return failed(error, QStringLiteral("Cannot make the folder of %1.").arg(m_folder));
    QLockFile lock(m_folder + QStringLiteral(".lock"));
    if (!lock.tryLock(kLockWaitMs))
        return failed(error, QStringLiteral("The autosave is in use by another copy of the program."));
    // The renames and removals go through the parent's descriptor, never a path.
    const OwnFolder parent = OwnFolder::openPath(parentPath);
    if (!recoverLocked(parent, error))
        return false;

    const QString name = QFileInfo(m_folder).fileName();
    const QString fresh = freshName();
    const QString old = oldName();
    const QString freshPath = parent.filePath(fresh);
    QString why;
    // Filled relative to the descriptor of the folder just made, and of the folders the
    // fill makes in it: a link put in the place of any of them receives nothing.
    const OwnFolder made = parent.makeOwnFolder(fresh, &why);
    if (!made.isValid())
        return failed(error, QStringLiteral("Cannot write the new autosave into %1. %2").arg(freshPath, why));
    auto abandon = [&](const QString& text) {
        if (made.isAt(parent, fresh))
            parent.removeTree(fresh, nullptr);
        return failed(error, text);
    };
    if (!fill(made, &why))
        return abandon(why);
    // Written last: from here on the new folder counts as a complete autosave.
    if (!made.writeFile(completeMark(), QByteArrayLiteral("complete\n"), &why))
        return abandon(why);

    // The old autosave is set aside only now, and only for the folder that was filled.
    if (!made.isAt(parent, fresh))
        return failed(error, QStringLiteral("The new autosave %1 was replaced while it was written; the autosave "
                                            "%2 is kept as it was.")
                                 .arg(freshPath, m_folder));
    const bool hadOld = parent.hasFolder(name);
    if ((hadOld && !parent.moveFolder(name, parent, old, &why)) || !parent.moveFolder(fresh, parent, name, &why)) {
        recoverLocked(parent, nullptr);
        return failed(error,
                      QStringLiteral("The new autosave could not replace %1.").arg(m_folder) + QLatin1Char(' ') + why);
    }
    if (!made.isAt(parent, name)) {
        // Something else took the new folder's place at the last moment: it goes back
        // as itself and the old autosave returns.
        parent.moveEntry(name, parent, fresh, nullptr);
        if (hadOld)
            parent.moveFolder(old, parent, name, nullptr);
        return failed(error, QStringLiteral("The new autosave %1 was replaced while it was put in place; the "
                                            "autosave %2 is kept as it was.")
                                 .arg(freshPath, m_folder));
    }
    if (!parent.removeTree(old, &why)) {
        m_oldLeft = true;
        return failed(error, QStringLiteral("The new autosave is in %1, but the previous one could not be removed. %2")
                                 .arg(m_folder, why));
    }
    return true;
}
