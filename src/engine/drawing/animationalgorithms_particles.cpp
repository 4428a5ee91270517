// Particle animations: bubbles, rain and bouncing balls.
#include "engine/drawing/animationalgorithms.h"

#include "engine/drawing/animationdrawing.h"
#include "engine/drawing/animationrandom.h"
#include "engine/drawing/animationsanitizer.h"

#include <opencv2/imgproc.hpp>

#include <cmath>

using namespace pelk;

namespace {

// Three draws in red, green, blue order, or the chosen colour.
cv::Scalar particleColour(bool random, const QColor& chosen)
{
    if (random)
        return AnimationAlgorithms::getRandomColor();
    return animdraw::rgbOf(chosen);
}

// cvRound rounds to nearest, so a position of 10.6 draws at 11, not 10.
cv::Point rounded(const cv::Point2f& p)
{
    return cv::Point(cvRound(p.x), cvRound(p.y));
}

} // namespace

// The bubbles live in state->bubbles. Whenever their count differs from numBubbles, as on the
// first frame or after a change, all are rebuilt at random places. Each frame every bubble rises
// by its velocity. Once wholly above the top edge it is reborn below the bottom with a fresh
// colour, radius and speed.
void AnimationAlgorithms::drawBubbles(AnimationSettings settings, cv::Mat* frame, AnimationDynamicParams* state)
{
    if (!animdraw::prepareFrame(frame) || !state)
        return;
    animdraw::guarded("drawBubbles", frame, [&] {
        AnimationSanitizer::bubbles(settings, *frame, *state);
        const auto& r = settings.bubbleSetting;
        const int rows = frame->rows, cols = frame->cols;
        frame->setTo(animdraw::inFrameOrder(r.backColor, settings.inverse));

        auto& bubbles = state->bubbles;
        // Any difference in count, even by one, discards every bubble, so the scene restarts.
        if (bubbles.size() != r.numBubbles) {
            bubbles.clear();
            bubbles.reserve(r.numBubbles);
            for (int i = 0; i < r.numBubbles; ++i) {
                Bubble b;
                const int y = AnimationRandom::bounded(rows);
                const int x = AnimationRandom::bounded(cols);
                b.position = cv::Point2f(float(x), float(y));
                b.color = particleColour(r.RandomColor, r.bubbleColor);
                // bounded(n) gives 0..n-1, so DownRadius 5 and UpRadius 10 give radii 5 to 14; an
                // UpRadius below 1 leaves exactly DownRadius.
                b.radius = r.DownRadius + AnimationRandom::bounded(r.UpRadius);
                b.velocity = float(r.DownVelocity + AnimationRandom::bounded(r.UpVelocity));
                bubbles.append(b);
            }
        }
        for (Bubble& b : bubbles) {
            b.position.y -= b.velocity;
            if (b.position.y + b.radius < 0) {
                b.color = particleColour(r.RandomColor, r.bubbleColor);
                b.radius = r.DownRadius + AnimationRandom::bounded(r.UpRadius);
                b.velocity = float(r.DownVelocity + AnimationRandom::bounded(r.UpVelocity));
                const int x = AnimationRandom::bounded(cols);
                // A centre at rows + radius puts the circle's top on the bottom edge, so it rises
                // into view: 480 rows and radius 10 give y 490.
                b.position = cv::Point2f(float(x), float(rows + b.radius));
            }
            // cv::circle rejects a negative radius, hence the floor of 0.
            cv::circle(*frame, rounded(b.position), std::max(0, b.radius),
                       animdraw::inFrameOrder(b.color, settings.inverse), cv::FILLED, cv::LINE_8);
        }
        animdraw::rotateByDirAngle(settings, frame);
    });
}

