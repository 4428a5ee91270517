#pragma once
// The settings window of the stepper: the bounds of its random speed, kept lower below upper.

#include "Animations/animationsettingswindow.h"

namespace Ui {
class StepperWindow;
}

class StepperWindow : public AnimationSettingsWindow {
    Q_OBJECT
public:
    StepperWindow(PelkCore* pelkcore, QWidget* parent = nullptr);
    ~StepperWindow() override;

private:
    Ui::StepperWindow* ui;
};
