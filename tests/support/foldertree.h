#pragma once
// What a folder holds, for tests and fuzz targets that check nothing outside the
// program's folders changed, and trees deeper than any path the system takes.

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The entries of tree(dir) that belong to a patch folder's own parts (KPatch, KImages).
inline QMap<QString, QByteArray> patchParts(const QString& dir)
{
    QMap<QString, QByteArray> parts = tree(dir);
    for (auto it = parts.begin(); it != parts.end();)
        it = it.key().startsWith(QLatin1String("KPatch")) || it.key().startsWith(QLatin1String("KImages"))
                 ? std::next(it)
                 : parts.erase(it);
    return parts;
}

// Which file each file of those parts is (its inode, a link as itself): a file carried
// as a hard link keeps it, a copy does not.
inline QMap<QString, quint64> patchPartInodes(const QString& dir)
{
    QMap<QString, quint64> files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString key = QDir(dir).relativeFilePath(path);
        struct stat st {};
        if ((key.startsWith(QLatin1String("KPatch/")) || key.startsWith(QLatin1String("KImages/"))) &&
            ::lstat(QFile::encodeName(path).constData(), &st) == 0)
            files.insert(key, quint64(st.st_ino));
    }
    return files;
}

// A chain of `depth` folders with names of `length` bytes below dir and a file at its
// bottom, made through descriptors: its path is far longer than any path the system takes.
inline bool makeLongChain(const QString& dir, int depth, int length)
{
    int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const QByteArray name(length, 'd');
    for (int i = 0; i < depth && fd >= 0; ++i) {
        const int next = ::mkdirat(fd, name.constData(), 0777) == 0
                             ? ::openat(fd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)
                             : -1;
        ::close(fd);
        fd = next;
    }
    const int file = fd >= 0 ? ::openat(fd, "bottom.txt", O_WRONLY | O_CREAT | O_CLOEXEC, 0666) : -1;
    if (fd >= 0)
        ::close(fd);
    if (file < 0)
        return false;
    ::close(file);
    return true;
}

} // namespace foldertree
