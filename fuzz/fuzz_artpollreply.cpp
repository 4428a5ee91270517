// Datagrams received on the Art-Net port, read as ArtPollReply records.
// Contract: a refused datagram leaves the record as it was; an accepted one is a
// reply (id, OpCode, length) whose record holds its bytes, zero past a short
// datagram, and reads back the same from its own bytes.
#include "engine/model/artnetpackets.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    pelk::artnet_reply_t record;
    std::memset(&record, 0xA5, sizeof record);
    pelk::artnet_reply_t untouched;
    std::memcpy(&untouched, &record, sizeof record);

    if (!pelk::parseArtPollReply(bytes, qint64(size), record)) {
        if (std::memcmp(&record, &untouched, sizeof record) != 0)
            std::abort();
        return 0;
    }
    if (size < size_t(pelk::kMinPollReplySize) || std::memcmp(data, "Art-Net\0", 8) != 0)
        std::abort();
    if (data[8] != 0x00 || data[9] != 0x21) // OpCode 0x2100, low byte first
        std::abort();
    const size_t kept = size < sizeof record ? size : sizeof record;
    const auto* raw = reinterpret_cast<const unsigned char*>(&record);
    if (std::memcmp(raw, data, kept) != 0)
        std::abort();
    for (size_t i = kept; i < sizeof record; ++i) {
        if (raw[i] != 0)
            std::abort();
    }
    pelk::artnet_reply_t again;
    if (!pelk::parseArtPollReply(reinterpret_cast<const char*>(&record), qint64(sizeof record), again)
        || std::memcmp(&again, &record, sizeof record) != 0)
        std::abort();
    return 0;
}
