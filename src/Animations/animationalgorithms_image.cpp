// The still-image clip: an image file stretched to the frame.
#include "Animations/animationalgorithms.h"

#include "Animations/animationdrawing.h"

#include <QDebug>
#include <QImage>
#include <opencv2/imgproc.hpp>

using namespace pelk;

namespace {

// The image as an 8-bit OpenCV picture (one or three channels, its own pixels).
// The formats OpenCV reads directly are wrapped; every other one (palette,
// 1-bit, 16-bit channels, 15/12-bit colour, ...) is first converted by the toolkit.
cv::Mat pictureOf(const QImage& image)
{
    const auto wrap = [&](const QImage& img, int type) {
        return cv::Mat(img.height(), img.width(), type, const_cast<uchar*>(img.constBits()), size_t(img.bytesPerLine()));
    };
    cv::Mat picture;
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        cv::cvtColor(wrap(image, CV_8UC4), picture, cv::COLOR_BGRA2BGR);
        break;
    case QImage::Format_RGB888:
        cv::cvtColor(wrap(image, CV_8UC3), picture, cv::COLOR_RGB2BGR);
        break;
    case QImage::Format_RGB16:
        cv::cvtColor(wrap(image, CV_8UC2), picture, cv::COLOR_BGR5652BGR);
        break;
    case QImage::Format_Grayscale8:
    case QImage::Format_Alpha8:
        picture = wrap(image, CV_8UC1).clone();
        break;
    default: {
        const QImage converted = image.convertToFormat(QImage::Format_BGR888);
        if (!converted.isNull())
            picture = wrap(converted, CV_8UC3).clone();
        break;
    }
    }
    return picture;
}

} // namespace

void AnimationAlgorithms::openImageFile(AnimationSettings settings, cv::Mat* frame)
{
    if (!frame)
        return;
    // A one-channel frame gets a grey picture; anything else is drawn as three channels.
    if (frame->type() != CV_8UC1 && !animdraw::prepareFrame(frame))
        return;
    if (frame->empty())
        *frame = cv::Mat::zeros(1, 1, CV_8UC1);
    const auto blank = [frame] { *frame = cv::Mat::zeros(frame->rows, frame->cols, frame->type()); };
    animdraw::guarded("openImageFile", frame, [&] {
        const QString& path = settings.imageSetting.imgFilePath;
        const QImage image(path);
        if (image.isNull()) {
            qWarning() << "Resim yüklenemedi:" << path;
            blank();
            return;
        }
        cv::Mat picture = pictureOf(image);
        if (picture.empty()) {
            qWarning() << "Görüntü boyut dönüşümünde hata oluştu.";
            blank();
            return;
        }
        if (frame->channels() == 1 && picture.channels() == 3)
            cv::cvtColor(picture, picture, cv::COLOR_BGR2GRAY);
        else if (frame->channels() == 3 && picture.channels() == 1)
            cv::cvtColor(picture, picture, cv::COLOR_GRAY2BGR);
        cv::resize(picture, *frame, frame->size(), 0, 0, cv::INTER_LINEAR);
    });
}
