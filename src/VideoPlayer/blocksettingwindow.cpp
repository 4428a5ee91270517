#include "VideoPlayer/blocksettingwindow.h"

#include "VideoPlayer/videoblockwindow.h"
#include "ui_blocksettingwindow.h"

#include <cmath>

namespace {
constexpr double kDaySeconds = 24 * 3600;

// The whole seconds an editor shows for v (the conversion's truncation).
double wholeSeconds(double v)
{
    return std::isfinite(v) ? std::trunc(v) : 0.0;
}
} // namespace

BlockSettingWindow::BlockSettingWindow(QWidget* parent) : QMainWindow(parent), ui(new Ui::BlockSettingWindow)
{
    ui->setupUi(this);
}

BlockSettingWindow::~BlockSettingWindow()
{
    disconnect(m_blockGone);
    delete ui;
}

QTime BlockSettingWindow::toTime(double seconds)
{
    // Also keeps the integer conversions below in range.
    if (!std::isfinite(seconds) || seconds <= -1.0 || seconds >= kDaySeconds)
        return QTime();
    const int whole = static_cast<int>(seconds);
    return QTime(whole / 3600, (whole % 3600) / 60, whole % 60, 0);
}

double BlockSettingWindow::toSeconds(const QTime& time)
{
    return time.hour() * 3600 + time.minute() * 60 + time.second();
}

QString BlockSettingWindow::durationText(double seconds)
{
    return QStringLiteral("Video Duration: %0 s").arg(QString::number(seconds, 'g', 6));
}

void BlockSettingWindow::showTime(QTimeEdit* editor, double seconds)
{
    const QTime time = toTime(seconds);
    if (time.isValid())
        editor->setTime(time);
}

void BlockSettingWindow::showCorrection(QTimeEdit* editor, double seconds)
{
    // The editor is still handling the keystroke that changed it and would put the
    // typed text back over a correction shown now: it is shown once that is done,
    // if the panel is still bound to the same block. The value is stored already.
    const QPointer<VideoBlockWindow> block = m_block;
    QMetaObject::invokeMethod(
        this,
        [this, editor, seconds, block] {
            if (block && block == m_block)
                showTime(editor, seconds);
        },
        Qt::QueuedConnection);
}

void BlockSettingWindow::SetParams(VideoBlockWindow* block)
{
    fromUser = false;
    disconnect(m_blockGone);
    m_block = block;
    if (!block)
        return;
    ui->lbl_VideoDuration->setText(durationText(block->VideoDuration));
    showTime(ui->tEdit_Start, block->beginTime);
    showTime(ui->tEdit_End, block->endTime);
    m_blockGone = connect(block, &QObject::destroyed, this, &BlockSettingWindow::unbind);
    fromUser = true;
}

void BlockSettingWindow::unbind()
{
    fromUser = false;
    m_block = nullptr;
    // The unbound look: nothing left that seems editable.
    ui->lbl_VideoDuration->setText(durationText(0));
    ui->tEdit_Start->setTime(QTime(0, 0));
    ui->tEdit_End->setTime(QTime(0, 0));
}

void BlockSettingWindow::setCurrTime(double seconds)
{
    showTime(ui->tEdit_CurrTime, seconds);
}

void BlockSettingWindow::on_tEdit_Start_userTimeChanged(const QTime& time)
{
    VideoBlockWindow* block = m_block;
    if (!fromUser || !block)
        return;
    const double t = toSeconds(time);
    const double end = block->endTime;
    if (t > block->VideoDuration) {
        block->beginTime = 0.0;
        showCorrection(ui->tEdit_Start, 0.0);
    } else if (t > end) {
        block->beginTime = wholeSeconds(end);
        showCorrection(ui->tEdit_Start, wholeSeconds(end));
    } else {
        block->beginTime = t;
    }
    block->valuesEdited();
    emit blockEdited();
}

void BlockSettingWindow::on_tEdit_End_userTimeChanged(const QTime& time)
{
    VideoBlockWindow* block = m_block;
    if (!fromUser || !block)
        return;
    const double t = toSeconds(time);
    if (t > block->VideoDuration) {
        const double end = wholeSeconds(block->endTime);
        block->endTime = end;
        showCorrection(ui->tEdit_End, end);
    } else if (t < block->beginTime + 1.0) {
        const double start = wholeSeconds(block->beginTime);
        block->endTime = start;
        showCorrection(ui->tEdit_End, start);
    } else {
        block->endTime = t;
    }
    block->valuesEdited();
    emit blockEdited();
}
