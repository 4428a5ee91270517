/*
 * Test helpers over POSIX and Qt: peak memory from getrusage, named pipes with a watchdog that
 * frees a call stuck opening one, a free loopback UDP port, hex dumps for byte comparisons, and
 * file writers that make missing folders first.
 */
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUdpSocket>

#include <chrono>
#include <future>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testenv {

double peakResidentMb()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is read as kilobytes, so dividing by 1024 gives MiB; e.g. 204800 gives 200.
    return usage.ru_maxrss / 1024.0;
}

QString makeFifo(const QTemporaryDir& dir, const QString& name)
{
    const QString path = dir.filePath(name);
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0 ? path : QString();
}

bool returnsWithoutWriter(const QString& fifo, const std::function<void()>& call)
{
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    std::thread runner([&] {
        call();
        done.set_value();
    });
    // The answer is fixed by this first 20 second wait; a call that returns only after the pipe is
    // poked still yields false.
    bool returned = finished.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    // Only when an open is still blocked: a writer's open succeeds while a reader waits,
    // and its close ends the reader's wait; a reader's open ends a writer's wait.
    while (!returned) {
        for (const int mode : {O_WRONLY, O_RDONLY}) {
            // O_NONBLOCK keeps these opens from blocking; a write-only open with no reader fails
            // at once and is skipped.
            const int fd = ::open(QFile::encodeName(fifo).constData(), mode | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        }
        if (finished.wait_for(std::chrono::seconds(1)) == std::future_status::ready)
            break;
    }
    // The thread holds done and call by reference, so it is joined before they go out of scope.
    runner.join();
    return returned;
}

quint16 freeUdpPort()
{
    QUdpSocket probe;
    // Port 0 lets the system choose; the socket closes on return, so the port was only free then,
    // and 0 means the bind failed.
    if (!probe.bind(QHostAddress::LocalHost, 0))
        return 0;
    return probe.localPort();
}

QString hex(const void* data, int size)
{
    return QString::fromLatin1(QByteArray(static_cast<const char*>(data), size).toHex(' ').toUpper());
}

QString hex(const QByteArray& bytes)
{
    return hex(bytes.constData(), static_cast<int>(bytes.size()));
}

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

bool writeFileAt(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

bool resizeSparse(const QString& path, qint64 size)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::ReadWrite) && f.resize(size);
}

} // namespace testenv
