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
    m_paceAt = std::numeric_limits<qint64>::min() / 2;
}

DatagramSender::~DatagramSender()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        publish();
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
    publish(); // an unfinished frame's last datagrams
    const bool spread = periodNs > 0;
    // A frame of unknown size is planned as a few batches' worth.
    const std::uint64_t planned = std::uint64_t(expected > 0 ? expected : kMinSlots);
    m_wantSlots = std::max(m_wantSlots, size_t(std::max(0, expected)) * (spread ? 2 : 1));
    const bool grow = m_thread.joinable() && m_slots.size() < m_wantSlots;
    if (spread && m_spread && sink == m_sink && port == m_port && !grow) {
        // The rest of the frames before keeps its pace; this frame queues behind it.
        m_hurry = false;
    } else {
        const bool spreadBefore = m_spread;
        waitUntilSent(lock); // the rest of the frames before leaves at once, to its own sink
        if (!spreadBefore) {
            // A frame sent at once reports in its own finishFrame(); one left unfinished
            // reports nothing.
            m_counts = m_current = Counts();
            m_refused = 0;
        }
        if (grow)
            makeSlots(m_wantSlots); // nothing is queued: the sender reads no slot
    }
    // What the frames before sent from now on is theirs: later frames report it.
    m_counts = m_counts + m_current;
    m_counts.failures += m_refused;
    m_current = Counts();
    m_refused = 0;
    ++m_frameSeq;
    m_knownHead = m_head;
    m_sink = sink;
    m_port = port;
    m_frameFirst = m_nextTail;
    m_spread = spread;
    if (spread) {
        m_frameStart = m_timing.now();
        m_window = std::max<qint64>(1, periodNs / 100 * kSpreadPercent);
        const std::uint64_t batches = std::max<std::uint64_t>(std::min<std::uint64_t>(planned, kSpreadGroups),
                                                              (planned + kPaceBatch - 1) / kPaceBatch);
        m_batchSize = (planned + batches - 1) / batches;
        m_batches = (planned + m_batchSize - 1) / m_batchSize;
        m_step = m_window / qint64(m_batches);
        m_gap = m_step * kCatchUpPercent / 100 / qint64(m_batchSize);
        m_credit = kCatchUpBatches * qint64(m_batchSize) * m_gap;
    } else {
        m_window = 0;
        m_batchSize = kWakeGroup;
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
        // Every slot looked taken: hand over what is written and wait for room (a
        // spread frame's at the sender's pace: frames that come faster than their
        // periods slow the pass down rather than leave in a burst).
        std::unique_lock<std::mutex> lock(m_mutex);
        publish();
        waitForSender(lock, [this, capacity] { return m_tail - m_head < capacity; });
    }
    // The slot is free and not yet queued: the sender does not read it.
    const size_t i = size_t(m_nextTail % capacity);
    std::memcpy(m_bytes.data() + i * kMaxDatagram, data, size_t(size));
    Slot& slot = m_slots[i];
    slot.to = *to; // shares the address's data
    slot.size = size;
    slot.frame = m_frameSeq;
    const std::uint64_t index = m_nextTail - m_frameFirst;
    slot.batch = index / m_batchSize;
    slot.spread = m_spread;
    if (m_spread) {
        // Datagrams beyond the planned count are due at the window's end, each batch
        // a gap after the one before.
        slot.due = m_frameStart + (slot.batch < m_batches ? qint64(slot.batch) * m_step : m_window);
        slot.gap = m_gap;
        slot.credit = m_credit;
    }
    ++m_nextTail;
    // Queued a batch (or a wake-up group) at a time: one lock and at most one wake-up
    // per batch, not per datagram.
    if ((index + 1) % m_batchSize == 0) {
        std::lock_guard<std::mutex> lock(m_mutex);
        publish();
        m_knownHead = m_head;
    }
}

DatagramSender::Counts DatagramSender::finishFrame()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    publish(); // a last batch shorter than the others
    if (m_spread)
        return std::exchange(m_counts, Counts());
    waitForSender(lock, [this] { return m_head == m_tail; });
    return takeAll();
}

DatagramSender::Counts DatagramSender::flush()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    waitUntilSent(lock);
    return takeAll();
}

DatagramSender::Counts DatagramSender::takeAll()
{
    Counts counts = m_counts + m_current;
    counts.failures += m_refused;
    m_counts = m_current = Counts();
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
        const size_t capacity = m_slots.size();
        const Slot* queued = m_slots.data();
        const std::uint64_t next = m_head;
        std::uint64_t end = m_tail;
        const Slot& head = queued[next % capacity];
        qint64 paced = 0; // the pace this send takes up
        if (head.spread && !m_hurry && !m_stop) {
            end = next + 1;
            while (end < m_tail && end - next < std::uint64_t(kBatch)) {
                const Slot& s = queued[end % capacity];
                if (s.frame != head.frame || s.batch != head.batch)
                    break;
                ++end;
            }
            // The batch leaves when it is due, and no sooner than the pace allows: a
            // datagram per gap on average, with a credit of a few batches for a sender
            // woken late. So a late frame catches up at a faster pace, never in a burst.
            const qint64 count = qint64(end - next);
            const qint64 due = std::max(head.due, m_paceAt + count * head.gap - head.credit);
            const qint64 now = m_timing.now();
            if (now < due) {
                m_timing.waitUntil(lock, m_work, due);
                continue;
            }
            paced = count * head.gap;
        }
        DatagramSink* sink = m_sink;
        const quint16 port = m_port;
        const char* bytes = m_bytes.data();
        lock.unlock();
        // Slots [next, end) are queued and only this thread reads them now. Counted
        // apart: the last frame among them (perhaps the one in progress) and the rest.
        const std::uint64_t lastFrame = queued[(end - 1) % capacity].frame;
        Counts earlier, last;
        for (std::uint64_t first = next; first < end;) {
            std::array<OutgoingDatagram, kBatch> batch;
            std::array<qint64, kBatch> sent;
            std::array<int, kBatch> errors;
            const int n = int(std::min<std::uint64_t>(kBatch, end - first));
            for (int k = 0; k < n; ++k) {
                const Slot& s = queued[size_t((first + std::uint64_t(k)) % capacity)];
                batch[size_t(k)] = OutgoingDatagram{bytes + ((first + std::uint64_t(k)) % capacity) * kMaxDatagram,
                                                    s.size, &s.to};
            }
            if (sink) {
                sink->sendMany(batch.data(), n, port, sent.data(), errors.data());
            } else {
                sent.fill(-1);
                errors.fill(0);
            }
            for (int k = 0; k < n; ++k) {
                Counts& counts = queued[size_t((first + std::uint64_t(k)) % capacity)].frame == lastFrame ? last : earlier;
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
        // Taken from when the send is over: a sender held up between its look at the
        // clock and the send does not follow it with a batch ahead of the pace.
        if (paced > 0)
            m_paceAt = std::max(m_paceAt, m_timing.now()) + paced;
        m_head = end;
        m_counts = m_counts + earlier;
        if (lastFrame == m_frameSeq)
            m_current = m_current + last;
        else
            m_counts = m_counts + last;
        if (m_producerWaiting)
            m_space.notify_one();
    }
}
