#pragma once
// The settings window of the plasma: six sliders, each a scaled field, and the random-transition switch.

#include "Animations/animationsettingswindow.h"

namespace Ui {
class PlasmaWindow;
}

class PlasmaWindow : public AnimationSettingsWindow {
    Q_OBJECT
public:
    PlasmaWindow(PelkCore* pelkcore, QWidget* parent = nullptr);
    ~PlasmaWindow() override;

private:
    Ui::PlasmaWindow* ui;
};
