/*
 * Appends LEDs at an insertion cursor (device, universe and fixture indices in the owned
 * PatchWork) and moves that cursor by a growth rule when its universe has no room. Every append
 * entry point goes through appendWith, which calls fits, then resolveOverflow if needed, then
 * extends or starts a fixture. The empty-universe walk is emptyUniverseAfter; findEmpty moves the
 * cursor to what it reports, and copyDevice starts a new device when nothing is left.
 */
#include "patchinserter.h"

#include <utility>

namespace {
// The next universe takes an overflowing LED when it holds no channels and has room.
bool isFree(const pelk::Universe& universe, int ch, int maxChannelSize)
{
    // A total of zero or below counts as holding no channels; the start address still counts
    // against room.
    return universe.TotalChannel_Size <= 0 && PatchInserter::fits(universe, ch, maxChannelSize);
}
} // namespace

PatchInserter::PatchInserter(pelk::PatchWork work) : m_work(std::move(work)) {}

bool PatchInserter::fits(const pelk::Universe& universe, int ch, int maxChannelSize)
{
    // Playback writes a universe's channels from its start address on.
    return qint64(universe.subItemVariables.startAddress) + universe.TotalChannel_Size + ch <= maxChannelSize;
}

PatchInserter::Placement PatchInserter::append(QPoint cell)
{
    if (m_work.devices.isEmpty())
        return {};
    return appendWith(cell, pelk::familyInfo(m_work.devices.first().deviceType).growth);
}

PatchInserter::Placement PatchInserter::appendForArtNet(QPoint cell)
{
    return appendWith(cell, pelk::FamilyGrowth::NewUniverse);
}

PatchInserter::Placement PatchInserter::appendForORNA(QPoint cell)
{
    return appendWith(cell, pelk::FamilyGrowth::NewDevice);
}

PatchInserter::Placement PatchInserter::appendForTIVAN(QPoint cell)
{
    return appendWith(cell, pelk::FamilyGrowth::None);
}

bool PatchInserter::cursorValid() const
{
    const int d = m_work.deviceIndex;
    if (d < 0 || d >= m_work.devices.size())
        return false;
    const int u = m_work.universeIndex;
    return u >= 0 && u < m_work.devices[d].universe.size();
}

pelk::Fixture PatchInserter::freshFixture() const
{
    pelk::Fixture fixture;
    fixture.ch_Size = m_work.layout.chSize;
    fixture.rgb_ColorSpace = m_work.layout.colorSpace;
    return fixture;
}

pelk::Universe& PatchInserter::cursorUniverse()
{
    return m_work.devices[m_work.deviceIndex].universe[m_work.universeIndex];
}

PatchInserter::Placement PatchInserter::appendWith(QPoint cell, pelk::FamilyGrowth growth)
{
    Placement placement;
    // An out-of-range device or universe index leaves the default NoCursor outcome; the fixture
    // index is checked further down.
    if (!cursorValid())
        return placement;

    const int ch = m_work.layout.chSize;
    // After the cursor moves, the overflowing LED always goes into a fresh fixture at the end of
    // the new universe, never into a fixture it already holds.
    if (!fits(cursorUniverse(), ch, m_work.layout.maxChannelSize)) {
        const pelk::Fixture overflow = freshFixture();
        if (!resolveOverflow(growth)) {
            placement.outcome = Outcome::Full;
            return placement;
        }
        // Fetched again because resolveOverflow may have appended universes or devices, so
        // references taken earlier cannot be reused.
        auto& fixtures = cursorUniverse().fixtures;
        fixtures.append(overflow);
        m_work.fixtureIndex = int(fixtures.size()) - 1;
    }

    pelk::Universe& universe = cursorUniverse();
    // A fixture whose channel count differs from the layout's also gets a fresh one, so this
    // method never adds an LED to a fixture of another size.
    const int f = m_work.fixtureIndex;
    // A cursor left past the fixtures (a tree click on a universe keeps the old
    // fixture index) starts a fresh fixture, as an empty universe does.
    if (f < 0 || f >= universe.fixtures.size() || universe.fixtures[f].ch_Size != ch) {
        universe.fixtures.append(freshFixture());
        m_work.fixtureIndex = int(universe.fixtures.size()) - 1;
    }

    pelk::Fixture& fixture = universe.fixtures[m_work.fixtureIndex];
    // A fixture that already has LEDs chains the new one to its current last LED.
    if (!fixture.LedPosInU.isEmpty()) {
        placement.chained = true;
        placement.previousCell = fixture.LedPosInU.last();
    }
    fixture.LedPosInU.append(cell);
    universe.TotalChannel_Size += ch;

    placement.outcome = Outcome::Appended;
    placement.universeTotal = universe.TotalChannel_Size;
    return placement;
}

