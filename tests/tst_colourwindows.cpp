// The colour settings windows (simple colour, colour breath, colour wave,
// rainbow): each control driven with QTest events reaches the record, the
// control shows what was stored, and the running preview draws with it. The
// colour-wave strip is held within the frame.
#include "settingswindowrig.h"

#include <set>

using namespace previewtest;
using pelk::AnimationDynamicParams;
using pelk::AnimationSettings;

namespace {

// Each pixel's three bytes go into a set, so the result runs from 1 for a uniform row up to
// frame.cols.
int distinctColoursInRow(const cv::Mat& frame, int row)
{
    std::set<std::tuple<int, int, int>> colours;
    for (int x = 0; x < frame.cols; ++x) {
        const cv::Vec3b p = frame.at<cv::Vec3b>(row, x);
        colours.insert({p[0], p[1], p[2]});
    }
    return int(colours.size());
}

// Returns a message when the frame is not 120 by 90. Otherwise it returns expect's result for
// whether any byte is nonzero.
QString drawnWhole(const cv::Mat& frame)
{
    if (frame.cols != 120 || frame.rows != 90)
        return QStringLiteral("frame %1 x %2").arg(frame.cols).arg(frame.rows);
    // reshape(1) views the three-channel frame as one channel, because countNonZero accepts only
    // single-channel input.
    return expect(cv::countNonZero(frame.reshape(1)) > 0, "a black frame");
}

} // namespace

class TestColourWindows : public QObject {
    Q_OBJECT

private slots:
    void controlsReachRecordAndPreview_data();
    void controlsReachRecordAndPreview();
    void simpleColourHasNoControls();
    void waveControlsMarkTheSettingsChanged();
    void rainbowReloadShowsSliderSteps();
};

void TestColourWindows::controlsReachRecordAndPreview_data()
{
    // Each row below fills the columns in this order: animation type, control object name, what to
    // do to the control, a reader of the stored field, the value it should hold, and a check of
    // the drawn frame.
    addRowColumns();

    const Drawn whole = [](const cv::Mat& f, const AnimationDynamicParams&) { return drawnWhole(f); };
    // The click toggles the checkbox, and the record then reads 1.0.
    QTest::newRow("breath colour change") << int(pelk::ColorBreath) << "cBo_ChangeColor" << "click"
                                          << Read([](const AnimationSettings& s) { return s.colorBreathSettings.ChangeColor; })
                                          << 1.0
                                          << Drawn([](const cv::Mat& f, const AnimationDynamicParams&) {
                                                 // One colour over the whole frame, at some brightness.
                                                 return expect(distinctColoursInRow(f, 0) == 1
                                                                   && distinctColoursInRow(f, 89) == 1
                                                                   && f.at<cv::Vec3b>(0, 0) == f.at<cv::Vec3b>(89, 119),
                                                               "not one colour");
                                             });
    const Read zoom = [](const AnimationSettings& s) { return s.colorWaveSetting.ZoomVal; };
    QTest::newRow("wave strip 40") << int(pelk::Colorwave) << "sld_thicknees" << "40" << zoom << 40.0 << whole;
    // Asking for 150 stores 120, the width of the preview frame, so the strip never exceeds the
    // frame.
    QTest::newRow("wave strip wider than the frame") << int(pelk::Colorwave) << "sld_thicknees" << "150" << zoom
                                                     << 120.0 << whole;
    // One click leaves RandomColor false, so the strip is drawn in a fixed colour.
    QTest::newRow("wave fixed colour") << int(pelk::Colorwave) << "cbox_RandomColor" << "click"
                                       << Read([](const AnimationSettings& s) { return s.colorWaveSetting.RandomColor; })
                                       << 0.0 << whole;
    // On the 100-column canvas a width of 50 gives two columns, so a row holds at most a dozen
    // distinct colours.
    QTest::newRow("rainbow wide columns")
        << int(pelk::Rainbow) << "sld_Zoom" << "50"
        << Read([](const AnimationSettings& s) { return s.rainbowSetting.columnWidth; }) << 50.0
        << Drawn([](const cv::Mat& f, const AnimationDynamicParams&) {
               const int n = distinctColoursInRow(f, 45);
               return expect(n <= 12, QStringLiteral("%1 colours across a row of two columns").arg(n));
           });
    QTest::newRow("rainbow smoothness 100")
        << int(pelk::Rainbow) << "sld_Smoothness" << "100"
        << Read([](const AnimationSettings& s) { return s.rainbowSetting.smoothness; }) << 0.1
        << Drawn([](const cv::Mat& f, const AnimationDynamicParams&) {
               // A colour cycle every ten columns of the 100-column canvas, where the
               // default spreads half a cycle over the whole width.
               const int n = distinctColoursInRow(f, 45);
               return expect(n >= 5 && n <= 30, QStringLiteral("%1 colours across a row").arg(n));
           });
    QTest::newRow("rainbow smoothness 1") << int(pelk::Rainbow) << "sld_Smoothness" << "1"
                                          << Read([](const AnimationSettings& s) { return s.rainbowSetting.smoothness; })
                                          << 0.001 << whole;
    QTest::newRow("rainbow speed 1")
        << int(pelk::Rainbow) << "sld_Speed" << "1"
        << Read([](const AnimationSettings& s) { return s.rainbowSetting.scrollSpeed; }) << 0.1
        << Drawn([](const cv::Mat&, const AnimationDynamicParams& d) {
               // Two per frame before, 0.1 per frame since (a few frames): off the even numbers.
               const double rest = std::fmod(d.rainbow_phaseOffset, 2.0);
               return expect(rest > 0.05 && rest < 1.95, QStringLiteral("phase %1").arg(d.rainbow_phaseOffset));
           });
}

