#pragma once
// The settings window of the night sky. The radius and on-time bounds stay ordered (a
// bound that would cross the other is refused).

#include "Animations/animationsettingswindow.h"

namespace Ui {
class NightSkyWindow;
}

class NightSkyWindow : public AnimationSettingsWindow {
    Q_OBJECT
public:
    NightSkyWindow(PelkCore* pelkcore, QWidget* parent = nullptr);
    ~NightSkyWindow() override;

    Ui::NightSkyWindow* ui;
};
