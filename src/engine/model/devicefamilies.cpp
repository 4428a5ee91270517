/*
 * Maps a device family to the ten-byte tag PelkCore holds for it, and writes that tag into the
 * controller record under the output lock.
 */
#include "engine/model/devicefamilies.h"

#include "engine/model/pelkcore.h"

#include <cstring>
#include <mutex>

namespace devicefamilies {

namespace {

using Tag = const std::array<char, 10> PelkCore::*;

struct FamilyTag {
    pelk::DeviceType type;
    Tag tag;
};

// ArtNet and KUPA share the OTHER tag. Each family appears once, so the first match is the only
// one.
constexpr FamilyTag Tags[] = {
    {pelk::ArtNet, &PelkCore::DEVICE_TYPE_OTHER}, {pelk::TIVAN, &PelkCore::DEVICE_TYPE_TIVAN},
    {pelk::KUPA, &PelkCore::DEVICE_TYPE_OTHER},   {pelk::ORNIK, &PelkCore::DEVICE_TYPE_ORNIK},
    {pelk::ORNA, &PelkCore::DEVICE_TYPE_ORNA},    {pelk::Mardo, &PelkCore::DEVICE_TYPE_MARDO},
};

} // namespace

const std::array<char, 10>& deviceTag(const PelkCore& pelkcore, pelk::DeviceType type)
{
    for (const FamilyTag& t : Tags)
        if (t.type == type)
            return pelkcore.*(t.tag);
    // A type missing from the table gets the no-device tag.
    return pelkcore.DEVICE_TYPE_NoDevice;
}

void writeDeviceTag(PelkCore& pelkcore, pelk::DeviceType type)
{
    const std::array<char, 10>& tag = deviceTag(pelkcore, type);
    // The tag is looked up before the lock is taken; only the copy into DMXORN happens while
    // outputMutex is held.
    std::lock_guard<std::mutex> lock(pelkcore.outputMutex);
    static_assert(sizeof pelkcore.DMXORN.deviceType == 10, "the tag field holds ten bytes");
    std::memcpy(pelkcore.DMXORN.deviceType, tag.data(), tag.size());
}

} // namespace devicefamilies
