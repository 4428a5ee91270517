/*
 * Declares the window; its constructor binds the controls, and valuesReloaded rewrites the speed
 * and angle labels from the stored record.
 */
#pragma once
// The settings window of the cross lines.

#include "Animations/animationsettingswindow.h"

namespace Ui {
class CrossLinesWindow;
}

class CrossLinesWindow : public AnimationSettingsWindow {
    Q_OBJECT
public:
    CrossLinesWindow(PelkCore* pelkcore, QWidget* parent = nullptr);
    ~CrossLinesWindow() override;

    Ui::CrossLinesWindow* ui;

protected:
    void valuesReloaded() override;
};
