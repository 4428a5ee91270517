#pragma once
// The rubber-band selection of the patch canvas, updated by strips: when the band
// changes size, only the strips by which it grew are scanned for LEDs to select
// and the strips by which it shrank for LEDs to deselect, assuming that one corner
// of the band stayed where it was.

#include <QVector>

namespace bandselection {

// A band in base pixels: left and top included, right and bottom excluded.
struct Area {
    int l = 0;
    int t = 0;
    int r = 0;
    int b = 0;
};

// [x0, x1) x [y0, y1), to be selected (select) or deselected.
struct Strip {
    int x0 = 0;
    int x1 = 0;
    int y0 = 0;
    int y1 = 0;
    bool select = true;

    bool operator==(const Strip& o) const
    {
        return x0 == o.x0 && x1 == o.x1 && y0 == o.y0 && y1 == o.y1 && select == o.select;
    }
};

// True when the band covers as many cell columns and rows as before, within one cell.
bool sameCellCount(const Area& before, const Area& now, int pointSpacing);

// The strips that bring a selection made for before up to date with now, in the
// order they are to be applied. The corner that stayed is recognised from the left
// and top edges: both unchanged, the top-left; only the top, the top-right; only
// the left, the bottom-left; neither, the bottom-right.
QVector<Strip> strips(const Area& before, const Area& now);

} // namespace bandselection
