/*
 * Binds the scrolling-text form: size and thickness as integers clamped to the text ranges, and
 * the text itself, which falls back to a single space when the box is empty.
 */
#include "slidingtextwindow.h"

#include "engine/model/pelkcore.h"
#include "ui_slidingtextwindow.h"

SlidingTextWindow::SlidingTextWindow(PelkCore* pelkcore, QWidget* parent)
    : AnimationSettingsWindow(pelkcore, parent), ui(new Ui::SlidingTextWindow)
{
    ui->setupUi(this);
    using S = pelk::AnimationSettings;
    using R = pelk::SlidingTextSetting;
    namespace r = pelk::ranges;
    // Below the range both numbers take its bottom: size 1, thickness 0.
    SettingsField thickness = fields::integer(QStringLiteral("txt_thickness"), &S::sldTextSetting, &R::thickness,
                                              r::textThickness);
    // Only thickness overrides the empty-box value; an empty size box keeps whatever default
    // integer() gives.
    thickness.whenEmpty = 1;
    bindFields({
        fields::integer(QStringLiteral("txt_Size"), &S::sldTextSetting, &R::Size, r::textSize),
        fields::text(QStringLiteral("txt_Text"), &S::sldTextSetting, &R::text, QStringLiteral(" ")),
        thickness,
    });
}

SlidingTextWindow::~SlidingTextWindow()
{
    delete ui;
}
