/*
 * Binds the plasma window's controls to the plasma record: one check box for the random state and
 * six sliders. Each slider stores its integer divided by a fixed divisor, held in that field's
 * real range.
 */
#include "plasmawindow.h"

#include "engine/model/pelkcore.h"
#include "ui_plasmawindow.h"

PlasmaWindow::PlasmaWindow(PelkCore* pelkcore, QWidget* parent)
    : AnimationSettingsWindow(pelkcore, parent), ui(new Ui::PlasmaWindow)
{
    ui->setupUi(this);
    using S = pelk::AnimationSettings;
    using R = pelk::PlasmaSetting;
    namespace r = pelk::ranges;
    // Builds a scaled field on the plasma record. With a divisor of 10, a slider at 25 stores 2.5,
    // and a stored 2.57 shows as 25 (rounded toward zero).
    auto slider = [](const char* name, double R::*member, double divisor, pelk::RealRange range) {
        return fields::scaled(QString::fromLatin1(name), &S::plasmaSetting, member, divisor, range);
    };
    // The divisors differ per slider, so each slider's integer range is its real range times its
    // own divisor.
    bindFields({
        fields::flag(QStringLiteral("checkBox"), &S::plasmaSetting, &R::randomState),
        slider("sld_Brightness", &R::valueBoost, 10.0, r::plasmaValue),
        slider("sld_smoothQuantity", &R::smoothQuantity, 100.0, r::plasmaSmooth),
        slider("sld_transitionSpeed", &R::transitionSpeed, 100.0, r::plasmaTransition),
        slider("sld_rotationSpeed", &R::rotationSpeed, 1000.0, r::plasmaRotation),
        slider("sld_SaturationBoost", &R::saturationBoost, 10.0, r::plasmaSaturation),
        slider("sld_directionChangeSpeed", &R::directionChangeSpeed, 1000.0, r::plasmaDirectionChange),
    });
}

PlasmaWindow::~PlasmaWindow()
{
    delete ui;
}
