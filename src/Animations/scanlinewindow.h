#pragma once
// The settings window of the scan lines. Changing the number of patterned lines
// resizes the list of line colours, whose colour roles the picker then gets afresh.
// The edge size follows the line size from the edge the user chose.

#include "Animations/animationsettingswindow.h"

namespace Ui {
class ScanLineWindow;
}

class ScanLineWindow : public AnimationSettingsWindow {
    Q_OBJECT
public:
    ScanLineWindow(PelkCore* pelkcore, QWidget* parent = nullptr);
    ~ScanLineWindow() override;

    Ui::ScanLineWindow* ui;

signals:
    // The line colours were resized: the colour roles were handed again.
    void updateRGBWindowColors();

protected:
    void valuesReloaded() override;

private:
    void showSpeed();
    // The edge size the user last set (or the record held when loaded); GUI thread.
    int m_chosenEdge = 0;
};
