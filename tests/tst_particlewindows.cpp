// The bubbles, rain and bouncing-ball settings windows: each control driven with
// QTest events reaches the record, the control shows what was stored, and the
// running preview draws the change (the particles rewritten at once where the
// window rewrites them).
#include "Animations/bouncingballwindow.h"
#include "settingswindowrig.h"

#include <QLabel>

using namespace previewtest;
using pelk::AnimationDynamicParams;
using pelk::AnimationSettings;

namespace {

// Returns an empty string when every particle passes `pred`, otherwise the text `what`; the empty
// string is what the inspectState checks below compare against as a pass.
template <class List, class Pred>
QString every(const List& list, const char* what, Pred pred)
{
    // An empty list is reported as a fault, so a check over a preview that made no particles
    // cannot pass just because no particle failed it.
    if (list.isEmpty())
        return QStringLiteral("no particles");
    for (const auto& p : list)
        if (!pred(p))
            return QString::fromLatin1(what);
    return {};
}

// Builds the fault text from both counts, so a preview holding 5 bubbles where 7 were wanted
// reports "5 particles, not 7".
QString countIs(int have, int want)
{
    return expect(have == want, QStringLiteral("%1 particles, not %2").arg(have).arg(want));
}

// Particle colours are compared channel by channel in red, green, blue order with a zero fourth
// channel, so QColor(10, 20, 30) matches only cv::Scalar(10, 20, 30, 0).
bool isColour(const cv::Scalar& c, const QColor& q)
{
    return c == cv::Scalar(q.red(), q.green(), q.blue(), 0);
}

} // namespace

class TestParticleWindows : public QObject {
    Q_OBJECT

private slots:
    // Each row gives, in order, the animation, a Prepare that edits the settings first, a
    // control's object name, what is typed or "click", a Read of the stored field, the value
    // expected there as a double, and a Drawn check on the preview's frame and particles.
    void controlsReachRecordAndPreview_data();
    void controlsReachRecordAndPreview();
    void randomSizeSwitchesTheBoxes();
    void recolouringBeforeThePreviewRanStoresTheFlagOnly();
};

