/*
 * Checks, decodes and converts background pictures. Every decode goes through readChecked: it sets
 * a process-wide allocation limit once, checks the header's size, decodes, checks the decoded size
 * and converts to a 32-bit working format. pictureFromData and readPicture differ only in their
 * source: a read-only buffer, or a file that is first checked to be regular. panelImage and
 * brightened make display copies, matchChannels adapts OpenCV mats for baking, and the naming and
 * extent helpers are pure arithmetic.
 */
#include "engine/files/backgroundpictures.h"

#include "engine/model/canvasconstants.h"
#include "engine/model/canvasrecords.h"
#include "engine/files/safefile.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <mutex>

namespace bgpictures {

QString tooLargeMessage()
{
    // %1 is filled twice, giving "at most 8192 x 8192 pixels".
    return QStringLiteral("The picture is too large: at most %1 x %1 pixels.").arg(MaxPictureSide);
}

QString patchBudgetMessage()
{
    // Integer division: 8192 * 8192 = 67108864 pixels shows as 67 million.
    return QStringLiteral("The background pictures of a patch may hold at most %1 million pixels together.")
        .arg(PicturePixelBudget / 1000000);
}

bool pictureSizeAllowed(QSize size)
{
    return size.width() >= 1 && size.height() >= 1 && size.width() <= MaxPictureSide
           && size.height() <= MaxPictureSide;
}

QString refusalForPictures(const QVector<QSize>& sizes)
{
    qint64 pixels = 0;
    for (const QSize& size : sizes) {
        if (!pictureSizeAllowed(size))
            return tooLargeMessage();
        // The sum is kept in 64 bits, because several 8192 x 8192 pictures overflow int. The first
        // disallowed size returns before the budget is looked at.
        pixels += qint64(size.width()) * size.height();
    }
    // Exactly the budget passes: two 4096 x 8192 pictures make 67108864 pixels and are allowed.
    return pixels <= PicturePixelBudget ? QString() : patchBudgetMessage();
}

namespace {

// The decoder may allocate what the largest allowed picture needs at 16 bits a
// channel; the toolkit's default limit (128 MB) would refuse pictures well within
// MaxPictureSide.
constexpr int DecodeLimitMB = int(qint64(MaxPictureSide) * MaxPictureSide * 8 / (1024 * 1024)) + 1;

// The sides the header states, as absolute values: a top-down BMP states a
// negative height, which the toolkit passes on. Invalid when the header states none.
QSize headerSize(QImageReader& reader)
{
    const QSize size = reader.size();
    // An unknown size, or one with a zero side, counts as no size stated.
    if (size == QSize() || size.width() == 0 || size.height() == 0)
        return QSize();
    // The absolute value is taken in 64 bits and capped, so INT_MIN becomes INT_MAX instead of
    // overflowing. A stated height of -600 gives 600.
    auto side = [](int v) { return int(std::min<qint64>(std::abs(qint64(v)), std::numeric_limits<int>::max())); };
    return QSize(side(size.width()), side(size.height()));
}

QImage readChecked(QImageReader& reader, QString* error)
{
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return QImage();
    };
    // The limit is process-wide: set once, to a bounded value, before the first read.
    static std::once_flag limitSet;
    // call_once lets the first reader on any thread set the limit, while concurrent first reads
    // wait for it.
    std::call_once(limitSet, [] { QImageReader::setAllocationLimit(DecodeLimitMB); });
    // Nothing is decoded before the header's size is known and allowed.
    const QSize stated = headerSize(reader);
    if (!stated.isValid())
        return fail(reader.canRead() ? unknownSizeMessage() : reader.errorString());
    if (!pictureSizeAllowed(stated))
        return fail(tooLargeMessage());
    QImage picture;
    if (!reader.read(&picture))
        return fail(reader.errorString());
    // The decoded picture's size is checked as well, not only the header's.
    if (!pictureSizeAllowed(picture.size()))
        return fail(tooLargeMessage());
    picture = toWorkingFormat(picture);
    if (picture.isNull())
        return fail(QStringLiteral("The picture could not be converted."));
    return picture;
}

} // namespace

