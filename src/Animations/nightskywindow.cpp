/*
 * Builds the night sky settings window: the form is set up, then each control is bound to one
 * field of the night sky record through the shared base class. The radius and on-time bounds
 * refuse a value that would cross the other bound. The two speed sliders store the slider value /
 * 100, so a slider at 150 stores 1.5, held in r::nightFade.
 */
#include "Animations/nightskywindow.h"

#include "ui_nightskywindow.h"

using pelk::AnimationSettings;
using pelk::NightSkySetting;

NightSkyWindow::NightSkyWindow(PelkCore* pelkcore, QWidget* parent)
    : AnimationSettingsWindow(pelkcore, parent)
    , ui(new Ui::NightSkyWindow)
{
    // The controls named below are created here, so setupUi comes before the fields are bound.
    ui->setupUi(this);
    using namespace fields;
    namespace r = pelk::ranges;
    // Every field reads and writes the night sky record through this member pointer.
    const auto rec = &AnimationSettings::nightSkySetting;
    using N = NightSkySetting;
    // Radii are drawn from lower to upper inclusive, on-times from lower up to
    // but not including upper: a bound that would cross the other is refused.
    bindFields({
        flag(QStringLiteral("cbox_randomColor"), rec, &N::randomColorState),
        lowerBound(QStringLiteral("sbox_LowerRadius"), rec, &N::lowerRadiusLimit, &N::upperRadiusLimit,
                   r::nightLowerRadius, true),
        upperBound(QStringLiteral("cbox_UpperRadius"), rec, &N::lowerRadiusLimit, &N::upperRadiusLimit, r::nightRadius,
                   true),
        lowerBound(QStringLiteral("sbox_LowerOnTime"), rec, &N::lowerOnTime, &N::upperOnTime, r::nightOnTime),
        upperBound(QStringLiteral("sbox_UpperOnTime"), rec, &N::lowerOnTime, &N::upperOnTime, r::nightOnTime),
        scaled(QStringLiteral("sldBar_RisinSpeed"), rec, &N::risingSpeed, 100.0, r::nightFade),
        scaled(QStringLiteral("sldBar_FallingSpeed"), rec, &N::fallingSpeed, 100.0, r::nightFade),
        integer(QStringLiteral("sbox_StarCount"), rec, &N::starNumber, r::nightStarCount),
    });
}

// Only ui is deleted here; the fields belong to the base class.
NightSkyWindow::~NightSkyWindow()
{
    delete ui;
}
