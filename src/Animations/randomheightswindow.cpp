/*
 * Binds the random heights window: two integer boxes for the fountain count and spacing, and a
 * lower/upper velocity pair. The velocity pair stores when editing ends.
 */
#include "randomheightswindow.h"

#include "engine/model/pelkcore.h"
#include "ui_randomheightswindow.h"

RandomHeightsWindow::RandomHeightsWindow(PelkCore* pelkcore, QWidget* parent)
    : AnimationSettingsWindow(pelkcore, parent), ui(new Ui::RandomHeightsWindow)
{
    ui->setupUi(this);
    using S = pelk::AnimationSettings;
    using R = pelk::RandomHeightsF;
    namespace r = pelk::ranges;
    // The velocity bounds are not inclusive, so lower stays strictly below upper. With lower 5 and
    // upper 8, entering 8 as lower is refused and 5 is kept.
    bindFields({
        fields::integer(QStringLiteral("s_boxFountainNumb"), &S::randomHeightsSetting, &R::fountainNumb,
                        r::heightsFountains),
        fields::integer(QStringLiteral("s_boxDist"), &S::randomHeightsSetting, &R::distBtwFountain, r::heightsDistance),
        fields::lowerBound(QStringLiteral("s_boxLowerVelocity"), &S::randomHeightsSetting, &R::lowerVel, &R::upperVel,
                           r::heightsVelocity),
        fields::upperBound(QStringLiteral("s_boxUpperVelocity"), &S::randomHeightsSetting, &R::lowerVel, &R::upperVel,
                           r::heightsVelocity),
    });
}

RandomHeightsWindow::~RandomHeightsWindow()
{
    delete ui;
}
