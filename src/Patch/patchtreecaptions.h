#pragma once
// The captions of the patch editor's device, universe and fixture rows, and the
// Art-Net numbering of a device's universes. Plain functions of the model.
//
// Several operations write captions, each in its own form: the value update and
// the Add Fixture command count fixtures from 1 and write "(n)" without a blank
// (Add Fixture with one), the full refresh counts from 0, and the rebuilds after a
// drop or an undo put a blank before the universe's count.

#include "engine/model/patchrecords.h"

#include <QString>

namespace treecaptions {

// LEDs of a fixture, or of every fixture of a universe.
int ledCount(const pelk::Fixture& fixture);
int ledCount(const pelk::Universe& universe);

// The first device row of a new patch: "Art-Net", else the family word and " 1".
QString newPatchDevice(pelk::DeviceType type);
// Every other device row: the family's stored name, a blank and the device's
// position counted from 1 ("ORNA 2", "ArtNet 1").
QString device(pelk::DeviceType type, int position);

// A new universe row, position counted from 1: "Taluverse 3".
QString newUniverse(int position);
// "Taluverse 3(120)": value update, full refresh, name change.
QString universe(const pelk::Universe& universe);
// "Taluverse 3 (120)": rebuilds after a drop or an undo.
QString rebuiltUniverse(const pelk::Universe& universe);

// "Fixture: 1(40) 3 ch": value update and the drop rebuild; index counted from 0, shown from 1.
QString fixture(int index, const pelk::Fixture& fixture);
// "Fixture: 0 (40) 3 ch": full refresh and the undo rebuild; index shown from 0.
QString refreshedFixture(int index, const pelk::Fixture& fixture);
// "Fixture: 2 (0) 3 ch": a fixture added from the menu, index counted from 0, shown from 1.
QString addedFixture(int index, int channelsPerLed);

// The add and remove buttons' captions when the first device is of the family:
// "Add Universe" / "Remove Universe" for a family that grows by universes,
// "Add Device" / "Remove Device" for the others.
QString addButton(pelk::DeviceType firstFamily);
QString removeButton(pelk::DeviceType firstFamily);

// The Art-Net numbers of universe index i of a device: Universe i mod 16,
// Subnet (i div 16) mod 10, Net i div 160.
pelk::SubItemVariables numberedUniverse(int index);

} // namespace treecaptions
