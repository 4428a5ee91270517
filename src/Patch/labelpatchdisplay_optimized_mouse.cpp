// Mouse input: each tool's gestures, the pending states that other operations
// leave behind (a paste waiting for its place, a merge waiting for its second
// LED, an armed move, an armed zoom rectangle) and the right-click menu.
#include "Patch/labelpatchdisplay_optimized.h"

#include "Patch/canvasmouse.h"
#include "Patch/graphviewpatch.h"
#include "Patch/lineareapixelcountwindow.h"
#include "Patch/placementpatterns.h"

#include <QAction>
#include <QMouseEvent>

namespace {

// Written into oldAreaOnBase whenever the band goes; SelectGroup treats exactly this rectangle as
// "not yet evaluated" and so rebuilds the selection from the covered cells on the next band's
// first move.
const QRect NoBandArea(-1, -1, -1, -1);

// The menu is built from entries and not from actions, so each entry needs its action here; the
// nullptr after the switch is reached only for a value that none of the cases name.
QAction* actionFor(const LabelPatchDisplay_optimized& canvas, canvasmouse::MenuEntry entry)
{
    using canvasmouse::MenuEntry;
    switch (entry) {
    case MenuEntry::Copy:
        return canvas.CopyAction;
    case MenuEntry::Paste:
        return canvas.PasteAction;
    case MenuEntry::Split:
        return canvas.sliceAction;
    case MenuEntry::Merge:
        return canvas.mergeAction;
    case MenuEntry::MovePixel:
        return canvas.moveAction;
    case MenuEntry::DeletePixel:
        return canvas.removeAction;
    case MenuEntry::AddPixel:
        return canvas.addAction;
    case MenuEntry::MoveGroup:
        return canvas.moveGroupAction;
    case MenuEntry::DeleteGroup:
        return canvas.removeGroupAction;
    case MenuEntry::RotateGroup:
        return canvas.rotateGroupAction;
    case MenuEntry::UnlockImage:
        return canvas.raiseBgImageAction;
    }
    return nullptr;
}

} // namespace

// Left presses, zoom and band drags and move drops are all refused where this holds, and the
// pointer shows the forbidden cursor there.
bool LabelPatchDisplay_optimized::forbiddenAt(QPoint viewPos) const
{
    return canvasmouse::overNegativeBase(tablePos, viewPos);
}

// The cursor is unset only when it is the forbidden one, so a cursor set elsewhere survives
// pointer movement over allowed ground.
void LabelPatchDisplay_optimized::followPointerCursor(QPoint pos)
{
    if (forbiddenAt(pos))
        setCursor(Qt::ForbiddenCursor);
    else if (cursor().shape() == Qt::ForbiddenCursor)
        unsetCursor();
}

// Only the upper bounds are tested, and inclusively, so the column and row just past the base
// still count; callers pair it with forbiddenAt.
bool LabelPatchDisplay_optimized::insideBase(QPoint viewPos)
{
    return XPosOnBase(viewPos.x()) <= img_Base.cols && YPosOnBase(viewPos.y()) <= img_Base.rows;
}

// ---- Press ----

void LabelPatchDisplay_optimized::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    // The pointer is where the press is, also when no move event announced it.
    currCursorPoint = pos;
    followPointerCursor(pos);
    // Set for every button, so move events see a drag even when the left press was refused over
    // forbidden ground.
    pressed = true;
    pressedCursorPoint = pos;

    if (event->button() == Qt::LeftButton && !forbiddenAt(pos)) {
        leftPress(pos);
        return;
    }
    // Other buttons leave pressed set until their release.
    if (event->button() != Qt::RightButton)
        return;
    // The menu exists only for the Cursor tool; exec blocks until it closes.
    if (pelkcore->patch_Style == LabelPatchStyle::Cursor) {
        buildContextMenu(pos);
        execContextMenu(event->globalPosition().toPoint());
    }
    // Cleared here so that pointer moves after the menu closes are not taken for a drag.
    pressed = false;
}

