/*
 * A 21-pixel-wide bar that paints the chosen channel of color, from full at the top to zero at the
 * bottom, with a handle image at the marker row. setValue() places the marker from a colour and
 * mouse drags move it directly. updatePixmap() repaints, and only during a drag does it emit the
 * colour under the marker.
 */
#include "labelcolorbar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

namespace {

// Travel of the marker: the bar's height less the handle's.
constexpr double kMarkerTravel = 146.0;
constexpr int kHandleHeight = 15;

} // namespace

LabelColorBar::LabelColorBar(QWidget* parent)
    : QLabel(parent)
{
    // Fixed place and size in the colour window; kMarkerTravel assumes this height of 161.
    setGeometry(476, 20, 21, 161);
    setStyleSheet(QStringLiteral("background-color:rgba(0,0,0,0);"));
}

void LabelColorBar::setValue(QColor c, LabelColorBar::TargetChannel ch)
{
    color = c;
    targetChannel = ch;
    int v = 0;
    switch (ch) {
    case Red: v = c.red(); break;
    case Green: v = c.green(); break;
    case Blue: v = c.blue(); break;
    case Hue: v = c.hsvHue(); break; // degrees, -1 for a grey
    case Saturation: v = c.hsvSaturation(); break;
    case Brightness: v = c.value(); break;
    }
    // Maps a 0..255 value to a row counted from the bottom: 255 gives 161 - 146 = 15, and 0 gives
    // 161.
    oldSelectedPoint.setY(static_cast<int>(height() - v * kMarkerTravel / 255.0));
    updatePixmap();
}

void LabelColorBar::updatePixmap()
{
    const int w = width();
    const int h = height();
    img_ColorPalette = QImage(w, h, QImage::Format_RGBA8888);
    img_ColorPalette.fill(Qt::transparent);
    {
        QPainter painter(&img_ColorPalette);
        for (int y = 0; y < h; ++y) {
            // Row 0 gets f = 1 and the last row gets f = 0, so the top shows the channel at full.
            const float f = 1.0f - (h > 1 ? float(y) / float(h - 1) : 0.0f);
            QColor line = color;
            switch (targetChannel) {
            case Red: line.setRedF(f); break;
            case Green: line.setGreenF(f); break;
            case Blue: line.setBlueF(f); break;
            case Hue: line = QColor::fromHsvF(f, color.hsvSaturationF(), color.valueF(), 1.0f); break;
            case Saturation: line = QColor::fromHsvF(color.hsvHueF(), f, color.valueF(), 1.0f); break;
            case Brightness: line = QColor::fromHsvF(color.hsvHueF(), color.hsvSaturationF(), f, 1.0f); break;
            }
            painter.setPen(line);
            painter.drawLine(0, y, w - 1, y);
        }
    }

    // Sampled before the clamp below and before the handle is drawn, so the emitted colour is the
    // gradient's colour at the pointer row.
    if (pressed && img_ColorPalette.valid(w / 2, oldSelectedPoint.y()))
        emit colorChanged(img_ColorPalette.pixelColor(w / 2, oldSelectedPoint.y()).toRgb());

    // Keeps the handle inside the bar: rows from h - 7 downward are pulled to h - 8, e.g. 153 for
    // a height of 161.
    if (oldSelectedPoint.y() < 0)
        oldSelectedPoint.setY(0);
    else if (oldSelectedPoint.y() >= h - 7)
        oldSelectedPoint.setY(h - 8);

    {
        QPainter painter(&img_ColorPalette);
        const QImage handle = QImage(QStringLiteral(":/icons/colorBarButton.png"))
                                  .scaled(w, kHandleHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        painter.drawImage(0, oldSelectedPoint.y() - kHandleHeight / 2, handle);
    }
    setPixmap(QPixmap::fromImage(img_ColorPalette));
}

void LabelColorBar::mouseMoveEvent(QMouseEvent* event)
{
    const int y = event->position().toPoint().y();
    if (!(event->buttons() & (Qt::LeftButton | Qt::MiddleButton)) || y < 0 || y >= height())
        return;
    pressed = true;
    oldSelectedPoint = event->position().toPoint();
    updatePixmap();
    pressed = false;
}
