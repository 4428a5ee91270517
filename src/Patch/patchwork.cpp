/*
 * Binds a PatchWork to the model's device list and cursor fields, or to a draft's, so edits
 * through it land in whichever it was built from. draft copies the list and cursor out, and commit
 * copies them back.
 */
#include "Patch/patchwork.h"

#include "engine/model/pelkcore.h"

namespace pelk {

PatchWork::PatchWork(PelkCore& pelkcore)
    : devices(pelkcore.devices),
      deviceIndex(pelkcore.curr_DeviceIndex),
      universeIndex(pelkcore.curr_UniverseIndex),
      fixtureIndex(pelkcore.curr_FixtureIndex),
      layout{pelkcore.currChSize, pelkcore.currColorSpace, pelkcore.MaxChannelSize.load()}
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
    // Only the device list and cursor are taken over: the draft's layout is not copied back.
    devices = draft.devices;
    deviceIndex = draft.cursor.device;
    universeIndex = draft.cursor.universe;
    fixtureIndex = draft.cursor.fixture;
}

} // namespace pelk
