// The settings-window base and its validated setters, shown with a small
// window: a form built in code plus a table of fields.
#include "Animations/animationsettingswindow.h"
#include "engine/drawing/animationsettingsjson.h"
#include "engine/model/pelkcore.h"
#include "settingswindowdriver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>
#include <QtTest>

using pelk::AnimationSettings;

namespace {

// A window in the shape every settings window takes: its controls with their
// form defaults, then the table.
class DemoWindow : public AnimationSettingsWindow {
public:
    // Counts runs of the check box field's after hook; the tests read it to tell user clicks,
    // which run the hook, from building and reloads, which must not.
    int recolours = 0;

    // Builds the controls with form defaults that differ from the record and then binds the table;
    // the tests expect binding to write nothing into the record and to replace each control's
    // range with the range its field names.
    DemoWindow(PelkCore* pelkcore, QWidget* parent = nullptr)
        : AnimationSettingsWindow(pelkcore, parent)
    {
        auto* central = new QWidget(this);
        central->setObjectName(QStringLiteral("centralwidget"));
        setCentralWidget(central);
        resize(271, 431);
        // Every spin box starts with range 0..99, so a test reading back the table's range proves
        // that binding overwrote it.
        auto spin = [&](const char* name, int y, int value) {
            auto* s = new QSpinBox(central);
            s->setObjectName(QString::fromLatin1(name));
            s->setGeometry(10, y, 80, 22);
            s->setRange(0, 99);
            s->setValue(value);
            return s;
        };
        // 30 is deliberately not what the record holds; the first test checks that the box keeps
        // 30 while the record keeps its own value.
        spin("sBox_NumbBubble", 10, 30);
        spin("sBox_LowerVel", 40, 15);
        spin("sBox_UpperVel", 70, 25);
        spin("sBox_RayNumb", 100, 10);
        // The slider's 0..99 range is a form default only; the scaled field later divides the
        // position by 100, and the tests expect a bound range of 1..50.
        auto* slider = new QSlider(Qt::Horizontal, central);
        slider->setObjectName(QStringLiteral("sld_smoothQuantity"));
        slider->setGeometry(10, 130, 251, 16);
        slider->setRange(0, 99);
        slider->setValue(5);
        auto* check = new QCheckBox(QStringLiteral("Random Color"), central);
        check->setObjectName(QStringLiteral("cBox_RandomColor"));
        check->setGeometry(10, 160, 151, 22);
        // Starting checked lets a single click in a test turn RandomColor to false.
        check->setChecked(true);
        auto* combo = new QComboBox(central);
        combo->setObjectName(QStringLiteral("cbox_Alignment"));
        combo->setGeometry(10, 190, 100, 22);
        // Item order must match the QList of alignments given to the choice field, since index 1
        // stands for Center and the next index down for Bottom.
        combo->addItems({QStringLiteral("Top"), QStringLiteral("Center"), QStringLiteral("Bottom")});
        combo->setCurrentIndex(1);
        // Line edits get no range; their rules come entirely from the field that reads their text.
        auto edit = [&](const char* name, int y, const QString& text) {
            auto* e = new QLineEdit(text, central);
            e->setObjectName(QString::fromLatin1(name));
            e->setGeometry(10, y, 80, 22);
        };
        edit("txt_SinThick", 220, QStringLiteral("2"));
        edit("txt_SinFreq", 250, QStringLiteral("50"));
        edit("txt_Text", 280, QStringLiteral("Talumox"));

        using namespace fields;
        namespace r = pelk::ranges;
        // Built apart from the list so its after hook can be attached before binding; the hook
        // receives the stored value, unused here.
        SettingsField recolour = flag(QStringLiteral("cBox_RandomColor"), &AnimationSettings::bubbleSetting,
                                      &pelk::BubblesSetting::RandomColor);
        recolour.after = [this](int) { ++recolours; };
        // whenEmpty makes an emptied box store 1, and writeBack rewrites the box with what was
        // stored, so a typed "0" or an overlong number is shown as the clamped value.
        SettingsField thickness = integer(QStringLiteral("txt_SinThick"), &AnimationSettings::sinCosGraphSetting,
                                          &pelk::SinCosGraphSetting::SinThickness, r::sinCosThickness);
        thickness.whenEmpty = 1;
        thickness.writeBack = true;
        // OutOfRange::Keep leaves the last accepted value in place and the box text untouched, so
        // a rejected 0 never becomes a divisor.
        SettingsField frequency =
            integer(QStringLiteral("txt_SinFreq"), &AnimationSettings::sinCosGraphSetting,
                    &pelk::SinCosGraphSetting::Sinfrequency, r::sinCosFrequency, OutOfRange::Keep);
        // Order in this list is significant: pairBoundsRefuseDisorder picks the lower and upper
        // velocity fields by positions 1 and 2.
        bindFields({
            integer(QStringLiteral("sBox_NumbBubble"), &AnimationSettings::bubbleSetting,
                    &pelk::BubblesSetting::numBubbles, r::bubbleCount),
            lowerBound(QStringLiteral("sBox_LowerVel"), &AnimationSettings::stepperSetting,
                       &pelk::StepperSetting::lowerVel, &pelk::StepperSetting::upperVel, r::stepperVelocity),
            upperBound(QStringLiteral("sBox_UpperVel"), &AnimationSettings::stepperSetting,
                       &pelk::StepperSetting::lowerVel, &pelk::StepperSetting::upperVel, r::stepperVelocity),
            dependent(QStringLiteral("sBox_RayNumb"), &AnimationSettings::raySetting, &pelk::RaysSetting::rayNumber,
                      r::rayCount, [](const AnimationSettings& s) { return pelk::rayCountRange(s.height); }),
            scaled(QStringLiteral("sld_smoothQuantity"), &AnimationSettings::plasmaSetting,
                   &pelk::PlasmaSetting::smoothQuantity, 100.0, r::plasmaSmooth),
            recolour,
            choice(QStringLiteral("cbox_Alignment"), &AnimationSettings::waveSetting,
                   &pelk::WaveSetting::waveAligment, QList<pelk::WaveAlignment>{pelk::Top, pelk::Center, pelk::Bottom}),
            thickness,
            frequency,
            text(QStringLiteral("txt_Text"), &AnimationSettings::sldTextSetting, &pelk::SlidingTextSetting::text,
                 QStringLiteral(" ")),
        });
    }

