// The canvas as a whole: construction, coordinates, drawing primitives, the
// growth of the layers and the edit bookkeeping.
#include "Patch/labelpatchdisplay_optimized.h"

#include "engine/model/canvaslayers.h"
#include "Patch/canvasview.h"
#include "Patch/graphviewpatch.h"
#include "Patch/ledtypewindow.h"
#include "Patch/lineareapixelcountwindow.h"
#include "Patch/rotatesettingwindow.h"

#include <QAction>

#include <algorithm>

// Opening the edit in the constructor and closing it in the destructor ends the edit on every exit
// from the enclosing scope, an exception included, so the depth count cannot be left raised.
LabelPatchDisplay_optimized::PatchEdit::PatchEdit(LabelPatchDisplay_optimized* canvas) : m_canvas(canvas)
{
    m_canvas->beginPatchEdit();
}

LabelPatchDisplay_optimized::PatchEdit::~PatchEdit()
{
    m_canvas->endPatchEdit();
}

LabelPatchDisplay_optimized::LabelPatchDisplay_optimized(PelkCore* pelkcore, QSize size, QWidget* parent)
    : QLabel(parent), pelkcore(pelkcore)
{
    linePixelCountWindow = new LineAreaPixelCountWindow(this);
    linePixelCountWindow->hide();

    setGeometry(0, 0, size.width(), size.height());

    lbl_LineArea = new QLabel(this);
    // A 1x1 placeholder: the other overlays copy this geometry below, and each one is sized later
    // when it is shown.
    lbl_LineArea->setGeometry(0, 0, 1, 1);
    lbl_LineArea->setStyleSheet(QStringLiteral("background-color:rgba(0,255,0,0);"));
    lbl_LineArea->hide();

    lbl_MoveArea = new QLabel(this);
    lbl_MoveArea->setGeometry(lbl_LineArea->geometry());
    lbl_MoveArea->setStyleSheet(canvasconst::transparentStyle());
    lbl_MoveArea->setScaledContents(true);
    lbl_MoveArea->hide();

    lbl_ZoomRect = new QLabel(this);
    lbl_ZoomRect->setGeometry(lbl_LineArea->geometry());
    lbl_ZoomRect->setStyleSheet(QStringLiteral("background-color:rgba(255,0,0,60);"));
    lbl_ZoomRect->hide();

    lbl_CopiedArea = new GraphViewPatch(QSize(3500, 3500), this);
    lbl_CopiedArea->setObjectName(QStringLiteral("copiedArea"));
    lbl_CopiedArea->setGeometry(lbl_LineArea->geometry());
    lbl_CopiedArea->setStyleSheet(canvasconst::transparentStyle());
    lbl_CopiedArea->hide();

    // These dialogs are parented to the top-level window, not to the canvas, so they are not among
    // the children the canvas's destructor takes with it.
    ledTypeWindow = new LedTypeWindow(pelkcore, window());
    rotateWindow = new RotateSettingWindow(window());

    // A negative size such as QSize()'s -1x-1 is clamped to 0, so zeros() is given valid
    // dimensions and an empty size yields empty layers.
    const int w = qMax(size.width(), 0);
    const int h = qMax(size.height(), 0);
    img_Table = cv::Mat::zeros(h, w, CV_8UC3);
    img_Base = cv::Mat::zeros(h, w, CV_8UC3);
    img_Line = cv::Mat::zeros(h, w, CV_8UC3);
    img_Selection = cv::Mat::zeros(h, w, CV_8UC3);
    img_BgImages = cv::Mat::zeros(h, w, CV_8UC3);
    // The label layer is LabelLayerFactor times the base in each dimension; with a factor of 5, a
    // 100x80 base gets a 500x400 label layer.
    img_Number = cv::Mat::zeros(canvasconst::LabelLayerFactor * h, canvasconst::LabelLayerFactor * w, CV_8UC3);
    img_Simulaiton = cv::Mat::zeros(1, 1, CV_8UC3);

    updateTable();

    addAction = new QAction(QStringLiteral("Add Pixel"), this);
    raiseBgImageAction = new QAction(QStringLiteral("Unlock Image"), this);
    sliceAction = new QAction(QStringLiteral("Split"), this);
    mergeAction = new QAction(QStringLiteral("Merge"), this);
    moveAction = new QAction(QStringLiteral("Move Pixel"), this);
    moveGroupAction = new QAction(QStringLiteral("Move Group"), this);
    removeAction = new QAction(QStringLiteral("Delete Pixel"), this);
    removeGroupAction = new QAction(QStringLiteral("Delete Group"), this);
    rotateGroupAction = new QAction(QStringLiteral("Rotate Group"), this);
    CopyAction = new QAction(QStringLiteral("Copy"), this);
    PasteAction = new QAction(QStringLiteral("Paste"), this);
    // The dialogs' and actions' signals are connected by the files that hold
    // their slots (line tool, channel layout, rotation, editing menu).

    setMouseTracking(true);
    // The connect helpers run last because they wire the actions, overlays and dialogs created
    // above.
    connectMoving();
    connectRotation();
    connectCopying();
    connectBackground();
    connectEditing();
    connectChannels();
    connectRewiring();
}

