/*
 * Binds the rain window's four integer boxes and its random-colour check box to the rain record.
 * Only the colour flag also changes the drops that are already falling.
 */
#include "Animations/rainwindow.h"

#include "Animations/particleedits.h"
#include "ui_rainwindow.h"

using pelk::AnimationDynamicParams;
using pelk::AnimationSettings;
using pelk::RainSetting;

RainWindow::RainWindow(PelkCore* pelkcore, QWidget* parent)
    : AnimationSettingsWindow(pelkcore, parent)
    , ui(new Ui::RainWindow)
{
    ui->setupUi(this);
    using namespace fields;
    namespace r = pelk::ranges;
    const auto rec = &AnimationSettings::rainSetting;
    // New velocities, counts and diameters reach the drops as they are reborn.
    SettingsField colour = flag(QStringLiteral("cbox_RandomColor"), rec, &RainSetting::RandomColor);
    // This runs on the GUI thread after the flag is stored, outside the settings lock.
    // editRunningState takes the running-state lock, so the drops are recoloured between two
    // drawing steps. It reads the stored settings, so it sees the new flag and the current rain
    // colour.
    colour.after = [this](int) {
        exclusion.editRunningState([](const AnimationSettings& s, AnimationDynamicParams& d) {
            particleedits::recolour(d.rains, s.rainSetting.RandomColor, s.rainSetting.rainColor);
        });
    };
    // Both velocity boxes clamp each value into r::rainVelocity on its own. Neither box checks the
    // lower velocity against the upper one.
    bindFields({
        integer(QStringLiteral("sBox_NumbRain"), rec, &RainSetting::rainfall_intensity, r::rainCount),
        integer(QStringLiteral("sboc_UpperVel"), rec, &RainSetting::upper_velocity, r::rainVelocity),
        integer(QStringLiteral("sbox_LowerVel"), rec, &RainSetting::lower_velocity, r::rainVelocity),
        integer(QStringLiteral("sBox_NumbRain_2"), rec, &RainSetting::RaindropDiameter, r::rainDiameter),
        colour,
    });
}

RainWindow::~RainWindow()
{
    delete ui;
}
