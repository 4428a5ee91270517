#pragma once
// The settings window of the radar circle: seven spin boxes, one field each.

#include "Animations/animationsettingswindow.h"

namespace Ui {
class RadarCircleWindow;
}

class RadarCircleWindow : public AnimationSettingsWindow {
    Q_OBJECT
public:
    RadarCircleWindow(PelkCore* pelkcore, QWidget* parent = nullptr);
    ~RadarCircleWindow() override;

private:
    Ui::RadarCircleWindow* ui;
};
