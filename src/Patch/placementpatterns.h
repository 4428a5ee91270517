#pragma once
// The cell sequences of the canvas's placing tools: the eight snake orders of a
// rectangle of LEDs, the cells of a line drawn between two cells, and the shape
// of the line tool's overlay while the line is dragged. Plain arithmetic; the
// canvas turns the cells into LEDs.

#include "engine/model/patchrecords.h"

#include <QPoint>
#include <QRect>
#include <QVector>

namespace placementpatterns {

// Largest rectangle side and area the rectangle tool places. A typo in a size
// field must not ask for millions of LEDs, whose layers would not fit in memory.
constexpr int MaxRectangleSide = 1000;
constexpr int MaxRectangleLeds = 100000;

// True when a w x h rectangle is within the bounds above; a side of 0 or less
// is "nothing to place" and not judged here.
bool rectangleSizeAllowed(int w, int h);

// The (column, row) of every LED of a w x h rectangle in wiring order: whole
// columns or whole rows, each run reversing the direction of the one before.
// Columns count from the left, rows from the top. Empty for a side of 0 or less
// or an unknown order.
QVector<QPoint> rectangleOrder(pelk::PatternType order, int w, int h);

// The base points of the cells of a line from the cell at base point s (the
// press) to the cell at base point e (the pointer): one cell per pointSpacing
// along the longer axis (y on a tie), always from the smaller to the larger
// coordinate, the other coordinate interpolated in integer arithmetic.
QVector<QPoint> lineCells(QPoint s, QPoint e, int pointSpacing);

// The line tool's overlay geometry (view pixels) after a drag from press to pos,
// before it is snapped: see the band rule of the line tool.
QRect lineBand(QRect current, QPoint press, QPoint pos);
// Its width and height rounded to whole cells of the view: with d = scale *
// pointSpacing and k = trunc(d), each side w becomes trunc(d + w - w mod k).
// Unchanged when k is 0.
QRect snapLineBand(QRect band, double scale, int pointSpacing);

} // namespace placementpatterns
