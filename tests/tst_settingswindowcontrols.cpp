// The settings windows of smooth lines, rays, the sine-cosine graph, the
// kinetic kinds, the interactive spectrum, the radar circle, the scrolling text
// and the plasma: each control driven with QTest events, what reaches the
// settings record, what the control shows, and what the live preview draws;
// the wave's speed bounded by its wavelength and the spectrum's bar width by its
// band count.
#include "Animations/animationsettingswindow.h"
#include "Animations/settingswindowfactory.h"
#include "Animations/smoothlineswindow.h"
#include "engine/model/pelkcore.h"
#include "previewrig.h"
#include "settingswindowcontrolsrig.h"
#include "settingswindowdriver.h"

#include <QAbstractSlider>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QtTest>

#include <functional>
#include <memory>

using pelk::AnimationSettings;
using S = AnimationSettings;
using previewtest::PreviewRig;
using namespace swcontrols;

namespace {

// The preview's picture from a frame drawn with the settings as they are now:
// the frame in progress may have copied them before, the one after it not.
QImage nextFrame(PreviewRig& rig)
{
    // A failed wait returns a null image, which every preview check below counts as a failure.
    if (!rig.waitFrames(2))
        return QImage();
    const cv::Mat frame = rig.lastFrame();
    // The frame's bytes are wrapped with its own row stride, in OpenCV's blue-green-red order,
    // then copied so the picture outlives the Mat.
    return QImage(frame.data, frame.cols, frame.rows, int(frame.step), QImage::Format_BGR888).copy();
}

// Colours of a preview picture.
bool allOf(const QImage& image, QColor colour)
{
    // Stops at the first pixel of any other colour. The match is exact, so a shade even one step
    // off counts as different.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != colour)
                return false;
    return true;
}

int countOf(const QImage& image, QColor colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y) == colour ? 1 : 0;
    return n;
}

// The most runs of the colour down any one column.
int mostRunsDownAColumn(const QImage& image, QColor colour)
{
    // A run starts at a lit pixel whose neighbour above is unlit or missing, so a column lit at
    // rows 2 to 3 and at row 7 has two runs. Each column is counted on its own, and the largest
    // count is kept.
    int most = 0;
    for (int x = 0; x < image.width(); ++x) {
        int runs = 0;
        bool inside = false;
        for (int y = 0; y < image.height(); ++y) {
            const bool lit = image.pixelColor(x, y) == colour;
            runs += lit && !inside ? 1 : 0;
            inside = lit;
        }
        most = std::max(most, runs);
    }
    return most;
}

// The rows holding any pixel other than black.
QPair<int, int> litRows(const QImage& image)
{
    // Top starts past the last row and bottom before the first, so a picture with no lit pixel
    // gives top = height and bottom = -1.
    int top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != QColor(Qt::black)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return {top, bottom};
}

using PreviewCheck = std::function<bool(PreviewRig&)>;

// One user action on one control.
struct ControlCase {
    // The row name in the data table.
    const char* name;
    // Which animation's settings window is built.
    pelk::VideoAnimationType kind;
    // The objectName the control is found by.
    const char* control;
    // What windowdriver::operate is given for the control; the string is empty for check boxes and
    // for emptied fields.
    QString input;
    // Reads the value under test, as a double, out of a copy of the settings.
    Field field;
    // The value the field must read afterwards. Where the input is refused, this is the value
    // kept, such as 25 for stepper upper 15.
    double stored;
    // The text the control must show afterwards, which may differ from what was stored: graph
    // frequency 0 shows 0 while 50 is kept.
    QString shown;
    // Settings before the window is built; the frame is 160 x 120 unless changed.
    std::function<void(S&)> setup;
    // What the live preview draws after the action; none: a frame still comes.
    PreviewCheck preview;
};

// Pure red, compared exactly against preview pixels.
const QColor kRed(255, 0, 0);

