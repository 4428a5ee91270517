#pragma once
// Byte images of the Art-Net packets the program sends and receives, and of the
// record written into controller recording files. All are packed; 16-bit fields
// are stored little-endian (the Art-Net order of OpCode and Port-Address).

#include <QDateTime>
#include <QtEndian>
#include <cstdint>
#include <cstring>

namespace pelk {

#pragma pack(push, 1)

struct artnet_poll_s {
    char id[8];
    quint16 opCode;
    quint8 verH;
    quint8 ver;
    quint8 flags;
    quint8 diagPriority;
    artnet_poll_s();
};
using artnet_poll_t = artnet_poll_s;

struct artnet_reply_s {
    char id[8];
    quint16 opCode;
    quint8 ip[4];
    quint16 port;
    quint8 verH;
    quint8 ver;
    quint8 subH;
    quint8 sub;
    quint8 oemH;
    quint8 oem;
    quint8 ubea;
    quint8 status;
    quint8 etsaman[2];
    char shortname[18];
    char longname[64];
    char nodereport[64];
    quint8 numbportsH;
    quint8 numbports;
    quint8 porttypes[4];
    quint8 goodinput[4];
    quint8 goodoutput[4];
    quint8 swin[4];
    quint8 swout[4];
    quint8 swvideo;
    quint8 swmacro;
    quint8 swremote;
    quint8 sp1;
    quint8 sp2;
    quint8 sp3;
    quint8 style;
    quint8 mac[6];
    quint8 filler[32];
};
using artnet_reply_t = artnet_reply_s;

// ArtDmx with room for `Channels` channels: 512 for the standard packet, 1024 for the
// families that take 1024 channels per universe in one datagram. Constructed with
// the length of a full standard packet (512) or none (1024).
template <int Channels>
struct ArtDmxRecord {
    char id[8];
    quint16 opCode;
    quint8 verH;
    quint8 ver;
    quint8 sequence;
    quint8 physical;
    quint16 universe;
    quint8 lengthHi;
    quint8 length;
    quint8 data[Channels];
    ArtDmxRecord();
};

using artnet_dmx_s = ArtDmxRecord<512>;
using artnet_dmx_t = artnet_dmx_s;
using artnet_dmx1024Casting_s = ArtDmxRecord<1024>;
using artnet_dmx1024Casting_t = artnet_dmx1024Casting_s;

struct artnet_dmxORN_s {
    quint16 deviceNo;
    char deviceType[10];
    char id[8];
    quint16 opCode;
    quint8 verH;
    quint8 ver;
    quint8 sequence;
    quint8 physical;
    quint16 universe;
    quint8 lengthHi;
    quint8 length;
    quint8 data[4096];
    artnet_dmxORN_s();
};
using artnet_dmxORN_t = artnet_dmxORN_s;

#pragma pack(pop)

static_assert(sizeof(artnet_poll_s) == 14, "ArtPoll is 14 bytes");
static_assert(sizeof(artnet_reply_s) == 239, "ArtPollReply record is 239 bytes");
static_assert(sizeof(artnet_dmx_s) == 530, "ArtDmx 512 is 530 bytes");
static_assert(sizeof(artnet_dmx1024Casting_s) == 1042, "ArtDmx 1024 is 1042 bytes");
static_assert(sizeof(artnet_dmxORN_s) == 4126, "controller record is 4126 bytes");

constexpr int kArtDmxHeaderSize = 18;
constexpr int kOrnHeaderSize = 30;
constexpr quint16 kOpPoll = 0x2000;
constexpr quint16 kOpPollReply = 0x2100;
constexpr quint16 kOpDmx = 0x5000;
constexpr quint16 kOpOrnRecord = 0x5300;
// A datagram is a reply only with the id, OpCode 0x2100 and every byte up to the MAC.
constexpr int kMinPollReplySize = 207;

// A node counts as present while its last ArtPollReply is at most this many whole
// seconds old: playback sends to it, discovery keeps its entry.
constexpr int kReplyFreshSeconds = 3;
// Both times in milliseconds since the epoch; a reply stamped later than now does not count.
constexpr bool replyIsFresh(qint64 arrivalMs, qint64 nowMs)
{
    return nowMs - arrivalMs >= 0 && nowMs - arrivalMs < (kReplyFreshSeconds + 1) * 1000;
}
constexpr bool replyHasExpired(qint64 arrivalMs, qint64 nowMs)
{
    return nowMs - arrivalMs >= (kReplyFreshSeconds + 1) * 1000;
}

struct ArtPollReplyPackage {
    artnet_reply_t ArtPollReply;
    QDateTime curr_DateTime;
    ArtPollReplyPackage() { std::memset(&ArtPollReply, 0, sizeof ArtPollReply); }
};

// Writes the ArtDmx-shaped header shared by both ArtDmx records and the controller
// record (id, OpCode, protocol 14, Sequence and Physical 0, universe 1) and zeroes
// the data.
template <class Record>
void initDmxHeader(Record& r, quint16 opCode, quint8 lengthHi)
{
    static constexpr char kId[8] = {'A', 'r', 't', '-', 'N', 'e', 't', '\0'};
    std::memcpy(r.id, kId, sizeof r.id);
    r.opCode = qToLittleEndian<quint16>(opCode);
    r.verH = 0;
    r.ver = 14;
    r.sequence = 0;
    r.physical = 0;
    r.universe = qToLittleEndian<quint16>(1);
    r.lengthHi = lengthHi;
    r.length = 0;
    std::memset(r.data, 0, sizeof r.data);
}

// Reads a received datagram into a reply record. Returns false, leaving the record
// untouched, for anything that is not an ArtPollReply; bytes past a short datagram
// are zero.
bool parseArtPollReply(const char* data, qint64 size, artnet_reply_t& out);

} // namespace pelk
