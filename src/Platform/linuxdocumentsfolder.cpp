/*
 * Finds the writable Documents location, or the home folder when none is named.
 */
#include "Platform/linuxdocumentsfolder.h"

#include <QDir>
#include <QStandardPaths>

QString LinuxDocumentsFolder::documentsPath() const
{
    QString path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (path.isEmpty())
        path = QDir::homePath();
    // cleanPath drops any trailing slash, as the base class promises.
    return QDir::cleanPath(path);
}