// The list is rebuilt on every call. controls_data and controls each call it and meet on the row
// index, so the list's order must be the same each time.
QList<ControlCase> controlCases()
{
    using namespace pelk;
    // Member pointers to each animation's sub-record; each is passed to of together with a field
    // inside it to make a Field.
    const auto smooth = &S::smoothLineSetting;
    const auto rays = &S::raySetting;
    const auto graph = &S::sinCosGraphSetting;
    const auto wave = &S::waveSetting;
    const auto stepper = &S::stepperSetting;
    const auto heights = &S::randomHeightsSetting;
    const auto radar = &S::radarCircleSetting;
    const auto text = &S::sldTextSetting;
    const auto plasma = &S::plasmaSetting;
    // The interactive spectrum's record. Its cases run at width 800, which controls() sets before
    // building the window.
    const auto inter = &S::interSettings;
    // Makes a setup that sets the frame size, for checks whose pixel positions depend on it.
    auto frame = [](int w, int h) { return [=](S& s) { s.width = w; s.height = h; }; };
    // The preview keeps drawing: the value reached no drawing it could crash or hang.
    PreviewCheck draws = [](PreviewRig& rig) { return !nextFrame(rig).isNull(); };

    // For the smooth speed rows, the slider shows the position typed while the settings get the
    // mapped pause: 51 stores 11, 52 stores 13, and -1 stores 0 yet shows -1. For the wave, typing
    // wavelength 20 over a stored speed of 10 leaves a speed of 2.
    return {
        // Smooth lines: the speed slider's piecewise mapping to the pause in milliseconds.
        {"smooth speed -1", SmoothLine, "horizontalSlider", "-1", of(smooth, &SmoothLineSettings::speed), 0, "-1"},
        {"smooth speed 100", SmoothLine, "horizontalSlider", "100", of(smooth, &SmoothLineSettings::speed), 100, "100"},
        {"smooth speed 51", SmoothLine, "horizontalSlider", "51", of(smooth, &SmoothLineSettings::speed), 11, "51"},
        {"smooth speed 52", SmoothLine, "horizontalSlider", "52", of(smooth, &SmoothLineSettings::speed), 13, "52"},
        {"smooth tail", SmoothLine, "sBox_TailLength", "120", of(smooth, &SmoothLineSettings::tailLength), 120, "120"},
        {"smooth thickness 0 stops at 1", SmoothLine, "sBox_TailLength_2", "0",
         of(smooth, &SmoothLineSettings::thickness), 5, "5"},
        {"smooth random colour", SmoothLine, "checkBox", "", of(smooth, &SmoothLineSettings::randomColorState), 1, "1",
         nullptr, [](PreviewRig& rig) {
             // Random colours replace the red line at its next turn; a frame shows either.
             return !nextFrame(rig).isNull();
         }},
        {"smooth line is drawn in its colour", SmoothLine, "sBox_TailLength_2", "1",
         of(smooth, &SmoothLineSettings::thickness), 1, "1", frame(160, 120), [](PreviewRig& rig) {
             // Red fading into the black background: every lit pixel a shade of red.
             const QImage image = nextFrame(rig);
             // Every pixel is checked: any green or blue at all fails, so a white or randomly
             // coloured line would not pass, while black and darker reds do.
             int red = 0;
             for (int y = 0; y < image.height(); ++y)
                 for (int x = 0; x < image.width(); ++x) {
                     const QColor c = image.pixelColor(x, y);
                     if (c.green() != 0 || c.blue() != 0)
                         return false;
                     red += c.red() > 0 ? 1 : 0;
                 }
             // At least one pixel must be red, so a wholly black frame fails.
             return red > 0;
         }},

        // Rays.
        {"rays typed 7", Ray, "sBox_Number", "7", of(rays, &RaysSetting::rayNumber), 7, "7", frame(200, 140),
         [](PreviewRig& rig) {
             // Columns of 7 rays 20 rows apart come in from the left.
             return QTest::qWaitFor([&] { return mostRunsDownAColumn(nextFrame(rig), kRed) == 7; }, 20000);
         }},
        {"rays beyond the frame height", Ray, "sBox_Number", "100", of(rays, &RaysSetting::rayNumber), 50, "50",
         frame(160, 50), draws},
        {"rays cleared writes nothing", Ray, "sBox_Number", "", of(rays, &RaysSetting::rayNumber), 10, "10"},
        {"rays offset", Ray, "sBox_Offset", "45", of(rays, &RaysSetting::distBtwRays), 45, "45"},
        {"rays width", Ray, "sBox_Width", "5", of(rays, &RaysSetting::rayWidth), 5, "5"},
        {"rays height", Ray, "sBox_Height", "999", of(rays, &RaysSetting::rayHeight), 999, "999"},
        {"rays stand still at speed 0", Ray, "horizontalSlider", "0", of(rays, &RaysSetting::speedFactor), 0, "0",
         frame(160, 120), [](PreviewRig& rig) {
             // Two frames taken after the change are compared pixel for pixel; a null first frame
             // fails before any comparison.
             const QImage a = nextFrame(rig);
             return !a.isNull() && a == nextFrame(rig);
         }},
        {"rays random colour", Ray, "checkBox", "", of(rays, &RaysSetting::randomColorState), 1, "1"},

        // Sine-cosine graph.
        {"graph shift", SinCosGraph, "sld_ShiftSpeed", "0", of(graph, &SinCosGraphSetting::shiftSpeed), 0, "0"},
        {"graph phase difference", SinCosGraph, "txt_PhaseDif", "-360", of(graph, &SinCosGraphSetting::phaseDifference),
         -360, "-360"},
        {"graph sine phase", SinCosGraph, "txt_SinPhase", "20", of(graph, &SinCosGraphSetting::SinPhase), 20, "20"},
        {"graph cosine phase", SinCosGraph, "sld_CosPhase", "-90", of(graph, &SinCosGraphSetting::CosPhase), -90, "-90"},
        {"graph scale letters lay the curves flat", SinCosGraph, "txt_Scale", "abc",
         of(graph, &SinCosGraphSetting::scaleFactor), 0, "abc", frame(160, 120), [](PreviewRig& rig) {
             // Only the rows next to the middle (60) are lit.
             const QPair<int, int> rows = litRows(nextFrame(rig));
             // With the scale stored as 0, only rows 58 to 62 may be lit: two rows either side of
             // the middle of a 120-row frame.
             return rows.first >= 58 && rows.second <= 62;
         }},
        {"graph scale negative", SinCosGraph, "txt_Scale", "-100", of(graph, &SinCosGraphSetting::scaleFactor), -100,
         "-100"},
        {"graph three sine curves", SinCosGraph, "txt_NumbOfSin", "3", of(graph, &SinCosGraphSetting::NumbofSin), 3, "3"},
        {"graph no cosine curve", SinCosGraph, "txt_NumbOfCos", "-2", of(graph, &SinCosGraphSetting::NumbofCos), 0, "0"},
        {"graph curve count bounded", SinCosGraph, "txt_NumbOfSin", "100000",
         of(graph, &SinCosGraphSetting::NumbofSin), 100, "100", nullptr, draws},
        {"graph thickness emptied", SinCosGraph, "txt_SinThick", "", of(graph, &SinCosGraphSetting::SinThickness), 1,
         "1", nullptr, draws},
        {"graph thickness negative", SinCosGraph, "txt_CosThick", "-7", of(graph, &SinCosGraphSetting::CosThickness), 1,
         "1", nullptr, draws},
        {"graph thickness letters", SinCosGraph, "txt_SinThick", "x", of(graph, &SinCosGraphSetting::SinThickness), 1,
         "1"},
        {"graph frequency 100", SinCosGraph, "txt_SinFreq", "100", of(graph, &SinCosGraphSetting::Sinfrequency), 100,
         "100"},
        {"graph frequency 0 keeps the last", SinCosGraph, "txt_CosFreq", "0",
         of(graph, &SinCosGraphSetting::Cosfrequency), 50, "0", nullptr, draws},
        // Typed key by key: 1 and 12 are good frequencies, 12x is not.
        {"graph frequency 12x keeps the last", SinCosGraph, "txt_SinFreq", "12x",
         of(graph, &SinCosGraphSetting::Sinfrequency), 12, "12x"},

        // Wave.
        {"wave bars 0 stops at 1", Wave, "s_boxFountainNumb", "0", of(wave, &WaveSetting::fountainNumb), 6, "6"},
        {"wave bars", Wave, "s_boxFountainNumb", "1000", of(wave, &WaveSetting::fountainNumb), 1000, "1000", nullptr,
         draws},
        {"wave gap", Wave, "s_boxDist", "7", of(wave, &WaveSetting::distBtwFountain), 7, "7"},
        {"wave amplitude", Wave, "sbox_Amp", "0", of(wave, &WaveSetting::amplitude), 0, "0"},
        {"wave length typed 20 ends the speed at 2", Wave, "sbox_WLength", "20", of(wave, &WaveSetting::phaseShift), 2,
         "20", [](S& s) { s.waveSetting.phaseShift = 10; }, draws},
        {"wave alignment bottom", Wave, "cBox_Align", "2", of(wave, &WaveSetting::waveAligment), Bottom, "2"},
        {"wave speed within the form's range", Wave, "sld_speed", "48", of(wave, &WaveSetting::phaseShift), 48, "48"},

        // Stepper: the velocity rule, starting from lower 15 and upper 25; a
        // refused bound shows the stored one again.
        {"stepper upper 15 refused", Stepper, "sbox_Upper", "15", of(stepper, &StepperSetting::upperVel), 25, "25"},
        {"stepper upper 16", Stepper, "sbox_Upper", "16", of(stepper, &StepperSetting::upperVel), 16, "16", nullptr,
         draws},
        {"stepper lower 20", Stepper, "sBox_Lower", "20", of(stepper, &StepperSetting::lowerVel), 20, "20"},
        {"stepper lower 25 refused", Stepper, "sBox_Lower", "25", of(stepper, &StepperSetting::lowerVel), 15, "15"},

        // Random heights.
        {"heights 0 columns draw white", RandomHeights, "s_boxFountainNumb", "0",
         of(heights, &RandomHeightsF::fountainNumb), 0, "0", frame(160, 120),
         [](PreviewRig& rig) { return allOf(nextFrame(rig), Qt::white); }},
        {"heights one column", RandomHeights, "s_boxFountainNumb", "1", of(heights, &RandomHeightsF::fountainNumb), 1,
         "1", frame(160, 120), [](PreviewRig& rig) {
             // One block across the whole width: row 0 is black from edge to edge.
             const QImage image = nextFrame(rig);
             for (int x = 0; x < image.width(); ++x)
                 if (image.pixelColor(x, 0) != QColor(Qt::black))
                     return false;
             return true;
         }},
        {"heights gap", RandomHeights, "s_boxDist", "10", of(heights, &RandomHeightsF::distBtwFountain), 10, "10"},
        {"heights upper 15 refused", RandomHeights, "s_boxUpperVelocity", "15", of(heights, &RandomHeightsF::upperVel),
         25, "25"},
        {"heights lower 24", RandomHeights, "s_boxLowerVelocity", "24", of(heights, &RandomHeightsF::lowerVel), 24,
         "24", nullptr, draws},

        // Radar circle.
        {"radar no beams", RadarCircle, "sbox_BeamNumb", "0", of(radar, &RadarCircleSetting::beamNumb), 0, "0", nullptr,
         draws},
        {"radar radius 0 stops at 1", RadarCircle, "sbox_BaseRadius", "0", of(radar, &RadarCircleSetting::baseRadius),
         200, "200"},
        {"radar radius", RadarCircle, "sbox_BaseRadius", "1000", of(radar, &RadarCircleSetting::baseRadius), 1000,
         "1000"},
        {"radar rings", RadarCircle, "sbox_IntCNumb", "20", of(radar, &RadarCircleSetting::intermediateCircleNumb), 20,
         "20"},
        {"radar beam thickness", RadarCircle, "sbox_BeamThickness", "20", of(radar, &RadarCircleSetting::beamThickness),
         20, "20", nullptr, draws},
        {"radar beam angle", RadarCircle, "sbox_BeamLength", "180", of(radar, &RadarCircleSetting::beamLength), 180,
         "180"},
        {"radar ring thickness", RadarCircle, "sbox_CircleThickness", "7",
         of(radar, &RadarCircleSetting::circleThickness), 7, "7"},
        {"radar rotation", RadarCircle, "sbox_RotationSpeed", "90", of(radar, &RadarCircleSetting::rotationSpeed), 90,
         "90"},

        // Scrolling text.
        {"text size letters", ScrollingText, "txt_Size", "abc", of(text, &SlidingTextSetting::Size), 1, "abc"},
        {"text size negative", ScrollingText, "txt_Size", "-5", of(text, &SlidingTextSetting::Size), 1, "-5"},
        {"text size 0", ScrollingText, "txt_Size", "0", of(text, &SlidingTextSetting::Size), 1, "0"},
        {"text size 40", ScrollingText, "txt_Size", "40", of(text, &SlidingTextSetting::Size), 40, "40"},
        {"text thickness letters", ScrollingText, "txt_thickness", "ab", of(text, &SlidingTextSetting::thickness), 0,
         "ab", nullptr, draws},
        {"text thickness emptied", ScrollingText, "txt_thickness", "", of(text, &SlidingTextSetting::thickness), 1, ""},
        {"text thickness negative", ScrollingText, "txt_thickness", "-3", of(text, &SlidingTextSetting::thickness), 0,
         "-3", nullptr, draws},
        {"text emptied shows the background", ScrollingText, "txt_Text", "",
         [](const S& s) { return s.sldTextSetting.text == QLatin1String(" ") ? 1.0 : 0.0; }, 1, "", frame(160, 120),
         [](PreviewRig& rig) { return allOf(nextFrame(rig), Qt::black); }},

        // Plasma.
        {"plasma random transition", Plasma, "checkBox", "", of(plasma, &PlasmaSetting::randomState), 1, "1"},
        {"plasma smoothness", Plasma, "sld_smoothQuantity", "50", of(plasma, &PlasmaSetting::smoothQuantity), 0.5, "50",
         nullptr, draws},
        {"plasma transition", Plasma, "sld_transitionSpeed", "10", of(plasma, &PlasmaSetting::transitionSpeed), 0.1,
         "10"},
        {"plasma rotation", Plasma, "sld_rotationSpeed", "1", of(plasma, &PlasmaSetting::rotationSpeed), 0.001, "1"},
        {"plasma saturation", Plasma, "sld_SaturationBoost", "20", of(plasma, &PlasmaSetting::saturationBoost), 2.0,
         "20"},
        {"plasma brightness", Plasma, "sld_Brightness", "15", of(plasma, &PlasmaSetting::valueBoost), 1.5, "15"},
        {"plasma direction change", Plasma, "sld_directionChangeSpeed", "5",
         of(plasma, &PlasmaSetting::directionChangeSpeed), 0.005, "5"},

        // Interactive spectrum (never previewed), at the default width 800.
        {"bar width 3 fits", InteractiveSpectrum, "txt_BarWidth", "3", of(inter, &InteractiveSpectrumSetting::bandWidth),
         3, "3"},
        {"bar width 4 does not fit", InteractiveSpectrum, "txt_BarWidth", "4",
         of(inter, &InteractiveSpectrumSetting::bandWidth), 3, "3"},
        {"bar width negative", InteractiveSpectrum, "txt_BarWidth", "-2", of(inter, &InteractiveSpectrumSetting::bandWidth),
         5, "5"},
        {"bar width letters", InteractiveSpectrum, "txt_BarWidth", "abc",
         of(inter, &InteractiveSpectrumSetting::bandWidth), 5, "5"},
        {"bar width emptied", InteractiveSpectrum, "txt_BarWidth", "", of(inter, &InteractiveSpectrumSetting::bandWidth),
         5, "5"},
        {"bands 300", InteractiveSpectrum, "txt_NumbOfBand", "300", of(inter, &InteractiveSpectrumSetting::numbOfBand),
         256, "256"},
        {"bands emptied", InteractiveSpectrum, "txt_NumbOfBand", "", of(inter, &InteractiveSpectrumSetting::numbOfBand),
         4, "4"},
        {"bands 0", InteractiveSpectrum, "txt_NumbOfBand", "0", of(inter, &InteractiveSpectrumSetting::numbOfBand), 4,
         "4"},
        {"bands letters", InteractiveSpectrum, "txt_NumbOfBand", "x", of(inter, &InteractiveSpectrumSetting::numbOfBand),
         4, "4"},
        {"bands 100 widen the bars", InteractiveSpectrum, "txt_NumbOfBand", "100",
         of(inter, &InteractiveSpectrumSetting::bandWidth), 8, "100"},
        {"direction right", InteractiveSpectrum, "cbox_Direction", "3", of(inter, &InteractiveSpectrumSetting::direction),
         3, "3"},
        {"peak point", InteractiveSpectrum, "sld_PeakPoint", "99", of(inter, &InteractiveSpectrumSetting::peakPercent),
         99, "99"},
        {"mid point", InteractiveSpectrum, "sld_MidPoint", "0", of(inter, &InteractiveSpectrumSetting::midPercent), 0,
         "0"},
        {"gain 0 stops at 1", InteractiveSpectrum, "sboxGain", "0", of(inter, &InteractiveSpectrumSetting::gainFactor),
         1, "1"},
        {"gain 20", InteractiveSpectrum, "sboxGain", "20", of(inter, &InteractiveSpectrumSetting::gainFactor), 20, "20"},
    };
}

} // namespace

