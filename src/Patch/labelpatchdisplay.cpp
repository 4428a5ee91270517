/*
 * Keeps a black picture of the table size as its own pixmap and forwards each name conversion to
 * the global function of the same name.
 */
#include "labelpatchdisplay.h"

#include "Patch/devicenames.h"

#include <QPixmap>

LabelPatchDisplay::LabelPatchDisplay(PelkCore* pelkcore, QWidget* parent) : QLabel(parent), pelkcore(pelkcore) {}

void LabelPatchDisplay::setTableSize(int width, int height)
{
    // Each side is at least 1, so the picture is never empty; e.g. (0, -5) gives 1 x 1.
    m_tableSize = QSize(qMax(1, width), qMax(1, height));
    ScaleTable();
}

void LabelPatchDisplay::ScaleTable()
{
    // Only this instance's own picture; nothing shows it.
    QPixmap table(m_tableSize.isValid() ? m_tableSize : QSize(1, 1));
    table.fill(Qt::black);
    setPixmap(table);
}

void LabelPatchDisplay::ScaleLed()
{
    // Redraws the same table-sized black picture; no LED size is involved.
    ScaleTable();
}

QString LabelPatchDisplay::DTypeToString(PelkCore::DeviceType dType)
{
    return ::DTypeToString(dType);
}

QString LabelPatchDisplay::RGBTypeToString(PelkCore::RGBColorSpace rgbSpace)
{
    return ::RGBTypeToString(rgbSpace);
}

PelkCore::DeviceType LabelPatchDisplay::StringToDType(QString qsDtype)
{
    return ::StringToDType(qsDtype);
}

PelkCore::RGBColorSpace LabelPatchDisplay::StringToRGBType(QString qsrgbSpace)
{
    return ::StringToRGBType(qsrgbSpace);
}
