// LED insertion: the model side is PatchInserter; here the LED is drawn,
// labelled and chained, a refusal is reported, and the edit is published.
#include "Patch/labelpatchdisplay_optimized.h"

#include "engine/model/canvaslayers.h"

bool LabelPatchDisplay_optimized::addLed(QPoint p)
{
    PatchEdit edit(this);
    if (m_appendRefused || p.x() < 0 || p.y() < 0)
        return false;

    // Grown first, so that the chain line to this LED fits as well. A cell beyond
    // the growth ceiling is refused like a full patch: once per batch.
    if (!growLayersFor(p.x(), p.y())) {
        m_appendRefused = true;
        pelkcore->ADD_MESSAGE(canvasconst::stayInAreaMessage());
        return false;
    }
    const QPoint cell(p.x() / pointSpacing, p.y() / pointSpacing);

    const bool accepted = appendByFamily(cell);
    if (!accepted)
        return false;

    drawLed(p);
    const auto& universe =
        pelkcore->devices[pelkcore->curr_DeviceIndex].universe[pelkcore->curr_UniverseIndex];
    drawText(p, std::to_string(universe.TotalChannel_Size));
    return true;
}

bool LabelPatchDisplay_optimized::addLeds(const QVector<QPoint>& points)
{
    PatchEdit edit(this);
    bool all = true;
    for (const QPoint& p : points) {
        // A point left of or above the grid has no cell; the others still go in.
        if (p.x() < 0 || p.y() < 0) {
            all = false;
            continue;
        }
        if (!addLed(p)) {
            all = false;
            if (m_appendRefused)
                break;
        }
    }
    return all;
}

bool LabelPatchDisplay_optimized::AppendPointForArtNet(QPoint cell)
{
    return runAppend(&PatchInserter::appendForArtNet, cell);
}

bool LabelPatchDisplay_optimized::appendByFamily(QPoint cell)
{
    return runAppend(&PatchInserter::append, cell);
}

bool LabelPatchDisplay_optimized::AppendPointForORNA(QPoint cell)
{
    return runAppend(&PatchInserter::appendForORNA, cell);
}

bool LabelPatchDisplay_optimized::AppendPointForTIVAN(QPoint cell)
{
    return runAppend(&PatchInserter::appendForTIVAN, cell);
}

bool LabelPatchDisplay_optimized::runAppend(PatchInserter::Placement (PatchInserter::*append)(QPoint), QPoint cell)
{
    PatchEdit edit(this);
    // Within one edit, the first refusal ends every append after it: a batch
    // that runs into a full patch reports it once.
    if (m_appendRefused)
        return false;

    PatchInserter inserter(*pelkcore);
    const PatchInserter::Placement placement = (inserter.*append)(cell);
    if (!placement.accepted()) {
        m_appendRefused = true;
        if (placement.outcome == PatchInserter::Outcome::Full)
            pelkcore->ADD_MESSAGE(canvasconst::tivanFullMessage());
        return false;
    }

    m_patchChanged = true;
    if (placement.chained)
        drawLine(canvaslayers::cellCentre(placement.previousCell, pointSpacing),
                 canvaslayers::cellCentre(cell, pointSpacing), canvaslayers::InsertLineColour);
    emit Update_treeWidgetValue();
    return true;
}

bool LabelPatchDisplay_optimized::FindEmptyUniverse()
{
    return PatchInserter(*pelkcore).findEmptyUniverse();
}

void LabelPatchDisplay_optimized::CopyDevice(PelkCore::Device* model)
{
    if (!model)
        return;
    PatchEdit edit(this);
    PatchInserter(*pelkcore).copyDevice(*model);
    m_patchChanged = true;
}
