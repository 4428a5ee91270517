#pragma once
// The settings window of the rays: count (held within the frame height), spacing, size, speed and random colours.

#include "Animations/animationsettingswindow.h"

namespace Ui {
class RayWindow;
}

class RayWindow : public AnimationSettingsWindow {
    Q_OBJECT
public:
    RayWindow(PelkCore* pelkcore, QWidget* parent = nullptr);
    ~RayWindow() override;

private:
    Ui::RayWindow* ui;
};
