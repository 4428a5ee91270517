// The patch editor window: construction, layout on resize, keys, the canvas
// hand-over, drawing tools and start corners, background pictures and zoom.
// The tree operations are in mainpatchwindow_tree.cpp.
#include "Patch/mainpatchwindow.h"

#include "engine/files/backgroundpictures.h"

#include "Patch/labelpatchdisplay_optimized.h"
#include "Patch/graphviewpatch.h"
#include "Patch/labelpatternstyle.h"
#include "Patch/ledtypewindow.h"
#include "Patch/lineareapixelcountwindow.h"
#include "Patch/subitemclass.h"
#include "Patch/universetreewidget.h"
#include "ui_mainpatchwindow.h"
#include "Prompts/userprompter.h"

#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QResizeEvent>
#include <QTimer>

namespace {

// Rectangle size boxes are grey and disabled while another tool is active, and white while the
// rectangle tool is on.
const QString GreyBoxLook = QStringLiteral("color:rgb(0,0,0); background-color:rgb(200,200,200);");
const QString WhiteBoxLook = QStringLiteral("color:rgb(0,0,0); background-color:rgb(255,255,255);");
// Tint of the zoom-rectangle button while zoom-by-rectangle is armed; an empty style sheet
// restores its default look.
const QString ZoomRectOnLook = QStringLiteral("background-color:rgb(25,30,35);");

// Base-10 conversion as the size boxes use it: anything but a whole 32-bit number is 0.
int boxNumber(const QString& text)
{
    // Example: "12" gives 12, while "12a", an empty box or "99999999999" leave ok false and give
    // 0.
    bool ok = false;
    const int v = text.toInt(&ok, 10);
    return ok ? v : 0;
}

} // namespace

