// Line animations: crossing chevrons, the smooth sweeping line, rays and shooting
// stars, from their first frames to the moment their lines leave the frame.
#include "engine/drawing/animationalgorithms.h"
#include "engine/drawing/animationpause.h"
#include "engine/drawing/animationrandom.h"

#include "animationframes.h"

#include <QtTest>

#include <opencv2/imgproc.hpp>

using namespace pelk;
using animtest::px;

namespace {

using Draw = void (*)(AnimationSettings, cv::Mat*, AnimationDynamicParams*);

// Draws count frames, each on a fresh black frame as playback does; returns the last.
cv::Mat drawFrames(Draw draw, const AnimationSettings& s, AnimationDynamicParams& d, int count, int w = 800,
                   int h = 600)
{
    cv::Mat frame;
    for (int i = 0; i < count; ++i) {
        frame = cv::Mat::zeros(h, w, CV_8UC3);
        draw(s, &frame, &d);
    }
    return frame;
}

// A source that gives the scripted values in turn (modulo the bound), then 0.
AnimationRandom::Source script(QVector<quint32> values)
{
    auto next = std::make_shared<int>(0);
    return [values, next](quint32 bound) { return *next < values.size() ? values[(*next)++] % bound : 0u; };
}

} // namespace

class TestAnimationLines : public QObject {
    Q_OBJECT
private slots:
    void init();
    void crossLineLaunchAndColours_data();
    void crossLineLaunchAndColours();
    void crossLineLeavesAndStaysBounded();
    void crossLineRandomPairColours();
    void smoothLineSweepsAndTurns();
    void smoothLinePausesEachFrame();
    void raysColumns_data();
    void raysColumns();
    void raysLeaveAtRightEdge();
    void shootingStars_data();
    void shootingStars();
    void shootingStarTailFades();
    void shootingStarsMatchFullHeightLines_data();
    void shootingStarsMatchFullHeightLines();
    void rotatingKindsGrow_data();
    void rotatingKindsGrow();

private:
    // No real waiting in these tests: the smooth line's pauses are recorded.
    std::unique_ptr<AnimationPause::Scope> m_noPause;
    QVector<int> m_pauses;
};

void TestAnimationLines::init()
{
    m_pauses.clear();
    m_noPause.reset(); // scopes end in the reverse order of their start
    m_noPause = std::make_unique<AnimationPause::Scope>([this](int ms) { m_pauses << ms; });
}

void TestAnimationLines::crossLineLaunchAndColours_data()
{
    QTest::addColumn<bool>("inverse");
    QTest::addColumn<cv::Vec3b>("background");
    QTest::addColumn<cv::Vec3b>("line");
    // Red background, yellow lines: the background ignores inverse, the lines do not.
    QTest::newRow("as chosen") << false << cv::Vec3b(0, 0, 255) << cv::Vec3b(0, 255, 255);
    QTest::newRow("inverse") << true << cv::Vec3b(0, 0, 255) << cv::Vec3b(255, 255, 0);
}

void TestAnimationLines::crossLineLaunchAndColours()
{
    QFETCH(bool, inverse);
    QFETCH(cv::Vec3b, background);
    QFETCH(cv::Vec3b, line);
    AnimationSettings s;
    s.inverse = inverse;
    s.crossLineSetting.bgColor = QColor(255, 0, 0);
    AnimationDynamicParams d;
    // Speed 5 per frame, a pair every 250 pixels: nothing for 50 frames.
    cv::Mat frame = drawFrames(&AnimationAlgorithms::drawCrossLine, s, d, 50);
    QVERIFY(d.crossLines.empty());
    QCOMPARE(d.offsetCrossLine, 250);
    QCOMPARE(px(frame, 799, 0), background);
    frame = drawFrames(&AnimationAlgorithms::drawCrossLine, s, d, 1);
    QCOMPARE(int(d.crossLines.size()), 2);
    // Right line first (launched at the right edge, moving left), then the left one; both moved once.
    QCOMPARE(d.crossLines[0].position, 794);
    QVERIFY(d.crossLines[0].direction);
    QCOMPARE(d.crossLines[1].position, 5);
    QVERIFY(!d.crossLines[1].direction);
    QCOMPARE(d.offsetCrossLine, 5);
    // Drawn at the launch positions: outer ends at the edges, apexes 80 pixels outside.
    QCOMPARE(px(frame, 799, 0), line);
    QCOMPARE(px(frame, 0, 599), line);
    QCOMPARE(px(frame, 400, 300), background);
    QCOMPARE(px(frame, 799, 300), background);
}

