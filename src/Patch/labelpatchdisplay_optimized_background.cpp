// Background pictures under the LED grid: floating panels that are moved,
// resized and brightened, locked (baked) into img_BgImages, unlocked and deleted.
#include "Patch/labelpatchdisplay_optimized.h"

#include "engine/files/backgroundpictures.h"
#include "engine/model/canvaslayers.h"
#include "Patch/graphviewpatch.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace {

bool isLocked(const Background_Image& image)
{
    return image.locked && image.embeddedRoi.area() > 0;
}

} // namespace

void LabelPatchDisplay_optimized::connectBackground()
{
    connect(raiseBgImageAction, &QAction::triggered, this, &LabelPatchDisplay_optimized::PerformRaiseBgImage);
    connect(lbl_CopiedArea, &GraphViewPatch::updateMScene, this, &LabelPatchDisplay_optimized::onUpdateMScene);
}

int LabelPatchDisplay_optimized::bgIndexOfPanel(const QString& objName) const
{
    if (objName.isEmpty())
        return -1;
    for (int i = 0; i < images.size(); ++i) {
        const GraphViewPatch* panel = images.at(i).img_Label;
        if (panel && panel->objectName() == objName)
            return i;
    }
    return -1;
}

int LabelPatchDisplay_optimized::bgIndexOfButton(const QPushButton* button) const
{
    if (!button)
        return -1;
    for (int i = 0; i < images.size(); ++i) {
        const GraphViewPatch* panel = images.at(i).img_Label;
        if (panel && panel->btn == button)
            return i;
    }
    return -1;
}

void LabelPatchDisplay_optimized::addBackGroundImageOnTable(QImage& qimg)
{
    // Every picture is kept in a 32-bit format, so that its pixels can be
    // recoloured one by one and baked whatever format the file had.
    const QImage picture = bgpictures::toWorkingFormat(qimg);
    if (picture.isNull())
        return;
    QVector<QSize> sizes{picture.size()};
    for (const Background_Image& image : std::as_const(images))
        sizes << image.qimage.size();
    const QString refusal = bgpictures::refusalForPictures(sizes);
    if (!refusal.isEmpty()) {
        pelkcore->ADD_MESSAGE(refusal);
        return;
    }
    const int n = images.size();
    const int number = m_nextBgPanelNumber++;

    auto* panel = new GraphViewPatch(QSize(3500, 3500), this);
    panel->stretchToPanel = true;
    panel->setObjectName(bgpictures::panelName(number));
    auto* button = new QPushButton(panel);
    button->setObjectName(bgpictures::buttonName(number));
    button->hide();
    panel->btn = button;
    panel->lbl_ObjName = new QLabel(bgpictures::caption(n), panel);
    panel->setFrameShape(QFrame::Box);
    panel->setMinimumSize(1, 1);
    panel->setStyleSheet(canvasconst::backgroundPanelStyle());
    panel->setGeometry(0, 0, canvasconst::saturatingInt(scale * picture.width()),
                       canvasconst::saturatingInt(scale * picture.height()));

    Background_Image record;
    // The panel starts at the view's top-left corner; its recorded position is the
    // base pixel shown there, so that a zoom keeps it in place also when panned.
    record.posInTableX = XPosOnBase(0);
    record.posInTableY = YPosOnBase(0);
    record.defWidth = picture.width();
    record.defHeight = picture.height();
    record.brightness = 0;
    record.qimage = picture;
    record.img_Label = panel;
    images.append(record);

    connect(panel, &GraphViewPatch::updateMScene, this, &LabelPatchDisplay_optimized::onUpdateMScene);
    connect(panel, &GraphViewPatch::MouseMoved, this, &LabelPatchDisplay_optimized::onGraphViewPatchMoved);
    connect(panel, &GraphViewPatch::EmbedLabel, this, &LabelPatchDisplay_optimized::onEmbedLabel);
    connect(panel, &GraphViewPatch::deleteGraphViewPatch, this, &LabelPatchDisplay_optimized::onDeleteBgImage);
    connect(panel, &GraphViewPatch::MousePressed, this, &LabelPatchDisplay_optimized::onMousePressedGraphViewPatch);

    panel->setImage(bgpictures::panelImage(picture, panel->size(), bgpictures::panelShare(images.size())));
    panel->show();
}

