/*
 * A colour picker window. It wires the palette, the channel bar, six number boxes and six channel
 * radio buttons to one selectedColor. Every change goes through setSelectedColor(), which also
 * writes into the animation colour of the current parameter row, using pointers from
 * UpdateListAnimationParams() and the role guard when one is set. Saved swatches sit two per row
 * in a scroll area, placed by hand and shifted by verticalScrollValue.
 */
#include "rgbtabwindow.h"

#include "labelcolorblock.h"
#include "labelcolorpalette.h"
#include "ui_rgbtabwindow.h"
#include "engine/files/projectdocument.h"
#include "Prompts/userprompter.h"
#include "Prompts/budgetprompt.h"

#include <QIntValidator>
#include <QPixmap>
#include <QScrollBar>

namespace {

constexpr int kSwatchSize = 20;
constexpr int kSwatchPitch = 25;
constexpr int kSwatchMargin = 5;

QIcon filledIcon(const QColor& c)
{
    QPixmap pm(20, 20);
    pm.fill(c);
    return QIcon(pm);
}

QString rgbStyle(const QColor& c)
{
    return QStringLiteral("background-color:rgb(%1,%2,%3);").arg(c.red()).arg(c.green()).arg(c.blue());
}

} // namespace

RGBTabWindow::RGBTabWindow(QWidget* parent)
    : QMainWindow(parent)
    , ui(new Ui::RGBTabWindow)
{
    ui->setupUi(this);

    // Created here rather than by setupUi; each label sets its own fixed geometry.
    lbl_ColorBar = new LabelColorBar(ui->centralwidget);
    lbl_ColorBar->setObjectName(QStringLiteral("lbl_ColorBar"));
    connect(lbl_ColorBar, &LabelColorBar::colorChanged, this, &RGBTabWindow::onColorBarValueChanged);

    lbl_ColorPalette = new LabelColorPalette(ui->centralwidget);
    lbl_ColorPalette->setObjectName(QStringLiteral("lbl_ColorPalette"));
    connect(lbl_ColorPalette, &LabelColorPalette::setPreviewColorStyleSheet, this,
            &RGBTabWindow::onSetPreviewColorStyleSheet);
    // The first repaint emits the colour under the initial marker, and that colour becomes
    // selectedColor. lbl_ColorBar must already exist, because the handler updates it.
    lbl_ColorPalette->updatePixmap();

    const QList<QLineEdit*> boxes{ui->txt_Red, ui->txt_Green, ui->txt_Blue,
                                  ui->txt_Hue, ui->txt_Saturation, ui->txt_Brightness};
    for (QLineEdit* box : boxes)
        connect(box, &QLineEdit::textEdited, this, &RGBTabWindow::onTextEdited);
    const QList<QRadioButton*> radios{ui->rd_Red, ui->rd_Green, ui->rd_Blue,
                                      ui->rd_Hue, ui->rd_Saturation, ui->rd_Brightness};
    for (QRadioButton* radio : radios)
        connect(radio, &QRadioButton::clicked, this, &RGBTabWindow::onRadioButtonChecked);

    auto* validator = new QIntValidator(0, 255, this);
    for (QLineEdit* box : boxes)
        box->setValidator(validator);
    // Hues run to 359 degrees.
    ui->txt_Hue->setValidator(new QIntValidator(0, 359, this));

    auto* content = new QWidget;
    // The swatch container starts zero pixels high and grows as swatches are added.
    content->setFixedSize(ui->scrAreaColorBlocks->width(), 0);
    ui->scrAreaColorBlocks->setWidget(content);
    connect(ui->scrAreaColorBlocks->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &RGBTabWindow::onVerticalScrollBarMoved);
}

RGBTabWindow::~RGBTabWindow()
{
    delete ui;
}

void RGBTabWindow::setRoleGuard(std::mutex* guard)
{
    m_roleGuard = guard;
}

void RGBTabWindow::refreshPreview()
{
    ui->lbl_PreviewColor->setStyleSheet(rgbStyle(selectedColor));
}

void RGBTabWindow::setSelectedColor(QColor c)
{
    ui->lbl_PreviewColor->setStyleSheet(rgbStyle(c));
    selectedColor = c;
    const int r = ui->list_AnimationParamList->currentRow();
    // The row must also have a pointer; rows beyond selectedAnimationColors change only the
    // preview.
    if (ui->list_AnimationParamList->count() > 0 && r >= 0 && r < selectedAnimationColors.size()) {
        if (m_roleGuard) {
            // Only the write into the animation's colour is done under the guard.
            std::lock_guard<std::mutex> lock(*m_roleGuard);
            *selectedAnimationColors[r] = c;
        } else {
            *selectedAnimationColors[r] = c;
        }
        ui->list_AnimationParamList->item(r)->setIcon(filledIcon(c));
    }
    // Refills all six boxes; setText does not emit textEdited, so this does not loop back into
    // onTextEdited.
    calculateColorProperties();
}

