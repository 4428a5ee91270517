/*
 * Saves a file so that a failed save leaves the old one in place. saveAtomically writes through
 * QSaveFile, checks the size that was really stored, and commits only then. isRegularFile is true
 * only for a non-empty name of an existing non-directory file.
 */
#include "safefile.h"

#include <QFileInfo>
#include <QSaveFile>

#include <csignal>
#include <mutex>

namespace safefile {

bool isRegularFile(const QString& fileName)
{
    return !fileName.isEmpty() && QFileInfo(fileName).isFile();
}

void ignoreFileSizeSignal()
{
    // Done once per process. SIGXFSZ would otherwise end the process when a write passes the file
    // size limit, so here the write fails and is reported instead.
    static std::once_flag once;
    std::call_once(once, [] { std::signal(SIGXFSZ, SIG_IGN); });
}

bool saveAtomically(const QString& fileName, const QByteArray& bytes, QString* error)
{
    ignoreFileSizeSignal();
    // Each failure returns false and, when error is non-null, stores the reason there.
    auto fail = [error](const QString& what) {
        if (error)
            *error = what;
        return false;
    };
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    // commit() can report success after a short write (a full disk, a size
    // limit), so the data is flushed and measured before it replaces the file.
    const qint64 written = file.write(bytes);
    const bool flushed = written == bytes.size() && file.flush();
    const qint64 stored = file.size();
    if (!flushed || stored != bytes.size()) {
        const QString reason = file.error() != QFileDevice::NoError ? file.errorString()
                                                                   : QStringLiteral("the file was cut short");
        file.cancelWriting();
        // For example, 4096 of 10000 bytes stored gives "short write: 4096 of 10000 bytes stored
        // (...)". The larger of written and stored is shown, never below 0.
        return fail(QStringLiteral("short write: %1 of %2 bytes stored (%3)")
                        .arg(qMax<qint64>(0, qMax(written, stored)))
                        .arg(bytes.size())
                        .arg(reason));
    }
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

} // namespace safefile