void TestAnimationLines::crossLineLeavesAndStaysBounded()
{
    AnimationSettings s;
    AnimationDynamicParams d;
    // 51 frames to the first launch. A line goes once its outer ends and its apex
    // (80.4 behind them) are past the far edge: the right one after 176 moves, the
    // left one after 177.
    drawFrames(&AnimationAlgorithms::drawCrossLine, s, d, 51 + 174);
    QCOMPARE(d.crossLines[0].position, 799 - 5 * 175);
    QCOMPARE(d.crossLines[1].position, 5 * 175);
    drawFrames(&AnimationAlgorithms::drawCrossLine, s, d, 1);
    QCOMPARE(d.crossLines[0].position, 5 * 176);
    QVERIFY(!d.crossLines[0].direction);
    drawFrames(&AnimationAlgorithms::drawCrossLine, s, d, 1);
    QVERIFY(d.crossLines[0].position != 5 * 177);
    for (const CrossLineS& l : d.crossLines)
        QVERIFY(l.position >= -86 && l.position <= 886);
    const size_t settled = d.crossLines.size();
    drawFrames(&AnimationAlgorithms::drawCrossLine, s, d, 150);
    QVERIFY(d.crossLines.size() <= settled + 2);

    // The slowest speed moves nothing and launches nothing; a distance of 0 is taken as 1.
    AnimationDynamicParams still;
    s.crossLineSetting.speedFactor = 0.1;
    s.crossLineSetting.distBtwLines = 0;
    drawFrames(&AnimationAlgorithms::drawCrossLine, s, still, 60);
    QVERIFY(still.crossLines.empty());
    QCOMPARE(still.offsetCrossLine, 0);
}

void TestAnimationLines::crossLineRandomPairColours()
{
    AnimationSettings s;
    s.crossLineSetting.changeColorState = true;
    s.crossLineSetting.distBtwLines = 5;
    AnimationDynamicParams d;
    AnimationRandom::Scope random(script({10, 20, 30, 40, 50, 60}));
    drawFrames(&AnimationAlgorithms::drawCrossLine, s, d, 2);
    QCOMPARE(int(d.crossLines.size()), 2);
    QCOMPARE(d.crossLines[0].color, cv::Scalar(10, 20, 30, 0));
    QCOMPARE(d.crossLines[1].color, cv::Scalar(40, 50, 60, 0));
}

void TestAnimationLines::smoothLineSweepsAndTurns()
{
    AnimationSettings s;
    AnimationDynamicParams d;
    // First frame: head at canvas column 0 (frame columns 0..9) in full red.
    cv::Mat frame = drawFrames(&AnimationAlgorithms::drawSmoothLine, s, d, 1);
    QCOMPARE(frame.size(), cv::Size(800, 600));
    QCOMPARE(d.currSmoothLineColor, QColor(255, 0, 0));
    QCOMPARE(px(frame, 0, 300), cv::Vec3b(0, 0, 255));
    QCOMPARE(px(frame, 400, 300), cv::Vec3b(0, 0, 0));
    QCOMPARE(d.currSmoothLinePos, 1);
    // An 80-column canvas and a tail of 15: the line turns when the head reaches 95.
    drawFrames(&AnimationAlgorithms::drawSmoothLine, s, d, 93);
    QVERIFY(d.movingRight);
    drawFrames(&AnimationAlgorithms::drawSmoothLine, s, d, 1);
    QVERIFY(!d.movingRight);
    QCOMPARE(d.currSmoothLinePos, 95);
    // Back to the left until the tail has left the canvas at -16, then right again.
    drawFrames(&AnimationAlgorithms::drawSmoothLine, s, d, 110);
    QVERIFY(!d.movingRight);
    frame = drawFrames(&AnimationAlgorithms::drawSmoothLine, s, d, 1);
    QVERIFY(d.movingRight);
    QCOMPARE(d.currSmoothLinePos, -16);

    // A colour changed in the settings shows at once.
    s.smoothLineSetting.lineColor = QColor(0, 0, 255);
    drawFrames(&AnimationAlgorithms::drawSmoothLine, s, d, 1);
    QCOMPARE(d.currSmoothLineColor, QColor(0, 0, 255));
}

void TestAnimationLines::smoothLinePausesEachFrame()
{
    AnimationSettings s;
    AnimationDynamicParams d;
    drawFrames(&AnimationAlgorithms::drawSmoothLine, s, d, 3);
    QCOMPARE(m_pauses, QVector<int>({10, 10, 10}));
    s.smoothLineSetting.speed = 0;
    drawFrames(&AnimationAlgorithms::drawSmoothLine, s, d, 2);
    QCOMPARE(m_pauses.size(), 3);
}

