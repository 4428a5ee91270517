/*
 * Builds one layers-panel row: three 20x20 toggles stacked at the left, a 40x40 preview, a bold
 * tag taken from the item's name label, and a transparent handle over everything right of the
 * toggles. A click on a toggle flips that toggle's state, icon and tooltip, then emits the row's
 * object name. Clicks and releases of the handle are reported with the same name. Listeners find
 * the row and its stage panel by that name, which is copied from the item.
 */
#include "labelvideodisplaylayer.h"

#include "MainWindow/keyboardorder.h"
#include "Patch/graphviewpatch.h"
#include "buttoncontent.h"

#include <QIcon>
#include <QPushButton>

namespace {

// The parent owns the new button; the object name, icon, tooltip and fixed geometry are all set
// here.
QPushButton* toggle(QWidget* parent, const char* name, const QString& icon, const QString& tip, QRect geometry)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setIcon(QIcon(icon));
    button->setToolTip(tip);
    button->setGeometry(geometry);
    return button;
}

// What a press of each toggle does next, by the toggle's state.
const char* const ShowTips[] = {"Hide this item", "Show this item"};
const char* const LockTips[] = {"Lock this item in place", "Unlock this item"};
const char* const IndicatorTips[] = {"Frame this item in red", "Remove the red frame"};

} // namespace

LabelVideoDisplayLayer::LabelVideoDisplayLayer(GraphViewPatch* LayerItem, QWidget* parent)
    : QLabel(parent), layerItem(LayerItem)
{
    btnShow = toggle(this, "btn_ShowItem", QStringLiteral(":/icons/showLayerItem.png"),
                     QString::fromLatin1(ShowTips[0]), QRect(0, 0, 20, 20));
    btnLock = toggle(this, "btn_LockItem", QStringLiteral(":/icons/lockLayerItem.png"),
                     QString::fromLatin1(LockTips[0]), QRect(0, 20, 20, 20));
    btnIndicator = toggle(this, "btn_FrameItem", QStringLiteral(":/icons/indicator_open.png"),
                          QString::fromLatin1(IndicatorTips[0]), QRect(0, 40, 20, 20));

    // The preview is its own 40x40 GraphViewPatch placed right of the toggle column, at x 22.
    lbl_Preview = new GraphViewPatch(QSize(40, 40), this);
    lbl_Preview->setGeometry(22, 10, 40, 40);
    // The handle above takes the preview's mouse input.
    lbl_Preview->setAttribute(Qt::WA_TransparentForMouseEvents);

    lbl_Tag = new QLabel(this);
    QFont font = lbl_Tag->font();
    font.setBold(true);
    font.setPointSize(11);
    lbl_Tag->setFont(font);
    lbl_Tag->setStyleSheet(QStringLiteral("background-color:rgba(0,0,0,0); color:rgb(255,255,255);"));
    lbl_Tag->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    // With no item, or an item without a name label, the tag reads "Patch".
    lbl_Tag->setText(layerItem && layerItem->lbl_ObjName ? layerItem->lbl_ObjName->text() : QStringLiteral("Patch"));
    // At this point width() is the label's width at construction; setSize resizes the tag later.
    // std::max keeps the width from going negative.
    lbl_Tag->setGeometry(64, 10, std::max(0, width() - 64), 40);

    btnContent = new ButtonContent(this);
    btnContent->setObjectName(QStringLiteral("btn_SelectItem"));
    btnContent->setStyleSheet(QStringLiteral("border: none; background-color:rgba(0,0,0,0);"));
    btnContent->setToolTip(QStringLiteral("Click to select; drag up or down to change the stacking"));
    // The handle starts at x 20 so the toggle column stays clickable, and it is raised above the
    // preview and the tag.
    btnContent->setGeometry(20, 0, std::max(0, width() - 20), height());
    btnContent->raise();

    connect(btnShow, &QPushButton::clicked, this, &LabelVideoDisplayLayer::onBtnShowClicked);
    connect(btnLock, &QPushButton::clicked, this, &LabelVideoDisplayLayer::onBtnLockClicked);
    connect(btnIndicator, &QPushButton::clicked, this, &LabelVideoDisplayLayer::onBtnIndicatorClicked);
    connect(lbl_Preview, &GraphViewPatch::updateMScene, this, &LabelVideoDisplayLayer::onUpdateMScene);
    connect(btnContent, &QPushButton::clicked, this, &LabelVideoDisplayLayer::onButtonContentClicked);
    connect(btnContent, &ButtonContent::itemReleased, this, &LabelVideoDisplayLayer::onItemReleased);
    // Signals carry this name, so the row and its panel must share it; without an item the row
    // keeps its own object name.
    if (layerItem)
        setObjectName(layerItem->objectName());
    KeyboardOrder::keyboardOnly(this);
}

void LabelVideoDisplayLayer::setPreview(QImage& image)
{
    // copy() gives the preview its own image data, so later edits to the caller's image do not
    // reach it.
    lbl_Preview->setImage(image.copy());
}

void LabelVideoDisplayLayer::setSize(QSize size)
{
    resize(size);
    const QRect preview = lbl_Preview->geometry();
    // The tag fills the space from just right of the preview to the row's edge, less 2 pixels.
    // With a width of 200 and the preview at x 22 and 40 wide, that is 200 - 22 - 40 - 2 = 136.
    // Its height matches the preview's.
    lbl_Tag->resize(std::max(0, size.width() - preview.x() - preview.width() - 2), preview.height());
    btnContent->setGeometry(20, 0, std::max(0, size.width() - 20), size.height());
}

void LabelVideoDisplayLayer::onUpdateMScene(QString /*name*/)
{
    // The scene name is ignored; any update rebuilds the preview.
    lbl_Preview->rebuildScene();
}

void LabelVideoDisplayLayer::onButtonContentClicked(bool /*checked*/)
{
    emit itemClicked(objectName());
}

void LabelVideoDisplayLayer::onItemReleased()
{
    emit itemReleased(objectName());
}

namespace {

// Flips a toggle's state and shows the icon and the tooltip of the new state.
void flip(bool& state, QPushButton* button, const char* onIcon, const char* offIcon, const char* const tips[2])
{
    // The state starts false, so the first press sets it true and shows onIcon with tips[1]. For
    // show, a true state therefore means hidden: hideLayerItem icon, "Show this item" tooltip.
    state = !state;
    button->setIcon(QIcon(QString::fromLatin1(state ? onIcon : offIcon)));
    button->setToolTip(QString::fromLatin1(tips[state ? 1 : 0]));
}

} // namespace

void LabelVideoDisplayLayer::onBtnShowClicked(bool /*checked*/)
{
    // The state is flipped before the signal, so a listener that reads showButtonState sees the
    // new value.
    flip(showButtonState, btnShow, ":/icons/hideLayerItem.png", ":/icons/showLayerItem.png", ShowTips);
    emit itemShowBtnClicked(objectName());
}

void LabelVideoDisplayLayer::onBtnIndicatorClicked(bool /*checked*/)
{
    flip(indicatorButtonState, btnIndicator, ":/icons/indicator_close.png", ":/icons/indicator_open.png", IndicatorTips);
    emit itemIndicatorBtnClicked(objectName());
}

void LabelVideoDisplayLayer::onBtnLockClicked(bool /*checked*/)
{
    flip(lockButtonState, btnLock, ":/icons/unlockLayerItem.png", ":/icons/lockLayerItem.png", LockTips);
    emit itemLockBtnClicked(objectName());
}
