#pragma once
// Frames for the animation drawing tests.

#include <opencv2/core.hpp>

namespace animtest {

// A black CV_8UC3 frame of w × h.
inline cv::Mat blackFrame(int w, int h)
{
    return cv::Mat(h, w, CV_8UC3, cv::Scalar::all(0));
}

// The pixel at column x, row y, in blue-green-red order.
inline cv::Vec3b px(const cv::Mat& m, int x, int y)
{
    return m.at<cv::Vec3b>(y, x);
}

} // namespace animtest
