#include "engine/output/datagramsender.h"

#include <QDebug>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <limits>
#include <utility>

namespace {
// The most datagrams handed to the sink in one call.
constexpr int kBatch = 64;
} // namespace

DatagramSender::DatagramSender()
{
    m_timing.now = [] {
        return qint64(std::chrono::duration_cast<std::chrono::nanoseconds>(
                          std::chrono::steady_clock::now().time_since_epoch())
                          .count());
    };
    m_timing.waitUntil = [](std::unique_lock<std::mutex>& lock, std::condition_variable& cv, qint64 dueNs) {
        cv.wait_until(lock, std::chrono::steady_clock::time_point(std::chrono::nanoseconds(dueNs)));
    };
}

DatagramSender::~DatagramSender()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        publish();
        m_frameOpen = false;
        m_stop = true;
    }
    m_work.notify_one();
    if (m_thread.joinable())
        m_thread.join();
}

void DatagramSender::setTiming(Timing timing)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_timing = std::move(timing);
}

void DatagramSender::makeSlots(size_t count)
{
    m_slots.resize(count);
    m_bytes.resize(count * size_t(kMaxDatagram));
}

void DatagramSender::beginFrame(DatagramSink* sink, quint16 port, qint64 periodNs, int expected)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const bool spreadBefore = m_window > 0;
    waitUntilSent(lock); // the rest of an earlier frame leaves at once, to its own sink
    if (spreadBefore) {
        // An earlier spread frame is complete now: this frame's finishFrame() reports it.
        m_lastFrame = takeCounts();
    } else {
        // A frame sent at once reports in its own finishFrame(); one left unfinished
        // reports nothing.
        m_counts = Counts();
        m_refused = 0;
    }
    m_wantSlots = std::max(m_wantSlots, size_t(std::max(0, expected)));
    if (m_thread.joinable() && m_slots.size() < m_wantSlots)
        makeSlots(m_wantSlots); // nothing is queued: the sender reads no slot
    m_knownHead = m_head;
    m_sink = sink;
    m_port = port;
    m_frameFirst = m_tail;
    m_frameOpen = true;
    if (periodNs > 0) {
        m_frameStart = m_timing.now();
        m_lastGroupAt = std::numeric_limits<qint64>::min() / 2;
        m_window = std::max<qint64>(1, periodNs / 100 * kSpreadPercent);
        const std::uint64_t count = std::uint64_t(std::max(1, expected));
        m_group = (count + kSpreadGroups - 1) / kSpreadGroups;
    } else {
        m_window = 0;
        m_group = kWakeGroup;
    }
}

void DatagramSender::push(const char* data, qint64 size, const QHostAddress* to)
{
    if (size < 0 || size > kMaxDatagram || !to) {
        ++m_refused;
        m_errorLog.report(-1, [size] { return QStringLiteral("Write error: datagram of %1 bytes not sent").arg(size); });
        return;
    }
    if (!m_thread.joinable()) {
        std::lock_guard<std::mutex> lock(m_mutex);
        makeSlots(m_wantSlots);
        m_thread = std::thread([this] { run(); });
    }
    const std::uint64_t capacity = m_slots.size(); // changed only by this thread
    if (m_nextTail - m_knownHead == capacity) {
        // Every slot looked taken: hand over what is written and wait for room. A spread
        // frame that outgrew its slots leaves at once.
        std::unique_lock<std::mutex> lock(m_mutex);
        publish();
        if (m_tail - m_head == capacity) {
            m_hurry = true;
            m_work.notify_one();
        }
        waitForSender(lock, [this, capacity] { return m_tail - m_head < capacity; });
    }
    // The slot is free and not yet queued: the sender does not read it.
    const size_t i = size_t(m_nextTail % capacity);
    std::memcpy(m_bytes.data() + i * kMaxDatagram, data, size_t(size));
    m_slots[i] = Slot{to, size};
    ++m_nextTail;
    // Queued in groups: one lock and at most one wake-up per group, not per datagram.
    if (m_nextTail - m_tail >= m_group) {
        std::lock_guard<std::mutex> lock(m_mutex);
        publish();
        m_knownHead = m_head;
    }
}

