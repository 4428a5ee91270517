// The night-sky and shooting-star settings windows: each control driven with
// QTest events reaches the record, the control shows what was stored, and the
// running preview draws with it. The night sky's radius and on-time bounds stay
// ordered: a bound that would cross the other is refused and the box shows the
// bound kept.
#include "settingswindowrig.h"

using namespace previewtest;
using pelk::AnimationDynamicParams;
using pelk::AnimationSettings;

namespace {

// Returns an empty string when the sky holds exactly count stars and every on-time lies in
// [lowerOnTime, upperOnTime). The upper bound is excluded, so with the defaults 1000 and 5000 a
// star on for 5000 ms fails.
QString starsAre(const AnimationDynamicParams& d, int count, int lowerOnTime, int upperOnTime)
{
    if (d.nightSkyStars.size() != count)
        return QStringLiteral("%1 stars, not %2").arg(d.nightSkyStars.size()).arg(count);
    for (const pelk::NightSkyStar& star : d.nightSkyStars)
        if (star.onTime < lowerOnTime || star.onTime >= upperOnTime)
            return QStringLiteral("a star on for %1 ms").arg(star.onTime);
    return {};
}

QString somethingLit(const cv::Mat& frame)
{
    // countNonZero needs a single channel; reshape(1) views all channels of the frame as one, so
    // any lit channel counts.
    return expect(cv::countNonZero(frame.reshape(1)) > 0, "nothing drawn");
}

} // namespace

class TestSkyWindows : public QObject {
    Q_OBJECT

private slots:
    void controlsReachRecordAndPreview_data();
    void controlsReachRecordAndPreview();
    void reloadShowsTheRecord();
};

void TestSkyWindows::controlsReachRecordAndPreview_data()
{
    // Each row gives the animation, the control's object name, the input (typed text, slider value
    // or "click"), a reader of the stored field, the value it must hold and a check on the
    // preview.
    addRowColumns();

    const Read count = [](const AnimationSettings& s) { return s.nightSkySetting.starNumber; };
    const Read lowerOn = [](const AnimationSettings& s) { return s.nightSkySetting.lowerOnTime; };
    const Read upperOn = [](const AnimationSettings& s) { return s.nightSkySetting.upperOnTime; };
    const Read lowerR = [](const AnimationSettings& s) { return s.nightSkySetting.lowerRadiusLimit; };
    const Read upperR = [](const AnimationSettings& s) { return s.nightSkySetting.upperRadiusLimit; };
    // The defaults 1000 and 5000 are the on-time bounds the record starts with. Rows that leave
    // the count alone expect the starting 50 stars.
    auto stars = [](int n, int lo = 1000, int hi = 5000) {
        return Drawn([=](const cv::Mat&, const AnimationDynamicParams& d) { return starsAre(d, n, lo, hi); });
    };
    const int sky = pelk::NightSky;
    QTest::newRow("star count") << sky << "sbox_StarCount" << "5" << count << 5.0 << stars(5);
    QTest::newRow("star count 0: empty sky") << sky << "sbox_StarCount" << "0" << count << 0.0 << stars(0);
    // The minus sign is not taken and the digit is, so "-1" stores 1.
    QTest::newRow("star count -1 refused sign") << sky << "sbox_StarCount" << "-1" << count << 1.0 << stars(1);
    // Typing past the box's ceiling stores the ceiling, 99.
    QTest::newRow("star count typed too high") << sky << "sbox_StarCount" << "9999" << count << 99.0 << stars(99);
    // Text with no digits changes nothing; the starting count 50 stays.
    QTest::newRow("star count letters") << sky << "sbox_StarCount" << "xy" << count << 50.0 << stars(50);
    // On-time bounds must stay strictly apart: a lower of 5000 against an upper of 5000 is
    // refused, and 1000 is kept.
    QTest::newRow("lower on-time equal to upper refused") << sky << "sbox_LowerOnTime" << "5000" << lowerOn << 1000.0
                                                          << stars(50);
    QTest::newRow("upper on-time below lower refused") << sky << "sbox_UpperOnTime" << "500" << upperOn << 5000.0
                                                       << stars(50);
    // An emptied box leaves the stored 5000 unchanged.
    QTest::newRow("upper on-time emptied") << sky << "sbox_UpperOnTime" << "" << upperOn << 5000.0 << stars(50);
    // Stars already on the sky keep their on-times.
    QTest::newRow("upper on-time raised") << sky << "sbox_UpperOnTime" << "80000" << upperOn << 80000.0 << stars(50);
    // With the upper radius at 3, a lower of 4 is refused and 1 kept. The next row shows that 3,
    // equal to the upper, is accepted, so radius bounds may meet, unlike on-times.
    QTest::newRow("lower radius above upper refused") << sky << "sbox_LowerRadius" << "4" << lowerR << 1.0 << stars(50);
    QTest::newRow("lower radius equal to upper") << sky << "sbox_LowerRadius" << "3" << lowerR << 3.0 << stars(50);
    QTest::newRow("upper radius below lower refused") << sky << "cbox_UpperRadius" << "0" << upperR << 3.0
                                                      << stars(50);
    // The slider's integer is stored as a hundredth: 35 becomes 0.35, and 1 below becomes 0.01.
    QTest::newRow("rising speed 35") << sky << "sldBar_RisinSpeed" << "35"
                                     << Read([](const AnimationSettings& s) { return s.nightSkySetting.risingSpeed; })
                                     << 0.35 << Drawn([](const cv::Mat& f, const AnimationDynamicParams&) { return somethingLit(f); });
    QTest::newRow("falling speed 1") << sky << "sldBar_FallingSpeed" << "1"
                                     << Read([](const AnimationSettings& s) { return s.nightSkySetting.fallingSpeed; })
                                     << 0.01 << stars(50);
    // "click" toggles the check box; checked is stored as 1.
    QTest::newRow("random star colour") << sky << "cbox_randomColor" << "click"
                                        << Read([](const AnimationSettings& s) { return s.nightSkySetting.randomColorState; })
                                        << 1.0 << stars(50);

    const int star = pelk::ShootingStar;
    // A preview with no shooting star fails outright. Otherwise the frame must have a lit pixel.
    const Drawn streak = [](const cv::Mat& f, const AnimationDynamicParams& d) {
        return d.shootingStars.isEmpty() ? QStringLiteral("no shooting star") : somethingLit(f);
    };
    QTest::newRow("tail length") << star << "sBox_TailLength" << "20"
                                 << Read([](const AnimationSettings& s) { return s.shootingStarSetting.tailLength; })
                                 << 20.0 << streak;
    // Letters are ignored and the starting thickness 5 stays, the same value the reload test reads
    // from a fresh window.
    QTest::newRow("thickness letters") << star << "sBox_Thickness" << "x"
                                       << Read([](const AnimationSettings& s) { return s.shootingStarSetting.thickness; })
                                       << 5.0 << streak;
    // The value is cut to the box's ceiling, 999.
    QTest::newRow("thickness typed too high") << star << "sBox_Thickness" << "99999"
                                              << Read([](const AnimationSettings& s) { return s.shootingStarSetting.thickness; })
                                              << 999.0 << streak;
    QTest::newRow("smooth 100") << star << "sld_smooth" << "100"
                                << Read([](const AnimationSettings& s) { return s.shootingStarSetting.smoothQuantity; })
                                << 100.0 << streak;
    QTest::newRow("speed 0 stores 0: the stars stand")
        << star << "sld_speed" << "0" << Read([](const AnimationSettings& s) { return s.shootingStarSetting.speed; })
        << 0.0 << Drawn([](const cv::Mat&, const AnimationDynamicParams& d) {
               // Stars start every tailLength / (speed / 2) frames: at speed 0 none does.
               for (const pelk::ShootingStarS& s : d.shootingStars)
                   if (s.posX < 10)
                       return QStringLiteral("a star started at speed 0");
               return QString();
           });
}

