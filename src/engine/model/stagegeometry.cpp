/*
 * Stateless arithmetic converting between a panel's zoom-1 record and its on-screen rectangle at a
 * scale, plus the stage's other layout sums. Screen rectangles are derived from records through
 * scaledRect() or place(), and pans and drags divide screen pixels by the scale to get back to
 * records. fitToWindow() and zoomToRect() each pick a new scale and then re-place every record so
 * that a chosen zoom-1 point lands at the canvas origin.
 */
#include "engine/model/stagegeometry.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace stagegeometry {

int roundHalfAway(double value)
{
    // std::round sends halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    return static_cast<int>(std::round(value));
}

double clampScale(double scale, double ceiling)
{
    return std::clamp(scale, MinScale, ceiling);
}

std::optional<double> zoomStep(double scale, bool zoomIn)
{
    // At 32, zooming in gives 35.2, above MaxScale, so nothing is returned; at 0.05, zooming out
    // gives 0.045, below MinScale.
    const double next = scale * (zoomIn ? ZoomInFactor : ZoomOutFactor);
    // Each bound only stops steps towards it, so a scale that fit or zoom-to-rectangle
    // left outside the wheel's range can always be stepped back into it.
    if (zoomIn && next > MaxScale)
        return std::nullopt;
    if (!zoomIn && next < MinScale)
        return std::nullopt;
    return next;
}

QRect scaledRect(const Record& r, double scale)
{
    return QRect(roundHalfAway(r.defX * scale), roundHalfAway(r.defY * scale),
                 std::max(1, roundHalfAway(r.defWidth * scale)), std::max(1, roundHalfAway(r.defHeight * scale)));
}

Record pannedRecord(const Record& r, QPoint delta, double scale)
{
    Record out = r;
    // A 10 px drag at scale 2 moves the record by 5 zoom-1 units.
    out.defX += roundHalfAway(delta.x() / scale);
    out.defY += roundHalfAway(delta.y() / scale);
    return out;
}

Record movedRecord(const Record& r, const QRect& g, double scale, bool resized)
{
    Record out = r;
    // Positions take the floor, so x -1 at scale 2 gives defX -1 rather than 0; sizes are
    // truncated and kept at 1 or more.
    out.defX = static_cast<int>(std::floor(g.x() / scale));
    out.defY = static_cast<int>(std::floor(g.y() / scale));
    if (resized) {
        out.defWidth = std::max(1, static_cast<int>(g.width() / scale));
        out.defHeight = std::max(1, static_cast<int>(g.height() / scale));
    }
    return out;
}

QSize fittedPatchSize(int width, int height)
{
    // The width cap is applied first and then the height cap, each keeping the aspect ratio:
    // 1600x1000 gives 400x250, and 800x1200 gives 200x300.
    if (width > 800) {
        height = static_cast<int>(height * 400.0 / width);
        width = 400;
    }
    if (height > 600) {
        width = static_cast<int>(width * 300.0 / height);
        height = 300;
    }
    return QSize(std::max(1, width), std::max(1, height));
}

ScrollRange scrollRange(const QVector<QRect>& panels, QSize area)
{
    // maxX and maxY start at 0, so the extent always reaches the origin. For example, an area 500
    // wide with panels spanning x 100 to 700 gives a maximum of 1100, and the bar is on.
    int minX = INT_MAX, minY = INT_MAX, maxX = 0, maxY = 0;
    for (const QRect& r : panels) {
        minX = std::min(minX, r.x());
        minY = std::min(minY, r.y());
        maxX = std::max(maxX, r.x() + r.width());
        maxY = std::max(maxY, r.y() + r.height());
    }
    // With no panels the minima stay at INT_MAX; resetting them makes each maximum equal the area,
    // so both bars are off.
    if (panels.isEmpty())
        minX = minY = 0;
    ScrollRange out;
    out.horizontalMax = area.width() + maxX - minX;
    out.verticalMax = area.height() + maxY - minY;
    out.horizontalOn = out.horizontalMax > area.width();
    out.verticalOn = out.verticalMax > area.height();
    return out;
}

