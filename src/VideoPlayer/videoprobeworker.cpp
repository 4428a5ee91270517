/*
 * Runs VideoProbe::read on one background thread, which the first probe() starts. probe() queues a
 * ticketed path and wakes run(), and run() reads the file, stores the result and queues a call of
 * deliver(). deliver() then emits probed() for each stored result on the owner's thread. The
 * destructor sets m_stop, empties the queue and joins the thread.
 */
#include "VideoPlayer/videoprobeworker.h"

VideoProbeWorker::VideoProbeWorker(QSize fitInto, QObject* parent) : QObject(parent), m_fitInto(fitInto) {}

VideoProbeWorker::~VideoProbeWorker()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
        m_queue.clear();
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

quint64 VideoProbeWorker::probe(const QString& path)
{
    // Only the owner's thread counts tickets, so no lock is needed; the first ticket is 1.
    const quint64 ticket = ++m_lastTicket;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.emplace_back(ticket, path);
    }
    // m_pending is changed only on the owner's thread, here and in deliver().
    ++m_pending;
    if (!m_thread.joinable())
        m_thread = std::thread([this] { run(); });
    m_wake.notify_one();
    return ticket;
}

void VideoProbeWorker::run()
{
    for (;;) {
        std::pair<quint64, QString> job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // The stop test comes before taking a job, so a stop is never followed by another
            // read.
            m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
            if (m_stop)
                return;
            job = std::move(m_queue.front());
            m_queue.pop_front();
        }
        Result result{job.first, job.second, VideoProbe::read(job.second, m_fitInto)};
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Checked again after the slow read: if the destructor ran meanwhile, the result is
            // dropped.
            if (m_stop)
                return;
            m_results.push_back(std::move(result));
        }
        // Runs on the owner's thread; dropped unrun if this object is deleted first.
        QMetaObject::invokeMethod(this, "deliver", Qt::QueuedConnection);
    }
}

void VideoProbeWorker::deliver()
{
    for (;;) {
        Result result;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_results.empty())
                return;
            // Each result is taken under the lock but emitted outside it, so a receiver can call
            // probe(), which locks m_mutex, without deadlocking.
            result = std::move(m_results.front());
            m_results.pop_front();
        }
        --m_pending;
        emit probed(result.ticket, result.path, result.probe);
    }
}
