#include "engine/files/autosavefolder.h"

#include "engine/files/ownfolder.h"
#include "Platform/userfolder.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QThread>

#include <sys/stat.h>

#include <algorithm>

namespace {

bool failed(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// Why what stands at path cannot serve as the autosave's lock file; empty for a regular
// file or nothing. QLockFile opens a lock file it finds to read its owner: a named pipe
// would block that open for ever, and a folder would be waited on to the end. So path
// is looked at without following a link, and a link is refused whatever it names.
QString notALockFile(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || S_ISREG(st.st_mode))
        return QString(); // nothing there, or what QLockFile itself reports
    const char* what = "something else";
    if (S_ISLNK(st.st_mode))
        what = "a link";
    else if (S_ISFIFO(st.st_mode))
        what = "a named pipe";
    else if (S_ISDIR(st.st_mode))
        what = "a folder";
    else if (S_ISSOCK(st.st_mode))
        what = "a socket";
    else if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        what = "a device";
    return QStringLiteral("The autosave's lock file %1 is %2, not a regular file.").arg(path, QLatin1String(what));
}

enum class Lock { Taken, Busy, Refused };

// Takes the lock, waiting at most waitMs for another copy of the program. Before every
// try its path, and the one QLockFile takes to remove a stale lock, are looked at, so
// that nothing but a regular file there is ever opened.
Lock takeLock(QLockFile& lock, int waitMs, QString* error)
{
    const QString path = lock.fileName();
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        for (const QString& at : {path, path + QStringLiteral(".rmlock")}) {
            const QString why = notALockFile(at);
            if (!why.isEmpty()) {
                failed(error, why);
                return Lock::Refused;
            }
        }
        if (lock.tryLock(0))
            return Lock::Taken;
        if (lock.error() != QLockFile::LockFailedError) {
            failed(error, QStringLiteral("The autosave's lock file %1 cannot be made.").arg(path));
            return Lock::Refused;
        }
        if (deadline.hasExpired())
            return Lock::Busy;
        QThread::msleep(ulong(std::clamp<qint64>(deadline.remainingTime(), 1, 100)));
    }
}

// Puts the marked folder `marked`, open at `fresh`, in place of the autosave `name` as
// a replace does: the autosave is set aside as `old` only while `marked` is still the
// folder at `fresh`, and `old` is removed only once `marked` is the folder at `name`;
// otherwise the renames are undone.
bool rollForward(const OwnFolder& parent, const OwnFolder& marked, const QString& fresh, const QString& name,
                 const QString& old, QString* why)
{
    const auto replaced = [&] {
        return failed(why, QStringLiteral("The new autosave %1 was replaced while it was put in place.")
                               .arg(parent.filePath(fresh)));
    };
    if (!marked.isAt(parent, fresh))
        return replaced();
    if (!parent.moveFolder(name, parent, old, why))
        return false;
    if (!parent.moveFolder(fresh, parent, name, why)) {
        parent.moveFolder(old, parent, name, nullptr);
        return false;
    }
    if (!marked.isAt(parent, name)) {
        parent.moveEntry(name, parent, fresh, nullptr);
        parent.moveFolder(old, parent, name, nullptr);
        return replaced();
    }
    return parent.removeTree(old, why);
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
    const OwnFolder marked = ok && parent.hasFolder(name) && !parent.has(old) ? parent.child(fresh) : OwnFolder();
    if (marked.isValid() && marked.hasFile(completeMark())) {
        // Cut off after the new one was marked and before the first rename: it is the
        // newer (a replace removes leftovers first), so it goes in as a replace puts it.
        ok = rollForward(parent, marked, fresh, name, old, &why);
    } else if (ok && parent.hasFolder(name)) {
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
    const Lock taken = takeLock(lock, lockWaitMs, error);
    if (taken == Lock::Refused)
        return false;
    if (taken == Lock::Busy)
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
    const Lock taken = takeLock(lock, kLockWaitMs, error);
    if (taken == Lock::Busy)
        return failed(error, QStringLiteral("The autosave is in use by another copy of the program."));
    if (taken == Lock::Refused)
        return false;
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
