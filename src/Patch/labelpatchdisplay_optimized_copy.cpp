// Copy and paste: only LED positions are copied; pasting inserts them as new
// LEDs at the insertion cursor, placed where the user left the floating panel.
#include "Patch/labelpatchdisplay_optimized.h"

#include "engine/model/canvaslayers.h"
#include "Patch/graphviewpatch.h"
#include "Patch/groupmotion.h"

#include <QAction>
#include <QSet>

#include <climits>

void LabelPatchDisplay_optimized::connectCopying()
{
    connect(CopyAction, &QAction::triggered, this, &LabelPatchDisplay_optimized::PerformCopyAction);
    connect(PasteAction, &QAction::triggered, this, &LabelPatchDisplay_optimized::PerformPasteAction);
}

void LabelPatchDisplay_optimized::PerformCopyAction(bool)
{
    const QPoint single = selectedPixel.pixelPoint;
    // (-1, -1), left by a group deletion, names no LED either.
    const bool singleSelected = selectedPixel.isSelected() && single.x() >= 0 && single.y() >= 0;
    if (!singleSelected && selectedPixelGroup.isEmpty())
        return;

    copiedGroup.clear();
    minCopiedX = INT_MAX;
    minCopiedY = INT_MAX;
    maxCopiedX = 0;
    maxCopiedY = 0;
    auto widen = [this](QPoint p) {
        minCopiedX = qMin(minCopiedX, p.x());
        minCopiedY = qMin(minCopiedY, p.y());
        maxCopiedX = qMax(maxCopiedX, p.x());
        maxCopiedY = qMax(maxCopiedY, p.y());
    };

    if (selectedPixelGroup.isEmpty()) {
        copiedGroup.append(selectedPixel);
        minCopiedX = maxCopiedX = single.x();
        minCopiedY = maxCopiedY = single.y();
    } else {
        // In wiring order, one entry per LED, whatever the order of selection.
        const QSet<QPoint> group(selectedPixelGroup.cbegin(), selectedPixelGroup.cend());
        pelk::forEachLed(std::as_const(pelkcore->devices), [&](const pelk::LedRef& at, const pelk::Fixture& fixture) {
            const QPoint cell = fixture.LedPosInU[at.led];
            const QPoint p(cell.x() * pointSpacing, cell.y() * pointSpacing);
            if (!group.contains(p))
                return;
            SelectedPixel entry;
            entry.pixelPoint = p;
            copiedGroup.append(entry);
            widen(p);
        });
    }
    ClearSelection();
    updateTable();
}

void LabelPatchDisplay_optimized::PerformPasteAction(bool)
{
    if (copiedGroup.isEmpty())
        return;
    const int boxWidth = maxCopiedX + pointSpacing - minCopiedX;
    const int boxHeight = maxCopiedY + pointSpacing - minCopiedY;
    // The panel shows its picture unscaled; at a high zoom it holds only what the
    // canvas can show of the box.
    const groupmotion::FloatingFit fit = groupmotion::floatingFit(QSize(boxWidth, boxHeight), scale, size());
    lbl_CopiedArea->setGeometry(QRect(QPoint(0, 0), fit.view));

    // Every LED square inside the box shows, copied or not.
    const cv::Mat box =
        groupmotion::copyOf(img_Base, cv::Rect(minCopiedX, minCopiedY, fit.base.width(), fit.base.height()));
    lbl_CopiedArea->setImage(groupmotion::floatingImage(box, fit.view, canvaslayers::SelectionColour));
    lbl_CopiedArea->show();
    lbl_CopiedArea->raise();
    pendingGesture = PendingGesture::Paste;
}

bool LabelPatchDisplay_optimized::finishPaste()
{
    if (pendingGesture != PendingGesture::Paste || copiedGroup.isEmpty())
        return false;
    pendingGesture = PendingGesture::None;

    const QPoint corner = lbl_CopiedArea->geometry().topLeft();
    const qint64 originX = XPointPosOnBase(corner.x());
    const qint64 originY = YPointPosOnBase(corner.y());
    QVector<QPoint> targets;
    targets.reserve(copiedGroup.size());
    bool outside = false;
    for (const SelectedPixel& e : std::as_const(copiedGroup)) {
        const qint64 x = originX + e.pixelPoint.x() - minCopiedX;
        const qint64 y = originY + e.pixelPoint.y() - minCopiedY;
        if (x < 0 || y < 0 || x > INT_MAX || y > INT_MAX) {
            outside = true;
            break;
        }
        targets.append(QPoint(int(x), int(y)));
    }

    lbl_CopiedArea->hide();
    if (outside) {
        // Nothing is placed; the buffer stays, so "Paste" offers the same LEDs again.
        PelkCore::SHOW_MESSAGEBOX_MESSAGE(canvasconst::goingOutsideMessage());
        updateTable();
        return false;
    }

    PatchEdit edit(this);
    const bool all = addLeds(targets);
    updateTable();
    return all;
}