MainPatchWindow::MainPatchWindow(PelkCore* pelkcore, QWidget* parent) : QMainWindow(parent)
{
    ui = new Ui::MainPatchWindow;
    ui->setupUi(this);
    ui->scr_AreaBGBrightness->setFrameShape(QFrame::StyledPanel);
    ui->scrAreaMatrixSize->setFrameShape(QFrame::StyledPanel);
    this->pelkcore = pelkcore;
    setWindowIcon(QIcon(QStringLiteral(":/icons/logo.png")));

    // The canvas is created at the scroll area's size as laid out by setupUi; resizeEvent resizes
    // the area later.
    const QSize viewSize = ui->scrArea_PatchDisplay->size();
    lbl_PatchDisplay_optimized = new LabelPatchDisplay_optimized(pelkcore, viewSize, this);
    lbl_PatchDisplay_optimized->resize(viewSize);
    lbl_PatchDisplay_optimized->setParent(ui->scrArea_PatchDisplay);

    treeWidget = new UniverseTreeWidget(this);
    treeWidget->setGeometry(10, 60, 301, 241);
    treeWidget->setStyleSheet(QStringLiteral("color: rgb(255, 255, 255);"));
    treeWidget->setHeaderHidden(true);
    // The tree reads and edits this window's row list through the pointer, so both work on the
    // same items.
    treeWidget->items = &items;
    treeWidget->btn_RemoveDevice = ui->btn_RemoveDevice;
    connect(treeWidget, &UniverseTreeWidget::ItemPressed, this, &MainPatchWindow::ontreeWidgetitemClicked);
    connect(treeWidget, &UniverseTreeWidget::ChangeFixtureChannelSize, this,
            &MainPatchWindow::onChangeFixtureChannelSize);
    connect(treeWidget, &UniverseTreeWidget::udpdateTextes, this,
            &MainPatchWindow::onUpdate_treeWidgetTextFromTreeWidget);
    // After the tree rebuilds its rows, the cursor's universe is made current again and the
    // settings panel refilled.
    connect(treeWidget, &UniverseTreeWidget::rowsRebuilt, this, [this] { showCursorUniverse(true); });

    ui->scrArea_PatchDisplay->setWidget(lbl_PatchDisplay_optimized);

    connect(lbl_PatchDisplay_optimized, &LabelPatchDisplay_optimized::setPatchStyleDefault, this,
            &MainPatchWindow::onSetPatchStyleDefault);
    connect(lbl_PatchDisplay_optimized, &LabelPatchDisplay_optimized::Update_treeWidgetValue, this,
            &MainPatchWindow::onUpdate_treeWidgetValue);
    connect(lbl_PatchDisplay_optimized, &LabelPatchDisplay_optimized::Update_treeWidgetText, this,
            &MainPatchWindow::onUpdate_treeWidgetText);
    connect(lbl_PatchDisplay_optimized, &LabelPatchDisplay_optimized::BgImageSelected, this,
            &MainPatchWindow::onBgImageSelected);
    connect(lbl_PatchDisplay_optimized, &LabelPatchDisplay_optimized::BgImageDeleted, this,
            &MainPatchWindow::onBgImageDeleted);
    connect(lbl_PatchDisplay_optimized, &LabelPatchDisplay_optimized::ZoomRectOk, this, &MainPatchWindow::onZoomOk);

    // Each tool gets its member pointer, object name, x position in the sub menu bar and tooltip.
    // The object name is how LabelPatchStyle maps a label back to its style.
    const struct {
        LabelPatchStyle** member;
        const char* name;
        int x;
        const char* tip;
    } tools[] = {{&lbl_SinglePixel, "lbl_SinglePixel", 165, "Single Pixel: place one LED per click or drag"},
                 {&lbl_Line, "lbl_Line", 138, "Line: place LEDs along a drawn line"},
                 {&lbl_Rect, "lbl_Rect", 111, "Rectangle: place a Matrix Width x Matrix Height block of LEDs"},
                 {&lblCursor, "lbl_Cursor", 84, "Select: pick LEDs, drag a band, right-click to edit"},
                 {&lbl_HandCursor, "lbl_HandCursor", 57, "Pan: drag to move the view"}};
    for (const auto& t : tools) {
        const QString name = QString::fromLatin1(t.name);
        const LabelPatchStyle::PatchCreationStyle style = LabelPatchStyle::styleForName(name);
        // Only the pan tool starts with its pressed icon, matching the pressed flag set after the
        // loop.
        const QString icon = style == LabelPatchStyle::HandCursor ? LabelPatchStyle::pressedIcon(style)
                                                                  : LabelPatchStyle::unpressedIcon(style);
        *t.member = new LabelPatchStyle(name, QRect(t.x, 5, 24, 24), icon, ui->gbox_subMenuBar);
        (*t.member)->setToolTip(QString::fromLatin1(t.tip));
        connect(*t.member, &LabelPatchStyle::MousePressed, this, &MainPatchWindow::onMouseClickedOnStyleLabel);
    }
    lbl_HandCursor->pressed = true;

    btn_Add = ui->btn_AddDevice;
    btn_Remove = ui->btn_RemoveDevice;

    LabelPatternStyle** corners[] = {&lbl_Begin_BL_To_Up,    &lbl_Begin_BL_To_Right, &lbl_Begin_TL_To_Down,
                                     &lbl_Begin_TL_To_Right, &lbl_Begin_TR_To_Down,  &lbl_Begin_TR_To_Left,
                                     &lbl_Begin_BR_To_Up,    &lbl_Begin_BR_To_Left};
    // In the order of PelkCore::PatternType.
    const char* const cornerTips[] = {"Rectangle numbering: start bottom-left, first run upwards",
                                      "Rectangle numbering: start bottom-left, first run to the right",
                                      "Rectangle numbering: start top-left, first run downwards",
                                      "Rectangle numbering: start top-left, first run to the right",
                                      "Rectangle numbering: start top-right, first run downwards",
                                      "Rectangle numbering: start top-right, first run to the left",
                                      "Rectangle numbering: start bottom-right, first run upwards",
                                      "Rectangle numbering: start bottom-right, first run to the left"};
    // Corner labels sit 50 pixels apart from x = 800, so corner 3 is at x = 950. Only the first
    // starts with its pressed icon.
    for (int i = 0; i < 8; ++i) {
        const auto pattern = pelk::PatternType(i);
        const QString icon =
            i == 0 ? LabelPatternStyle::pressedIcon(pattern) : LabelPatternStyle::unpressedIcon(pattern);
        *corners[i] = new LabelPatternStyle(LabelPatternStyle::objectNameOf(pattern), QRect(800 + 50 * i, 58, 48, 48),
                                            icon, this);
        (*corners[i])->setToolTip(QString::fromLatin1(cornerTips[i]));
        connect(*corners[i], &LabelPatternStyle::MousePressed, this, &MainPatchWindow::onMouseClickedOnPatternLabel);
    }
    lbl_Begin_BL_To_Up->pressed = true;

    // Every path that edits the patch is too many to hook: the unsaved-changes mark
    // follows the patch by comparing it with the saved one.
    auto* titleTimer = new QTimer(this);
    // Every 400 ms refreshTitle compares the patch with the saved one and updates the unsaved
    // mark.
    titleTimer->setInterval(400);
    connect(titleTimer, &QTimer::timeout, this, &MainPatchWindow::refreshTitle);
    titleTimer->start();
}

