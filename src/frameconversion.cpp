// PelkCore's conversions between OpenCV frames and Qt images.
#include "pelkcore.h"

#include <QDebug>
#include <opencv2/imgproc.hpp>

// Returns a deep copy of the matrix's pixels, or a 1×1 placeholder when the matrix can't be shown,
// so callers always get an image with a size.
QImage PelkCore::matToQImage(const cv::Mat& mat) const
{
    if (mat.empty()) {
        qDebug() << "Error: MatToQImage - Input image is empty";
        return QImage(1, 1, QImage::Format_RGB888);
    }
    QImage::Format format;
    switch (mat.type()) {
    case CV_8UC1: format = QImage::Format_Grayscale8; break;
    // Three-channel matrices are in OpenCV's blue-green-red order, which Format_BGR888 reads
    // without a channel swap.
    case CV_8UC3: format = QImage::Format_BGR888; break;
    case CV_8UC4: format = QImage::Format_RGBA8888; break;
    default:
        qDebug() << "Error: MatToQImage - Unsupported image type.";
        return QImage(1, 1, QImage::Format_RGB888);
    }
    // The wrapper only borrows mat.data and uses the matrix's own row step, so padded rows are
    // read correctly; copy() gives the result its own pixels, so it stays valid after mat is gone.
    const QImage wrapped(mat.data, mat.cols, mat.rows, static_cast<qsizetype>(mat.step), format);
    return wrapped.copy();
}

cv::Mat PelkCore::QImageToMat(QImage image)
{
    cv::Mat result;
    // constBits() keeps the image shared with the caller's copy: the matrix reads the
    // caller's pixels.
    auto* data = const_cast<uchar*>(image.constBits());
    const auto step = static_cast<size_t>(image.bytesPerLine());
    switch (image.format()) {
    case QImage::Format_Indexed8:
        result = cv::Mat(image.height(), image.width(), CV_8UC1, data, step);
        break;
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        result = cv::Mat(image.height(), image.width(), CV_8UC4, data, step);
        break;
    case QImage::Format_RGB888:
        result = cv::Mat(image.height(), image.width(), CV_8UC3, data, step);
        // RGB888 stores red first, and swapping the channels here gives the blue-first order
        // OpenCV expects.
        cv::cvtColor(result, result, cv::COLOR_RGB2BGR);
        break;
    default:
        // Any other format leaves result empty, so the caller must check empty().
        break;
    }
    return result;
}
