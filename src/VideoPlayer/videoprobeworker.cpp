#include "VideoPlayer/videoprobeworker.h"

#include <QThread>

VideoProbeWorker::VideoProbeWorker(QObject* parent) : QObject(parent) {}

VideoProbeWorker::~VideoProbeWorker()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
        m_queue.clear();
    }
    m_wake.notify_all();
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

quint64 VideoProbeWorker::probe(const QString& path)
{
    const quint64 ticket = ++m_lastTicket;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.emplace_back(ticket, path);
    }
    ++m_pending;
    if (!m_thread) {
        m_thread = QThread::create([this] { run(); });
        m_thread->setObjectName(QStringLiteral("VideoProbeWorker"));
        m_thread->start();
    }
    m_wake.notify_one();
    return ticket;
}

void VideoProbeWorker::run()
{
    for (;;) {
        std::pair<quint64, QString> job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
            if (m_stop)
                return;
            job = std::move(m_queue.front());
            m_queue.pop_front();
        }
        const VideoProbe result = VideoProbe::read(job.second);
        // Runs on the owner's thread; dropped unrun if this object is deleted first.
        QMetaObject::invokeMethod(
            this,
            [this, ticket = job.first, path = job.second, result] {
                --m_pending;
                emit probed(ticket, path, result);
            },
            Qt::QueuedConnection);
    }
}
