#pragma once
// The patch editor's never-shown helper canvas: it offers the device-family and
// channel-kind name conversions as slots (callable by name through the meta-object
// system) and keeps a small picture of its own that nothing displays.

#include "engine/model/pelkcore.h"

#include <QLabel>
#include <QString>

class LabelPatchDisplay : public QLabel {
    Q_OBJECT
public:
    explicit LabelPatchDisplay(PelkCore* pelkcore, QWidget* parent = nullptr);

    void setTableSize(int width, int height);
    void ScaleTable();
    void ScaleLed();

public slots:
    QString DTypeToString(PelkCore::DeviceType dType);
    QString RGBTypeToString(PelkCore::RGBColorSpace rgbSpace);
    PelkCore::DeviceType StringToDType(QString qsDtype);
    PelkCore::RGBColorSpace StringToRGBType(QString qsrgbSpace);

private:
    PelkCore* pelkcore;
    QSize m_tableSize;
};