MainPatchWindow::~MainPatchWindow()
{
    delete ui;
}

void MainPatchWindow::SetParams()
{
    // The tree's core, canvas and add-button pointers are only filled here, so this must run after
    // construction before the tree is used.
    subItem = new SubItemClass(pelkcore, ui->scrollArea);
    treeWidget->pelkcore = pelkcore;
    treeWidget->lbl_PatchDisplay_optimized = lbl_PatchDisplay_optimized;
    treeWidget->btn_AddDevice = ui->btn_AddDevice;
    connect(subItem, &SubItemClass::UniverseNameChanged, this, &MainPatchWindow::onUniverseNamChanged);
    ui->scrollArea->setWidget(subItem);
    subItem->show();
}

void MainPatchWindow::SetParentOfPatchDisplay()
{
    // Installed again as the scroll area's content, so it fills the area as at start.
    QScrollArea* area = ui->scrArea_PatchDisplay;
    // Nothing to do when the canvas is already the area's widget and still sits in its viewport.
    if (area->widget() == lbl_PatchDisplay_optimized && lbl_PatchDisplay_optimized->parentWidget() == area->viewport())
        return;
    // If the area still counts the canvas as its widget but it was reparented elsewhere, it is
    // taken out first so setWidget installs it afresh in the viewport.
    if (area->widget() == lbl_PatchDisplay_optimized)
        area->takeWidget();
    area->setWidget(lbl_PatchDisplay_optimized);
    lbl_PatchDisplay_optimized->show();
}

QList<LabelPatchStyle*> MainPatchWindow::toolLabels() const
{
    // Same order as the tools table in the constructor; callers reset every label through this
    // list.
    return {lbl_SinglePixel, lbl_Line, lbl_Rect, lblCursor, lbl_HandCursor};
}

QList<LabelPatternStyle*> MainPatchWindow::cornerLabels() const
{
    return {lbl_Begin_BL_To_Up,    lbl_Begin_BL_To_Right, lbl_Begin_TL_To_Down, lbl_Begin_TL_To_Right,
            lbl_Begin_TR_To_Down,  lbl_Begin_TR_To_Left,  lbl_Begin_BR_To_Up,   lbl_Begin_BR_To_Left};
}

// ---- Layout ----

void MainPatchWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // dw and dh are the growth past the form size. Example: a 1335x836 window gives dw = dh = 100,
    // so the patch view becomes 981x711 and the tree 341 high.
    const int dw = width() - DesignWidth;
    const int dh = height() - DesignHeight;
    ui->scrArea_PatchDisplay->resize(881 + dw, 611 + dh);
    ui->btn_Export->move(ui->btn_Export->x(), height() - 56);
    treeWidget->resize(treeWidget->width(), 241 + dh);
    // The add and remove buttons sit 20 pixels above the tree's bottom edge, so the tree is
    // resized first.
    const int buttonsY = treeWidget->y() + treeWidget->height() - 20;
    ui->btn_AddDevice->move(ui->btn_AddDevice->x(), buttonsY);
    ui->btn_RemoveDevice->move(ui->btn_RemoveDevice->x(), buttonsY);
    // The settings panel is anchored just above the export button, which is moved first.
    ui->scrollArea->move(ui->scrollArea->x(), ui->btn_Export->y() - ui->scrollArea->height());
    ui->gbox_menuBar->resize(1186 + dw, ui->gbox_menuBar->height());
    ui->gbox_subMenuBar->resize(876 + dw, ui->gbox_subMenuBar->height());
}

// ---- Keys ----

void MainPatchWindow::keyPressEvent(QKeyEvent* event)
{
    // Delete is matched by key and the rest by the platform's standard sequences, so the
    // platform's undo shortcut reaches onCtrlZPressed.
    if (event->key() == Qt::Key_Delete) {
        deleteSelection();
    } else if (event->matches(QKeySequence::Undo)) {
        onCtrlZPressed();
    } else if (event->matches(QKeySequence::Cut)) {
        // Consumed: cutting LEDs is not offered.
    } else if (event->matches(QKeySequence::Copy)) {
        lbl_PatchDisplay_optimized->PerformCopyAction(true);
    } else if (event->matches(QKeySequence::Paste)) {
        lbl_PatchDisplay_optimized->PerformPasteAction(true);
    } else {
        QMainWindow::keyPressEvent(event);
    }
}

void MainPatchWindow::deleteSelection()
{
    LabelPatchDisplay_optimized* canvas = lbl_PatchDisplay_optimized;
    // The single removal clears the selection, so the group is taken first.
    const QVector<QPoint> group = canvas->selectedPixelGroup;
    // The pressed pixel is removed first when one is selected.
    if (canvas->selectedPixel.isSelected())
        canvas->PerformRemoveAction(false);
    if (group.isEmpty())
        return;
    // If the single removal cleared the group, each remembered cell is selected again with a
    // one-pixel search box before the group removal. For example, cell (40,20) searches x 40..41
    // and y 20..21.
    if (canvas->selectedPixelGroup.isEmpty())
        for (const QPoint& p : group)
            canvas->SearchPixelOnArea(p.x(), p.x() + 1, p.y(), p.y() + 1, LabelPatchDisplay_optimized::Select);
    canvas->PerformRemoveGroupAction(false);
}

// ---- Drawing tools and start corners ----

