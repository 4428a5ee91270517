#pragma once
// The overlay over the whole stage: a rubber band in zoom-rectangle mode, a tinted
// cover while a layers-panel row is selected. Its mode is its visibility and style.

#include <QLabel>
#include <QPoint>
#include <QRect>

class QMouseEvent;
class QWheelEvent;

class LabelScannerLayer : public QLabel {
    Q_OBJECT
public:
    explicit LabelScannerLayer(QWidget* parent = nullptr);

    // The style of zoom-rectangle mode (and of the hidden overlay).
    static QString transparentStyle() { return QStringLiteral("background-color:rgba(0,0,0,0);"); }
    // The style while a layers-panel row is selected.
    static QString tintedStyle() { return QStringLiteral("background-color:rgba(120,65,16,120);"); }

    QLabel* lblSelectedArea = nullptr;
    QPoint pressedPoint{-1, -1};
    QPoint currPoint{-1, -1};
    bool pressed = false;
    bool areaMoveOk = false;

signals:
    void mouseClicked();
    void wheelEventOk(QWheelEvent* event);
    void areaSelectedOk(QRect area);
    void areaMovePressed(QMouseEvent* event);
    void areaMoveOK(QMouseEvent* event);
    void areaMoveReleased(QMouseEvent* event);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
};
