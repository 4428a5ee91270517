#include "fixturerechannel.h"

#include "Patch/canvasrecords.h"
#include "Patch/patchnumbering.h"

FixtureRechannel::FixtureRechannel(PelkCore& core) : m_core(core) {}

int FixtureRechannel::keptLeds(const pelk::Universe& universe, int fixture, int newCh, int maxChannelSize)
{
    if (fixture < 0 || fixture >= universe.fixtures.size() || newCh < 1)
        return 0;
    const pelk::Fixture& f = universe.fixtures[fixture];
    const qint64 n = f.LedPosInU.size();
    const qint64 others = patchnumbering::channelsOf(universe) - n * f.ch_Size;
    const qint64 room = qint64(maxChannelSize) - universe.subItemVariables.startAddress - others;
    if (room < newCh)
        return 0;
    return int(qMin(n, room / newCh));
}

bool FixtureRechannel::validRequest(const std::tuple<int, int, int>& fixture) const
{
    return m_core.currChSize >= 1 && canvasgeom::namesFixture(m_core.devices, fixture);
}

QVector<QPoint> FixtureRechannel::relayout(const std::tuple<int, int, int>& fixture)
{
    if (!validRequest(fixture))
        return {};
    const auto [d, u, f] = fixture;
    pelk::Universe& universe = m_core.devices[d].universe[u];
    const int newCh = m_core.currChSize;
    const int kept = keptLeds(universe, f, newCh, m_core.MaxChannelSize.load());

    pelk::Fixture& fx = universe.fixtures[f];
    const QVector<QPoint> cut = fx.LedPosInU.mid(kept);
    fx.LedPosInU.resize(kept);
    fx.ch_Size = newCh;
    fx.rgb_ColorSpace = m_core.currColorSpace;
    universe.TotalChannel_Size = patchnumbering::channelsOf(universe);
    return cut;
}

FixtureRechannel::Result FixtureRechannel::apply(const std::tuple<int, int, int>& fixture)
{
    Result result;
    if (!validRequest(fixture))
        return result;

    const QVector<pelk::Device> devicesBefore = m_core.devices;
    const int d0 = m_core.curr_DeviceIndex, u0 = m_core.curr_UniverseIndex, f0 = m_core.curr_FixtureIndex;

    result.cut = relayout(fixture);
    const auto [d, u, f] = fixture;
    result.kept = int(m_core.devices[d].universe[u].fixtures[f].LedPosInU.size());

    PatchInserter inserter(m_core);
    for (const QPoint& cell : std::as_const(result.cut)) {
        const PatchInserter::Placement placement = inserter.append(cell);
        if (!placement.accepted()) {
            m_core.devices = devicesBefore;
            m_core.curr_DeviceIndex = d0;
            m_core.curr_UniverseIndex = u0;
            m_core.curr_FixtureIndex = f0;
            result.outcome = Outcome::Refused;
            result.refusal = placement.outcome;
            result.placements.clear();
            return result;
        }
        result.placements.append(placement);
    }
    result.outcome = Outcome::Changed;
    return result;
}

FixtureRechannel::Result FixtureRechannel::probe(const std::tuple<int, int, int>& fixture)
{
    const QVector<pelk::Device> devicesBefore = m_core.devices;
    const int d0 = m_core.curr_DeviceIndex, u0 = m_core.curr_UniverseIndex, f0 = m_core.curr_FixtureIndex;
    const Result result = apply(fixture);
    m_core.devices = devicesBefore;
    m_core.curr_DeviceIndex = d0;
    m_core.curr_UniverseIndex = u0;
    m_core.curr_FixtureIndex = f0;
    return result;
}
