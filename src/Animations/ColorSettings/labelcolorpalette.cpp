/*
 * Shows a fixed palette picture with a black ring at oldSelectedPoint. The ring lives in a
 * separate white OpenCV mask, which moveMarker() redraws. showWithRing() copies the mask's
 * non-white pixels as black onto img_ColorPalette, a fresh copy of m_picture, and displays it.
 * updatePixmap() also emits the colour under the marker; selectClosestPixel() moves the marker
 * without emitting.
 */
#include "labelcolorpalette.h"

#include <QMouseEvent>
#include <QPixmap>
#include <QRandomGenerator>
#include <opencv2/imgproc.hpp>

#include <climits>
#include <cstdlib>

namespace {

constexpr int kSide = 179;
constexpr int kRingRadius = 5;
constexpr int kRingThickness = 2;

} // namespace

LabelColorPalette::LabelColorPalette(QWidget* parent)
    : QLabel(parent)
    , img_colorButton(kSide, kSide, CV_8UC3, cv::Scalar(255, 255, 255))
{
    setGeometry(187, 6, kSide, kSide);
    setStyleSheet(QStringLiteral("background-color:rgba(0,0,0,0);"));
    randomBounded = [](int bound) { return int(QRandomGenerator::global()->bounded(bound)); };
    const QImage picture(QStringLiteral(":/icons/colorpalette.png"));
    // If the resource fails to load, m_picture stays null: the palette shows nothing and emits an
    // invalid colour.
    if (!picture.isNull())
        m_picture = picture.scaled(kSide, kSide, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                        .convertToFormat(QImage::Format_RGB32);
    cv::circle(img_colorButton, cv::Point(oldSelectedPoint.x(), oldSelectedPoint.y()), kRingRadius,
               cv::Scalar(0, 0, 0), kRingThickness, cv::LINE_8, 0);
}

void LabelColorPalette::moveMarker(QPoint p)
{
    // White over the old ring erases it exactly.
    cv::circle(img_colorButton, cv::Point(oldSelectedPoint.x(), oldSelectedPoint.y()), kRingRadius,
               cv::Scalar(255, 255, 255), kRingThickness, cv::LINE_8, 0);
    cv::circle(img_colorButton, cv::Point(p.x(), p.y()), kRingRadius, cv::Scalar(0, 0, 0), kRingThickness,
               cv::LINE_8, 0);
    oldSelectedPoint = p;
}

void LabelColorPalette::showWithRing()
{
    // Bounded by both sizes, so a null picture skips the copy entirely.
    for (int y = 0; y < img_ColorPalette.height() && y < img_colorButton.rows; ++y) {
        const cv::Vec3b* mask = img_colorButton.ptr<cv::Vec3b>(y);
        for (int x = 0; x < img_ColorPalette.width() && x < img_colorButton.cols; ++x)
            if (mask[x] != cv::Vec3b(255, 255, 255))
                img_ColorPalette.setPixel(x, y, qRgb(0, 0, 0));
    }
    setPixmap(QPixmap::fromImage(img_ColorPalette));
}

void LabelColorPalette::updatePixmap()
{
    img_ColorPalette = m_picture;
    // An unloadable picture gives the invalid colour.
    emit setPreviewColorStyleSheet(img_ColorPalette.valid(oldSelectedPoint)
                                       ? img_ColorPalette.pixelColor(oldSelectedPoint)
                                       : QColor());
    showWithRing();
}

void LabelColorPalette::selectRandomColor()
{
    // Each coordinate is drawn in 0..178, so it always lies inside the picture.
    const int x = randomBounded(kSide);
    const int y = randomBounded(kSide);
    moveMarker(QPoint(x, y));
    updatePixmap();
}

void LabelColorPalette::selectClosestPixel(QColor target)
{
    // The clean picture is searched, not the shown one: a dark target would
    // otherwise find the marker's own black ring.
    int best = INT_MAX;
    QPoint bestPoint(-1, -1);
    for (int y = 0; y < m_picture.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(m_picture.constScanLine(y));
        for (int x = 0; x < m_picture.width(); ++x) {
            // The distance is the sum of absolute red, green and blue differences: e.g. (10,20,30)
            // against (12,18,30) gives 4. The strict < keeps the first of equal pixels in row
            // order.
            const int d = std::abs(qRed(line[x]) - target.red()) + std::abs(qGreen(line[x]) - target.green())
                          + std::abs(qBlue(line[x]) - target.blue());
            if (d < best) {
                best = d;
                bestPoint = QPoint(x, y);
            }
        }
    }
    moveMarker(bestPoint);
    // Refreshed from the clean picture without emitting, so the caller's exact colour stays
    // selected.
    img_ColorPalette = m_picture;
    showWithRing();
}

void LabelColorPalette::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (!(event->buttons() & (Qt::LeftButton | Qt::MiddleButton)) || !rect().contains(p))
        return;
    moveMarker(p);
    updatePixmap();
}
