#pragma once
// Watches a named pipe from a thread of its own: a writer's non-blocking open
// succeeds only while someone has the pipe open for reading, and its close lets a
// reader blocked in its open return; a reader's non-blocking open lets a writer
// blocked in its open return. So code that opens the pipe ends instead of hanging,
// and the test sees that it was opened for reading.

#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

class PipeWatch {
public:
    explicit PipeWatch(QString fifo)
        : m_fifo(std::move(fifo))
        , m_thread([this] {
            while (!m_stop) {
                const int fd = ::open(QFile::encodeName(m_fifo).constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    m_opened = true;
                    ::close(fd);
                }
                const int reader = ::open(QFile::encodeName(m_fifo).constData(), O_RDONLY | O_NONBLOCK);
                if (reader >= 0)
                    ::close(reader);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        })
    {
    }
    ~PipeWatch()
    {
        m_stop = true;
        m_thread.join();
    }
    PipeWatch(const PipeWatch&) = delete;
    PipeWatch& operator=(const PipeWatch&) = delete;
    bool openedForReading() const { return m_opened; }

private:
    const QString m_fifo;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_opened{false};
    std::thread m_thread;
};
