/*
 * Edits the colour settings of one bound VideoBlockWindow. SetParams() binds a block and loads its
 * values into the sliders and boxes with fromUser off, so the slider handlers do not write them
 * back. After that, moving a slider writes the block's field, calls valuesEdited() and emits
 * blockEdited(). Typing in a box only moves its slider, and the slider's handler does the rest.
 * The shared MultipleOperations flag enables the contrast and colour rows, and the block's
 * destroyed signal unbinds it.
 */
#include "VideoPlayer/videosettingwindow.h"

#include "VideoPlayer/videoblockwindow.h"
#include "ui_videosettingwindow.h"

#include <algorithm>

namespace {
const QString kLitLabel = QStringLiteral("color:rgb(255,255,255);");
const QString kGreyLabel = QStringLiteral("color:rgb(150,150,150);");
} // namespace

VideoSettingWindow::VideoSettingWindow(std::atomic<bool>* multipleOperations, QWidget* parent)
    : QMainWindow(parent), MultipleOperations(multipleOperations), ui(new Ui::VideoSettingWindow)
{
    ui->setupUi(this);
    // The box shows the switch as it is (a project may have turned it on).
    if (MultipleOperations && MultipleOperations->load()) {
        ui->cbox_ColorOperations->setChecked(true);
        showOperations(true);
    }
}

VideoSettingWindow::~VideoSettingWindow()
{
    disconnect(m_blockGone);
    delete ui;
}

// Example: "300" in 0..255 gives 255, and "abc" or an empty box gives 0 clamped into the range,
// which is 5 for 5..10. Parsing as a 64-bit number lets a long run of digits clamp instead of
// failing.
int VideoSettingWindow::boxValue(const QString& text, int low, int high)
{
    bool ok = false;
    const qlonglong v = text.toLongLong(&ok, 10);
    if (!ok)
        return std::clamp(0, low, high);
    return int(std::clamp<qlonglong>(v, low, high));
}

void VideoSettingWindow::SetParams(VideoBlockWindow* block)
{
    // fromUser is off while loading: each setValue below fires the slider's valueChanged, and the
    // handlers would otherwise write the values back into the block and emit blockEdited().
    fromUser = false;
    disconnect(m_blockGone);
    m_block = block;
    if (!block)
        return;
    const bool ownWhite = block->whiteChannelState;
    // The box is the inverse of whiteChannelState: checked means automatic white, with the slider
    // disabled.
    ui->cbox_WhiteChannel->setChecked(!ownWhite);
    showWhiteRow(!ownWhite);
    ui->sld_White->setValue(block->AppendenW);
    ui->sld_Contrast->setValue(block->Contrast);
    ui->sld_Red->setValue(block->AppendedR);
    ui->sld_Green->setValue(block->AppendedG);
    ui->sld_Blue->setValue(block->AppendedB);
    // Every box shows the bound block's value, not only the white one.
    ui->txt_white->setText(QString::number(ui->sld_White->value()));
    ui->txt_brightness->setText(QString::number(ui->sld_Contrast->value()));
    ui->txt_red->setText(QString::number(ui->sld_Red->value()));
    ui->txt_green->setText(QString::number(ui->sld_Green->value()));
    ui->txt_blue->setText(QString::number(ui->sld_Blue->value()));
    // The connection is stored so that the next SetParams() or the destructor can cut it.
    m_blockGone = connect(block, &QObject::destroyed, this, &VideoSettingWindow::unbind);
    fromUser = true;
}

void VideoSettingWindow::unbind()
{
    // With fromUser off and m_block null, no handler touches the destroyed block until SetParams()
    // binds another one.
    fromUser = false;
    m_block = nullptr;
}

void VideoSettingWindow::showWhiteRow(bool automatic)
{
    ui->lbl_White->setStyleSheet(automatic ? kGreyLabel : kLitLabel);
    ui->sld_White->setEnabled(!automatic);
}

void VideoSettingWindow::on_cbox_ColorOperations_clicked(bool checked)
{
    if (MultipleOperations)
        *MultipleOperations = checked;
    showOperations(checked);
}

void VideoSettingWindow::showOperations(bool checked)
{
    for (QLabel* label : {ui->lbl_Contrast, ui->lbl_Red, ui->lbl_Green, ui->lbl_Blue})
        label->setStyleSheet(checked ? kLitLabel : kGreyLabel);
    for (QSlider* slider : {ui->sld_Contrast, ui->sld_Red, ui->sld_Green, ui->sld_Blue})
        slider->setEnabled(checked);
}

void VideoSettingWindow::on_cbox_WhiteChannel_clicked(bool checked)
{
    // The sliders check fromUser, but this handler does not: clicked is emitted only by a user
    // click, not by the setChecked in SetParams().
    if (VideoBlockWindow* block = m_block) {
        block->whiteChannelState = !checked;
        block->valuesEdited();
        emit blockEdited();
    }
    showWhiteRow(checked);
}

// field points to one of the block's atomic colour members, so the four colour sliders share this
// code, and the assignment stores into that atomic.
void VideoSettingWindow::colourSliderMoved(std::atomic<int> VideoBlockWindow::*field, QLineEdit* box, int value)
{
    VideoBlockWindow* block = m_block;
    if (!fromUser || !block)
        return;
    (block->*field) = value;
    block->valuesEdited();
    // The box is rewritten only after a move by the user; while loading, SetParams() sets the
    // boxes itself.
    box->setText(QString::number(value));
    emit blockEdited();
}

void VideoSettingWindow::on_sld_Contrast_valueChanged(int value)
{
    colourSliderMoved(&VideoBlockWindow::Contrast, ui->txt_brightness, value);
}

void VideoSettingWindow::on_sld_Red_valueChanged(int value)
{
    colourSliderMoved(&VideoBlockWindow::AppendedR, ui->txt_red, value);
}

void VideoSettingWindow::on_sld_Green_valueChanged(int value)
{
    colourSliderMoved(&VideoBlockWindow::AppendedG, ui->txt_green, value);
}

void VideoSettingWindow::on_sld_Blue_valueChanged(int value)
{
    colourSliderMoved(&VideoBlockWindow::AppendedB, ui->txt_blue, value);
}

void VideoSettingWindow::on_sld_White_valueChanged(int value)
{
    VideoBlockWindow* block = m_block;
    if (fromUser && block) {
        block->AppendenW = value;
        block->valuesEdited();
        emit blockEdited();
    }
    // The white box follows the slider even while loading or unbound, unlike the colour boxes.
    ui->txt_white->setText(QString::number(value));
}

void VideoSettingWindow::boxEdited(QSlider* slider, const QString& text)
{
    // When this changes the slider's value, its valueChanged handler stores the value and rewrites
    // the box with the clamped number, so typing 300 into a 0..255 box from 100 leaves 255 there.
    // textEdited does not fire for setText, so this never loops.
    slider->setValue(boxValue(text, slider->minimum(), slider->maximum()));
}

void VideoSettingWindow::on_txt_brightness_textEdited(const QString& text)
{
    boxEdited(ui->sld_Contrast, text);
}

void VideoSettingWindow::on_txt_red_textEdited(const QString& text)
{
    boxEdited(ui->sld_Red, text);
}

void VideoSettingWindow::on_txt_green_textEdited(const QString& text)
{
    boxEdited(ui->sld_Green, text);
}

void VideoSettingWindow::on_txt_blue_textEdited(const QString& text)
{
    boxEdited(ui->sld_Blue, text);
}

void VideoSettingWindow::on_txt_white_textEdited(const QString& text)
{
    boxEdited(ui->sld_White, text);
}
