#pragma once
// Constants shared by the patch canvas's files: the label layer's factor, the
// layer and view colours, style sheets, the messages several operations show, and the one conversion
// from a wide value to int that saturates instead of overflowing.

#include <QColor>
#include <QString>
#include <QtGlobal>
#include <opencv2/core.hpp>

#include <cmath>
#include <limits>

namespace canvasconst {

// The label layer is this many times the base size in each direction.
constexpr int LabelLayerFactor = 5;

// Layer colours in storage order (c0, c1, c2); the view shows c0 as red.
inline const cv::Scalar LedColour(210, 210, 210);
inline const cv::Scalar InsertLineColour(200, 0, 200);
inline const cv::Scalar RedrawLineColour(255, 0, 255);
inline const cv::Scalar LabelColour(255, 0, 0);
inline const cv::Scalar SelectionColour(245, 130, 32);
inline const cv::Scalar Black(0, 0, 0);
// The same colours as single layer pixels.
inline const cv::Vec3b LedPixel(210, 210, 210);
inline const cv::Vec3b SelectionPixel(245, 130, 32);
// The view outside the grid, the grid's edge, and the line tool's preview marks.
inline const cv::Scalar OffBaseGrey(40, 40, 40);
inline const cv::Vec3b OffBasePixel(40, 40, 40);
inline const cv::Scalar EdgeGreen(0, 255, 0);
inline const QColor LinePreviewColour(0, 255, 0);

// Style sheets of the canvas's overlays and of its background picture panels.
inline QString transparentStyle() { return QStringLiteral("background-color:rgba(0,0,0,0);"); }
inline QString backgroundPanelStyle()
{
    return QStringLiteral("color:rgb(255,255,255); background-color:rgba(0,0,0,70);");
}

// Messages shown by more than one operation (the texts are the program's own).
inline QString stayInAreaMessage() { return QStringLiteral("Plase stay in patch area!"); }
inline QString goingOutsideMessage()
{
    return QStringLiteral("Attempt to go outside! Please work within the black area");
}
inline QString tivanFullMessage() { return QStringLiteral("Max Size for TIVAN"); }
inline QString noSliceUniverseMessage() { return QStringLiteral("There is no avaiable universe to slice."); }

// Truncated toward zero and saturated to the int range; NaN gives 0.
inline int saturatingInt(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (v <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(v);
}
inline int saturatingInt(qint64 v)
{
    if (v >= std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (v <= std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return int(v);
}

} // namespace canvasconst
