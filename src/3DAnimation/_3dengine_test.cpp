/*
 * Projects a point as x·X + y·Y + z·Z plus the offsets, where X, Y and Z are the screen images of
 * the unit axes for the three angles.
 */
#include "3DAnimation/_3dengine_test.h"

#include <cmath>

cv::Point2f _3DEngine_test::XAxisPos(float a, float b, float c)
{
    const float sa = std::sin(a), ca = std::cos(a), sb = std::sin(b), sc = std::sin(c), cc = std::cos(c);
    return {cc * ca - sb * (sc * sa), ca * sc + (cc * sa) * sb};
}

cv::Point2f _3DEngine_test::YAxisPos(float a, float b, float c)
{
    const float sa = std::sin(a), ca = std::cos(a), sb = std::sin(b), sc = std::sin(c), cc = std::cos(c);
    return {-cc * sa - sb * (sc * ca), (cc * ca) * sb - sc * sa};
}

cv::Point2f _3DEngine_test::ZAxisPos(float /*a*/, float b, float c)
{
    const float cb = std::cos(b), sc = std::sin(c), cc = std::cos(c);
    return {-sc * cb, cb * cc};
}

cv::Point2f _3DEngine_test::_3dTo2dTransform(float x, float y, float z, float a, float b, float c, float imageOffsetX,
                                             float imageOffsetY)
{
    const cv::Point2f X = XAxisPos(a, b, c);
    const cv::Point2f Y = YAxisPos(a, b, c);
    const cv::Point2f Z = ZAxisPos(a, b, c);
    // With all angles 0, X is (1, 0), Y is (0, 0) and Z is (0, 1), so (2, 3, 4) with offsets (10,
    // 20) lands at (12, 24).
    return {((X.x * x + Y.x * y) + Z.x * z) + imageOffsetX, ((X.y * x + Y.y * y) + Z.y * z) + imageOffsetY};
}