// The rainfall_intensity drops kept in state->rains all start at the top in random columns. Each
// falls by its velocity and is drawn as a vertical line of its length running down from its
// position. Once that top point is below the last row, it restarts at the top with a new colour
// and speed.
void AnimationAlgorithms::drawRains(AnimationSettings settings, cv::Mat* frame, AnimationDynamicParams* state)
{
    if (!animdraw::prepareFrame(frame) || !state)
        return;
    animdraw::guarded("drawRains", frame, [&] {
        AnimationSanitizer::rain(settings, *frame, *state);
        const auto& r = settings.rainSetting;
        const int rows = frame->rows, cols = frame->cols;
        frame->setTo(animdraw::inFrameOrder(r.backColor, settings.inverse));

        auto& rains = state->rains;
        if (rains.size() != r.rainfall_intensity) {
            rains.clear();
            rains.reserve(r.rainfall_intensity);
            for (int i = 0; i < r.rainfall_intensity; ++i) {
                Rain drop;
                drop.position = cv::Point2f(float(AnimationRandom::bounded(cols)), 0.f);
                drop.color = particleColour(r.RandomColor, r.rainColor);
                // Lengths run from 10 to 84 and are kept when a drop restarts.
                drop.length = 10 + AnimationRandom::bounded(75);
                drop.velocity = float(r.lower_velocity + AnimationRandom::bounded(r.upper_velocity));
                rains.append(drop);
            }
        }
        for (Rain& drop : rains) {
            drop.position.y += drop.velocity;
            if (drop.position.y > rows) {
                drop.color = particleColour(r.RandomColor, r.rainColor);
                drop.velocity = float(r.lower_velocity + AnimationRandom::bounded(r.upper_velocity));
                drop.position = cv::Point2f(float(AnimationRandom::bounded(cols)), 0.f);
            }
            const cv::Point top = rounded(drop.position);
            cv::line(*frame, top, cv::Point(top.x, top.y + drop.length),
                     animdraw::inFrameOrder(drop.color, settings.inverse), r.RaindropDiameter, cv::LINE_8);
        }
        animdraw::rotateByDirAngle(settings, frame);
    });
}

// The balls in state->balls move by their velocity each frame and bounce off the frame's sides. As
// with the other particles, a count different from numb_Balls rebuilds them all.
void AnimationAlgorithms::drawBalls(AnimationSettings settings, cv::Mat* frame, AnimationDynamicParams* state)
{
    if (!animdraw::prepareFrame(frame) || !state)
        return;
    animdraw::guarded("drawBalls", frame, [&] {
        AnimationSanitizer::balls(settings, *frame, *state);
        const auto& r = settings.ballSetting;
        const int rows = frame->rows, cols = frame->cols;
        frame->setTo(animdraw::inFrameOrder(r.backColor, settings.inverse));

        auto& balls = state->balls;
        if (balls.size() != r.numb_Balls) {
            balls.clear();
            balls.reserve(r.numb_Balls);
            for (int i = 0; i < r.numb_Balls; ++i) {
                Ball b;
                const int y = AnimationRandom::bounded(rows);
                const int x = AnimationRandom::bounded(cols);
                b.position = cv::Point2f(float(x), float(y));
                b.color = particleColour(r.RandomColor, r.ballColor);
                // A fixed ballSize unless RandomSize asks for DownRadius plus a random part.
                b.radius = r.RandomSize ? r.DownRadius + AnimationRandom::bounded(r.UpRadius) : r.ballSize;
                const int vy = r.lower_velocity + AnimationRandom::bounded(r.upper_velocity);
                const int vx = r.lower_velocity + AnimationRandom::bounded(r.upper_velocity);
                b.velocity = cv::Point2f(float(vx), float(vy));
                balls.append(b);
            }
        }
        for (Ball& b : balls) {
            b.position += b.velocity;
            // Checked after the move: a ball whose edge crosses a side has that velocity component
            // negated, but its position is not pulled back, so it moves out of the wall over the
            // next frames.
            if (b.position.x - b.radius < 0 || b.position.x + b.radius > cols)
                b.velocity.x = -b.velocity.x;
            if (b.position.y - b.radius < 0 || b.position.y + b.radius > rows)
                b.velocity.y = -b.velocity.y;
            cv::circle(*frame, rounded(b.position), std::max(0, b.radius),
                       animdraw::inFrameOrder(b.color, settings.inverse), cv::FILLED, cv::LINE_8);
        }
        animdraw::rotateByDirAngle(settings, frame);
    });
}
