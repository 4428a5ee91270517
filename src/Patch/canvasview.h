#pragma once
// The arithmetic of the patch canvas's view: which base pixel a view pixel
// shows, zoom steps about the cursor, fit to window, zoom to a drawn rectangle,
// edge pan, and the composition of the view image from the layers.
//
// The view shows base pixel b at view pixel b*scale - tablePos; tablePos is the
// pan offset in view pixels and scale the number of view pixels per base pixel.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <opencv2/core.hpp>

#include <functional>

namespace canvasview {

// The zoom is kept within these bounds so that the view arithmetic stays finite.
constexpr double MinScale = 0.02;
constexpr double MaxScale = 60.0;
// From this zoom on the channel labels are shown.
constexpr double LabelScale = 1.8;

struct View {
    double scale = 1.0;
    QPoint tablePos{0, 0};
    double scaleFactor = 1.1; // the factor of the latest zoom step
};

double clampScale(double scale);

// trunc(tablePos/scale + p/scale): the base coordinate shown at view coordinate p.
int posOnBase(int p, int tablePos, double scale);
// The base coordinate of the cell under view coordinate p (negative values snap toward zero).
int pointPosOnBase(int p, int tablePos, double scale, int pointSpacing);

// Multiplies the scale by factor within its bounds; scaleFactor records the factor
// actually applied (smaller at a bound).
void applyZoomFactor(View& view, double factor);
// One zoom step by factor about the view point cursor, which keeps showing the same
// base point. The scale stays within its bounds; scaleFactor records the factor
// actually applied.
void zoomStep(View& view, double factor, QPoint cursor);
// The pan correction of a zoom step for one axis: factor*(tablePos + cursor) - cursor,
// rounded to the nearest thousandth and truncated.
int scaledPan(double factor, int tablePos, int cursor);

// Scales the whole base into the widget and returns the view to the origin.
// A widget or base without area leaves the view unchanged and returns false.
bool fitToWindow(View& view, QSize widget, QSize base);

// Zooms so that the rectangle drawn in the view (rectSize) fills the view
// (tableSize), with the base point under pressed becoming the top-left corner.
// A rectangle without area leaves the view unchanged and returns false.
bool zoomToRect(View& view, QSize rectSize, QSize tableSize, QPoint pressed);

// Pans one cell toward every side of the widget beyond which q lies.
void edgePan(View& view, QPoint q, QSize widget);

// A background panel's geometry in view pixels for its recorded base position and size.
QRect panelGeometry(const View& view, int posInTableX, int posInTableY, int defWidth, int defHeight);

// The part of the base that the view shows and where it lands in the view.
struct Region {
    cv::Rect base;   // base pixels
    cv::Rect target; // view pixels
    bool valid = false;
};
Region visibleRegion(const View& view, cv::Size table, cv::Size base);

struct Layers {
    const cv::Mat& base;
    const cv::Mat& line;
    const cv::Mat& number;
    const cv::Mat& selection;
    const cv::Mat& bgImages;
    const cv::Mat& simulation;
    // While `number` is empty (its drawing deferred): the labels of a rectangle of the
    // label layer, drawn when a view at label zoom needs them.
    std::function<cv::Mat(const cv::Rect&)> numberRegion = {};
};

// Recomposes the view image table (its size is the widget's) from the layers.
// With simulate and a simulation layer of the base's size, only the background
// plus the simulated colours are shown.
// checkpoint, when given, is called with the name of each finished step.
void compose(cv::Mat& table, const Layers& layers, const View& view, bool simulate,
             const std::function<void(const char*)>& checkpoint = {});

// The area left of and above the base: dark grey with a green edge line.
void drawOffBase(cv::Mat& table, QPoint tablePos);

// A copy of table with the rectangle tool's outline (hLeds x vLeds cells) at view point p.
cv::Mat withRectOutline(const cv::Mat& table, QPoint p, double scale, int hLeds, int vLeds, int pointSpacing);

} // namespace canvasview