// The actions, the overlays and the line box are children: they go with the canvas.
LabelPatchDisplay_optimized::~LabelPatchDisplay_optimized() = default;

// ---- Edit bookkeeping ----

void LabelPatchDisplay_optimized::beginPatchEdit()
{
    // A counter rather than a flag, so that edits can nest.
    ++m_editDepth;
}

void LabelPatchDisplay_optimized::endPatchEdit()
{
    // Only the outermost close goes on: at depth 2 the close leaves 1 and returns, and at depth 1
    // it reaches 0 and continues.
    if (--m_editDepth > 0)
        return;
    // Resets the depth to 0 as well, so that a surplus close does not leave the count negative.
    m_editDepth = 0;
    // The refusal flag lasts for one outermost edit, so the next edit tries its appends again.
    m_appendRefused = false;
    if (m_patchChanged) {
        // The flag is lowered before publishing, so the same change is published once.
        m_patchChanged = false;
        pelkcore->publishPatch();
    }
}

// ---- Coordinates ----

int LabelPatchDisplay_optimized::XPosOnBase(int pX)
{
    // Maps a view pixel to a base pixel through the pan offset and the zoom scale; the Point
    // variants below also snap the result to the base point of its cell, using pointSpacing.
    return canvasview::posOnBase(pX, tablePos.x(), scale);
}

int LabelPatchDisplay_optimized::YPosOnBase(int pY)
{
    return canvasview::posOnBase(pY, tablePos.y(), scale);
}

int LabelPatchDisplay_optimized::XPointPosOnBase(int pX)
{
    return canvasview::pointPosOnBase(pX, tablePos.x(), scale, pointSpacing);
}

int LabelPatchDisplay_optimized::YPointPosOnBase(int pY)
{
    return canvasview::pointPosOnBase(pY, tablePos.y(), scale, pointSpacing);
}

// ---- Drawing primitives ----

void LabelPatchDisplay_optimized::drawPixel(cv::Mat& img, int x, int y, int r, cv::Scalar colour)
{
    canvaslayers::drawPixel(img, x, y, r, pointSpacing, colour);
}

void LabelPatchDisplay_optimized::drawLed(QPoint& p)
{
    // The layers are grown before the square is drawn, so that a square at the edge of the base
    // gets room.
    growLayersFor(p.x(), p.y());
    int r = 0;
    getRadius(r);
    drawPixel(img_Base, p.x(), p.y(), r, canvaslayers::LedColour);
}

void LabelPatchDisplay_optimized::drawLine(QPoint p1, QPoint p2, cv::Scalar colour)
{
    canvaslayers::drawLine(img_Line, p1, p2, colour);
}

