#pragma once
// The settings window of the scrolling text: size, thickness and the text. Size 0 or less (or no number) gives 1; thickness never goes below 0 (an empty box gives 1); an empty text is one space.

#include "Animations/animationsettingswindow.h"

namespace Ui {
class SlidingTextWindow;
}

class SlidingTextWindow : public AnimationSettingsWindow {
    Q_OBJECT
public:
    SlidingTextWindow(PelkCore* pelkcore, QWidget* parent = nullptr);
    ~SlidingTextWindow() override;

private:
    Ui::SlidingTextWindow* ui;
};
