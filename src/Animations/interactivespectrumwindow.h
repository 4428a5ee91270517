#pragma once
// The settings window of the interactive spectrum's bars. The bar width is
// held so that all bands fit the animation's width; a new band count resets it
// to the widest that fits. Both boxes show what was stored.

#include "Animations/animationsettingswindow.h"

namespace Ui {
class InteractiveSpectrumWindow;
}

class InteractiveSpectrumWindow : public AnimationSettingsWindow {
    Q_OBJECT
public:
    InteractiveSpectrumWindow(PelkCore* pelkcore, QWidget* parent = nullptr);
    ~InteractiveSpectrumWindow() override;

private:
    Ui::InteractiveSpectrumWindow* ui;
};
