/*
 * Builds the shooting-star settings window from its form and binds five controls by object name to
 * members of the shooting-star record: one checkbox flag, three integers and one scaled slider,
 * each number held to its own range from pelk::ranges.
 */
#include "Animations/shootingstarwindow.h"

#include "ui_shootingstarwindow.h"

using pelk::AnimationSettings;
using pelk::ShootingStarSetting;

ShootingStarWindow::ShootingStarWindow(PelkCore* pelkcore, QWidget* parent)
    : AnimationSettingsWindow(pelkcore, parent)
    , ui(new Ui::ShootingStarWindow)
{
    ui->setupUi(this);
    using namespace fields;
    namespace r = pelk::ranges;
    // Member pointer to the record inside the settings; every binding below reads and writes
    // through it.
    const auto rec = &AnimationSettings::shootingStarSetting;
    using S = ShootingStarSetting;
    bindFields({
        flag(QStringLiteral("checkBox"), rec, &S::randomColorState),
        integer(QStringLiteral("sBox_TailLength"), rec, &S::tailLength, r::starTail),
        integer(QStringLiteral("sBox_Thickness"), rec, &S::thickness, r::starThickness),
        scaled(QStringLiteral("sld_smooth"), rec, &S::smoothQuantity, 1.0, r::starSmooth),
        integer(QStringLiteral("sld_speed"), rec, &S::speed, r::starSpeed),
    });
}

ShootingStarWindow::~ShootingStarWindow()
{
    delete ui;
}
