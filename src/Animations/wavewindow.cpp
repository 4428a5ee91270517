#include "wavewindow.h"

#include "engine/model/pelkcore.h"
#include "ui_wavewindow.h"

WaveWindow::WaveWindow(PelkCore* pelkcore, QWidget* parent)
    : AnimationSettingsWindow(pelkcore, parent), ui(new Ui::WaveWindow)
{
    ui->setupUi(this);
    using S = pelk::AnimationSettings;
    using R = pelk::WaveSetting;
    namespace r = pelk::ranges;

    SettingsField length = fields::integer(QStringLiteral("sbox_WLength"), &S::waveSetting, &R::waveLenght, r::waveLength);
    // The speed stays within the new wavelength in the same store.
    length.store = [store = length.store](S& s, int v) {
        store(s, v);
        s.waveSetting.phaseShift = pelk::phaseShiftRange(s.waveSetting.waveLenght).clamp(s.waveSetting.phaseShift);
    };
    length.after = [this](int) { limitSpeed(); };
    // The form's speed range holds until the wavelength first changes or a reload runs.
    SettingsField speed = fields::dependent(QStringLiteral("sld_speed"), &S::waveSetting, &R::phaseShift,
                                            pelk::IntRange{2, 48},
                                            [](const S& s) { return pelk::phaseShiftRange(s.waveSetting.waveLenght); });
    speed.beforeReload = [this] { limitSpeed(); };

    bindFields({
        fields::choice(QStringLiteral("cBox_Align"), &S::waveSetting, &R::waveAligment,
                       QList<pelk::WaveAlignment>{pelk::Top, pelk::Center, pelk::Bottom}),
        fields::integer(QStringLiteral("s_boxDist"), &S::waveSetting, &R::distBtwFountain, r::waveDistance),
        fields::integer(QStringLiteral("s_boxFountainNumb"), &S::waveSetting, &R::fountainNumb, r::waveFountains),
        length,
        speed,
        fields::integer(QStringLiteral("sbox_Amp"), &S::waveSetting, &R::amplitude, r::waveAmplitude),
    });
}

WaveWindow::~WaveWindow()
{
    delete ui;
}

void WaveWindow::limitSpeed()
{
    // The GUI thread is the settings' only writer: it reads them without the lock.
    ui->sld_speed->setMaximum(pelk::phaseShiftRange(pelkcore->animationSettings.waveSetting.waveLenght).hi);
}