    // Looks a control up by object name; findChild returns null when no child has that name or
    // type.
    template <class W>
    W* control(const char* name) const
    {
        return findChild<W*>(QString::fromLatin1(name));
    }
};

// Serialises the whole record, so comparing two results detects a write to any setting at all.
QByteArray fileText(const AnimationSettings& s)
{
    return AnimationSettingsJson::toText(s, 0);
}

// Selecting first makes the keys replace the old text; for empty input a Backspace deletes the
// selection so the box is cleared through key events, as a user would do it, rather than through
// setText.
void typeInto(QLineEdit* box, const QString& keys)
{
    box->setFocus();
    box->selectAll();
    if (keys.isEmpty())
        QTest::keyClick(box, Qt::Key_Backspace);
    else
        QTest::keyClicks(box, keys);
}

} // namespace

// Each private slot is run by QtTest as one test; a slot ending in _data supplies rows for the
// slot of the same name.
class TestAnimationSettingsWindow : public QObject {
    Q_OBJECT

private slots:
    void buildingWritesNothingAndRangesComeFromTheTable();
    void controlsStoreThroughTheirSetters();
    void textBoxesApplyTheirRule_data();
    void textBoxesApplyTheirRule();
    void pairBoundsRefuseDisorder_data();
    void pairBoundsRefuseDisorder();
    void dependentRangeFollowsTheFrame();
    void reloadWritesBackOnlyWhatChanged();
    void reloadRepairsWhatTheControlCannotShow();
    void everyStorableValueNeedsNoRepair();
    void settersKeepDrawingPreconditions();
};

// The record holds 200 bubbles and an unchecked colour box while the form shows 30 and checked;
// building must leave the record unchanged and the hook unrun.
void TestAnimationSettingsWindow::buildingWritesNothingAndRangesComeFromTheTable()
{
    PelkCore pelkcore;
    pelkcore.animationSettings.bubbleSetting.numBubbles = 200; // the form shows 30
    pelkcore.animationSettings.bubbleSetting.RandomColor = false;
    const QByteArray before = fileText(pelkcore.animationSettings);
    DemoWindow w(&pelkcore);
    QCOMPARE(fileText(pelkcore.animationSettings), before);
    auto* count = w.control<QSpinBox>("sBox_NumbBubble");
    QCOMPARE(count->minimum(), pelk::ranges::bubbleCount.lo);
    QCOMPARE(count->maximum(), pelk::ranges::bubbleCount.hi);
    QCOMPARE(count->value(), 30);
    auto* slider = w.control<QSlider>("sld_smoothQuantity");
    // These bounds come from the scaled field's range, not from the 0..99 set in the constructor.
    QCOMPARE(slider->minimum(), 1);
    QCOMPARE(slider->maximum(), 50);
    QCOMPARE(w.recolours, 0);
}