std::optional<QRect> rubberBand(QPoint p, QPoint e)
{
    const int dx = e.x() - p.x(), dy = e.y() - p.y();
    if (dx > 0 && dy > 0)
        return QRect(p.x(), p.y(), dx, dy);
    if (dx < 0 && dy > 0)
        return QRect(e.x(), p.y(), -dx, dy);
    if (dx > 0 && dy < 0)
        return QRect(p.x(), e.y(), dx, -dy);
    // The first three directions update on any movement; an up-left drag needs more than 2 px on
    // both axes, and a zero move on either axis keeps the band.
    if (-dx > 2 && -dy > 2)
        return QRect(e.x(), e.y(), -dx, -dy);
    return std::nullopt;
}

bool bandSelects(const QRect& band)
{
    return band.width() >= 2 && band.height() >= 2;
}

namespace {

// Places every record at `scale` with the zoom-1 point `origin` at the canvas origin.
Rezoom place(const QVector<Record>& records, double originX, double originY, double scale)
{
    Rezoom out;
    out.scale = scale;
    for (const Record& r : records) {
        const QRect rect(roundHalfAway((r.defX - originX) * scale), roundHalfAway((r.defY - originY) * scale),
                         std::max(1, roundHalfAway(r.defWidth * scale)), std::max(1, roundHalfAway(r.defHeight * scale)));
        Record moved = r;
        // The record gets back its rounded screen position in zoom-1 units, which puts origin at
        // 0: at scale 2, defX 110 with originX 100 gives rect x 20 and defX 10.
        moved.defX = roundHalfAway(rect.x() / scale);
        moved.defY = roundHalfAway(rect.y() / scale);
        out.records << moved;
        out.rects << rect;
    }
    return out;
}

} // namespace

std::optional<Rezoom> fitToWindow(const QVector<Record>& records, QSize canvas)
{
    if (records.isEmpty() || canvas.isEmpty())
        return std::nullopt;
    QRect box;
    for (const Record& r : records)
        box |= QRect(r.defX, r.defY, std::max(1, r.defWidth), std::max(1, r.defHeight));
    // The smaller ratio fits both axes: a 400x200 box in an 800x800 canvas gives min(2, 4) = 2.
    const double s = std::min(double(canvas.width()) / box.width(), double(canvas.height()) / box.height());
    // No ceiling: a small stage may be fitted past the wheel's range.
    return place(records, box.x(), box.y(), std::max(MinScale, s));
}

std::optional<Rezoom> zoomToRect(const QVector<Record>& records, const QRect& area, double scale, QSize canvas)
{
    if (records.isEmpty() || area.width() <= 0 || area.height() <= 0 || canvas.isEmpty() || scale <= 0)
        return std::nullopt;
    // Dividing by scale converts the band to zoom-1 units: a 100x50 band at scale 2 is 50x25,
    // which in a 500x500 canvas gives min(10, 20) = 10.
    const double s = std::min(canvas.width() / (area.width() / scale), canvas.height() / (area.height() / scale));
    return place(records, area.x() / scale, area.y() / scale, clampScale(s, MaxRectScale));
}

TransportLayout transportLayout(QSize window)
{
    // Coordinates are laid out for a 921x491 window and scaled per axis; at that size the five
    // buttons are 31x24 at y 467, and x runs from 370 to 530 in steps of 40.
    const double fx = window.width() / 921.0, fy = window.height() / 491.0;
    TransportLayout out;
    out.fontPointSize = static_cast<int>(fx * 24);
    for (int x : {370, 410, 450, 490, 530})
        out.buttons << QRect(static_cast<int>(fx * x), static_cast<int>(fy * 467), static_cast<int>(fx * 31),
                             static_cast<int>(fy * 24));
    out.checkBoxY = static_cast<int>(fy * 467);
    return out;
}

int rowSlot(int top, int rows)
{
    if (rows <= 0)
        return 0;
    // This is the top of the final slot, RowFirstY + RowPitch * (rows - 1); 3 rows give 137.
    const int last = RowPitch * rows - 46;
    const int r = (top - RowFirstY) % RowPitch; // sign of top - RowFirstY
    int target = last;
    if (top - r < last)
        target = top - r + (r > 30 ? RowPitch : 0);
    // Tops above the first slot give a negative r and clamp to slot 0 here.
    target = std::max(target, RowFirstY);
    return std::min((target - RowFirstY) / RowPitch, rows - 1);
}

int rowY(int index, int scroll)
{
    return RowFirstY + RowPitch * index - scroll;
}

} // namespace stagegeometry
