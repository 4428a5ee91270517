// Split, merge and deletion of placed LEDs. The model side is PatchRewirer, which
// checks before it changes anything; here the marks are drawn and erased.
#include "Patch/labelpatchdisplay_optimized.h"

#include "engine/model/canvaslayers.h"
#include "Patch/patchnumbering.h"
#include "Patch/patchrewirer.h"

#include <QAction>

// Each call adds another set of connections, so calling it twice makes every handler run twice per
// trigger.
void LabelPatchDisplay_optimized::connectRewiring()
{
    using Canvas = LabelPatchDisplay_optimized;
    connect(sliceAction, &QAction::triggered, this, &Canvas::PerformSliceAction);
    connect(mergeAction, &QAction::triggered, this, &Canvas::PerformMergeAction);
    connect(removeAction, &QAction::triggered, this, &Canvas::PerformRemoveAction);
    connect(removeGroupAction, &QAction::triggered, this, &Canvas::PerformRemoveGroupAction);
}

// The range check uses XPosOnBase/YPosOnBase, while the point written out comes from
// XPointPosOnBase/YPointPosOnBase. basePoint is written only when the press lies on the base.
// Callers divide it by pointSpacing to get the cell: with pointSpacing 10, base point (35, 72)
// gives cell (3, 7).
bool LabelPatchDisplay_optimized::pressedCell(QPoint* basePoint)
{
    if (XPosOnBase(pressedCursorPoint.x()) < 0 || YPosOnBase(pressedCursorPoint.y()) < 0)
        return false;
    *basePoint = QPoint(XPointPosOnBase(pressedCursorPoint.x()), YPointPosOnBase(pressedCursorPoint.y()));
    return true;
}

// ---- Split ----

void LabelPatchDisplay_optimized::PerformSliceAction(bool)
{
    // Without devices there is nothing to split, and devices.first() below needs at least one
    // device.
    if (pelkcore->devices.isEmpty())
        return;
    // The edit object lives until the handler returns, early returns included.
    PatchEdit edit(this);
    PatchRewirer rewirer(*pelkcore);
    // One message serves both refusals: the device-type check and a split with no target.
    const QString noUniverse = canvasconst::noSliceUniverseMessage();
    // The device type is read from the first device only. For that type the split is refused
    // before the pressed cell is even looked at, unless the rewirer reports an empty universe
    // after the cursor.
    const bool tivan = pelkcore->devices.first().deviceType == pelk::TIVAN;
    if (tivan && !rewirer.emptyUniverseAfterCursor()) {
        pelkcore->ADD_MESSAGE(noUniverse);
        return;
    }

    QPoint b;
    if (!pressedCell(&b))
        return;
    // Several LEDs may share a cell; only the first one found there is split at.
    const PatchRewirer::LedRef at = rewirer.firstLedAt(QPoint(b.x() / pointSpacing, b.y() / pointSpacing));
    if (!at.found())
        return; // no LED in the cell: nothing to split
    // splitTarget only reports where the cut part would go; nothing has changed yet, so returning
    // here leaves the patch untouched.
    const PatchRewirer::SplitTarget target = rewirer.splitTarget(at);
    if (target.kind == PatchRewirer::SplitTargetKind::None) {
        pelkcore->ADD_MESSAGE(noUniverse);
        return;
    }

    // The snapshot is taken after every check passes, so refused splits add no undo step. It holds
    // the patch as it was before the cut.
    saveChangesToFile();
    // This must run before cutAt, because it reads the positions from the model as they are before
    // the cut. The line into the cut LED from its predecessor is erased by drawing it black. For
    // example, at.led 3 erases the segment from leds[2] to leds[3]. At led 0 no line leads in.
    if (at.led >= 1) {
        const auto& leds = pelkcore->devices[at.device].universe[at.universe].fixtures[at.fixture].LedPosInU;
        drawLine(canvaslayers::cellCentre(leds[at.led - 1], pointSpacing),
                 canvaslayers::cellCentre(leds[at.led], pointSpacing), canvaslayers::Black);
    }
    // cutAt changes the model and returns the part that leaves as a Fixture of its own.
    const pelk::Fixture moved = rewirer.cutAt(at);
    m_patchChanged = true;
    // The tree is refreshed after the cut and again after placement.
    emit Update_treeWidgetValue();

    // placeSplit returns where the moved part landed; the receiving universe is looked up only
    // after placement.
    const PatchRewirer::LedRef placed = rewirer.placeSplit(moved, target, at.device);
    const pelk::Universe& receiving = pelkcore->devices[placed.device].universe[placed.universe];
    // The moved LEDs are numbered on from the channels that come before the placed fixture in its
    // universe. Only their labels are redrawn.
    const auto labels = patchnumbering::fixtureLabels(moved, patchnumbering::channelsBefore(receiving, placed.fixture));
    for (const patchnumbering::Label& label : labels)
        relabelCell(label.cell, label.number);
    emit Update_treeWidgetValue();
    updateTable();
}

