#pragma once
// The output pass's sending thread: the pass hands it each completed datagram and
// goes on with the next universe while the kernel takes this one. Datagrams leave in
// the order they were handed over, in groups through the sink's sendMany() (one
// system call for many on the real socket).
//
// A frame is sent in one of two ways:
// - at once (period 0): groups leave as soon as they are complete, and finishFrame()
//   returns when every datagram has been through the sink;
// - spread over the frame period: the frame's datagrams leave in kSpreadGroups
//   groups due evenly over kSpreadPercent of the period from beginFrame(), so a
//   receiver's socket buffer gets a few dozen datagrams at a time instead of the whole
//   frame in one burst. A sender woken late keeps its groups half a due step apart
//   (until the window ends) rather than sending the missed ones together.
//   finishFrame() returns as soon as the last group is handed over.
// Either way the rest of an earlier frame leaves at once when the next one begins, so
// a frame never runs into the next.
//
// The slots are made on the first datagram, enough for a whole frame (frames that
// grow beyond them grow them between frames): a steady run allocates nothing.
//
// One producer (the thread running the output pass). From beginFrame() until the
// frame has been sent (finishFrame() of a frame sent at once, or the next
// beginFrame() or flush()), the sink, the addresses handed to push() and the sink's
// own state belong to the sending thread.

#include "engine/output/errorlogthrottle.h"
#include "engine/output/outputsinks.h"

#include <QHostAddress>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class DatagramSender {
public:
    // Up to 18 header bytes and 1024 channels.
    static constexpr int kMaxDatagram = 18 + 1024;
    static constexpr int kMinSlots = 256;
    // A frame sent at once: the pass wakes the sender once per this many datagrams, so
    // a frame costs a few wake-ups and system calls rather than one per datagram.
    static constexpr std::uint64_t kWakeGroup = 64;
    // A spread frame: its groups, and the share of the period they are due in. The
    // wider the share, the fewer datagrams a second reach a node, and the longer its
    // reader may be kept from its socket before the buffer overflows; the rest of the
    // period is slack for a late start, so the frame is mostly out before the next begins.
    static constexpr int kSpreadGroups = 32;
    static constexpr int kSpreadPercent = 95;

    struct Counts {
        int sent = 0;
        int failures = 0;
        Counts operator+(const Counts& o) const { return Counts{sent + o.sent, failures + o.failures}; }
    };

    // The sending thread's time: steady nanoseconds, and a wait (with the sender's
    // lock held) until a due time, which may return early when the condition is
    // notified. Tests put in a clock of their own.
    struct Timing {
        std::function<qint64()> now;
        std::function<void(std::unique_lock<std::mutex>&, std::condition_variable&, qint64 dueNs)> waitUntil;
    };

    DatagramSender();
    ~DatagramSender();
    DatagramSender(const DatagramSender&) = delete;
    DatagramSender& operator=(const DatagramSender&) = delete;

    // Before the first frame.
    void setTiming(Timing timing);

    // periodNs 0 sends the frame at once; otherwise it is spread over the period.
    // `expected` is the number of datagrams the frame will probably have: the spread
    // groups and the slots are sized for it.
    void beginFrame(DatagramSink* sink, quint16 port, qint64 periodNs = 0, int expected = 0);
    // Copies the datagram (at most kMaxDatagram bytes; longer ones are counted as
    // failures); `to` must stay valid until the frame has been sent. Waits while
    // every slot is taken (a spread frame larger than its slots then leaves at once).
    void push(const char* data, qint64 size, const QHostAddress* to);
    // A frame sent at once: waits until every datagram went through the sink, and
    // returns the frame's counts. A spread frame: returns at once, with the counts of
    // the spread frame before it, whole (it left before this one began), so each frame
    // is reported once and entire, one frame late. Refusals by push() count as failures.
    Counts finishFrame();
    // Sends what is left at once and waits for it; returns the counts not yet reported.
    // After it the sink and the addresses are the caller's again.
    Counts flush();

private:
    struct Slot {
        const QHostAddress* to = nullptr;
        qint64 size = 0;
    };
    void run();
    void makeSlots(size_t count);
    // m_mutex held: queues every slot written so far and wakes a sender waiting for them.
    void publish();
    // m_mutex held: sends the rest at once and waits until everything queued was sent.
    void waitUntilSent(std::unique_lock<std::mutex>& lock);
    // m_mutex held: waits until done() holds, woken as the sender gives slots back.
    template <class Done>
    void waitForSender(std::unique_lock<std::mutex>& lock, Done done);
    Counts takeCounts();

    Timing m_timing;
    std::mutex m_mutex;
    std::condition_variable m_work;  // the sender waits for datagrams, a due time, a hurry or the stop
    std::condition_variable m_space; // the producer waits for free slots or the frame's end
    bool m_senderWaiting = false;    // for datagrams (not for a due time)
    bool m_producerWaiting = false;
    bool m_stop = false;
    bool m_hurry = false;     // the rest of the queued datagrams leave without waiting
    bool m_frameOpen = false; // the producer may still push datagrams of this frame
    // Slots [m_head, m_tail) are queued (m_mutex); the sender reads only queued slots
    // and moves m_head on when they are sent. The producer writes slots [m_tail,
    // m_nextTail) without the lock, never past m_knownHead + capacity, and queues them
    // by moving m_tail under the lock. Only the producer writes m_tail, so it also
    // reads it without the lock.
    std::uint64_t m_head = 0;
    std::uint64_t m_tail = 0;
    // The producer's own: the end of what it wrote, and a head it has seen.
    std::uint64_t m_nextTail = 0;
    std::uint64_t m_knownHead = 0;
    // The frame (m_mutex; written only while nothing is queued): its first slot, its
    // spread (start and window in steady nanoseconds; window 0 sends at once) and the
    // size of its groups.
    std::uint64_t m_frameFirst = 0;
    qint64 m_frameStart = 0;
    qint64 m_window = 0;
    qint64 m_lastGroupAt = 0; // when the frame's last group left

    std::uint64_t m_group = kWakeGroup;
    int m_refused = 0; // datagrams refused by push() since the last report
    size_t m_wantSlots = kMinSlots;
    // Resized only while nothing is queued, by the producer under m_mutex.
    std::vector<Slot> m_slots;
    std::vector<char> m_bytes; // slots x kMaxDatagram
    DatagramSink* m_sink = nullptr;
    quint16 m_port = 0;
    Counts m_counts; // sent through the sink since the last report
    Counts m_lastFrame; // an earlier spread frame's, taken at beginFrame(), reported by finishFrame()
    // Send failures repeat every frame while a node is unreachable: logged once a second.
    ErrorLogThrottle m_errorLog;
    std::thread m_thread;
};
