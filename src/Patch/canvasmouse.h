#pragma once
// The decisions of the patch canvas's mouse handlers that need no window: where
// the forbidden cursor shows, when a drag pans the view, which entries the
// right-click menu offers, which locked background picture lies under the
// pointer, and where the line tool's count box goes.

#include "Patch/labelpatchstyle.h"

#include <QPoint>
#include <QSize>
#include <QVector>
#include <opencv2/core/types.hpp>

namespace canvasmouse {

// True while the pointer (view pixels) lies over a negative base coordinate,
// that is left of or above the grid's origin: there the forbidden cursor shows.
bool overNegativeBase(QPoint tablePos, QPoint pointer);

// True when a drag with a button held pans the view: always with the hand tool;
// otherwise once the pointer has moved over the canvas (oldCursorPoint is not
// (-1, -1)), while no rubber band exists and the tool is not the single-pixel one.
bool panCondition(LabelPatchStyle::PatchCreationStyle style, QPoint oldCursorPoint, bool hasBand);

enum class MenuEntry {
    Copy,
    Paste,
    Split,
    Merge,
    MovePixel,
    DeletePixel,
    AddPixel,
    MoveGroup,
    DeleteGroup,
    RotateGroup,
    UnlockImage
};

// The right-click menu, in order: for a selected group, for a single selected
// LED, or for a cell without one; "Unlock Image" last when a locked picture
// lies under the pointer.
QVector<MenuEntry> menuEntries(bool groupSelected, bool ledSelected, bool lockedPictureUnderPointer);

// The picture baked at basePixel: the last, in list order, of the rectangles that
// holds it (later pictures are baked over earlier ones). Pictures that are not
// locked are given as empty rectangles. -1 when none holds it.
int bakedPictureAt(const QVector<cv::Rect>& lockedRois, QPoint basePixel);

// The top-left corner of the line tool's count box near the pointer, kept inside
// the canvas as far as the box fits.
QPoint countBoxPosition(QPoint pointer, QSize canvas, QSize box);

} // namespace canvasmouse
