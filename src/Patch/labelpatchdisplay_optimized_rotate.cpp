// Turning the selected group about its centre: every angle change of the dialog
// draws a preview in the selection layer, OK places the LEDs at the previewed
// cells, closing the dialog drops the preview.
#include "Patch/labelpatchdisplay_optimized.h"

#include "engine/model/canvaslayers.h"
#include "Patch/groupmotion.h"
#include "Patch/rotatesettingwindow.h"

#include <QAction>
#include <QSlider>

#include <climits>
#include <string>

namespace {
const QPoint NoCentre(-1, -1);
}

void LabelPatchDisplay_optimized::connectRotation()
{
    connect(rotateGroupAction, &QAction::triggered, this, &LabelPatchDisplay_optimized::PerformRotateGroupAction);
    connectRotateWindow();
}

void LabelPatchDisplay_optimized::connectRotateWindow()
{
    connect(rotateWindow, &RotateSettingWindow::valueChanged, this, &LabelPatchDisplay_optimized::onAnlgeValueChanged);
    connect(rotateWindow, &RotateSettingWindow::OK, this, &LabelPatchDisplay_optimized::onRotateOK);
}

int LabelPatchDisplay_optimized::rotateWindowAngle() const
{
    const QSlider* slider = rotateWindow ? rotateWindow->findChild<QSlider*>(QStringLiteral("sld_angle")) : nullptr;
    return slider ? slider->value() : 0;
}

void LabelPatchDisplay_optimized::PerformRotateGroupAction(bool)
{
    rotateWindow->show();
}

void LabelPatchDisplay_optimized::erasePreviewMarks()
{
    int r = 0;
    getRadius(r);
    const QVector<QPoint>& marks = rotatedPoints.isEmpty() ? selectedPixelGroup : rotatedPoints;
    for (const QPoint& p : marks)
        drawPixel(img_Selection, p.x(), p.y(), r, canvaslayers::Black);
}

QList<QPoint> LabelPatchDisplay_optimized::RotateLedPoints(const QList<QPoint>& points, int angle)
{
    if (points.isEmpty())
        return {};
    if (rotationCenterPoint == NoCentre)
        rotationCenterPoint = findCenter(points);
    const groupmotion::Rotation rotation = groupmotion::rotate(points, rotationCenterPoint, angle, pointSpacing);
    minRotateX = qMin(minRotateX, rotation.minX);
    minRotateY = qMin(minRotateY, rotation.minY);
    maxRotateX = qMax(maxRotateX, rotation.maxX);
    maxRotateY = qMax(maxRotateY, rotation.maxY);
    return rotation.cells;
}

void LabelPatchDisplay_optimized::onAnlgeValueChanged(int angle)
{
    minRotateX = INT_MAX;
    minRotateY = INT_MAX;
    maxRotateX = 0;
    maxRotateY = 0;

    int r = 0;
    getRadius(r);
    if (selectedPixelGroup != m_rotatedGroup) {
        // The preview, if any, shows another group: it goes, and this group gets its own centre.
        for (const QPoint& p : std::as_const(rotatedPoints))
            drawPixel(img_Selection, p.x(), p.y(), r, canvaslayers::Black);
        rotatedPoints.clear();
        rotationCenterPoint = NoCentre;
        m_rotatedGroup = selectedPixelGroup;
    }
    erasePreviewMarks();

    if (selectedPixelGroup.isEmpty()) {
        rotatedPoints.clear();
        rotationCenterPoint = NoCentre;
        updateTable();
        return;
    }
    rotatedPoints = RotateLedPoints(selectedPixelGroup, angle);
    for (const QPoint& p : std::as_const(rotatedPoints))
        drawPixel(img_Selection, p.x(), p.y(), r, canvaslayers::SelectionColour);
    updateTable();
}