// ---- Merge ----

void LabelPatchDisplay_optimized::PerformMergeAction(bool)
{
    // The pressed cell is stored even when no fixture end lies there. A press outside the base
    // leaves first unset, so found() is false and the message below is shown.
    QPoint b;
    PatchRewirer::LedRef first;
    if (pressedCell(&b)) {
        const QPoint cell(b.x() / pointSpacing, b.y() / pointSpacing);
        mergedPixel.pixelPoint = cell;
        first = PatchRewirer(*pelkcore).fixtureEndAt(cell);
    }
    if (!first.found()) {
        pelkcore->ADD_MESSAGE(QStringLiteral("Only first or last pixel of universe can merge"));
        return;
    }
    // Arms MergePixels for the next press. The indexes are kept so the second press can rebuild
    // the source LedRef.
    mergeState = true;
    mergedPixel.deviceIndex = first.device;
    mergedPixel.universeIndex = first.universe;
    mergedPixel.fixtureIndex = first.fixture;
    mergedPixel.ledIndex = first.led;
}

// Second step of a merge; it does nothing unless PerformMergeAction armed it. A press outside the
// base or on a cell without an LED cancels the merge.
void LabelPatchDisplay_optimized::MergePixels()
{
    if (!mergeState)
        return;
    QPoint b;
    if (!pressedCell(&b) || !cellHoldsLed(b)) {
        mergeState = false;
        return;
    }
    PatchEdit edit(this);
    const QPoint cell(b.x() / pointSpacing, b.y() / pointSpacing);
    // The stored indexes may no longer match the patch; planMerge reports that as SourceGone.
    const PatchRewirer::LedRef source{mergedPixel.deviceIndex, mergedPixel.universeIndex, mergedPixel.fixtureIndex,
                                      mergedPixel.ledIndex};
    PatchRewirer rewirer(*pelkcore);
    // planMerge checks without changing anything. SourceGone and Overflow disarm the merge.
    // NoTarget and ChannelMismatch keep it armed, so the next press can try another target.
    const PatchRewirer::MergeResult plan = rewirer.planMerge(source, mergedPixel.pixelPoint, cell);
    switch (plan.outcome) {
    case PatchRewirer::MergeOutcome::SourceGone:
        // The patch changed since the first pixel was picked.
        mergeState = false;
        return;
    case PatchRewirer::MergeOutcome::NoTarget:
        pelkcore->ADD_MESSAGE(QStringLiteral("Only first or last pixels of different universes can merge"));
        return;
    case PatchRewirer::MergeOutcome::ChannelMismatch:
        PelkCore::SHOW_MESSAGEBOX_MESSAGE(
            QStringLiteral("Two pixel groups with different channel structures cannot be merged."));
        return;
    case PatchRewirer::MergeOutcome::Overflow:
        pelkcore->ADD_MESSAGE(QStringLiteral("Universe overflow!"));
        mergeState = false;
        return;
    case PatchRewirer::MergeOutcome::Merged:
        break;
    }

    // The snapshot and the joining line come first, then the model merge, then renumbering of the
    // target universe only.
    saveChangesToFile();
    drawLine(canvaslayers::cellCentre(mergedPixel.pixelPoint, pointSpacing),
             canvaslayers::cellCentre(cell, pointSpacing), canvaslayers::RedrawLineColour);
    rewirer.merge(source, mergedPixel.pixelPoint, cell);
    m_patchChanged = true;
    updateLedNumbers(plan.target.device, plan.target.universe);
    updateTable();
    emit Update_treeWidgetText();
    mergeState = false;
}

// ---- Deletion ----

void LabelPatchDisplay_optimized::PerformRemoveAction(bool)
{
    // The snapshot is taken before the press is checked, so it is kept even when no LED is found.
    PatchEdit edit(this);
    saveChangesToFile();
    QPoint b;
    if (!pressedCell(&b))
        return;
    PatchRewirer rewirer(*pelkcore);
    // Only the first LED at the cell is removed. The removal reports that LED, its cell and the
    // cells of its neighbours in the fixture.
    const PatchRewirer::Removal removal = rewirer.removeFirstAt(QPoint(b.x() / pointSpacing, b.y() / pointSpacing));
    if (!removal.led.found())
        return;
    m_patchChanged = true;

    int r = 0;
    // getRadius writes the square's radius into r.
    getRadius(r);
    drawPixel(img_Base, b.x(), b.y(), r, canvaslayers::Black);
    // The label layer uses a different scale, so the base point is multiplied by LabelLayerFactor
    // to find the label.
    RemoveNumber(canvasconst::LabelLayerFactor * b);
    const QPoint centre = canvaslayers::cellCentre(removal.cell, pointSpacing);
    // Both neighbour lines are erased. When both neighbours exist, the chain now runs from
    // previous to next, so that link is drawn in the insertion colour.
    if (removal.hasPrevious)
        drawLine(canvaslayers::cellCentre(removal.previous, pointSpacing), centre, canvaslayers::Black);
    if (removal.hasNext)
        drawLine(canvaslayers::cellCentre(removal.next, pointSpacing), centre, canvaslayers::Black);
    if (removal.hasPrevious && removal.hasNext)
        drawLine(canvaslayers::cellCentre(removal.previous, pointSpacing),
                 canvaslayers::cellCentre(removal.next, pointSpacing), canvaslayers::InsertLineColour);
    ClearSelection();

    const PatchRewirer::LedRef& at = removal.led;
    // Labels are renumbered from the removed index on, because every later LED of the fixture
    // moves down one place.
    const auto labels =
        patchnumbering::labelsFrom(pelkcore->devices[at.device].universe[at.universe], at.fixture, at.led);
    for (const patchnumbering::Label& label : labels)
        relabelCell(label.cell, label.number);
    // Another LED in the same cell stays: its square, lines and label come back.
    if (cellHoldsLed(b))
        redrawPatchLayers();
    updateTable();
    emit Update_treeWidgetText();
}

