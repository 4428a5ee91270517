/*
 * Builds paths inside the per-user TalumoxDoc folder; nothing here creates the folder.
 */
#include "userfolder.h"

#include <QDir>
#include <QStandardPaths>

namespace userfolder {

QString path()
{
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Empty when Qt finds no Documents location.
    if (documents.isEmpty())
        documents = QDir::homePath();
    return documents + QStringLiteral("/TalumoxDoc");
}

QString file(const QString& name) { return path() + QLatin1Char('/') + name; }

} // namespace userfolder
