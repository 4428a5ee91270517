/*
 * Changes one fixture's channel size and colour space to the layout's values. It keeps as many
 * LEDs as still fit the universe's channel budget and hands the rest to PatchInserter to place
 * elsewhere. The fixture is named by a (device, universe, fixture) tuple. apply works on a draft
 * and commits it only when every cut LED was placed; probe runs the same steps on a draft it
 * discards.
 */
#include "fixturerechannel.h"

#include "engine/model/canvasrecords.h"
#include "Patch/patchnumbering.h"

#include <utility>

FixtureRechannel::FixtureRechannel(pelk::PatchWork work) : m_work(std::move(work)) {}

// room is the channel budget minus the start address minus the other fixtures' channels. For
// example, 200 other channels and a start of 1 leave 512-1-200 = 311, so a new size of 4 keeps 77
// LEDs.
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
    return m_work.layout.chSize >= 1 && canvasgeom::namesFixture(m_work.devices, fixture);
}

QVector<QPoint> FixtureRechannel::relayout(const std::tuple<int, int, int>& fixture)
{
    if (!validRequest(fixture))
        return {};
    const auto [d, u, f] = fixture;
    pelk::Universe& universe = m_work.devices[d].universe[u];
    const int newCh = m_work.layout.chSize;
    const int kept = keptLeds(universe, f, newCh, m_work.layout.maxChannelSize);

    pelk::Fixture& fx = universe.fixtures[f];
    // The LEDs past the kept count, in order, are removed and returned for placing elsewhere.
    const QVector<QPoint> cut = fx.LedPosInU.mid(kept);
    fx.LedPosInU.resize(kept);
    fx.ch_Size = newCh;
    fx.rgb_ColorSpace = m_work.layout.colorSpace;
    // The universe total is recomputed after the fixture's size changes.
    universe.TotalChannel_Size = patchnumbering::channelsOf(universe);
    return cut;
}

FixtureRechannel::Result FixtureRechannel::applyTo(pelk::PatchDraft& draft, const std::tuple<int, int, int>& fixture)
{
    Result result;
    FixtureRechannel onDraft(draft.work());
    result.cut = onDraft.relayout(fixture);
    const auto [d, u, f] = fixture;
    // kept is read back from the draft after relayout.
    result.kept = int(draft.devices[d].universe[u].fixtures[f].LedPosInU.size());

    PatchInserter inserter(draft.work());
    for (const QPoint& cell : std::as_const(result.cut)) {
        const PatchInserter::Placement placement = inserter.append(cell);
        // The first refusal stops the loop, drops every placement made so far and reports the
        // reason.
        if (!placement.accepted()) {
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

FixtureRechannel::Result FixtureRechannel::apply(const std::tuple<int, int, int>& fixture)
{
    // An invalid fixture or channel size returns a default Result and leaves m_work untouched.
    if (!validRequest(fixture))
        return {};
    pelk::PatchDraft draft = m_work.draft();
    const Result result = applyTo(draft, fixture);
    // The draft is committed only when every cut LED was placed.
    if (result.outcome == Outcome::Changed)
        m_work.commit(draft);
    return result;
}

FixtureRechannel::Result FixtureRechannel::probe(const std::tuple<int, int, int>& fixture) const
{
    if (!validRequest(fixture))
        return {};
    pelk::PatchDraft draft = m_work.draft();
    return applyTo(draft, fixture);
}
