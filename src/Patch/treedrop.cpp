/*
 * Applies a drop in the patch tree to the device list. Both rows are first classified by level,
 * then one of three rules is checked and carried out: device reorder, universe reorder inside one
 * device, or fixture move. Any other pairing returns Ignored with no change. A fixture moving
 * between universes also carries its channel count from one universe's total to the other's.
 */
#include "Patch/treedrop.h"

namespace treedrop {

namespace {

enum class Level { None, Device, Universe, Fixture };

// Any index out of range makes the row None, so drop() refuses it before touching the model; a row
// with universe -1 counts as Device whatever its fixture index.
Level levelOf(const QVector<pelk::Device>& devices, const Row& r)
{
    if (r.device < 0 || r.device >= devices.size())
        return Level::None;
    if (r.universe < 0)
        return Level::Device;
    const auto& universes = devices[r.device].universe;
    if (r.universe >= universes.size())
        return Level::None;
    if (r.fixture < 0)
        return Level::Universe;
    return r.fixture < universes[r.universe].fixtures.size() ? Level::Fixture : Level::None;
}

Result moved(Row cursor, bool relabel)
{
    return Result{Outcome::Moved, cursor, relabel};
}

} // namespace

QString message(Outcome outcome)
{
    switch (outcome) {
    case Outcome::OtherDevice:
        return QStringLiteral("Cannot change universe size of device!");
    case Outcome::Overflow:
        return QStringLiteral("Universe Channel Overflow!");
    default:
        return QString();
    }
}

Result drop(QVector<pelk::Device>& devices, Row source, Row target, int maxChannels)
{
    const Level s = levelOf(devices, source);
    const Level t = levelOf(devices, target);
    if (s == Level::None || t == Level::None)
        return {};

    // Device on device: it takes the place the target had.
    if (s == Level::Device && t == Level::Device) {
        // Take, then insert: with three devices, dropping device 0 on device 2 leaves two after
        // takeAt, so inserting at 2 puts it last.
        const pelk::Device device = devices.takeAt(source.device);
        devices.insert(target.device, device);
        return moved(Row{target.device, -1, -1}, false);
    }

    // Universes stay within their device.
    if ((s == Level::Universe && t == Level::Universe) || (t == Level::Device && s != Level::Device)) {
        if (s == Level::Fixture || source.device != target.device)
            return Result{Outcome::OtherDevice, {}, false};
        auto& universes = devices[source.device].universe;
        const pelk::Universe universe = universes.takeAt(source.universe);
        // Dropped on its device row, the universe goes to the end of that device's list.
        const int at = t == Level::Device ? int(universes.size()) : target.universe;
        universes.insert(at, universe);
        return moved(Row{source.device, at, -1}, true);
    }

    // Fixtures move within and between universes. A device or universe row dropped
    // on a universe or fixture row is no fixture move and is ignored.
    if (s == Level::Fixture && (t == Level::Fixture || t == Level::Universe)) {
        pelk::Universe& from = devices[source.device].universe[source.universe];
        pelk::Universe& to = devices[target.device].universe[target.universe];
        const pelk::Fixture& fixture = from.fixtures[source.fixture];
        // Worked out before takeAt, which would leave the fixture reference dangling; qint64 keeps
        // the product from overflowing int. Example: ch_Size 3 with 170 LEDs is 510 channels, so a
        // target holding 100 with maxChannels 512 gives 610 and Overflow.
        const qint64 channels = qint64(fixture.ch_Size) * fixture.LedPosInU.size();
        const bool sameUniverse = source.device == target.device && source.universe == target.universe;
        if (!sameUniverse && to.TotalChannel_Size + channels > maxChannels)
            return Result{Outcome::Overflow, {}, false};
        const pelk::Fixture taken = from.fixtures.takeAt(source.fixture);
        int at = int(to.fixtures.size());
        // In the same universe the list is one shorter after takeAt, so qMin keeps the index
        // inside it; dropped on a universe row, the fixture is appended.
        if (t == Level::Fixture)
            at = qMin(target.fixture, at);
        to.fixtures.insert(at, taken);
        // Inside one universe the totals stay as they are.
        if (!sameUniverse) {
            from.TotalChannel_Size -= channels;
            to.TotalChannel_Size += channels;
        }
        return moved(Row{target.device, target.universe, at}, true);
    }
    return {};
}

} // namespace treedrop
