// Placing LEDs with the tools: one per cell, a rectangle in one of eight snake
// orders, or a line whose LED count the pixel-count box chooses. The cell
// sequences come from placementpatterns; every LED goes through addLed.
#include "Patch/labelpatchdisplay_optimized.h"

#include "engine/model/canvaslayers.h"
#include "Patch/ledtypewindow.h"
#include "Patch/lineareapixelcountwindow.h"
#include "Patch/placementpatterns.h"

#include <QAction>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPixmap>

#include <algorithm>

namespace {
// The reach a batch grows the layers for at once, cut at the growth ceiling;
// addLed refuses a cell beyond it.
QPoint withinCeiling(QPoint reach, const cv::Mat& base, int pointSpacing)
{
    const QSize ceiling = canvaslayers::growthCeiling(base);
    return QPoint(qMin(reach.x(), ceiling.width() - pointSpacing), qMin(reach.y(), ceiling.height() - pointSpacing));
}
} // namespace

void LabelPatchDisplay_optimized::connectEditing()
{
    using Canvas = LabelPatchDisplay_optimized;
    connect(linePixelCountWindow, &LineAreaPixelCountWindow::setPreviewLinePixels, this,
            &Canvas::CreateLineTypePatchPreview);
    connect(linePixelCountWindow, &LineAreaPixelCountWindow::setLinePixels, this, &Canvas::CreateLineTypePatch);
    connect(addAction, &QAction::triggered, this, &Canvas::PerformAddAction);
}

// ---- Single pixel ----

void LabelPatchDisplay_optimized::CreateSingleTypePatch()
{
    // Left of or above the grid's origin (the forbidden cursor) there are no cells.
    if (tablePos.x() + currCursorPoint.x() < 0 || tablePos.y() + currCursorPoint.y() < 0)
        return;
    const QPoint b(XPointPosOnBase(currCursorPoint.x()), YPointPosOnBase(currCursorPoint.y()));
    if (cellHoldsLed(b))
        return;
    PatchEdit edit(this);
    addLed(b);
    updateTable();
}

void LabelPatchDisplay_optimized::PerformAddAction(bool)
{
    CreateSingleTypePatch();
}

// ---- Rectangle ----

void LabelPatchDisplay_optimized::CreateBoxTypePatch()
{
    PatchEdit edit(this);
    const int w = pelkcore->NumberOfHorizontalLed;
    const int h = pelkcore->NumberOfVerticalLed;
    const bool offGrid = tablePos.x() + currCursorPoint.x() < 0 || tablePos.y() + currCursorPoint.y() < 0;
    if (!placementpatterns::rectangleSizeAllowed(w, h)) {
        pelkcore->ADD_MESSAGE(QStringLiteral("A rectangle can have at most %1 LEDs per side and %2 LEDs in all.")
                                  .arg(placementpatterns::MaxRectangleSide)
                                  .arg(placementpatterns::MaxRectangleLeds));
    } else if (w > 0 && h > 0 && !offGrid) {
        const QPoint o(XPointPosOnBase(currCursorPoint.x()), YPointPosOnBase(currCursorPoint.y()));
        // Grown once for the whole rectangle: its last cell is at the far corner.
        const QPoint reach = withinCeiling(QPoint(o.x() + pointSpacing * (w - 1), o.y() + pointSpacing * (h - 1)),
                                           img_Base, pointSpacing);
        growLayersFor(reach.x(), reach.y());
        switch (pelkcore->patternType) {
        case pelk::Begin_LB_To_Up:
            TypeBox_Begin_LB_To_Up();
            break;
        case pelk::Begin_LB_To_Right:
            TypeBox_Begin_LB_To_Right();
            break;
        case pelk::Begin_TL_To_Down:
            TypeBox_Begin_TL_To_Down();
            break;
        case pelk::Begin_TL_To_Right:
            TypeBox_Begin_TL_To_Right();
            break;
        case pelk::Begin_TR_To_Down:
            TypeBox_Begin_TR_To_Down();
            break;
        case pelk::Begin_TR_To_Left:
            TypeBox_Begin_TR_To_Left();
            break;
        case pelk::Begin_BR_To_Up:
            TypeBox_Begin_BR_To_Up();
            break;
        case pelk::Begin_BR_To_Left:
            TypeBox_Begin_BR_To_Left();
            break;
        }
    }
    emit setPatchStyleDefault();
    updateTable();
    pressed = false;
}

void LabelPatchDisplay_optimized::placeRectangle(pelk::PatternType order)
{
    const int w = pelkcore->NumberOfHorizontalLed;
    const int h = pelkcore->NumberOfVerticalLed;
    if (!placementpatterns::rectangleSizeAllowed(w, h))
        return;
    if (tablePos.x() + currCursorPoint.x() < 0 || tablePos.y() + currCursorPoint.y() < 0)
        return;
    const QPoint o(XPointPosOnBase(currCursorPoint.x()), YPointPosOnBase(currCursorPoint.y()));
    QVector<QPoint> points;
    for (const QPoint& cr : placementpatterns::rectangleOrder(order, w, h))
        points.append(QPoint(o.x() + cr.x() * pointSpacing, o.y() + cr.y() * pointSpacing));
    // One edit: a full TIVAN patch stops the rectangle with one message.
    addLeds(points);
}

