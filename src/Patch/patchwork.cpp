#include "Patch/patchwork.h"

#include "engine/model/pelkcore.h"

namespace pelk {

PatchWork::PatchWork(PelkCore& core)
    : devices(core.devices),
      deviceIndex(core.curr_DeviceIndex),
      universeIndex(core.curr_UniverseIndex),
      fixtureIndex(core.curr_FixtureIndex),
      layout{core.currChSize, core.currColorSpace, core.MaxChannelSize.load()}
{
}

PatchWork::PatchWork(QVector<Device>& list, PatchCursor& cursor, const PatchLayout& values)
    : devices(list), deviceIndex(cursor.device), universeIndex(cursor.universe), fixtureIndex(cursor.fixture),
      layout(values)
{
}

PatchDraft PatchWork::draft() const
{
    return {devices, cursor(), layout};
}

void PatchWork::commit(const PatchDraft& draft)
{
    devices = draft.devices;
    deviceIndex = draft.cursor.device;
    universeIndex = draft.cursor.universe;
    fixtureIndex = draft.cursor.fixture;
}

} // namespace pelk