void RGBTabWindow::calculateColorProperties()
{
    ui->txt_Red->setText(QString::number(selectedColor.red()));
    ui->txt_Green->setText(QString::number(selectedColor.green()));
    ui->txt_Blue->setText(QString::number(selectedColor.blue()));
    ui->txt_Hue->setText(QString::number(selectedColor.hsvHue()));
    ui->txt_Saturation->setText(QString::number(selectedColor.hsvSaturation()));
    ui->txt_Brightness->setText(QString::number(selectedColor.value()));
}

void RGBTabWindow::onSetPreviewColorStyleSheet(QColor color)
{
    setSelectedColor(color);
    lbl_ColorBar->setValue(selectedColor, selectedChannel);
}

void RGBTabWindow::onColorBarValueChanged(QColor color)
{
    setSelectedColor(color);
}

void RGBTabWindow::onTextEdited(const QString& text)
{
    bool ok = false;
    int v = text.toInt(&ok, 10);
    if (!ok)
        v = 0;
    // The channel comes from the sending box's object name: e.g. txt_Saturation gives Saturation.
    // Without a sender, next stays invalid and only the preview and the bar refresh.
    const QString channel = sender() ? sender()->objectName().remove(QStringLiteral("txt_")) : QString();
    const int top = channel == QLatin1String("Hue") ? 359 : 255;
    // An empty box reads as 0; an out-of-range value, e.g. 300 in the Red box, changes nothing.
    if (v >= 0 && v <= top) {
        const QColor& cur = selectedColor;
        QColor next;
        if (channel == QLatin1String("Red"))
            next = QColor(v, cur.green(), cur.blue(), 255);
        else if (channel == QLatin1String("Green"))
            next = QColor(cur.red(), v, cur.blue(), 255);
        else if (channel == QLatin1String("Blue"))
            next = QColor(cur.red(), cur.green(), v, 255);
        else if (channel == QLatin1String("Hue"))
            next = QColor::fromHsv(v, cur.hsvSaturation(), cur.value(), 255);
        else if (channel == QLatin1String("Saturation"))
            next = QColor::fromHsv(cur.hsvHue(), v, cur.value(), 255);
        else if (channel == QLatin1String("Brightness"))
            next = QColor::fromHsv(cur.hsvHue(), cur.hsvSaturation(), v, 255);
        if (next.isValid())
            setSelectedColor(next.toRgb());
    }
    refreshPreview();
    // Reset after every edit, accepted or not, so the marker follows the boxes.
    lbl_ColorBar->setValue(selectedColor, selectedChannel);
}

void RGBTabWindow::onRadioButtonChecked(bool)
{
    // Any other sender name, or no sender, selects Brightness.
    const QString name = sender() ? sender()->objectName().remove(QStringLiteral("rd_")) : QString();
    if (name == QLatin1String("Red"))
        selectedChannel = LabelColorBar::Red;
    else if (name == QLatin1String("Green"))
        selectedChannel = LabelColorBar::Green;
    else if (name == QLatin1String("Blue"))
        selectedChannel = LabelColorBar::Blue;
    else if (name == QLatin1String("Hue"))
        selectedChannel = LabelColorBar::Hue;
    else if (name == QLatin1String("Saturation"))
        selectedChannel = LabelColorBar::Saturation;
    else
        selectedChannel = LabelColorBar::Brightness;
    lbl_ColorBar->setValue(selectedColor, selectedChannel);
}

void RGBTabWindow::clearAnimationParams()
{
    selectedAnimationColors.clear();
    // Blocks currentRowChanged while the list empties, so no handler reads through the pointers
    // just cleared.
    const QSignalBlocker blocker(ui->list_AnimationParamList);
    ui->list_AnimationParamList->clear();
}

void RGBTabWindow::UpdateListAnimationParams(QList<QString> paramList, QList<QColor*> colors)
{
    // Nothing may be written through the previous pointers from here on: the
    // storage they point into may already be gone.
    clearAnimationParams();
    if (paramList.isEmpty())
        return;
    {
        const QSignalBlocker blocker(ui->list_AnimationParamList);
        for (int i = 0; i < paramList.size(); ++i) {
            // A missing or null pointer is shown as a black icon.
            const QColor shown = i < colors.size() && colors[i] ? *colors[i] : QColor(Qt::black);
            ui->list_AnimationParamList->addItem(new QListWidgetItem(filledIcon(shown), paramList[i]));
        }
    }
    // Rows without a usable pointer (a short or null entry) edit nothing.
    for (int i = 0; i < paramList.size() && i < colors.size() && colors[i]; ++i)
        selectedAnimationColors.append(colors[i]);
    // The last row is made current; if it already is, setCurrentRow would emit nothing, so the
    // handler is called directly to load that row's colour.
    const int last = ui->list_AnimationParamList->count() - 1;
    if (ui->list_AnimationParamList->currentRow() == last)
        on_list_AnimationParamList_currentRowChanged(last);
    else
        ui->list_AnimationParamList->setCurrentRow(last);
}

