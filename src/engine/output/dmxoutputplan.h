#pragma once
// The output side of a patch, worked out once per published patch: the walk over
// devices, universes and fixtures that hold LEDs, and for every universe that will
// carry a packet its channel layout, Art-Net address and node. The per-frame pass
// then only reads this plan, so it never indexes the model and never allocates.

#include "engine/model/patchrecords.h"

#include <QHostAddress>
#include <QVector>

#include <array>
#include <cstdint>

namespace dmx {

// The patch walk: positions on fixtures that hold LEDs, in wiring order. Both return
// false, leaving the indices as they were, when there is no such fixture (an empty
// device list included), so a walk never stands on a universe or fixture that does
// not exist.
bool FindFirstIndexes(const QVector<pelk::Device>& devices, int* device, int* universe, int* fixture);
bool FindNewIndexes(const QVector<pelk::Device>& devices, int* device, int* universe, int* fixture);

// Where a family builds its packets and how long a full-channel packet is.
using Family = pelk::OutputFamily;
// pelk::familyInfo(type).output
Family familyOf(pelk::DeviceType type);
int familyDataSize(Family family);
int fullChannelLength(Family family, bool is1024Channel);

// The Art-Net Port-Address bytes of a universe: SubUni = Subnet << 4 | Universe and
// Net. Values beyond the fields (Universe or Subnet above 15, Net above 127, as an
// old file may hold) are clamped, never wrapped onto another address.
quint8 artNetSubUni(const pelk::SubItemVariables& v);
quint8 artNetNet(const pelk::SubItemVariables& v);

struct FixturePlan {
    int ledCount = 0;
    int chSize = 0; // channels per LED, never negative
    std::array<pelk::RGBColorSpace, 6> colourOrder{};
};

struct UniversePlan {
    int device = 0;         // position in the device list (the controller record's deviceNo)
    int universeIndex = 0;  // position in its device's universe list
    int startAddress = 0;
    qint64 totalChannels = 0;
    quint8 universeValue = 0; // the controller record's universe byte
    quint8 subUni = 0;
    quint8 net = 0;
    bool hasAddress = false;  // first ipCode entry set
    bool addressValid = false; // all four entries 0..255
    quint32 ipv4 = 0;
    QHostAddress address;
    int firstLed = 0;          // index of the universe's first LED in the LED list
    int ledCount = 0;
    int firstFixture = 0;      // into OutputPlan::fixtures
    int fixtureCount = 0;
};

// Why a universe was left out of a frame while Art-Net output was on.
enum class UnsentReason : quint8 {
    NoTarget,       // Art-Net families: no Target IP set (the address reads -1.-1.-1.-1)
    Broadcast,      // Art-Net families: 255.255.255.255, from which no node ever answers
    NoAnswer,       // Art-Net families: no node answered a poll at the address in time
    InvalidAddress, // no valid node address (a controller's patch, or a half-set address)
};

// A universe left out of a frame while Art-Net output was on, and why.
struct UnsentUniverse {
    quint32 ipv4 = 0; // the node's address for NoAnswer, otherwise 0
    int device = 0;
    int universe = 0; // position in its device's universe list
    UnsentReason why = UnsentReason::NoAnswer;
    bool operator==(const UnsentUniverse& o) const
    {
        return ipv4 == o.ipv4 && device == o.device && universe == o.universe && why == o.why;
    }
    bool operator!=(const UnsentUniverse& o) const { return !(*this == o); }
};

struct OutputPlan {
    Family family = Family::ArtNet;
    pelk::DeviceType deviceType = pelk::ArtNet;
    QVector<UniversePlan> universes; // only universes that hold LEDs, in patch order
    QVector<FixturePlan> fixtures;
    int ledCount = 0;                // LEDs of the model, in walk order

    // The family is the first device's type; without devices, `fallback`.
    static OutputPlan build(const QVector<pelk::Device>& devices, pelk::DeviceType fallback);
};

// ---- Filling one packet's data area ----

// What a packet carries: its length and whether its start address was refused.
struct PacketLayout {
    bool refused = false; // start address outside the buffer: no packet at all
    int length = 0;
};

// Writes one LED at channel start + total in the fixture's colour order, if all of
// its channels fit inside `size`; slots N, Cw and Ww and slots past the LED's own
// channels write nothing. Returns whether the LED was written.
inline bool placeLed(quint8* data, int size, int start, int total, const FixturePlan& fixture, quint8 r, quint8 g,
                     quint8 b, quint8 w)
{
    const qint64 first = qint64(start) + total;
    if (start < 0 || first + fixture.chSize > size)
        return false;
    quint8* led = data + first;
    const int slotCount = fixture.chSize < 6 ? fixture.chSize : 6;
    for (int j = 0; j < slotCount; ++j) {
        switch (fixture.colourOrder[j]) {
        case pelk::R: led[j] = r; break;
        case pelk::G: led[j] = g; break;
        case pelk::B: led[j] = b; break;
        case pelk::W: led[j] = w; break;
        default: break;
        }
    }
    return true;
}

// The common fixture, three channels a LED in an order of R, G and B, placed whole
// from `leds` (anything with r, g and b) at channel `first`: what placeLed() writes
// LED by LED, without its per-LED checks. False, with nothing written, for any other
// fixture or one that does not fit; the caller then goes LED by LED.
template <class Led>
bool placeRgbFixture(quint8* data, int size, int first, const FixturePlan& fixture, const Led* leds)
{
    if (fixture.chSize != 3 || first < 0 || qint64(first) + qint64(fixture.ledCount) * 3 > size)
        return false;
    int from[3];
    for (int j = 0; j < 3; ++j) {
        switch (fixture.colourOrder[j]) {
        case pelk::R: from[j] = 0; break;
        case pelk::G: from[j] = 1; break;
        case pelk::B: from[j] = 2; break;
        default: return false;
        }
    }
    quint8* out = data + first;
    for (int i = 0; i < fixture.ledCount; ++i, out += 3) {
        const quint8 rgb[3] = {leds[i].r, leds[i].g, leds[i].b};
        out[0] = rgb[from[0]];
        out[1] = rgb[from[1]];
        out[2] = rgb[from[2]];
    }
    return true;
}

// The length of a completed packet. Full-channel output: the family's full length.
// Otherwise the universe's used channels plus the start address, padded to an even
// count, at least 2, never above `size`.
PacketLayout packetLength(Family family, const UniversePlan& universe, int size, bool fullChannel, bool is1024);

// The 2-byte record time stamp: whole seconds of output at `fps` frames per second
// for a frame counter that was already advanced for this frame, held at 65535.
quint16 recordStamp(quint32 frameCounter, int fps);

} // namespace dmx
