/*
 * Fills the fixed Art-Net header fields of the poll, ArtDmx and controller records when they are
 * constructed. It also checks a received datagram before copying it into a poll-reply record.
 * Multi-byte fields are stored little-endian.
 */
#include "artnetpackets.h"

namespace pelk {

namespace {
// Eight bytes including the closing NUL, so every memcmp and memcpy that uses its size also covers
// the terminator.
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

namespace {
// The ArtDmx-shaped header shared by both ArtDmx records and the controller record.
template <class Record>
void initDmxHeader(Record& r, quint16 opCode, quint8 lengthHi)
{
    std::memcpy(r.id, kArtNetId, sizeof r.id);
    r.opCode = qToLittleEndian<quint16>(opCode);
    r.verH = 0;
    r.ver = 14;
    r.sequence = 0;
    r.physical = 0;
    // Every DMX-shaped record starts on universe 1, with a zero length and zeroed data.
    r.universe = qToLittleEndian<quint16>(1);
    r.lengthHi = lengthHi;
    r.length = 0;
    std::memset(r.data, 0, sizeof r.data);
}
} // namespace

artnet_dmx_s::artnet_dmx_s()
{
    initDmxHeader(*this, kOpDmx, 2);
}

artnet_dmx1024Casting_s::artnet_dmx1024Casting_s()
{
    initDmxHeader(*this, kOpDmx, 0);
}

artnet_dmxORN_s::artnet_dmxORN_s()
{
    deviceNo = 0;
    std::memset(deviceType, 0, sizeof deviceType);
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
    // Zeroing first means a reply shorter than the record leaves its later fields at 0, and a
    // longer one is cut at sizeof out.
    std::memcpy(&out, data, static_cast<size_t>(qMin<qint64>(size, sizeof out)));
    return true;
}

} // namespace pelk