void TestColourWindows::controlsReachRecordAndPreview()
{
    // Drives the control named in the fetched row, then compares the stored value and runs the
    // frame check.
    checkTableRow();
}

void TestColourWindows::simpleColourHasNoControls()
{
    // The lambda sets the record's colour before the window and the preview start.
    SettingsRig rig(pelk::SimpleColor, [](AnimationSettings& s) { s.simpleSettings.color = QColor(10, 20, 30); });
    QVERIFY(rig.window->fields().isEmpty());
    QCOMPARE(rig.window->size(), QSize(271, 431));
    QVERIFY(rig.preview->waitFrames(1));
    const cv::Mat frame = rig.preview->lastFrame();
    // Every pixel must equal the stored colour, so the count equals the pixel total.
    QCOMPARE(pixelsOf(frame, QColor(10, 20, 30)), frame.cols * frame.rows);
}

void TestColourWindows::waveControlsMarkTheSettingsChanged()
{
    SettingsRig rig(pelk::Colorwave);
    QVERIFY(!rig.pelkcore.animationSettings.colorWaveSetting.isSettingChanged);
    rig.drive(QStringLiteral("sld_thicknees"), QStringLiteral("3"));
    QVERIFY(rig.pelkcore.animationSettings.colorWaveSetting.isSettingChanged);
    // The flag is cleared through editAnimationSettings, so the checkbox is shown to set it again
    // on its own.
    rig.pelkcore.editAnimationSettings([](AnimationSettings& s) { s.colorWaveSetting.isSettingChanged = false; });
    rig.drive(QStringLiteral("cbox_RandomColor"), QStringLiteral("click"));
    QVERIFY(rig.pelkcore.animationSettings.colorWaveSetting.isSettingChanged);
}

void TestColourWindows::rainbowReloadShowsSliderSteps()
{
    PelkCore pelkcore;
    // The window is made without the rig or a preview, and the unique_ptr deletes it at the end.
    std::unique_ptr<AnimationSettingsWindow> w(SettingsWindowFactory::create(pelk::Rainbow, &pelkcore));
    auto* speed = w->findChild<QSlider*>(QStringLiteral("sld_Speed"));
    auto* smooth = w->findChild<QSlider*>(QStringLiteral("sld_Smoothness"));
    // The number's text is captured, so the check below shows that reloading rewrote nothing.
    const QByteArray before = QByteArray::number(pelkcore.animationSettings.rainbowSetting.smoothness);
    w->updateValues(); // the form defaults equal the record's: nothing changes
    // Speed 20 matches a scrollSpeed of 2, and smoothness 5 matches 0.005.
    QCOMPARE(speed->value(), 20);
    QCOMPARE(smooth->value(), 5);
    QCOMPARE(QByteArray::number(pelkcore.animationSettings.rainbowSetting.smoothness), before);

    pelkcore.editAnimationSettings([](AnimationSettings& s) {
        s.rainbowSetting.smoothness = 0.0274;
        s.rainbowSetting.scrollSpeed = 4.5;
    });
    w->updateValues();
    // 0.0274 * 1000 = 27.4 shows as 27, and 4.5 * 10 shows as 45.
    QCOMPARE(smooth->value(), 27);
    QCOMPARE(speed->value(), 45);
    // Reloading writes the slider step back, so 27 / 1000 = 0.027 replaces 0.0274.
    QCOMPARE(pelkcore.animationSettings.rainbowSetting.smoothness, 0.027);
}

QTEST_MAIN(TestColourWindows)
#include "tst_colourwindows.moc"
