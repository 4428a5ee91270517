// Prints the cost of the per-frame core operations: frame conversion for display,
// and publishing and taking the patch snapshot. Run by hand; nothing is asserted.
#include "engine/model/pelkcore.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTextStream>

// Builds one device of `universes` universes, each holding one fixture whose LEDs sit on row u at
// x = 0..ledsPerUniverse-1; channels are three per LED, so 170 LEDs give 510.
static PelkCore::Device bigDevice(int universes, int ledsPerUniverse)
{
    PelkCore::Device d;
    d.deviceSize = universes;
    for (int u = 0; u < universes; ++u) {
        PelkCore::Universe uni;
        PelkCore::Fixture f;
        for (int i = 0; i < ledsPerUniverse; ++i)
            f.LedPosInU << QPoint(i, u);
        uni.fixtures << f;
        uni.TotalChannel_Size = qint64(ledsPerUniverse) * 3;
        d.universe << uni;
    }
    return d;
}

int main(int argc, char* argv[])
{
    // Default to the offscreen platform so the benchmark runs without a display; a platform
    // already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    PelkCore pelkcore;

    const cv::Mat frame(1080, 1920, CV_8UC3, cv::Scalar(10, 20, 30));
    constexpr int conversions = 200;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < conversions; ++i) {
        // A null image is taken as a failed conversion and ends the run with exit code 1.
        const QImage img = pelkcore.matToQImage(frame);
        if (img.isNull())
            return 1;
    }
    out << "matToQImage 1920x1080 BGR: " << double(t.nsecsElapsed()) / conversions / 1e6 << " ms per frame\n";

    // 600 universes of 170 RGB LEDs: a large installation.
    for (int d = 0; d < 60; ++d)
        pelkcore.devices << bigDevice(10, 170);
    constexpr int publishes = 1000;
    t.restart();
    for (int i = 0; i < publishes; ++i) {
        // The point changes on every pass, so each publish follows a fresh edit.
        pelkcore.devices[0].universe[0].fixtures[0].LedPosInU[0] = QPoint(i, 0); // an edit detaches one path
        pelkcore.publishPatch();
    }
    // 60 devices x 10 universes x 170 LEDs = 102000; dividing nanoseconds by publishes and 1e3
    // gives microseconds per edit.
    out << "edit + publishPatch, 102000 LEDs: " << double(t.nsecsElapsed()) / publishes / 1e3 << " us per edit\n";

    t.restart();
    long leds = 0;
    for (int i = 0; i < publishes; ++i) {
        const auto snap = pelkcore.patchSnapshot();
        // The device counts are summed and printed so each snapshot is used.
        leds += snap->devices.size();
    }
    out << "patchSnapshot: " << double(t.nsecsElapsed()) / publishes / 1e3 << " us per frame (" << leds << ")\n";
    return 0;
}
