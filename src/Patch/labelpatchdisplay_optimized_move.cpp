// Moving LEDs: the selected LED, or the box of the selected group, is cut out of
// the layers, floats under the pointer and is dropped with its top-left cell at
// the pointer's cell. The layers' content travels as rectangle copies; only the
// chain links that cross the box's border are drawn anew.
#include "Patch/labelpatchdisplay_optimized.h"

#include "engine/model/canvaslayers.h"
#include "Patch/groupmotion.h"

#include <QAction>
#include <QPixmap>

#include <climits>
#include <cstdlib>

namespace {
constexpr int LabelZoom = canvasconst::LabelLayerFactor;

cv::Rect labelRect(const cv::Rect& r)
{
    return cv::Rect(LabelZoom * r.x, LabelZoom * r.y, LabelZoom * r.width, LabelZoom * r.height);
}
} // namespace

void LabelPatchDisplay_optimized::connectMoving()
{
    connect(moveAction, &QAction::triggered, this, &LabelPatchDisplay_optimized::PerformMoveAction);
    connect(moveGroupAction, &QAction::triggered, this, &LabelPatchDisplay_optimized::PerformMoveAction);
}

void LabelPatchDisplay_optimized::PerformMoveAction(bool)
{
    moveState = true;
}

void LabelPatchDisplay_optimized::RegenerateMoveLabel()
{
    ensureNumberLayer();
    int minX = INT_MAX, minY = INT_MAX, maxX = -1, maxY = -1;
    auto widen = [&](QPoint p) {
        if (p.x() < 0 || p.y() < 0)
            return;
        minX = qMin(minX, p.x());
        minY = qMin(minY, p.y());
        maxX = qMax(maxX, p.x());
        maxY = qMax(maxY, p.y());
    };
    // "Move Pixel" is offered only for a single LED, "Move Group" only for a group.
    m_moveSingle = contextMenu.actions().contains(moveAction);
    if (m_moveSingle) {
        if (selectedPixel.isSelected())
            widen(selectedPixel.pixelPoint);
    } else {
        for (const QPoint& p : std::as_const(selectedPixelGroup))
            widen(p);
    }

    cv::Rect area;
    if (maxX >= 0)
        area = cv::Rect(minX, minY, maxX + pointSpacing - minX, maxY + pointSpacing - minY) &
               cv::Rect(0, 0, img_Base.cols, img_Base.rows);
    if (area.area() <= 0) {
        // The selection went away since the move was armed: nothing to carry.
        moveState = false;
        return;
    }

    moveAreaOfROI = area;
    // At a high zoom the label holds only what the canvas can show of the area.
    const groupmotion::FloatingFit fit = groupmotion::floatingFit(QSize(area.width, area.height), scale, size());
    lbl_MoveArea->setGeometry(QRect(currCursorPoint, fit.view));

    FindStatesAndIndexesPixelsOnMoveArea();

    roi_Selection = img_Selection(area).clone();
    const cv::Mat shown = roi_Selection(cv::Rect(0, 0, fit.base.width(), fit.base.height()));
    lbl_MoveArea->setPixmap(QPixmap::fromImage(groupmotion::floatingImage(shown, fit.view)));
    lbl_MoveArea->show();
    lbl_MoveArea->raise();

    roi_Base = img_Base(area).clone();
    roi_Line = img_Line(area).clone();
    roi_Numb = groupmotion::copyOf(img_Number, labelRect(area));

    img_Selection(area).setTo(canvaslayers::Black);
    img_Base(area).setTo(canvaslayers::Black);
    img_Line(area).setTo(canvaslayers::Black);
    const cv::Rect numbers = labelRect(area) & cv::Rect(0, 0, img_Number.cols, img_Number.rows);
    if (numbers.area() > 0)
        img_Number(numbers).setTo(canvaslayers::Black);

    updateTable();
}

void LabelPatchDisplay_optimized::FindStatesAndIndexesPixelsOnMoveArea()
{
    MovePoints.clear();
    const cv::Rect area = moveAreaOfROI;
    auto inside = [&](QPoint cell) {
        const qint64 x = qint64(cell.x()) * pointSpacing;
        const qint64 y = qint64(cell.y()) * pointSpacing;
        return x >= area.x && x < qint64(area.x) + area.width && y >= area.y && y < qint64(area.y) + area.height;
    };

    // A single LED moves alone, also where it shares its cell; a group takes every
    // LED in its box.
    const pelk::LedRef single =
        m_moveSingle ? pelk::ledInCell(pelkcore->devices, QPoint(area.x / pointSpacing, area.y / pointSpacing))
                     : pelk::LedRef();
    pelk::forEachLed(std::as_const(pelkcore->devices), [&](const pelk::LedRef& at, const pelk::Fixture& fixture) {
        const QVector<QPoint>& leds = fixture.LedPosInU;
        const int i = at.led;
        const QPoint cell = leds[i];
        if (!inside(cell) || (m_moveSingle && at != single))
            return;
        const QPoint centre = canvaslayers::cellCentre(cell, pointSpacing);
        ConnectionState state = NotConnected;
        if (i > 0 && !inside(leds[i - 1])) {
            drawLine(centre, canvaslayers::cellCentre(leds[i - 1], pointSpacing), canvaslayers::Black);
            state = ConnectedWithPrevious;
        }
        if (i + 1 < leds.size() && !inside(leds[i + 1])) {
            drawLine(centre, canvaslayers::cellCentre(leds[i + 1], pointSpacing), canvaslayers::Black);
            state = state == ConnectedWithPrevious ? ConnectedWithNextandPrevios : ConnectedWithNext;
        }
        SelectedPixel moved;
        moved.deviceIndex = at.device;
        moved.universeIndex = at.universe;
        moved.fixtureIndex = at.fixture;
        moved.ledIndex = i;
        moved.pixelPoint = cell;
        MovePoints.append(qMakePair(moved, state));
    });
}

