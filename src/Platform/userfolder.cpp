/*
 * Answers the user-folder questions through LinuxDocumentsFolder, and guards a test override of
 * the program folder with a mutex.
 */
#include "Platform/userfolder.h"

#include "Platform/linuxdocumentsfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QMutex>

namespace {
QMutex programFolderMutex;
QString programFolderOverride;
} // namespace

namespace userfolder {

QString docFolder()
{
    return LinuxDocumentsFolder().talumoxDocPath();
}

QString docFile(const QString& name)
{
    return QDir(docFolder()).filePath(name);
}

bool ensureDocFolder()
{
    // mkpath also returns true when the folder already exists.
    return QDir().mkpath(docFolder());
}

QString programFolder()
{
    {
        QMutexLocker lock(&programFolderMutex);
        // The lock is released before applicationDirPath is asked, so only the read of the
        // override is serialised.
        if (!programFolderOverride.isEmpty())
            return programFolderOverride;
    }
    return QCoreApplication::applicationDirPath();
}

void setProgramFolder(const QString& folder)
{
    QMutexLocker lock(&programFolderMutex);
    programFolderOverride = folder;
}

} // namespace userfolder