void TestParticleWindows::controlsReachRecordAndPreview_data()
{
    addRowColumns(true);

    // Rows using `none` start from the default settings.
    const Prepare none = [](AnimationSettings&) {};
    // Readers shared by several rows; each stored field is compared as a double, so the boolean
    // flags further down read as 0.0 or 1.0.
    const Read bubbleCount = [](const AnimationSettings& s) { return s.bubbleSetting.numBubbles; };
    const Read rainCount = [](const AnimationSettings& s) { return s.rainSetting.rainfall_intensity; };
    const Read ballSize = [](const AnimationSettings& s) { return s.ballSetting.ballSize; };

    // Bubbles.
    QTest::newRow("bubble count") << int(pelk::Bubbles) << none << "sBox_NumbBubble" << "7" << bubbleCount << 7.0
                                  << Drawn([](const cv::Mat&, const AnimationDynamicParams& d) {
                                         return countIs(int(d.bubbles.size()), 7);
                                     });
    // Typing 999 must leave 99 in both the record and the preview's bubble list.
    QTest::newRow("bubble count typed too high") << int(pelk::Bubbles) << none << "sBox_NumbBubble" << "999"
                                                 << bubbleCount << 99.0
                                                 << Drawn([](const cv::Mat&, const AnimationDynamicParams& d) {
                                                        return countIs(int(d.bubbles.size()), 99);
                                                    });
    // Letters are not taken, so the stored count and the preview stay at 60.
    QTest::newRow("bubble count letters") << int(pelk::Bubbles) << none << "sBox_NumbBubble" << "abc" << bubbleCount
                                          << 60.0
                                          << Drawn([](const cv::Mat&, const AnimationDynamicParams& d) {
                                                 return countIs(int(d.bubbles.size()), 60);
                                             });
    // With the lower velocity prepared at 3 and 1 typed into the upper box, every bubble must move
    // at exactly 3, as if the upper box were a width added to the lower value.
    QTest::newRow("bubble velocity width 1")
        << int(pelk::Bubbles) << Prepare([](AnimationSettings& s) { s.bubbleSetting.DownVelocity = 3; })
        << "sboc_UpperVel" << "1" << Read([](const AnimationSettings& s) { return s.bubbleSetting.UpVelocity; }) << 1.0
        << Drawn([](const cv::Mat&, const AnimationDynamicParams& d) {
               return every(d.bubbles, "a bubble not at velocity 3", [](const pelk::Bubble& b) { return b.velocity == 3; });
           });
    // An emptied box must still leave 1 in the record, and every bubble velocity within 1..5.
    QTest::newRow("bubble lower velocity emptied")
        << int(pelk::Bubbles) << none << "sbox_LowerVel" << ""
        << Read([](const AnimationSettings& s) { return s.bubbleSetting.DownVelocity; }) << 1.0
        << Drawn([](const cv::Mat&, const AnimationDynamicParams& d) {
               return every(d.bubbles, "a bubble velocity outside 1..5",
                            [](const pelk::Bubble& b) { return b.velocity >= 1 && b.velocity <= 5; });
           });
    // Same width rule for radius: a lower radius of 6 with a width of 1 leaves every bubble at
    // radius 6.
    QTest::newRow("bubble radius width 1")
        << int(pelk::Bubbles) << Prepare([](AnimationSettings& s) { s.bubbleSetting.DownRadius = 6; })
        << "sbox_UpperR" << "1" << Read([](const AnimationSettings& s) { return s.bubbleSetting.UpRadius; }) << 1.0
        << Drawn([](const cv::Mat&, const AnimationDynamicParams& d) {
               return every(d.bubbles, "a bubble radius not 6", [](const pelk::Bubble& b) { return b.radius == 6; });
           });
    // The typed minus sign is dropped, so 9 is stored and radii must fall within 9..18.
    QTest::newRow("bubble radius negative typed")
        << int(pelk::Bubbles) << none << "sbox_LowerR" << "-9"
        << Read([](const AnimationSettings& s) { return s.bubbleSetting.DownRadius; }) << 9.0
        << Drawn([](const cv::Mat&, const AnimationDynamicParams& d) {
               return every(d.bubbles, "a bubble radius outside 9..18",
                            [](const pelk::Bubble& b) { return b.radius >= 9 && b.radius < 19; });
           });
    // The click clears the random-colour flag; each bubble must then carry the default bubble
    // colour, and only when none differs is the frame checked for pixels of that colour.
    QTest::newRow("bubble fixed colour")
        << int(pelk::Bubbles) << none << "cbox_RandomColor" << "click"
        << Read([](const AnimationSettings& s) { return s.bubbleSetting.RandomColor; }) << 0.0
        << Drawn([](const cv::Mat& frame, const AnimationDynamicParams& d) {
               const QColor c = AnimationSettings().bubbleSetting.bubbleColor;
               const QString fault =
                   every(d.bubbles, "a bubble not in the bubble colour", [&](const pelk::Bubble& b) { return isColour(b.color, c); });
               return fault.isEmpty() ? expect(pixelsOf(frame, c) > 0, "no bubble colour drawn") : fault;
           });

    // Rain.
    QTest::newRow("rain count") << int(pelk::RainAnim) << none << "sBox_NumbRain" << "12" << rainCount << 12.0
                                << Drawn([](const cv::Mat&, const AnimationDynamicParams& d) {
                                       return countIs(int(d.rains.size()), 12);
                                   });
    // Random colour is turned off first so drops are drawn in the default rain colour that
    // pixelsOf counts; a diameter of 0 is refused and 2 stays stored.
    QTest::newRow("rain diameter 0 refused")
        << int(pelk::RainAnim) << Prepare([](AnimationSettings& s) { s.rainSetting.RandomColor = false; })
        << "sBox_NumbRain_2" << "0" << Read([](const AnimationSettings& s) { return s.rainSetting.RaindropDiameter; })
        << 2.0 << Drawn([](const cv::Mat& frame, const AnimationDynamicParams&) {
               return expect(pixelsOf(frame, AnimationSettings().rainSetting.rainColor) > 0, "no drop drawn");
           });
    // Only the velocity range is checked: the drops present after the change must all lie within
    // 30..36.
    QTest::newRow("rain velocity reaches reborn drops")
        << int(pelk::RainAnim) << none << "sboc_UpperVel" << "7"
        << Read([](const AnimationSettings& s) { return s.rainSetting.upper_velocity; }) << 7.0
        << Drawn([](const cv::Mat&, const AnimationDynamicParams& d) {
               return every(d.rains, "a drop velocity outside 30..36",
                            [](const pelk::Rain& r) { return r.velocity >= 30 && r.velocity < 37; });
           });
    // Passes when fewer than half the drops keep the default grey; with 12 drops, 12 / 2 = 6, so
    // at most 5 may still be grey.
    QTest::newRow("rain random colour")
        << int(pelk::RainAnim) << none << "cbox_RandomColor" << "click"
        << Read([](const AnimationSettings& s) { return s.rainSetting.RandomColor; }) << 1.0
        << Drawn([](const cv::Mat&, const AnimationDynamicParams& d) {
               const QColor grey = AnimationSettings().rainSetting.rainColor;
               int grey_ = 0;
               for (const pelk::Rain& r : d.rains)
                   grey_ += isColour(r.color, grey);
               return expect(grey_ < d.rains.size() / 2, QStringLiteral("%1 drops still grey").arg(grey_));
           });

    // Bouncing balls.
    QTest::newRow("ball count") << int(pelk::BouncingBall) << none << "sBox_NumbBall" << "4"
                                << Read([](const AnimationSettings& s) { return s.ballSetting.numb_Balls; }) << 4.0
                                << Drawn([](const cv::Mat&, const AnimationDynamicParams& d) {
                                       return countIs(int(d.balls.size()), 4);
                                   });
    // Lower velocity 4 with width 1 gives every ball a speed of 4 on both axes; the sign is free,
    // since a ball may move either way.
    QTest::newRow("ball velocity width 1")
        << int(pelk::BouncingBall) << Prepare([](AnimationSettings& s) { s.ballSetting.lower_velocity = 4; })
        << "sboc_UpperVel" << "1" << Read([](const AnimationSettings& s) { return s.ballSetting.upper_velocity; })
        << 1.0 << Drawn([](const cv::Mat&, const AnimationDynamicParams& d) {
               return every(d.balls, "a ball not at speed (4, 4)", [](const pelk::Ball& b) {
                   return std::abs(b.velocity.x) == 4 && std::abs(b.velocity.y) == 4;
               });
           });
    QTest::newRow("ball size") << int(pelk::BouncingBall) << none << "sBox_BallSize" << "12" << ballSize << 12.0
                               << Drawn([](const cv::Mat&, const AnimationDynamicParams& d) {
                                      return every(d.balls, "a ball radius not 12", [](const pelk::Ball& b) { return b.radius == 12; });
                                  });
    // 500 typed must end as 50 for the record and for every ball's radius.
    QTest::newRow("ball size typed too high") << int(pelk::BouncingBall) << none << "sBox_BallSize" << "500"
                                              << ballSize << 50.0
                                              << Drawn([](const cv::Mat&, const AnimationDynamicParams& d) {
                                                     return every(d.balls, "a ball radius not 50",
                                                                  [](const pelk::Ball& b) { return b.radius == 50; });
                                                 });
    // Checking random size must spread radii over 5..34 instead of one fixed size.
    QTest::newRow("ball random size")
        << int(pelk::BouncingBall) << none << "cbox_RandomSize" << "click"
        << Read([](const AnimationSettings& s) { return s.ballSetting.RandomSize; }) << 1.0
        << Drawn([](const cv::Mat&, const AnimationDynamicParams& d) {
               return every(d.balls, "a ball radius outside 5..34",
                            [](const pelk::Ball& b) { return b.radius >= 5 && b.radius < 35; });
           });
    QTest::newRow("ball fixed colour")
        << int(pelk::BouncingBall) << none << "cbox_RandomColor" << "click"
        << Read([](const AnimationSettings& s) { return s.ballSetting.RandomColor; }) << 0.0
        << Drawn([](const cv::Mat& frame, const AnimationDynamicParams& d) {
               const QColor c = AnimationSettings().ballSetting.ballColor;
               const QString fault =
                   every(d.balls, "a ball not in the ball colour", [&](const pelk::Ball& b) { return isColour(b.color, c); });
               return fault.isEmpty() ? expect(pixelsOf(frame, c) > 0, "no ball colour drawn") : fault;
           });
}

