/*
 * Binds the sine-cosine graph form to its record through three small builders, each setting one
 * kind of number field. Phases and speeds are float sliders, frequencies keep their last good
 * value when out of range, and thicknesses and counts set write-back, with thickness also giving 1
 * for an empty box. The scale is a plain integer. All eleven fields go to bindFields in a single
 * call.
 */
#include "sincosgraphwindow.h"

#include "engine/model/pelkcore.h"
#include "ui_sincosgraphwindow.h"

SinCosGraphWindow::SinCosGraphWindow(PelkCore* pelkcore, QWidget* parent)
    : AnimationSettingsWindow(pelkcore, parent), ui(new Ui::SinCosGraphWindow)
{
    ui->setupUi(this);
    using S = pelk::AnimationSettings;
    using R = pelk::SinCosGraphSetting;
    namespace r = pelk::ranges;
    using fields::OutOfRange;

    // For the float members: scaled with a factor of 1.0, and each slider's range passed by the
    // caller.
    auto slider = [](const char* name, float R::*member, pelk::RealRange range) {
        return fields::scaled(QString::fromLatin1(name), &S::sinCosGraphSetting, member, 1.0, range);
    };
    // Thickness: within what the line drawing takes; an empty box gives 1.
    auto thickness = [](const char* name, int R::*member) {
        // Starts from the plain integer field and then changes two of its settings, so the range
        // clamp stays as integer() builds it.
        SettingsField f = fields::integer(QString::fromLatin1(name), &S::sinCosGraphSetting, member, r::sinCosThickness);
        f.whenEmpty = 1;
        f.writeBack = true;
        return f;
    };
    // A divisor: 0, negatives and non-numbers keep the last good frequency.
    auto frequency = [](const char* name, int R::*member) {
        return fields::integer(QString::fromLatin1(name), &S::sinCosGraphSetting, member, r::sinCosFrequency,
                               OutOfRange::Keep);
    };
    // Counts are held to sinCosCount with write-back set, but unlike thicknesses they get no value
    // for an empty box.
    auto count = [](const char* name, int R::*member) {
        SettingsField f = fields::integer(QString::fromLatin1(name), &S::sinCosGraphSetting, member, r::sinCosCount);
        f.writeBack = true;
        return f;
    };

    // The object names mix txt_ and sld_ prefixes and must match the form exactly, since binding
    // goes by name.
    bindFields({
        slider("txt_SinPhase", &R::SinPhase, r::sinCosPhase),
        frequency("txt_SinFreq", &R::Sinfrequency),
        thickness("txt_SinThick", &R::SinThickness),
        count("txt_NumbOfSin", &R::NumbofSin),
        slider("sld_CosPhase", &R::CosPhase, r::sinCosPhase),
        frequency("txt_CosFreq", &R::Cosfrequency),
        thickness("txt_CosThick", &R::CosThickness),
        count("txt_NumbOfCos", &R::NumbofCos),
        slider("sld_ShiftSpeed", &R::shiftSpeed, r::sinCosShiftSpeed),
        slider("txt_PhaseDif", &R::phaseDifference, r::sinCosPhaseDifference),
        fields::integer(QStringLiteral("txt_Scale"), &S::sinCosGraphSetting, &R::scaleFactor, r::sinCosScale),
    });
}

SinCosGraphWindow::~SinCosGraphWindow()
{
    delete ui;
}
