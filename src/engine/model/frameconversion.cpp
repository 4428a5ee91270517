// PelkCore's conversions between OpenCV frames and Qt images.
#include "engine/model/pelkcore.h"

#include <QDebug>
#include <QSysInfo>
#include <opencv2/imgproc.hpp>

// Empty input and any type other than 8-bit with one, three or four channels give a 1×1 RGB888
// image rather than a null one, so callers always get an image they can draw; the failure shows
// only in the debug log.
QImage PelkCore::matToQImage(const cv::Mat& mat) const
{
    if (mat.empty()) {
        qDebug() << "Error: MatToQImage - Input image is empty";
        return QImage(1, 1, QImage::Format_RGB888);
    }
    QImage::Format format;
    switch (mat.type()) {
    case CV_8UC1: format = QImage::Format_Grayscale8; break;
    // OpenCV keeps three-channel pixels in blue-green-red order, so Format_BGR888 reads them as
    // they are, with no channel swap.
    case CV_8UC3: format = QImage::Format_BGR888; break;
    case CV_8UC4: format = QImage::Format_RGBA8888; break;
    default:
        qDebug() << "Error: MatToQImage - Unsupported image type.";
        return QImage(1, 1, QImage::Format_RGB888);
    }
    // The row stride comes from mat.step, so padded rows are read correctly. copy() gives the
    // result its own pixels, because wrapped only borrows mat.data.
    const QImage wrapped(mat.data, mat.cols, mat.rows, static_cast<qsizetype>(mat.step), format);
    return wrapped.copy();
}

QImage PelkCore::matToDisplayImage(const cv::Mat& mat)
{
    if (mat.empty() || mat.type() != CV_8UC3)
        return QImage();
    QImage image(mat.cols, mat.rows, QImage::Format_RGB32);
    if (image.isNull())
        return image;
    // RGB32 is B, G, R, 0xFF in memory on little-endian machines: BGRA.
    cv::Mat target(mat.rows, mat.cols, CV_8UC4, image.bits(), size_t(image.bytesPerLine()));
    // On big-endian machines RGB32 is not BGRA in memory. The frame then goes through Qt's
    // converter, which replaces image, and target is never written.
    if (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        cv::cvtColor(mat, target, cv::COLOR_BGR2BGRA);
    } else {
        const QImage wrapped(mat.data, mat.cols, mat.rows, qsizetype(mat.step), QImage::Format_BGR888);
        image = wrapped.convertToFormat(QImage::Format_RGB32);
    }
    return image;
}

cv::Mat PelkCore::QImageToMat(QImage image)
{
    // The caller's pixels are only read (they may be shared or read-only); the
    // matrix always owns its own buffer.
    if (image.format() == QImage::Format_Indexed8)
        image = image.convertToFormat(QImage::Format_RGB888);
    const auto* data = image.constBits();
    const auto step = static_cast<size_t>(image.bytesPerLine());
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        // const_cast is needed only because cv::Mat takes a non-const pointer, and nothing writes
        // through it. clone() is needed because the wrapper borrows the local image's pixels,
        // which are freed on return.
        return cv::Mat(image.height(), image.width(), CV_8UC4, const_cast<uchar*>(data), step).clone();
    case QImage::Format_RGB888: {
        const cv::Mat rgb(image.height(), image.width(), CV_8UC3, const_cast<uchar*>(data), step);
        cv::Mat bgr;
        // cvtColor writes into a fresh buffer that bgr owns, so no clone is needed here.
        cv::cvtColor(rgb, bgr, cv::COLOR_RGB2BGR);
        return bgr;
    }
    default:
        return cv::Mat();
    }
}