// Runs one row of the table above; the argument matches the one given to addRowColumns.
void TestParticleWindows::controlsReachRecordAndPreview()
{
    checkTableRow(true);
}

void TestParticleWindows::randomSizeSwitchesTheBoxes()
{
    // The ball window starts with the fixed size box live and both radius boxes disabled.
    SettingsRig rig(pelk::BouncingBall);
    auto* size = rig.find<QSpinBox>(QStringLiteral("sBox_BallSize"));
    auto* upper = rig.find<QSpinBox>(QStringLiteral("sbox_UpperR"));
    auto* lower = rig.find<QSpinBox>(QStringLiteral("sbox_LowerR"));
    auto* sizeLabel = rig.find<QLabel>(QStringLiteral("lbl_BallSize"));
    QVERIFY(size->isEnabled() && !upper->isEnabled() && !lower->isEnabled());

    rig.drive(QStringLiteral("cbox_RandomSize"), QStringLiteral("click"));
    QVERIFY(!size->isEnabled() && upper->isEnabled() && lower->isEnabled());
    // The size label is greyed by this exact style sheet, so the comparison fails on any other
    // spelling of the colour.
    QCOMPARE(sizeLabel->styleSheet(), QStringLiteral("color:rgb(125,125,125);"));
    // The radius boxes now reach every ball at once.
    rig.drive(QStringLiteral("sbox_LowerR"), QStringLiteral("9"));
    rig.drive(QStringLiteral("sbox_UpperR"), QStringLiteral("1"));
    QVERIFY(rig.preview->waitFrames(1));
    QCOMPARE(rig.preview->inspectState([](const AnimationDynamicParams& d) {
        return every(d.balls, "a ball radius not 9", [](const pelk::Ball& b) { return b.radius == 9; });
    }), QString());

    // Unchecking sets every ball to the ball size at once.
    rig.drive(QStringLiteral("cbox_RandomSize"), QStringLiteral("click"));
    QVERIFY(size->isEnabled() && !upper->isEnabled());
    QCOMPARE(rig.preview->inspectState([](const AnimationDynamicParams& d) {
        return every(d.balls, "a ball radius not 20", [](const pelk::Ball& b) { return b.radius == 20; });
    }), QString());

    // A reload shows the record's state.
    rig.pelkcore.editAnimationSettings([](AnimationSettings& s) { s.ballSetting.RandomSize = true; });
    rig.window->updateValues();
    QVERIFY(rig.find<QCheckBox>(QStringLiteral("cbox_RandomSize"))->isChecked());
    QVERIFY(!size->isEnabled() && upper->isEnabled() && lower->isEnabled());
}

void TestParticleWindows::recolouringBeforeThePreviewRanStoresTheFlagOnly()
{
    // A bare window with no running preview: clicking random colour must store false in the record
    // and create no bubbles, since no preview has made any yet.
    PelkCore pelkcore;
    std::unique_ptr<AnimationSettingsWindow> window(SettingsWindowFactory::create(pelk::Bubbles, &pelkcore));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    click(window->findChild<QCheckBox*>(QStringLiteral("cbox_RandomColor")));
    QCOMPARE(pelkcore.animationSettings.bubbleSetting.RandomColor, false);
    QVERIFY(pelkcore.animationDynamicParams.bubbles.isEmpty());
}

QTEST_MAIN(TestParticleWindows)
#include "tst_particlewindows.moc"
