#pragma once
// Geometry and layer work of moving, turning and pasting LEDs on the patch canvas,
// kept apart from the widget so that it can be checked on its own.
//
// Positions are base pixels; a cell's base point is its top-left base pixel, a
// multiple of pointSpacing. Layers are 8-bit three-channel matrices in which black
// means empty.

#include <QImage>
#include <QList>
#include <QPoint>
#include <QSize>
#include <opencv2/core.hpp>

#include <optional>

namespace groupmotion {

// The base coordinate of the cell that holds base coordinate v: v less its
// remainder of truncating division, so negative values snap toward zero.
int snapToCell(int v, int pointSpacing);

struct Rotation {
    QList<QPoint> cells; // the turned points, each snapped to its cell's base point
    // Extremes of the turned points before snapping; they start at
    // (2147483647, 2147483647) and (0, 0) and only widen.
    int minX = 2147483647;
    int minY = 2147483647;
    int maxX = 0;
    int maxY = 0;
};

// Turns every point about centre by angle degrees. Base y grows downward, so a
// positive angle turns clockwise on the screen. Each turned coordinate is rounded
// to the nearest integer, halves away from zero. Snapping may put two points
// into one cell.
Rotation rotate(const QList<QPoint>& points, QPoint centre, int angle, int pointSpacing);

// Lays src over the rectangle at of dst, keeping the larger value of every
// channel. Where one side is black this is a plain copy; where two LED squares
// meet the result stays an LED square instead of brightening. The parts of the
// rectangle outside dst are left out.
void composeMax(cv::Mat& dst, const cv::Rect& at, const cv::Mat& src);

// The rectangle r of layer, as a new matrix of r's size; what lies outside the
// layer is black.
cv::Mat copyOf(const cv::Mat& layer, const cv::Rect& r);

// The floating picture of an area of areaSize base pixels shown at scale over a
// canvas of canvasSize view pixels: view is the widget's size, trunc(scale x area)
// per side (at least 1), and base the part of the area, from its top-left corner,
// that the picture shows. Where the zoomed area would be more than twice as long
// as the canvas, only the base pixels that fill twice the canvas are shown: the
// rest lies beyond the canvas while the picture's corner is on it, and so no
// picture grows with the zoom.
struct FloatingFit {
    QSize view;
    QSize base;
};
FloatingFit floatingFit(QSize areaSize, double scale, QSize canvasSize);

// A floating picture of src resized to size with bilinear interpolation: black
// pixels become transparent, all others opaque, in their own colour (c0 as red)
// or, when colour is given, in that colour. A size without area gives a 1 x 1
// picture so that a panel always has something to show; a size too large for an
// image gives a null picture.
QImage floatingImage(const cv::Mat& src, QSize size, const std::optional<cv::Scalar>& colour = std::nullopt);

} // namespace groupmotion
