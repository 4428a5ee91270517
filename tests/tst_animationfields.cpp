// Field animations: plasma, rainbow and night sky.
#include "engine/drawing/animationalgorithms.h"
#include "engine/drawing/animationrandom.h"

#include "animationframes.h"

#include <QtTest>

#include <QThread>
#include <opencv2/imgproc.hpp>

using namespace pelk;
using animtest::px;

namespace {

double largestDifference(const cv::Mat& a, const cv::Mat& b)
{
    return cv::norm(a, b, cv::NORM_INF);
}

} // namespace

class TestAnimationFields : public QObject {
    Q_OBJECT
private slots:
    void plasmaFirstFrame();
    void plasmaColourTransition();
    void plasmaFactorTargets();
    void plasmaGreyIsBlackDuringFirstTurn();
    void plasmaIgnoresInverseAndAngle();
    void rainbowBands_data();
    void rainbowBands();
    void rainbowWrapsAround();
    void rainbowEmptyColourList();
    void nightSkyStarLife();
    void nightSkyColours_data();
    void nightSkyColours();
    void nightSkyCountChanges_data();
    void nightSkyCountChanges();
};

void TestAnimationFields::plasmaFirstFrame()
{
    AnimationSettings s;
    AnimationDynamicParams d;
    cv::Mat frame = cv::Mat::zeros(600, 800, CV_8UC3);
    AnimationAlgorithms::drawPlasma(s, &frame, &d);
    QCOMPARE(frame.size(), cv::Size(800, 600));
    QVERIFY(!d.plasma_isFirstFrame);
    QCOMPARE(d.plasma_prevColor1, s.plasmaSetting.color1);
    QCOMPARE(d.plasma_prevColor4, s.plasmaSetting.color4);
    QCOMPARE(d.plasma_Offset, 0.05);
    QCOMPARE(d.plasma_rotationAngle, 0.01);
    // At the origin both waves are at their middle: the even mix of the four
    // boosted colours (red, green, blue, magenta turned by 0.01), every pixel set.
    const cv::Vec3b origin = px(frame, 0, 0);
    QVERIFY(origin[0] > 60 && origin[1] > 30 && origin[2] > 60);
    QCOMPARE(cv::countNonZero(frame.reshape(1)) > 800 * 600 * 2, true);
    // Left and right differ: the field moves across the frame.
    QVERIFY(largestDifference(frame.col(0), frame.col(799)) > 20);
}

void TestAnimationFields::plasmaColourTransition()
{
    AnimationSettings s;
    AnimationDynamicParams d;
    cv::Mat frame = cv::Mat::zeros(60, 80, CV_8UC3);
    AnimationAlgorithms::drawPlasma(s, &frame, &d);
    // Red falls by at least 1 a frame; green rises only while the gap times the
    // speed is 1 or more; blue (gap 50) never moves.
    s.plasmaSetting.color1 = QColor(155, 100, 50);
    const QColor expected[] = {QColor(254, 1, 0), QColor(253, 1, 0), QColor(252, 1, 0)};
    for (const QColor& e : expected) {
        AnimationAlgorithms::drawPlasma(s, &frame, &d);
        QCOMPARE(d.plasma_prevColor1, e);
    }
}

void TestAnimationFields::plasmaFactorTargets()
{
    AnimationSettings s;
    AnimationDynamicParams d;
    cv::Mat frame = cv::Mat::zeros(60, 80, CV_8UC3);
    // Factors start on their targets: the first frame draws new ones, x first.
    {
        AnimationRandom::Scope random([n = 0](quint32) mutable { return n++ == 0 ? 150u : 20u; });
        AnimationAlgorithms::drawPlasma(s, &frame, &d);
    }
    QCOMPARE(d.plasma_targetXFactor, 0.5);
    QCOMPARE(d.plasma_targetYFactor, -0.8);
    // Then they wander 1 % of the way a frame.
    AnimationAlgorithms::drawPlasma(s, &frame, &d);
    QCOMPARE(d.plasma_currentXFactor, 1.0 + (0.5 - 1.0) * 0.01);
    QCOMPARE(d.plasma_currentYFactor, 1.0 + (-0.8 - 1.0) * 0.01);
}

void TestAnimationFields::plasmaGreyIsBlackDuringFirstTurn()
{
    AnimationSettings s;
    for (QColor* c : {&s.plasmaSetting.color1, &s.plasmaSetting.color2, &s.plasmaSetting.color3,
                      &s.plasmaSetting.color4})
        *c = QColor(128, 128, 128);
    AnimationDynamicParams d;
    cv::Mat frame = cv::Mat::zeros(60, 80, CV_8UC3);
    AnimationAlgorithms::drawPlasma(s, &frame, &d);
    QCOMPARE(cv::countNonZero(frame.reshape(1)), 0);
    // After a whole turn of hue rotation the grey shows, boosted to 141.
    d.plasma_rotationAngle = 1.0;
    AnimationAlgorithms::drawPlasma(s, &frame, &d);
    QCOMPARE(px(frame, 40, 30), cv::Vec3b(141, 141, 141));
}

