// Channel labels and the change of a placed fixture's channel layout. The model
// side of the change is FixtureRechannel; here it is checked, drawn and reported.
#include "Patch/labelpatchdisplay_optimized.h"

#include "Patch/canvaslayers.h"
#include "Patch/fixturerechannel.h"
#include "Patch/ledtypewindow.h"
#include "Patch/patchnumbering.h"

void LabelPatchDisplay_optimized::relabelCell(QPoint cell, qint64 number)
{
    const QPoint p(cell.x() * pointSpacing, cell.y() * pointSpacing);
    RemoveNumber(canvasconst::LabelLayerFactor * p);
    drawText(p, std::to_string(number));
}

void LabelPatchDisplay_optimized::updateLedNumbers(int deviceIndex, int universeIndex)
{
    const auto& devices = pelkcore->devices;
    if (deviceIndex < 0 || deviceIndex >= devices.size() || universeIndex < 0
        || universeIndex >= devices[deviceIndex].universe.size())
        return;
    const pelk::Universe& universe = devices[deviceIndex].universe[universeIndex];
    const auto labels = patchnumbering::universeLabels(universe, universe.subItemVariables.startAddress);
    for (const patchnumbering::Label& label : labels)
        relabelCell(label.cell, label.number);
}

void LabelPatchDisplay_optimized::PerformchangeChGroupAction(std::tuple<int, int, int> fixture)
{
    ledTypeWindow->Show(fixture);
}

void LabelPatchDisplay_optimized::onChangePixelCh(std::tuple<int, int, int> fixture)
{
    // The dialog may have been opened before the patch changed.
    if (!canvasgeom::namesFixture(pelkcore->devices, fixture))
        return;
    PatchEdit edit(this);

    // Every LED pushed out must find a place before anything is cut.
    const FixtureRechannel::Result probe = FixtureRechannel(*pelkcore).probe(fixture);
    if (probe.outcome == FixtureRechannel::Outcome::Refused) {
        if (probe.refusal == PatchInserter::Outcome::Full)
            pelkcore->ADD_MESSAGE(canvasconst::tivanFullMessage());
        return;
    }
    if (probe.outcome != FixtureRechannel::Outcome::Changed)
        return;

    saveChangesToFile();
    const QVector<QPoint> cut = FixtureRechannel(*pelkcore).relayout(fixture);
    m_patchChanged = true;
    for (const QPoint& cell : cut) {
        const QPoint p(cell.x() * pointSpacing, cell.y() * pointSpacing);
        RemoveLine(p);
        RemoveNumber(canvasconst::LabelLayerFactor * p);
    }

    const auto [d, u, f] = fixture;
    {
        const pelk::Universe& universe = pelkcore->devices[d].universe[u];
        const qint64 base = universe.subItemVariables.startAddress + patchnumbering::channelsBefore(universe, f);
        const auto labels = patchnumbering::fixtureLabels(universe.fixtures[f], base);
        for (const patchnumbering::Label& label : labels)
            relabelCell(label.cell, label.number);
    }

    // Placed again at the insertion cursor; their squares never left the base layer.
    for (const QPoint& cell : cut) {
        if (!appendByFamily(cell)) {
            // The check above found room for every one: should the patch still refuse,
            // the change is taken back whole.
            undoLastSnapshot();
            return;
        }
        const auto& universe = pelkcore->devices[pelkcore->curr_DeviceIndex].universe[pelkcore->curr_UniverseIndex];
        relabelCell(cell, universe.TotalChannel_Size);
    }

    ClearSelection();
    emit Update_treeWidgetText();
    updateTable();
}
