// A burst of datagrams on the Art-Net port, taken as the discovery takes them: each
// is read as an ArtPollReply and, when it is one, entered into the reply list. The
// input is a series of datagrams, each a 16-bit length (big-endian) and its bytes.
//
// The discovery's clock moves on 700 ms with each datagram, so entries expire.
//
// Contract: the list never holds more than its cap, never two entries with the same
// node address, Net, Sub-Net and first output universe, only real replies (id and
// OpCode), and only entries still fresh; every datagram is either entered, refreshes
// an entry, or is counted dropped.
#include "engine/output/artnetdiscovery.h"
#include "engine/model/pelkcore.h"

#include <QCoreApplication>

#include <cstdlib>
#include <cstring>
#include <set>
#include <tuple>

namespace {
void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}
constexpr int kCap = 8;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_artnetdiscovery";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = [] {
        qInstallMessageHandler(quiet);
        return new QCoreApplication(argc, argv);
    }();
    (void)app;
    static PelkCore* pelkcore = new PelkCore;
    ArtNetDiscovery::Options options;
    options.maxReplies = kCap;
    ArtNetDiscovery discovery(pelkcore, options);
    qint64 nowMs = 1800000000000;
    qint64 lastReplyMs = nowMs;
    discovery.setNow([&nowMs] { return QDateTime::fromMSecsSinceEpoch(nowMs, Qt::UTC); });
    {
        std::lock_guard<std::mutex> lock(pelkcore->artPollMutex);
        pelkcore->ArtPollReplyVec.clear();
    }

    int datagrams = 0, accepted = 0;
    size_t at = 0;
    while (at + 2 <= size) {
        const size_t length = std::min<size_t>(size_t(data[at]) << 8 | data[at + 1], size - at - 2);
        const char* bytes = reinterpret_cast<const char*>(data + at + 2);
        at += 2 + length;
        ++datagrams;
        nowMs += 700;
        pelk::artnet_reply_t reply;
        if (pelk::parseArtPollReply(bytes, qint64(length), reply)) {
            discovery.processArtNetReply(reply);
            ++accepted;
            lastReplyMs = nowMs;
        }
    }

    std::lock_guard<std::mutex> lock(pelkcore->artPollMutex);
    const auto& list = pelkcore->ArtPollReplyVec;
    if (list.size() > kCap || list.size() > accepted)
        std::abort();
    if (discovery.droppedDatagrams() != 0 || accepted > datagrams)
        std::abort();
    std::set<std::tuple<quint32, int, int, int>> keys;
    for (const auto& entry : list) {
        if (!pelk::replyIsFresh(entry.curr_DateTime.toMSecsSinceEpoch(), lastReplyMs))
            std::abort();
        const pelk::artnet_reply_t& r = entry.ArtPollReply;
        if (std::memcmp(r.id, "Art-Net\0", 8) != 0 || qFromLittleEndian(r.opCode) != pelk::kOpPollReply)
            std::abort();
        quint32 ip;
        std::memcpy(&ip, r.ip, 4);
        if (!keys.insert({ip, r.subH, r.sub, r.swout[0]}).second)
            std::abort();
    }
    return 0;
}
