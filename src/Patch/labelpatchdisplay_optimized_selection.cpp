// Selection: the LED in a pressed cell, the rubber band, and everything under a
// tree entry. The marks in img_Selection always mirror the selection.
#include "Patch/labelpatchdisplay_optimized.h"

#include "Patch/bandselection.h"
#include "Patch/canvaslayers.h"
#include "Patch/ledtypewindow.h"

void LabelPatchDisplay_optimized::ClearSelection()
{
    int r = 0;
    getRadius(r);
    for (const QPoint& p : std::as_const(selectedPixelGroup))
        drawPixel(img_Selection, p.x(), p.y(), r, canvaslayers::Black);
    selectedPixelGroup.clear();
    if (selectedPixel.pixelPoint != SelectedPixel::nothingSelected) {
        drawPixel(img_Selection, selectedPixel.pixelPoint.x(), selectedPixel.pixelPoint.y(), r, canvaslayers::Black);
        selectedPixel = SelectedPixel();
    }
}

void LabelPatchDisplay_optimized::SelectPixel()
{
    const QPoint q(XPosOnBase(pressedCursorPoint.x()), YPosOnBase(pressedCursorPoint.y()));
    ClearSelection();
    if (q.x() < 0 || q.y() < 0)
        return;
    const QPoint cell(q.x() - q.x() % pointSpacing, q.y() - q.y() % pointSpacing);
    if (!canvaslayers::cellShowsLed(img_Base, cell, pointSpacing))
        return;
    selectedPixel.pixelPoint = cell;
    SearchPointInDevice(cell, selectedPixel.deviceIndex, selectedPixel.universeIndex, selectedPixel.fixtureIndex,
                        selectedPixel.ledIndex);
    int r = 0;
    getRadius(r);
    drawPixel(img_Selection, cell.x(), cell.y(), r, canvaslayers::SelectionColour);
    updateTable();
}

bool LabelPatchDisplay_optimized::SearchPointInDevice(QPoint point, int& device, int& universe, int& fixture,
                                                      int& led)
{
    const QPoint cell(point.x() / pointSpacing, point.y() / pointSpacing);
    const auto& devices = pelkcore->devices;
    for (int d = 0; d < devices.size(); ++d) {
        const auto& universes = devices[d].universe;
        for (int u = 0; u < universes.size(); ++u) {
            const auto& fixtures = universes[u].fixtures;
            // In the first universe holding the cell: its last fixture holding it,
            // and there the first LED on it.
            for (int f = int(fixtures.size()) - 1; f >= 0; --f) {
                const int i = int(fixtures[f].LedPosInU.indexOf(cell));
                if (i < 0)
                    continue;
                device = d;
                universe = u;
                fixture = f;
                led = i;
                return true;
            }
        }
    }
    return false;
}

void LabelPatchDisplay_optimized::selectCell(QPoint basePoint, QSet<QPoint>& inGroup)
{
    if (inGroup.contains(basePoint) || !canvaslayers::cellShowsLed(img_Base, basePoint, pointSpacing))
        return;
    inGroup.insert(basePoint);
    selectedPixelGroup.append(basePoint);
    int r = 0;
    getRadius(r);
    drawPixel(img_Selection, basePoint.x(), basePoint.y(), r, canvaslayers::SelectionColour);
}

