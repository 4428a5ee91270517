#include "engine/output/datagramsender.h"

#include <QDebug>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

DatagramSender::~DatagramSender()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_work.notify_one();
    if (m_thread.joinable())
        m_thread.join();
}

void DatagramSender::beginFrame(DatagramSink* sink, quint16 port)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    waitUntilSent(lock); // a frame left unfinished: its datagrams go to its own sink
    m_sink = sink;
    m_port = port;
    m_counts = Counts();
    m_refused = 0;
}

void DatagramSender::push(const char* data, qint64 size, const QHostAddress* to)
{
    if (size < 0 || size > kMaxDatagram || !to) {
        ++m_refused;
        m_errorLog.report(-1, [size] { return QStringLiteral("Write error: datagram of %1 bytes not sent").arg(size); });
        return;
    }
    if (!m_thread.joinable()) {
        m_slots.resize(kSlots);
        m_bytes.resize(size_t(kSlots) * kMaxDatagram);
        m_thread = std::thread([this] { run(); });
    }
    if (m_nextTail - m_knownHead == std::uint64_t(kSlots)) {
        // Every slot looked taken: hand over what is written and wait for room.
        std::unique_lock<std::mutex> lock(m_mutex);
        publish();
        waitForSender(lock, [this] { return m_tail - m_head < std::uint64_t(kSlots); });
    }
    // The slot is free and not yet queued: the sender does not read it.
    const size_t i = size_t(m_nextTail % kSlots);
    std::memcpy(m_bytes.data() + i * kMaxDatagram, data, size_t(size));
    m_slots[i] = Slot{to, size};
    ++m_nextTail;
    // Queued in groups: one lock and at most one wake-up per group, not per datagram.
    if (m_nextTail - m_tail >= kWakeGroup) {
        std::lock_guard<std::mutex> lock(m_mutex);
        publish();
        m_knownHead = m_head;
    }
}

DatagramSender::Counts DatagramSender::finishFrame()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    waitUntilSent(lock);
    Counts counts = m_counts;
    counts.failures += m_refused;
    return counts;
}

void DatagramSender::publish()
{
    m_tail = m_nextTail;
    if (m_senderWaiting && m_head != m_tail)
        m_work.notify_one();
}

void DatagramSender::waitUntilSent(std::unique_lock<std::mutex>& lock)
{
    publish(); // the rest of the frame, fewer than a group
    waitForSender(lock, [this] { return m_head == m_tail; });
}

template <class Done>
void DatagramSender::waitForSender(std::unique_lock<std::mutex>& lock, Done done)
{
    while (!done()) {
        m_producerWaiting = true;
        m_space.wait(lock);
        m_producerWaiting = false;
    }
    m_knownHead = m_head;
}

void DatagramSender::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        while (m_head == m_tail && !m_stop) {
            m_senderWaiting = true;
            m_work.wait(lock);
            m_senderWaiting = false;
        }
        if (m_head == m_tail)
            return; // stopped with nothing left
        const std::uint64_t end = m_tail;
        std::uint64_t next = m_head;
        DatagramSink* sink = m_sink;
        const quint16 port = m_port;
        while (next < end) {
            const std::uint64_t groupEnd = std::min(end, next + kWakeGroup);
            lock.unlock();
            // Slots [next, groupEnd) are queued and only this thread reads them now.
            std::array<OutgoingDatagram, kWakeGroup> batch;
            std::array<qint64, kWakeGroup> sent;
            std::array<int, kWakeGroup> errors;
            const int n = int(groupEnd - next);
            for (int k = 0; k < n; ++k) {
                const size_t i = size_t((next + std::uint64_t(k)) % kSlots);
                batch[size_t(k)] = OutgoingDatagram{m_bytes.data() + i * kMaxDatagram, m_slots[i].size, m_slots[i].to};
            }
            if (sink) {
                sink->sendMany(batch.data(), n, port, sent.data(), errors.data());
            } else {
                sent.fill(-1);
                errors.fill(0);
            }
            Counts counts;
            for (int k = 0; k < n; ++k) {
                if (sent[size_t(k)] < 0) {
                    ++counts.failures;
                    const int code = errors[size_t(k)];
                    m_errorLog.report(code, [code] { return QStringLiteral("Write error: ") + qt_error_string(code); });
                } else {
                    ++counts.sent;
                }
            }
            next = groupEnd;
            lock.lock();
            m_head = next;
            m_counts.sent += counts.sent;
            m_counts.failures += counts.failures;
            if (m_producerWaiting)
                m_space.notify_one();
        }
    }
}
