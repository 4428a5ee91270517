/*
 * Binds the cross-line controls to the crossLineSetting record through bindFields and keeps two
 * labels in step with the stored speed and angle. The speed and angle fields run valuesReloaded in
 * their after hooks, so each store is followed by a label refresh; valuesReloaded also overrides
 * the base window's hook.
 */
#include "Animations/crosslineswindow.h"

#include "ui_crosslineswindow.h"

using pelk::AnimationSettings;
using pelk::CrossLineSetting;

CrossLinesWindow::CrossLinesWindow(PelkCore* pelkcore, QWidget* parent)
    : AnimationSettingsWindow(pelkcore, parent)
    , ui(new Ui::CrossLinesWindow)
{
    ui->setupUi(this);
    using namespace fields;
    namespace r = pelk::ranges;
    const auto rec = &AnimationSettings::crossLineSetting;
    using C = CrossLineSetting;
    SettingsField speed = speedSteps(QStringLiteral("sld_SpeedFactor"), rec, &C::speedFactor, r::crossLineSpeed);
    // Refreshing here makes the label show the value as stored, which can differ from the slider's
    // raw position.
    speed.after = [this](int) { valuesReloaded(); };
    // The angle's control is the form's sld_SpeedFactor_2; its after hook keeps the angle label
    // current.
    SettingsField angle = integer(QStringLiteral("sld_SpeedFactor_2"), rec, &C::lineAngle, r::crossLineAngle);
    angle.after = [this](int) { valuesReloaded(); };
    bindFields({
        speed,
        flag(QStringLiteral("cBox_ChangeColor"), rec, &C::changeColorState),
        // At least 1: a distance of 0 would start a pair every frame.
        integer(QStringLiteral("sBox_Dist"), rec, &C::distBtwLines, r::crossLineDistance),
        integer(QStringLiteral("sBox_Thic"), rec, &C::lnThickness, r::crossLineThickness),
        angle,
    });
}

CrossLinesWindow::~CrossLinesWindow()
{
    delete ui;
}

void CrossLinesWindow::valuesReloaded()
{
    const CrossLineSetting& c = pelkcore->animationSettings.crossLineSetting;
    // Up to six significant digits, so 0.5 shows as "0.5" and 1.25 as "1.25".
    ui->lbl_Speed->setText(QString::number(c.speedFactor, 'g', 6));
    // An angle of 45 shows as "45 deg".
    ui->lbl_Angle->setText(QStringLiteral("%1 deg").arg(c.lineAngle));
}
