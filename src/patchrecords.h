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

class GraphViewPatch;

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
    // Every export sets 10; starting there lets a preview read it before the first export.
    int def_PointSpacing = 10;
    QSize def_Size;
    QPixmap defn_Pixmap;
    GraphViewPatch* patch = nullptr;
};

// Per-family constants the patch editor applies when a patch is created or opened.
struct DeviceFamilyInfo {
    int universesPerDevice;
    int maxChannelSize;
};

inline DeviceFamilyInfo familyInfo(DeviceType type)
{
    switch (type) {
    case ArtNet: return {1, 512};
    case TIVAN: return {64, 1024};
    case KUPA: return {8, 1024};
    case ORNIK: return {6, 4096};
    case ORNA: return {8, 4096};
    case Mardo: return {1, 4096};
    }
    return {1, 512};
}

} // namespace pelk