void LabelPatchDisplay_optimized::drawText(QPoint p, std::string text)
{
    // A deferred label layer is empty; it has to be drawn whole before it is written, or the text
    // would go into an empty Mat.
    ensureNumberLayer();
    canvaslayers::drawText(img_Number, p, text, pointSpacing);
}

void LabelPatchDisplay_optimized::RemoveNumber(QPoint point)
{
    ensureNumberLayer();
    canvaslayers::removeNumber(img_Number, point, pointSpacing);
}

void LabelPatchDisplay_optimized::RemoveLine(QPoint point)
{
    canvaslayers::removeLine(img_Line, point, pointSpacing);
}

bool LabelPatchDisplay_optimized::updateImageSize(int newWidth, int newHeight)
{
    // The ceiling is checked before any allocation, so a request that is too large costs nothing.
    const QSize ceiling = canvaslayers::growthCeiling(img_Base);
    if (newWidth > ceiling.width() || newHeight > ceiling.height())
        return false;
    // All new layers are made before any is replaced, so a failed allocation
    // leaves the layers as they were.
    try {
        // A deferred label layer stays empty: it is drawn at the base's size when needed.
        cv::Mat number = m_numbersDeferred ? cv::Mat()
                                           : canvaslayers::grown(img_Number, canvasconst::LabelLayerFactor * newWidth,
                                                                 canvasconst::LabelLayerFactor * newHeight);
        cv::Mat selection = canvaslayers::grown(img_Selection, newWidth, newHeight);
        cv::Mat bgImages = canvaslayers::grown(img_BgImages, newWidth, newHeight);
        cv::Mat line = canvaslayers::grown(img_Line, newWidth, newHeight);
        cv::Mat base = canvaslayers::grown(img_Base, newWidth, newHeight);
        // The layers are replaced only after all five allocations have succeeded.
        img_Number = number;
        img_Selection = selection;
        img_BgImages = bgImages;
        img_Line = line;
        img_Base = base;
    } catch (const cv::Exception&) {
        // OpenCV reports a failed allocation as a cv::Exception; by that point no layer has been
        // replaced.
        return false;
    }
    return true;
}

bool LabelPatchDisplay_optimized::growLayersFor(int ex, int ey)
{
    int width = img_Base.cols;
    int height = img_Base.rows;
    const QSize ceiling = canvaslayers::growthCeiling(img_Base);
    const int maxWidth = ceiling.width();
    const int maxHeight = ceiling.height();
    // The sum is taken in qint64 so that ex near INT_MAX cannot overflow. With a base 1000 wide
    // and pointSpacing 10, ex 995 gives 1005 > 1000 and the layers grow, while ex 990 gives 1000
    // and they stay.
    if (ex >= 0 && qint64(ex) + pointSpacing > width) {
        // The call is refused before either dimension changes, so a refusal in one dimension
        // leaves the layers as they are in both.
        if (qint64(ex) + pointSpacing > maxWidth)
            return false;
        // The extent from grownExtent can be larger than needed, so it is capped at the ceiling;
        // the check just above ensures the cell still fits within that cap.
        width = std::min(canvaslayers::grownExtent(width, ex, pointSpacing, scale), maxWidth);
    }
    if (ey >= 0 && qint64(ey) + pointSpacing > height) {
        if (qint64(ey) + pointSpacing > maxHeight)
            return false;
        height = std::min(canvaslayers::grownExtent(height, ey, pointSpacing, scale), maxHeight);
    }
    // updateImageSize is called only when a dimension changed; when the cell already fits, the
    // call succeeds with nothing allocated.
    if (width != img_Base.cols || height != img_Base.rows)
        return updateImageSize(width, height);
    return true;
}

void LabelPatchDisplay_optimized::getRadius(int& r)
{
    // The drawn radius follows pointSpacing, so a change of spacing changes the size of the
    // squares.
    r = canvasgeom::getRadius(pointSpacing);
}

QPoint LabelPatchDisplay_optimized::findCenter(const QList<QPoint>& points)
{
    return canvasgeom::findCenter(points);
}