void LabelPatchDisplay_optimized::leftPress(QPoint pos)
{
    const LabelPatchStyle::PatchCreationStyle style = pelkcore->patch_Style;

    // The order matters: a waiting paste lands and a waiting merge completes at this press before
    // the tool or an armed move acts on it.
    if (pendingGesture == PendingGesture::Paste)
        finishPaste();
    if (mergeState)
        MergePixels();
    // An armed move turns this press into the pick-up, and the tool does nothing else for it; the
    // drop comes with the release.
    if (moveState) {
        RegenerateMoveLabel();
        return;
    }
    // The zoom rectangle starts as 1x1 at the press; the release zooms only once a drag has made
    // it wider and taller than that.
    if (zoomRectState) {
        pendingGesture = PendingGesture::ZoomRect;
        lbl_ZoomRect->setGeometry(pos.x(), pos.y(), 1, 1);
        lbl_ZoomRect->show();
        lbl_ZoomRect->raise();
        return;
    }

    switch (style) {
    case LabelPatchStyle::SinglePixel:
        // The snapshot is taken before the patch changes.
        saveChangesToFile();
        CreateSingleTypePatch();
        break;
    case LabelPatchStyle::Line:
        // Moves collect the line's cells; the release turns them into a preview.
        pendingGesture = PendingGesture::Line;
        lbl_LineArea->setGeometry(pos.x(), pos.y(), 1, 1);
        lbl_LineArea->show();
        lbl_LineArea->raise();
        break;
    case LabelPatchStyle::Rectangle:
        // A size the tool refuses changes nothing, so it leaves no snapshot either.
        if (placementpatterns::rectangleSizeAllowed(pelkcore->NumberOfHorizontalLed, pelkcore->NumberOfVerticalLed))
            saveChangesToFile();
        CreateBoxTypePatch();
        break;
    case LabelPatchStyle::Cursor:
    case LabelPatchStyle::HandCursor:
        break;
    }

    // The hand tool only pans and never gets a band.
    if (style != LabelPatchStyle::HandCursor) {
        // A band left by a press whose release never came goes first.
        removeRubberBand();
        lbl_SelectedArea = new QLabel(this);
        ClearSelection();
        lbl_SelectedArea->setStyleSheet(QStringLiteral("background-color:rgba(200,200,0,75);"));
        // Starts as 1x1 at the press; moves reshape it with lineBand between the pressed point and
        // the pointer.
        lbl_SelectedArea->setGeometry(pos.x(), pos.y(), 1, 1);
        lbl_SelectedArea->show();
        lbl_SelectedArea->raise();
        updateTable();
    }

    // Unlike insideBase, these bounds are strict, so a press just past the last column or row
    // selects nothing.
    if (style == LabelPatchStyle::Cursor && XPosOnBase(pos.x()) < img_Base.cols &&
        YPosOnBase(pos.y()) < img_Base.rows)
        SelectPixel();
}

// ---- Right-click menu ----

void LabelPatchDisplay_optimized::buildContextMenu(QPoint viewPos)
{
    // Stored first because SelectPixel reads the pressed point, not its argument.
    pressedCursorPoint = viewPos;
    contextMenu.clear();

    // An existing group is kept for the menu; otherwise the LED under the pointer becomes the
    // selection.
    const bool group = !selectedPixelGroup.isEmpty();
    if (!group)
        SelectPixel();
    const QPoint single = selectedPixel.pixelPoint;
    const bool led = selectedPixel.isSelected() && single.x() >= 0 && single.y() >= 0;

    // The picture baked under the pointer, if the background layer shows one there.
    int picture = -1;
    if (!images.isEmpty()) {
        const QPoint b(XPosOnBase(viewPos.x()), YPosOnBase(viewPos.y()));
        // A black pixel in the background layer means no picture there, so the search is skipped.
        if (b.x() >= 0 && b.y() >= 0 && b.x() < img_BgImages.cols && b.y() < img_BgImages.rows &&
            img_BgImages.at<cv::Vec3b>(b.y(), b.x()) != cv::Vec3b(0, 0, 0)) {
            QVector<cv::Rect> locked;
            locked.reserve(images.size());
            for (const Background_Image& image : std::as_const(images)) {
                // Unlocked pictures get an empty rectangle so they cannot be hit while the indexes
                // stay aligned with images.
                locked.append(image.locked ? image.embeddedRoi : cv::Rect());
            }
            picture = canvasmouse::bakedPictureAt(locked, b);
        }
    }
    selectedImage = picture >= 0 ? images.data() + picture : nullptr;

    for (canvasmouse::MenuEntry entry : canvasmouse::menuEntries(group, led, picture >= 0))
        contextMenu.addAction(actionFor(*this, entry));
}

