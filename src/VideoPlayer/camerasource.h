#pragma once
// Where the camera preview gets its frames. The program reads a camera through
// OpenCV (CameraCapture); tests put a source of their own in its place.
// A source is used by one thread at a time: the preview thread that made it.

#include <opencv2/core.hpp>

class CameraSource {
public:
    virtual ~CameraSource() = default;
    // Opens camera `index` (0 = the first); false when it cannot be opened.
    virtual bool open(int index) = 0;
    // The next frame, blue-green-red; false (or an empty frame) when none came.
    virtual bool read(cv::Mat& frame) = 0;
    virtual void release() = 0;
};
