#pragma once
// Watches a named pipe from a thread of its own: a writer's non-blocking open
// succeeds only while someone has the pipe open for reading, and its close lets a
// reader blocked in its open return; a reader's non-blocking open lets a writer
// blocked in its open return. So code that opens the pipe ends instead of hanging,
// and the test sees that it was opened for reading.
//
// Given the thread that is to open the pipe, the watch instead judges a wait by
// what a wait is: that thread asleep in an open without O_NONBLOCK while the pipe
// has a reader. Only then does it open the writer's end, which lets that open
// return. A non-blocking open that returned and holds the pipe for a while, however
// long, is never taken for a wait.
//
// A verdict is read only once the watch has ended: the probe that let an open go on
// has then recorded what it saw, however late its own open returned.

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

class PipeWatch {
public:
    explicit PipeWatch(QString fifo)
        : PipeWatch(std::move(fifo), 0)
    {
    }
    PipeWatch(QString fifo, pid_t opener)
        : m_fifo(std::move(fifo))
        , m_opener(opener)
        , m_thread([this] { watch(); })
    {
    }
    ~PipeWatch() { stop(); }
    PipeWatch(const PipeWatch&) = delete;
    PipeWatch& operator=(const PipeWatch&) = delete;
    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    // Without an opener: the pipe was open for reading at some probe. Ends the watch.
    bool openedForReading()
    {
        stop();
        return m_opened;
    }
    // With an opener: that thread's open waited on the pipe. Ends the watch.
    bool waitedInOpen()
    {
        stop();
        return m_waited;
    }

    static pid_t currentThread() { return pid_t(::syscall(SYS_gettid)); }
    // Whether this system tells that a thread is asleep in a blocking open: shown on
    // a thread of our own that opens a fresh pipe for reading, which waits until we
    // open its other end. Without that a watch with an opener cannot see a wait.
    static bool canSeeOpens()
    {
        QTemporaryDir dir;
        const QByteArray fifo = QFile::encodeName(dir.filePath(QStringLiteral("probe")));
        if (!dir.isValid() || ::mkfifo(fifo.constData(), 0600) != 0)
            return false;
        std::atomic<pid_t> sleeper{0};
        std::atomic<bool> returned{false};
        std::thread opener([&] {
            sleeper = currentThread();
            const int fd = ::open(fifo.constData(), O_RDONLY);
            if (fd >= 0)
                ::close(fd);
            returned = true;
        });
        while (!sleeper)
            std::this_thread::yield();
        // The thread stays in its open until the writer below: only a system that
        // never reports it ends this look unseen.
        Seen seen = Elsewhere;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (seen == Elsewhere && std::chrono::steady_clock::now() < until) {
            seen = blockingOpen(sleeper);
            if (seen == Elsewhere)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Lets the open return once it has begun (a writer's non-blocking open needs a reader).
        while (!returned) {
            const int writer = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) {
                ::close(writer);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        opener.join();
        return seen == InBlockingOpen;
    }

private:
    enum Seen { Unknown, InBlockingOpen, Elsewhere };

    // What the kernel says `tid` of this process is doing: a sleeping thread's line
    // starts with its system call's number and arguments, a running one's is
    // "running".
    static Seen blockingOpen(pid_t tid)
    {
        char path[64];
        std::snprintf(path, sizeof path, "/proc/self/task/%d/syscall", int(tid));
        FILE* file = std::fopen(path, "re");
        if (!file)
            return Unknown;
        long nr = -1;
        unsigned long args[3] = {};
        const int read = std::fscanf(file, "%ld %lx %lx %lx", &nr, &args[0], &args[1], &args[2]);
        std::fclose(file);
        if (read < 1)
            return Elsewhere; // "running"
        unsigned long flags = ~0UL;
        if (nr == SYS_openat && read >= 4)
            flags = args[2];
#ifdef SYS_open
        if (nr == SYS_open && read >= 3)
            flags = args[1];
#endif
        return flags != ~0UL && !(flags & O_NONBLOCK) ? InBlockingOpen : Elsewhere;
    }

    void watch()
    {
        const QByteArray fifo = QFile::encodeName(m_fifo);
        while (!m_stop) {
            if (!m_opener || blockingOpen(m_opener) == InBlockingOpen) {
                const int fd = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    (m_opener ? m_waited : m_opened) = true;
                    ::close(fd);
                }
            }
            const int reader = ::open(fifo.constData(), O_RDONLY | O_NONBLOCK);
            if (reader >= 0)
                ::close(reader);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    const QString m_fifo;
    const pid_t m_opener;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_opened{false};
    std::atomic<bool> m_waited{false};
    std::thread m_thread;
};
