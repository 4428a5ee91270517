#pragma once
// The output pass's sending thread: the pass hands it each completed datagram and
// goes on with the next universe while the kernel takes this one, so a frame costs
// about what its sends cost. Datagrams leave in the order they were handed over, in
// groups through the sink's sendMany() (one system call for many on the real socket).
// The slots are made once, on the first datagram: a steady run allocates nothing.
//
// One producer (the thread running the output pass). Between beginFrame() and
// finishFrame() the sink, the addresses handed to push() and the sink's own state
// belong to the sending thread; finishFrame() returns only when every datagram has
// been through the sink, so after it the producer may read and change them again.

#include "engine/output/errorlogthrottle.h"
#include "engine/output/outputsinks.h"

#include <QHostAddress>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

class DatagramSender {
public:
    // Up to 18 header bytes and 1024 channels.
    static constexpr int kMaxDatagram = 18 + 1024;
    static constexpr int kSlots = 256;
    // Each side wakes the other for this many datagrams, and the sender sends and
    // gives back slots in such groups, so a frame costs a few wake-ups and system
    // calls rather than one per datagram.
    static constexpr std::uint64_t kWakeGroup = 16;

    struct Counts {
        int sent = 0;
        int failures = 0;
    };

    DatagramSender() = default;
    ~DatagramSender();
    DatagramSender(const DatagramSender&) = delete;
    DatagramSender& operator=(const DatagramSender&) = delete;

    void beginFrame(DatagramSink* sink, quint16 port);
    // Copies the datagram (at most kMaxDatagram bytes; longer ones are counted as
    // failures); `to` must stay valid until finishFrame(). Waits while every slot is
    // taken.
    void push(const char* data, qint64 size, const QHostAddress* to);
    // Waits until every datagram pushed since beginFrame() went through the sink.
    Counts finishFrame();

private:
    struct Slot {
        const QHostAddress* to = nullptr;
        qint64 size = 0;
    };
    void run();
    // m_mutex held: queues every slot written so far and wakes a sleeping sender.
    void publish();
    void waitUntilSent(std::unique_lock<std::mutex>& lock);
    // m_mutex held: waits until done() holds, woken as the sender gives slots back.
    template <class Done>
    void waitForSender(std::unique_lock<std::mutex>& lock, Done done);

    std::mutex m_mutex;
    std::condition_variable m_work;  // the sender waits for datagrams or the stop
    std::condition_variable m_space; // the producer waits for free slots or the frame's end
    bool m_senderWaiting = false;
    bool m_producerWaiting = false;
    bool m_stop = false;
    // Slots [m_head, m_tail) are queued (m_mutex); the sender reads only queued slots
    // and moves m_head on when they are sent. The producer writes slots [m_tail,
    // m_nextTail) without the lock, never past m_knownHead + kSlots, and queues them
    // by moving m_tail under the lock. Only the producer writes m_tail, so it also
    // reads it without the lock.
    std::uint64_t m_head = 0;
    std::uint64_t m_tail = 0;
    // The producer's own: the end of what it wrote, and a head it has seen.
    std::uint64_t m_nextTail = 0;
    std::uint64_t m_knownHead = 0;
    int m_refused = 0; // datagrams of this frame refused by push()
    std::vector<Slot> m_slots;
    std::vector<char> m_bytes; // kSlots x kMaxDatagram
    DatagramSink* m_sink = nullptr;
    quint16 m_port = 0;
    Counts m_counts;
    // Send failures repeat every frame while a node is unreachable: logged once a second.
    ErrorLogThrottle m_errorLog;
    std::thread m_thread;
};
