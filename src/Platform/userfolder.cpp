#include "Platform/userfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QMutex>
#include <QStandardPaths>

namespace {
QMutex programFolderMutex;
QString programFolderOverride;
} // namespace

namespace userfolder {

QString docFolder()
{
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        documents = QDir::homePath();
    return QDir(documents).filePath(QStringLiteral("TalumoxDoc"));
}

QString docFile(const QString& name)
{
    return QDir(docFolder()).filePath(name);
}

bool ensureDocFolder()
{
    return QDir().mkpath(docFolder());
}

QString programFolder()
{
    {
        QMutexLocker lock(&programFolderMutex);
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
