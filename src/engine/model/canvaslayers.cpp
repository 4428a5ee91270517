/*
 * Paints and erases marks on the canvas's image layers, and computes the sizes the layers grow to.
 * Every rectangular write goes through one clipped fill, so marks near or past an edge are simply
 * cut. Labels sit at five times the base coordinates, and the LED square is inset two pixels from
 * the cell's edges. grown() keeps the old contents at the top-left, so existing positions stay
 * valid after growth.
 */
#include "engine/model/canvaslayers.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace canvaslayers {

namespace {
// Label blocks are drawn at five times the base resolution.
constexpr int LabelZoom = canvasconst::LabelLayerFactor;
using canvasconst::saturatingInt;

void fillClipped(cv::Mat& img, cv::Rect block, const cv::Scalar& colour)
{
    // Intersecting with the layer's rectangle lets callers pass blocks partly or wholly outside
    // it; an empty intersection writes nothing.
    const cv::Rect inside = block & cv::Rect(0, 0, img.cols, img.rows);
    if (inside.area() > 0)
        img(inside).setTo(colour);
}
} // namespace

void drawPixel(cv::Mat& img, int x, int y, int radius, int pointSpacing, const cv::Scalar& colour)
{
    if (radius == 1) {
        fillClipped(img, cv::Rect(x, y, 1, 1), colour);
        return;
    }
    // Example: spacing 10 gives side 7, pixels x+2 to x+8. A spacing of 3 or less leaves no
    // square, and nothing is drawn.
    const int side = pointSpacing - 3; // from +2 to +pointSpacing-2, both included
    if (side <= 0)
        return;
    fillClipped(img, cv::Rect(x + 2, y + 2, side, side), colour);
}

void drawLine(cv::Mat& img, QPoint p1, QPoint p2, const cv::Scalar& colour)
{
    cv::line(img, cv::Point(p1.x(), p1.y()), cv::Point(p2.x(), p2.y()), colour, 1, cv::LINE_8);
}

void drawText(cv::Mat& numbers, QPoint p, const std::string& text, int pointSpacing, cv::Point offset)
{
    // Example: p = (4, 6) with spacing 10 gives (20 + 11, 30 + 25) = (31, 55), before the offset
    // is subtracted.
    const cv::Point origin(saturatingInt(LabelZoom * double(p.x()) + 1.1 * pointSpacing),
                           saturatingInt(LabelZoom * double(p.y()) + 2.5 * pointSpacing));
    cv::putText(numbers, text, origin - offset, cv::FONT_HERSHEY_SIMPLEX, 0.4, LabelColour, 1, cv::LINE_AA, false);
}

void removeNumber(cv::Mat& numbers, QPoint point, int pointSpacing, cv::Point offset)
{
    // Unlike drawText, point is already in label-layer pixels and is not scaled here; only the
    // block's side is five cells' worth.
    const int side = LabelZoom * pointSpacing;
    fillClipped(numbers, cv::Rect(point.x() - offset.x, point.y() - offset.y, side, side), Black);
}

void removeLine(cv::Mat& lines, QPoint point, int pointSpacing)
{
    fillClipped(lines, cv::Rect(point.x(), point.y(), pointSpacing, pointSpacing), Black);
}

bool cellShowsLed(const cv::Mat& base, QPoint p, int pointSpacing)
{
    const int cx = p.x() + pointSpacing / 2;
    const int cy = p.y() + pointSpacing / 2;
    // The centre is checked first because at() does no bounds check of its own.
    if (cx < 0 || cy < 0 || cx >= base.cols || cy >= base.rows)
        return false;
    const cv::Vec3b px = base.at<cv::Vec3b>(cy, cx);
    return px == LedPixel;
}

QPoint cellCentre(QPoint cell, int pointSpacing)
{
    return QPoint(cell.x() * pointSpacing + pointSpacing / 2, cell.y() * pointSpacing + pointSpacing / 2);
}

int grownExtent(int current, int e, int pointSpacing, double scale)
{
    // The margin is 20 view pixels; the whole cell is added before it, so that the
    // LED square is never cut off at a high zoom, where the margin is tiny.
    const double margin = scale > 0 ? 2.0 * pointSpacing / scale : 0.0;
    return std::max(current, saturatingInt(double(e) + pointSpacing + margin));
}

cv::Mat grown(const cv::Mat& old, int newWidth, int newHeight)
{
    cv::Mat result = cv::Mat::zeros(newHeight, newWidth, old.type());
    const int w = std::min(old.cols, newWidth);
    const int h = std::min(old.rows, newHeight);
    if (w > 0 && h > 0)
        old(cv::Rect(0, 0, w, h)).copyTo(result(cv::Rect(0, 0, w, h)));
    return result;
}

QSize growthCeiling(const cv::Mat& base)
{
    // Taking the maximum keeps an oversized opened patch from being cut down to the ceiling.
    return QSize(std::max(MaxBaseWidth, base.cols), std::max(MaxBaseHeight, base.rows));
}

} // namespace canvaslayers
