/*
 * Rewires a patch held in its own PatchWork copy. A split cuts a fixture's tail with cutAt and
 * places it with placeSplit, where splitTarget picks the universe by PatchInserter's
 * empty-universe walk and the family's growth rule. A merge joins one fixture's end to another's
 * once planMerge's checks pass, and deletion removes LEDs. Each change adjusts TotalChannel_Size
 * of the universes it touches.
 */
#include "patchrewirer.h"

#include "engine/model/canvasconstants.h"
#include "Patch/patchinserter.h"

#include <climits>
#include <utility>

PatchRewirer::PatchRewirer(pelk::PatchWork work) : m_work(std::move(work)) {}

PatchRewirer::LedRef PatchRewirer::firstLedAt(QPoint cell) const
{
    return pelk::ledInCell(m_work.devices, cell);
}

PatchRewirer::LedRef PatchRewirer::fixtureEndAt(QPoint cell, const LedRef& skip) const
{
    LedRef end;
    pelk::forEachFixture(std::as_const(m_work.devices), [&](const LedRef& at, const pelk::Fixture& fixture) {
        const QVector<QPoint>& leds = fixture.LedPosInU;
        // Every fixture in the skip LED's universe is passed over, not only the skip fixture, so a
        // merge never joins fixtures of one universe.
        if ((skip.found() && at.sameUniverse(skip)) || leds.isEmpty())
            return false;
        if (leds.first() != cell && leds.last() != cell)
            return false;
        end = at;
        // A one-LED fixture matches as its first end, led 0.
        end.led = leds.first() == cell ? 0 : int(leds.size()) - 1;
        return true;
    });
    return end;
}

PatchRewirer::LedRef PatchRewirer::fixtureEndAt(QPoint cell) const
{
    return fixtureEndAt(cell, LedRef());
}

// ---- Split ----

PatchRewirer::SplitTarget PatchRewirer::splitTarget(const LedRef& at) const
{
    SplitTarget target;
    const pelk::Fixture& fixture = std::as_const(m_work.devices)[at.device].universe[at.universe].fixtures[at.fixture];
    // The tail's channels: 10 LEDs of 3 channels split at LED 4 move 6 LEDs, 18 channels. qMax
    // below keeps the argument non-negative, since a negative one would drop the room check.
    const qint64 channels = qint64(fixture.LedPosInU.size() - at.led) * fixture.ch_Size;

    // One walk from the split LED's universe with the search's own rules; an empty
    // universe that cannot take the whole group is passed over.
    const pelk::LedRef empty = PatchInserter::emptyUniverseAfter(m_work.devices, at.device, at.universe,
                                                                 qMax(0, canvasconst::saturatingInt(channels)),
                                                                 m_work.layout.maxChannelSize);
    if (empty.found()) {
        target.kind = SplitTargetKind::Existing;
        target.device = empty.device;
        target.universe = empty.universe;
        return target;
    }

    // Nothing is created here; placeSplit builds the new universe or device.
    switch (pelk::familyInfo(m_work.devices.first().deviceType).growth) {
    case pelk::FamilyGrowth::NewUniverse:
        target.kind = SplitTargetKind::NewUniverse;
        break;
    case pelk::FamilyGrowth::None:
        // A TIVAN device has no universes beyond its size: no room, no split.
        target.kind = SplitTargetKind::None;
        break;
    case pelk::FamilyGrowth::NewDevice:
        target.kind = SplitTargetKind::NewDevice;
        break;
    }
    return target;
}

pelk::Fixture PatchRewirer::cutAt(const LedRef& at)
{
    pelk::Universe& universe = m_work.devices[at.device].universe[at.universe];
    pelk::Fixture& fixture = universe.fixtures[at.fixture];
    pelk::Fixture moved;
    moved.ch_Size = fixture.ch_Size;
    moved.rgb_ColorSpace = fixture.rgb_ColorSpace;
    // The tail keeps channel count and colour space; in the example it takes LEDs 4 to 9, and the
    // source universe loses 18 channels.
    moved.LedPosInU = fixture.LedPosInU.mid(at.led);
    fixture.LedPosInU.resize(at.led);
    universe.TotalChannel_Size -= qint64(moved.LedPosInU.size()) * moved.ch_Size;
    m_work.deviceIndex = at.device;
    m_work.universeIndex = at.universe;
    return moved;
}

