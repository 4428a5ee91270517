#pragma once
// The fixed colour palette with a ring marker: dragging on it, a random point or
// the point closest to a colour moves the marker.

#include <QColor>
#include <QImage>
#include <QLabel>
#include <QPoint>
#include <opencv2/core.hpp>

#include <functional>

class LabelColorPalette : public QLabel {
    Q_OBJECT
public:
    explicit LabelColorPalette(QWidget* parent = nullptr);

    // Repaints and emits the colour under the marker.
    void updatePixmap();
    // Moves the marker to a random point and emits its colour.
    void selectRandomColor();
    // Moves the marker to the palette point closest to target, without emitting.
    void selectClosestPixel(QColor target);

    // The marker mask: white except the ring of the current marker.
    cv::Mat img_colorButton;
    // The palette as shown, ring included.
    QImage img_ColorPalette;
    QPoint oldSelectedPoint{90, 90};
    // Draws a number in 0..bound-1; the global generator unless a test injects one.
    std::function<int(int bound)> randomBounded;

signals:
    void setPreviewColorStyleSheet(QColor color);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void moveMarker(QPoint p);
    // The ring painted black onto img_ColorPalette, which is then shown.
    void showWithRing();

    // The palette picture at widget size, loaded once.
    QImage m_picture;
};
