/*
 * Binds the ray window's check box, spin boxes and slider to the ray record. The ray count's limit
 * comes from the settings' frame height.
 */
#include "raywindow.h"

#include "engine/model/pelkcore.h"
#include "ui_raywindow.h"

RayWindow::RayWindow(PelkCore* pelkcore, QWidget* parent)
    : AnimationSettingsWindow(pelkcore, parent), ui(new Ui::RayWindow)
{
    ui->setupUi(this);
    using S = pelk::AnimationSettings;
    using R = pelk::RaysSetting;
    namespace r = pelk::ranges;
    // The ray count is a dependent field. r::rayCount only sets the box's range, while each store
    // clamps the count into pelk::rayCountRange(s.height), which is read from the record being
    // edited.
    bindFields({
        fields::flag(QStringLiteral("checkBox"), &S::raySetting, &R::randomColorState),
        // More rays than rows would step down the frame by 0.
        fields::dependent(QStringLiteral("sBox_Number"), &S::raySetting, &R::rayNumber, r::rayCount,
                          [](const S& s) { return pelk::rayCountRange(s.height); }),
        fields::integer(QStringLiteral("sBox_Offset"), &S::raySetting, &R::distBtwRays, r::rayDistance),
        fields::integer(QStringLiteral("sBox_Width"), &S::raySetting, &R::rayWidth, r::raySize),
        fields::integer(QStringLiteral("sBox_Height"), &S::raySetting, &R::rayHeight, r::raySize),
        fields::integer(QStringLiteral("horizontalSlider"), &S::raySetting, &R::speedFactor, r::raySpeed),
    });
}

RayWindow::~RayWindow()
{
    delete ui;
}