PatchRewirer::LedRef PatchRewirer::placeSplit(const pelk::Fixture& moved, const SplitTarget& target, int fromDevice)
{
    int d = target.device;
    int u = target.universe;
    switch (target.kind) {
    case SplitTargetKind::None:
        return {};
    case SplitTargetKind::Existing:
        break;
    case SplitTargetKind::NewUniverse: {
        // A new universe goes at the end of fromDevice; only the Existing kind uses the target's
        // own indices.
        auto& universes = m_work.devices[fromDevice].universe;
        universes.append(pelk::Universe());
        d = fromDevice;
        u = int(universes.size()) - 1;
        break;
    }
    case SplitTargetKind::NewDevice: {
        const pelk::Device& last = m_work.devices.last();
        pelk::Device device;
        device.DeviceNo = last.DeviceNo + 1;
        device.deviceSize = last.deviceSize;
        device.deviceType = last.deviceType;
        // Sized by the family's universesPerDevice, not by the last device's deviceSize; the tail
        // lands in universe 0.
        device.universe =
            QVector<pelk::Universe>(pelk::familyInfo(m_work.devices.first().deviceType).universesPerDevice);
        m_work.devices.append(device);
        d = int(m_work.devices.size()) - 1;
        u = 0;
        break;
    }
    }
    pelk::Universe& universe = m_work.devices[d].universe[u];
    // The tail becomes a new last fixture and the cursor moves onto it.
    universe.fixtures.append(moved);
    universe.TotalChannel_Size += qint64(moved.LedPosInU.size()) * moved.ch_Size;
    const int f = int(universe.fixtures.size()) - 1;
    m_work.deviceIndex = d;
    m_work.universeIndex = u;
    m_work.fixtureIndex = f;
    return {d, u, f, -1};
}

bool PatchRewirer::emptyUniverseAfterCursor() const
{
    return PatchInserter::emptyUniverseAfter(m_work.devices, m_work.deviceIndex, m_work.universeIndex, -1,
                                             m_work.layout.maxChannelSize)
        .found();
}

// ---- Merge ----

PatchRewirer::MergeResult PatchRewirer::planMerge(const LedRef& source, QPoint sourceCell, QPoint cell) const
{
    MergeResult result;
    const auto& devices = m_work.devices;
    // The first pixel was picked earlier: the patch may have changed since.
    const pelk::Fixture* picked = pelk::fixtureAt(devices, source);
    // The source must still hold LEDs, with sourceCell at the end that source.led names (0 for the
    // first, anything else the last).
    if (!picked || picked->LedPosInU.isEmpty()
        || (source.led == 0 ? picked->LedPosInU.first() : picked->LedPosInU.last()) != sourceCell) {
        result.outcome = MergeOutcome::SourceGone;
        return result;
    }
    const pelk::Fixture& s = *picked;

    const LedRef t = fixtureEndAt(cell, source);
    result.target = t;
    if (!t.found()) {
        result.outcome = MergeOutcome::NoTarget;
        return result;
    }
    const pelk::Fixture& target = devices[t.device].universe[t.universe].fixtures[t.fixture];
    if (target.ch_Size != s.ch_Size) {
        result.outcome = MergeOutcome::ChannelMismatch;
        return result;
    }
    // The whole source moves. Example: start address 1, total 500, source of 4 LEDs at 3 channels:
    // 1 + 500 + 12 = 513, over a maximum of 512, so Overflow.
    const qint64 moved = qint64(s.LedPosInU.size()) * s.ch_Size;
    if (!PatchInserter::fits(devices[t.device].universe[t.universe], canvasconst::saturatingInt(moved),
                             m_work.layout.maxChannelSize)) {
        result.outcome = MergeOutcome::Overflow;
        return result;
    }
    result.outcome = MergeOutcome::Merged;
    return result;
}

