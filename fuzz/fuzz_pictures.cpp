// Picture files laid under the patch as background pictures. Contract: a refused
// picture gives a null image and a reason; an accepted one is within the size
// limit, in a working format, its panel image within the pixel budget and no
// larger than the picture at any zoom, and converts to a matrix of its own with its
// colours.
#include "engine/files/backgroundpictures.h"
#include "engine/model/pelkcore.h"

#include <QByteArray>
#include <QGuiApplication>

#include <cstdlib>

namespace {
PelkCore* pelkcore = nullptr;
} // namespace

// The model holds pixmaps, which need the GUI application.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    static PelkCore model;
    pelkcore = &model;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    QString error;
    const QImage picture = bgpictures::pictureFromData(bytes, &error);
    if (picture.isNull()) {
        if (error.isEmpty())
            std::abort();
        return 0;
    }
    if (!bgpictures::pictureSizeAllowed(picture.size()))
        std::abort();
    if (picture.format() != QImage::Format_RGB32 && picture.format() != QImage::Format_ARGB32)
        std::abort();
    // The panel at the largest zoom the canvas allows.
    const QSize panel(int(qMin(picture.width() * 60.0, 1e9)), int(qMin(picture.height() * 60.0, 1e9)));
    const QImage shown = bgpictures::panelImage(picture, panel);
    if (shown.isNull() || qint64(shown.width()) * shown.height() > bgpictures::PanelPixelBudget)
        std::abort();
    if (shown.width() > picture.width() || shown.height() > picture.height())
        std::abort();

    const QImage before = picture.copy();
    const cv::Mat m = pelkcore->QImageToMat(picture);
    if (m.rows != picture.height() || m.cols != picture.width() || m.channels() != 4 || m.u == nullptr)
        std::abort();
    if (picture != before)
        std::abort();
    const QRgb p = picture.pixel(0, 0);
    const cv::Vec4b v = m.at<cv::Vec4b>(0, 0);
    if (v[0] != qBlue(p) || v[1] != qGreen(p) || v[2] != qRed(p))
        std::abort();
    return 0;
}