void TestAnimationFields::plasmaIgnoresInverseAndAngle()
{
    AnimationSettings plain;
    AnimationSettings turned = plain;
    turned.inverse = true;
    turned.dirAngle = 90;
    AnimationDynamicParams a;
    AnimationDynamicParams b;
    cv::Mat fa = cv::Mat::zeros(600, 800, CV_8UC3);
    cv::Mat fb = cv::Mat::zeros(600, 800, CV_8UC3);
    AnimationRandom::Scope random(AnimationRandom::seeded(5));
    AnimationAlgorithms::drawPlasma(plain, &fa, &a);
    AnimationAlgorithms::drawPlasma(turned, &fb, &b);
    QCOMPARE(fb.size(), fa.size());
    QCOMPARE(largestDifference(fa, fb), 0.0);
}

void TestAnimationFields::rainbowBands_data()
{
    QTest::addColumn<int>("columnWidth");
    QTest::addColumn<double>("smoothness");
    QTest::addColumn<int>("x");
    QTest::addColumn<cv::Vec3b>("colour");
    // Width 100: the first band fills the whole canvas, pure red.
    QTest::newRow("one band, left") << 100 << 0.005 << 5 << cv::Vec3b(0, 0, 255);
    QTest::newRow("one band, right") << 100 << 0.005 << 795 << cv::Vec3b(0, 0, 255);
    // Width 30 and 0.1 of the cycle per band: bands 0..3 at 0, 0.3, 0.6, 0.9 of
    // the three-colour cycle (30, 30, 30 and 10 canvas columns, 8 frame pixels each).
    QTest::newRow("band 0") << 30 << 0.1 << 100 << cv::Vec3b(0, 0, 255);
    QTest::newRow("band 1") << 30 << 0.1 << 360 << cv::Vec3b(0, 76, 178);
    QTest::newRow("band 2") << 30 << 0.1 << 600 << cv::Vec3b(0, 153, 101); // 255 - 153.00000000000003, truncated
    QTest::newRow("band 3") << 30 << 0.1 << 780 << cv::Vec3b(0, 229, 25);
}

void TestAnimationFields::rainbowBands()
{
    QFETCH(int, columnWidth);
    QFETCH(double, smoothness);
    QFETCH(int, x);
    QFETCH(cv::Vec3b, colour);
    AnimationSettings s;
    s.rainbowSetting.columnWidth = columnWidth;
    s.rainbowSetting.smoothness = smoothness;
    AnimationDynamicParams d;
    cv::Mat frame = cv::Mat::zeros(600, 800, CV_8UC3);
    AnimationAlgorithms::drawRainbow(s, &frame, &d);
    QCOMPARE(frame.size(), cv::Size(800, 600));
    QCOMPARE(px(frame, x, 300), colour);
    QCOMPARE(d.rainbow_phaseOffset, 2.0);
}

void TestAnimationFields::rainbowWrapsAround()
{
    // 0.01 of the cycle per frame with the defaults: frame 101 shows frame 1 again.
    AnimationSettings s;
    AnimationDynamicParams d;
    cv::Mat first = cv::Mat::zeros(60, 80, CV_8UC3);
    AnimationAlgorithms::drawRainbow(s, &first, &d);
    cv::Mat frame = cv::Mat::zeros(60, 80, CV_8UC3);
    for (int i = 0; i < 50; ++i)
        AnimationAlgorithms::drawRainbow(s, &frame, &d);
    QVERIFY(largestDifference(first, frame) > 100); // half a cycle on
    for (int i = 0; i < 50; ++i)
        AnimationAlgorithms::drawRainbow(s, &frame, &d);
    QVERIFY(largestDifference(first, frame) <= 1.0);
}

void TestAnimationFields::rainbowEmptyColourList()
{
    AnimationSettings s;
    s.rainbowSetting.colors.clear();
    AnimationDynamicParams d;
    cv::Mat frame = cv::Mat::zeros(60, 80, CV_8UC3);
    AnimationAlgorithms::drawRainbow(s, &frame, &d);
    // Drawn with the default colours instead of dividing by zero.
    AnimationDynamicParams fresh;
    cv::Mat expected = cv::Mat::zeros(60, 80, CV_8UC3);
    AnimationAlgorithms::drawRainbow(AnimationSettings(), &expected, &fresh);
    QCOMPARE(largestDifference(frame, expected), 0.0);
}