PatchRewirer::MergeResult PatchRewirer::merge(const LedRef& source, QPoint sourceCell, QPoint cell)
{
    const MergeResult result = planMerge(source, sourceCell, cell);
    if (result.outcome != MergeOutcome::Merged)
        return result;

    const LedRef& t = result.target;
    const QVector<QPoint> sourceLeds =
        m_work.devices[source.device].universe[source.universe].fixtures[source.fixture].LedPosInU;
    const qint64 moved = qint64(sourceLeds.size())
                         * m_work.devices[source.device].universe[source.universe].fixtures[source.fixture].ch_Size;
    const bool sourceFirst = source.led == 0;
    const bool toFront = t.led == 0;

    pelk::Universe& ut = m_work.devices[t.device].universe[t.universe];
    QVector<QPoint>& targetLeds = ut.fixtures[t.fixture].LedPosInU;
    // The picked ends meet. Example: source A B C picked at A onto X Y picked at X: prepending A,
    // B, C gives C B A X Y. Picked at C onto the back: appending C, B, A gives X Y C B A.
    for (int k = 0; k < sourceLeds.size(); ++k) {
        const QPoint led = sourceFirst ? sourceLeds[k] : sourceLeds[sourceLeds.size() - 1 - k];
        if (toFront)
            targetLeds.prepend(led);
        else
            targetLeds.append(led);
    }
    ut.TotalChannel_Size += moved;

    pelk::Universe& us = m_work.devices[source.device].universe[source.universe];
    us.TotalChannel_Size -= moved;
    // The emptied source fixture stays in its universe.
    us.fixtures[source.fixture].LedPosInU.clear();
    return result;
}

// ---- Deletion ----

PatchRewirer::Removal PatchRewirer::removeLed(int d, int u, int f, int i)
{
    pelk::Universe& universe = m_work.devices[d].universe[u];
    QVector<QPoint>& leds = universe.fixtures[f].LedPosInU;
    Removal removal;
    removal.led = {d, u, f, i};
    removal.cell = leds[i];
    // Neighbours are read from the list before the removal, for the caller to rejoin.
    if (i >= 1) {
        removal.hasPrevious = true;
        removal.previous = leds[i - 1];
    }
    if (i + 1 < leds.size()) {
        removal.hasNext = true;
        removal.next = leds[i + 1];
    }
    leds.removeAt(i);
    universe.TotalChannel_Size -= universe.fixtures[f].ch_Size;
    return removal;
}

PatchRewirer::Removal PatchRewirer::removeFirstAt(QPoint cell)
{
    const LedRef at = firstLedAt(cell);
    if (!at.found())
        return {};
    return removeLed(at.device, at.universe, at.fixture, at.led);
}

QVector<PatchRewirer::LedRef> PatchRewirer::removeCells(const QSet<QPoint>& cells, QVector<Removal>* removals)
{
    QVector<LedRef> touched;
    if (cells.isEmpty())
        return touched;
    pelk::forEachFixture(m_work.devices, [&](const LedRef& at, pelk::Fixture& fixture) {
        bool lost = false;
        int i = 0;
        // i advances only past kept LEDs, since a removal shifts the next one into i. Example: A B
        // C with cells {A, B} removes A, then B at index 0, leaving C; B's removal has no
        // previous.
        while (i < fixture.LedPosInU.size()) {
            if (!cells.contains(fixture.LedPosInU[i])) {
                ++i;
                continue;
            }
            const Removal removal = removeLed(at.device, at.universe, at.fixture, i);
            if (removals)
                removals->append(removal);
            lost = true;
        }
        // Each fixture that lost any LED is listed once.
        if (lost)
            touched.append(at);
    });
    return touched;
}
