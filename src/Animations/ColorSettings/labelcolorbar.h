#pragma once
// A vertical gradient of one channel of a base colour; dragging on it picks the
// colour of the row under the pointer.

#include <QColor>
#include <QImage>
#include <QLabel>
#include <QPoint>

class LabelColorBar : public QLabel {
    Q_OBJECT
public:
    enum TargetChannel : int { Red = 0, Green = 1, Blue = 2, Hue = 3, Saturation = 4, Brightness = 5 };

    explicit LabelColorBar(QWidget* parent = nullptr);

    // Base colour and channel; the marker goes to the channel's value in c.
    void setValue(QColor c, LabelColorBar::TargetChannel ch);
    void updatePixmap();

    TargetChannel targetChannel = Brightness;
    // Set only while a drag step repaints.
    bool pressed = false;
    QColor color{241, 89, 130, 255};
    QImage img_ColorPalette;
    // Only y is used.
    QPoint oldSelectedPoint{90, 90};

signals:
    void colorChanged(QColor color);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
};
