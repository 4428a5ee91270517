/*
 * Binds one check box to the colour breath's ChangeColor flag. The field has no after hook, so
 * toggling the box changes only the stored setting.
 */
#include "Animations/colorbreathwindow.h"

#include "ui_colorbreathwindow.h"

ColorBreathWindow::ColorBreathWindow(PelkCore* pelkcore, QWidget* parent)
    : AnimationSettingsWindow(pelkcore, parent)
    , ui(new Ui::ColorBreathWindow)
{
    ui->setupUi(this);
    bindFields({fields::flag(QStringLiteral("cBo_ChangeColor"), &pelk::AnimationSettings::colorBreathSettings,
                             &pelk::ColorBreathSetting::ChangeColor)});
}

ColorBreathWindow::~ColorBreathWindow()
{
    delete ui;
}
