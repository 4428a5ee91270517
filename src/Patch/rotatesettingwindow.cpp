/*
 * Turns slider moves and typed angles into valueChanged, turns the button into OK(true) and turns
 * closing the window into OK(false). Typed text only moves the slider, so the label and the signal
 * always come from the slider's handler.
 */
#include "rotatesettingwindow.h"
#include "ui_rotatesettingwindow.h"

#include <QCloseEvent>
#include <QIntValidator>

RotateSettingWindow::RotateSettingWindow(QWidget* parent) : QMainWindow(parent), ui(new Ui::RotateSettingWindow)
{
    ui->setupUi(this);
    ui->lineEdit->setValidator(new QIntValidator(this));
}

RotateSettingWindow::~RotateSettingWindow()
{
    delete ui;
}

void RotateSettingWindow::on_sld_angle_valueChanged(int value)
{
    ui->lbl_Angle->setText(QString::number(value) + QChar(0x00B0));
    emit valueChanged(value);
}

void RotateSettingWindow::on_lineEdit_textEdited(const QString& text)
{
    // An empty box or a lone minus sign reads as 0.
    const int angle = text.toInt();
    // Numbers outside -180..180 are ignored, and the slider keeps its last angle.
    if (angle >= -180 && angle <= 180)
        ui->sld_angle->setValue(angle);
}

void RotateSettingWindow::on_btn_close_clicked()
{
    emit OK(true);
}

void RotateSettingWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    emit OK(false);
}
