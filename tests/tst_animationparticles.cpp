// Bubbles, rain and bouncing balls: how a population is made, moved, reborn or
// bounced, drawn in order, with scripted random numbers.
#include "engine/drawing/animationalgorithms.h"
#include "engine/drawing/animationrandom.h"

#include <QtTest>

#include "animationframes.h"

using namespace pelk;
using animtest::blackFrame;
using animtest::px;

namespace {


// Draws in turn from a list of values (each reduced to its bound), recording the bounds asked.
struct Script {
    // Values handed out in turn; once the end is reached the list starts over, and an empty list
    // yields 0 for every draw.
    QList<quint32> values;
    // Every bound the code under test asks for, in call order, so a test can check how many draws
    // a step makes and with which ranges.
    QList<quint32> bounds;
    // Index of the next value; it only grows, and the modulo in the source wraps it onto the list.
    int next = 0;
    // The returned source captures this Script by pointer, so the Script must stay alive as long
    // as any Scope that installed it.
    AnimationRandom::Source source()
    {
        return [this](quint32 bound) {
            bounds << bound;
            const quint32 v = values.isEmpty() ? 0 : values[next++ % values.size()];
            // Reducing modulo the bound keeps each result in [0, bound): values {30, 40, 2, 3, 4}
            // against bounds {100, 100, 30, 5, 5} give 30, 40, 2, 3 and 4.
            return v % bound;
        };
    }
};

} // namespace

class TstAnimationParticles : public QObject {
    Q_OBJECT
private slots:
    void rainFallsAndIsReborn();
    void bubbleRebirthThreshold_data();
    void bubbleRebirthThreshold();
    void bubblesRebuiltWhenCountChanges();
    void bubbleColourOrder_data();
    void bubbleColourOrder();
    void ballTremblesAtEdge();
    void newBallsMoveRightAndDown();
};

void TstAnimationParticles::rainFallsAndIsReborn()
{
    // Every draw the highest value: x = 199, length 84, velocity 30 + 79 = 109.
    AnimationSettings s;
    s.rainSetting.rainfall_intensity = 1;
    AnimationDynamicParams state;
    QList<quint32> bounds;
    // While the scope lives, every draw returns bound - 1, the largest value its range allows, and
    // records the bound.
    AnimationRandom::Scope scope([&](quint32 bound) {
        bounds << bound;
        return bound - 1;
    });
    cv::Mat frame = blackFrame(200, 200);
    AnimationAlgorithms::drawRains(s, &frame, &state);
    // Made on the top row: x, colour (none drawn: not random), length, velocity in that order.
    QCOMPARE(bounds, (QList<quint32>{200, 75, 80}));
    QCOMPARE(state.rains.size(), 1);
    // The drop starts on row 0 and is moved once by its velocity in the same call, so it ends on
    // row 109.
    QCOMPARE(state.rains[0].position, cv::Point2f(199, 109));
    const cv::Vec3b grey(90, 90, 90);
    // The streak lies below the drop's position: rows 150 and 193 (109 + 84) are grey, row 100
    // above it stays black.
    QCOMPARE(px(frame, 199, 150), grey);
    QCOMPARE(px(frame, 199, 193), grey);
    QCOMPARE(px(frame, 199, 100), cv::Vec3b(0, 0, 0));

    // 218 is past the last row: reborn on the top row with a new velocity, same length.
    frame = blackFrame(200, 200);
    AnimationAlgorithms::drawRains(s, &frame, &state);
    // The reborn drop is not moved in the call that remakes it, so it stays on row 0.
    QCOMPARE(state.rains[0].position, cv::Point2f(199, 0));
    QCOMPARE(state.rains[0].length, 84);
    // With length 84 from row 0, row 50 lies on the streak and row 90 past its end.
    QCOMPARE(px(frame, 199, 50), grey);
    QCOMPARE(px(frame, 199, 90), cv::Vec3b(0, 0, 0));
}

void TstAnimationParticles::bubbleRebirthThreshold_data()
{
    QTest::addColumn<int>("radius");
    QTest::addColumn<bool>("reborn");
    // The bubble starts at y 5 and rises by velocity 10 to y -5; it is remade only once y + radius
    // is below 0, so radius 5 keeps it and radius 4 does not.
    QTest::newRow("y + radius = 0: stays") << 5 << false;
    QTest::newRow("y + radius = -1: reborn") << 4 << true;
}

