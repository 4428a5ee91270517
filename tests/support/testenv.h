#pragma once
// Small helpers shared by the tests.

#include <QByteArray>
#include <QObject>
#include <QElapsedTimer>
#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <thread>

namespace testenv {

// A UDP port on 127.0.0.1 that was free a moment ago.
quint16 freeUdpPort();

// Hex dump "41 72 74 ..." of bytes, for readable byte comparisons.
QString hex(const void* data, int size);
QString hex(const QByteArray& bytes);

// Writes bytes to a file in dir and returns its path.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes);
// Writes bytes as the whole file at path, making its folder first; false when it could not.
bool writeFileAt(const QString& path, const QByteArray& bytes);
// Makes the file at path `size` bytes long (made with its folder when missing), sparse:
// no disk space taken; false when it could not.
bool resizeSparse(const QString& path, qint64 size);

// The most memory this process has held resident so far, in MiB (benchmarks print it).
double peakResidentMb();

// Makes a named pipe in dir and returns its path (empty on failure).
QString makeFifo(const QTemporaryDir& dir, const QString& name);

// Runs call on a thread of its own. True when it returned within a generous bound
// without anyone opening the named pipe's other end; otherwise both ends are opened
// and closed, again and again, so that an open blocked on the pipe (a reader's
// waiting for a writer, or a writer's for a reader) returns, and the result is false.
bool returnsWithoutWriter(const QString& fifo, const std::function<void()>& call);

// Waits for cond, polling every millisecond, up to a generous failure bound.
template <class Cond>
bool waitUntil(Cond cond, int boundMs = 15000)
{
    QElapsedTimer timer;
    timer.start();
    while (!cond()) {
        if (timer.elapsed() > boundMs)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A child of the form, by its object name.
template <class T>
T* part(QObject* window, const char* name)
{
    T* child = window->findChild<T*>(QString::fromLatin1(name));
    if (!child)
        qFatal("no %s in the form", name);
    return child;
}

} // namespace testenv
