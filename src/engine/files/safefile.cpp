#include "engine/files/safefile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <mutex>

namespace safefile {

bool isRegularFile(const QString& fileName)
{
    return checkRegularFile(fileName, nullptr);
}

namespace {

// Why a file of kind `mode` is not read; null for a regular file.
const char* notRegular(mode_t mode)
{
    if (S_ISREG(mode))
        return nullptr;
    if (S_ISFIFO(mode))
        return "it is a named pipe, not a regular file";
    if (S_ISSOCK(mode))
        return "it is a socket, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "it is a device, not a regular file";
    if (S_ISDIR(mode))
        return "it is a folder, not a regular file";
    return "it is not a regular file";
}

std::mutex hookMutex;
OpenHook& openHook()
{
    static OpenHook hook;
    return hook;
}

QString cannotRead(const QString& fileName, const QString& why)
{
    return QStringLiteral("Cannot read %1: %2.").arg(fileName, why);
}

} // namespace

bool checkRegularFile(const QString& fileName, QString* error)
{
    auto fail = [&](const char* what) {
        if (error)
            *error = cannotRead(fileName, QLatin1String(what));
        return false;
    };
    if (fileName.isEmpty())
        return fail("no file is named");
    struct stat st {};
    if (::stat(QFile::encodeName(fileName).constData(), &st) != 0)
        return fail("the file does not exist or cannot be reached");
    if (const char* why = notRegular(st.st_mode))
        return fail(why);
    return true;
}

void setOpenHook(OpenHook hook)
{
    std::lock_guard<std::mutex> lock(hookMutex);
    openHook() = std::move(hook);
}

bool readLimited(const QString& fileName, qint64 maxBytes, QByteArray* bytes, QString* error)
{
    bytes->clear();
    // The look first: what is known not to be a file is never opened (a device's open
    // can do things of its own).
    if (!checkRegularFile(fileName, error))
        return false;
    OpenHook hook;
    {
        std::lock_guard<std::mutex> lock(hookMutex);
        hook = openHook();
    }
    if (hook)
        hook(fileName);
    // Something else may have taken the name since the look: the open does not wait
    // (a named pipe would block it until a writer came), and what it opened is checked.
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (error)
            *error = cannotRead(fileName, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    struct stat st {};
    const char* why = ::fstat(fd, &st) != 0 ? "the file cannot be reached" : notRegular(st.st_mode);
    if (why) {
        ::close(fd);
        if (error)
            *error = cannotRead(fileName, QLatin1String(why));
        return false;
    }
    // A regular file: reads may wait as usual.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // In steps, so that the buffer grows with what is there, never to maxBytes at once.
    char chunk[65536];
    while (bytes->size() <= maxBytes) {
        const ssize_t n = ::read(fd, chunk, size_t(qMin<qint64>(sizeof chunk, maxBytes + 1 - bytes->size())));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int failure = errno;
            ::close(fd);
            if (error)
                *error = cannotRead(fileName, QString::fromLocal8Bit(std::strerror(failure)));
            bytes->clear();
            return false;
        }
        if (n == 0)
            break;
        bytes->append(chunk, int(n));
    }
    ::close(fd);
    return true;
}

void ignoreFileSizeSignal()
{
    static std::once_flag once;
    std::call_once(once, [] { std::signal(SIGXFSZ, SIG_IGN); });
}

bool commitChecked(QSaveFile& file, qint64 expectedSize, QString* error)
{
    auto fail = [error](const QString& what) {
        if (error)
            *error = what;
        return false;
    };
    // commit() can report success after a short write (a full disk, a size
    // limit), so the data is flushed and measured before it replaces the file.
    const bool flushed = file.error() == QFileDevice::NoError && file.flush();
    // What reached the file, from the file itself: write() counts bytes it only
    // buffered, and size() gives 0 once a flush has failed.
    struct stat st {};
    const qint64 stored = ::fstat(file.handle(), &st) == 0 ? qint64(st.st_size) : 0;
    if (!flushed || stored != expectedSize) {
        const QString reason = file.error() != QFileDevice::NoError ? file.errorString()
                                                                   : QStringLiteral("the file was cut short");
        file.cancelWriting();
        return fail(QStringLiteral("short write: %1 of %2 bytes stored (%3)")
                        .arg(stored)
                        .arg(expectedSize)
                        .arg(reason));
    }
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

bool saveAtomically(const QString& fileName, const QByteArray& bytes, QString* error)
{
    ignoreFileSizeSignal();
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    file.write(bytes);
    return commitChecked(file, bytes.size(), error);
}

} // namespace safefile
