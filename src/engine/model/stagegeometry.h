#pragma once
// The arithmetic of the stage: zoom steps, the zoom-1 records of the panels, pans,
// scroll ranges, the size of the patch overlay, the rubber band, fit-to-window,
// zoom-to-rectangle, the transport row layout and the layers-panel row slots.
// The stage widgets only call these.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QVector>

#include <optional>

namespace stagegeometry {

// Zoom bounds. Below the lower one a panel would round to an empty size, which no
// frame can be scaled to or from.
constexpr double MaxScale = 33.0;
constexpr double MinScale = 0.05;
// Zoom-to-rectangle may go a little past the wheel's ceiling.
constexpr double MaxRectScale = 33.1;
constexpr double ZoomInFactor = 1.1;
constexpr double ZoomOutFactor = 0.9;

// Nearest integer, halves away from zero.
int roundHalfAway(double value);
// Keeps a scale computed by fit or zoom-to-rectangle inside [MinScale, ceiling].
double clampScale(double scale, double ceiling);

// The zoom-1 rectangle of one stage panel.
struct Record {
    int defX = 0;
    int defY = 0;
    int defWidth = 0;
    int defHeight = 0;
    bool operator==(const Record& o) const
    {
        return defX == o.defX && defY == o.defY && defWidth == o.defWidth && defHeight == o.defHeight;
    }
};

// One zoom step from `scale`; nothing when the step would leave [MinScale, MaxScale].
std::optional<double> zoomStep(double scale, bool zoomIn);
// The on-screen rectangle of a record at `scale`; never narrower or lower than 1 px.
QRect scaledRect(const Record& record, double scale);
// The record after a pan of `delta` screen pixels at `scale`.
Record pannedRecord(const Record& record, QPoint delta, double scale);
// The record of a panel the user moved (and, with `resized`, resized) to `geometry`.
Record movedRecord(const Record& record, const QRect& geometry, double scale, bool resized);

// The patch overlay's zoom-1 size for a patch design size.
QSize fittedPatchSize(int width, int height);

struct ScrollRange {
    int horizontalMax = 0;
    int verticalMax = 0;
    bool horizontalOn = false;
    bool verticalOn = false;
};
// Scroll maxima for the panels' on-screen rectangles in a scroll area of `area`.
ScrollRange scrollRange(const QVector<QRect>& panels, QSize area);

// The rubber band after the cursor moved to `current` from the press at `pressed`;
// nothing when the band stays as it is.
std::optional<QRect> rubberBand(QPoint pressed, QPoint current);
// Whether a band is large enough to be reported.
bool bandSelects(const QRect& band);

// New scale and records after fitting or zooming.
struct Rezoom {
    double scale = 1.0;
    QVector<Record> records;
    QVector<QRect> rects; // on-screen rectangles at `scale`
};
// Fits the bounding box of all records into `canvas`, its top-left at the origin.
// Nothing when there are no records or the box is empty.
std::optional<Rezoom> fitToWindow(const QVector<Record>& records, QSize canvas);
// Zooms so that `area` (canvas pixels at `scale`) fills `canvas`, its top-left at the
// origin. Nothing when there are no records or the area is empty.
std::optional<Rezoom> zoomToRect(const QVector<Record>& records, const QRect& area, double scale, QSize canvas);

// Transport row of the stage window for a window size.
struct TransportLayout {
    int fontPointSize = 24;
    QVector<QRect> buttons; // begin, previous, start/stop, next, end
    int checkBoxY = 467;
};
TransportLayout transportLayout(QSize window);

// Layers panel: rows are 60 px high in 61 px slots starting at y 15.
constexpr int RowFirstY = 15;
constexpr int RowPitch = 61;
constexpr int RowX = 25;
constexpr int RowHeight = 60;
// The slot index a row dropped with its top at content y `top` snaps to, among `rows` rows.
int rowSlot(int top, int rows);
// The on-screen y of slot `index` at panel scroll value `scroll`.
int rowY(int index, int scroll);

} // namespace stagegeometry