void MainPatchWindow::onMouseClickedOnStyleLabel(LabelPatchStyle::PatchCreationStyle patchStyle, bool state)
{
    // Changing tool dismisses an open line count box, whose hide handler also drops its computed
    // cells.
    if (lbl_PatchDisplay_optimized->linePixelCountWindow &&
        lbl_PatchDisplay_optimized->linePixelCountWindow->isVisible())
        lbl_PatchDisplay_optimized->linePixelCountWindow->hide();
    // All five tool labels are reset to unpressed and the size boxes disabled; then the clicked
    // one is shown according to state.
    for (LabelPatchStyle* label : toolLabels()) {
        label->pressed = false;
        label->setIcon(LabelPatchStyle::unpressedIcon(LabelPatchStyle::styleForName(label->objectName())));
    }
    for (QLineEdit* box : {ui->txt_RectWidth, ui->txt_RectHeight}) {
        box->setStyleSheet(GreyBoxLook);
        box->setEnabled(false);
    }
    // On a release the core falls back to the pan tool and the pan icon is shown pressed.
    if (state) {
        pelkcore->patch_Style = patchStyle;
    } else {
        pelkcore->patch_Style = LabelPatchStyle::HandCursor;
        lbl_HandCursor->setIcon(LabelPatchStyle::pressedIcon(LabelPatchStyle::HandCursor));
    }

    // Sets the clicked label's pressed flag and icon to state, so a release leaves it unpressed.
    auto show = [state](LabelPatchStyle* label, LabelPatchStyle::PatchCreationStyle style) {
        label->pressed = state;
        label->setIcon(state ? LabelPatchStyle::pressedIcon(style) : LabelPatchStyle::unpressedIcon(style));
    };
    switch (patchStyle) {
    case LabelPatchStyle::SinglePixel: show(lbl_SinglePixel, patchStyle); break;
    case LabelPatchStyle::Line: show(lbl_Line, patchStyle); break;
    case LabelPatchStyle::Cursor: show(lblCursor, patchStyle); break;
    case LabelPatchStyle::Rectangle:
        show(lbl_Rect, patchStyle);
        if (state) {
            for (QLineEdit* box : {ui->txt_RectWidth, ui->txt_RectHeight}) {
                box->setStyleSheet(WhiteBoxLook);
                box->setEnabled(true);
            }
            // Entering the rectangle tool reads both boxes, so the core holds the sizes they show;
            // text that isn't a whole number counts as 0.
            pelkcore->NumberOfHorizontalLed = boxNumber(ui->txt_RectWidth->text());
            pelkcore->NumberOfVerticalLed = boxNumber(ui->txt_RectHeight->text());
        }
        break;
    // The pan label ends pressed whatever state is.
    case LabelPatchStyle::HandCursor:
        lbl_HandCursor->pressed = true;
        lbl_HandCursor->setIcon(LabelPatchStyle::pressedIcon(LabelPatchStyle::HandCursor));
        break;
    }
}

void MainPatchWindow::onSetPatchStyleDefault()
{
    // The canvas's default tool is the pan tool, selected as if its label had been clicked.
    onMouseClickedOnStyleLabel(LabelPatchStyle::HandCursor, true);
}

void MainPatchWindow::onMouseClickedOnPatternLabel(PelkCore::PatternType patternStyle, bool state)
{
    const QList<LabelPatternStyle*> corners = cornerLabels();
    for (LabelPatternStyle* label : corners) {
        label->pressed = false;
        label->setIcon(LabelPatternStyle::unpressedIcon(LabelPatternStyle::patternForName(label->objectName())));
    }
    // A release restores the first corner (bottom-left, upwards) both in the model and as the only
    // pressed, sunken label.
    if (!state) {
        lbl_Begin_BL_To_Up->pressed = true;
        pelkcore->patternType = pelk::Begin_LB_To_Up;
        for (LabelPatternStyle* label : corners)
            label->setFrameShadow(label == lbl_Begin_BL_To_Up ? QFrame::Sunken : QFrame::Raised);
        lbl_Begin_BL_To_Up->setIcon(LabelPatternStyle::pressedIcon(pelk::Begin_LB_To_Up));
        return;
    }
    pelkcore->patternType = patternStyle;
    const int i = int(patternStyle);
    // The pattern's number indexes cornerLabels; for example, pattern 2 picks
    // lbl_Begin_TL_To_Down. A value outside 0..7 falls back to the last label.
    LabelPatternStyle* chosen = (i >= 0 && i < corners.size()) ? corners[i] : lbl_Begin_BR_To_Left;
    chosen->pressed = true;
    chosen->setIcon(LabelPatternStyle::pressedIcon(patternStyle));
}

void MainPatchWindow::on_txt_RectWidth_textEdited(const QString& text)
{
    // Each edit updates the core at once; selecting the rectangle tool reads both boxes again.
    pelkcore->NumberOfHorizontalLed = boxNumber(text);
}

void MainPatchWindow::on_txt_RectHeight_textEdited(const QString& text)
{
    pelkcore->NumberOfVerticalLed = boxNumber(text);
}

// ---- Background pictures and zoom ----

