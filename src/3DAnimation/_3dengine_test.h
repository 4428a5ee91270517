#pragma once
// The projection of a point in space onto the screen plane by three angles
// (radians). Everything is computed in float, in the order the formulas give.

#include <opencv2/core.hpp>

class _3DEngine_test {
public:
    _3DEngine_test() = default;

    // Screen images of the unit X, Y and Z axis vectors.
    static cv::Point2f XAxisPos(float a, float b, float c);
    static cv::Point2f YAxisPos(float a, float b, float c);
    static cv::Point2f ZAxisPos(float a, float b, float c);

    // The screen point of (x, y, z), moved by the offsets.
    static cv::Point2f _3dTo2dTransform(float x, float y, float z, float a, float b, float c, float imageOffsetX,
                                        float imageOffsetY);
};
