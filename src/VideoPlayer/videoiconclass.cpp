/*
 * A media-library tile that shows a title, the duration as mm:ss and a thumbnail. Every icon it
 * keeps passes through shownIcon, so VideoIcon is no larger than ThumbnailSize. A thumbnail can be
 * set directly or left pending as a callback. The callback runs at most once, on the first paint
 * or the first icon() call, whichever comes first, and setIcon discards it. markMissing and
 * clearMissing swap the duration text for a red "Missing" and back.
 */
#include "VideoPlayer/videoiconclass.h"

#include "ui_videoiconclass.h"

#include <cmath>
#include <limits>

VideoIconClass::VideoIconClass(const QString& videoTitle, const QString& videoPath, QIcon videoIcon,
                               double durationTime, QWidget* parent)
    : QMainWindow(parent), ui(new Ui::VideoIconClass)
{
    ui->setupUi(this);
    ui->lbl_Text->setText(videoTitle);
    ui->lbl_subText->setText(formatTime(durationTime));
    // The constructor's icon goes through shownIcon like every later one.
    VideoIcon = shownIcon(videoIcon);
    ui->lbl_img->setPixmap(VideoIcon.pixmap(ui->lbl_img->size(), QIcon::Normal, QIcon::Off));
    VideoTitle = videoTitle;
    VideoPath = videoPath;
    DurationTime = durationTime;
}

VideoIconClass::~VideoIconClass()
{
    delete ui;
}

QIcon VideoIconClass::shownIcon(const QIcon& icon)
{
    const QList<QSize> sizes = icon.availableSizes();
    bool fits = true;
    // An icon with no sizes keeps fits true and is returned as it is. A single 160×120 picture
    // fails the check and is replaced by a pixmap no larger than 81×61.
    for (const QSize& size : sizes)
        fits = fits && size.width() <= ThumbnailSize.width() && size.height() <= ThumbnailSize.height();
    if (fits)
        return icon;
    // The same icon shared by the blocks showing it stays one picture.
    return QIcon(icon.pixmap(ThumbnailSize, QIcon::Normal, QIcon::Off));
}

void VideoIconClass::UpdateIcon()
{
    ui->lbl_img->setPixmap(VideoIcon.pixmap(ui->lbl_img->size(), QIcon::Normal, QIcon::Off));
}

void VideoIconClass::markMissing()
{
    // Only the first mark saves the style, so a repeated mark does not save the red style as the
    // one to restore.
    if (!m_missing)
        m_lengthStyle = ui->lbl_subText->styleSheet();
    m_missing = true;
    ui->lbl_subText->setText(QStringLiteral("Missing"));
    ui->lbl_subText->setStyleSheet(QStringLiteral("color: rgb(255, 90, 90);"));
    setToolTip(QStringLiteral("Video path does not exist: %0").arg(VideoPath));
}

void VideoIconClass::clearMissing()
{
    if (!m_missing)
        return;
    m_missing = false;
    // The duration text is rebuilt from DurationTime, since the mark overwrote it.
    ui->lbl_subText->setText(formatTime(DurationTime));
    ui->lbl_subText->setStyleSheet(m_lengthStyle);
    setToolTip(QString());
}

void VideoIconClass::setPendingIcon(std::function<QIcon()> make)
{
    m_makeIcon = std::move(make);
    // A non-null callback schedules a repaint, so paintEvent makes the thumbnail once the tile is
    // drawn. A null callback just clears the pending state.
    if (m_makeIcon)
        update();
}

const QIcon& VideoIconClass::icon()
{
    if (m_makeIcon) {
        // The callback is moved out and cleared before it runs. A call back into icon() during
        // make() then finds nothing pending and cannot run it twice.
        const std::function<QIcon()> make = std::move(m_makeIcon);
        m_makeIcon = nullptr;
        VideoIcon = shownIcon(make());
        UpdateIcon();
    }
    return VideoIcon;
}

void VideoIconClass::setIcon(const QIcon& icon)
{
    m_makeIcon = nullptr;
    VideoIcon = shownIcon(icon);
    UpdateIcon();
}

void VideoIconClass::paintEvent(QPaintEvent* event)
{
    // The pending thumbnail is made before the base paint, so the first paint already shows it.
    if (m_makeIcon)
        icon();
    QMainWindow::paintEvent(event);
}

QString VideoIconClass::formatTime(double seconds)
{
    // A video with a broken frame rate can report an infinite or undefined
    // length; show it as zero rather than converting it to int.
    int whole = 0;
    // Only finite values inside int's range are truncated. NaN or infinity give "00:00". For
    // example, 754.3 s becomes 754, which is 12 minutes and 34 seconds: "12:34".
    if (std::isfinite(seconds) && seconds > std::numeric_limits<int>::min() - 1.0
        && seconds < std::numeric_limits<int>::max() + 1.0)
        whole = static_cast<int>(seconds);
    const int minutes = whole / 60;
    const int rest = whole % 60;
    return QStringLiteral("%1:%2").arg(minutes, 2, 10, QLatin1Char('0')).arg(rest, 2, 10, QLatin1Char('0'));
}

void VideoIconClass::on_lbl_Text_textEdited(const QString&)
{
}
