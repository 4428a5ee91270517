// Prints, per animation kind, the drawing time per frame and its share of the
// kind's frame period (the settings' delay) at 800 × 600 and 1920 × 1080 with
// default settings. Each frame is drawn the way the playback renderer draws
// it: a new black frame, the clip's running state carried on. Run by hand;
// nothing is asserted. Add a kind with one line in kKinds.
#include "engine/drawing/animationalgorithms.h"
#include "engine/drawing/animationpause.h"
#include "Platform/screencapture.h"
#include "mp3frames.h"
#include "engine/model/pelkcore.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTextStream>

#include <opencv2/imgproc.hpp>

namespace {

struct BenchKind {
    const char* name;
    pelk::VideoAnimationType kind;
};

const BenchKind kKinds[] = {
    {"SimpleColor", pelk::SimpleColor},
    {"ColorBreath", pelk::ColorBreath},
    {"ScanLine", pelk::ScanLine},
    {"RandomColor", pelk::RandomColor},
    {"ScrollingText", pelk::ScrollingText},
    {"CaptureScreen", pelk::CaptureScreen},
    {"Bubbles", pelk::Bubbles},
    {"RainAnim", pelk::RainAnim},
    {"BouncingBall", pelk::BouncingBall},
    {"RadarCircle", pelk::RadarCircle},
    {"Colorwave", pelk::Colorwave},
    {"SinCosGraph", pelk::SinCosGraph},
    {"TestAnimation", pelk::TestAnimation},
    {"Wave", pelk::Wave},
    {"Stepper", pelk::Stepper},
    {"RandomHeights", pelk::RandomHeights},
    {"AudioSpectrum", pelk::AudioSpectrum},
    {"CrossLine", pelk::CrossLine},
    {"SmoothLine", pelk::SmoothLine},
    {"Ray", pelk::Ray},
    {"ShootingStar", pelk::ShootingStar},
    {"Plasma", pelk::Plasma},
    {"Rainbow", pelk::Rainbow},
    {"NightSky", pelk::NightSky},
    {"Image", pelk::Image},
};

// The audio spectrum has no entry in the kind table (playback draws none): it is
// drawn as its preview draws it, reading the next 30 ms window each frame.
void drawOne(PelkCore* pelkcore, pelk::VideoAnimationType kind, const pelk::AnimationSettings& settings, cv::Mat* frame,
             pelk::AnimationDynamicParams* state)
{
    if (kind != pelk::AudioSpectrum) {
        AnimationAlgorithms::drawKind(pelkcore, kind, settings, frame, state);
        return;
    }
    AnimationAlgorithms::drawAudioSpectrum(settings, frame, state);
    state->currMsec += 30.0;
    if (state->currMsec > 9000.0)
        state->currMsec = 0.0;
}

constexpr int kWarmUp = 20;
constexpr int kFrames = 300;

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    PelkCore pelkcore;

    // The capture draws from a stand-in screen: a grab costs what the platform
    // makes it cost, the rest (resize, gain) is measured here.
    const cv::Mat screen(1080, 1920, CV_8UC3, cv::Scalar(90, 120, 150));
    ScreenCapture::setFrameSource([&](const QRect& region) {
        return screen(cv::Rect(0, 0, std::min(region.width(), 1920), std::min(region.height(), 1080))).clone();
    });
    pelkcore.publishCaptureRegion(QRect(0, 0, 640, 480));

    // The spectrum reads a 48 kHz tone of ten seconds, the image clip a 1920 × 1080 PNG.
    QTemporaryDir media;
    pelk::AnimationSettings settings;
    settings.audioSetting.fileName = media.filePath("tone.mp3");
    QFile mp3(settings.audioSetting.fileName);
    if (!mp3.open(QIODevice::WriteOnly) || mp3.write(mp3frames::tone(48000, 3, 420)) < 0)
        return 1;
    mp3.close();
    settings.imageSetting.imgFilePath = media.filePath("picture.png");
    QImage picture(1920, 1080, QImage::Format_RGB32);
    picture.fill(QColor(30, 140, 200));
    if (!picture.save(settings.imageSetting.imgFilePath))
        return 1;
    // The smooth line's own pause (its speed setting) is not drawing time.
    AnimationPause::Scope noPause([](int) {});

    const QList<QSize> sizes{QSize(800, 600), QSize(1920, 1080)};
    out << "kind            size        ms/frame  % of " << settings.delay << " ms period\n";
    for (const BenchKind& k : kKinds) {
        for (const QSize& size : sizes) {
            pelk::AnimationDynamicParams state;
            state.currMsec = 0.0;
            state.pos = size.width() - 1;
            for (int i = 0; i < kWarmUp; ++i) {
                cv::Mat frame(size.height(), size.width(), CV_8UC3, cv::Scalar::all(0));
                drawOne(&pelkcore, k.kind, settings, &frame, &state);
            }
            QElapsedTimer t;
            t.start();
            for (int i = 0; i < kFrames; ++i) {
                cv::Mat frame(size.height(), size.width(), CV_8UC3, cv::Scalar::all(0));
                drawOne(&pelkcore, k.kind, settings, &frame, &state);
            }
            const double ms = double(t.nsecsElapsed()) / kFrames / 1e6;
            out << QString("%1 %2  %3  %4 %\n")
                       .arg(QString::fromLatin1(k.name), -15)
                       .arg(QString("%1x%2").arg(size.width()).arg(size.height()), -10)
                       .arg(ms, 8, 'f', 3)
                       .arg(100.0 * ms / settings.delay, 6, 'f', 2);
            out.flush();
        }
    }
    ScreenCapture::setFrameSource({});
    return 0;
}
