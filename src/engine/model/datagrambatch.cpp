/*
 * Groups outgoing datagrams into sendmmsg batches of up to 32 messages and 256 iovecs. While
 * segmenting is on, consecutive datagrams of one size to one address are merged into a single
 * UDP_SEGMENT message. Each datagram's result is written into sent and errors. A failing run is
 * sent again through a recursive call with runs off, and a refusal that points at segmentation
 * turns m_segmenting off for later calls.
 */
#include "engine/model/datagrambatch.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/udp.h>
#include <sys/socket.h>
#include <sys/uio.h>

#ifndef UDP_SEGMENT
// Defined here so the code builds where the system headers lack the option.
#define UDP_SEGMENT 103
#endif

namespace {
bool toSockAddr(const OutgoingDatagram& d, quint16 port, sockaddr_in& to)
{
    // A missing address, missing data or negative size is refused before any system call; callers
    // report it as EINVAL.
    if (!d.to || !d.data || d.size < 0)
        return false;
    bool ok = false;
    // toIPv4Address fails for non-IPv4 addresses, so only IPv4 destinations are sent.
    const quint32 ipv4 = d.to->toIPv4Address(&ok);
    if (!ok)
        return false;
    to = sockaddr_in{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(ipv4);
    return true;
}

// The errors by which a kernel or a route says it cannot segment this socket's sends.
bool refusesSegments(int error)
{
    return error == EINVAL || error == EIO || error == ENOPROTOOPT || error == EOPNOTSUPP;
}

constexpr int kMessages = 32; // messages in one sendmmsg call
constexpr int kParts = 256;   // datagrams in one sendmmsg call
} // namespace

void DatagramBatch::send(int descriptor, const OutgoingDatagram* list, int count, quint16 port, qint64* sent,
                         int* errors)
{
    if (descriptor < 0) {
        // Without a socket each datagram still gets a result: EINVAL if it could not have been
        // addressed, EBADF otherwise.
        for (int i = 0; i < count; ++i) {
            sockaddr_in to;
            sent[i] = -1;
            errors[i] = toSockAddr(list[i], port, to) ? EBADF : EINVAL;
        }
        return;
    }
    sendRange(descriptor, list, count, port, sent, errors, m_segmenting);
}

void DatagramBatch::sendRange(int descriptor, const OutgoingDatagram* list, int count, quint16 port, qint64* sent,
                              int* errors, bool runs)
{
    sockaddr_in to[kMessages];
    mmsghdr headers[kMessages];
    int first[kMessages];
    int length[kMessages];
    // One control buffer per message, aligned for cmsghdr, carries a run's segment size.
    alignas(cmsghdr) char control[kMessages][CMSG_SPACE(sizeof(quint16))];
    iovec parts[kParts];

    int i = 0;
    while (i < count) {
        int n = 0;
        int used = 0;
        // A batch closes at 32 messages or 256 parts. A datagram that cannot be addressed is
        // marked EINVAL and skipped without taking a slot.
        while (i < count && n < kMessages && used < kParts) {
            sent[i] = -1;
            errors[i] = 0;
            if (!toSockAddr(list[i], port, to[n])) {
                errors[i] = EINVAL;
                ++i;
                continue;
            }
            const qint64 size = list[i].size;
            int run = 1;
            if (runs && size > 0) {
                // Example: size 530 allows 65000 / 530 = 122, so the run stops at kMaxRun, 64;
                // size 1042 allows 62. With 250 parts already used, only 6 more fit.
                const int most = int(std::min<qint64>({DatagramBatch::kMaxRun, kMaxRunBytes / size, kParts - used}));
                sockaddr_in next;
                // A run grows only over consecutive datagrams of exactly the same size to the same
                // address; the port is shared by all.
                while (i + run < count && run < most && list[i + run].size == size &&
                       toSockAddr(list[i + run], port, next) && next.sin_addr.s_addr == to[n].sin_addr.s_addr) {
                    // Run members are reset as they join, because the outer loop steps past them.
                    sent[i + run] = -1;
                    errors[i + run] = 0;
                    ++run;
                }
            }
            for (int k = 0; k < run; ++k)
                parts[used + k] = iovec{const_cast<char*>(list[i + k].data), size_t(size)};
            headers[n] = mmsghdr{};
            msghdr& h = headers[n].msg_hdr;
            h.msg_name = &to[n];
            h.msg_namelen = sizeof to[n];
            h.msg_iov = &parts[used];
            h.msg_iovlen = size_t(run);
            // A single datagram goes out plainly. Only a run carries the UDP_SEGMENT control
            // message, whose segment size tells the kernel where to cut the run back into
            // datagrams.
            if (run > 1) {
                std::memset(control[n], 0, sizeof control[n]);
                h.msg_control = control[n];
                h.msg_controllen = sizeof control[n];
                cmsghdr* c = CMSG_FIRSTHDR(&h);
                c->cmsg_level = SOL_UDP;
                c->cmsg_type = UDP_SEGMENT;
                c->cmsg_len = CMSG_LEN(sizeof(quint16));
                const quint16 segment = quint16(size);
                std::memcpy(CMSG_DATA(c), &segment, sizeof segment);
            }
            first[n] = i;
            length[n] = run;
            ++n;
            used += run;
            i += run;
        }

        int done = 0;
        while (done < n) {
            // sendmmsg returns how many messages from headers + done went out, and the loop
            // resumes after them.
            const int r = ::sendmmsg(descriptor, headers + done, unsigned(n - done), 0);
            if (r < 0) {
                const int error = errno;
                // An interrupted call is retried unchanged from the same message.
                if (error == EINTR)
                    continue;
                // A failure is charged to the first message not yet sent.
                if (length[done] == 1) {
                    // The first message left failed: report it and go on with the rest.
                    errors[first[done]] = error;
                } else {
                    // A refused run: nothing of it left. Its datagrams go one by one.
                    if (refusesSegments(error))
                        m_segmenting = false;
                    // Runs are off in this call, so each member goes separately and gets its own
                    // result, and the recursion goes at most one level deep.
                    sendRange(descriptor, list + first[done], length[done], port, sent + first[done],
                              errors + first[done], false);
                }
                ++done;
                continue;
            }
            for (int k = done; k < done + r; ++k) {
                if (length[k] == 1) {
                    // A single datagram reports the byte count the kernel gives; an accepted run
                    // reports each member's own size.
                    sent[first[k]] = qint64(headers[k].msg_len);
                } else {
                    for (int j = first[k]; j < first[k] + length[k]; ++j)
                        sent[j] = list[j].size;
                }
            }
            done += r;
        }
    }
}
