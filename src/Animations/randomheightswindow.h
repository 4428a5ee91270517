#pragma once
// The settings window of the random heights: column count (0 draws a white frame), gap and the bounds of the columns' random speed, kept lower below upper.

#include "Animations/animationsettingswindow.h"

namespace Ui {
class RandomHeightsWindow;
}

class RandomHeightsWindow : public AnimationSettingsWindow {
    Q_OBJECT
public:
    RandomHeightsWindow(PelkCore* pelkcore, QWidget* parent = nullptr);
    ~RandomHeightsWindow() override;

private:
    Ui::RandomHeightsWindow* ui;
};