bool PatchInserter::resolveOverflow(pelk::FamilyGrowth growth)
{
    const int u = m_work.universeIndex;
    const int ch = m_work.layout.chSize;
    const int max = m_work.layout.maxChannelSize;
    pelk::Device& device = m_work.devices[m_work.deviceIndex];
    const int universes = int(device.universe.size());
    // The universe after the cursor's exists (a device can hold fewer universes
    // than its size after the editor removed some) and is free. Every candidate
    // must have room for the LED: one that has none is passed over.
    const bool nextExists = u + 1 < universes && u + 1 < device.deviceSize;
    const bool nextFree = nextExists && isFree(device.universe[u + 1], ch, max);

    switch (growth) {
    case pelk::FamilyGrowth::NewUniverse:
        // This rule never refuses. Past the universes the device holds, it appends one whatever
        // deviceSize says; otherwise it takes the next universe if free, then an empty universe
        // with room after the cursor, and last a new universe at the end of the cursor's device.
        if (u + 1 >= universes) {
            device.universe.append(pelk::Universe());
            m_work.universeIndex = u + 1;
        } else if (isFree(device.universe[u + 1], ch, max)) {
            m_work.universeIndex = u + 1;
        } else if (!findEmptyUniverseFor(ch)) {
            pelk::Device& d = m_work.devices[m_work.deviceIndex];
            d.universe.append(pelk::Universe());
            m_work.universeIndex = int(d.universe.size()) - 1;
        }
        return true;

    case pelk::FamilyGrowth::NewDevice: {
        // nextFree also needs u + 1 below deviceSize.
        if (nextFree) {
            m_work.universeIndex = u + 1;
            return true;
        }
        bool found = findEmptyUniverseFor(ch);
        // Each retry makes the next device the cursor device with the universe index unchanged, so
        // the walk there starts at u + 1 and also accepts universes without fixtures.
        while (!found) {
            ++m_work.deviceIndex;
            if (m_work.deviceIndex >= m_work.devices.size())
                break;
            found = findEmptyUniverseFor(ch);
        }
        // The loop can leave deviceIndex one past the last device; copyDevice resets both indices.
        // The model is copied by value because appending to devices can invalidate a reference to
        // last().
        if (!found) {
            const pelk::Device model = m_work.devices.last();
            copyDevice(model);
        }
        return true;
    }

    case pelk::FamilyGrowth::None:
        // This rule adds nothing: false leaves the cursor as it was and appendWith reports Full,
        // though the walk may move the cursor into a later device.
        if (nextFree) {
            m_work.universeIndex = u + 1;
            return true;
        }
        return u + 1 < device.deviceSize && findEmptyUniverseFor(ch);
    }
    return false;
}

bool PatchInserter::findEmptyUniverse()
{
    return findEmpty(-1);
}

bool PatchInserter::findEmptyUniverseFor(int ch)
{
    // A negative ch is clamped to 0, so the room check stays; only findEmptyUniverse passes -1 to
    // drop it.
    return findEmpty(qMax(ch, 0));
}

bool PatchInserter::findEmpty(int ch)
{
    const pelk::LedRef found = emptyUniverseAfter(m_work.devices, m_work.deviceIndex, m_work.universeIndex,
                                                  ch, m_work.layout.maxChannelSize);
    if (!found.found())
        return false;
    m_work.deviceIndex = found.device;
    m_work.universeIndex = found.universe;
    return true;
}

pelk::LedRef PatchInserter::emptyUniverseAfter(const QVector<pelk::Device>& devices, int d, int u, int ch,
                                               int maxChannelSize)
{
    // A bad device index finds nothing; a negative universe index starts the walk at universe 0.
    if (d < 0 || d >= devices.size())
        return {};
    const auto room = [ch, maxChannelSize](const pelk::Universe& universe) {
        return ch < 0 || fits(universe, ch, maxChannelSize);
    };
    const auto& cursorDevice = devices[d].universe;
    for (int i = qMax(u + 1, 0); i < cursorDevice.size(); ++i) {
        const auto& fixtures = cursorDevice[i].fixtures;
        // In the cursor's device a universe without fixtures also counts as empty. The result has
        // -1 for fixture and LED.
        if ((fixtures.isEmpty() || fixtures.first().LedPosInU.isEmpty()) && room(cursorDevice[i]))
            return {d, i, -1, -1};
    }
    for (int k = d + 1; k < devices.size(); ++k) {
        const auto& universes = devices[k].universe;
        for (int j = 0; j < universes.size(); ++j) {
            const auto& fixtures = universes[j].fixtures;
            // In later devices, a universe without fixtures is passed over.
            if (!fixtures.isEmpty() && fixtures.first().LedPosInU.isEmpty() && room(universes[j]))
                return {k, j, -1, -1};
        }
    }
    return {};
}

void PatchInserter::copyDevice(const pelk::Device& model)
{
    pelk::Device device;
    device.DeviceNo = model.DeviceNo + 1;
    device.deviceSize = model.deviceSize;
    device.deviceType = model.deviceType;
    // One default universe per deviceSize, clamped at zero. fixtureIndex is left as it was;
    // appendWith then starts a fresh fixture because universe 0 has none.
    device.universe = QVector<pelk::Universe>(qMax(model.deviceSize, 0));
    m_work.universeIndex = 0;
    m_work.devices.append(device);
    m_work.deviceIndex = int(m_work.devices.size()) - 1;
}
