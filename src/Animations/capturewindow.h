#pragma once
// The translucent frame over the part of the desktop that the screen-capture
// animation grabs. Closing it only hides it, and shown or not it never keeps the
// program running. Whenever it moves, resizes or is shown, it publishes the grabbed
// rectangle to the model, where the drawings on worker threads read it.

#include <QMainWindow>
#include <QRect>

class PelkCore;

namespace Ui {
class CaptureWindow;
}

class CaptureWindow : public QMainWindow {
    Q_OBJECT
public:
    // pelkcore: where the rectangle is published; null publishes nowhere.
    explicit CaptureWindow(QWidget* parent = nullptr, PelkCore* pelkcore = nullptr);
    ~CaptureWindow() override;

    // The desktop area under a client area whose top-left corner lies at
    // clientTopLeft (desktop coordinates), in device pixels.
    static QRect grabRegion(QPoint clientTopLeft, QSize size, qreal devicePixelRatio);
    // The area under this frame now, with the primary screen's pixel ratio.
    QRect grabRegion() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void publish();

    Ui::CaptureWindow* ui;
    PelkCore* m_pelkcore;
};