void LabelPatchDisplay_optimized::execContextMenu(QPoint globalPos)
{
    contextMenu.exec(globalPos);
}

// ---- Move ----

void LabelPatchDisplay_optimized::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    currCursorPoint = pos;
    // Before the checks below, so that they judge the pointer where it is now.
    followPointerCursor(pos);
    const LabelPatchStyle::PatchCreationStyle style = pelkcore->patch_Style;

    if (pressed) {
        if (pos.x() < 0 || pos.y() < 0 || pos.x() > width() || pos.y() > height())
            MoveTable(event);

        // Only one drag action runs per move, in this order of priority.
        if (moveState) {
            MovePixels();
        } else if (pendingGesture == PendingGesture::ZoomRect) {
            if (!forbiddenAt(pos) && insideBase(pressedCursorPoint) && insideBase(pos))
                lbl_ZoomRect->setGeometry(
                    placementpatterns::lineBand(lbl_ZoomRect->geometry(), pressedCursorPoint, pos));
        } else if (canvasmouse::panCondition(style, oldCursorPoint, lbl_SelectedArea != nullptr)) {
            panWithPointer(pos - oldCursorPoint);
        } else if (style == LabelPatchStyle::SinglePixel) {
            if (!canvasmouse::overNegativeBase(tablePos, pos))
                CreateSingleTypePatch();
        } else if (pendingGesture == PendingGesture::Line) {
            // The count box follows the pointer, placed by countBoxPosition against the canvas
            // size.
            if (linePixelCountWindow->isHidden())
                linePixelCountWindow->show();
            linePixelCountWindow->move(canvasmouse::countBoxPosition(pos, size(), linePixelCountWindow->size()));
            linePixelCountWindow->raise();
            CreateLineAreaTable(pos);
        } else if (style == LabelPatchStyle::Cursor && lbl_SelectedArea && !forbiddenAt(pos) &&
                   insideBase(pressedCursorPoint) && insideBase(pos)) {
            lbl_SelectedArea->setGeometry(
                placementpatterns::lineBand(lbl_SelectedArea->geometry(), pressedCursorPoint, pos));
            SelectGroup();
        }
    }

    // The rectangle outline follows the pointer also when no button is down.
    if (style == LabelPatchStyle::Rectangle)
        drawRect(pos);

    // Again, over the view as a pan of this event left it.
    followPointerCursor(pos);
    oldCursorPoint = pos;
}

void LabelPatchDisplay_optimized::panWithPointer(QPoint step)
{
    // Dragging 5 pixels right lowers tablePos.x by 5 and moves each picture panel 5 pixels right.
    tablePos -= step;
    // The panels stay over the same base pixels; their recorded positions do not change.
    for (const Background_Image& image : std::as_const(images)) {
        if (image.img_Label)
            image.img_Label->move(image.img_Label->pos() + step);
    }
    updateTable();
}

// ---- Release ----

void LabelPatchDisplay_optimized::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    currCursorPoint = pos;
    followPointerCursor(pos);
    pressed = false;

    if (moveState)
        endMove();

    removeRubberBand();

    // A click without a drag leaves the rectangle at 1x1, and no zoom happens.
    if (pendingGesture == PendingGesture::ZoomRect && lbl_ZoomRect->width() > 1 && lbl_ZoomRect->height() > 1)
        ZoomToZoomRect();

    if (pendingGesture == PendingGesture::Line) {
        pendingGesture = PendingGesture::None;
        // A copy is handed over because linePixelGroup is cleared right after.
        CreateLineTypePatchPreview(QVector<QPoint>(linePixelGroup));
        lbl_LineArea->hide();
        linePixelGroup.clear();
        // The minima restart at the int maximum and the maxima at 0, so the next line's first cell
        // sets all four.
        minLineX = 2147483647;
        minLineY = 2147483647;
        maxLineX = 0;
        maxLineY = 0;
    }
}

void LabelPatchDisplay_optimized::removeRubberBand()
{
    if (!lbl_SelectedArea)
        return;
    lbl_SelectedArea->hide();
    delete lbl_SelectedArea;
    lbl_SelectedArea = nullptr;
    // Resetting this makes the next band's first SelectGroup a full rebuild instead of an
    // incremental one.
    oldAreaOnBase = NoBandArea;
}
