// Selection: the LED in a pressed cell, the rubber band, and everything under a
// tree entry. The marks in img_Selection always mirror the selection.
#include "Patch/labelpatchdisplay_optimized.h"

#include "Patch/bandselection.h"
#include "engine/model/canvaslayers.h"
#include "Patch/ledtypewindow.h"

#include <algorithm>

// The marks are erased from img_Selection before the lists are cleared, so layer and selection
// stay in step.
void LabelPatchDisplay_optimized::ClearSelection()
{
    int r = 0;
    getRadius(r);
    for (const QPoint& p : std::as_const(selectedPixelGroup))
        drawPixel(img_Selection, p.x(), p.y(), r, canvaslayers::Black);
    selectedPixelGroup.clear();
    // The sentinel means no single LED, so a blank selection needs no erasing.
    if (selectedPixel.pixelPoint != SelectedPixel::nothingSelected) {
        drawPixel(img_Selection, selectedPixel.pixelPoint.x(), selectedPixel.pixelPoint.y(), r, canvaslayers::Black);
        selectedPixel = SelectedPixel();
    }
}

void LabelPatchDisplay_optimized::SelectPixel()
{
    // The pressed point is used, not the current pointer, so a drag does not move the picked cell.
    const QPoint q(XPosOnBase(pressedCursorPoint.x()), YPosOnBase(pressedCursorPoint.y()));
    ClearSelection();
    if (q.x() < 0 || q.y() < 0)
        return;
    // Snaps to the cell's top-left base pixel: with pointSpacing 10, (37, 52) becomes (30, 50).
    const QPoint cell(q.x() - q.x() % pointSpacing, q.y() - q.y() % pointSpacing);
    // On failure pixelPoint stays at the sentinel set by ClearSelection and the indexes are
    // untouched.
    if (!SearchPointInDevice(cell, selectedPixel.deviceIndex, selectedPixel.universeIndex,
                             selectedPixel.fixtureIndex, selectedPixel.ledIndex))
        return;
    selectedPixel.pixelPoint = cell;
    int r = 0;
    getRadius(r);
    drawPixel(img_Selection, cell.x(), cell.y(), r, canvaslayers::SelectionColour);
    updateTable();
}

bool LabelPatchDisplay_optimized::SearchPointInDevice(QPoint point, int& device, int& universe, int& fixture,
                                                      int& led)
{
    // The base point is turned into a cell index; where LEDs share a cell, the one ledInCell
    // returns wins.
    const pelk::LedRef at =
        pelk::ledInCell(pelkcore->devices, QPoint(point.x() / pointSpacing, point.y() / pointSpacing));
    if (!at.found())
        return false;
    device = at.device;
    universe = at.universe;
    fixture = at.fixture;
    led = at.led;
    return true;
}

bool LabelPatchDisplay_optimized::cellHoldsLed(QPoint p) const
{
    // Negative points and a zero spacing hold no LED, which also keeps the division safe.
    if (p.x() < 0 || p.y() < 0 || pointSpacing <= 0)
        return false;
    return pelk::ledInCell(pelkcore->devices, QPoint(p.x() / pointSpacing, p.y() / pointSpacing)).found();
}

// Cells hold base-pixel origins, the form selectedPixelGroup uses; LEDs sharing a cell give a
// single entry.
QSet<QPoint> LabelPatchDisplay_optimized::ledBasePoints() const
{
    QSet<QPoint> points;
    pelk::forEachLed(std::as_const(pelkcore->devices), [&](const pelk::LedRef& at, const pelk::Fixture& fixture) {
        const QPoint cell = fixture.LedPosInU[at.led];
        points.insert(QPoint(cell.x() * pointSpacing, cell.y() * pointSpacing));
    });
    return points;
}

void LabelPatchDisplay_optimized::selectCell(QPoint basePoint, const QSet<QPoint>& leds, QSet<QPoint>& inGroup)
{
    // Duplicates and cells without an LED are ignored, so the vector never holds a point twice
    // through this path.
    if (inGroup.contains(basePoint) || !leds.contains(basePoint))
        return;
    inGroup.insert(basePoint);
    selectedPixelGroup.append(basePoint);
    int r = 0;
    getRadius(r);
    drawPixel(img_Selection, basePoint.x(), basePoint.y(), r, canvaslayers::SelectionColour);
}

bandselection::Area LabelPatchDisplay_optimized::bandCells(const QRect& band)
{
    // The cells a scan of the band's view pixels meets, leaving out the last half
    // cell of view pixels on the right and at the bottom; cells left of or above
    // the base do not count.
    bandselection::Area cells;
    const int half = pointSpacing / 2;
    const int lastX = band.x() + band.width() - half - 1;
    const int lastY = band.y() + band.height() - half - 1;
    // A band no wider or taller than half a cell covers nothing: with pointSpacing 10 and width 5,
    // lastX falls below band.x().
    if (pointSpacing <= 0 || lastX < band.x() || lastY < band.y())
        return cells;
    const int x0 = qMax(XPosOnBase(band.x()), 0), y0 = qMax(YPosOnBase(band.y()), 0);
    const int x1 = XPosOnBase(lastX), y1 = YPosOnBase(lastY);
    if (x1 < 0 || y1 < 0)
        return cells;
    cells.l = x0 - x0 % pointSpacing;
    cells.t = y0 - y0 % pointSpacing;
    // Right and bottom are exclusive: a last base pixel at 19 with spacing 10 gives r = 10 + 10 =
    // 20.
    cells.r = x1 - x1 % pointSpacing + pointSpacing;
    cells.b = y1 - y1 % pointSpacing + pointSpacing;
    return cells;
}

