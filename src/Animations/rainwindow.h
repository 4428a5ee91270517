#pragma once
// The settings window of the rain: drop count, diameter, velocity range, random colour
// (which recolours the falling drops).

#include "Animations/animationsettingswindow.h"

namespace Ui {
class RainWindow;
}

class RainWindow : public AnimationSettingsWindow {
    Q_OBJECT
public:
    RainWindow(PelkCore* pelkcore, QWidget* parent = nullptr);
    ~RainWindow() override;

    Ui::RainWindow* ui;
};
