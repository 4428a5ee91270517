#include "engine/files/safefile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>

#include <csignal>
#include <mutex>

namespace safefile {

bool isRegularFile(const QString& fileName)
{
    return checkRegularFile(fileName, nullptr);
}

bool checkRegularFile(const QString& fileName, QString* error)
{
    auto fail = [&](const char* what) {
        if (error)
            *error = QStringLiteral("Cannot read %1: %2.").arg(fileName, QLatin1String(what));
        return false;
    };
    if (fileName.isEmpty())
        return fail("no file is named");
    struct stat st {};
    if (::stat(QFile::encodeName(fileName).constData(), &st) != 0)
        return fail("the file does not exist or cannot be reached");
    if (S_ISREG(st.st_mode))
        return true;
    if (S_ISFIFO(st.st_mode))
        return fail("it is a named pipe, not a regular file");
    if (S_ISSOCK(st.st_mode))
        return fail("it is a socket, not a regular file");
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return fail("it is a device, not a regular file");
    if (S_ISDIR(st.st_mode))
        return fail("it is a folder, not a regular file");
    return fail("it is not a regular file");
}

bool readLimited(const QString& fileName, qint64 maxBytes, QByteArray* bytes, QString* error)
{
    bytes->clear();
    if (!checkRegularFile(fileName, error))
        return false;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Cannot read %1: %2.").arg(fileName, file.errorString());
        return false;
    }
    // In steps, so that the buffer grows with what is there, never to maxBytes at once.
    char chunk[65536];
    while (bytes->size() <= maxBytes) {
        const qint64 n = file.read(chunk, qMin<qint64>(sizeof chunk, maxBytes + 1 - bytes->size()));
        if (n < 0) {
            if (error)
                *error = QStringLiteral("Cannot read %1: %2.").arg(fileName, file.errorString());
            bytes->clear();
            return false;
        }
        if (n == 0)
            break;
        bytes->append(chunk, int(n));
    }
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
