#include "engine/files/ownfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

namespace {

OwnFolder::RemovalHook& removalHook()
{
    static OwnFolder::RemovalHook hook;
    return hook;
}

void callHook(const QString& path, OwnFolder::RemovalStage stage)
{
    if (removalHook())
        removalHook()(path, stage);
}

QByteArray encoded(const QString& name) { return QFile::encodeName(name); }

// A name as the system gives it, as text for a message or the test hook: a name that is
// not UTF-8 shows lossily. Never turned back into a name.
QString shown(const QByteArray& name) { return QFile::decodeName(name); }

QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

int openFolderAt(int dirFd, const QByteArray& name)
{
    return ::openat(dirFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Kind of `name` in dirFd without following a link: 0 nothing (or unreachable), else st_mode.
mode_t kindAt(int dirFd, const QByteArray& name)
{
    struct stat st {};
    if (::fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return 0;
    return st.st_mode;
}

mode_t kindAt(int dirFd, const QString& name) { return kindAt(dirFd, encoded(name)); }

// The names inside dirFd, as the bytes the system gives. The listing reads a descriptor
// of its own (opened afresh, close-on-exec), so the folder's own descriptor keeps its
// position and flags.
bool namesIn(int dirFd, QList<QByteArray>* names)
{
    const int copy = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (copy < 0)
        return false;
    DIR* dir = ::fdopendir(copy);
    if (!dir) {
        const int saved = errno;
        ::close(copy);
        errno = saved;
        return false;
    }
    errno = 0;
    while (const dirent* e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            *names << QByteArray(e->d_name);
    }
    const int saved = errno;
    ::closedir(dir);
    errno = saved;
    return saved == 0;
}

// One folder on the way down: who it is, its name in the folder above and what inside
// is still to be done, as the bytes the system gave. No path: it would make memory and
// time grow with depth times path length; one is built only for a message or the hook.
struct Level {
    dev_t dev;
    ino_t ino;
    QByteArray name;
    QList<QByteArray> pending;
};

// Removes everything inside the open folder topFd, relative to descriptors, without
// recursion: the walk holds the descriptor of the folder it is in (and, for a moment,
// its child's or parent's and a listing's), whatever the depth. A folder inside is
// opened without following a link; an entry that turned into a link on the way is
// removed as itself; an entry already gone counts as removed. Going back up, ".." must
// be the folder the walk came down from: a folder moved away meanwhile stops the walk.
bool emptyFolder(int topFd, const QString& topPath, QString* error)
{
    bool ok = true;
    auto fail = [&](const QString& text) {
        if (ok)
            setError(error, text);
        ok = false;
    };
    auto cannotRemove = [&](const QString& path, int err) {
        fail(QStringLiteral("Cannot remove %1: %2.").arg(path, systemError(err)));
    };
    std::vector<Level> stack;
    // The path of `name` in the folder of the first `levels` levels.
    auto pathOf = [&](size_t levels, const QByteArray& name) {
        QString path = topPath;
        for (size_t i = 1; i < levels; ++i)
            path += QLatin1Char('/') + shown(stack[i].name);
        return path + QLatin1Char('/') + shown(name);
    };
    // Only the first failure is told, so later ones build no path.
    auto cannotRemoveAt = [&](size_t levels, const QByteArray& name, int err) {
        if (ok)
            cannotRemove(pathOf(levels, name), err);
        ok = false;
    };
    int fd = ::fcntl(topFd, F_DUPFD_CLOEXEC, 0);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        cannotRemove(topPath, errno);
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    stack.push_back(Level{st.st_dev, st.st_ino, QByteArray(), {}});
    if (!namesIn(fd, &stack.back().pending)) {
        cannotRemove(topPath, errno);
        ::close(fd);
        return false;
    }
    while (true) {
        Level& here = stack.back();
        if (!here.pending.isEmpty()) {
            const QByteArray name = here.pending.takeLast();
            const mode_t kind = kindAt(fd, name);
            if (kind == 0)
                continue; // gone already
            if (S_ISDIR(kind)) {
                const int child = openFolderAt(fd, name);
                if (child >= 0) {
                    struct stat cst {};
                    QList<QByteArray> names;
                    bool listed = ::fstat(child, &cst) == 0;
                    if (listed) {
                        if (removalHook())
                            callHook(pathOf(stack.size(), name), OwnFolder::RemovalStage::Entered);
                        listed = namesIn(child, &names);
                    }
                    if (!listed) {
                        cannotRemoveAt(stack.size(), name, errno);
                        ::close(child);
                        continue;
                    }
                    ::close(fd);
                    fd = child;
                    stack.push_back(Level{cst.st_dev, cst.st_ino, name, std::move(names)});
                    continue;
                }
                if (errno == ENOENT)
                    continue;
                if (errno != ELOOP && errno != ENOTDIR) {
                    cannotRemoveAt(stack.size(), name, errno);
                    continue;
                }
                // No folder any more: removed as whatever it is now.
            }
            if (::unlinkat(fd, name.constData(), 0) != 0 && errno != ENOENT)
                cannotRemoveAt(stack.size(), name, errno);
            continue;
        }
        if (stack.size() == 1)
            break;
        const Level done = std::move(stack.back());
        stack.pop_back();
        const int up = ::openat(fd, "..", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        struct stat ust {};
        if (up < 0 || ::fstat(up, &ust) != 0 || ust.st_dev != stack.back().dev || ust.st_ino != stack.back().ino) {
            fail(QStringLiteral("Cannot remove %1: it was moved while it was being removed.")
                     .arg(pathOf(stack.size(), done.name)));
            if (up >= 0)
                ::close(up);
            ::close(fd);
            return false;
        }
        ::close(fd);
        fd = up;
        if (::unlinkat(fd, done.name.constData(), AT_REMOVEDIR) != 0 && errno != ENOENT)
            cannotRemoveAt(stack.size(), done.name, errno);
    }
    ::close(fd);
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

bool OwnFolder::hasFile(const QString& name) const { return m_fd >= 0 && S_ISREG(kindAt(m_fd, name)); }

bool OwnFolder::hasLink(const QString& name) const { return m_fd >= 0 && S_ISLNK(kindAt(m_fd, name)); }

bool OwnFolder::folderOrNothingAt(const QString& name, QString* error) const
{
    if (m_fd < 0) {
        setError(error, m_error);
        return false;
    }
    const mode_t kind = kindAt(m_fd, name);
    if (kind == 0 || S_ISDIR(kind))
        return true;
    setError(error, notOwnFolder(filePath(name)));
    return false;
}

bool OwnFolder::isAt(const OwnFolder& parent, const QString& name) const
{
    struct stat mine {};
    struct stat there {};
    return m_fd >= 0 && parent.m_fd >= 0 && ::fstat(m_fd, &mine) == 0 &&
           ::fstatat(parent.m_fd, encoded(name).constData(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISDIR(there.st_mode) && mine.st_dev == there.st_dev && mine.st_ino == there.st_ino;
}

QStringList OwnFolder::entries() const
{
    QStringList names;
    for (const QByteArray& name : entryNames())
        names << shown(name);
    return names;
}

QList<QByteArray> OwnFolder::entryNames() const
{
    QList<QByteArray> names;
    if (m_fd >= 0)
        namesIn(m_fd, &names);
    return names;
}

namespace {

// Opens the regular file `name` in dirFd to read it, never following a link there and
// never waiting on a named pipe put there. -1 with *error naming path otherwise.
int openRegular(int dirFd, const QString& name, const QString& path, QString* error)
{
    const int fd = ::openat(dirFd, encoded(name).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        setError(error, errno == ELOOP ? QStringLiteral("Cannot read %1: it is a link.").arg(path)
                                       : QStringLiteral("Cannot read %1: %2.").arg(path, systemError(errno)));
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        setError(error, QStringLiteral("Cannot read %1: it is not a regular file.").arg(path));
        ::close(fd);
        return -1;
    }
    return fd;
}

// Reads at most size bytes; 0 at the end, -1 with errno on failure.
ssize_t readSome(int fd, char* buffer, size_t size)
{
    for (;;) {
        const ssize_t got = ::read(fd, buffer, size);
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

// Writes all of bytes; 0, or the errno of the failure.
int writeAll(int fd, const char* bytes, qint64 size)
{
    qint64 written = 0;
    while (written < size) {
        const ssize_t put = ::write(fd, bytes + written, size_t(size - written));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return put < 0 ? errno : EIO;
        written += put;
    }
    return 0;
}

constexpr size_t kPiece = 65536;

} // namespace

bool OwnFolder::readFile(const QString& name, qint64 maxBytes, QByteArray* bytes, QString* error) const
{
    if (m_fd < 0) {
        setError(error, m_error);
        return false;
    }
    const QString path = filePath(name);
    const int fd = openRegular(m_fd, name, path, error);
    if (fd < 0)
        return false;
    QByteArray out;
    char buffer[kPiece];
    while (out.size() <= maxBytes) {
        const ssize_t got = readSome(fd, buffer, sizeof buffer);
        if (got < 0) {
            setError(error, QStringLiteral("Cannot read %1: %2.").arg(path, systemError(errno)));
            ::close(fd);
            return false;
        }
        if (got == 0)
            break;
        out.append(buffer, int(qMin<qint64>(got, maxBytes + 1 - out.size())));
    }
    ::close(fd);
    *bytes = out;
    return true;
}

bool OwnFolder::writeWith(const QString& name, const Producer& produce, QString* error) const
{
    if (m_fd < 0) {
        setError(error, m_error);
        return false;
    }
    const QString path = filePath(name);
    // The temporary name has one length whatever the file's name and the process: any
    // name the folder takes can be written. It is new (O_EXCL); another writer's name
    // that happens to be the same is answered by a fresh one.
    QByteArray temp;
    int fd = -1;
    for (int tries = 0; fd < 0 && tries < 16; ++tries) {
        temp = QByteArrayLiteral(".") + QByteArray::number(QRandomGenerator::global()->generate64(), 16)
                                            .rightJustified(16, '0') + QByteArrayLiteral(".part");
        fd = ::openat(m_fd, temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        setError(error, QStringLiteral("Cannot write %1: %2.").arg(path, systemError(errno)));
        return false;
    }
    QString why;
    int failure = 0;
    const bool produced = produce(fd, &failure, &why);
    if (produced && ::fsync(fd) != 0)
        failure = errno;
    if (::close(fd) != 0 && produced && failure == 0)
        failure = errno;
    if (produced && failure == 0 && ::renameat(m_fd, temp.constData(), m_fd, encoded(name).constData()) != 0)
        failure = errno;
    if (!produced || failure != 0) {
        ::unlinkat(m_fd, temp.constData(), 0);
        setError(error, why.isEmpty() ? QStringLiteral("Cannot write %1: %2.").arg(path, systemError(failure ? failure : EIO))
                                      : why);
        return false;
    }
    return true;
}

bool OwnFolder::writeFile(const QString& name, const QByteArray& bytes, QString* error) const
{
    return writeWith(
        name,
        [&](int fd, int* failure, QString*) {
            *failure = writeAll(fd, bytes.constData(), bytes.size());
            return *failure == 0;
        },
        error);
}

bool OwnFolder::copyFile(const OwnFolder& from, const QString& name, qint64 maxBytes, quint32 mode,
                         QString* error, qint64* copiedBytes) const
{
    if (from.m_fd < 0) {
        setError(error, from.m_error);
        return false;
    }
    const QString source = from.filePath(name);
    const int in = openRegular(from.m_fd, name, source, error);
    if (in < 0)
        return false;
    const bool ok = writeWith(
        name,
        [&](int out, int* failure, QString* why) {
            std::vector<char> buffer(kPiece);
            qint64 copied = 0;
            for (;;) {
                const ssize_t got = readSome(in, buffer.data(), buffer.size());
                if (got < 0) {
                    *why = QStringLiteral("Cannot read %1: %2.").arg(source, systemError(errno));
                    return false;
                }
                if (got == 0)
                    break;
                copied += got;
                if (copied > maxBytes) {
                    *why = QStringLiteral("Cannot copy %1: it is larger than the limit of %2 bytes.")
                               .arg(source)
                               .arg(maxBytes);
                    return false;
                }
                *failure = writeAll(out, buffer.data(), got);
                if (*failure != 0)
                    return false;
            }
            // On the open copy, before its rename: what lands at the name has its mode.
            if (::fchmod(out, mode_t(mode & 0777)) != 0) {
                *why = QStringLiteral("Cannot set the permissions of %1: %2.").arg(filePath(name), systemError(errno));
                return false;
            }
            if (copiedBytes)
                *copiedBytes = copied;
            return true;
        },
        error);
    ::close(in);
    return ok;
}

namespace {

OwnFolder::LinkHook& linkHook()
{
    static OwnFolder::LinkHook hook;
    return hook;
}

// The link failures that say the file system or the file's owner allows no link here,
// not that something is wrong: the file can be copied instead.
bool linkNotAllowed(int error)
{
    return error == EPERM || error == EXDEV || error == EMLINK || error == EOPNOTSUPP || error == ENOTSUP ||
           error == ENOSYS;
}

} // namespace

bool OwnFolder::carryFile(const OwnFolder& from, const QString& name, qint64 maxBytes, qint64* copied,
                          QString* error) const
{
    *copied = 0;
    if (from.m_fd < 0 || m_fd < 0) {
        setError(error, from.m_fd < 0 ? from.m_error : m_error);
        return false;
    }
    const QString source = from.filePath(name);
    const Identity before = from.identityOf(name);
    if (!S_ISREG(before.mode)) {
        setError(error, QStringLiteral("Cannot carry %1: it is not a regular file.").arg(source));
        return false;
    }
    // Without AT_SYMLINK_FOLLOW a link put there meanwhile would be linked as itself,
    // which the check below finds.
    int failure = linkHook() ? linkHook()(name) : 0;
    if (failure == 0 && ::linkat(from.m_fd, encoded(name).constData(), m_fd, encoded(name).constData(), 0) != 0)
        failure = errno;
    if (failure != 0) {
        if (linkNotAllowed(failure))
            return copyFile(from, name, maxBytes, before.mode, error, copied);
        setError(error, QStringLiteral("Cannot carry %1 to %2: %3.").arg(source, filePath(name), systemError(failure)));
        return false;
    }
    if (identityOf(name) != before) {
        ::unlinkat(m_fd, encoded(name).constData(), 0);
        setError(error, QStringLiteral("Cannot carry %1: it was replaced while it was carried.").arg(source));
        return false;
    }
    return true;
}

void OwnFolder::setLinkHook(LinkHook hook) { linkHook() = std::move(hook); }

namespace {

OwnFolder::MadeHook& madeHook()
{
    static OwnFolder::MadeHook hook;
    return hook;
}

OwnFolder::Identity identityFrom(const struct stat& st)
{
    return OwnFolder::Identity{quint64(st.st_dev), quint64(st.st_ino), quint32(st.st_mode)};
}

} // namespace

OwnFolder OwnFolder::makeOwnFolder(const QString& name, QString* error) const
{
    const QString path = filePath(name);
    auto refused = [&](const QString& text) {
        setError(error, text);
        return OwnFolder(-1, path, text);
    };
    if (m_fd < 0)
        return refused(m_error);
    const QByteArray n = encoded(name);
    if (::mkdirat(m_fd, n.constData(), 0777) != 0)
        return refused(errno == EEXIST ? QStringLiteral("Cannot make the folder %1: something is already there.").arg(path)
                                       : QStringLiteral("Cannot make the folder %1: %2.").arg(path, systemError(errno)));
    OwnFolder made = child(name);
    if (!made.isValid())
        return refused(made.error());
    if (madeHook())
        madeHook()(path);
    // Only the folder just made is empty: a folder put in its place was not made here.
    QList<QByteArray> inside;
    if (!namesIn(made.m_fd, &inside) || !inside.isEmpty())
        return refused(QStringLiteral("Cannot write into %1: it is not the folder just made.").arg(path));
    return made;
}

OwnFolder::Identity OwnFolder::identity() const
{
    struct stat st {};
    return m_fd >= 0 && ::fstat(m_fd, &st) == 0 ? identityFrom(st) : Identity();
}

OwnFolder::Identity OwnFolder::identityOf(const QString& name) const
{
    struct stat st {};
    return m_fd >= 0 && ::fstatat(m_fd, encoded(name).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 ? identityFrom(st)
                                                                                                : Identity();
}

void OwnFolder::setMadeHook(MadeHook hook) { madeHook() = std::move(hook); }

bool OwnFolder::makeFolder(const QString& name, QString* error) const
{
    if (m_fd < 0) {
        setError(error, m_error);
        return false;
    }
    if (::mkdirat(m_fd, encoded(name).constData(), 0777) == 0 || (errno == EEXIST && hasFolder(name)))
        return true;
    setError(error, errno == EEXIST
                        ? notOwnFolder(filePath(name))
                        : QStringLiteral("Cannot make the folder %1: %2.").arg(filePath(name), systemError(errno)));
    return false;
}

bool OwnFolder::removeTree(const QString& name, QString* error) const { return removeTree(encoded(name), error); }

bool OwnFolder::removeTree(const QByteArray& n, QString* error) const
{
    if (m_fd < 0) {
        setError(error, m_error);
        return false;
    }
    const QString path = filePath(shown(n));
    callHook(path, RemovalStage::BeforeOpen);
    const int fd = openFolderAt(m_fd, n);
    if (fd < 0) {
        if (errno == ENOENT)
            return true;
        setError(error, errno == ELOOP || errno == ENOTDIR
                            ? notOwnFolder(path)
                            : QStringLiteral("Cannot remove %1: %2.").arg(path, systemError(errno)));
        return false;
    }
    callHook(path, RemovalStage::Opened);
    const bool emptied = emptyFolder(fd, path, error);
    ::close(fd);
    if (!emptied)
        return false;
    // A link put in the folder's place meanwhile is no folder: rmdir refuses it.
    if (::unlinkat(m_fd, n.constData(), AT_REMOVEDIR) != 0 && errno != ENOENT) {
        setError(error, errno == ENOTDIR ? notOwnFolder(path)
                                         : QStringLiteral("Cannot remove %1: %2.").arg(path, systemError(errno)));
        return false;
    }
    return true;
}

bool OwnFolder::removeEntry(const QString& name, QString* error) const { return removeEntry(encoded(name), error); }

bool OwnFolder::removeEntry(const QByteArray& name, QString* error) const
{
    if (m_fd < 0) {
        setError(error, m_error);
        return false;
    }
    const mode_t kind = kindAt(m_fd, name);
    if (kind == 0)
        return true;
    if (S_ISDIR(kind))
        return removeTree(name, error);
    if (::unlinkat(m_fd, name.constData(), 0) == 0 || errno == ENOENT)
        return true;
    setError(error, QStringLiteral("Cannot remove %1: %2.").arg(filePath(shown(name)), systemError(errno)));
    return false;
}

bool OwnFolder::moveEntry(const QString& name, const OwnFolder& to, const QString& toName, QString* error) const
{
    if (m_fd < 0 || to.m_fd < 0) {
        setError(error, m_fd < 0 ? m_error : to.m_error);
        return false;
    }
    if (::renameat(m_fd, encoded(name).constData(), to.m_fd, encoded(toName).constData()) == 0)
        return true;
    setError(error, QStringLiteral("Cannot move %1 to %2: %3.")
                        .arg(filePath(name), to.filePath(toName), systemError(errno)));
    return false;
}

bool OwnFolder::moveFolder(const QString& name, const OwnFolder& to, const QString& toName, QString* error) const
{
    if (m_fd < 0 || to.m_fd < 0) {
        setError(error, m_fd < 0 ? m_error : to.m_error);
        return false;
    }
    if (!hasFolder(name)) {
        setError(error, notOwnFolder(filePath(name)));
        return false;
    }
    if (!to.folderOrNothingAt(toName, error))
        return false;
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
    setError(error, notOwnFolder(path));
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
        setError(error, parent.error());
        return false;
    }
    return parent.removeTree(info.fileName(), error);
}

void OwnFolder::setRemovalHook(RemovalHook hook) { removalHook() = std::move(hook); }
