/*
 * Computes the placing tools' cell sequences in integer arithmetic. rectangleOrder maps each
 * pattern to a column or row order and a first direction, and hands these to one of two run
 * builders that reverse direction after every run. lineCells steps along the longer axis of a drag
 * and interpolates the other axis. lineBand and snapLineBand shape the line overlay's rectangle
 * from the drag.
 */
#include "placementpatterns.h"

#include <cstdlib>

namespace placementpatterns {

bool rectangleSizeAllowed(int w, int h)
{
    // A non-positive side is allowed through here, because placing nothing is judged elsewhere.
    if (w <= 0 || h <= 0)
        return true;
    // The area is multiplied in 64 bits, so two large sides cannot overflow int: 1000 x 100
    // (100000 LEDs) passes, but 1000 x 101 fails.
    return w <= MaxRectangleSide && h <= MaxRectangleSide && qint64(w) * h <= MaxRectangleLeds;
}

namespace {

// Runs along whole columns: cols lists the columns in run order; the first run
// goes up when firstUp, and every later run reverses the one before.
void columnRuns(QVector<QPoint>& out, const QVector<int>& cols, int h, bool firstUp)
{
    bool up = firstUp;
    for (int c : cols) {
        for (int i = 0; i < h; ++i)
            out.append(QPoint(c, up ? h - 1 - i : i));
        up = !up;
    }
}

// Runs along whole rows: rows in run order; the first run goes right when firstRight.
void rowRuns(QVector<QPoint>& out, const QVector<int>& rows, int w, bool firstRight)
{
    bool right = firstRight;
    for (int r : rows) {
        for (int i = 0; i < w; ++i)
            out.append(QPoint(right ? i : w - 1 - i, r));
        right = !right;
    }
}

QVector<int> ascending(int n)
{
    QVector<int> v;
    v.reserve(n);
    for (int i = 0; i < n; ++i)
        v.append(i);
    return v;
}

QVector<int> descending(int n)
{
    QVector<int> v;
    v.reserve(n);
    for (int i = n - 1; i >= 0; --i)
        v.append(i);
    return v;
}

} // namespace

QVector<QPoint> rectangleOrder(pelk::PatternType order, int w, int h)
{
    QVector<QPoint> out;
    if (w <= 0 || h <= 0)
        return out;
    // The reservation is capped at MaxRectangleLeds, but the loops still append all w*h points.
    out.reserve(int(qMin<qint64>(qint64(w) * h, MaxRectangleLeds)));
    // The start corner decides whether columns or rows are taken ascending or descending. For
    // example, Begin_BR_To_Left takes rows bottom to top, with the first run going right to left.
    // A value matching no case returns the empty vector.
    switch (order) {
    case pelk::Begin_LB_To_Up:
        columnRuns(out, ascending(w), h, true);
        break;
    case pelk::Begin_LB_To_Right:
        rowRuns(out, descending(h), w, true);
        break;
    case pelk::Begin_TL_To_Down:
        columnRuns(out, ascending(w), h, false);
        break;
    case pelk::Begin_TL_To_Right:
        rowRuns(out, ascending(h), w, true);
        break;
    case pelk::Begin_TR_To_Down:
        columnRuns(out, descending(w), h, false);
        break;
    case pelk::Begin_TR_To_Left:
        rowRuns(out, ascending(h), w, false);
        break;
    case pelk::Begin_BR_To_Up:
        columnRuns(out, descending(w), h, true);
        break;
    case pelk::Begin_BR_To_Left:
        rowRuns(out, descending(h), w, false);
        break;
    }
    return out;
}

QVector<QPoint> lineCells(QPoint s, QPoint e, int pointSpacing)
{
    QVector<QPoint> cells;
    if (pointSpacing <= 0)
        return cells;
    const qint64 sX = s.x(), sY = s.y(), eX = e.x(), eY = e.y();
    const qint64 startX = qMin(sX, eX), endX = qMax(sX, eX);
    const qint64 startY = qMin(sY, eY), endY = qMax(sY, eY);
    // snap truncates toward zero to a multiple of the spacing: with spacing 10, 27 becomes 20 and
    // -27 becomes -20, because the remainder keeps the sign of v.
    const auto snap = [pointSpacing](qint64 v) { return int(v - v % pointSpacing); };

    // Steps along x only when the x extent is strictly larger, so a 45-degree drag steps along y.
    if (std::llabs(startY - endY) < std::llabs(startX - endX)) {
        for (qint64 x = startX; x <= endX; x += pointSpacing) {
            // y follows the line from s to e at the stepped x, with truncating division. For s
            // (0,0), e (30,10) and spacing 10, x = 0,10,20,30 gives y = 0,3,6,10, which snap to
            // 0,0,0,10.
            const qint64 y = eX == sX ? sY : (eY - sY) * (x - sX) / (eX - sX) + sY;
            cells.append(QPoint(snap(x), snap(y)));
        }
    } else {
        for (qint64 y = startY; y <= endY; y += pointSpacing) {
            const qint64 x = eY == sY ? sX : (eX - sX) * (y - sY) / (eY - sY) + sX;
            // In this branch only x is snapped; y keeps its stepped value counted from startY.
            cells.append(QPoint(snap(x), int(y)));
        }
    }
    return cells;
}

QRect lineBand(QRect current, QPoint press, QPoint pos)
{
    const int dx = pos.x() - press.x();
    const int dy = pos.y() - press.y();
    // A down-right drag keeps the band's origin and takes the drag as its size. Down-left and
    // up-right drags start the band at the pointer on the axis that went negative. An up-left drag
    // needs at least 3 pixels on both axes. Any other drag, such as one with dy 0, returns current
    // unchanged.
    if (dx >= 1 && dy >= 1)
        return QRect(current.x(), current.y(), dx, dy);
    if (dx < 0 && dy > 0)
        return QRect(pos.x(), press.y(), -dx, dy);
    if (dx > 0 && dy < 0)
        return QRect(press.x(), pos.y(), dx, -dy);
    if (-dx >= 3 && -dy >= 3)
        return QRect(pos.x(), pos.y(), -dx, -dy);
    return current;
}

QRect snapLineBand(QRect band, double scale, int pointSpacing)
{
    const double d = scale * pointSpacing;
    const int k = int(d);
    if (k == 0)
        return band;
    // Each side is cut to a multiple of k and then one cell d is added. With scale 2 and spacing 5
    // (d = k = 10), a width of 37 becomes 10 + 37 - 7 = 40.
    const int w = int(d + band.width() - band.width() % k);
    const int h = int(d + band.height() - band.height() % k);
    // If either side comes out 0, both sides keep their old size.
    if (w != 0 && h != 0) {
        band.setWidth(w);
        band.setHeight(h);
    }
    return band;
}

} // namespace placementpatterns
