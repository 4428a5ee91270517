#pragma once
// The controller tag of a device family, as the recording records carry it.

#include "engine/model/patchrecords.h"

#include <array>

class PelkCore;

namespace devicefamilies {

// The 10-byte tag the model holds for the family: the family's own for ORNIK,
// ORNA, MARDO and TIVAN, "OTHER" for ArtNet and KUPA, "NODEVICE" otherwise.
const std::array<char, 10>& deviceTag(const PelkCore& pelkcore, pelk::DeviceType type);
// Copies the family's tag into the controller record, under the output lock.
void writeDeviceTag(PelkCore& pelkcore, pelk::DeviceType type);

} // namespace devicefamilies
