#pragma once
// Sends a batch of datagrams through a UDP socket, in order, in as few system calls as
// the kernel allows. A run of datagrams of one size to one node leaves as one segmented
// message (UDP_SEGMENT): the kernel cuts it into the same datagrams again, so a
// receiver gets exactly what separate sends would give it, at a fraction of the cost.
// The others leave through sendmmsg, many to a call. A run the kernel refuses is sent
// again datagram by datagram, so each keeps its own result; when the refusal says the
// socket cannot segment, no run is tried on it again until reset().
//
// Not thread-safe: its owner sends from one thread at a time (the model holds its
// socket lock).

#include "engine/model/outgoingdatagram.h"

class DatagramBatch {
public:
    // The longest run in one message, and its most bytes (within an IP datagram).
    static constexpr int kMaxRun = 64;
    static constexpr qint64 kMaxRunBytes = 65000;

    // sent[i] is datagram i's bytes, or -1 with errors[i] its errno (EINVAL for a
    // datagram without data or an IPv4 address, EBADF for all others when descriptor
    // is -1: no socket).
    void send(int descriptor, const OutgoingDatagram* list, int count, quint16 port, qint64* sent, int* errors);
    // A new socket: runs are tried again.
    void reset() { m_segmenting = true; }
    bool segmenting() const { return m_segmenting; }
    // Tests: runs off, as on a kernel without segmenting.
    void setSegmenting(bool on) { m_segmenting = on; }

private:
    void sendRange(int descriptor, const OutgoingDatagram* list, int count, quint16 port, qint64* sent, int* errors,
                   bool runs);

    bool m_segmenting = true;
};
