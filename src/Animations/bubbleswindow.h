#pragma once
// The settings window of the bubbles: count, velocity and radius ranges, random
// colour. Changes reach the running bubbles at once.

#include "Animations/animationsettingswindow.h"

namespace Ui {
class BubblesWindow;
}

class BubblesWindow : public AnimationSettingsWindow {
    Q_OBJECT
public:
    BubblesWindow(PelkCore* pelkcore, QWidget* parent = nullptr);
    ~BubblesWindow() override;

    Ui::BubblesWindow* ui;
};
