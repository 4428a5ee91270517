#pragma once
// The settings window of the smooth line: tail length, thickness, the pause of
// each frame (the speed slider, by a piecewise mapping) and random colours.

#include "Animations/animationsettingswindow.h"

namespace Ui {
class SmoothLinesWindow;
}

class SmoothLinesWindow : public AnimationSettingsWindow {
    Q_OBJECT
public:
    SmoothLinesWindow(PelkCore* pelkcore, QWidget* parent = nullptr);
    ~SmoothLinesWindow() override;

    // Slider position (-1..100) to the pause in milliseconds: 10/49 ms a step
    // up to 50, 1.8 ms a step above, rounded toward zero.
    static int speedOfSlider(int position);
    // The position a reload gives a pause; not the exact inverse (10 ms shows
    // at 45, which stores 9).
    static int sliderOfSpeed(int speed);

private:
    Ui::SmoothLinesWindow* ui;
};
