#pragma once
// The settings window of the bouncing balls. The ball size applies while "Random Size"
// is off, the radius range while it is on; changes reach the running balls at once.

#include "Animations/animationsettingswindow.h"

namespace Ui {
class BouncingBallWindow;
}

class BouncingBallWindow : public AnimationSettingsWindow {
    Q_OBJECT
public:
    BouncingBallWindow(PelkCore* pelkcore, QWidget* parent = nullptr);
    ~BouncingBallWindow() override;

    Ui::BouncingBallWindow* ui;

protected:
    void valuesReloaded() override;

private:
    // Enables the size box or the radius boxes, and colours their labels.
    void showRandomSizeLook(bool randomSize);
};