void LabelPatchDisplay_optimized::TypeBox_Begin_LB_To_Up()
{
    placeRectangle(pelk::Begin_LB_To_Up);
}

void LabelPatchDisplay_optimized::TypeBox_Begin_LB_To_Right()
{
    placeRectangle(pelk::Begin_LB_To_Right);
}

void LabelPatchDisplay_optimized::TypeBox_Begin_TL_To_Down()
{
    placeRectangle(pelk::Begin_TL_To_Down);
}

void LabelPatchDisplay_optimized::TypeBox_Begin_TL_To_Right()
{
    placeRectangle(pelk::Begin_TL_To_Right);
}

void LabelPatchDisplay_optimized::TypeBox_Begin_TR_To_Down()
{
    placeRectangle(pelk::Begin_TR_To_Down);
}

void LabelPatchDisplay_optimized::TypeBox_Begin_TR_To_Left()
{
    placeRectangle(pelk::Begin_TR_To_Left);
}

void LabelPatchDisplay_optimized::TypeBox_Begin_BR_To_Up()
{
    placeRectangle(pelk::Begin_BR_To_Up);
}

void LabelPatchDisplay_optimized::TypeBox_Begin_BR_To_Left()
{
    placeRectangle(pelk::Begin_BR_To_Left);
}

// ---- Line ----

void LabelPatchDisplay_optimized::CreateLineAreaTable(QPoint pos)
{
    linePixelGroup.clear();
    // A drag past the left or top edge ends at the edge: there are no cells beyond it,
    // and the cells, the count box and its spread all follow the same line.
    const QPoint s(qMax(0, XPointPosOnBase(pressedCursorPoint.x())),
                   qMax(0, YPointPosOnBase(pressedCursorPoint.y())));
    const QPoint e(qMax(0, XPointPosOnBase(pos.x())), qMax(0, YPointPosOnBase(pos.y())));

    QRect band = placementpatterns::lineBand(lbl_LineArea->geometry(), pressedCursorPoint, pos);
    band = placementpatterns::snapLineBand(band, scale, pointSpacing);
    lbl_LineArea->setGeometry(band);

    linePixelGroup = placementpatterns::lineCells(s, e, pointSpacing);
    for (const QPoint& p : std::as_const(linePixelGroup)) {
        minLineX = qMin(minLineX, p.x());
        minLineY = qMin(minLineY, p.y());
        maxLineX = qMax(maxLineX, p.x());
        maxLineY = qMax(maxLineY, p.y());
    }

    linePixelCountWindow->setPixelROI(qMin(s.x(), e.x()), qMax(s.x(), e.x()), qMin(s.y(), e.y()),
                                      qMax(s.y(), e.y()), e.x(), e.y(), s.x(), s.y(), pointSpacing);
    linePixelCountWindow->setPixelCountText(QString::number(linePixelGroup.size()));

    // The preview: a green circle on every cell of the line, drawn on the overlay.
    const QRect geometry = lbl_LineArea->geometry();
    if (geometry.width() <= 0 || geometry.height() <= 0)
        return;
    QImage preview(geometry.size(), QImage::Format_ARGB32);
    preview.fill(Qt::transparent);
    const double cellView = scale * pointSpacing;
    if (cellView / 2 >= 1) {
        QPainter painter(&preview);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(canvasconst::LinePreviewColour, 3));
        const int radius = int(cellView) / 2;
        for (const QPoint& p : std::as_const(linePixelGroup)) {
            const QPoint centre(int(cellView / 2 + p.x() * scale - tablePos.x() - geometry.x()),
                                int(cellView / 2 + p.y() * scale - tablePos.y() - geometry.y()));
            painter.drawEllipse(centre, radius, radius);
        }
    }
    lbl_LineArea->setPixmap(QPixmap::fromImage(preview));
}

namespace {
// The largest x and y among the points and the given extents.
QPoint farthest(const QVector<QPoint>& points, int x, int y)
{
    for (const QPoint& p : points) {
        x = qMax(x, p.x());
        y = qMax(y, p.y());
    }
    return QPoint(x, y);
}
} // namespace

void LabelPatchDisplay_optimized::CreateLineTypePatchPreview(QVector<QPoint> points)
{
    const QPoint reach = withinCeiling(farthest(points, maxLineX, maxLineY), img_Base, pointSpacing);
    growLayersFor(reach.x(), reach.y());
    ClearSelection();
    int r = 0;
    getRadius(r);
    for (const QPoint& p : std::as_const(points)) {
        // Cells beyond the layers (past the growth ceiling) are not offered either.
        if (p.x() < 0 || p.y() < 0 || qint64(p.x()) + pointSpacing > img_Base.cols
            || qint64(p.y()) + pointSpacing > img_Base.rows)
            continue;
        selectedPixelGroup.append(p);
        drawPixel(img_Selection, p.x(), p.y(), r, canvaslayers::SelectionColour);
    }
    updateTable();
}

void LabelPatchDisplay_optimized::CreateLineTypePatch(QVector<QPoint> points)
{
    PatchEdit edit(this);
    const QPoint reach = withinCeiling(farthest(points, maxLineX, maxLineY), img_Base, pointSpacing);
    growLayersFor(reach.x(), reach.y());
    addLeds(points);
    updateTable();
}