void TstAnimationParticles::bubbleRebirthThreshold()
{
    QFETCH(int, radius);
    QFETCH(bool, reborn);
    AnimationSettings s;
    s.bubbleSetting.numBubbles = 1;
    s.bubbleSetting.RandomColor = false;
    AnimationDynamicParams state;
    Bubble b;
    b.position = cv::Point2f(10, 5);
    b.radius = radius;
    b.velocity = 10;
    b.color = cv::Scalar(1, 2, 3);
    state.bubbles = {b};
    // Every draw yields 7 reduced by its bound: 7 % 10, 7 % 5 and 7 % 40.
    Script script{{7}};
    AnimationRandom::Scope scope(script.source());
    cv::Mat frame = blackFrame(40, 30);
    AnimationAlgorithms::drawBubbles(s, &frame, &state);
    if (!reborn) {
        QCOMPARE(state.bubbles[0].position, cv::Point2f(10, -5));
        // A bubble that is only moved draws no random numbers.
        QVERIFY(script.bounds.isEmpty());
    } else {
        // New radius 5 + 7, velocity 1 + 7 mod 5, then x = 7, just below the bottom edge.
        QCOMPARE(script.bounds, (QList<quint32>{10, 5, 40}));
        QCOMPARE(state.bubbles[0].radius, 12);
        QCOMPARE(state.bubbles[0].velocity, 3.f);
        // The frame is 30 rows tall, so the new bubble sits at 30 + radius 12 = 42, wholly below
        // the bottom edge.
        QCOMPARE(state.bubbles[0].position, cv::Point2f(7, 42));
        // With RandomColor off the old 1,2,3 is replaced by the fixed bubble colour, whose default
        // is 0,133,133.
        QCOMPARE(state.bubbles[0].color, cv::Scalar(0, 133, 133));
    }
}

void TstAnimationParticles::bubblesRebuiltWhenCountChanges()
{
    AnimationSettings s;
    AnimationDynamicParams state;
    // A seeded source makes the bubbles come out the same on every run.
    AnimationRandom::Scope scope(AnimationRandom::seeded(7));
    cv::Mat frame = blackFrame(80, 60);
    AnimationAlgorithms::drawBubbles(s, &frame, &state);
    QCOMPARE(state.bubbles.size(), 60);
    const Bubble kept = state.bubbles[0];
    AnimationAlgorithms::drawBubbles(s, &frame, &state);
    QCOMPARE(state.bubbles[0].radius, kept.radius); // moved, not remade
    // A different count makes the next call rebuild the list rather than keep the old bubbles.
    s.bubbleSetting.numBubbles = 61;
    AnimationAlgorithms::drawBubbles(s, &frame, &state);
    QCOMPARE(state.bubbles.size(), 61);
    for (const Bubble& b : state.bubbles) {
        QVERIFY(b.position.x >= 0 && b.position.x < 80);
        // Bubbles rise by their velocity, so y + velocity is where each was made.
        QVERIFY(b.position.y + b.velocity >= 0 && b.position.y + b.velocity < 60); // made inside, moved once
        // The ranges follow the defaults: radius 5 plus a draw below 10, velocity 1 plus a draw
        // below 5.
        QVERIFY(b.radius >= 5 && b.radius < 15);
        QVERIFY(b.velocity >= 1 && b.velocity < 6);
    }
}

void TstAnimationParticles::bubbleColourOrder_data()
{
    QTest::addColumn<bool>("inverse");
    QTest::addColumn<cv::Vec3b>("pixel");
    QTest::newRow("as chosen") << false << cv::Vec3b(133, 133, 0);
    QTest::newRow("inverse") << true << cv::Vec3b(0, 133, 133);
}

