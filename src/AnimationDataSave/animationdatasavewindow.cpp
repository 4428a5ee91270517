/*
 * Turns the edited time into recordLength seconds, which is both the progress bar's maximum and
 * the value Start carries. ShowDataSize counts frames and converts them to seconds with the
 * model's FPS, and SetDefault resets that count between exports.
 */
#include "AnimationDataSave/animationdatasavewindow.h"

#include "engine/model/pelkcore.h"
#include "ui_animationdatasavewindow.h"
#include "Prompts/userprompter.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QTimer>

#include <algorithm>

AnimationDataSaveWindow::AnimationDataSaveWindow(PelkCore* pelkcore, QWidget* parent)
    : QMainWindow(parent), pelkcore(pelkcore), ui(new Ui::AnimationDataSaveWindow)
{
    ui->setupUi(this);
    // The form cannot store the current section: the seconds are edited first.
    ui->timeEdit->setCurrentSection(QDateTimeEdit::SecondSection);
    ui->timeEdit->installEventFilter(this);
    // A window of its own: it stays on screen while the main window is hidden.
    setWindowFlag(Qt::Window, true);
}

AnimationDataSaveWindow::~AnimationDataSaveWindow()
{
    delete ui;
}

void AnimationDataSaveWindow::on_timeEdit_userTimeChanged(const QTime& time)
{
    // 00:01:30 gives 90 seconds and a bar that runs from 0 to 90.
    recordLength = time.hour() * 3600 + time.minute() * 60 + time.second();
    ui->progressBar->setMaximum(recordLength);
}

void AnimationDataSaveWindow::on_pushButton_2_clicked()
{
    if (recordLength > 0)
        emit Start(recordLength);
    else
        UserPrompter::current().showMessage(tr("Please specify the recording duration!"));
}

void AnimationDataSaveWindow::on_pushButton_clicked()
{
    emit Cancel(true);
    hide();
}

void AnimationDataSaveWindow::ShowDataSize(QString text)
{
    ui->lbl_CurrFileSize->setText(text);
    ++currFrameNumb;
    // At 30 FPS, 45 frames give 1 second, and an FPS of 0 counts as 1. The bar is only set while
    // below its maximum.
    const int seconds = currFrameNumb / std::max(1, pelkcore->FPS.load());
    if (seconds < ui->progressBar->maximum())
        ui->progressBar->setValue(seconds);
}

void AnimationDataSaveWindow::SetDefault()
{
    currFrameNumb = 0;
    ui->progressBar->setValue(0);
    ui->lbl_CurrFileSize->setText(QStringLiteral("Current File Size: 0000.00Byte "));
}

void AnimationDataSaveWindow::closeEvent(QCloseEvent* event)
{
    // Only when visible: after the cancel button has hidden the window, a close does not send a
    // second Cancel.
    if (isVisible())
        emit Cancel(true);
    QMainWindow::closeEvent(event);
}

bool AnimationDataSaveWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->timeEdit && event->type() == QEvent::FocusIn
        && static_cast<QFocusEvent*>(event)->reason() != Qt::MouseFocusReason) {
        // After the time edit's own handling, which selects its first section.
        QTimer::singleShot(0, ui->timeEdit, [edit = ui->timeEdit] { edit->setSelectedSection(QDateTimeEdit::SecondSection); });
    }
    // The event goes on as usual; the filter only adds the deferred selection.
    return QMainWindow::eventFilter(watched, event);
}