void TestSkyWindows::controlsReachRecordAndPreview()
{
    // Drives the control named in the current row and checks the record and the preview against
    // it.
    checkTableRow();
}

void TestSkyWindows::reloadShowsTheRecord()
{
    // A record from a clip: the boxes show it, sliders rounded toward zero.
    SettingsRig rig(pelk::NightSky, [](AnimationSettings& s) {
        s.nightSkySetting.lowerOnTime = 6000;
        s.nightSkySetting.upperOnTime = 9000;
        s.nightSkySetting.risingSpeed = 0.35;
    });
    QCOMPARE(rig.find<QSpinBox>(QStringLiteral("sbox_LowerOnTime"))->value(), 6000);
    QCOMPARE(rig.find<QSpinBox>(QStringLiteral("sbox_UpperOnTime"))->value(), 9000);
    // 0.35 is shown as 35 on the slider, the reverse of the hundredths stored when the slider is
    // dragged.
    QCOMPARE(rig.find<QSlider>(QStringLiteral("sldBar_RisinSpeed"))->value(), 35);
    // Loading the window left the record as it was.
    QCOMPARE(rig.pelkcore.animationSettings.nightSkySetting.lowerOnTime, 6000);

    // A new star count builds the stars with the reloaded on-times.
    rig.drive(QStringLiteral("sbox_StarCount"), QStringLiteral("8"));
    // Waits two frames so the inspected state comes from after the new count.
    QVERIFY(rig.preview->waitFrames(2));
    // The 8 new stars get on-times in [6000, 9000), the reloaded bounds, not the defaults.
    QCOMPARE(rig.preview->inspectState([](const AnimationDynamicParams& d) { return starsAre(d, 8, 6000, 9000); }),
             QString());

    SettingsRig shooting(pelk::ShootingStar);
    // A fresh shooting-star window shows the default record: tail 15, thickness 5.
    QCOMPARE(shooting.find<QSpinBox>(QStringLiteral("sBox_TailLength"))->value(), 15);
    QCOMPARE(shooting.find<QSpinBox>(QStringLiteral("sBox_Thickness"))->value(), 5);
}

QTEST_MAIN(TestSkyWindows)
#include "tst_skywindows.moc"
