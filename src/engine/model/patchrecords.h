#pragma once
// Records of the patch: devices hold universes, universes hold fixtures,
// fixtures hold their LED cells in wiring order. The order is the output order.

#include <QPixmap>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QVector>
#include <array>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <utility>

class FrameSink;

namespace pelk {

enum DeviceType : int { ArtNet = 0, TIVAN = 1, KUPA = 2, ORNIK = 3, ORNA = 4, Mardo = 5 };

enum RGBColorSpace : int { N = 0, R = 1, G = 2, B = 3, W = 4, Cw = 5, Ww = 6 };

enum PatternType : int {
    Begin_LB_To_Up = 0,
    Begin_LB_To_Right = 1,
    Begin_TL_To_Down = 2,
    Begin_TL_To_Right = 3,
    Begin_TR_To_Down = 4,
    Begin_TR_To_Left = 5,
    Begin_BR_To_Up = 6,
    Begin_BR_To_Left = 7
};

enum IpType : int { SelectedTaluverse = 0, SelectedRange = 1, AllRange = 2 };

struct SubItemVariables {
    QString UniverseName = QStringLiteral("Taluverse Name");
    quint8 Universe = 0;
    quint8 Subnet = 0;
    quint8 Net = 0;
    int cboxIndex = 0;
    int startAddress = 0;
    int FPS = 25;
};

struct Fixture {
    QVector<QPoint> LedPosInU;
    int ch_Size = 3;
    std::array<RGBColorSpace, 6> rgb_ColorSpace{R, G, B, N, N, N};
};

struct Universe {
    SubItemVariables subItemVariables;
    QVector<Fixture> fixtures;
    qint64 TotalChannel_Size = 0;
    std::array<int, 4> ipCode{-1, -1, -1, -1};
};

struct Device {
    int deviceSize = 0;
    int DeviceNo = 0;
    DeviceType deviceType = ArtNet;
    QVector<Universe> universe;
};

struct IPVariables {
    IpType ipType = SelectedTaluverse;
};

struct PatchInfo {
    QVector<QPoint> def_pikselsPos;
    // The cell that def_pikselsPos counts from, set by the canvas's export. While set,
    // every PelkCore::publishPatch() takes the positions afresh from the devices, so
    // the published LEDs and devices always agree; cleared with the positions.
    std::optional<QPoint> def_Origin;
    // Every export sets 10; starting there lets a preview read it before the first export.
    int def_PointSpacing = 10;
    QSize def_Size;
    QPixmap defn_Pixmap;
    FrameSink* patch = nullptr;
};

// One LED (or, with led -1, one fixture) by its place in the patch.
struct LedRef {
    int device = -1;
    int universe = -1;
    int fixture = -1;
    int led = -1;