void TestAnimationLines::raysColumns_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("rayNumber");
    QTest::addColumn<int>("raysInColumn");
    QTest::addColumn<int>("step");
    QTest::newRow("10 rays on 600 rows") << 600 << 10 << 10 << 60;
    QTest::newRow("7 rays on 600 rows: step 85") << 600 << 7 << 8 << 85;
    // More rays than rows: one per row instead of an endless launch loop.
    QTest::newRow("100 rays on 20 rows") << 20 << 100 << 20 << 1;
}

void TestAnimationLines::raysColumns()
{
    QFETCH(int, rows);
    QFETCH(int, rayNumber);
    QFETCH(int, raysInColumn);
    QFETCH(int, step);
    AnimationSettings s;
    s.raySetting.rayNumber = rayNumber;
    AnimationDynamicParams d;
    // Width 30, gap 30, speed 10: the first column starts in the seventh frame.
    drawFrames(&AnimationAlgorithms::drawRays, s, d, 6, 800, rows);
    QVERIFY(d.rays.isEmpty());
    const cv::Mat frame = drawFrames(&AnimationAlgorithms::drawRays, s, d, 1, 800, rows);
    QCOMPARE(d.rays.size(), raysInColumn);
    for (int i = 0; i < d.rays.size(); ++i)
        QCOMPARE(d.rays[i].position, cv::Point(10, i * step));
    // Drawn before the move: red rectangles of 30 × 10 from the left edge.
    QCOMPARE(px(frame, 0, 0), cv::Vec3b(0, 0, 255));
    QCOMPARE(px(frame, 29, std::min(9, rows - 1)), cv::Vec3b(0, 0, 255));
    QCOMPARE(px(frame, 30, 0), cv::Vec3b(0, 0, 0));
    // The next column six frames later.
    drawFrames(&AnimationAlgorithms::drawRays, s, d, 5, 800, rows);
    QCOMPARE(d.rays.size(), raysInColumn);
    drawFrames(&AnimationAlgorithms::drawRays, s, d, 1, 800, rows);
    QCOMPARE(d.rays.size(), 2 * raysInColumn);
}

void TestAnimationLines::raysLeaveAtRightEdge()
{
    AnimationSettings s;
    AnimationDynamicParams d;
    drawFrames(&AnimationAlgorithms::drawRays, s, d, 7);
    // The first column reaches x = 800 after 80 moves and goes at once.
    drawFrames(&AnimationAlgorithms::drawRays, s, d, 78);
    QCOMPARE(d.rays.first().position.x, 790);
    drawFrames(&AnimationAlgorithms::drawRays, s, d, 1);
    QVERIFY(d.rays.first().position.x < 790);
    const int settled = d.rays.size();
    drawFrames(&AnimationAlgorithms::drawRays, s, d, 300);
    QVERIFY(d.rays.size() <= settled + 10);

    // Speed 0: nothing moves, no further column.
    s.raySetting.speedFactor = 0;
    const int before = d.rays.size();
    const int x = d.rays.first().position.x;
    drawFrames(&AnimationAlgorithms::drawRays, s, d, 50);
    QCOMPARE(d.rays.size(), before);
    QCOMPARE(d.rays.first().position.x, x);
}

void TestAnimationLines::shootingStars_data()
{
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("frames");
    QTest::addColumn<int>("stars");
    // Speed 10, tail 15: the counter grows by 5, a star every third frame.
    QTest::newRow("speed 10, 3 frames") << 10 << 3 << 1;
    QTest::newRow("speed 10, 9 frames") << 10 << 9 << 3;
    QTest::newRow("speed 1 never launches") << 1 << 60 << 0;
    QTest::newRow("speed 0 never launches") << 0 << 60 << 0;
}

void TestAnimationLines::shootingStars()
{
    QFETCH(int, speed);
    QFETCH(int, frames);
    QFETCH(int, stars);
    AnimationSettings s;
    s.shootingStarSetting.speed = speed;
    AnimationDynamicParams d;
    drawFrames(&AnimationAlgorithms::drawShootingStars, s, d, frames);
    QCOMPARE(d.shootingStars.size(), stars);
    if (stars > 0)
        QCOMPARE(d.shootingStars.first().posX, speed * (frames - 2)); // the first one moves from its third frame on
}

