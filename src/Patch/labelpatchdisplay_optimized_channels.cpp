// Channel labels and the change of a placed fixture's channel layout. The model
// side of the change is FixtureRechannel; here it is checked, drawn and reported.
#include "Patch/labelpatchdisplay_optimized.h"

#include "engine/model/canvaslayers.h"
#include "Patch/fixturerechannel.h"
#include "Patch/ledtypewindow.h"
#include "Patch/patchnumbering.h"

void LabelPatchDisplay_optimized::connectChannels()
{
    connect(ledTypeWindow, &LedTypeWindow::ChangePixelCh, this, &LabelPatchDisplay_optimized::onChangePixelCh);
}

void LabelPatchDisplay_optimized::relabelCell(QPoint cell, qint64 number)
{
    const QPoint p(cell.x() * pointSpacing, cell.y() * pointSpacing);
    RemoveNumber(canvasconst::LabelLayerFactor * p);
    drawText(p, std::to_string(number));
}

void LabelPatchDisplay_optimized::deferNumberLayer()
{
    img_Number = cv::Mat();
    m_numbersDeferred = true;
}

void LabelPatchDisplay_optimized::ensureNumberLayer()
{
    if (!m_numbersDeferred)
        return;
    m_numbersDeferred = false; // first: the labels below draw through drawText
    img_Number = cv::Mat::zeros(canvasconst::LabelLayerFactor * img_Base.rows,
                                canvasconst::LabelLayerFactor * img_Base.cols, CV_8UC3);
    for (int d = 0; d < pelkcore->devices.size(); ++d)
        for (int u = 0; u < pelkcore->devices[d].universe.size(); ++u)
            updateLedNumbers(d, u);
}

cv::Mat LabelPatchDisplay_optimized::labelsIn(const cv::Rect& area) const
{
    // Drawn into the area with a label block to spare on each side, from the labels of
    // the cells near it, in the whole layer's order: a neighbour's block or text that
    // reaches into the area is drawn (and cut off) as there.
    const int block = canvasconst::LabelLayerFactor * pointSpacing;
    const cv::Rect drawn(area.x - 2 * block, area.y - 2 * block, area.width + 4 * block, area.height + 4 * block);
    cv::Mat labels = cv::Mat::zeros(drawn.size(), CV_8UC3);
    const cv::Point offset = drawn.tl();
    const cv::Rect near(drawn.x - block, drawn.y - block, drawn.width + 2 * block, drawn.height + 2 * block);
    for (const pelk::Device& device : pelkcore->devices) {
        for (const pelk::Universe& universe : device.universe) {
            for (const patchnumbering::Label& label :
                 patchnumbering::universeLabels(universe, universe.subItemVariables.startAddress)) {
                const QPoint p(label.cell.x() * pointSpacing, label.cell.y() * pointSpacing);
                const QPoint corner = canvasconst::LabelLayerFactor * p;
                if (!near.contains(cv::Point(corner.x(), corner.y())))
                    continue;
                canvaslayers::removeNumber(labels, corner, pointSpacing, offset);
                canvaslayers::drawText(labels, p, std::to_string(label.number), pointSpacing, offset);
            }
        }
    }
    return labels(cv::Rect(area.x - drawn.x, area.y - drawn.y, area.width, area.height));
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

    // Worked out on a copy: every LED pushed out must find a place before the
    // patch is touched.
    pelk::PatchWork work(*pelkcore);
    pelk::PatchDraft draft = work.draft();
    const FixtureRechannel::Result result = FixtureRechannel(draft.work()).apply(fixture);
    if (result.outcome == FixtureRechannel::Outcome::Refused) {
        if (result.refusal == PatchInserter::Outcome::Full)
            pelkcore->ADD_MESSAGE(canvasconst::tivanFullMessage());
        return;
    }
    if (result.outcome != FixtureRechannel::Outcome::Changed)
        return;

    saveChangesToFile();
    work.commit(draft);
    m_patchChanged = true;
    const QVector<QPoint>& cut = result.cut;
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
    for (int i = 0; i < cut.size() && i < result.placements.size(); ++i) {
        const QPoint cell = cut[i];
        const PatchInserter::Placement& placement = result.placements[i];
        if (placement.chained)
            drawLine(canvaslayers::cellCentre(placement.previousCell, pointSpacing),
                     canvaslayers::cellCentre(cell, pointSpacing), canvaslayers::InsertLineColour);
        emit Update_treeWidgetValue();
        relabelCell(cell, placement.universeTotal);
    }

    ClearSelection();
    emit Update_treeWidgetText();
    updateTable();
}