// removeState true suppresses the tree-text update; the table is refreshed either way.
void LabelPatchDisplay_optimized::PerformRemoveGroupAction(bool removeState)
{
    // With an empty group nothing is removed, even if a single pixel is selected.
    if (selectedPixelGroup.isEmpty())
        return;
    PatchEdit edit(this);

    // The selection decides: every LED in a selected cell goes, several in one cell included.
    QSet<QPoint> marked;
    for (const QPoint& p : std::as_const(selectedPixelGroup))
        marked.insert(QPoint(p.x() / pointSpacing, p.y() / pointSpacing));
    if (selectedPixel.isSelected() && selectedPixel.pixelPoint.x() >= 0 && selectedPixel.pixelPoint.y() >= 0)
        marked.insert(QPoint(selectedPixel.pixelPoint.x() / pointSpacing, selectedPixel.pixelPoint.y() / pointSpacing));

    PatchRewirer rewirer(*pelkcore);
    QVector<PatchRewirer::Removal> removals;
    // removeCells removes every LED in the marked cells and adds one Removal per removed LED. It
    // returns the fixtures whose lines and labels must be redrawn.
    const QVector<PatchRewirer::LedRef> touched = rewirer.removeCells(marked, &removals);
    // The patch is marked changed only when an LED actually went.
    if (!removals.isEmpty())
        m_patchChanged = true;

    int r = 0;
    getRadius(r);
    for (const PatchRewirer::Removal& removal : std::as_const(removals)) {
        // p is the cell's top-left corner in base coordinates, as drawPixel and RemoveNumber
        // expect.
        const QPoint p(removal.cell.x() * pointSpacing, removal.cell.y() * pointSpacing);
        const QPoint centre = canvaslayers::cellCentre(removal.cell, pointSpacing);
        drawPixel(img_Base, p.x(), p.y(), r, canvaslayers::Black);
        drawPixel(img_Selection, p.x(), p.y(), r, canvaslayers::Black);
        if (removal.hasPrevious)
            drawLine(canvaslayers::cellCentre(removal.previous, pointSpacing), centre, canvaslayers::Black);
        if (removal.hasNext)
            drawLine(centre, canvaslayers::cellCentre(removal.next, pointSpacing), canvaslayers::Black);
        RemoveNumber(canvasconst::LabelLayerFactor * p);
    }

    // Erasing removed LEDs blacked out shared lines, so every segment of each touched fixture is
    // drawn again. The whole fixture is then relabelled from LED 0.
    for (const PatchRewirer::LedRef& f : touched) {
        const pelk::Universe& universe = pelkcore->devices[f.device].universe[f.universe];
        const QVector<QPoint>& leds = universe.fixtures[f.fixture].LedPosInU;
        for (int i = 1; i < leds.size(); ++i) {
            const QPoint a = canvaslayers::cellCentre(leds[i - 1], pointSpacing);
            const QPoint c = canvaslayers::cellCentre(leds[i], pointSpacing);
            drawLine(a, c, canvaslayers::Black);
            drawLine(a, c, canvaslayers::RedrawLineColour);
        }
        const auto labels = patchnumbering::labelsFrom(universe, f.fixture, 0);
        for (const patchnumbering::Label& label : labels)
            relabelCell(label.cell, label.number);
    }

    // The marks of selected cells without an LED go with the selection.
    for (const QPoint& p : std::as_const(selectedPixelGroup))
        drawPixel(img_Selection, p.x(), p.y(), r, canvaslayers::Black);
    if (selectedPixel.isSelected())
        drawPixel(img_Selection, selectedPixel.pixelPoint.x(), selectedPixel.pixelPoint.y(), r, canvaslayers::Black);
    selectedPixelGroup.clear();
    // (-1, -1) fails the non-negative check above, so this point is no longer added to later
    // removals.
    selectedPixel.pixelPoint = QPoint(-1, -1);
    if (!removeState)
        emit Update_treeWidgetText();
    updateTable();
}