void RGBTabWindow::on_list_AnimationParamList_currentRowChanged(int currentRow)
{
    if (currentRow < 0 || currentRow >= selectedAnimationColors.size())
        return;
    // Copied before setSelectedColor writes the same colour back through the pointer.
    const QColor c = *selectedAnimationColors[currentRow];
    // The marker goes to the nearest palette colour, while the exact colour is the one selected.
    lbl_ColorPalette->selectClosestPixel(c);
    lbl_ColorBar->setValue(c, selectedChannel);
    setSelectedColor(c);
}

void RGBTabWindow::onItemSelected(LabelColorBlock* block, QColor color)
{
    for (LabelColorBlock* b : colorBlocks)
        b->setFrameShape(QFrame::NoFrame);
    block->setFrameShape(QFrame::Box);
    onSetPreviewColorStyleSheet(color);
}

void RGBTabWindow::placeColorBlock(int index)
{
    // Two columns 25 pixels apart: e.g. index 3 goes to (30, 30) less the scroll offset.
    colorBlocks[index]->move(kSwatchMargin + kSwatchPitch * (index % 2),
                             kSwatchMargin + kSwatchPitch * (index / 2) - verticalScrollValue);
}

void RGBTabWindow::addColorBlock(QColor colour)
{
    const int n = int(colorBlocks.size());
    auto* block = new LabelColorBlock(colour, ui->scrAreaColorBlocks);
    block->setFrameShape(QFrame::NoFrame);
    block->resize(kSwatchSize, kSwatchSize);
    // The height counts the n swatches already present: e.g. 3 give 25 * 1 + 30 = 55 pixels.
    ui->scrAreaColorBlocks->widget()->setFixedHeight(kSwatchPitch * (n / 2) + 30);
    connect(block, &LabelColorBlock::itemSelected, this, &RGBTabWindow::onItemSelected);
    connect(block, &LabelColorBlock::itemDeleted, this, &RGBTabWindow::onDeleteItem);
    colorBlocks.append(block);
    placeColorBlock(n);
    block->show();
}

void RGBTabWindow::on_pushButton_clicked()
{
    // The swatches are kept in the project, which holds a limited number.
    if (!budgetprompt::roomForOneMore(ProjectDocument::Budget::Swatches, colorBlocks.size()))
        return;
    addColorBlock(selectedColor);
}

void RGBTabWindow::on_pushButton_2_clicked()
{
    if (colorBlocks.isEmpty())
        return;
    // The boxed swatch is deleted if there is one, otherwise the last one added.
    LabelColorBlock* chosen = colorBlocks.last();
    for (LabelColorBlock* b : colorBlocks)
        if (b->frameShape() == QFrame::Box) {
            chosen = b;
            break;
        }
    onDeleteItem(chosen);
}

void RGBTabWindow::onDeleteItem(LabelColorBlock* block)
{
    const qsizetype i = colorBlocks.indexOf(block);
    if (i < 0)
        return;
    colorBlocks.removeAt(i);
    // The request may come from the swatch's own menu or key handler: it is
    // destroyed once control is back in the event loop.
    block->hide();
    // After this, no further signal from the swatch reaches this window.
    block->disconnect(this);
    block->deleteLater();
    // The remaining swatches close up, each moved to the place of its new index.
    for (int k = 0; k < colorBlocks.size(); ++k)
        placeColorBlock(k);
    ui->scrAreaColorBlocks->widget()->setFixedHeight(14 * int(colorBlocks.size()) + 5);
}

void RGBTabWindow::on_btn_Random_clicked()
{
    lbl_ColorPalette->selectRandomColor();
}

void RGBTabWindow::onVerticalScrollBarMoved(int value)
{
    for (LabelColorBlock* b : colorBlocks)
        b->move(b->x(), b->y() + verticalScrollValue - value);
    verticalScrollValue = value;
}

void RGBTabWindow::ReuploadColorBlocks(QList<QColor>& colours)
{
    // Removes every swatch through onDeleteItem, then adds one per colour in order, with no budget
    // check.
    while (!colorBlocks.isEmpty())
        onDeleteItem(colorBlocks.last());
    for (const QColor& c : colours)
        addColorBlock(c);
}