void TestAnimationSettingsWindow::controlsStoreThroughTheirSetters()
{
    PelkCore pelkcore;
    DemoWindow w(&pelkcore);
    // The window must be shown and exposed so focus and key clicks reach the controls.
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const AnimationSettings& s = pelkcore.animationSettings;

    // Every keystroke of a spin box counts: 1, 12, 120.
    auto* count = w.control<QSpinBox>("sBox_NumbBubble");
    count->setFocus();
    count->selectAll();
    // After selectAll the first digit replaces the text, so the value goes 1, then appending 2 and
    // 0 gives 12 and 120, each stored as typed.
    QTest::keyClick(count, Qt::Key_1);
    QCOMPARE(s.bubbleSetting.numBubbles, 1);
    QTest::keyClicks(count, QStringLiteral("20"));
    QCOMPARE(s.bubbleSetting.numBubbles, 120);

    auto* slider = w.control<QSlider>("sld_smoothQuantity");
    slider->setFocus();
    // End moves to the slider maximum 50, stored as 50 / 100 = 0.5; one Left step gives 49 and
    // 0.49.
    QTest::keyClick(slider, Qt::Key_End);
    QCOMPARE(s.plasmaSetting.smoothQuantity, 0.5);
    QTest::keyClick(slider, Qt::Key_Left);
    QCOMPARE(s.plasmaSetting.smoothQuantity, 49 / 100.0);

    auto* check = w.control<QCheckBox>("cBox_RandomColor");
    // A click eight pixels in lands on the indicator and toggles checked to unchecked, running the
    // after hook exactly once.
    QTest::mouseClick(check, Qt::LeftButton, Qt::NoModifier, QPoint(8, check->height() / 2));
    QCOMPARE(s.bubbleSetting.RandomColor, false);
    QCOMPARE(w.recolours, 1);

    auto* combo = w.control<QComboBox>("cbox_Alignment");
    combo->setFocus();
    // Down moves from index 1, Center, to index 2, Bottom.
    QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(s.waveSetting.waveAligment, pelk::Bottom);

    typeInto(w.control<QLineEdit>("txt_Text"), QStringLiteral("Hi"));
    QCOMPARE(s.sldTextSetting.text, QStringLiteral("Hi"));
    // Clearing the text stores the field's fallback " ", while the box itself stays empty because
    // this field has no writeBack.
    typeInto(w.control<QLineEdit>("txt_Text"), QString());
    QCOMPARE(s.sldTextSetting.text, QStringLiteral(" "));
    QCOMPARE(w.control<QLineEdit>("txt_Text")->text(), QString());
}

void TestAnimationSettingsWindow::textBoxesApplyTheirRule_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("shown");
    // Thickness: clamped to 1..32767, an empty box reads 1, the box shows the stored number.
    QTest::newRow("thickness typed") << "txt_SinThick" << "7" << 7 << "7";
    QTest::newRow("thickness emptied") << "txt_SinThick" << "" << 1 << "1";
    QTest::newRow("thickness zero") << "txt_SinThick" << "0" << 1 << "1";
    QTest::newRow("thickness negative") << "txt_SinThick" << "-5" << 1 << "1";
    QTest::newRow("thickness letters") << "txt_SinThick" << "ab" << 1 << "1";
    QTest::newRow("thickness huge") << "txt_SinThick" << "99999999999" << 32767 << "32767";
    // Frequency: a divisor; 0, negatives and letters keep the last good value.
    QTest::newRow("frequency typed") << "txt_SinFreq" << "80" << 80 << "80";
    // 50 is the form default from the constructor, kept because the Keep rule refuses the input.
    QTest::newRow("frequency zero") << "txt_SinFreq" << "0" << 50 << "0";
    QTest::newRow("frequency emptied") << "txt_SinFreq" << "" << 50 << "";
    QTest::newRow("frequency negative") << "txt_SinFreq" << "-3" << 50 << "-3";
    QTest::newRow("frequency letters") << "txt_SinFreq" << "x" << 50 << "x";
}