void TestAnimationFields::nightSkyStarLife()
{
    AnimationSettings s;
    auto& r = s.nightSkySetting;
    r.starNumber = 1;
    r.lowerRadiusLimit = r.upperRadiusLimit = 2;
    r.lowerOnTime = 1;
    r.upperOnTime = 2;
    r.StarColor = QColor(200, 100, 50);
    AnimationDynamicParams d;
    cv::Mat frame(40, 40, CV_8UC3, cv::Scalar::all(7));
    // Scripted places: y 10 then x 20; after it moves: y 30 then x 5.
    QVector<quint32> places{10, 20, 0, 0, 30, 5};
    AnimationRandom::Scope random([&places, n = 0](quint32) mutable { return n < places.size() ? places[n++] : 0u; });
    AnimationAlgorithms::drawNightSky(s, &frame, &d);
    QCOMPARE(d.nightSkyStars.size(), 1);
    QCOMPARE(d.nightSkyStars[0].pos, cv::Point(20, 10));
    // Rising by 0.2 a frame: a fifth of the colour, (blue, green, red) order.
    QCOMPARE(px(frame, 20, 10), cv::Vec3b(10, 20, 40));
    // The frame is not cleared.
    QCOMPARE(px(frame, 0, 0), cv::Vec3b(7, 7, 7));
    for (int i = 0; i < 4; ++i)
        AnimationAlgorithms::drawNightSky(s, &frame, &d);
    QCOMPARE(d.nightSkyStars[0].state, On); // full on its fifth frame
    QCOMPARE(px(frame, 20, 10), cv::Vec3b(50, 100, 200));
    QThread::msleep(5); // its one millisecond at full brightness
    AnimationAlgorithms::drawNightSky(s, &frame, &d);
    QCOMPARE(d.nightSkyStars[0].state, Falling);
    // Fading by 0.05: out and moved on the twentieth falling frame.
    for (int i = 0; i < 19; ++i)
        AnimationAlgorithms::drawNightSky(s, &frame, &d);
    QCOMPARE(d.nightSkyStars[0].state, Falling);
    AnimationAlgorithms::drawNightSky(s, &frame, &d);
    QCOMPARE(d.nightSkyStars[0].state, Rising);
    QCOMPARE(d.nightSkyStars[0].pos, cv::Point(5, 30));
    // Its old disc painted black, the new one too (brightness 0).
    QCOMPARE(px(frame, 20, 10), cv::Vec3b(0, 0, 0));
    QCOMPARE(px(frame, 5, 30), cv::Vec3b(0, 0, 0));
    QCOMPARE(d.nightSkyStars[0].onTime, 1);
}

void TestAnimationFields::nightSkyColours_data()
{
    QTest::addColumn<bool>("inverse");
    QTest::addColumn<cv::Vec3b>("lit");
    QTest::newRow("as chosen") << false << cv::Vec3b(50, 100, 200);
    QTest::newRow("inverse") << true << cv::Vec3b(200, 100, 50);
}

void TestAnimationFields::nightSkyColours()
{
    QFETCH(bool, inverse);
    QFETCH(cv::Vec3b, lit);
    AnimationSettings s;
    s.inverse = inverse;
    s.nightSkySetting.starNumber = 1;
    s.nightSkySetting.risingSpeed = 1.0;
    s.nightSkySetting.StarColor = QColor(200, 100, 50);
    AnimationDynamicParams d;
    cv::Mat frame = cv::Mat::zeros(40, 40, CV_8UC3);
    AnimationAlgorithms::drawNightSky(s, &frame, &d);
    QCOMPARE(px(frame, d.nightSkyStars[0].pos.x, d.nightSkyStars[0].pos.y), lit);
}

void TestAnimationFields::nightSkyCountChanges_data()
{
    QTest::addColumn<int>("stars");
    QTest::addColumn<int>("lowerRadius");
    QTest::addColumn<int>("upperRadius");
    QTest::addColumn<int>("expected");
    QTest::newRow("none") << 0 << 1 << 3 << 0;
    QTest::newRow("minus one") << -1 << 1 << 3 << 0;
    QTest::newRow("radius limits crossed") << 30 << 50 << 2 << 30;
    QTest::newRow("too many") << 100000 << 1 << 3 << 500;
}

void TestAnimationFields::nightSkyCountChanges()
{
    QFETCH(int, stars);
    QFETCH(int, lowerRadius);
    QFETCH(int, upperRadius);
    QFETCH(int, expected);
    AnimationSettings s;
    s.nightSkySetting.starNumber = stars;
    s.nightSkySetting.lowerRadiusLimit = lowerRadius;
    s.nightSkySetting.upperRadiusLimit = upperRadius;
    AnimationDynamicParams d;
    d.nightSkyStars.resize(3);
    cv::Mat frame(60, 80, CV_8UC3, cv::Scalar::all(9));
    AnimationAlgorithms::drawNightSky(s, &frame, &d);
    QCOMPARE(d.nightSkyStars.size(), expected);
    for (const NightSkyStar& star : d.nightSkyStars)
        QVERIFY(star.starRadius >= 0 && star.starRadius <= 100);
    if (expected == 0) // nothing drawn: the frame keeps what it held
        QCOMPARE(cv::countNonZero(frame.reshape(1) != 9), 0);
}

QTEST_GUILESS_MAIN(TestAnimationFields)
#include "tst_animationfields.moc"
