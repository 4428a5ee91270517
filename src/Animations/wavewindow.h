#pragma once
// The settings window of the wave: bar count and gap, wavelength, amplitude,
// alignment and speed. The speed slider ends 2 below the wavelength (at 2 for
// wavelengths up to 4).

#include "Animations/animationsettingswindow.h"

namespace Ui {
class WaveWindow;
}

class WaveWindow : public AnimationSettingsWindow {
    Q_OBJECT
public:
    WaveWindow(PelkCore* pelkcore, QWidget* parent = nullptr);
    ~WaveWindow() override;

private:
    // Sets the speed slider's maximum from the stored wavelength; a slider
    // beyond it moves down and stores the new speed.
    void limitSpeed();

    Ui::WaveWindow* ui;
};
