/*
 * Converts device families and colour-channel kinds to their short names and back. Family names
 * come from the pelk::DeviceFamilies table; channel names are spelled out here.
 */
#include "Patch/devicenames.h"

QString DTypeToString(pelk::DeviceType dType)
{
    // Linear search; the first table entry with this type wins.
    for (const pelk::DeviceFamilyInfo& info : pelk::DeviceFamilies) {
        if (info.type == dType)
            return QString::fromLatin1(info.name);
    }
    return QString();
}

QString RGBTypeToString(pelk::RGBColorSpace rgbSpace)
{
    switch (rgbSpace) {
    case pelk::N: return QStringLiteral("N");
    case pelk::R: return QStringLiteral("R");
    case pelk::G: return QStringLiteral("G");
    case pelk::B: return QStringLiteral("B");
    case pelk::W: return QStringLiteral("W");
    case pelk::Cw: return QStringLiteral("Cw");
    case pelk::Ww: return QStringLiteral("Ww");
    }
    return QString();
}

pelk::DeviceType StringToDType(QString qsDtype)
{
    for (const pelk::DeviceFamilyInfo& info : pelk::DeviceFamilies) {
        if (qsDtype == QLatin1String(info.name))
            return info.type;
    }
    // Unknown text falls back to KUPA, so a caller cannot tell it apart from a real "KUPA".
    return pelk::KUPA;
}

pelk::RGBColorSpace StringToRGBType(QString qsrgbSpace)
{
    if (qsrgbSpace == QLatin1String("N"))
        return pelk::N;
    if (qsrgbSpace == QLatin1String("R"))
        return pelk::R;
    if (qsrgbSpace == QLatin1String("G"))
        return pelk::G;
    if (qsrgbSpace == QLatin1String("B"))
        return pelk::B;
    if (qsrgbSpace == QLatin1String("W"))
        return pelk::W;
    if (qsrgbSpace == QLatin1String("Cw"))
        return pelk::Cw;
    // Ww is both the match for "Ww" and the fallback for any other text.
    return pelk::Ww;
}
