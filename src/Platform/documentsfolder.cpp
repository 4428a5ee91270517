/*
 * Builds the TalumoxDoc paths on top of the documentsPath a subclass reports, and passes an empty
 * path straight through.
 */
#include "Platform/documentsfolder.h"

#include <QDir>

QString DocumentsFolder::talumoxDocPath() const
{
    const QString documents = documentsPath();
    return documents.isEmpty() ? QString() : QDir(documents).filePath(QStringLiteral("TalumoxDoc"));
}

QString DocumentsFolder::talumoxDocFile(const QString& name) const
{
    const QString folder = talumoxDocPath();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(name);
}
