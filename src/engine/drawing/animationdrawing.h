#pragma once
// Helpers shared by the drawing operations' source files: frame preparation,
// the failure guard, colour order and the closing rotation.

#include "engine/drawing/animationalgorithms.h"

#include <QColor>
#include <opencv2/core.hpp>

namespace animdraw {

// Makes *frame a CV_8UC3 frame of at least 1 × 1 (a black one when it was not);
// false for a null frame.
bool prepareFrame(cv::Mat* frame);

// A black frame after a failed drawing (of the frame's size when it has one).
void blackOut(cv::Mat* frame);

// Logs a failed drawing once per operation name.
void reportFailure(const char* operation, const char* what);

// Runs body; an exception leaves a black frame and is logged. Returns false then.
template <class F>
bool guarded(const char* operation, cv::Mat* frame, F&& body) noexcept
{
    try {
        body();
        return true;
    } catch (const std::exception& e) {
        reportFailure(operation, e.what());
    } catch (...) {
        reportFailure(operation, "unknown exception");
    }
    try {
        blackOut(frame);
    } catch (...) {
    }
    return false;
}

// (red, green, blue, 0).
inline cv::Scalar rgbOf(const QColor& c)
{
    return cv::Scalar(c.red(), c.green(), c.blue(), 0);
}

// A colour in the frame's order: (blue, green, red), or (red, green, blue) when inverse.
inline cv::Scalar inFrameOrder(const QColor& c, bool inverse)
{
    return inverse ? rgbOf(c) : cv::Scalar(c.blue(), c.green(), c.red(), 0);
}

// As above for a colour held as (red, green, blue).
inline cv::Scalar inFrameOrder(const cv::Scalar& rgb, bool inverse)
{
    return inverse ? rgb : cv::Scalar(rgb[2], rgb[1], rgb[0], rgb[3]);
}

// Exchanges channels 0 and 2 of the whole frame.
void swapRedBlue(cv::Mat* frame);

// The closing rotation of the kinds that rotate.
inline void rotateByDirAngle(const pelk::AnimationSettings& settings, cv::Mat* frame)
{
    if (settings.dirAngle != 0)
        AnimationAlgorithms::RotateImage(frame, settings.dirAngle);
}

} // namespace animdraw
