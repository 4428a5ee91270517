#pragma once
// What a folder holds, for tests and fuzz targets that check nothing outside the
// program's folders changed.

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QString>

namespace foldertree {

// Everything below dir without following links: files with their bytes, links with
// their targets, folders.
inline QMap<QString, QByteArray> tree(const QString& dir)
{
    QMap<QString, QByteArray> out;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        QByteArray what;
        if (info.isSymLink()) {
            what = "link " + QFile::encodeName(info.symLinkTarget());
        } else if (info.isDir()) {
            what = "folder";
        } else {
            QFile f(path);
            what = f.open(QIODevice::ReadOnly) ? "file " + f.readAll() : QByteArray("unreadable");
        }
        out.insert(QDir(dir).relativeFilePath(path), what);
    }
    return out;
}

} // namespace foldertree