    bool found() const { return device >= 0; }
    bool sameUniverse(const LedRef& o) const { return device == o.device && universe == o.universe; }
    bool operator==(const LedRef& o) const
    {
        return device == o.device && universe == o.universe && fixture == o.fixture && led == o.led;
    }
    bool operator!=(const LedRef& o) const { return !(*this == o); }
};

namespace detail {
// A visitor may return bool: true stops the walk.
template <class Visit, class... Args>
bool visitStops(Visit& visit, Args&&... args)
{
    if constexpr (std::is_same_v<std::invoke_result_t<Visit&, Args...>, bool>)
        return visit(std::forward<Args>(args)...);
    else {
        visit(std::forward<Args>(args)...);
        return false;
    }
}
} // namespace detail

// The walk of the patch in output order from the fixture at from (its led ignored;
// negative indexes count as 0) to the end: devices, their universes, their fixtures.
// visit(const LedRef& at, Fixture& fixture) with at.led -1; the fixture is const when
// devices is. The visitor may change the fixture's LEDs but not the lists above it.
// Returns true when the visitor stopped the walk.
template <class Devices, class Visit>
bool forEachFixtureFrom(Devices& devices, const LedRef& from, Visit&& visit)
{
    int u0 = qMax(from.universe, 0);
    int f0 = qMax(from.fixture, 0);
    for (int d = qMax(from.device, 0); d < devices.size(); ++d, u0 = 0, f0 = 0) {
        auto& universes = devices[d].universe;
        for (int u = u0; u < universes.size(); ++u, f0 = 0) {
            auto& fixtures = universes[u].fixtures;
            for (int f = f0; f < fixtures.size(); ++f) {
                if (detail::visitStops(visit, LedRef{d, u, f, -1}, fixtures[f]))
                    return true;
            }
        }
    }
    return false;
}

// The whole walk, from the first fixture.
template <class Devices, class Visit>
bool forEachFixture(Devices& devices, Visit&& visit)
{
    return forEachFixtureFrom(devices, LedRef{0, 0, 0, -1}, std::forward<Visit>(visit));
}

// The same walk down to every LED, in wiring order: visit(const LedRef& at, Fixture&
// fixture), the cell being fixture.LedPosInU[at.led]. The visitor may move an LED to
// another cell but not add or remove LEDs.
template <class Devices, class Visit>
bool forEachLed(Devices& devices, Visit&& visit)
{
    return forEachFixture(devices, [&visit](const LedRef& at, auto& fixture) {
        for (int i = 0; i < fixture.LedPosInU.size(); ++i) {
            if (detail::visitStops(visit, LedRef{at.device, at.universe, at.fixture, i}, fixture))
                return true;
        }
        return false;
    });
}

// The LED a cell (in cells, not base pixels) means for every operation of the
// canvas: the first in output order. Several LEDs can share a cell (lines,
// rectangles, paste, move and rotation do not test for occupied cells).
inline LedRef ledInCell(const QVector<Device>& devices, QPoint cell)
{
    LedRef found;
    forEachFixture(devices, [&](const LedRef& at, const Fixture& fixture) {
        const int i = int(fixture.LedPosInU.indexOf(cell));
        if (i < 0)
            return false;
        found = at;
        found.led = i;
        return true;
    });
    return found;
}

// The fixture that ref names (its led ignored), or null when the patch holds none there.
template <class Devices>
auto fixtureAt(Devices& devices, const LedRef& ref) -> decltype(&devices[0].universe[0].fixtures[0])
{
    if (ref.device < 0 || ref.device >= devices.size())
        return nullptr;
    auto& universes = devices[ref.device].universe;
    if (ref.universe < 0 || ref.universe >= universes.size())
        return nullptr;
    auto& fixtures = universes[ref.universe].fixtures;
    if (ref.fixture < 0 || ref.fixture >= fixtures.size())
        return nullptr;
    return &fixtures[ref.fixture];
}

// What a family does when an LED no longer fits its universe.
enum class FamilyGrowth {
    NewUniverse, // another universe at the end of the device (ArtNet)
    NewDevice,   // another device shaped like the last (ORNA, ORNIK, Mardo, KUPA)
    None         // the device's universes are all there is (TIVAN)
};

// The packets a family is sent with: Art-Net 512-channel, the two 1024-channel
// Art-Net kinds, or the 4096-channel ORN record.
enum class OutputFamily { ArtNet, Kupa, Tivan, Orn };

// Per-family constants: the name stored in patch files, what the patch editor
// applies when a patch is created or opened, how insertion and split grow, and
// how the output sends it.
struct DeviceFamilyInfo {
    DeviceType type;
    const char* name;
    int universesPerDevice;
    int maxChannelSize;
    FamilyGrowth growth;
    OutputFamily output;
};

// The one table of device families, in DeviceType order.
inline constexpr DeviceFamilyInfo DeviceFamilies[] = {
    {ArtNet, "ArtNet", 1, 512, FamilyGrowth::NewUniverse, OutputFamily::ArtNet},
    {TIVAN, "TIVAN", 64, 1024, FamilyGrowth::None, OutputFamily::Tivan},
    {KUPA, "KUPA", 8, 1024, FamilyGrowth::NewDevice, OutputFamily::Kupa},
    {ORNIK, "ORNIK", 6, 4096, FamilyGrowth::NewDevice, OutputFamily::Orn},
    {ORNA, "ORNA", 8, 4096, FamilyGrowth::NewDevice, OutputFamily::Orn},
    {Mardo, "MARDO", 1, 4096, FamilyGrowth::NewDevice, OutputFamily::Orn},
};

// A value outside the enumeration reads as ArtNet.
inline DeviceFamilyInfo familyInfo(DeviceType type)
{
    for (const DeviceFamilyInfo& info : DeviceFamilies) {
        if (info.type == type)
            return info;
    }
    return DeviceFamilies[0];
}

} // namespace pelk
