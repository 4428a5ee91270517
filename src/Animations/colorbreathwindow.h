#pragma once
// The settings window of the colour breath.

#include "Animations/animationsettingswindow.h"

namespace Ui {
class ColorBreathWindow;
}

class ColorBreathWindow : public AnimationSettingsWindow {
    Q_OBJECT
public:
    ColorBreathWindow(PelkCore* pelkcore, QWidget* parent = nullptr);
    ~ColorBreathWindow() override;

    Ui::ColorBreathWindow* ui;
};
