// Scan lines and screen capture.
#include "engine/drawing/animationalgorithms.h"

#include "engine/drawing/animationdrawing.h"
#include "engine/drawing/animationsanitizer.h"
#include "Platform/screencapture.h"
#include "engine/model/pelkcore.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>

using namespace pelk;

namespace {

// Columns x0 .. x1 - 1 over the full height, clipped to the frame.
void fillColumns(cv::Mat* frame, long long x0, long long x1, const cv::Scalar& colour)
{
    // long long lets callers add sizes to positions near the clamp limits without int overflow. An
    // empty or wholly outside range draws nothing. Example: with 100 columns, x0 -5 and x1 10 fill
    // columns 0..9.
    x0 = std::max<long long>(x0, 0);
    x1 = std::min<long long>(x1, frame->cols);
    if (x1 > x0)
        (*frame)(cv::Rect(int(x0), 0, int(x1 - x0), frame->rows)).setTo(colour);
}

} // namespace

// Bars start at x = 0 whenever the travelled offset reaches distBtwLines, taking colours from
// linesColor in turn. Each is painted as left band, body and right band, moved right by 5 ×
// speedFactor, and dropped once its position passes cols.
void AnimationAlgorithms::drawLines(AnimationSettings settings, cv::Mat* frame, AnimationDynamicParams* state)
{
    if (!animdraw::prepareFrame(frame) || !state)
        return;
    animdraw::guarded("drawLines", frame, [&] {
        AnimationSanitizer::scanLine(settings, *frame, *state);
        const auto& r = settings.sLineSettings;
        AnimationDynamicParams& d = *state;

        // The background is always shown as chosen.
        frame->setTo(animdraw::inFrameOrder(r.backColor, false));
        const cv::Scalar e1 = animdraw::rgbOf(r.edgeColorLeft);
        const cv::Scalar e2 = animdraw::rgbOf(r.edgeColorRight);

        if (d.offsetScanLine >= r.distBtwLines) {
            // Wrapping before use also catches an index left past a list that has since shrunk.
            if (d.currScanLineColorIndex >= r.linesColor.size())
                d.currScanLineColorIndex = 0;
            d.scanLines.push_back(ScanLineS{0, animdraw::rgbOf(r.linesColor[d.currScanLineColorIndex])});
            ++d.currScanLineColorIndex;
            d.offsetScanLine = 0;
        }

        const cv::Scalar left = animdraw::inFrameOrder(e1, settings.inverse);
        const cv::Scalar right = animdraw::inFrameOrder(e2, settings.inverse);
        for (const ScanLineS& bar : d.scanLines) {
            const long long x = bar.position;
            // Example: lineSize 40, edgeSize 5 and x 100 give a left band 100..104, body 105..134
            // and right band 135..139. With edgeSize over half the line the body range is empty,
            // and the right band, painted last, covers the overlap.
            if (r.edgeSize != 0)
                fillColumns(frame, x, x + r.edgeSize, left);
            fillColumns(frame, x + r.edgeSize, x + r.lineSize - r.edgeSize,
                        animdraw::inFrameOrder(bar.color, settings.inverse));
            if (r.edgeSize != 0)
                fillColumns(frame, x + r.lineSize - r.edgeSize, x + r.lineSize, right);
        }

        const int v = int(5 * r.speedFactor);
        for (ScanLineS& bar : d.scanLines)
            bar.position += v;
        const int cols = frame->cols;
        d.scanLines.erase(std::remove_if(d.scanLines.begin(), d.scanLines.end(),
                                         [cols](const ScanLineS& bar) { return bar.position > cols; }),
                          d.scanLines.end());
        d.offsetScanLine += v;
        if (d.offsetScanLine >= cols)
            d.offsetScanLine = 0;
        animdraw::rotateByDirAngle(settings, frame);
    });
}

// Grabs the core's capture region, scales it to the frame and brightens it; with no core, or a
// grab that isn't 8-bit three-channel, the frame is black.
void AnimationAlgorithms::drawCaptureScreen(PelkCore* pelkcore, AnimationSettings settings, cv::Mat* frame)
{
    if (!animdraw::prepareFrame(frame))
        return;
    animdraw::guarded("drawCaptureScreen", frame, [&] {
        AnimationSanitizer::captureScreen(settings, *frame);
        const cv::Mat grabbed = pelkcore ? ScreenCapture::grab(pelkcore->captureRegionCopy()) : cv::Mat();
        if (grabbed.empty() || grabbed.type() != CV_8UC3) {
            // Nothing on screen to show (no capture frame, no screen): black.
            frame->setTo(cv::Scalar::all(0));
        } else {
            cv::resize(grabbed, *frame, frame->size(), 0, 0, cv::INTER_LINEAR);
            // Each channel is multiplied by 1.4 and saturates at 255: 100 becomes 140, 200 becomes
            // 255.
            frame->convertTo(*frame, -1, 1.4, 0.0);
        }
        // Here inverse complements each channel, v to 255 - v, instead of swapping red and blue.
        if (settings.inverse)
            cv::bitwise_not(*frame, *frame);
        animdraw::rotateByDirAngle(settings, frame);
    });
}
