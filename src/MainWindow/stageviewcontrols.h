#pragma once
// The main window's stage view controls: zoom steps, fit to window, the zoom
// rectangle tool, the scale text and the playback speed slider. GUI thread.

#include <QRect>
#include <QString>

class MainWindow;

class StageViewControls {
public:
    // Style of the zoom-rectangle button while the tool is on.
    static QString activeToolStyle() { return QStringLiteral("background-color:rgb(25,30,35);"); }

    explicit StageViewControls(MainWindow& window) : m_window(window) {}

    // The frame delay (ms) for a speed slider value 0 to 100.
    static int frameDelayForSpeed(int value);
    // The scale as the scale box shows it.
    static QString scaleText(double scale);

    void zoomIn();
    void zoomOut();
    void fitToWindow();
    // Turns the zoom-rectangle tool on or off.
    void toggleZoomRect();
    bool zoomRectActive() const;
    // A rectangle dragged on the canvas (canvas pixels).
    void zoomToRect(const QRect& rect);
    void showScale();
    void setSpeed(int value);

private:
    void endZoomRectTool();

    MainWindow& m_window;
};
