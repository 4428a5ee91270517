// Undo snapshots: whole copies of the patch with the insertion cursor, kept in
// the shared model, newest last.
#include "Patch/labelpatchdisplay_optimized.h"

#include "engine/model/canvaslayers.h"

namespace {
// At most this many snapshots are held, whoever took them.
constexpr int MaxSnapshots = 199;
} // namespace

// Stores the current patch and insertion cursor as the newest snapshot, so undo can return to this
// state. changedStep counts held steps. With MaxSnapshots 199, the 200th save drops the oldest
// pair, so 199 stay and changedStep goes back down by one.
void LabelPatchDisplay_optimized::saveChangesToFile()
{
    pelkcore->qv_deviceChange.append(pelkcore->devices);
    pelkcore->qv_deviceindexes.append(
        std::make_tuple(pelkcore->curr_DeviceIndex, pelkcore->curr_UniverseIndex, pelkcore->curr_FixtureIndex));
    ++changedStep;
    // Both lists lose their oldest entries together, so each triple stays with its patch.
    while (pelkcore->qv_deviceChange.size() > MaxSnapshots || pelkcore->qv_deviceindexes.size() > MaxSnapshots) {
        if (!pelkcore->qv_deviceChange.isEmpty())
            pelkcore->qv_deviceChange.removeFirst();
        if (!pelkcore->qv_deviceindexes.isEmpty())
            pelkcore->qv_deviceindexes.removeFirst();
        // qMax keeps the step count from going below zero.
        changedStep = qMax(changedStep - 1, 0);
    }
}

// Empties both lists together and resets the step count.
void LabelPatchDisplay_optimized::clearUndoSnapshots()
{
    pelkcore->qv_deviceChange.clear();
    pelkcore->qv_deviceindexes.clear();
    changedStep = 0;
}

// Restores the newest snapshot, which is the patch as it was before the last recorded change, and
// then drops it. Returns false when no snapshot is held. The model is restored before
// redrawPatchLayers, because that draws from the model.
bool LabelPatchDisplay_optimized::undoLastSnapshot()
{
    if (pelkcore->qv_deviceChange.isEmpty())
        return false;
    PatchEdit edit(this);

    ClearSelection();
    pelkcore->patchInfo.def_pikselsPos.clear();
    pelkcore->patchInfo.def_Origin.reset();
    pelkcore->devices = pelkcore->qv_deviceChange.last();
    redrawPatchLayers();
    updateTable();

    if (!pelkcore->qv_deviceindexes.isEmpty()) {
        const auto [d, u, f] = pelkcore->qv_deviceindexes.last();
        pelkcore->curr_DeviceIndex = d;
        pelkcore->curr_UniverseIndex = u;
        pelkcore->curr_FixtureIndex = f;
        pelkcore->qv_deviceindexes.removeLast();
    }
    // The current device type follows the first restored device; with no devices it keeps its old
    // value.
    if (!pelkcore->devices.isEmpty())
        pelkcore->currDeviceType = pelkcore->devices.first().deviceType;
    pelkcore->qv_deviceChange.removeLast();
    changedStep = qMax(changedStep - 1, 0);
    m_patchChanged = true;
    return true;
}

// Rebuilds the base, line and label layers from the model alone. Lines join consecutive LEDs of
// the same fixture only.
void LabelPatchDisplay_optimized::redrawPatchLayers()
{
    ensureNumberLayer();
    img_Base.setTo(cv::Scalar::all(0));
    img_Line.setTo(cv::Scalar::all(0));
    img_Number.setTo(cv::Scalar::all(0));
    // The channel size is added before the label is drawn, so the label counts this LED's channels
    // too. With ch_Size 3, a universe's LEDs read 3, 6, 9 and so on.
    qint64 count = 0; // channels from the universe's first LED up to this one
    pelk::LedRef previous;
    pelk::forEachLed(std::as_const(pelkcore->devices), [&](const pelk::LedRef& at, const pelk::Fixture& fixture) {
        // The count restarts whenever an LED's universe differs from the one visited before it.
        if (!at.sameUniverse(previous))
            count = 0;
        previous = at;
        const QPoint cell = fixture.LedPosInU[at.led];
        count += fixture.ch_Size;
        QPoint p(cell.x() * pointSpacing, cell.y() * pointSpacing);
        drawLed(p);
        if (at.led > 0)
            drawLine(canvaslayers::cellCentre(fixture.LedPosInU[at.led - 1], pointSpacing),
                     canvaslayers::cellCentre(cell, pointSpacing), canvaslayers::RedrawLineColour);
        drawText(p, std::to_string(count));
    });
}