void TestAnimationSettingsWindow::textBoxesApplyTheirRule()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(int, stored);
    QFETCH(QString, shown);
    PelkCore pelkcore;
    DemoWindow w(&pelkcore);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The box name comes from the data row, so findChild is called directly with a QString.
    auto* edit = w.findChild<QLineEdit*>(box);
    typeInto(edit, typed);
    const auto& r = pelkcore.animationSettings.sinCosGraphSetting;
    // Both boxes write into sinCosGraphSetting, so the row's box name decides which member to
    // compare.
    QCOMPARE(box == QLatin1String("txt_SinThick") ? r.SinThickness : r.Sinfrequency, stored);
    QCOMPARE(edit->text(), shown);
}

void TestAnimationSettingsWindow::pairBoundsRefuseDisorder_data()
{
    QTest::addColumn<int>("lower");
    QTest::addColumn<int>("upper");
    QTest::addColumn<bool>("setLower");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("lowerAfter");
    QTest::addColumn<int>("upperAfter");
    // Every row starts from lower 15 and upper 25; an accepted value must stay strictly on its
    // side of the other bound, and any refused one leaves both untouched.
    QTest::newRow("lower below upper") << 15 << 25 << true << 20 << 20 << 25;
    QTest::newRow("lower equal to upper refused") << 15 << 25 << true << 25 << 15 << 25;
    QTest::newRow("lower above upper refused") << 15 << 25 << true << 30 << 15 << 25;
    QTest::newRow("lower 0 refused") << 15 << 25 << true << 0 << 15 << 25;
    QTest::newRow("upper above lower") << 15 << 25 << false << 16 << 15 << 16;
    QTest::newRow("upper equal to lower refused") << 15 << 25 << false << 15 << 15 << 25;
    QTest::newRow("upper 0 refused") << 15 << 25 << false << 0 << 15 << 25;
    // 251 lies beyond r::stepperVelocity, so it is refused even though it keeps the order.
    QTest::newRow("upper beyond range refused") << 15 << 25 << false << 251 << 15 << 25;
}

void TestAnimationSettingsWindow::pairBoundsRefuseDisorder()
{
    QFETCH(int, lower);
    QFETCH(int, upper);
    QFETCH(bool, setLower);
    QFETCH(int, value);
    QFETCH(int, lowerAfter);
    QFETCH(int, upperAfter);
    PelkCore pelkcore;
    DemoWindow w(&pelkcore);
    // Values go in the struct's declaration order, upper velocity before lower.
    pelkcore.animationSettings.stepperSetting = {upper, lower};
    // Index 1 is the lowerBound field and index 2 the upperBound field in the bindFields list.
    const SettingsField& f = w.fields()[setLower ? 1 : 2];
    // Calling store directly applies the setter's rules without any control or signal involved.
    f.store(pelkcore.animationSettings, value);
    QCOMPARE(pelkcore.animationSettings.stepperSetting.lowerVel, lowerAfter);
    QCOMPARE(pelkcore.animationSettings.stepperSetting.upperVel, upperAfter);
}

void TestAnimationSettingsWindow::dependentRangeFollowsTheFrame()
{
    PelkCore pelkcore;
    // A 50-row frame makes rayCountRange cap the ray count at 50, below what the box allows.
    pelkcore.animationSettings.height = 50;
    DemoWindow w(&pelkcore);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* rays = w.control<QSpinBox>("sBox_RayNumb");
    // 80 is accepted by the box but clamped to 50 by the range computed from the frame.
    rays->setValue(80); // the box allows 100, the 50-row frame only 50 rays
    QCOMPARE(pelkcore.animationSettings.raySetting.rayNumber, 50);
    rays->setValue(30);
    QCOMPARE(pelkcore.animationSettings.raySetting.rayNumber, 30);
}