void LabelPatchDisplay_optimized::SelectGroup()
{
    if (!lbl_SelectedArea)
        return;
    const QRect band = lbl_SelectedArea->geometry();
    const int x = band.x(), y = band.y(), w = band.width(), h = band.height();

    bandselection::Area now;
    now.l = XPointPosOnBase(x);
    now.t = YPointPosOnBase(y);
    now.r = XPointPosOnBase(x + w) + pointSpacing;
    now.b = YPointPosOnBase(y + h) + pointSpacing;
    const QRect notEvaluated(-1, -1, -1, -1);
    bandselection::Area before;
    before.l = oldAreaOnBase.x();
    before.t = oldAreaOnBase.y();
    before.r = oldAreaOnBase.x() + oldAreaOnBase.width();
    before.b = oldAreaOnBase.y() + oldAreaOnBase.height();

    if (bandselection::sameCellCount(before, now, pointSpacing))
        return;

    QSet<QPoint> inGroup(selectedPixelGroup.cbegin(), selectedPixelGroup.cend());
    if (oldAreaOnBase == notEvaluated) {
        // The whole band, view pixel by view pixel, leaving out the last half cell
        // of view pixels on the right and at the bottom.
        const int half = pointSpacing / 2;
        QSet<QPoint> visited;
        for (int vy = y; vy < y + h - half; ++vy) {
            const int by = YPosOnBase(vy);
            if (by < 0)
                continue;
            for (int vx = x; vx < x + w - half; ++vx) {
                const int bx = XPosOnBase(vx);
                if (bx < 0)
                    continue;
                const QPoint cell(bx - bx % pointSpacing, by - by % pointSpacing);
                if (visited.contains(cell))
                    continue;
                visited.insert(cell);
                selectCell(cell, inGroup);
            }
        }
    } else {
        for (const bandselection::Strip& s : bandselection::strips(before, now))
            searchPixelOnArea(s.x0, s.x1, s.y0, s.y1, s.select ? Select : Deselect, inGroup);
    }

    updateTable();
    oldAreaOnBase = QRect(now.l, now.t, now.r - now.l, now.b - now.t);
}

void LabelPatchDisplay_optimized::SearchPixelOnArea(int startX, int endX, int startY, int endY,
                                                    pixelSelectionStates state)
{
    QSet<QPoint> inGroup(selectedPixelGroup.cbegin(), selectedPixelGroup.cend());
    searchPixelOnArea(startX, endX, startY, endY, state, inGroup);
}

void LabelPatchDisplay_optimized::searchPixelOnArea(int startX, int endX, int startY, int endY,
                                                    pixelSelectionStates state, QSet<QPoint>& inGroup)
{
    if (pointSpacing <= 0)
        return;
    int r = 0;
    getRadius(r);
    for (qint64 y = startY; y < endY; y += pointSpacing) {
        if (y < 0)
            continue;
        for (qint64 x = startX; x < endX; x += pointSpacing) {
            if (x < 0)
                continue;
            const QPoint p{int(x), int(y)};
            if (state == Select) {
                selectCell(QPoint(p.x() - p.x() % pointSpacing, p.y() - p.y() % pointSpacing), inGroup);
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
    int r = 0;
    getRadius(r);
    auto selectFixture = [&](const PelkCore::Fixture& f) {
        for (const QPoint& cell : f.LedPosInU) {
            const QPoint p(cell.x() * pointSpacing, cell.y() * pointSpacing);
            selectedPixelGroup.append(p);
            drawPixel(img_Selection, p.x(), p.y(), r, canvaslayers::SelectionColour);
        }
    };
    auto selectUniverse = [&](const PelkCore::Universe& u) {
        for (const PelkCore::Fixture& f : u.fixtures)
            selectFixture(f);
    };
    auto selectDevice = [&](const PelkCore::Device& d) {
        for (const PelkCore::Universe& u : d.universe)
            selectUniverse(u);
    };

    const auto& devices = pelkcore->devices;
    if (device == -1) {
        for (const PelkCore::Device& d : devices)
            selectDevice(d);
    } else if (device >= 0 && device < devices.size()) {
        const auto& universes = devices[device].universe;
        if (universe == -1) {
            selectDevice(devices[device]);
        } else if (universe >= 0 && universe < universes.size()) {
            const auto& fixtures = universes[universe].fixtures;
            if (fixture == -1) {
                selectUniverse(universes[universe]);
            } else if (fixture >= 0 && fixture < fixtures.size() && !fixtures[fixture].LedPosInU.isEmpty()) {
                selectFixture(fixtures[fixture]);
                pelkcore->curr_DeviceIndex = device;
                pelkcore->curr_UniverseIndex = universe;
                pelkcore->curr_FixtureIndex = fixture;
                ledTypeWindow->UpdateChannesl();
            }
        }
    }
    updateTable();
}
