// The canvas's view: composition, zoom, pan, fit and the rectangle tool's outline.
#include "Patch/labelpatchdisplay_optimized.h"

#include "Patch/canvasview.h"
#include "Patch/graphviewpatch.h"

#include <QElapsedTimer>
#include <QImage>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPixmap>
#include <QResizeEvent>
#include <QShowEvent>
#include <QWheelEvent>

// Timings of the view; debug output is off unless the category is enabled.
Q_LOGGING_CATEGORY(lcCanvasView, "talumox.canvas.view", QtInfoMsg)

namespace {
// Copies the view fields; callers change the copy and write back only the fields their operation
// alters.
canvasview::View viewOf(const LabelPatchDisplay_optimized& c)
{
    canvasview::View v;
    v.scale = c.scale;
    v.tablePos = c.tablePos;
    v.scaleFactor = c.scaleFactor;
    return v;
}
} // namespace

// An empty view clears the pixmap.
void LabelPatchDisplay_optimized::showView(const cv::Mat& view)
{
    if (view.empty()) {
        setPixmap(QPixmap());
        return;
    }
    // Channel c0 shows as red: the layers are handed over without a channel swap.
    const QImage image(view.data, view.cols, view.rows, static_cast<qsizetype>(view.step), QImage::Format_RGB888);
    setPixmap(QPixmap::fromImage(image));
}

// Composes every layer into img_Table for the current scale and pan and shows it. The last lambda
// logs the elapsed milliseconds after each step when debug output is on.
void LabelPatchDisplay_optimized::updateTable()
{
    QElapsedTimer timer;
    timer.start();
    // A deferred label layer stays deferred: the view draws the labels it shows.
    const canvasview::Layers layers{img_Base,     img_Line,       img_Number,
                                    img_Selection, img_BgImages, img_Simulaiton,
                                    [this](const cv::Rect& area) { return labelsIn(area); }};
    canvasview::compose(img_Table, layers, viewOf(*this), pelkcore->simulatePatch.load(),
                        [&](const char* step) { qCDebug(lcCanvasView) << step << timer.elapsed(); });
    showView(img_Table);
    qCDebug(lcCanvasView) << "pixmap set at" << timer.elapsed();
}

void LabelPatchDisplay_optimized::MoveTable(QMouseEvent* event)
{
    canvasview::View v = viewOf(*this);
    // edgePan works out a new pan from the cursor and the widget size; only tablePos is taken
    // back.
    canvasview::edgePan(v, event->position().toPoint(), size());
    tablePos = v.tablePos;
    updateTable();
}

// Negative points are ignored. The outlined image is shown directly, without updateTable.
void LabelPatchDisplay_optimized::drawRect(QPoint p)
{
    if (p.x() < 0 || p.y() < 0)
        return;
    showView(canvasview::withRectOutline(img_Table, p, scale, pelkcore->NumberOfHorizontalLed,
                                         pelkcore->NumberOfVerticalLed, pointSpacing));
}

// A null event comes from ZoomPatch, which sets zoomdir first. Otherwise a purely horizontal wheel
// turn (delta 0) is ignored. Each step scales by 1.1 in or 0.9 out.
void LabelPatchDisplay_optimized::wheelEvent(QWheelEvent* event)
{
    QElapsedTimer timer;
    timer.start();
    double factor = 0.0;
    if (event) {
        const int delta = event->angleDelta().y();
        if (delta == 0)
            return;
        factor = delta > 0 ? 1.1 : 0.9;
    } else {
        factor = zoomdir > 0 ? 1.1 : 0.9;
    }
    canvasview::View v = viewOf(*this);
    canvasview::applyZoomFactor(v, factor);
    scale = v.scale;
    scaleFactor = v.scaleFactor;
    // The pan is rescaled after the zoom, so the new scaleFactor is used around the cursor.
    ScaleTablePos();
    qCDebug(lcCanvasView) << "scaled tablepos and size at" << timer.elapsed();
    updateTable();
    // Background panels are repositioned so they follow the new scale.
    placeBackgroundPanels();
    qCDebug(lcCanvasView) << "iamges ok" << timer.elapsed();
}

void LabelPatchDisplay_optimized::ScaleTablePos()
{
    // Each axis is rescaled on its own around the cursor's coordinate.
    tablePos = QPoint(canvasview::scaledPan(scaleFactor, tablePos.x(), currCursorPoint.x()),
                      canvasview::scaledPan(scaleFactor, tablePos.y(), currCursorPoint.y()));
}

void LabelPatchDisplay_optimized::ZoomPatch(int zoomDir)
{
    zoomdir = zoomDir;
    wheelEvent(nullptr);
}

void LabelPatchDisplay_optimized::FitToWindow()
{
    canvasview::View v = viewOf(*this);
    // When fitToWindow refuses, scale and pan stay as they were and nothing is redrawn.
    if (!canvasview::fitToWindow(v, size(), QSize(img_Base.cols, img_Base.rows)))
        return;
    scale = v.scale;
    tablePos = v.tablePos;
    updateTable();
    placeBackgroundPanels();
}

void LabelPatchDisplay_optimized::ZoomToZoomRect()
{
    canvasview::View v = viewOf(*this);
    if (canvasview::zoomToRect(v, lbl_ZoomRect->size(), QSize(img_Table.cols, img_Table.rows),
                               pressedCursorPoint)) {
        scale = v.scale;
        tablePos = v.tablePos;
        updateTable();
        placeBackgroundPanels();
    }
    // The rectangle is hidden, the gesture cleared and ZoomRectOk emitted even when the zoom was
    // refused.
    lbl_ZoomRect->hide();
    if (pendingGesture == PendingGesture::ZoomRect)
        pendingGesture = PendingGesture::None;
    emit ZoomRectOk();
}

void LabelPatchDisplay_optimized::resizeEvent(QResizeEvent* event)
{
    const QSize s = event->size();
    // The composition target is reallocated to the new widget size, with sizes clamped at zero. It
    // holds three 8-bit channels and starts black.
    img_Table = cv::Mat::zeros(qMax(s.height(), 0), qMax(s.width(), 0), CV_8UC3);
    updateTable();
}

void LabelPatchDisplay_optimized::showEvent(QShowEvent* event)
{
    QLabel::showEvent(event);
    // With deferred numbers the canvas is composed again once it becomes visible.
    if (m_numbersDeferred)
        updateTable();
}

void LabelPatchDisplay_optimized::placeBackgroundPanels()
{
    const canvasview::View v = viewOf(*this);
    // Each panel's table position and default size go through the current view. Entries without a
    // label are skipped.
    for (const Background_Image& image : images) {
        if (image.img_Label)
            image.img_Label->setGeometry(
                canvasview::panelGeometry(v, image.posInTableX, image.posInTableY, image.defWidth, image.defHeight));
    }
}