class TestSettingsWindowControls : public QObject {
    Q_OBJECT
private slots:
    void controls_data();
    void controls();
    void smoothSpeedMapping_data();
    void smoothSpeedMapping();
    void waveSpeedFollowsTheWavelength();
    void bandCountRewritesBarWidth();
};

// Rows carry only an index into controlCases(); controls() rebuilds the list and takes its case by
// that index.
void TestSettingsWindowControls::controls_data()
{
    QTest::addColumn<int>("index");
    const QList<ControlCase> cases = controlCases();
    for (int i = 0; i < cases.size(); ++i)
        QTest::newRow(cases[i].name) << i;
}

void TestSettingsWindowControls::controls()
{
    QFETCH(int, index);
    // The case is copied out of the temporary list, which is gone after this line; a reference
    // here would dangle.
    const ControlCase c = controlCases()[index];
    PelkCore pelkcore;
    // All settings are fixed before the window is built: 160 x 120 by default, 800 wide for the
    // interactive spectrum, and the case's own setup last so it can change either.
    pelkcore.editAnimationSettings([&](S& s) {
        s.width = 160;
        s.height = 120;
        if (c.kind == pelk::InteractiveSpectrum)
            s.width = 800;
        if (c.setup)
            c.setup(s);
    });
    auto window = makeWindow(c.kind, &pelkcore);
    // Loads the controls from the settings before the window shows, so each control starts from
    // the stored values.
    window->updateValues();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    auto* control = window->findChild<QWidget*>(QString::fromLatin1(c.control));
    QVERIFY(control);
    // A disabled control takes no input, and the case would then test nothing.
    QVERIFY(control->isEnabled());

    // The preview runs while the user works, as in the editor.
    std::unique_ptr<PreviewRig> rig;
    // The interactive spectrum gets no preview rig. Every other kind gets one, started before the
    // action so the change reaches a preview that is already drawing.
    if (c.kind != pelk::InteractiveSpectrum) {
        const S s = pelkcore.animationSettingsCopy();
        // The rig is sized from the settings after setup has run, so the frame(w, h) cases get
        // their own size.
        rig = std::make_unique<PreviewRig>(&pelkcore, c.kind, s.width, s.height);
        QVERIFY(rig->start());
    }
    windowdriver::operate(control, c.input);

    // The stored value is checked on a fresh copy of the settings, then the control's own display
    // is checked.
    QCOMPARE(c.field(pelkcore.animationSettingsCopy()), c.stored);
    QCOMPARE(windowdriver::shown(control), c.shown);
    if (rig) {
        // Cases with no check of their own still need a frame to arrive after the action.
        const PreviewCheck check = c.preview ? c.preview : [](PreviewRig& r) { return !nextFrame(r).isNull(); };
        QVERIFY2(check(*rig), "the preview did not draw what the setting asks");
        // The frame must keep the size given in the settings after the action.
        QCOMPARE(nextFrame(*rig).size(), QSize(pelkcore.animationSettings.width, pelkcore.animationSettings.height));
    }
}

