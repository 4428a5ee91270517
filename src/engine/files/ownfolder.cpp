#include "engine/files/ownfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace {

// Folders the program makes are a few levels deep; this bounds the descriptors held.
constexpr int kMaxDepth = 64;

OwnFolder::RemovalHook& removalHook()
{
    static OwnFolder::RemovalHook hook;
    return hook;
}

QByteArray encoded(const QString& name) { return QFile::encodeName(name); }

QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

int openFolderAt(int dirFd, const QByteArray& name)
{
    return ::openat(dirFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Kind of `name` in dirFd without following a link: 0 nothing (or unreachable), else st_mode.
mode_t kindAt(int dirFd, const QString& name)
{
    struct stat st {};
    if (::fstatat(dirFd, encoded(name).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return 0;
    return st.st_mode;
}

QStringList namesIn(int dirFd)
{
    QStringList names;
    const int copy = ::dup(dirFd);
    if (copy < 0)
        return names;
    DIR* dir = ::fdopendir(copy);
    if (!dir) {
        ::close(copy);
        return names;
    }
    while (const dirent* e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            names << QFile::decodeName(e->d_name);
    }
    ::closedir(dir);
    return names;
}

// Removes everything inside the open folder dirFd, relative to it. A folder inside is
// opened without following a link before it is emptied; an entry that turned into a
// link on the way is removed as itself.
bool emptyFolder(int dirFd, const QString& path, int depth, QString* error)
{
    if (depth > kMaxDepth) {
        *error = QStringLiteral("Cannot remove %1: it is nested too deep.").arg(path);
        return false;
    }
    bool ok = true;
    for (const QString& name : namesIn(dirFd)) {
        const QByteArray n = encoded(name);
        const QString entryPath = path + QLatin1Char('/') + name;
        if (S_ISDIR(kindAt(dirFd, name))) {
            const int child = openFolderAt(dirFd, n);
            if (child >= 0) {
                const bool emptied = emptyFolder(child, entryPath, depth + 1, error);
                ::close(child);
                if (emptied && ::unlinkat(dirFd, n.constData(), AT_REMOVEDIR) == 0)
                    continue;
                if (emptied)
                    *error = QStringLiteral("Cannot remove %1: %2.").arg(entryPath, systemError(errno));
                ok = false;
                continue;
            }
            if (errno != ELOOP && errno != ENOTDIR) {
                *error = QStringLiteral("Cannot remove %1: %2.").arg(entryPath, systemError(errno));
                ok = false;
                continue;
            }
            // No folder any more: removed as whatever it is now.
        }
        if (::unlinkat(dirFd, n.constData(), 0) != 0 && errno != ENOENT) {
            *error = QStringLiteral("Cannot remove %1: %2.").arg(entryPath, systemError(errno));
            ok = false;
        }
    }
    return ok;
}

QString notOwnFolder(const QString& path)
{
    return QStringLiteral("%1 is a link or not a folder; it is left as it is.").arg(path);
}

} // namespace

OwnFolder::OwnFolder(int fd, QString path, QString error)
    : m_fd(fd), m_path(std::move(path)), m_error(std::move(error))
{
}

OwnFolder::OwnFolder(OwnFolder&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_path(std::move(other.m_path)), m_error(std::move(other.m_error))
{
}

OwnFolder& OwnFolder::operator=(OwnFolder&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_path = std::move(other.m_path);
        m_error = std::move(other.m_error);
    }
    return *this;
}

OwnFolder::~OwnFolder()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

OwnFolder OwnFolder::openPath(const QString& path)
{
    const QString clean = QDir::cleanPath(path);
    const int fd = ::open(encoded(clean).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return OwnFolder(-1, clean, QStringLiteral("Cannot open the folder %1: %2.").arg(clean, systemError(errno)));
    return OwnFolder(fd, clean, QString());
}

OwnFolder OwnFolder::child(const QString& name) const
{
    const QString path = filePath(name);
    if (m_fd < 0)
        return OwnFolder(-1, path, m_error);
    const int fd = openFolderAt(m_fd, encoded(name));
    if (fd >= 0)
        return OwnFolder(fd, path, QString());
    if (errno == ELOOP || errno == ENOTDIR)
        return OwnFolder(-1, path, notOwnFolder(path));
    return OwnFolder(-1, path, QStringLiteral("Cannot open the folder %1: %2.").arg(path, systemError(errno)));
}

QString OwnFolder::filePath(const QString& name) const { return m_path + QLatin1Char('/') + name; }

bool OwnFolder::has(const QString& name) const { return m_fd >= 0 && kindAt(m_fd, name) != 0; }

bool OwnFolder::hasFolder(const QString& name) const { return m_fd >= 0 && S_ISDIR(kindAt(m_fd, name)); }

QStringList OwnFolder::entries() const { return m_fd >= 0 ? namesIn(m_fd) : QStringList(); }

bool OwnFolder::makeFolder(const QString& name, QString* error) const
{
    if (m_fd < 0) {
        *error = m_error;
        return false;
    }
    if (::mkdirat(m_fd, encoded(name).constData(), 0777) == 0 || (errno == EEXIST && hasFolder(name)))
        return true;
    *error = errno == EEXIST ? notOwnFolder(filePath(name))
                             : QStringLiteral("Cannot make the folder %1: %2.").arg(filePath(name), systemError(errno));
    return false;
}

bool OwnFolder::removeTree(const QString& name, QString* error) const
{
    QString ignored;
    QString& why = error ? *error : ignored;
    if (m_fd < 0) {
        why = m_error;
        return false;
    }
    const QString path = filePath(name);
    const QByteArray n = encoded(name);
    if (removalHook())
        removalHook()(path, RemovalStage::BeforeOpen);
    const int fd = openFolderAt(m_fd, n);
    if (fd < 0) {
        if (errno == ENOENT)
            return true;
        why = errno == ELOOP || errno == ENOTDIR
                  ? notOwnFolder(path)
                  : QStringLiteral("Cannot remove %1: %2.").arg(path, systemError(errno));
        return false;
    }
    if (removalHook())
        removalHook()(path, RemovalStage::Opened);
    const bool emptied = emptyFolder(fd, path, 0, &why);
    ::close(fd);
    if (!emptied)
        return false;
    // A link put in the folder's place meanwhile is no folder: rmdir refuses it.
    if (::unlinkat(m_fd, n.constData(), AT_REMOVEDIR) != 0) {
        why = errno == ENOTDIR ? notOwnFolder(path)
                               : QStringLiteral("Cannot remove %1: %2.").arg(path, systemError(errno));
        return false;
    }
    return true;
}

bool OwnFolder::removeEntry(const QString& name, QString* error) const
{
    if (m_fd < 0) {
        *error = m_error;
        return false;
    }
    const mode_t kind = kindAt(m_fd, name);
    if (kind == 0)
        return true;
    if (S_ISDIR(kind))
        return removeTree(name, error);
    if (::unlinkat(m_fd, encoded(name).constData(), 0) == 0 || errno == ENOENT)
        return true;
    *error = QStringLiteral("Cannot remove %1: %2.").arg(filePath(name), systemError(errno));
    return false;
}

bool OwnFolder::moveEntry(const QString& name, const OwnFolder& to, const QString& toName, QString* error) const
{
    if (m_fd < 0 || to.m_fd < 0) {
        *error = m_fd < 0 ? m_error : to.m_error;
        return false;
    }
    if (::renameat(m_fd, encoded(name).constData(), to.m_fd, encoded(toName).constData()) == 0)
        return true;
    *error = QStringLiteral("Cannot move %1 to %2: %3.").arg(filePath(name), to.filePath(toName), systemError(errno));
    return false;
}

bool OwnFolder::moveFolder(const QString& name, const OwnFolder& to, const QString& toName, QString* error) const
{
    if (m_fd < 0 || to.m_fd < 0) {
        *error = m_fd < 0 ? m_error : to.m_error;
        return false;
    }
    if (!hasFolder(name)) {
        *error = notOwnFolder(filePath(name));
        return false;
    }
    if (to.has(toName) && !to.hasFolder(toName)) {
        *error = notOwnFolder(to.filePath(toName));
        return false;
    }
    return moveEntry(name, to, toName, error);
}

bool OwnFolder::isLink(const QString& path)
{
    const QFileInfo info(path);
    return info.isSymLink() || info.isJunction();
}

bool OwnFolder::folderOrNothing(const QString& path, QString* error)
{
    const QFileInfo info(path);
    if ((!info.exists() && !isLink(path)) || (!isLink(path) && info.isDir()))
        return true;
    if (error)
        *error = notOwnFolder(path);
    return false;
}

bool OwnFolder::removeFolder(const QString& path, QString* error)
{
    const QFileInfo info(QDir::cleanPath(path));
    const OwnFolder parent = openPath(info.absolutePath());
    if (!parent.isValid()) {
        // Without its parent there is no folder to remove.
        if (!QFileInfo::exists(info.absolutePath()))
            return true;
        if (error)
            *error = parent.error();
        return false;
    }
    return parent.removeTree(info.fileName(), error);
}

void OwnFolder::setRemovalHook(RemovalHook hook) { removalHook() = std::move(hook); }