QString unknownSizeMessage()
{
    return QStringLiteral("The picture's size cannot be read from its header.");
}

QSize statedSize(const QByteArray& data)
{
    QBuffer buffer;
    buffer.setData(data);
    // The reader probes the format from these bytes. statedSize only asks for the header's size.
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return headerSize(reader);
}

QImage pictureFromData(const QByteArray& data, QString* error)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return readChecked(reader, error);
}

QImage readPicture(const QString& fileName, QString* error)
{
    // The file is checked before QImageReader ever opens it.
    if (!safefile::checkRegularFile(fileName, error))
        return QImage();
    QImageReader reader(fileName);
    return readChecked(reader, error);
}

qint64 panelShare(int pictures)
{
    // std::max keeps a zero or negative count from dividing by zero. panelShare(0) and
    // panelShare(1) both give 16777216, and panelShare(3) gives 5592405.
    return PanelPixelBudget / std::max(1, pictures);
}

QImage panelImage(const QImage& picture, QSize panel, qint64 budget)
{
    if (picture.isNull() || panel.width() < 1 || panel.height() < 1)
        return QImage();
    // The budget is clamped to 1..PanelPixelBudget, so a zero or oversized budget still yields a
    // usable size.
    budget = std::max<qint64>(1, std::min(budget, PanelPixelBudget));
    // Never more pixels than the picture holds: the panel stretches what it gets, so
    // the cost stays that of the picture at any zoom.
    QSize target = panel.boundedTo(picture.size());
    const qint64 area = qint64(target.width()) * target.height();
    if (area > budget) {
        // Both sides scale by sqrt(budget/area) to keep their proportions. A 4000 x 4000 target
        // with a budget of 4000000 gets f = 0.5, giving 2000 x 2000; truncation can only land
        // below the budget.
        const double f = std::sqrt(double(budget) / double(area));
        target = QSize(std::max(1, int(target.width() * f)), std::max(1, int(target.height() * f)));
    }
    // When no shrinking was needed, the picture itself is returned and no scaled copy is made.
    if (target == picture.size())
        return picture;
    // IgnoreAspectRatio is used because target already carries the proportions; FastTransformation
    // scales without smoothing.
    return picture.scaled(target, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

QImage toWorkingFormat(const QImage& image)
{
    if (image.isNull())
        return image;
    const QImage::Format wanted = image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    // A picture already in the wanted format is returned unconverted.
    return image.format() == wanted ? image : image.convertToFormat(wanted);
}

QImage brightened(const QImage& image, int brightness, bool locked)
{
    QImage result = toWorkingFormat(image);
    if (result.isNull())
        return result;
    // The working formats are 32-bit: write the rows in place.
    for (int y = 0; y < result.height(); ++y) {
        // scanLine on the non-const image detaches a shared copy, so the caller's picture is never
        // written.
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
    // A matching count, or an empty overlay, returns with nothing converted.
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
    // overlay is replaced only after a conversion ran; unhandled pairs have already returned
    // unchanged.
    overlay = converted;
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
    // Captions count from 1 while n is a 0-based index: caption(0) is "Bg 1".
    return QStringLiteral("Bg ") + QString::number(n + 1);
}

int lockedExtent(int current, int pos, int panelExtent, double scale, int pointSpacing)
{
    // The picture's far end in base coordinates is its corner plus the panel length divided by the
    // zoom scale.
    const double end = double(pos) + double(panelExtent) / scale;
    // Written as a negated comparison, this also returns current when end is NaN.
    if (!(end > current))
        return current;
    // Example: with current 50, pos 40, panelExtent 100, scale 2 and pointSpacing 3, end is 90 and
    // 90 + 1 + 3 gives 94.
    return std::max(current, canvasconst::saturatingInt(end + 1.0 + 2.0 * pointSpacing / scale));
}

} // namespace bgpictures