void TstAnimationParticles::bubbleColourOrder()
{
    QFETCH(bool, inverse);
    QFETCH(cv::Vec3b, pixel);
    AnimationSettings s;
    s.inverse = inverse;
    s.bubbleSetting.RandomColor = false;
    s.bubbleSetting.numBubbles = 1;
    s.bubbleSetting.backColor = QColor(10, 0, 0);
    AnimationDynamicParams state;
    Bubble b;
    // After rising by velocity 1 the centre is at (20, 20), the pixel checked below.
    b.position = cv::Point2f(20, 21);
    b.radius = 5;
    b.velocity = 1;
    b.color = cv::Scalar(0, 133, 133);
    state.bubbles = {b};
    cv::Mat frame = blackFrame(40, 40);
    AnimationAlgorithms::drawBubbles(s, &frame, &state);
    // Without inverse the stored channels show reversed in the frame; with inverse they show as
    // stored.
    QCOMPARE(px(frame, 20, 20), pixel);
    // The corner lies outside the radius-5 bubble and shows the background: the red 10 of
    // backColor lands in the last channel without inverse, the first with it.
    QCOMPARE(px(frame, 0, 0), inverse ? cv::Vec3b(10, 0, 0) : cv::Vec3b(0, 0, 10));
}

void TstAnimationParticles::ballTremblesAtEdge()
{
    AnimationSettings s;
    s.ballSetting.numb_Balls = 1;
    AnimationDynamicParams state;
    Ball b;
    b.position = cv::Point2f(5, 50);
    b.velocity = cv::Point2f(3, 1);
    b.radius = 20;
    state.balls = {b};
    QList<float> xs;
    for (int i = 0; i < 6; ++i) {
        cv::Mat frame = blackFrame(200, 200);
        AnimationAlgorithms::drawBalls(s, &frame, &state);
        xs << state.balls[0].position.x;
    }
    // Each call moves first and then reverses vx while the ball overlaps an edge: 5 + 3 = 8, still
    // overlapping so vx becomes -3, 8 - 3 = 5, reversed again, and so on.
    QCOMPARE(xs, (QList<float>{8, 5, 8, 5, 8, 5}));
    // Far from the top and bottom, vy stays 1 and y grows to 50 + 6 = 56.
    QCOMPARE(state.balls[0].position.y, 56.f); // moving on in y

    // Larger than the frame: both edges overlapped, the direction changes every frame.
    state.balls[0] = b;
    state.balls[0].position = cv::Point2f(10, 10);
    // Radius 30 in a 20 by 20 frame overlaps every edge from any position, so both components
    // reverse on each call.
    state.balls[0].radius = 30;
    cv::Mat small = blackFrame(20, 20);
    AnimationAlgorithms::drawBalls(s, &small, &state);
    QCOMPARE(state.balls[0].velocity, cv::Point2f(-3, -1));
    AnimationAlgorithms::drawBalls(s, &small, &state);
    QCOMPARE(state.balls[0].velocity, cv::Point2f(3, 1));
}

void TstAnimationParticles::newBallsMoveRightAndDown()
{
    AnimationSettings s;
    // RandomSize makes each ball draw its radius; RandomColor off keeps the fixed ball colour and
    // skips the colour draw.
    s.ballSetting.RandomSize = true;
    s.ballSetting.RandomColor = false;
    AnimationDynamicParams state;
    // Draw order per ball: y, x, (no colour), radius, vy, vx.
    Script script{{30, 40, 2, 3, 4}};
    AnimationRandom::Scope scope(script.source());
    cv::Mat frame = blackFrame(100, 100);
    AnimationAlgorithms::drawBalls(s, &frame, &state);
    QCOMPARE(state.balls.size(), 10);
    // Only the first ball's five draws are checked; later balls run through the same cycle of
    // values.
    QCOMPARE(script.bounds.mid(0, 5), (QList<quint32>{100, 100, 30, 5, 5}));
    const Ball& b = state.balls[0];
    // Radius 7 is the lower limit 5 plus the drawn 2 % 30 = 2.
    QCOMPARE(b.radius, 7);
    QCOMPARE(b.velocity, cv::Point2f(5, 4)); // vx = 1 + 4, vy = 1 + 3
    // Made at x 40, y 30 and moved once by (5, 4).
    QCOMPARE(b.position, cv::Point2f(45, 34));
    QCOMPARE(b.color, cv::Scalar(0, 133, 133));
}

QTEST_MAIN(TstAnimationParticles)
#include "tst_animationparticles.moc"
