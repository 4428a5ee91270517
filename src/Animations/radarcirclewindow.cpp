/*
 * Binds the radar circle window's seven spin boxes to integer fields of the radar circle record.
 * Each field is clamped into its range from pelk::ranges when stored.
 */
#include "radarcirclewindow.h"

#include "engine/model/pelkcore.h"
#include "ui_radarcirclewindow.h"

RadarCircleWindow::RadarCircleWindow(PelkCore* pelkcore, QWidget* parent)
    : AnimationSettingsWindow(pelkcore, parent), ui(new Ui::RadarCircleWindow)
{
    ui->setupUi(this);
    using S = pelk::AnimationSettings;
    using R = pelk::RadarCircleSetting;
    namespace r = pelk::ranges;
    // Builds an integer field that clamps a value outside the range: with a range of 1..10, a 15
    // stores 10.
    auto box = [](const char* name, int R::*member, pelk::IntRange range) {
        return fields::integer(QString::fromLatin1(name), &S::radarCircleSetting, member, range);
    };
    // The two thickness boxes share one range but store separate fields.
    bindFields({
        box("sbox_IntCNumb", &R::intermediateCircleNumb, r::radarCircleCount),
        box("sbox_BaseRadius", &R::baseRadius, r::radarBaseRadius),
        box("sbox_BeamThickness", &R::beamThickness, r::radarThickness),
        box("sbox_BeamLength", &R::beamLength, r::radarBeamLength),
        box("sbox_CircleThickness", &R::circleThickness, r::radarThickness),
        box("sbox_RotationSpeed", &R::rotationSpeed, r::radarRotationSpeed),
        box("sbox_BeamNumb", &R::beamNumb, r::radarBeamCount),
    });
}

RadarCircleWindow::~RadarCircleWindow()
{
    delete ui;
}
