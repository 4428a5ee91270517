/*
 * Declares the rainbow window. Its public ui is created in the constructor and deleted in the
 * destructor.
 */
#pragma once
// The settings window of the rainbow.

#include "Animations/animationsettingswindow.h"

namespace Ui {
class RainbowWindow;
}

class RainbowWindow : public AnimationSettingsWindow {
    Q_OBJECT
public:
    RainbowWindow(PelkCore* pelkcore, QWidget* parent = nullptr);
    ~RainbowWindow() override;

    Ui::RainbowWindow* ui;
};
