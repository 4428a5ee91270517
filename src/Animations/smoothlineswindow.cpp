/*
 * Ties the smooth-line form to its record. The speed slider is not bound directly: two
 * piecewise-linear functions convert between slider position and stored pause, and the store
 * clamps the result to the speed range.
 */
#include "smoothlineswindow.h"

#include "engine/model/pelkcore.h"
#include "ui_smoothlineswindow.h"

#include <cmath>

int SmoothLinesWindow::speedOfSlider(int position)
{
    // Worked values: position 1 gives 1; position 45 gives 1 + 44 × 10/49 ≈ 9.98, truncated to 9;
    // position 100 gives 10 + 50 × 1.8 = 100; position -1 gives about 0.59, truncated to 0.
    const double v = pelk::IntRange{-1, 100}.clamp(position);
    const double speed = v <= 50 ? 1 + (v - 1) * 0.20408163265306123 : 10 + (v - 50) * 1.8;
    return int(std::trunc(speed));
}

int SmoothLinesWindow::sliderOfSpeed(int speed)
{
    const double s = pelk::ranges::smoothLineSpeed.clamp(speed);
    // Worked values: speed 10 gives 9 × 4.9 + 1 = 45.1, so position 45; speed 100 gives 90 × 5/9 +
    // 50 = 100.
    const double position = s <= 10 ? (s - 1) * 4.9 + 1 : (s - 10) * 0.5555555555555556 + 50;
    return int(std::trunc(position));
}

SmoothLinesWindow::SmoothLinesWindow(PelkCore* pelkcore, QWidget* parent)
    : AnimationSettingsWindow(pelkcore, parent), ui(new Ui::SmoothLinesWindow)
{
    ui->setupUi(this);
    using S = pelk::AnimationSettings;
    using R = pelk::SmoothLineSettings;
    namespace r = pelk::ranges;

    SettingsField speed;
    speed.control = QStringLiteral("horizontalSlider");
    // Matches the clamp in speedOfSlider, so every position the slider can reach maps through the
    // same formula.
    speed.controlRange = pelk::IntRange{-1, 100};
    // Not an exact inverse: the slider keeps the position the user chose.
    speed.showIsExact = false;
    speed.show = [](const S& s) { return sliderOfSpeed(s.smoothLineSetting.speed); };
    // The mapped pause is clamped to smoothLineSpeed before storing, so a result such as 0 from
    // position -1 is raised or lowered to that range.
    speed.store = [](S& s, int v) { s.smoothLineSetting.speed = r::smoothLineSpeed.clamp(speedOfSlider(v)); };

    bindFields({
        fields::flag(QStringLiteral("checkBox"), &S::smoothLineSetting, &R::randomColorState),
        fields::integer(QStringLiteral("sBox_TailLength"), &S::smoothLineSetting, &R::tailLength, r::smoothLineTail),
        fields::integer(QStringLiteral("sBox_TailLength_2"), &S::smoothLineSetting, &R::thickness,
                        r::smoothLineThickness),
        speed,
    });
}

SmoothLinesWindow::~SmoothLinesWindow()
{
    delete ui;
}
