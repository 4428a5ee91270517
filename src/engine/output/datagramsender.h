#pragma once
// The output pass's sending thread: the pass hands it each completed datagram and
// goes on with the next universe while the kernel takes this one. Datagrams leave in
// the order they were handed over, through the sink's sendMany() (one system call for
// many on the real socket).
//
// A frame is sent in one of two ways:
// - at once (period 0): datagrams leave in groups as soon as they are queued, and
//   finishFrame() returns when every datagram has been through the sink. What an
//   earlier frame still has queued leaves at once first;
// - spread over the frame period: the frame's datagrams leave in small batches (at
//   most kPaceBatch, at least kSpreadGroups batches unless the frame has fewer
//   datagrams) due evenly over kSpreadPercent of the period from beginFrame(), so a
//   receiver's socket buffer never gets more than a few datagrams at a time. Batches
//   that are late (a slow pass, a sender woken late, a frame begun before the one
//   before it was out) leave at a pace of kCatchUpPercent of the frame's step per
//   batch, ahead of it by at most kCatchUpBatches batches, so a late frame catches up
//   without a burst: a frame of n batches late throughout spreads over
//   kCatchUpPercent x (n - kCatchUpBatches) / n of the window, more than half the
//   period from 25 batches on. finishFrame()
//   returns at once; the next spread frame to the same sink and port queues behind
//   what is left of this one, which keeps its pace (a frame to another sink or port,
//   or one that needs more slots, first sends the rest at once).
//
// The slots are made on the first datagram, enough for a whole frame (two for a spread
// frame, whose rest may still be queued when the next begins; frames that grow beyond
// them grow them between frames): a steady run allocates nothing. A slot keeps a copy
// of its datagram and of its address (a shared QHostAddress: no allocation).
//
// One producer (the thread running the output pass). From beginFrame() until the
// frame has been sent (finishFrame() of a frame sent at once, or flush()), the sink
// and its own state belong to the sending thread.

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
    // A spread frame: the most datagrams of a batch, the fewest batches, and the share
    // of the period they are due in. The wider the share, the fewer datagrams a second
    // reach a node, and the longer its reader may be kept from its socket before the
    // buffer overflows; the rest of the period is slack for a late start.
    static constexpr int kPaceBatch = 8;
    static constexpr int kSpreadGroups = 32;
    static constexpr int kSpreadPercent = 95;
    // Late batches leave at a pace of this share of their frame's step each, and a
    // sender woken late may run this many batches ahead of that pace.
    static constexpr int kCatchUpPercent = 60;
    static constexpr int kCatchUpBatches = 3;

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
    // `expected` is the number of datagrams the frame will probably have (0: unknown):
    // the spread batches and the slots are sized for it.
    void beginFrame(DatagramSink* sink, quint16 port, qint64 periodNs = 0, int expected = 0);
    // Copies the datagram (at most kMaxDatagram bytes; longer ones are counted as
    // failures) and its address. Waits while every slot is taken, for a spread frame
    // until the sender's pace frees one.
    void push(const char* data, qint64 size, const QHostAddress* to);
    // A frame sent at once: waits until every datagram went through the sink, and
    // returns the frame's counts. A spread frame: returns at once, with the counts of
    // the earlier frames' datagrams that went through the sink since the last report
    // (never this frame's), so each datagram is reported once, by a later frame.
    // Refusals by push() count as failures, reported the same way.
    Counts finishFrame();
    // Sends what is left at once and waits for it; returns the counts not yet reported.
    // After it the sink is the caller's again.
    Counts flush();

private:
    struct Slot {
        QHostAddress to;
        qint64 size = 0;
        bool spread = false;    // paced; otherwise it leaves as soon as it is queued
        qint64 due = 0;         // spread: when its batch is due (steady nanoseconds)
        qint64 gap = 0;         // spread: the pace, in time per datagram
        qint64 credit = 0;      // spread: how far a late batch may run ahead of the pace
        std::uint64_t frame = 0;
        std::uint64_t batch = 0; // within the frame; a batch leaves with one call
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
    // m_mutex held: every count not yet reported, the frame in progress included.
    Counts takeAll();

    Timing m_timing;
    std::mutex m_mutex;
    std::condition_variable m_work;  // the sender waits for datagrams, a due time, a hurry or the stop
    std::condition_variable m_space; // the producer waits for free slots or the frame's end
    bool m_senderWaiting = false;    // for datagrams (not for a due time)
    bool m_producerWaiting = false;
    bool m_stop = false;
    bool m_hurry = false; // the queued datagrams leave without waiting for their due times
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
    // The frame in progress, written by the producer under m_mutex in beginFrame() (the
    // sender reads m_frameSeq, the rest is the producer's): its number, its first slot,
    // and for a spread frame its start, window, batches and their size, step, pace
    // and credit.
    std::uint64_t m_frameSeq = 0;
    std::uint64_t m_frameFirst = 0;
    bool m_spread = false;
    qint64 m_frameStart = 0;
    qint64 m_window = 0;
    std::uint64_t m_batchSize = kWakeGroup;
    std::uint64_t m_batches = 1;
    qint64 m_step = 0;
    qint64 m_gap = 0;
    qint64 m_credit = 0;
    qint64 m_paceAt = 0; // the sender's: when the pace lets the next datagram go

    int m_refused = 0; // datagrams refused by push() in the frame in progress (producer)
    size_t m_wantSlots = kMinSlots;
    // Resized only while nothing is queued, by the producer under m_mutex.
    std::vector<Slot> m_slots;
    std::vector<char> m_bytes; // slots x kMaxDatagram
    DatagramSink* m_sink = nullptr;
    quint16 m_port = 0;
    // Through the sink, not yet reported (m_mutex): of the frames before the one in
    // progress, and of the frame in progress.
    Counts m_counts;
    Counts m_current;
    // Send failures repeat every frame while a node is unreachable: logged once a second.
    ErrorLogThrottle m_errorLog;
    std::thread m_thread;
};
