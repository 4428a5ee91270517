// The settings windows of every animation kind and the settings record: building a
// window writes nothing, whatever a control stores needs no repair by the file
// reader, and a reloaded record shows in the controls as the reader keeps it.
#include "Animations/animationsettingswindow.h"
#include "engine/drawing/animationsettingsjson.h"
#include "engine/model/pelkcore.h"
#include "settingswindowcontrolsrig.h"
#include "settingswindowdriver.h"

#include <QtTest>

#include <climits>
#include <functional>
#include <memory>

using pelk::AnimationSettings;
using S = AnimationSettings;
using namespace swcontrols;

namespace {

// The eleven animation kinds whose windows these tests cover; each test builds one window per kind
// on its own fresh core, so nothing a window stores carries over to the next kind.
const QList<pelk::VideoAnimationType> kWindows{pelk::SmoothLine, pelk::Ray,           pelk::SinCosGraph,
                                               pelk::Wave,       pelk::Stepper,       pelk::RandomHeights,
                                               pelk::RadarCircle, pelk::ScrollingText, pelk::Plasma,
                                               pelk::InteractiveSpectrum, pelk::AudioSpectrum};

// Serialises the record exactly as a settings file would hold it, so comparing two results byte
// for byte catches a change to any field, not just the one a test aims at.
QByteArray fileText(const AnimationSettings& s)
{
    return AnimationSettingsJson::toText(s, 0);
}

} // namespace

class TestSettingsWindowRecord : public QObject {
    Q_OBJECT
private slots:
    void buildingWritesNothing();
    void everyStorableValueNeedsNoRepair();
    void reloads_data();
    void reloads();
};

// Speed 10 is a value the slider cannot show as it is, so a window that wrote its slider position
// back while being built would change the record and fail the comparison. Each window must also
// open at the fixed size 271 by 431.
void TestSettingsWindowRecord::buildingWritesNothing()
{
    for (pelk::VideoAnimationType kind : kWindows) {
        PelkCore pelkcore;
        pelkcore.animationSettings.smoothLineSetting.speed = 10; // the form's slider stands for 11
        const QByteArray before = fileText(pelkcore.animationSettings);
        auto window = makeWindow(kind, &pelkcore);
        QVERIFY2(window, qPrintable(QString::number(kind)));
        QCOMPARE(fileText(pelkcore.animationSettings), before);
        QCOMPARE(window->size(), QSize(271, 431));
    }
}

void TestSettingsWindowRecord::everyStorableValueNeedsNoRepair()
{
    // Whatever a control sends, the record holds a value the file reader keeps
    // as it is: nothing a window stores reaches a drawing unrepaired.
    const QList<int> probes{INT_MIN, -100000, -361, -1, 0, 1, 2, 4, 5, 49, 50, 51, 99, 100, 101, 256, 257, 1000, 1001,
                            10001, 32767, 32768, INT_MAX};
    for (pelk::VideoAnimationType kind : kWindows) {
        PelkCore pelkcore;
        pelkcore.animationSettings.width = 50;
        pelkcore.animationSettings.height = 50;
        auto window = makeWindow(kind, &pelkcore);
        // Drives every storing field with each probe and returns an empty string when no stored
        // value needs repair; otherwise the returned text names what failed and becomes the
        // failure message.
        const QString failed = windowdriver::storeNeedingRepair(window->fields(), pelkcore.animationSettings, probes);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }
}

// A record as a file or a stored clip leaves it, then a reload: what the
// control shows and what the record holds afterwards.
struct ReloadCase {
    const char* name;
    pelk::VideoAnimationType kind;
    const char* control;
    QString before; // what the control shows first, by the user
    // Changes the copied record before it replaces the whole stored one, as a loaded file would.
    std::function<void(S&)> load;
    // Reads back one number from the record after the reload, so each case checks a single value.
    Field field;
    QString shownAfter;
    // The expected value of that number; it may differ from the loaded value because the window's
    // reload can write back a rounded or limited value.
    double storedAfter;
};

