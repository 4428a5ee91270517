#pragma once
// The settings window of the simple colour: no controls (its colour is a colour role).

#include "Animations/animationsettingswindow.h"

namespace Ui {
class SimpleColorWindow;
}

class SimpleColorWindow : public AnimationSettingsWindow {
    Q_OBJECT
public:
    SimpleColorWindow(PelkCore* pelkcore, QWidget* parent = nullptr);
    ~SimpleColorWindow() override;

    Ui::SimpleColorWindow* ui;
};
