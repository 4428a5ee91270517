#pragma once
// The settings window of the shooting stars.

#include "Animations/animationsettingswindow.h"

namespace Ui {
class ShootingStarWindow;
}

class ShootingStarWindow : public AnimationSettingsWindow {
    Q_OBJECT
public:
    ShootingStarWindow(PelkCore* pelkcore, QWidget* parent = nullptr);
    ~ShootingStarWindow() override;

    Ui::ShootingStarWindow* ui;
};
