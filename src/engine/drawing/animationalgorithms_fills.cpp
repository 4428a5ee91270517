// Colour fills and scrolling text.
#include "engine/drawing/animationalgorithms.h"

#include "engine/drawing/animationdrawing.h"
#include "engine/drawing/animationrandom.h"
#include "engine/drawing/animationsanitizer.h"

#include <opencv2/imgproc.hpp>

using namespace pelk;

// Fills the frame with one colour taken from the simple settings after the sanitizer has run on
// this call's copy of the settings; red and blue are swapped unless inverse is set, and the frame
// is then rotated by its direction angle.
void AnimationAlgorithms::drawSimpleImage(AnimationSettings settings, cv::Mat* frame)
{
    // Nothing is drawn when the frame cannot be prepared.
    if (!animdraw::prepareFrame(frame))
        return;
    animdraw::guarded("drawSimpleImage", frame, [&] {
        AnimationSanitizer::simpleColor(settings, *frame);
        frame->setTo(animdraw::rgbOf(settings.simpleSettings.color));
        if (!settings.inverse)
            animdraw::swapRedBlue(frame);
        animdraw::rotateByDirAngle(settings, frame);
    });
}

void AnimationAlgorithms::drawImage(AnimationSettings settings, cv::Mat* frame, AnimationDynamicParams* state)
{
    if (!animdraw::prepareFrame(frame) || !state)
        return;
    animdraw::guarded("drawImage", frame, [&] {
        AnimationSanitizer::colorBreath(settings, *frame, *state);
        const auto& r = settings.colorBreathSettings;
        AnimationDynamicParams& d = *state;

        // The turn is tested one unit step ahead, but the move below can be up to six units, so
        // brightness may pass below 0 or above 65 before it turns; the saturation noted below
        // keeps the written colour within 0..255.
        const int s = d.brightness + d.step;
        if (s <= 0) {
            // At the dark end of each breath a new random colour is drawn when ChangeColor is set;
            // otherwise the colour from the settings is used throughout.
            if (r.ChangeColor) {
                d.generalR = AnimationRandom::bounded(256);
                d.generalG = AnimationRandom::bounded(256);
                d.generalB = AnimationRandom::bounded(256);
            }
            d.step = 1;
        } else if (s > 65) {
            d.step = -1;
        }
        // A smaller delay gives a faster breath: delay 1 moves 24 / 6 + 2 = 6 units a frame, delay
        // 24 moves 1 / 6 + 2 = 2 units, and any delay above 24 moves 1 unit.
        if (settings.delay <= 24)
            d.brightness += d.step * ((25 - settings.delay) / 6 + 2);
        else
            d.brightness += d.step;

        // Brightness 64 gives the full colour: with brightness 32 and red 200, the written red is
        // 32 * 200 / 64 = 100.
        const int red = r.ChangeColor ? d.generalR : r.color.red();
        const int green = r.ChangeColor ? d.generalG : r.color.green();
        const int blue = r.ChangeColor ? d.generalB : r.color.blue();
        // Scalars are saturated to 0..255 when written into the 8-bit frame.
        frame->setTo(cv::Scalar(d.brightness * red / 64, d.brightness * green / 64, d.brightness * blue / 64, 0));
        if (!settings.inverse)
            animdraw::swapRedBlue(frame);
        animdraw::rotateByDirAngle(settings, frame);
    });
}

void AnimationAlgorithms::drawPixels(cv::Mat* frame)
{
    if (!animdraw::prepareFrame(frame))
        return;
    animdraw::guarded("drawPixels", frame, [&] {
        // Strictly below rows - 64 and columns - 64: a block ending on the last row or column is not drawn.
        for (int i = 0; i < frame->rows - 64; i += 64) {
            // With 192 columns, j takes only 0 and 64, so the block at 128..191 is left as
            // prepareFrame left it.
            for (int j = 0; j < frame->cols - 64; j += 64) {
                const int a = AnimationRandom::bounded(256);
                const int b = AnimationRandom::bounded(256);
                const int c = AnimationRandom::bounded(256);
                (*frame)(cv::Rect(j, i, 64, 64)).setTo(cv::Scalar(a, b, c, 0));
            }
        }
        // This swap runs on every call, as the drawing has no inverse setting.
        animdraw::swapRedBlue(frame);
    });
}

void AnimationAlgorithms::drawTexts(AnimationSettings settings, cv::Mat* frame, AnimationDynamicParams* state)
{
    if (!animdraw::prepareFrame(frame) || !state)
        return;
    animdraw::guarded("drawTexts", frame, [&] {
        AnimationSanitizer::scrollingText(settings, *frame, *state);
        const auto& r = settings.sldTextSetting;
        // The scroll position lives in the state, so the text carries on from where the previous
        // frame left it.
        int& pos = state->pos;

        frame->setTo(animdraw::rgbOf(r.backColor));
        // Size 10 gives a font scale of 1.1.
        const double scale = r.Size / 10.0 + 0.1;
        const std::string text = r.text.toStdString();
        int baseline = 0;
        const int width = cv::getTextSize(text, cv::FONT_HERSHEY_SIMPLEX | cv::FONT_ITALIC, scale, r.thickness,
                                          &baseline)
                              .width;
        // Once the text's measured width has scrolled fully past the left edge, it restarts at the
        // last column.
        if (pos <= -width)
            pos = frame->cols - 1;
        // The origin is the left end of the text's baseline, set Size / 2 above the frame's middle
        // row.
        const cv::Point origin(pos, frame->rows / 2 - r.Size / 2);
        cv::putText(*frame, text, origin, cv::FONT_HERSHEY_SIMPLEX, scale, animdraw::rgbOf(r.textColor), r.thickness,
                    cv::LINE_AA);
        // A delay of 20 scrolls 5 pixels a frame; any delay above 24 scrolls 1 pixel.
        pos -= settings.delay <= 24 ? 25 - settings.delay : 1;
        if (!settings.inverse)
            animdraw::swapRedBlue(frame);
        animdraw::rotateByDirAngle(settings, frame);
    });
}
