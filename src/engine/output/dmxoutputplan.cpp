/*
 * Works out the output plan from the patch model and the small per-universe values the frame pass
 * reads from it. The walk runs through findFrom, which asks pelk::forEachFixtureFrom for fixtures
 * from a position onward and stops on the first one with LEDs. build() repeats that walk: it opens
 * one UniversePlan each time the walk reaches a new device and universe, and appends one
 * FixturePlan per fixture. packetLength, fullChannelLength and recordStamp depend only on their
 * arguments.
 */
#include "engine/output/dmxoutputplan.h"

#include <algorithm>

namespace dmx {

namespace {
// The first fixture with LEDs at or after (d, u, f), in wiring order.
bool findFrom(const QVector<pelk::Device>& devices, int d, int u, int f, int* device, int* universe, int* fixture)
{
    return pelk::forEachFixtureFrom(devices, pelk::LedRef{d, u, f, -1},
                                    [&](const pelk::LedRef& at, const pelk::Fixture& fx) {
                                        // A fixture without LEDs returns false so the walk goes
                                        // on. The out-parameters are written only on a match, so
                                        // without one they keep their values.
                                        if (fx.LedPosInU.isEmpty())
                                            return false;
                                        *device = at.device;
                                        *universe = at.universe;
                                        *fixture = at.fixture;
                                        return true;
                                    });
}
} // namespace

bool FindFirstIndexes(const QVector<pelk::Device>& devices, int* device, int* universe, int* fixture)
{
    return findFrom(devices, 0, 0, 0, device, universe, fixture);
}

bool FindNewIndexes(const QVector<pelk::Device>& devices, int* device, int* universe, int* fixture)
{
    if (*device < 0 || *universe < 0 || *fixture < 0)
        return false;
    // Starting at fixture + 1 steps past the current fixture. A negative index ends the walk
    // instead of restarting it from the beginning.
    return findFrom(devices, *device, *universe, *fixture + 1, device, universe, fixture);
}

Family familyOf(pelk::DeviceType type)
{
    return pelk::familyInfo(type).output;
}

int familyDataSize(Family family)
{
    // The channel limit of the device families sent this way (one limit each).
    for (const pelk::DeviceFamilyInfo& info : pelk::DeviceFamilies) {
        // The first family whose output matches gives the limit. With no match, the first table
        // entry's limit is used.
        if (info.output == family)
            return info.maxChannelSize;
    }
    return pelk::DeviceFamilies[0].maxChannelSize;
}

int fullChannelLength(Family family, bool is1024Channel)
{
    // Art-Net stays at 512 even in 1024 mode. For example, Orn with is1024 gives 4096, Kupa or
    // Tivan with is1024 gives 1024, and any family without it gives 512.
    if (!is1024Channel || family == Family::ArtNet)
        return 512;
    return family == Family::Orn ? 4096 : 1024;
}

quint8 artNetSubUni(const pelk::SubItemVariables& v)
{
    // For example, Subnet 3 and Universe 20 give (3 << 4) | 15 = 0x3F.
    return quint8((std::min<int>(v.Subnet, 15) << 4) | std::min<int>(v.Universe, 15));
}

quint8 artNetNet(const pelk::SubItemVariables& v)
{
    return quint8(std::min<int>(v.Net, 127));
}

OutputPlan OutputPlan::build(const QVector<pelk::Device>& devices, pelk::DeviceType fallback)
{
    OutputPlan plan;
    // The whole plan takes its family from the first device only.
    plan.deviceType = devices.isEmpty() ? fallback : devices.first().deviceType;
    plan.family = familyOf(plan.deviceType);

    int d = 0, u = 0, f = 0;
    bool found = FindFirstIndexes(devices, &d, &u, &f);
    // Each pass of this loop builds one universe; the inner loop takes fixtures while the walk
    // stays on the same device and universe.
    while (found) {
        const pelk::Universe& uni = devices[d].universe[u];
        UniversePlan up;
        up.device = d;
        up.universeIndex = u;
        up.startAddress = uni.subItemVariables.startAddress;
        up.totalChannels = uni.TotalChannel_Size;
        up.universeValue = uni.subItemVariables.Universe;
        up.subUni = artNetSubUni(uni.subItemVariables);
        up.net = artNetNet(uni.subItemVariables);
        // Only the first entry decides hasAddress, while addressValid needs every entry. So an
        // ipCode of 10, 0, -1, 5 has an address but not a valid one.
        up.hasAddress = uni.ipCode[0] != -1;
        up.addressValid = std::all_of(uni.ipCode.begin(), uni.ipCode.end(), [](int b) { return b >= 0 && b <= 255; });
        if (up.addressValid) {
            up.ipv4 = quint32(uni.ipCode[0]) << 24 | quint32(uni.ipCode[1]) << 16 | quint32(uni.ipCode[2]) << 8 |
                      quint32(uni.ipCode[3]);
            up.address = QHostAddress(up.ipv4);
        }
        // These running totals make each universe's LEDs and fixtures contiguous ranges, in walk
        // order, in the plan's lists.
        up.firstLed = plan.ledCount;
        up.firstFixture = plan.fixtures.size();
        const int universeDevice = d, universeIndex = u;
        while (found && d == universeDevice && u == universeIndex) {
            const pelk::Fixture& fx = devices[d].universe[u].fixtures[f];
            FixturePlan fp;
            fp.ledCount = fx.LedPosInU.size();
            // A negative channel size becomes 0, so such a fixture takes no channels.
            fp.chSize = std::max(0, fx.ch_Size);
            fp.colourOrder = fx.rgb_ColorSpace;
            plan.fixtures.push_back(fp);
            up.ledCount += fp.ledCount;
            ++up.fixtureCount;
            found = FindNewIndexes(devices, &d, &u, &f);
        }
        plan.ledCount += up.ledCount;
        plan.universes.push_back(up);
    }
    return plan;
}

PacketLayout packetLength(Family family, const UniversePlan& universe, int size, bool fullChannel, bool is1024)
{
    PacketLayout layout;
    // A start address outside [0, size) refuses the whole packet.
    if (universe.startAddress < 0 || universe.startAddress >= size) {
        layout.refused = true;
        return layout;
    }
    if (fullChannel) {
        layout.length = std::min(fullChannelLength(family, is1024), size);
        return layout;
    }
    // For example, 510 used channels at start address 1 give 511, which is clamped to [2, size]
    // and padded to 512. No channels at start 0 give 2.
    qint64 length = std::max<qint64>(0, universe.totalChannels) + universe.startAddress;
    length = std::clamp<qint64>(length, 2, size);
    if (length % 2)
        ++length; // sizes are even, so this stays inside
    layout.length = int(std::min<qint64>(length, size));
    return layout;
}

quint16 recordStamp(quint32 frameCounter, int fps)
{
    // The counter counts from zero, so the + 1 counts this frame. For example, counter 59 at 30
    // fps gives 60 / 30 = 2 seconds. An fps of 0 or less is treated as 1.
    const quint64 seconds = (quint64(frameCounter) + 1) / quint64(std::max(1, fps));
    return quint16(std::min<quint64>(seconds, 65535));
}

} // namespace dmx
