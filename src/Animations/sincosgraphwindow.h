#pragma once
// The settings window of the sine-cosine graph: four sliders and seven number boxes. Thicknesses are held within what the line drawing takes (an empty box gives 1), a frequency that is not a positive divisor keeps the last good one.

#include "Animations/animationsettingswindow.h"

namespace Ui {
class SinCosGraphWindow;
}

class SinCosGraphWindow : public AnimationSettingsWindow {
    Q_OBJECT
public:
    SinCosGraphWindow(PelkCore* pelkcore, QWidget* parent = nullptr);
    ~SinCosGraphWindow() override;

private:
    Ui::SinCosGraphWindow* ui;
};
