/*
 * Builds the fixed headers of the outgoing Art-Net records in their constructors, and checks a
 * received datagram before copying it into an ArtPollReply record. The DMX-shaped records all go
 * through initDmxHeader and differ only in OpCode and high length byte.
 */
#include "engine/model/artnetpackets.h"

namespace pelk {

namespace {
constexpr char kArtNetId[8] = {'A', 'r', 't', '-', 'N', 'e', 't', '\0'};
}

artnet_poll_s::artnet_poll_s()
{
    std::memcpy(id, kArtNetId, sizeof id);
    opCode = qToLittleEndian<quint16>(kOpPoll);
    verH = 0;
    ver = 14;
    flags = 0;
    diagPriority = 0;
}

template <int Channels>
ArtDmxRecord<Channels>::ArtDmxRecord()
{
    // The 512-channel record starts with lengthHi 2, a length of 2 × 256 = 512 bytes; the
    // 1024-channel one starts with length 0.
    initDmxHeader(*this, kOpDmx, Channels == 512 ? 2 : 0);
}

template struct ArtDmxRecord<512>;
template struct ArtDmxRecord<1024>;

artnet_dmxORN_s::artnet_dmxORN_s()
{
    deviceNo = 0;
    std::memset(deviceType, 0, sizeof deviceType);
    // The tag fills eight of the ten bytes; the last two keep the zeroes of the memset.
    std::memcpy(deviceType, "NODEVICE", 8);
    initDmxHeader(*this, kOpOrnRecord, 2);
}

bool parseArtPollReply(const char* data, qint64 size, artnet_reply_t& out)
{
    if (!data || size < kMinPollReplySize)
        return false;
    if (std::memcmp(data, kArtNetId, sizeof kArtNetId) != 0)
        return false;
    const quint16 op = qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(data) + 8);
    if (op != kOpPollReply)
        return false;
    std::memset(&out, 0, sizeof out);
    // A datagram longer than the record is cut at 239 bytes; one of 207 to 238 bytes leaves zeroes
    // past its end.
    std::memcpy(&out, data, static_cast<size_t>(qMin<qint64>(size, sizeof out)));
    return true;
}

} // namespace pelk