void LabelPatchDisplay_optimized::SelectGroup()
{
    if (!lbl_SelectedArea)
        return;
    const QRect band = lbl_SelectedArea->geometry();
    const bandselection::Area now = bandCells(band);
    const bool evaluated = oldAreaOnBase != QRect(-1, -1, -1, -1);
    // A move that changes no covered cell does no work.
    if (evaluated && now == m_bandCells)
        return;

    QSet<QPoint> inGroup(selectedPixelGroup.cbegin(), selectedPixelGroup.cend());
    const QSet<QPoint> leds = ledBasePoints();
    // When old and new areas share a corner, only the strips between them are added or removed.
    if (evaluated && bandselection::sharesCorner(m_bandCells, now)) {
        for (const bandselection::Strip& s : bandselection::strips(m_bandCells, now))
            searchPixelOnArea(s.x0, s.x1, s.y0, s.y1, s.select ? Select : Deselect, leds, inGroup);
    } else {
        // The selection becomes exactly the LEDs of the covered cells, whatever the
        // band covered before.
        int r = 0;
        getRadius(r);
        // Walks backwards so remove(i) does not shift entries still to be visited.
        for (int i = int(selectedPixelGroup.size()) - 1; i >= 0; --i) {
            const QPoint p = selectedPixelGroup.at(i);
            if (now.contains(p.x(), p.y()))
                continue;
            selectedPixelGroup.remove(i);
            inGroup.remove(p);
            drawPixel(img_Selection, p.x(), p.y(), r, canvaslayers::Black);
        }
        QVector<QPoint> joining;
        for (const QPoint& p : leds)
            if (now.contains(p.x(), p.y()) && !inGroup.contains(p))
                joining.append(p);
        // Row by row, left to right, so new members join the group in a fixed order whatever order
        // the set yields.
        std::sort(joining.begin(), joining.end(), [](const QPoint& a, const QPoint& b) {
            return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x();
        });
        for (const QPoint& p : std::as_const(joining))
            selectCell(p, leds, inGroup);
    }

    updateTable();
    m_bandCells = now;
    // The band's base rectangle in the form the incremental strips use; "evaluated" from now on.
    const int l = XPointPosOnBase(band.x()), t = YPointPosOnBase(band.y());
    oldAreaOnBase = QRect(l, t, XPointPosOnBase(band.x() + band.width()) + pointSpacing - l,
                          YPointPosOnBase(band.y() + band.height()) + pointSpacing - t);
}

void LabelPatchDisplay_optimized::SearchPixelOnArea(int startX, int endX, int startY, int endY,
                                                    pixelSelectionStates state)
{
    QSet<QPoint> inGroup(selectedPixelGroup.cbegin(), selectedPixelGroup.cend());
    searchPixelOnArea(startX, endX, startY, endY, state, ledBasePoints(), inGroup);
}

void LabelPatchDisplay_optimized::searchPixelOnArea(int startX, int endX, int startY, int endY,
                                                    pixelSelectionStates state, const QSet<QPoint>& leds,
                                                    QSet<QPoint>& inGroup)
{
    if (pointSpacing <= 0)
        return;
    int r = 0;
    getRadius(r);
    // The 64-bit counters keep the step past endY from overflowing near the int maximum; negative
    // rows and columns are skipped.
    for (qint64 y = startY; y < endY; y += pointSpacing) {
        if (y < 0)
            continue;
        for (qint64 x = startX; x < endX; x += pointSpacing) {
            if (x < 0)
                continue;
            const QPoint p{int(x), int(y)};
            if (state == Select) {
                // Selecting snaps each point to its cell, while deselecting matches the point as
                // given, so a deselect strip must start on cell origins.
                selectCell(QPoint(p.x() - p.x() % pointSpacing, p.y() - p.y() % pointSpacing), leds, inGroup);
            } else if (inGroup.contains(p)) {
                selectedPixelGroup.removeOne(p);
                inGroup.remove(p);
                drawPixel(img_Selection, p.x(), p.y(), r, canvaslayers::Black);
            }
        }
    }
}

void LabelPatchDisplay_optimized::SelectGroupOfFixture(int device, int universe, int fixture)
{
    ClearSelection();
    // -1 stands for "all" at its level and everything below it.
    if (device == -1)
        universe = -1;
    if (universe == -1)
        fixture = -1;
    int r = 0;
    getRadius(r);
    const auto& devices = pelkcore->devices;
    pelk::forEachLed(devices, [&](const pelk::LedRef& at, const pelk::Fixture& f) {
        if ((device != -1 && at.device != device) || (universe != -1 && at.universe != universe)
            || (fixture != -1 && at.fixture != fixture))
            return;
        const QPoint cell = f.LedPosInU[at.led];
        const QPoint p(cell.x() * pointSpacing, cell.y() * pointSpacing);
        // No check for duplicates here: LEDs sharing a cell add that point once each.
        selectedPixelGroup.append(p);
        drawPixel(img_Selection, p.x(), p.y(), r, canvaslayers::SelectionColour);
    });
    // The current device, universe and fixture change only when one concrete fixture with LEDs was
    // chosen.
    const pelk::Fixture* one = fixture >= 0 ? pelk::fixtureAt(devices, {device, universe, fixture, -1}) : nullptr;
    if (one && !one->LedPosInU.isEmpty()) {
        pelkcore->curr_DeviceIndex = device;
        pelkcore->curr_UniverseIndex = universe;
        pelkcore->curr_FixtureIndex = fixture;
        ledTypeWindow->UpdateChannesl();
    }
    updateTable();
}
