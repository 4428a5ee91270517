#pragma once
// The desktop pixels under a screen rectangle, for the screen-capture animation.
// The rectangle is in device-independent pixels; the toolkit's grab applies the
// screen's device pixel ratio, so the pixels come at the screen's own resolution.
// The toolkit's screen grab makes a pixmap, which only the GUI thread may do, so
// the GUI thread grabs and publishes its latest grab; any other thread takes that
// published grab at once and asks the GUI thread, without waiting, for a fresh one.
// No thread ever waits for the GUI thread here. On the offscreen platform (and
// wherever grabbing fails) there are no pixels. Tests replace the screen with a
// frame source of their own, which the GUI thread reads like the screen.

#include <QRect>
#include <opencv2/core.hpp>

#include <functional>

class ScreenCapture {
public:
    // Pixels of a rectangle in device-independent screen coordinates: a CV_8UC3
    // (blue, green, red) frame, top row first, in device pixels; empty when none.
    using FrameSource = std::function<cv::Mat(const QRect& region)>;

    // Any thread; empty for an empty region. On the GUI thread: grabs the region now
    // and publishes the grab. On any other thread: the latest published grab (empty
    // before the first one or when it failed), without waiting; the GUI thread grabs
    // the region afresh when its event loop next runs. A published grab is never
    // written again: read its pixels, never write them.
    static cv::Mat grab(const QRect& region);

    // Replaces the screen for every thread (an empty source restores it) and drops
    // the grab published from the screen it replaces.
    static void setFrameSource(FrameSource source);
};