void LabelPatchDisplay_optimized::updateSelectedBgImage(QImage image, int index)
{
    if (index < 0 || index >= images.size() || !images.at(index).img_Label)
        return;
    images.at(index).img_Label->setImage(bgpictures::brightened(image, images.at(index).brightness, false));
}

bool LabelPatchDisplay_optimized::setSelectedBgImageBrightness(int value)
{
    const int index = selectedBgIndex;
    if (index < 0 || index >= images.size() || !images.at(index).img_Label)
        return false;
    images[index].brightness = value;
    const Background_Image& record = images.at(index);
    updateSelectedBgImage(
        bgpictures::panelImage(record.qimage, record.img_Label->size(), bgpictures::panelShare(images.size())), index);
    return true;
}

void LabelPatchDisplay_optimized::matchChannels(const cv::Mat& imgBase, cv::Mat& imgOverlay)
{
    bgpictures::matchChannels(imgBase, imgOverlay);
}

void LabelPatchDisplay_optimized::onUpdateMScene(QString objName)
{
    const int index = bgIndexOfPanel(objName);
    if (index >= 0) {
        images.at(index).img_Label->rebuildScene();
        return;
    }
    if (!objName.contains(QLatin1Char('_')) && lbl_CopiedArea)
        lbl_CopiedArea->rebuildScene();
}

void LabelPatchDisplay_optimized::onMousePressedGraphViewPatch(QPushButton* btn)
{
    const int index = bgIndexOfButton(btn);
    if (index < 0)
        return;
    selectedBgIndex = index;
    emit BgImageSelected(selectedBgIndex);
}

void LabelPatchDisplay_optimized::onGraphViewPatchMoved(QString objName, int /*dx*/, int /*dy*/, bool resized)
{
    const int index = bgIndexOfPanel(objName);
    if (index < 0)
        return;
    Background_Image& record = images[index];
    GraphViewPatch* panel = record.img_Label;
    // Read back from where the panel is, not summed step by step: at a zoom other
    // than 1 the truncation of many small steps would add up.
    record.posInTableX = XPosOnBase(panel->x());
    record.posInTableY = YPosOnBase(panel->y());
    // The panel is still pressed in the middle of its grip step; it takes the new
    // picture only while the flag is down.
    panel->pressed = false;
    if (resized)
        updateSelectedBgImage(bgpictures::panelImage(record.qimage, panel->size(), bgpictures::panelShare(images.size())),
                              index);
    panel->pressed = true;
}

void LabelPatchDisplay_optimized::bakeBgImage(int index, cv::Rect roi, cv::Rect within)
{
    const cv::Rect part = roi & within & cv::Rect(0, 0, img_BgImages.cols, img_BgImages.rows);
    if (part.area() <= 0 || roi.width <= 0 || roi.height <= 0)
        return;
    const Background_Image& record = images.at(index);
    // No baked pixel is black: black means "no background here".
    const QImage lit = bgpictures::brightened(
        record.qimage.scaled(roi.width, roi.height, Qt::IgnoreAspectRatio, Qt::FastTransformation),
        record.brightness, true);
    cv::Mat pixels = pelkcore->QImageToMat(lit);
    matchChannels(img_BgImages, pixels);
    if (pixels.rows != roi.height || pixels.cols != roi.width || pixels.type() != img_BgImages.type())
        return;
    pixels(cv::Rect(part.x - roi.x, part.y - roi.y, part.width, part.height)).copyTo(img_BgImages(part));
}

