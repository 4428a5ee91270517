/*
 * Stateless helpers for background pictures: pixel format, brightness, OpenCV channel matching
 * before baking, panel names and grid growth. Each works only on its arguments and returns or
 * edits them. toWorkingFormat feeds brightened, whose row loop relies on 32-bit pixels it can
 * write as QRgb values. matchChannels brings an overlay to the base layer's channel count, and
 * lockedExtent says how far the grid must grow for a locked picture to fit.
 */
#include "backgroundpictures.h"

#include "canvasrecords.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace bgpictures {

QImage toWorkingFormat(const QImage& image)
{
    if (image.isNull())
        return image;
    const QImage::Format wanted = image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    // An image already in the wanted format is returned as is; QImage shares its data implicitly,
    // so this costs no pixel copy.
    return image.format() == wanted ? image : image.convertToFormat(wanted);
}

QImage brightened(const QImage& image, int brightness, bool locked)
{
    QImage result = toWorkingFormat(image);
    if (result.isNull())
        return result;
    // The working formats are 32-bit: write the rows in place.
    for (int y = 0; y < result.height(); ++y) {
        // The non-const scanLine detaches a shared copy, so the caller's picture stays unchanged.
        auto* row = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            const QRgb p = row[x];
            row[x] = qRgba(canvasgeom::brightenChannel(qRed(p), brightness, locked),
                           canvasgeom::brightenChannel(qGreen(p), brightness, locked),
                           canvasgeom::brightenChannel(qBlue(p), brightness, locked), 255);
        }
    }
    return result;
}

void matchChannels(const cv::Mat& base, cv::Mat& overlay)
{
    const int b = base.channels();
    const int o = overlay.channels();
    // Equal counts or an empty overlay need no conversion.
    if (b == o || overlay.empty())
        return;
    cv::Mat converted;
    if (b == 1)
        cv::cvtColor(overlay, converted, o == 4 ? cv::COLOR_BGRA2GRAY : cv::COLOR_BGR2GRAY);
    else if (b == 3 && o == 1)
        cv::cvtColor(overlay, converted, cv::COLOR_GRAY2BGR);
    else if (b == 3 && o == 4)
        cv::cvtColor(overlay, converted, cv::COLOR_RGBA2BGR);
    else if (b == 4 && o == 1)
        cv::cvtColor(overlay, converted, cv::COLOR_GRAY2BGRA);
    else if (b == 4 && o == 3)
        cv::cvtColor(overlay, converted, cv::COLOR_BGR2RGBA);
    else
        return;
    // The converted matrix replaces the overlay; when no branch applies, the overlay keeps its
    // channels.
    overlay = converted;
}

int indexFromName(const QString& name)
{
    // Only the first underscore counts: "lblBack_3" gives 3, while "lblBack_x" and "lblBack_-1"
    // give -1.
    const int underscore = name.indexOf(QLatin1Char('_'));
    if (underscore < 0)
        return -1;
    bool ok = false;
    const int n = name.mid(underscore + 1).toInt(&ok);
    return ok && n >= 0 ? n : -1;
}

QString panelName(int n)
{
    return QStringLiteral("lblBack_%0").arg(n);
}

QString buttonName(int n)
{
    return QStringLiteral("btnBack_%0").arg(n);
}

QString caption(int n)
{
    // The caption is 1-based: n = 0 gives "Bg 1".
    return QStringLiteral("Bg ") + QString::number(n + 1);
}

int lockedExtent(int current, int pos, int panelExtent, double scale, int pointSpacing)
{
    // The far edge in base pixels: pos 10, panelExtent 200 and scale 2 give end = 10 + 100 = 110.
    const double end = double(pos) + double(panelExtent) / scale;
    // Written as a negated comparison so that a NaN end (0/0 at zero scale and extent) also keeps
    // current.
    if (!(end > current))
        return current;
    // With current 100, end 110, pointSpacing 5 and scale 2: trunc(110 + 1 + 5) = 116.
    const double grown = std::trunc(end + 1.0 + 2.0 * pointSpacing / scale);
    // Clamped before the cast, since converting a double beyond int's range to int is undefined.
    if (grown >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    // Never returns less than current.
    return std::max(current, int(grown));
}

} // namespace bgpictures