void TestAnimationSettingsWindow::reloadWritesBackOnlyWhatChanged()
{
    PelkCore pelkcore;
    DemoWindow w(&pelkcore);
    // Reloading shows the record in the controls without running the check box hook.
    w.updateValues(); // controls now show the record
    QCOMPARE(w.recolours, 0);
    QCOMPARE(w.control<QSpinBox>("sBox_NumbBubble")->value(), pelkcore.animationSettings.bubbleSetting.numBubbles);

    // A record read from a file: 0.29 sits between two slider steps.
    pelkcore.animationSettings.plasmaSetting.smoothQuantity = 0.29;
    pelkcore.animationSettings.bubbleSetting.RandomColor = false;
    pelkcore.animationSettings.sldTextSetting.text = QStringLiteral("Show");
    pelkcore.animationSettings.sinCosGraphSetting.SinThickness = 9;
    w.updateValues();
    // In double arithmetic 0.29 * 100 falls just below 29, so the slider takes 28; since the
    // control cannot show 0.29, the record is rewritten to 28 / 100.
    QCOMPARE(w.control<QSlider>("sld_smoothQuantity")->value(), 28); // 0.29 x 100 is just below 29
    QCOMPARE(pelkcore.animationSettings.plasmaSetting.smoothQuantity, 0.28);
    QVERIFY(!w.control<QCheckBox>("cBox_RandomColor")->isChecked());
    QCOMPARE(w.recolours, 0); // check boxes never run from a reload
    QCOMPARE(w.control<QLineEdit>("txt_Text")->text(), QStringLiteral("Show"));
    QCOMPARE(w.control<QLineEdit>("txt_SinThick")->text(), QStringLiteral("9"));

    // A value the slider already shows is left as it is.
    pelkcore.animationSettings.plasmaSetting.smoothQuantity = 0.285;
    w.updateValues();
    QCOMPARE(pelkcore.animationSettings.plasmaSetting.smoothQuantity, 0.285);
}

void TestAnimationSettingsWindow::reloadRepairsWhatTheControlCannotShow()
{
    PelkCore pelkcore;
    DemoWindow w(&pelkcore);
    // Stores 250, the box's upper limit, so the later reload cannot change the box's value.
    w.control<QSpinBox>("sBox_NumbBubble")->setValue(250);
    // The record holds more than the box allows, and the box already shows its maximum.
    pelkcore.animationSettings.bubbleSetting.numBubbles = 5000;
    // The box clamps 5000 to the 250 it already shows, yet the record is still repaired to 250: an
    // out-of-range record is fixed even when the control's value does not change.
    w.updateValues();
    QCOMPARE(w.control<QSpinBox>("sBox_NumbBubble")->value(), 250);
    QCOMPARE(pelkcore.animationSettings.bubbleSetting.numBubbles, 250);
}

void TestAnimationSettingsWindow::everyStorableValueNeedsNoRepair()
{
    // Whatever a control can send, the stored record is one the file reader
    // would keep as it is: nothing a window stores can reach a drawing unrepaired.
    PelkCore pelkcore;
    // A 50-row frame gives the ray field a frame-dependent limit for the probes to exceed.
    pelkcore.animationSettings.height = 50;
    DemoWindow w(&pelkcore);
    // Probes sit on both sides of the boundaries the fields use, 0, 1, 50, 100, 250 and 32767, and
    // at the int extremes to catch overflow when scaling or clamping.
    const QList<int> probes{INT_MIN, -100000, -1, 0, 1, 2, 49, 50, 51, 99, 100, 101, 249, 250, 251, 32767, 32768,
                            INT_MAX};
    // The driver returns an empty string when every probe stored a value needing no repair,
    // otherwise a description used as the failure message.
    const QString failed = windowdriver::storeNeedingRepair(w.fields(), pelkcore.animationSettings, probes);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
}

