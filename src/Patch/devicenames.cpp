#include "Patch/devicenames.h"

QString DTypeToString(pelk::DeviceType dType)
{
    switch (dType) {
    case pelk::ArtNet: return QStringLiteral("ArtNet");
    case pelk::TIVAN: return QStringLiteral("TIVAN");
    case pelk::KUPA: return QStringLiteral("KUPA");
    case pelk::ORNIK: return QStringLiteral("ORNIK");
    case pelk::ORNA: return QStringLiteral("ORNA");
    case pelk::Mardo: return QStringLiteral("MARDO");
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
    if (qsDtype == QLatin1String("ORNIK"))
        return pelk::ORNIK;
    if (qsDtype == QLatin1String("ORNA"))
        return pelk::ORNA;
    if (qsDtype == QLatin1String("TIVAN"))
        return pelk::TIVAN;
    if (qsDtype == QLatin1String("ArtNet"))
        return pelk::ArtNet;
    if (qsDtype == QLatin1String("MARDO"))
        return pelk::Mardo;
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
    return pelk::Ww;
}
