#include "audiospectrumwindow.h"

#include "engine/drawing/mp3decoder.h"
#include "engine/model/pelkcore.h"
#include "ui_audiospectrumwindow.h"
#include "Prompts/userprompter.h"

namespace {

QString openFailureText(Mp3Decoder::Error error)
{
    switch (error) {
    case Mp3Decoder::InitFailed:
        return QStringLiteral("Unable to initialize mpg123 library");
    case Mp3Decoder::FormatFailed:
        return QStringLiteral("Unable to get MP3 format information");
    case Mp3Decoder::OpenFailed:
    case Mp3Decoder::NoError:
        break;
    }
    return QStringLiteral("Unable to open MP3 file");
}

} // namespace

AudioSpectrumWindow::AudioSpectrumWindow(PelkCore* pelkcore, QWidget* parent)
    : AnimationSettingsWindow(pelkcore, parent), ui(new Ui::AudioSpectrumWindow)
{
    ui->setupUi(this);
    using S = pelk::AnimationSettings;
    using R = pelk::AudioSpectrumS;
    namespace r = pelk::ranges;

    // Shows the file that plays; only the file choice changes it.
    SettingsField path;
    path.control = QStringLiteral("lineEdit");
    path.showText = [](const S& s) { return s.audioSetting.fileName; };

    bindFields({
        path,
        fields::integer(QStringLiteral("s_boxFountainNumb"), &S::audioSetting, &R::fountainNumb, r::audioFountains),
        fields::integer(QStringLiteral("s_boxDist"), &S::audioSetting, &R::distBtwFountain, r::audioDistance),
        fields::scaled(QStringLiteral("s_boxGain"), &S::audioSetting, &R::gainFactor, 10.0, r::audioGain),
        fields::integer(QStringLiteral("sld_speed"), &S::audioSetting, &R::delayForSpeed, r::audioDelay),
        fields::scaled(QStringLiteral("sld_speed_2"), &S::audioSetting, &R::volume, 10.0, r::audioVolume),
    });
}

AudioSpectrumWindow::~AudioSpectrumWindow()
{
    delete ui;
}

void AudioSpectrumWindow::on_btn_selectFile_clicked()
{
    const QString fileName = UserPrompter::current().openFileName(this, QStringLiteral("Select MP3 File"), QString(),
                                                                  QStringLiteral("MP3 Files (*.mp3)"));
    if (!fileName.isEmpty())
        openFile(fileName);
}

bool AudioSpectrumWindow::openFile(const QString& fileName)
{
    int blockSize = 0;
    {
        // Opened here only to know that it decodes; the preview opens its own.
        Mp3Decoder probe;
        if (!probe.open(fileName)) {
            UserPrompter::current().showMessage(openFailureText(probe.error()));
            return false;
        }
        blockSize = probe.outputBlockSize();
    }
    // The decoder of the previous file is closed between two drawing steps,
    // before the settings name the new file (the preview decodes only while it
    // holds the running state); the position starts again.
    exclusion.editRunningState([](const pelk::AnimationSettings&, pelk::AnimationDynamicParams& state) {
        state.audioDecoder.reset();
        state.currMsec = 0.0;
    });
    exclusion.editSettings([&](pelk::AnimationSettings& s) {
        s.audioSetting.fileName = fileName;
        s.audioSetting.bufferSize = blockSize;
        s.audioSetting.play = true;
    });
    ui->lineEdit->setText(fileName);
    return true;
}