// The rows fit two pieces. Positions 1 to 49 give the position divided by 5, rounded up, so 46
// gives 10. From 50 to 100 the speed climbs from 11 to 100 by 1.78 a step, cut to a whole number:
// 75 gives 11 + 44.5 = 55.5, so 55. Positions below 1 give 0.
void TestSettingsWindowControls::smoothSpeedMapping_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("speed");
    QTest::newRow("-1") << -1 << 0;
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("1") << 1 << 1;
    QTest::newRow("5") << 5 << 1;
    QTest::newRow("6") << 6 << 2;
    QTest::newRow("10") << 10 << 2;
    QTest::newRow("45") << 45 << 9;
    QTest::newRow("46") << 46 << 10;
    QTest::newRow("49") << 49 << 10;
    QTest::newRow("50") << 50 << 11;
    QTest::newRow("60") << 60 << 28;
    QTest::newRow("75") << 75 << 55;
    QTest::newRow("99") << 99 << 98;
    QTest::newRow("100") << 100 << 100;
}

void TestSettingsWindowControls::smoothSpeedMapping()
{
    QFETCH(int, position);
    QFETCH(int, speed);
    // speedOfSlider is a static member, so no window is built.
    QCOMPARE(SmoothLinesWindow::speedOfSlider(position), speed);
}

