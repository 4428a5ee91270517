#pragma once
// The settings window of the colour wave. The strip width is held within the frame width.

#include "Animations/animationsettingswindow.h"

namespace Ui {
class ColorWaveWindow;
}

class ColorWaveWindow : public AnimationSettingsWindow {
    Q_OBJECT
public:
    ColorWaveWindow(PelkCore* pelkcore, QWidget* parent = nullptr);
    ~ColorWaveWindow() override;

    Ui::ColorWaveWindow* ui;
};
