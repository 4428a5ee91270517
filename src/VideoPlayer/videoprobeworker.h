#pragma once
// Reads video files' first frames and lengths (VideoProbe) on a thread of its own, one
// after the other in the order asked, and hands each result back to the thread that
// owns the worker (the GUI) by a queued call: a slow or damaged file never holds it.
//
// Threads: probe(), pending() and the destructor on the owner's thread. The worker
// thread takes paths from the queue and puts results in their own queue, both under
// m_mutex, and wakes the owner by a queued call of deliver(), which takes the results
// one at a time (so they stay in order when a receiver runs a nested event loop). A
// queued call still waiting when the worker is deleted is dropped.

#include "VideoPlayer/videoprobe.h"

#include <QObject>
#include <QSize>
#include <QString>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

class VideoProbeWorker : public QObject {
    Q_OBJECT
public:
    // Each first frame is scaled down to fit fitInto on the worker thread (empty: kept
    // whole), so that only the picture shown ever reaches the owner.
    explicit VideoProbeWorker(QSize fitInto = QSize(), QObject* parent = nullptr);
    // Drops the files not yet read and waits for the one being read.
    ~VideoProbeWorker() override;

    // Queues a file; probed() reports it. Returns its ticket (counted from 1).
    quint64 probe(const QString& path);
    // Files asked for and not yet reported.
    int pending() const { return m_pending; }
    // Files asked for since the worker was made.
    quint64 asked() const { return m_lastTicket; }

signals:
    // On the owner's thread, in the order the files were asked for.
    void probed(quint64 ticket, const QString& path, const VideoProbe& result);

private slots:
    void deliver();

private:
    struct Result {
        quint64 ticket = 0;
        QString path;
        VideoProbe probe;
    };
    void run();

    const QSize m_fitInto; // set before the thread starts, never changed
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::pair<quint64, QString>> m_queue; // under m_mutex
    std::deque<Result> m_results;                     // under m_mutex
    bool m_stop = false;                              // under m_mutex
    // Started with the first probe; a std::thread, so that its join is visible to
    // ThreadSanitizer.
    std::thread m_thread;
    quint64 m_lastTicket = 0;
    int m_pending = 0;
};