// The speed slider's maximum follows the wavelength as length minus 2, as 251 giving 249 and 20
// giving 18 show, and it never drops below 2.
void TestSettingsWindowControls::waveSpeedFollowsTheWavelength()
{
    PelkCore pelkcore;
    auto window = makeWindow(pelk::Wave, &pelkcore);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    auto* length = window->findChild<QSpinBox*>(QStringLiteral("sbox_WLength"));
    auto* speed = window->findChild<QAbstractSlider*>(QStringLiteral("sld_speed"));
    // A fresh window offers the form's 2 to 48.
    QCOMPARE(speed->maximum(), 48);
    // setValue emits valueChanged just as a user edit does, so the slider's range is updated at
    // once.
    length->setValue(251);
    QCOMPARE(speed->maximum(), 249);
    // 100 lies inside the widened range of 2 to 249, so it is stored as is.
    windowdriver::operate(speed, QStringLiteral("100"));
    QCOMPARE(pelkcore.animationSettings.waveSetting.phaseShift, 100);
    // 250 to 20 in one step: the slider moves down to 18 and stores it.
    length->setValue(20);
    QCOMPARE(speed->maximum(), 18);
    QCOMPARE(speed->value(), 18);
    QCOMPARE(pelkcore.animationSettings.waveSetting.phaseShift, 18);
    // Wavelength 4 or less holds the speed at 2.
    windowdriver::operate(length, QStringLiteral("4"));
    QCOMPARE(speed->maximum(), 2);
    QCOMPARE(pelkcore.animationSettings.waveSetting.phaseShift, 2);
    QCOMPARE(pelkcore.animationSettings.waveSetting.waveLenght, 4);
}

// A bar width set by hand is overwritten when the band count changes. The 2 becomes 8, which is
// 800 / 100 at the default width of 800, in both the field and the settings.
void TestSettingsWindowControls::bandCountRewritesBarWidth()
{
    PelkCore pelkcore;
    auto window = makeWindow(pelk::InteractiveSpectrum, &pelkcore);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    auto* width = window->findChild<QLineEdit*>(QStringLiteral("txt_BarWidth"));
    windowdriver::operate(width, QStringLiteral("2"));
    QCOMPARE(pelkcore.animationSettings.interSettings.bandWidth, 2);
    windowdriver::operate(window->findChild<QLineEdit*>(QStringLiteral("txt_NumbOfBand")), QStringLiteral("100"));
    QCOMPARE(width->text(), QStringLiteral("8"));
    QCOMPARE(pelkcore.animationSettings.interSettings.bandWidth, 8);
}

// QTEST_MAIN creates the QApplication that the windows need.
QTEST_MAIN(TestSettingsWindowControls)
#include "tst_settingswindowcontrols.moc"
