#pragma once
// The rubber-band selection of the patch canvas. After every update the selection
// is exactly the LEDs of the cells the band covers. When the covered cells keep a
// corner of the last update, only the strips by which they grew are scanned for
// LEDs to select and the strips by which they shrank for LEDs to deselect; any
// other change (a jump of the pointer past a corner) is brought up to date whole.

#include <QVector>

namespace bandselection {

// A band in base pixels: left and top included, right and bottom excluded.
struct Area {
    int l = 0;
    int t = 0;
    int r = 0;
    int b = 0;

    bool isEmpty() const { return l >= r || t >= b; }
    bool contains(int x, int y) const { return x >= l && x < r && y >= t && y < b; }
    bool operator==(const Area& o) const { return l == o.l && t == o.t && r == o.r && b == o.b; }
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

// True when both areas hold cells and share a corner, the case the strips are exact for.
bool sharesCorner(const Area& before, const Area& now);

// The strips that bring a selection made for before up to date with now, in the
// order they are to be applied. The corner that stayed is recognised from the left
// and top edges: both unchanged, the top-left; only the top, the top-right; only
// the left, the bottom-left; neither, the bottom-right.
QVector<Strip> strips(const Area& before, const Area& now);

} // namespace bandselection