void TestAnimationSettingsWindow::settersKeepDrawingPreconditions()
{
    // Values the drawings cannot take (zero divisors, thickness below their
    // minimum, disordered random bounds, counts beyond the frame), each sent to
    // the setter built on the field's shared range.
    using namespace fields;
    namespace r = pelk::ranges;
    using S = AnimationSettings;
    // Each case pairs a standalone field with an input, a reader for the member it writes and the
    // value expected after store.
    struct Case {
        const char* name;
        SettingsField field;
        int input;
        std::function<int(const S&)> result;
        int expected;
    };
    const auto nightSky = &S::nightSkySetting;
    using Night = pelk::NightSkySetting;
    const QList<Case> cases{
        {"wave fountain count 0", integer("f", &S::waveSetting, &pelk::WaveSetting::fountainNumb, r::waveFountains), 0,
         [](const S& s) { return s.waveSetting.fountainNumb; }, 1},
        {"wave length 0", integer("f", &S::waveSetting, &pelk::WaveSetting::waveLenght, r::waveLength), 0,
         [](const S& s) { return s.waveSetting.waveLenght; }, 1},
        {"audio bar count 0", integer("f", &S::audioSetting, &pelk::AudioSpectrumS::fountainNumb, r::audioFountains),
         0, [](const S& s) { return s.audioSetting.fountainNumb; }, 1},
        {"interactive band count 0",
         integer("f", &S::interSettings, &pelk::InteractiveSpectrumSetting::numbOfBand, r::interBandCount), 0,
         [](const S& s) { return s.interSettings.numbOfBand; }, 1},
        {"cross-line distance 0",
         integer("f", &S::crossLineSetting, &pelk::CrossLineSetting::distBtwLines, r::crossLineDistance), 0,
         [](const S& s) { return s.crossLineSetting.distBtwLines; }, 1},
        {"sine thickness 0", integer("f", &S::sinCosGraphSetting, &pelk::SinCosGraphSetting::SinThickness,
                                     r::sinCosThickness),
         0, [](const S& s) { return s.sinCosGraphSetting.SinThickness; }, 1},
        {"sine frequency 0 keeps the last", integer("f", &S::sinCosGraphSetting,
                                                    &pelk::SinCosGraphSetting::Sinfrequency, r::sinCosFrequency,
                                                    OutOfRange::Keep),
         0, [](const S& s) { return s.sinCosGraphSetting.Sinfrequency; }, 50},
        {"text thickness negative",
         integer("f", &S::sldTextSetting, &pelk::SlidingTextSetting::thickness, r::textThickness), -4,
         [](const S& s) { return s.sldTextSetting.thickness; }, 0},
        {"100 rays on a 50-row frame",
         dependent("f", &S::raySetting, &pelk::RaysSetting::rayNumber, r::rayCount,
                   [](const S& s) { return pelk::rayCountRange(s.height); }),
         100, [](const S& s) { return s.raySetting.rayNumber; }, 50},
        {"colour-wave strip wider than the frame",
         dependent("f", &S::colorWaveSetting, &pelk::ColorWaveSetting::ZoomVal, r::colorWaveZoom,
                   [](const S& s) { return pelk::colorWaveZoomRange(s.width); }),
         150, [](const S& s) { return s.colorWaveSetting.ZoomVal; }, 50},
        {"night upper on-time equal to the lower refused",
         upperBound("f", nightSky, &Night::lowerOnTime, &Night::upperOnTime, r::nightOnTime), 1000,
         [](const S& s) { return s.nightSkySetting.upperOnTime; }, 5000},
        {"night lower radius above the upper refused",
         lowerBound("f", nightSky, &Night::lowerRadiusLimit, &Night::upperRadiusLimit, r::nightRadius, true), 4,
         [](const S& s) { return s.nightSkySetting.lowerRadiusLimit; }, 1},
        {"night lower radius equal to the upper taken",
         lowerBound("f", nightSky, &Night::lowerRadiusLimit, &Night::upperRadiusLimit, r::nightRadius, true), 3,
         [](const S& s) { return s.nightSkySetting.lowerRadiusLimit; }, 3},
        {"radar thickness 0", integer("f", &S::radarCircleSetting, &pelk::RadarCircleSetting::beamThickness,
                                      r::radarThickness),
         0, [](const S& s) { return s.radarCircleSetting.beamThickness; }, 1},
    };
    // A fresh record per case keeps the defaults each expected value relies on.
    for (const Case& c : cases) {
        S s;
        s.width = 50;
        s.height = 50;
        c.field.store(s, c.input);
        // On failure the message names the case and the value actually stored.
        QVERIFY2(c.result(s) == c.expected,
                 qPrintable(QStringLiteral("%1: %2").arg(QString::fromLatin1(c.name)).arg(c.result(s))));
    }
}

// Generates main for this test class; the .moc include that follows is needed because the Q_OBJECT
// class is declared in this source file.
QTEST_MAIN(TestAnimationSettingsWindow)
#include "tst_animationsettingswindow.moc"
