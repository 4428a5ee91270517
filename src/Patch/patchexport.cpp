#include "patchexport.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include "Platform/userfolder.h"
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#include <sys/mman.h>

namespace patchexport {

namespace {

const QString kPixelKeyName = QStringLiteral("TalumoxPixels");

// The size, format and pixels of an image, as a short text.
QString pixelKey(const QImage& image)
{
    const QByteArrayView pixels(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
    const size_t seed = qHash(image.width()) ^ (qHash(image.height()) << 1) ^ (size_t(image.format()) << 2);
    return QStringLiteral("%1x%2-%3-%4-%5")
        .arg(image.width())
        .arg(image.height())
        .arg(int(image.format()))
        .arg(quint64(qHash(pixels, seed)), 16, 16, QLatin1Char('0'))
        .arg(quint64(qHash(pixels, ~seed)), 16, 16, QLatin1Char('0'));
}

// Calls f(cell) for every LED in output order.
template <class F>
void forEachLedCell(const QVector<pelk::Device>& devices, F&& f)
{
    pelk::forEachLed(devices, [&f](const pelk::LedRef& at, const pelk::Fixture& fixture) {
        f(fixture.LedPosInU[at.led]);
    });
}

} // namespace

Extent patchExtent(const QVector<pelk::Device>& devices)
{
    Extent e;
    forEachLedCell(devices, [&e](QPoint cell) {
        if (e.empty) {
            e.minX = e.maxX = cell.x();
            e.minY = e.maxY = cell.y();
            e.empty = false;
            return;
        }
        e.minX = std::min(e.minX, cell.x());
        e.maxX = std::max(e.maxX, cell.x());
        e.minY = std::min(e.minY, cell.y());
        e.maxY = std::max(e.maxY, cell.y());
    });
    return e;
}

PatchImage buildPatchImage(const QVector<pelk::Device>& devices)
{
    PatchImage result;
    const Extent e = patchExtent(devices);
    if (e.empty)
        return result;
    result.origin = QPoint(e.minX, e.minY);
    forEachLedCell(devices, [&](QPoint cell) { result.positions.append(QPoint(cell.x() - e.minX, cell.y() - e.minY)); });

    const qint64 w = qint64(e.width()) * CellPixels;
    const qint64 h = qint64(e.height()) * CellPixels;
    if (w > std::numeric_limits<int>::max() || h > std::numeric_limits<int>::max())
        return result;
    // Zeroed pages from the allocator, not a fill: the ground is transparent black.
    // Premultiplied has the plain format's bytes for it and for opaque white, and the
    // stage scales it and makes its pixmap without a converted copy.
    const qint64 bytesPerLine = w * 4;
    if (bytesPerLine > std::numeric_limits<int>::max() || bytesPerLine * h > std::numeric_limits<qsizetype>::max())
        return result;
    // In huge pages where the system allows them: the outlines touch every page, and a
    // large patch has thousands of small ones.
    const size_t bytes = size_t(bytesPerLine * h);
    constexpr size_t kHugePage = size_t(2) << 20;
    const bool huge = bytes >= kHugePage;
    const size_t pages = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    auto* bits = static_cast<uchar*>(huge ? std::aligned_alloc(kHugePage, pages) : std::calloc(bytes, 1));
    if (!bits)
        return result;
    if (huge) {
        ::madvise(bits, pages, MADV_HUGEPAGE);
        std::memset(bits, 0, bytes);
    }
    QImage image(bits, int(w), int(h), qsizetype(bytesPerLine), QImage::Format_ARGB32_Premultiplied,
                 [](void* data) { std::free(data); }, bits);
    if (image.isNull()) {
        std::free(bits);
        return result;
    }
    // Transparent black ground, opaque white outlines: in memory the matrix is
    // blue, green, red, alpha, and white is the same in any order.
    cv::Mat pixels(image.height(), image.width(), CV_8UC4, image.bits(), size_t(image.bytesPerLine()));
    for (const QPoint& p : std::as_const(result.positions))
        cv::rectangle(pixels, cv::Rect(CellPixels * p.x(), CellPixels * p.y(), CellPixels, CellPixels),
                      cv::Scalar(255, 255, 255, 255), 1, cv::LINE_8);
    result.image = image;
    return result;
}

QString patchFilePath()
{
    return userfolder::docFile(QStringLiteral("patch.png"));
}

bool writePatchFile(const QImage& image, const QString& path)
{
    if (image.isNull())
        return false;
    const QString key = pixelKey(image);
    if (QImageReader(path, "PNG").text(kPixelKeyName) == key)
        return true;
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QImageWriter writer(&file, "PNG");
    writer.setText(kPixelKeyName, key);
    if (!writer.write(image)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

cv::Mat simulationLayer(const QVector<pelk::Device>& devices, const QVector<QColor>& colours, cv::Size baseSize,
                        int pointSpacing)
{
    const int spacing = std::max(pointSpacing, 1);
    const int cols = baseSize.width / spacing;
    const int rows = baseSize.height / spacing;
    if (cols <= 0 || rows <= 0)
        return cv::Mat::zeros(std::max(baseSize.height, 0), std::max(baseSize.width, 0), CV_8UC3);
    cv::Mat cells = cv::Mat::zeros(rows, cols, CV_8UC3);
    qsizetype k = 0;
    forEachLedCell(devices, [&](QPoint cell) {
        if (k >= colours.size())
            return;
        const QColor& c = colours[k++];
        if (cell.x() < 0 || cell.y() < 0 || cell.x() >= cols || cell.y() >= rows)
            return;
        cells.at<cv::Vec3b>(cell.y(), cell.x()) = cv::Vec3b(uchar(c.red()), uchar(c.green()), uchar(c.blue()));
    });
    cv::Mat layer;
    cv::resize(cells, layer, baseSize, 0, 0, cv::INTER_LINEAR);
    return layer;
}

} // namespace patchexport