void LabelPatchDisplay_optimized::onEmbedLabel(QString objName)
{
    const int index = bgIndexOfPanel(objName);
    if (index < 0)
        return;
    GraphViewPatch* panel = images.at(index).img_Label;
    const int x = XPosOnBase(panel->x());
    const int y = YPosOnBase(panel->y());
    // Decided by the panel's place alone: the canvas's cursor may be stale, since the
    // canvas gets no pointer moves while the pointer is over a panel.
    if (x < 0 || y < 0) {
        pelkcore->ADD_MESSAGE(canvasconst::stayInAreaMessage());
        return;
    }
    const int w = std::max(1, canvasconst::saturatingInt(panel->width() / scale));
    const int h = std::max(1, canvasconst::saturatingInt(panel->height() / scale));

    // The picture must lie within the layers' growth ceiling; the margin is cut there.
    const QSize ceiling = canvaslayers::growthCeiling(img_Base);
    const int maxWidth = ceiling.width();
    const int maxHeight = ceiling.height();
    if (qint64(x) + w > maxWidth || qint64(y) + h > maxHeight) {
        pelkcore->ADD_MESSAGE(canvasconst::stayInAreaMessage());
        return;
    }
    int newWidth = bgpictures::lockedExtent(img_Base.cols, x, panel->width(), scale, pointSpacing);
    int newHeight = bgpictures::lockedExtent(img_Base.rows, y, panel->height(), scale, pointSpacing);
    newWidth = std::min(std::max(newWidth, x + w), maxWidth);
    newHeight = std::min(std::max(newHeight, y + h), maxHeight);
    if ((newWidth != img_Base.cols || newHeight != img_Base.rows) && !updateImageSize(newWidth, newHeight)) {
        pelkcore->ADD_MESSAGE(canvasconst::stayInAreaMessage());
        return;
    }

    const cv::Rect roi(x, y, w, h);
    bakeBgImage(index, roi, roi);
    images[index].embeddedRoi = roi;
    images[index].locked = true;
    panel->hide();
    panel->pressed = false;
    updateTable();
}

void LabelPatchDisplay_optimized::PerformRaiseBgImage(bool /*checked*/)
{
    int index = -1;
    for (int i = 0; i < images.size(); ++i) {
        if (images.constData() + i == selectedImage)
            index = i;
    }
    if (index < 0)
        return;
    const cv::Rect cleared =
        images.at(index).embeddedRoi & cv::Rect(0, 0, img_BgImages.cols, img_BgImages.rows);
    if (cleared.area() > 0) {
        img_BgImages(cleared).setTo(cv::Scalar::all(0));
        // Other locked pictures baked into the same area get their pixels back,
        // later pictures over earlier ones.
        for (int j = 0; j < images.size(); ++j) {
            if (j != index && isLocked(images.at(j)) && (images.at(j).embeddedRoi & cleared).area() > 0)
                bakeBgImage(j, images.at(j).embeddedRoi, cleared);
        }
    }
    images[index].locked = false;
    GraphViewPatch* panel = images.at(index).img_Label;
    if (panel) {
        panel->show();
        panel->move(currCursorPoint);
        images[index].posInTableX = XPosOnBase(panel->x());
        images[index].posInTableY = YPosOnBase(panel->y());
    }
    updateTable();
}

void LabelPatchDisplay_optimized::onDeleteBgImage(QString objName)
{
    const int index = bgIndexOfPanel(objName);
    if (index < 0)
        return;
    GraphViewPatch* panel = images.at(index).img_Label;
    // The panel's own menu may still be running this choice: the panel (and the
    // menu it holds) goes once control is back in the event loop. Until then it
    // must neither answer to a name nor reach the canvas.
    disconnect(panel, nullptr, this, nullptr);
    panel->setObjectName(QString());
    if (panel->btn)
        panel->btn->setObjectName(QString());
    panel->hide();
    panel->deleteLater();
    images.remove(index);

    // The later pictures keep their panels' names; only their captions count on.
    for (int i = index; i < images.size(); ++i) {
        GraphViewPatch* later = images.at(i).img_Label;
        if (later->lbl_ObjName)
            later->lbl_ObjName->setText(bgpictures::caption(i));
    }

    // The brightness slider must not address a missing or another picture.
    if (selectedBgIndex == index)
        selectedBgIndex = -1;
    else if (selectedBgIndex > index)
        --selectedBgIndex;
    selectedImage = nullptr;
    emit BgImageDeleted();
}
