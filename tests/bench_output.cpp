// Prints the cost of one output frame of a large installation: 1000 universes of
// 170 RGB LEDs sampled from a 1920 x 1080 frame, every packet filled and sent through
// the model's socket to a receiver on loopback, against the floor of sending the same
// 1000 datagrams with bare sendto (and batched, with sendmmsg) from prepared buffers.
// The receiver of those frames reads many datagrams a call (BENCH_RECEIVER=single: one).
// Also counts heap allocations per steady frame, and the datagrams a single receiver
// with the default socket buffer loses at 1000 universes x 33 fps for 10 s, with each
// frame sent in one burst and spread over its period as the frame loop's frames are
// (BENCH_LOSS=spread: only the spread case). Run inside the private network namespace:
//   tools/netns-run build/release/tests/bench_output
// BENCH_NODE=IPV4 instead sends the frame loop's frames (spread over the 30 ms period,
// from the output's first frame on, the patch published anew half-way) for
// BENCH_SECONDS (3) to port 6454 of that address through a socket with the default
// buffers, as the program's own, and prints what it sent and how long the passes took:
// tools/bench-olad-loss.sh runs it into one receiver across a veth pair.
// Nothing is asserted.
#include "engine/output/ledoutput.h"
#include "engine/model/pelkcore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <QUdpSocket>

#include <opencv2/core.hpp>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cstdlib>
#include <netinet/in.h>
#include <new>
#include <sys/socket.h>
#include <sys/uio.h>
#include <thread>
#include <unistd.h>
#include <vector>

// ---- Allocation counting (not under the sanitizers, which own the allocator) ----
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define BENCH_COUNTS_ALLOCATIONS 0
#else
#define BENCH_COUNTS_ALLOCATIONS 1
#endif

static std::atomic<bool> g_counting{false};
static std::atomic<long> g_allocations{0};

