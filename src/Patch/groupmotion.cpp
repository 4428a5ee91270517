/*
 * Implements the canvas geometry helpers: cell snapping, turning point sets, layer copying and
 * max-composition, and fitting and rendering the floating picture. Coordinates from doubles pass
 * through clampedInt, so out-of-range values saturate. None of the functions keeps state.
 */
#include "groupmotion.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

namespace groupmotion {

namespace {
constexpr double Pi = 3.141592653589793;

int clampedInt(double v)
{
    // Saturates before the conversion, which is undefined for a double outside int's range; e.g.
    // 3e9 gives 2147483647.
    return int(std::clamp(v, -2147483648.0, 2147483647.0));
}
} // namespace

int snapToCell(int v, int pointSpacing)
{
    if (pointSpacing <= 0)
        return v;
    // Truncating remainder: v = -7 with spacing 5 gives -7 - (-2) = -5, while 7 gives 5.
    return v - v % pointSpacing;
}

Rotation rotate(const QList<QPoint>& points, QPoint centre, int angle, int pointSpacing)
{
    Rotation result;
    const double theta = angle * Pi / 180.0;
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    result.cells.reserve(points.size());
    for (const QPoint& p : points) {
        const double dx = double(p.x()) - centre.x();
        const double dy = double(p.y()) - centre.y();
        // Rotation about centre, rounded before the centre is added back; e.g. (10, 0) about the
        // origin by 90 gives (0, 10).
        const int x = clampedInt(std::round(dx * c - dy * s) + centre.x());
        const int y = clampedInt(std::round(dx * s + dy * c) + centre.y());
        result.minX = std::min(result.minX, x);
        result.minY = std::min(result.minY, y);
        result.maxX = std::max(result.maxX, x);
        result.maxY = std::max(result.maxY, y);
        result.cells.append(QPoint(snapToCell(x, pointSpacing), snapToCell(y, pointSpacing)));
    }
    return result;
}

void composeMax(cv::Mat& dst, const cv::Rect& at, const cv::Mat& src)
{
    if (src.empty() || dst.empty())
        return;
    // The pasted rectangle is cut first to src's size and then to dst's bounds; fromSrc is that
    // overlap shifted back into src's own coordinates.
    const cv::Rect placed(at.x, at.y, std::min(at.width, src.cols), std::min(at.height, src.rows));
    const cv::Rect inside = placed & cv::Rect(0, 0, dst.cols, dst.rows);
    if (inside.area() <= 0)
        return;
    const cv::Rect fromSrc(inside.x - at.x, inside.y - at.y, inside.width, inside.height);
    cv::Mat target = dst(inside);
    // target is a view into dst, so the maximum is written into dst in place.
    cv::max(target, src(fromSrc), target);
}

cv::Mat copyOf(const cv::Mat& layer, const cv::Rect& r)
{
    // Negative sizes give an empty matrix; zeros supplies the black outside the layer.
    cv::Mat result = cv::Mat::zeros(std::max(r.height, 0), std::max(r.width, 0), layer.type());
    const cv::Rect inside = r & cv::Rect(0, 0, layer.cols, layer.rows);
    if (inside.area() > 0)
        layer(inside).copyTo(result(cv::Rect(inside.x - r.x, inside.y - r.y, inside.width, inside.height)));
    return result;
}

namespace {
// One side of floatingFit: {view extent, base extent}.
std::pair<int, int> fitSide(int area, double scale, int canvas)
{
    area = std::max(area, 0);
    const int limit = std::max(1, clampedInt(2.0 * canvas));
    // A zero, negative, NaN or infinite scale shows the whole area in a view 1 pixel long.
    if (!(scale > 0.0) || !std::isfinite(scale))
        return {1, area};
    const double full = scale * area;
    if (full <= limit)
        return {std::max(1, int(full)), area};
    // E.g. area 1000, scale 4, canvas 500: limit 1000, full 4000 exceeds it, shown = ceil(1000 /
    // 4) = 250 base pixels, view 4 x 250 = 1000.
    const int shown = std::clamp(clampedInt(std::ceil(limit / scale)), 1, std::max(area, 1));
    // Not beyond twice the limit even for a scale far out of the zoom's bounds.
    return {clampedInt(std::clamp(scale * shown, 1.0, 2.0 * limit)), shown};
}
} // namespace

FloatingFit floatingFit(QSize areaSize, double scale, QSize canvasSize)
{
    const auto [viewW, baseW] = fitSide(areaSize.width(), scale, canvasSize.width());
    const auto [viewH, baseH] = fitSide(areaSize.height(), scale, canvasSize.height());
    return {QSize(viewW, viewH), QSize(baseW, baseH)};
}

QImage floatingImage(const cv::Mat& src, QSize size, const std::optional<cv::Scalar>& colour)
{
    const int w = std::max(size.width(), 1);
    const int h = std::max(size.height(), 1);
    QImage image(w, h, QImage::Format_ARGB32);
    if (image.isNull())
        return image;
    image.fill(Qt::transparent);
    if (src.empty() || src.type() != CV_8UC3)
        return image;

    cv::Mat resized;
    // Bilinear resizing blends LED edges with black, so only exactly black pixels stay
    // transparent; blended edge pixels turn opaque.
    cv::resize(src, resized, cv::Size(w, h), 0, 0, cv::INTER_LINEAR);
    for (int y = 0; y < h; ++y) {
        const cv::Vec3b* row = resized.ptr<cv::Vec3b>(y);
        QRgb* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const cv::Vec3b& px = row[x];
            if (px[0] == 0 && px[1] == 0 && px[2] == 0)
                continue;
            out[x] = colour ? qRgba(int((*colour)[0]), int((*colour)[1]), int((*colour)[2]), 255)
                            : qRgba(px[0], px[1], px[2], 255);
        }
    }
    return image;
}

} // namespace groupmotion