void MainPatchWindow::on_btn_setWorkspaceSize_clicked()
{
    const QString path = UserPrompter::current().openFileName(nullptr, QStringLiteral("Open File"), QString(),
                                                              QStringLiteral("Image Files (*.png *.jpg *.jpeg)"));
    // Paths of four characters or fewer, including the empty path of a cancelled dialog, are
    // ignored.
    if (path.size() <= 4)
        return;
    QString error;
    QImage image = bgpictures::readPicture(path, &error);
    // A picture that can't be read leaves the canvas unchanged, and readPicture's error text goes
    // to the core's messages.
    if (image.isNull()) {
        pelkcore->ADD_MESSAGE(error);
        return;
    }
    lbl_PatchDisplay_optimized->addBackGroundImageOnTable(image);
}

void MainPatchWindow::onBgImageDeleted()
{
    // While a picture is still selected (index 0 or more), its controls keep showing it.
    if (lbl_PatchDisplay_optimized->selectedBgIndex >= 0)
        return;
    ui->lbl_ImageBrightness->setText(QStringLiteral("Image Brightness: None"));
    ui->sld_bgImageBrightness->setValue(0);
}

void MainPatchWindow::on_btn_setWorkspaceSize_2_clicked()
{
    lbl_PatchDisplay_optimized->ledTypeWindow->show();
}

void MainPatchWindow::onBgImageSelected(int index)
{
    const auto& images = lbl_PatchDisplay_optimized->images;
    if (index < 0 || index >= images.size()) {
        // The selected picture is gone: the controls act on none.
        ui->lbl_ImageBrightness->setText(QStringLiteral("Image Brightness: None"));
        return;
    }
    // Setting the slider emits valueChanged when the value differs, and its slot writes that
    // brightness back to the selected picture.
    const int brightness = images.at(index).brightness;
    ui->sld_bgImageBrightness->setValue(brightness);
    ui->txt_BgBrightness->setText(QString::number(brightness));
    // The caption comes from the picture's panel label; a picture without a panel shows an empty
    // name.
    const QLabel* caption = images.at(index).img_Label ? images.at(index).img_Label->lbl_ObjName : nullptr;
    ui->lbl_ImageBrightness->setText(QStringLiteral("Image Brightness: ") + (caption ? caption->text() : QString()));
}

void MainPatchWindow::on_sld_bgImageBrightness_valueChanged(int value)
{
    // The slider is the only control that pushes brightness to the canvas; the text box only moves
    // the slider.
    ui->txt_BgBrightness->setText(QString::number(value));
    lbl_PatchDisplay_optimized->setSelectedBgImageBrightness(value);
}

void MainPatchWindow::on_txt_BgBrightness_textEdited(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    // Text that isn't a whole number is ignored. The slider clamps out-of-range values, and its
    // valueChanged then rewrites the box with the clamped number.
    if (ok)
        ui->sld_bgImageBrightness->setValue(value);
}

void MainPatchWindow::on_btn_ZoomIn_clicked()
{
    // One zoom step in; the zoom-out button passes -1 for one step out.
    lbl_PatchDisplay_optimized->ZoomPatch(1);
}

void MainPatchWindow::on_btn_ZoomOut_clicked()
{
    lbl_PatchDisplay_optimized->ZoomPatch(-1);
}

void MainPatchWindow::on_btn_FitToWindow_clicked()
{
    lbl_PatchDisplay_optimized->FitToWindow();
}

void MainPatchWindow::on_btn_ZoomRect_clicked()
{
    // Toggles zoom-by-rectangle on the canvas, with the button tinted while it is armed.
    const bool on = lbl_PatchDisplay_optimized->zoomRectState;
    lbl_PatchDisplay_optimized->zoomRectState = !on;
    ui->btn_ZoomRect->setStyleSheet(on ? QString() : ZoomRectOnLook);
}

void MainPatchWindow::onZoomOk()
{
    // The canvas reports a finished zoom rectangle, so the mode is disarmed and the button's look
    // reset.
    ui->btn_ZoomRect->setStyleSheet(QString());
    lbl_PatchDisplay_optimized->zoomRectState = false;
}
