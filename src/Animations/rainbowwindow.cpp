/*
 * Binds the rainbow window's controls: two scaled sliders and one integer field for the column
 * width, each held in its range.
 */
#include "Animations/rainbowwindow.h"

#include "ui_rainbowwindow.h"

using pelk::AnimationSettings;
using pelk::RainbowSetting;

RainbowWindow::RainbowWindow(PelkCore* pelkcore, QWidget* parent)
    : AnimationSettingsWindow(pelkcore, parent)
    , ui(new Ui::RainbowWindow)
{
    ui->setupUi(this);
    using namespace fields;
    namespace r = pelk::ranges;
    const auto rec = &AnimationSettings::rainbowSetting;
    // Smoothness uses a divisor of 1000, so a slider at 250 stores 0.25. Speed uses a divisor of
    // 10.
    bindFields({
        scaled(QStringLiteral("sld_Smoothness"), rec, &RainbowSetting::smoothness, 1000.0, r::rainbowSmooth),
        scaled(QStringLiteral("sld_Speed"), rec, &RainbowSetting::scrollSpeed, 10.0, r::rainbowScroll),
        integer(QStringLiteral("sld_Zoom"), rec, &RainbowSetting::columnWidth, r::rainbowColumn),
    });
}

RainbowWindow::~RainbowWindow()
{
    delete ui;
}