// Worked cases: smooth speed 10 shows 45 and is stored as 9, while 11 shows 50 and stays 11. Rays
// 150 comes back as 100. For heights, the field packs both limits into one number, 30 * 1000 + 40
// = 30040. For the audio file, the field is the name's length, 12.
QList<ReloadCase> reloadCases()
{
    using namespace pelk;
    const auto smooth = of(&S::smoothLineSetting, &SmoothLineSettings::speed);
    return {
        {"smooth speed 10", SmoothLine, "horizontalSlider", "50", [](S& s) { s.smoothLineSetting.speed = 10; }, smooth,
         "45", 9},
        {"smooth speed 11", SmoothLine, "horizontalSlider", "45", [](S& s) { s.smoothLineSetting.speed = 11; }, smooth,
         "50", 11},
        {"smooth speed 0", SmoothLine, "horizontalSlider", "50", [](S& s) { s.smoothLineSetting.speed = 0; }, smooth,
         "-1", 0},
        {"rays 150", Ray, "sBox_Number", "10", [](S& s) { s.raySetting.rayNumber = 150; },
         of(&S::raySetting, &RaysSetting::rayNumber), "100", 100},
        {"phase difference 400", SinCosGraph, "txt_PhaseDif", "90",
         [](S& s) { s.sinCosGraphSetting.phaseDifference = 400; },
         of(&S::sinCosGraphSetting, &SinCosGraphSetting::phaseDifference), "360", 360},
        {"phase 1.5 kept", SinCosGraph, "txt_SinPhase", "1", [](S& s) { s.sinCosGraphSetting.SinPhase = 1.5f; },
         of(&S::sinCosGraphSetting, &SinCosGraphSetting::SinPhase), "1", 1.5},
        {"phase -45.7 made whole", SinCosGraph, "sld_CosPhase", "1", [](S& s) { s.sinCosGraphSetting.CosPhase = -45.7f; },
         of(&S::sinCosGraphSetting, &SinCosGraphSetting::CosPhase), "-45", -45},
        {"wave top", Wave, "cBox_Align", "1", [](S& s) { s.waveSetting.waveAligment = Top; },
         of(&S::waveSetting, &WaveSetting::waveAligment), "0", 0},
        {"wave speed above the wavelength", Wave, "sld_speed", "30",
         [](S& s) {
             // The wavelength is set in the same load so that a phase shift of 100 lies above it;
             // after the reload, 18 is both shown and stored.
             s.waveSetting.waveLenght = 20;
             s.waveSetting.phaseShift = 100;
         },
         of(&S::waveSetting, &WaveSetting::phaseShift), "18", 18},
        {"heights 30 to 40", RandomHeights, "s_boxLowerVelocity", "15",
         [](S& s) {
             s.randomHeightsSetting.lowerVel = 30;
             s.randomHeightsSetting.upperVel = 40;
         },
         [](const S& s) { return s.randomHeightsSetting.lowerVel * 1000.0 + s.randomHeightsSetting.upperVel; }, "30",
         30040},
        {"radar radius 5000", RadarCircle, "sbox_BaseRadius", "200", [](S& s) { s.radarCircleSetting.baseRadius = 5000; },
         of(&S::radarCircleSetting, &RadarCircleSetting::baseRadius), "1000", 1000},
        {"peak 50.9", InteractiveSpectrum, "sld_PeakPoint", "66", [](S& s) { s.interSettings.peakPercent = 50.9; },
         of(&S::interSettings, &InteractiveSpectrumSetting::peakPercent), "50", 50},
        {"peak 66.9 kept", InteractiveSpectrum, "sld_PeakPoint", "66", [](S& s) { s.interSettings.peakPercent = 66.9; },
         of(&S::interSettings, &InteractiveSpectrumSetting::peakPercent), "66", 66.9},
        {"plasma smoothness 0.29", Plasma, "sld_smoothQuantity", "5", [](S& s) { s.plasmaSetting.smoothQuantity = 0.29; },
         of(&S::plasmaSetting, &PlasmaSetting::smoothQuantity), "28", 0.28},
        {"plasma brightness 2.0", Plasma, "sld_Brightness", "11", [](S& s) { s.plasmaSetting.valueBoost = 2.0; },
         of(&S::plasmaSetting, &PlasmaSetting::valueBoost), "15", 1.5},
        {"plasma transition kept", Plasma, "sld_transitionSpeed", "1",
         [](S& s) { s.plasmaSetting.transitionSpeed = 0.01; }, of(&S::plasmaSetting, &PlasmaSetting::transitionSpeed),
         "1", 0.01},
        {"text shown, nothing written", ScrollingText, "txt_Size", "20", [](S& s) { s.sldTextSetting.Size = 33; },
         of(&S::sldTextSetting, &SlidingTextSetting::Size), "33", 33},
        {"audio file shown", AudioSpectrum, "lineEdit", "",
         [](S& s) { s.audioSetting.fileName = QStringLiteral("/music/a.mp3"); },
         [](const S& s) { return double(s.audioSetting.fileName.size()); }, "/music/a.mp3", 12},
    };
}

// Each row carries only an index, because a case holds std::function members; reloads rebuilds the
// list and picks its case by that index.
void TestSettingsWindowRecord::reloads_data()
{
    QTest::addColumn<int>("index");
    const QList<ReloadCase> cases = reloadCases();
    for (int i = 0; i < cases.size(); ++i)
        QTest::newRow(cases[i].name) << i;
}

void TestSettingsWindowRecord::reloads()
{
    QFETCH(int, index);
    const ReloadCase c = reloadCases()[index];
    PelkCore pelkcore;
    auto window = makeWindow(c.kind, &pelkcore);
    // The window is shown and exposed before its controls are driven, so they act as they do on
    // screen.
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    auto* control = window->findChild<QWidget*>(QString::fromLatin1(c.control));
    QVERIFY(control);
    // Only operates the control when it shows something else; the comparison below then proves
    // that the starting value took effect either way.
    if (windowdriver::shown(control) != c.before)
        windowdriver::operate(control, c.before);
    QCOMPARE(windowdriver::shown(control), c.before);

    // The whole record is replaced, as when a file is opened.
    S loaded = pelkcore.animationSettingsCopy();
    c.load(loaded);
    // The whole record is swapped in one edit, not field by field, so the window sees every field
    // change at once.
    pelkcore.editAnimationSettings([&](S& s) { s = loaded; });
    // Pushes the new record into the controls; this is where a control may store its own rounded
    // or limited value back into the record.
    window->updateValues();
    QCOMPARE(windowdriver::shown(control), c.shownAfter);
    // Checked after updateValues, so any write-back from the reload shows here. For example,
    // smooth speed 10 leaves 9 in the record.
    QCOMPARE(c.field(pelkcore.animationSettings), c.storedAfter);
}

QTEST_MAIN(TestSettingsWindowRecord)
#include "tst_settingswindowrecord.moc"