void TestAnimationLines::shootingStarTailFades()
{
    AnimationSettings s;
    s.shootingStarSetting.smoothQuantity = 100; // no blur
    s.shootingStarSetting.thickness = 1;
    s.shootingStarSetting.bgColor = QColor(0, 0, 90);
    AnimationDynamicParams d;
    drawFrames(&AnimationAlgorithms::drawShootingStars, s, d, 3);
    // Head at column 30 after three moves; each column of the tail fades toward black.
    cv::Mat frame = drawFrames(&AnimationAlgorithms::drawShootingStars, s, d, 3);
    QCOMPARE(d.shootingStars.first().posX, 40);
    QCOMPARE(px(frame, 30, 100), cv::Vec3b(155, 0, 255));
    QCOMPARE(px(frame, 25, 100), cv::Vec3b(103, 0, 170)); // 10/15 of the colour
    QCOMPARE(px(frame, 31, 100), cv::Vec3b(90, 0, 0));     // background ahead of the head
    // Past the right edge with its whole tail, a star goes.
    drawFrames(&AnimationAlgorithms::drawShootingStars, s, d, 79);
    QVERIFY(d.shootingStars.first().posX < 800 + 15);
}

void TestAnimationLines::shootingStarsMatchFullHeightLines_data()
{
    QTest::addColumn<int>("thickness");
    QTest::addColumn<double>("smooth");
    QTest::addColumn<int>("rows");
    QTest::newRow("thickness 1") << 1 << 100.0 << 600;
    QTest::newRow("thickness 4") << 4 << 100.0 << 600;
    QTest::newRow("thickness 5, blurred") << 5 << 10.0 << 600;
    QTest::newRow("thickness 10") << 10 << 100.0 << 97;
    QTest::newRow("thicker than the frame is high") << 40 << 100.0 << 30;
}

void TestAnimationLines::shootingStarsMatchFullHeightLines()
{
    QFETCH(int, thickness);
    QFETCH(double, smooth);
    QFETCH(int, rows);
    AnimationSettings s;
    auto& r = s.shootingStarSetting;
    r.thickness = thickness;
    r.smoothQuantity = smooth;
    r.speed = 0; // the stars below stay where they are
    r.bgColor = QColor(20, 40, 60);
    AnimationDynamicParams d;
    d.shootingStars = {{3, cv::Scalar(255, 0, 155, 0)}, {40, cv::Scalar(10, 200, 30, 0)}, {799, cv::Scalar(90, 90, 250, 0)}};
    const AnimationDynamicParams before = d;
    cv::Mat frame = cv::Mat::zeros(rows, 800, CV_8UC3);
    AnimationAlgorithms::drawShootingStars(s, &frame, &d);

    // Every tail column as a line over the whole height, then the blur.
    cv::Mat expected(rows, 800, CV_8UC3, cv::Scalar(60, 40, 20));
    for (const ShootingStarS& star : before.shootingStars)
        for (int k = 0; k < r.tailLength; ++k) {
            const int x = star.posX - k;
            const double f = 1.0 - double(k) / r.tailLength;
            if (x >= 0 && x < 800)
                cv::line(expected, cv::Point(x, 0), cv::Point(x, rows - 1),
                         cv::Scalar(star.color[2] * f, star.color[1] * f, star.color[0] * f), thickness, cv::LINE_8);
        }
    cv::Mat small;
    cv::resize(expected, small, cv::Size(std::max(8, int(smooth / 100 * 800)), std::max(6, int(smooth / 100 * rows))), 0,
               0, cv::INTER_LINEAR);
    cv::resize(small, expected, cv::Size(800, rows), 0, 0, cv::INTER_LINEAR);
    QCOMPARE(cv::norm(frame, expected, cv::NORM_INF), 0.0);
}

void TestAnimationLines::rotatingKindsGrow_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("cross line") << 0;
    QTest::newRow("smooth line") << 1;
    QTest::newRow("rays") << 2;
    QTest::newRow("shooting stars") << 3;
}

void TestAnimationLines::rotatingKindsGrow()
{
    QFETCH(int, kind);
    const Draw draws[] = {&AnimationAlgorithms::drawCrossLine, &AnimationAlgorithms::drawSmoothLine,
                          &AnimationAlgorithms::drawRays, &AnimationAlgorithms::drawShootingStars};
    AnimationSettings s;
    s.dirAngle = 90;
    AnimationDynamicParams d;
    const cv::Mat frame = drawFrames(draws[kind], s, d, 1);
    QCOMPARE(frame.size(), cv::Size(601, 801));
}

QTEST_GUILESS_MAIN(TestAnimationLines)
#include "tst_animationlines.moc"
