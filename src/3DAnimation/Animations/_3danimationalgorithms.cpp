/*
 * Projects a 2D patch image through _3DEngine_test::_3dTo2dTransform and returns the result scaled
 * to a target size. CreateVideoBase gathers the inputs from the shared model: a copy of the
 * current patch image, the three angles and the patch panel's size. project maps every source
 * pixel's position, shifts the points so none is negative, sizes a canvas to fit them and paints
 * each point there. Pixels that no point reaches stay transparent.
 */
#include "3DAnimation/Animations/_3danimationalgorithms.h"

#include "3DAnimation/_3dengine_test.h"
#include "engine/model/pelkcore.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

namespace {
// The projected extent is at most about twice the source's width plus height;
// a canvas beyond this could only come from angles that are not numbers.
constexpr int kMaxCanvasSide = 1 << 15;
} // namespace

QImage _3dAnimationAlgorithms::CreateVideoBase(PelkCore* pelkcore)
{
    QImage snapshot;
    {
        // The image is copied under patchImageMutex, and the projection then runs on that copy
        // after the lock is released.
        std::lock_guard<std::mutex> lock(pelkcore->patchImageMutex);
        snapshot = pelkcore->currPatchImage;
    }
    const std::shared_ptr<const StageSnapshot> stage = pelkcore->stageSnapshot();
    // Without an image or a patch panel there is nothing to project, so the result is a null
    // image.
    if (snapshot.isNull() || !stage->hasPatchPanel)
        return QImage();
    return project(snapshot, pelkcore->a.load(), pelkcore->b.load(), pelkcore->c.load(), stage->patchRect.size());
}

QImage _3dAnimationAlgorithms::project(const QImage& source, float a, float b, float c, const QSize& target)
{
    if (source.isNull() || target.isEmpty())
        return QImage();
    const QImage src = source.convertToFormat(QImage::Format_ARGB32);
    const int W = src.width();
    const int H = src.height();

    std::vector<cv::Point2f> points;
    points.reserve(static_cast<size_t>(W) * static_cast<size_t>(H));
    float minU = 1000000.0f;
    float minV = 1000000.0f;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const cv::Point2f p = _3DEngine_test::_3dTo2dTransform(static_cast<float>(x), static_cast<float>(y), 0.0f,
                                                                   a, b, c, 0.0f, 0.0f);
            if (p.x < minU)
                minU = p.x;
            if (p.y < minV)
                minV = p.y;
            points.push_back(p);
        }
    }
    // This shift moves the smallest coordinate to zero. For example, a minU of -12.5 gives an sx
    // of 12.5, so that point lands at u = 0.
    const float sx = minU < 0 ? -minU : 0.0f;
    const float sy = minV < 0 ? -minV : 0.0f;

    int maxU = 0;
    int maxV = 0;
    for (cv::Point2f& p : points) {
        const float u = p.x + sx;
        const float v = p.y + sy;
        // A non-finite coordinate, such as one from angles that are not numbers, gives a null
        // image instead of a canvas.
        if (!std::isfinite(u) || !std::isfinite(v))
            return QImage();
        if (u > maxU)
            maxU = static_cast<int>(std::min(u, static_cast<float>(kMaxCanvasSide)));
        if (v > maxV)
            maxV = static_cast<int>(std::min(v, static_cast<float>(kMaxCanvasSide)));
        p = cv::Point2f(u, v);
    }
    // The canvas is kept at least as wide and tall as the source.
    if (maxU + 1 < W)
        maxU = W;
    if (maxV + 1 < H)
        maxV = H;

    QImage canvas(maxU + 1, maxV + 1, QImage::Format_RGBA8888);
    if (canvas.isNull())
        return QImage();
    canvas.fill(Qt::transparent);
    const float canvasBottom = static_cast<float>(canvas.height() - 1);
    size_t i = 0;
    for (int y = 0; y < H; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        for (int x = 0; x < W; ++x, ++i) {
            const int tx = static_cast<int>(points[i].x);
            // The y axis is flipped, because projected v grows upward while canvas rows grow
            // downward.
            const int ty = static_cast<int>(canvasBottom - points[i].y);
            if (tx < 0 || ty < 0 || tx >= canvas.width() || ty >= canvas.height())
                continue;
            // Pixels are written in RGBA8888 byte order, and each pixel hit gets alpha 255.
            uchar* px = canvas.scanLine(ty) + 4 * tx;
            px[0] = static_cast<uchar>(qRed(row[x]));
            px[1] = static_cast<uchar>(qGreen(row[x]));
            px[2] = static_cast<uchar>(qBlue(row[x]));
            px[3] = 255;
        }
    }
    // The scaling ignores aspect ratio and takes the nearest pixel.
    return canvas.scaled(target, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}