void LabelPatchDisplay_optimized::onRotateOK(bool ok)
{
    int r = 0;
    getRadius(r);

    if (!ok) {
        // Closed without applying: the preview goes and the selection shows its own marks
        // again, so that whatever acts on the selection next finds it where it is.
        for (const QPoint& p : std::as_const(rotatedPoints))
            drawPixel(img_Selection, p.x(), p.y(), r, canvaslayers::Black);
        for (const QPoint& p : std::as_const(selectedPixelGroup))
            drawPixel(img_Selection, p.x(), p.y(), r, canvaslayers::SelectionColour);
        if (selectedPixel.isSelected() && selectedPixel.pixelPoint.x() >= 0 && selectedPixel.pixelPoint.y() >= 0)
            drawPixel(img_Selection, selectedPixel.pixelPoint.x(), selectedPixel.pixelPoint.y(), r,
                      canvaslayers::SelectionColour);
        rotatedPoints.clear();
        m_rotatedGroup.clear();
        rotationCenterPoint = NoCentre;
        minRotateX = INT_MAX;
        minRotateY = INT_MAX;
        maxRotateX = 0;
        maxRotateY = 0;
        updateTable();
        return;
    }

    // What is placed is always the current group at the dialog's angle, whether or
    // not a preview of it has been drawn since the dialog was opened.
    onAnlgeValueChanged(rotateWindowAngle());
    if (selectedPixelGroup.isEmpty())
        return;

    PatchEdit edit(this);
    saveChangesToFile();
    // Left of or above the grid, or beyond the layers' growth ceiling.
    if (minRotateX < 0 || minRotateY < 0 || !growLayersFor(maxRotateX, maxRotateY)) {
        PelkCore::SHOW_MESSAGEBOX_MESSAGE(canvasconst::goingOutsideMessage());
        return;
    }

    for (const QPoint& p : std::as_const(selectedPixelGroup)) {
        drawPixel(img_Base, p.x(), p.y(), r, canvaslayers::Black);
        RemoveNumber(canvasconst::LabelLayerFactor * p);
        RemoveLine(p);
    }

    // Searched in the unchanged patch, so that an LED turned onto another selected
    // LED's old cell does not hide that one from the search. Every LED of a cell
    // goes along, also where two share it.
    const QVector<PelkCore::Device>& devices = pelkcore->devices;
    QVector<PelkCore::Device> turned = devices;
    const QPoint half(pointSpacing / 2, pointSpacing / 2);
    for (int g = 0; g < selectedPixelGroup.size() && g < rotatedPoints.size(); ++g) {
        const QPoint wanted = selectedPixelGroup[g];
        QPoint target = rotatedPoints[g];
        const QPoint targetCell(target.x() / pointSpacing, target.y() / pointSpacing);
        bool found = false;
        qint64 total = 0; // channels from the universe's first LED up to this one
        pelk::LedRef previous;
        pelk::forEachLed(devices, [&](const pelk::LedRef& at, const pelk::Fixture& fixture) {
            if (!at.sameUniverse(previous))
                total = 0;
            previous = at;
            total += fixture.ch_Size;
            const QPoint cell = fixture.LedPosInU[at.led];
            if (cell.x() * qint64(pointSpacing) != wanted.x() || cell.y() * qint64(pointSpacing) != wanted.y())
                return;
            if (!found) {
                found = true;
                if (g > 0)
                    drawLine(target + half, rotatedPoints[g - 1] + half, canvaslayers::RedrawLineColour);
                drawLed(target);
                drawPixel(img_Selection, target.x(), target.y(), r, canvaslayers::Black);
            }
            drawText(target, std::to_string(total));
            turned[at.device].universe[at.universe].fixtures[at.fixture].LedPosInU[at.led] = targetCell;
        });
    }
    pelkcore->devices = turned;
    m_patchChanged = true;

    for (const QPoint& p : std::as_const(rotatedPoints))
        drawPixel(img_Selection, p.x(), p.y(), r, canvaslayers::Black);
    rotatedPoints.clear();
    m_rotatedGroup.clear();
    rotationCenterPoint = NoCentre;
    ClearSelection();

    // This runs inside the dialog's own signal: the old dialog is only hidden here
    // and deleted once its button handler has returned.
    RotateSettingWindow* old = rotateWindow;
    disconnect(old, nullptr, this, nullptr);
    old->hide();
    old->deleteLater();
    rotateWindow = new RotateSettingWindow(window());
    connectRotateWindow();

    updateTable();
}
