/*
 * Binds the stepper form's upper and lower boxes to the velocity pair. Each binding gets both
 * members, so either bound can be checked against the other within stepperVelocity.
 */
#include "stepperwindow.h"

#include "engine/model/pelkcore.h"
#include "ui_stepperwindow.h"

StepperWindow::StepperWindow(PelkCore* pelkcore, QWidget* parent)
    : AnimationSettingsWindow(pelkcore, parent), ui(new Ui::StepperWindow)
{
    ui->setupUi(this);
    using S = pelk::AnimationSettings;
    using R = pelk::StepperSetting;
    namespace r = pelk::ranges;
    bindFields({
        fields::upperBound(QStringLiteral("sbox_Upper"), &S::stepperSetting, &R::lowerVel, &R::upperVel,
                           r::stepperVelocity),
        fields::lowerBound(QStringLiteral("sBox_Lower"), &S::stepperSetting, &R::lowerVel, &R::upperVel,
                           r::stepperVelocity),
    });
}

StepperWindow::~StepperWindow()
{
    delete ui;
}
