/*
 * Picks the ten-byte tag that PelkCore holds for each device family and copies it into the DMXORN
 * output record.
 */
#include "Patch/devicefamilies.h"

#include "pelkcore.h"

#include <cstring>
#include <mutex>

namespace devicefamilies {

const std::array<char, 10>& deviceTag(const PelkCore& core, pelk::DeviceType type)
{
    switch (type) {
    case pelk::ArtNet:
    // ArtNet and KUPA share the same tag.
    case pelk::KUPA: return core.DEVICE_TYPE_OTHER;
    case pelk::TIVAN: return core.DEVICE_TYPE_TIVAN;
    case pelk::ORNIK: return core.DEVICE_TYPE_ORNIK;
    case pelk::ORNA: return core.DEVICE_TYPE_ORNA;
    case pelk::Mardo: return core.DEVICE_TYPE_MARDO;
    }
    // Reached only by values outside the listed families.
    return core.DEVICE_TYPE_NoDevice;
}

void writeDeviceTag(PelkCore& core, pelk::DeviceType type)
{
    const std::array<char, 10>& tag = deviceTag(core, type);
    // Held for the copy so it cannot interleave with other code that works under outputMutex.
    std::lock_guard<std::mutex> lock(core.outputMutex);
    // Keeps the memcpy length equal to the field size.
    static_assert(sizeof core.DMXORN.deviceType == 10, "the tag field holds ten bytes");
    std::memcpy(core.DMXORN.deviceType, tag.data(), tag.size());
}

} // namespace devicefamilies