void LabelPatchDisplay_optimized::MovePixels()
{
    const int dx = std::abs(XPointPosOnBase(pressedCursorPoint.x()) - XPointPosOnBase(currCursorPoint.x()));
    const int dy = std::abs(YPointPosOnBase(pressedCursorPoint.y()) - YPointPosOnBase(currCursorPoint.y()));
    // The image stays until the pointer leaves the pressed cell.
    if (dx <= pointSpacing - 1 && dy <= pointSpacing - 1)
        return;
    if (forbiddenAt(currCursorPoint))
        return;
    if (lbl_MoveArea->isHidden())
        lbl_MoveArea->show();
    lbl_MoveArea->move(currCursorPoint);
}

void LabelPatchDisplay_optimized::updateMovedPixels()
{
    const cv::Rect area = moveAreaOfROI;
    if (roi_Base.empty() || area.area() <= 0)
        return;
    const int newX = XPointPosOnBase(currCursorPoint.x());
    const int newY = YPointPosOnBase(currCursorPoint.y());
    if (newX < 0 || newY < 0) {
        restoreMovedArea();
        return;
    }

    // Beyond the layers' growth ceiling the area goes back where it was taken from.
    if (!growLayersFor(qMax(newX, newX + area.width - pointSpacing), qMax(newY, newY + area.height - pointSpacing))) {
        restoreMovedArea();
        pelkcore->ADD_MESSAGE(canvasconst::stayInAreaMessage());
        return;
    }

    PatchEdit edit(this);

    // Composed with the larger value: an LED dropped onto another stays an LED
    // square, so both can still be picked in that cell.
    const cv::Rect target(newX, newY, area.width, area.height);
    groupmotion::composeMax(img_Base, target, roi_Base);
    groupmotion::composeMax(img_Line, target, roi_Line);
    groupmotion::composeMax(img_Number, labelRect(target), roi_Numb);

    saveChangesToFile();

    for (const auto& [led, state] : std::as_const(MovePoints)) {
        pelk::Fixture* fixture = pelk::fixtureAt(
            pelkcore->devices, {led.deviceIndex, led.universeIndex, led.fixtureIndex, led.ledIndex});
        if (!fixture)
            continue;
        QVector<QPoint>& leds = fixture->LedPosInU;
        const int i = led.ledIndex;
        if (i < 0 || i >= leds.size())
            continue;

        const QPoint q(newX + pointSpacing * led.pixelPoint.x() - area.x,
                       newY + pointSpacing * led.pixelPoint.y() - area.y);
        const QPoint cell(q.x() / pointSpacing, q.y() / pointSpacing);
        const QPoint centre = canvaslayers::cellCentre(cell, pointSpacing);
        if ((state == ConnectedWithPrevious || state == ConnectedWithNextandPrevios) && i > 0)
            drawLine(centre, canvaslayers::cellCentre(leds[i - 1], pointSpacing), canvaslayers::RedrawLineColour);
        if ((state == ConnectedWithNext || state == ConnectedWithNextandPrevios) && i + 1 < leds.size())
            drawLine(centre, canvaslayers::cellCentre(leds[i + 1], pointSpacing), canvaslayers::RedrawLineColour);
        leds[i] = cell;
    }
    m_patchChanged = true;
    // The LEDs left behind in a shared cell were cut out of the layers with it.
    if (m_moveSingle && cellHoldsLed(QPoint(area.x, area.y)))
        redrawPatchLayers();

    roi_Base.release();
    roi_Line.release();
    roi_Numb.release();
    roi_Selection.release();
    updateTable();
}

void LabelPatchDisplay_optimized::restoreMovedArea()
{
    const cv::Rect area = moveAreaOfROI;
    if (roi_Base.empty() || area.area() <= 0)
        return;
    groupmotion::composeMax(img_Base, area, roi_Base);
    groupmotion::composeMax(img_Line, area, roi_Line);
    groupmotion::composeMax(img_Number, labelRect(area), roi_Numb);
    groupmotion::composeMax(img_Selection, area, roi_Selection);

    // The links across the border were erased when the area was cut.
    for (const auto& [led, state] : std::as_const(MovePoints)) {
        if (state == NotConnected)
            continue;
        const pelk::Fixture* fixture = pelk::fixtureAt(
            std::as_const(pelkcore->devices), {led.deviceIndex, led.universeIndex, led.fixtureIndex, led.ledIndex});
        if (!fixture)
            continue;
        const QVector<QPoint>& leds = fixture->LedPosInU;
        const int i = led.ledIndex;
        if (i < 0 || i >= leds.size())
            continue;
        const QPoint centre = canvaslayers::cellCentre(leds[i], pointSpacing);
        if ((state == ConnectedWithPrevious || state == ConnectedWithNextandPrevios) && i > 0)
            drawLine(centre, canvaslayers::cellCentre(leds[i - 1], pointSpacing), canvaslayers::RedrawLineColour);
        if ((state == ConnectedWithNext || state == ConnectedWithNextandPrevios) && i + 1 < leds.size())
            drawLine(centre, canvaslayers::cellCentre(leds[i + 1], pointSpacing), canvaslayers::RedrawLineColour);
    }

    roi_Base.release();
    roi_Line.release();
    roi_Numb.release();
    roi_Selection.release();
    updateTable();
}

void LabelPatchDisplay_optimized::endMove()
{
    if (!moveState)
        return;
    if (forbiddenAt(currCursorPoint))
        restoreMovedArea();
    else
        updateMovedPixels();
    lbl_MoveArea->hide();
    moveState = false;
    MovePoints.clear();
    ClearSelection();
    updateTable();
}