#if BENCH_COUNTS_ALLOCATIONS
// Qt's containers and images allocate with malloc, so malloc is counted as well as new.
extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);
extern "C" void* malloc(size_t n)
{
    if (g_counting.load(std::memory_order_relaxed))
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(n);
}
extern "C" void* calloc(size_t n, size_t m)
{
    if (g_counting.load(std::memory_order_relaxed))
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(n, m);
}
extern "C" void* realloc(void* p, size_t n)
{
    if (g_counting.load(std::memory_order_relaxed))
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, n);
}
void* operator new(size_t n)
{
    if (void* p = malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](size_t n)
{
    return operator new(n);
}
void operator delete(void* p) noexcept
{
    free(p);
}
void operator delete[](void* p) noexcept
{
    free(p);
}
void operator delete(void* p, size_t) noexcept
{
    free(p);
}
void operator delete[](void* p, size_t) noexcept
{
    free(p);
}
#endif

namespace {
constexpr int kUniverses = 1000;
constexpr int kLedsPerUniverse = 170;
constexpr int kCols = 425; // 425 x 400 cells = 170000 LEDs
constexpr int kFrames = 200;

class NullSink : public DatagramSink {
public:
    qint64 send(const char*, qint64 size, const QHostAddress&, quint16) override { return size; }
};

class CopySink : public DatagramSink {
public:
    std::vector<std::vector<char>> packets;
    qint64 send(const char* data, qint64 size, const QHostAddress&, quint16) override
    {
        packets.emplace_back(data, data + size);
        return size;
    }
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

double mean(const std::vector<double>& v)
{
    double s = 0;
    for (double x : v)
        s += x;
    return v.empty() ? 0.0 : s / double(v.size());
}

// 1000 universes of 170 RGB LEDs on a 425 x 400 cell grid, every universe sent to the
// node a.0.0.b. Returns the LEDs.
int buildModel(PelkCore& pelkcore, quint8 a, quint8 b)
{
    PelkCore::Device device;
    device.deviceType = pelk::ArtNet;
    int k = 0;
    for (int u = 0; u < kUniverses; ++u) {
        PelkCore::Universe uni;
        uni.subItemVariables.Universe = quint8(u % 16);
        uni.subItemVariables.Subnet = quint8((u / 16) % 16);
        uni.subItemVariables.Net = quint8(u / 256);
        uni.ipCode = {a, 0, 0, b};
        PelkCore::Fixture f;
        for (int i = 0; i < kLedsPerUniverse; ++i, ++k) {
            const QPoint cell(k % kCols, k / kCols);
            f.LedPosInU << cell;
            pelkcore.patchInfo.def_pikselsPos << cell;
        }
        uni.fixtures << f;
        uni.TotalChannel_Size = kLedsPerUniverse * 3;
        device.universe << uni;
    }
    pelkcore.devices << device;
    pelkcore.currDeviceType = pelk::ArtNet;
    pelkcore.patchInfo.def_PointSpacing = 10;
    pelkcore.patchInfo.def_Size = QSize(kCols * 10, (k + kCols - 1) / kCols * 10);
    pelkcore.publishPatch();
    return k;
}

void setUpStage(StageSnapshot& stage, cv::Mat& frame)
{
    stage.scenes.push_back(StageSnapshot::Scene{QStringLiteral("Display 0"), QRect(0, 0, 1920, 1080), false});
    stage.stacking = {0};
    stage.hasPatchPanel = true;
    stage.patchRect = QRect(0, 0, 1920, 1080);
    frame = cv::Mat(1080, 1920, CV_8UC3);
    cv::randu(frame, cv::Scalar::all(0), cv::Scalar::all(256));
}

// 100 known nodes, the one the universes send to (a.0.0.b) last: the freshness lookup
// of every universe runs against the whole list.
void addReplies(PelkCore& pelkcore, quint8 a, quint8 b, qint64 now)
{
    constexpr int kNodes = 100;
    std::lock_guard<std::mutex> lock(pelkcore.artPollMutex);
    for (int n = 0; n < kNodes; ++n) {
        PelkCore::ArtPollReplyPackage reply;
        const bool target = n == kNodes - 1;
        reply.ArtPollReply.ip[0] = target ? a : 10;
        reply.ArtPollReply.ip[2] = target ? 0 : quint8(n / 250);
        reply.ArtPollReply.ip[3] = target ? b : quint8(1 + n % 250);
        reply.curr_DateTime = QDateTime::fromMSecsSinceEpoch(now);
        pelkcore.ArtPollReplyVec << reply;
    }
}

// The frame loop's frames into one node for a few seconds, from the output's first
// frame on, paced at 33 fps and each spread over its period; half-way the patch is
// published anew, so the plan is rebuilt as after an edit.
int runIntoNode(QTextStream& out, const QHostAddress& node)
{
    bool ok = false;
    const quint32 ip = node.toIPv4Address(&ok);
    // Addresses of the form a.0.0.b, as the model's node addresses above.
    if (!ok || (ip & 0x00FFFF00) != 0) {
        out << "BENCH_NODE must be an IPv4 address a.0.0.b\n";
        return 2;
    }
    const quint8 a = quint8(ip >> 24), b = quint8(ip);
    PelkCore pelkcore;
    buildModel(pelkcore, a, b);
    StageSnapshot stage;
    cv::Mat frame;
    setUpStage(stage, frame);
    const QVector<cv::Mat> frames{frame};
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    addReplies(pelkcore, a, b, now);
    QUdpSocket socket; // the default buffers, as the program's own socket
    if (!socket.bind(QHostAddress::AnyIPv4, 0)) {
        out << "cannot bind the sender\n";
        return 1;
    }
    pelkcore.attachUdpSocket(&socket);
    LedOutput output(pelkcore);
    output.setClock([now] { return now; });
    output.setArtNetPort(LedOutput::kArtNetPort);
    pelkcore.udpTransferOpen = true;

    constexpr int kPeriodMs = 30;
    const int seconds =
        qEnvironmentVariableIsSet("BENCH_SECONDS") ? std::max(1, qEnvironmentVariableIntValue("BENCH_SECONDS")) : 3;
    const int count = seconds * 1000 / kPeriodMs;
    LedOutput::FrameFlags flags;
    flags.spreadMs = kPeriodMs;
    LedOutput::FrameResult result;
    std::vector<double> passMs;
    passMs.reserve(size_t(count));
    long sent = 0, failures = 0;
    QElapsedTimer pass;
    auto due = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
        // As the frame loop: one period after the last due time, and a frame later than
        // a whole period goes out at once and starts a new schedule.
        if (i > 0) {
            due += std::chrono::milliseconds(kPeriodMs);
            const auto now = std::chrono::steady_clock::now();
            if (now > due + std::chrono::milliseconds(kPeriodMs))
                due = now;
        }
        std::this_thread::sleep_until(due);
        if (i == count / 2)
            pelkcore.publishPatch();
        // Steady frames: not the first, nor the one that plans the new patch.
        const bool steady = i > 0 && i != count / 2;
        g_counting = steady;
        pass.start();
        output.processFrame(frames, stage, flags, result);
        passMs.push_back(double(pass.nsecsElapsed()) / 1e6);
        g_counting = false;
        sent += result.datagramsSent;
        failures += result.sendFailures;
    }
    const long allocations = g_allocations.load();
    // The last frames keep their pace (a second is ample); then a pass without output
    // reports them.
    std::this_thread::sleep_until(due + std::chrono::seconds(1));
    output.flush();
    pelkcore.udpTransferOpen = false;
    output.processFrame(frames, stage, flags, result);
    sent += result.datagramsSent;
    failures += result.sendFailures;
    out << "into " << node.toString() << ": " << count << " frames of " << kUniverses << " universes, " << sent
        << " datagrams sent, " << failures << " failed; pass: first " << passMs.front() << " ms, after the new patch "
        << passMs[size_t(count / 2)] << " ms, median " << median(passMs) << " ms, max "
        << *std::max_element(passMs.begin(), passMs.end()) << " ms\n";
#if BENCH_COUNTS_ALLOCATIONS
    out << "heap allocations per steady spread frame (the pass and the sender while it runs): "
        << double(allocations) / double(count - 2) << "\n";
#endif
    return 0;
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    if (qEnvironmentVariableIsSet("BENCH_NODE"))
        return runIntoNode(out, QHostAddress(qEnvironmentVariable("BENCH_NODE")));

    // ---- The receiver: its own socket, a large buffer and a thread draining it ----
    const int rx = ::socket(AF_INET, SOCK_DGRAM, 0);
    int rcvbuf = 64 * 1024 * 1024;
    if (::setsockopt(rx, SOL_SOCKET, SO_RCVBUFFORCE, &rcvbuf, sizeof rcvbuf) != 0)
        ::setsockopt(rx, SOL_SOCKET, SO_RCVBUF, &rcvbuf, sizeof rcvbuf);
    sockaddr_in rxAddr{};
    rxAddr.sin_family = AF_INET;
    rxAddr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    rxAddr.sin_port = htons(LedOutput::kArtNetPort);
    if (::bind(rx, reinterpret_cast<sockaddr*>(&rxAddr), sizeof rxAddr) != 0) {
        rxAddr.sin_port = 0; // 6454 taken: any port
        if (::bind(rx, reinterpret_cast<sockaddr*>(&rxAddr), sizeof rxAddr) != 0) {
            out << "cannot bind the receiver\n";
            return 1;
        }
    }
    socklen_t len = sizeof rxAddr;
    ::getsockname(rx, reinterpret_cast<sockaddr*>(&rxAddr), &len);
    const quint16 port = ntohs(rxAddr.sin_port);
    std::atomic<bool> draining{true};
    std::atomic<long> received{0};
    // It reads up to 64 datagrams a call, as a receiver that keeps up does: it stands
    // for nodes on other machines, whose reading costs these cores nothing, so it takes
    // as little from them as it can. BENCH_RECEIVER=single reads one a call.
    const bool singleReads = qgetenv("BENCH_RECEIVER") == "single";
    std::thread drain([&] {
        constexpr unsigned kAtOnce = 64;
        std::vector<char> bytes(kAtOnce * 2048);
        iovec parts[kAtOnce];
        mmsghdr messages[kAtOnce];
        while (draining.load()) {
            if (singleReads) {
                if (::recv(rx, bytes.data(), 2048, 0) > 0)
                    received.fetch_add(1, std::memory_order_relaxed);
                continue;
            }
            for (unsigned j = 0; j < kAtOnce; ++j) {
                parts[j] = iovec{bytes.data() + j * 2048, 2048};
                messages[j] = mmsghdr{};
                messages[j].msg_hdr.msg_iov = &parts[j];
                messages[j].msg_hdr.msg_iovlen = 1;
            }
            const int got = ::recvmmsg(rx, messages, kAtOnce, MSG_WAITFORONE, nullptr);
            if (got > 0)
                received.fetch_add(got, std::memory_order_relaxed);
        }
    });

    // ---- The model: 1000 universes of 170 RGB LEDs on a 425 x 400 cell grid ----
    PelkCore pelkcore;
    const int k = buildModel(pelkcore, 127, 1);
    StageSnapshot stage;
    cv::Mat frame;
    setUpStage(stage, frame);
    const QVector<cv::Mat> frames{frame};
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    constexpr int kNodes = 100;
    addReplies(pelkcore, 127, 1, now);

    QUdpSocket sender;
    if (!sender.bind(QHostAddress::LocalHost, 0)) {
        out << "cannot bind the sender\n";
        return 1;
    }
    int sndbuf = 8 * 1024 * 1024;
    ::setsockopt(int(sender.socketDescriptor()), SOL_SOCKET, SO_SNDBUF, &sndbuf, sizeof sndbuf);
    pelkcore.attachUdpSocket(&sender);
    NullSink nullSink;
    CopySink copySink;

    LedOutput output(pelkcore);
    output.setClock([now] { return now; });
    output.setArtNetPort(port);
    pelkcore.udpTransferOpen = true;
    LedOutput::FrameFlags flags;
    LedOutput::FrameResult result;

    // The prepared datagrams for the floor: one frame's packets, copied.
    output.setDatagramSink(&copySink);
    output.processFrame(frames, stage, flags, result);
    const int datagrams = int(copySink.packets.size());
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(port);
    const int fd = int(sender.socketDescriptor());

    // Warm-up.
    output.setDatagramSink(nullptr); // through the model's socket
    for (int i = 0; i < 20; ++i)
        output.processFrame(frames, stage, flags, result);

    // Both timed sends start with the receiver idle: all earlier datagrams read.
    long sentSoFar = long(datagrams) * 20;
    auto waitDrained = [&] {
        QElapsedTimer w;
        w.start();
        while (received.load() < sentSoFar && w.elapsed() < 1000)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    };
    constexpr size_t kBatch = 32;
    iovec parts[kBatch];
    mmsghdr messages[kBatch];
    std::vector<double> floorMs, batchedFloorMs, fullMs, noSendMs, samplingMs;
    for (auto* v : {&floorMs, &batchedFloorMs, &fullMs, &noSendMs, &samplingMs})
        v->reserve(kFrames);
    long allocations = 0, sendFailures = 0;
    QElapsedTimer t;
    for (int i = 0; i < kFrames; ++i) {
        waitDrained();
        t.start();
        for (const auto& p : copySink.packets)
            ::sendto(fd, p.data(), p.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
        floorMs.push_back(double(t.nsecsElapsed()) / 1e6);
        sentSoFar += datagrams;

        // The batched floor: the same datagrams through sendmmsg, 32 at a time.
        waitDrained();
        t.start();
        for (size_t first = 0; first < copySink.packets.size(); first += kBatch) {
            const unsigned n = unsigned(std::min<size_t>(kBatch, copySink.packets.size() - first));
            for (unsigned j = 0; j < n; ++j) {
                auto& p = copySink.packets[first + j];
                parts[j].iov_base = p.data();
                parts[j].iov_len = p.size();
                messages[j] = mmsghdr{};
                messages[j].msg_hdr.msg_name = &to;
                messages[j].msg_hdr.msg_namelen = sizeof to;
                messages[j].msg_hdr.msg_iov = &parts[j];
                messages[j].msg_hdr.msg_iovlen = 1;
            }
            for (unsigned done = 0; done < n;) {
                const int r = ::sendmmsg(fd, messages + done, n - done, 0);
                done += r > 0 ? unsigned(r) : 1;
            }
        }
        batchedFloorMs.push_back(double(t.nsecsElapsed()) / 1e6);
        sentSoFar += datagrams;

        waitDrained();
        output.setDatagramSink(nullptr); // through the model's socket
        g_allocations = 0;
        g_counting = true;
        t.start();
        output.processFrame(frames, stage, flags, result);
        const double fullTime = double(t.nsecsElapsed()) / 1e6;
        g_counting = false;
        fullMs.push_back(fullTime);
        allocations += g_allocations.load();
        sentSoFar += datagrams;
        sendFailures += result.sendFailures;

        output.setDatagramSink(&nullSink);
        t.start();
        output.processFrame(frames, stage, flags, result);
        noSendMs.push_back(double(t.nsecsElapsed()) / 1e6);

        pelkcore.udpTransferOpen = false; // sampling and the LED picture only
        t.start();
        output.processFrame(frames, stage, flags, result);
        samplingMs.push_back(double(t.nsecsElapsed()) / 1e6);
        pelkcore.udpTransferOpen = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    draining = false;
    ::shutdown(rx, SHUT_RDWR);
    ::close(rx);
    drain.join();

    // ---- One receiver with the default socket buffer, frames paced at 33 fps ----
    auto receiverLoss = [&](int spreadMs) {
        const int sock = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t alen = sizeof addr;
        ::getsockname(sock, reinterpret_cast<sockaddr*>(&addr), &alen);
        timeval tv{0, 100000};
        ::setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        std::atomic<bool> on{true};
        std::atomic<long> got{0};
        std::thread receiver([&] {
            char buf[2048];
            while (on.load()) {
                if (::recv(sock, buf, sizeof buf, 0) > 0)
                    got.fetch_add(1, std::memory_order_relaxed);
            }
        });
        output.setDatagramSink(nullptr);
        output.setArtNetPort(ntohs(addr.sin_port));
        LedOutput::FrameFlags paced;
        paced.spreadMs = spreadMs;
        constexpr int kPeriodMs = 30;
        constexpr int kPacedFrames = 333; // 10 s at 33 fps
        long sent = 0;
        std::vector<double> passMs;
        passMs.reserve(kPacedFrames);
        auto due = std::chrono::steady_clock::now();
        QElapsedTimer pass;
        for (int i = 0; i < kPacedFrames; ++i) {
            std::this_thread::sleep_until(due);
            due += std::chrono::milliseconds(kPeriodMs);
            pass.start();
            output.processFrame(frames, stage, paced, result);
            passMs.push_back(double(pass.nsecsElapsed()) / 1e6);
            sent += datagrams;
        }
        output.setDatagramSink(&nullSink); // the last frame's rest leaves first
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        on = false;
        receiver.join();
        ::close(sock);
        out << "single receiver, default buffer, " << (spreadMs > 0 ? "spread over the period (frame loop)" : "one burst a frame")
            << ": " << got.load() << " of " << sent << " received, lost " << 100.0 * double(sent - got.load()) / double(sent)
            << " %, pass median " << median(passMs) << " ms\n";
    };
    if (qgetenv("BENCH_LOSS") != "spread")
        receiverLoss(0);
    receiverLoss(30);

    out << "known nodes (fresh ArtPollReplies): " << kNodes << "\n";
    out << "receiver of the timed frames: " << (singleReads ? "one datagram a call" : "up to 64 datagrams a call")
        << "\n";
    out << "LEDs: " << k << " in " << kUniverses << " universes, " << datagrams << " datagrams of "
        << (copySink.packets.empty() ? 0 : copySink.packets[0].size()) << " bytes per frame, frame 1920x1080\n";
    out << "floor (bare sendto of the prepared datagrams): median " << median(floorMs) << " ms, mean "
        << mean(floorMs) << " ms per frame\n";
    out << "output pass (sample + fill + send through the model's socket): median " << median(fullMs) << " ms, mean "
        << mean(fullMs) << " ms per frame\n";
    out << "output pass without the kernel (null sink): median " << median(noSendMs) << " ms per frame\n";
    out << "of which sampling and the LED picture: median " << median(samplingMs) << " ms per frame\n";
    out << "batched floor (sendmmsg of the prepared datagrams, 32 a call): median " << median(batchedFloorMs)
        << " ms per frame\n";
    out << "ratio output pass / floor (medians): " << median(fullMs) / median(floorMs) << "\n";
    out << "ratio output pass / batched floor (medians): " << median(fullMs) / median(batchedFloorMs) << "\n";
#if BENCH_COUNTS_ALLOCATIONS
    out << "heap allocations per steady frame: " << double(allocations) / kFrames << "\n";
#else
    out << "heap allocations per steady frame: not counted under sanitizers\n";
#endif
    out << "send failures: " << sendFailures << ", datagrams received: " << received.load() << " of "
        << sentSoFar << " sent to it\n";
    return 0;
}
