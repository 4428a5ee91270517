/*
 * Pure decisions for the patch canvas's mouse handlers, each computed from plain values so it can
 * run without a window.
 */
#include "Patch/canvasmouse.h"

#include <QtGlobal>

namespace canvasmouse {

bool overNegativeBase(QPoint tablePos, QPoint pointer)
{
    // The sums are widened to qint64 so a large pan offset plus the pointer cannot overflow int.
    // For example, tablePos.x -50 and pointer.x 30 give -20, which counts as negative.
    return qint64(tablePos.x()) + pointer.x() < 0 || qint64(tablePos.y()) + pointer.y() < 0;
}

bool panCondition(LabelPatchStyle::PatchCreationStyle style, QPoint oldCursorPoint, bool hasBand)
{
    if (style == LabelPatchStyle::HandCursor)
        return true;
    // (-1, -1) marks that no earlier cursor point is recorded yet.
    return oldCursorPoint != QPoint(-1, -1) && !hasBand && style != LabelPatchStyle::SinglePixel;
}

QVector<MenuEntry> menuEntries(bool groupSelected, bool ledSelected, bool lockedPictureUnderPointer)
{
    QVector<MenuEntry> entries;
    if (groupSelected)
        entries = {MenuEntry::Copy, MenuEntry::Paste, MenuEntry::MoveGroup, MenuEntry::DeleteGroup,
                   MenuEntry::RotateGroup};
    else if (ledSelected)
        entries = {MenuEntry::Copy,  MenuEntry::Paste,     MenuEntry::Split,
                   MenuEntry::Merge, MenuEntry::MovePixel, MenuEntry::DeletePixel};
    else
        entries = {MenuEntry::AddPixel};
    if (lockedPictureUnderPointer)
        entries.append(MenuEntry::UnlockImage);
    return entries;
}

int bakedPictureAt(const QVector<cv::Rect>& lockedRois, QPoint basePixel)
{
    const cv::Point p(basePixel.x(), basePixel.y());
    // Scanning from the end returns the topmost picture. If rectangles 0 and 2 both hold the
    // point, the result is 2.
    for (int i = int(lockedRois.size()) - 1; i >= 0; --i) {
        // An empty rectangle, which marks an unlocked picture, is skipped even when contains()
        // would match.
        if (lockedRois[i].area() > 0 && lockedRois[i].contains(p))
            return i;
    }
    return -1;
}

QPoint countBoxPosition(QPoint pointer, QSize canvas, QSize box)
{
    // Example: pointer (700, 50) on an 800x600 canvas with a 150x40 box gives x = min(700, 650) =
    // 650 and y = 50.
    const int x = qMin(pointer.x(), canvas.width() - box.width());
    const int y = qMin(pointer.y(), canvas.height() - box.height());
    // When the box is larger than the canvas, canvas minus box is negative, and qMax pins that
    // side to 0.
    return QPoint(qMax(0, x), qMax(0, y));
}

} // namespace canvasmouse
