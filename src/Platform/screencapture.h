#pragma once
// The desktop pixels under a screen rectangle, for the screen-capture animation.
// The rectangle is in device-independent pixels; the toolkit's grab applies the
// screen's device pixel ratio, so the pixels come at the screen's own resolution.
// The toolkit's screen grab makes a pixmap, which only the GUI thread may do, so
// a call from another thread posts the grab to the GUI thread and waits for it
// a bounded time; on the offscreen platform (and wherever grabbing fails) there
// are no pixels. Tests replace the screen with a frame source of their own.

#include <QRect>
#include <opencv2/core.hpp>

#include <functional>

class ScreenCapture {
public:
    // Pixels of a rectangle in device-independent screen coordinates: a CV_8UC3
    // (blue, green, red) frame, top row first, in device pixels; empty when none.
    using FrameSource = std::function<cv::Mat(const QRect& region)>;

    // Any thread. Empty for an empty region, a failed grab, or when the GUI thread
    // does not answer within the wait.
    static cv::Mat grab(const QRect& region);

    // Replaces the screen for every thread (an empty source restores it).
    static void setFrameSource(FrameSource source);

    // How long a worker waits for the GUI thread's grab.
    static constexpr int kGrabWaitMs = 200;
};