DatagramSender::Counts DatagramSender::finishFrame()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    publish();
    m_frameOpen = false;
    Counts counts = std::exchange(m_lastFrame, Counts());
    if (m_window > 0) {
        if (m_senderWaiting)
            m_work.notify_one(); // a last group shorter than the others
        return counts;
    }
    waitForSender(lock, [this] { return m_head == m_tail; });
    return counts + takeCounts();
}

DatagramSender::Counts DatagramSender::flush()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    waitUntilSent(lock);
    return std::exchange(m_lastFrame, Counts()) + takeCounts();
}

DatagramSender::Counts DatagramSender::takeCounts()
{
    Counts counts = m_counts;
    counts.failures += m_refused;
    m_counts = Counts();
    m_refused = 0;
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
    publish();
    m_frameOpen = false;
    if (m_head != m_tail) {
        m_hurry = true;
        m_work.notify_one();
        waitForSender(lock, [this] { return m_head == m_tail; });
    }
    m_hurry = false;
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
        if (m_head == m_tail) {
            if (m_stop)
                return; // stopped with nothing left
            m_senderWaiting = true;
            m_work.wait(lock);
            m_senderWaiting = false;
            continue;
        }
        const std::uint64_t next = m_head;
        std::uint64_t end = m_tail;
        if (m_window > 0 && !m_hurry && !m_stop) {
            // Spread: the group that starts here is due at its share of the window;
            // datagrams beyond the expected count go with the last group.
            // A sender woken late does not catch up in one burst: groups stay half a
            // step apart, until the window's end.
            const std::uint64_t group = std::min<std::uint64_t>((next - m_frameFirst) / m_group, kSpreadGroups - 1);
            const qint64 step = m_window / kSpreadGroups;
            const qint64 due = std::min(std::max(m_frameStart + qint64(group) * step, m_lastGroupAt + step / 2),
                                        m_frameStart + m_window);
            const qint64 now = m_timing.now();
            if (now < due) {
                m_timing.waitUntil(lock, m_work, due);
                continue;
            }
            const std::uint64_t groupEnd =
                group == kSpreadGroups - 1 ? ~std::uint64_t(0) : m_frameFirst + (group + 1) * m_group;
            if (m_tail < groupEnd && m_frameOpen) {
                m_senderWaiting = true; // the group is not complete yet
                m_work.wait(lock);
                m_senderWaiting = false;
                continue;
            }
            end = std::min(m_tail, groupEnd);
            m_lastGroupAt = now;
        }
        DatagramSink* sink = m_sink;
        const quint16 port = m_port;
        const size_t capacity = m_slots.size();
        const char* bytes = m_bytes.data();
        const Slot* queued = m_slots.data();
        lock.unlock();
        // Slots [next, end) are queued and only this thread reads them now.
        Counts counts;
        for (std::uint64_t first = next; first < end;) {
            std::array<OutgoingDatagram, kBatch> batch;
            std::array<qint64, kBatch> sent;
            std::array<int, kBatch> errors;
            const int n = int(std::min<std::uint64_t>(kBatch, end - first));
            for (int k = 0; k < n; ++k) {
                const size_t i = size_t((first + std::uint64_t(k)) % capacity);
                batch[size_t(k)] = OutgoingDatagram{bytes + i * kMaxDatagram, queued[i].size, queued[i].to};
            }
            if (sink) {
                sink->sendMany(batch.data(), n, port, sent.data(), errors.data());
            } else {
                sent.fill(-1);
                errors.fill(0);
            }
            for (int k = 0; k < n; ++k) {
                if (sent[size_t(k)] < 0) {
                    ++counts.failures;
                    const int code = errors[size_t(k)];
                    m_errorLog.report(code, [code] { return QStringLiteral("Write error: ") + qt_error_string(code); });
                } else {
                    ++counts.sent;
                }
            }
            first += std::uint64_t(n);
        }
        lock.lock();
        m_head = end;
        m_counts.sent += counts.sent;
        m_counts.failures += counts.failures;
        if (m_producerWaiting)
            m_space.notify_one();
    }
}
