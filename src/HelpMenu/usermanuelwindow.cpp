/*
 * Builds the tutorial window: the constructor fills the list from kTutorials, creates the page
 * field, the downloader and the player, and wires the player to the slider and the time label. The
 * page field's current and total pages carry the navigation state. showWindow sets the total from
 * scanDownloaded; list clicks, typed pages, Next and Previous each open a tutorial through
 * openTutorial and move the list row and the page together. scanDownloaded also sets where the
 * downloader's next chain begins, and resizeEvent lays the widgets out by hand from the window
 * size.
 */
#include "HelpMenu/usermanuelwindow.h"

#include "Platform/serverconfig.h"

#include "HelpMenu/text_no.h"
#include "HelpMenu/videoplayer.h"
#include "ui_usermanuelwindow.h"
#include "Prompts/userprompter.h"

#include <QCloseEvent>
#include <QDebug>
#include <QDir>
#include <QResizeEvent>
#include "Platform/userfolder.h"
#include <QStyle>
#include <QTime>

namespace {

// Index k - 1 holds tutorial k; size is the text handed to the downloader, not a measured size.
struct Tutorial {
    const char* title;
    const char* size;
};

// Row texts and the sizes (MB) the download progress shows, in order.
constexpr Tutorial kTutorials[UserManuelWindow::kTutorialCount] = {
    {"1. Welcome to Talumox", "36.72"},
    {"2. Adding Video Sources", "3.34"},
    {"3. Playing Video Sources", "6.91"},
    {"4. Changing Color and Duration", "4.6"},
    {"5. Multiple Screens", "19.72"},
    {"6. Changing Sizes and Speed", "77.64"},
    {"7. Create a New Project", "8.1"},
    {"8. Taluverses and Parameters", "11.36"},
    {"9. IP Settings and Requirements", "16.11"},
    {"10. Patch Creation / Workspace", "18.72"},
    {"11. Channel Type Settings", "19.44"},
    {"12. Pixels of the Patch", "10.72"},
    {"13. Pixel Functions", "21.6"},
    {"14. Functions of a Group of Pixel", "23.07"},
    {"15. Patch Simulation on Animation", "74.21"},
    {"16. Creating Custom Animation", "22.67"},
    {"17. Saving/Using Custom Animation", "24.12"},
    {"18. Broadcasting", "139.01"},
    {"19. Real Time Record", "88.32"},
    {"20. Exporting to Animation", "76.83"},
};

// Applied by setButtonEnabled together with the enabled state, so a disabled button looks grey.
const QString kEnabledStyle = QStringLiteral("color:rgb(255,255,255);");
const QString kDisabledStyle = QStringLiteral("color:rgb(120,120,120);");
const QString kDownloadedMark = QStringLiteral(" (downloaded)");

QList<Downloader::Video> tutorialVideos(const QUrl& base)
{
    QList<Downloader::Video> videos;
    for (int k = 1; k <= UserManuelWindow::kTutorialCount; ++k)
        videos.push_back({Downloader::tutorialUrl(base, k), QString::fromLatin1(kTutorials[k - 1].size)});
    return videos;
}

} // namespace

// An empty downloadBase still builds the URL list; hasDownloadServer then makes the download
// button refuse to start.
UserManuelWindow::UserManuelWindow(QWidget* parent, const QUrl& downloadBase, const QString& folder)
    : QMainWindow(parent), ui(new Ui::UserManuelWindow), videoUrls(tutorialVideos(downloadBase)),
      hasDownloadServer(!downloadBase.isEmpty())
{
    ui->setupUi(this);
    // Rows follow kTutorials, so row r is tutorial r + 1 throughout this window.
    for (const Tutorial& t : kTutorials)
        ui->listWidget->addItem(QString::fromUtf8(t.title));
    ui->lbl_soundLevel->setPixmap(style()->standardIcon(QStyle::SP_MediaVolume).pixmap(21, 21));

    txt_No = new Text_No(this);
    txt_No->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 255);\ncolor: rgb(0, 0, 0);"));
    // textEdited fires only for typed edits, so the setText calls made by setCurrentPage and
    // on_txtNo_textChanged do not re-enter the handler.
    connect(txt_No, &QLineEdit::textEdited, this, &UserManuelWindow::on_txtNo_textChanged);

    downloader = new Downloader(videoUrls, ui->listWidget, txt_No, this);
    downloader->savePath = folder.isEmpty() ? tutorialFolder() : folder;
    // Made here so that scans and downloads find the folder in place.
    QDir().mkpath(downloader->savePath);
    connect(downloader, &Downloader::fileDownloadedSuccessfully, this, &UserManuelWindow::onFileDownloadedSuccessfully);

    videoPlayer = new VideoPlayer(this);
    const QRect list = ui->listWidget->geometry();
    videoPlayer->setGeometry(270, list.y(), 781, list.height());
    // The field sits 10 pixels inside the player's right edge; resizeEvent repeats this placement.
    txt_No->setGeometry(videoPlayer->x() + videoPlayer->width() - 69, 65, 59, 24);

    QMediaPlayer* media = videoPlayer->getMediaPlayer();
    connect(media, &QMediaPlayer::errorOccurred, this, &UserManuelWindow::handleError);
    connect(media, &QMediaPlayer::positionChanged, this, &UserManuelWindow::updateSlider);
    connect(media, &QMediaPlayer::positionChanged, this, &UserManuelWindow::updateLabel);
    connect(media, &QMediaPlayer::durationChanged, ui->horizontalSlider,
            [this](qint64 duration) { ui->horizontalSlider->setMaximum(static_cast<int>(qMin<qint64>(duration, INT_MAX))); });
    connect(ui->horizontalSlider, &QSlider::sliderMoved, videoPlayer, &VideoPlayer::setPosition);
}

UserManuelWindow::~UserManuelWindow()
{
    delete ui;
}

QUrl UserManuelWindow::defaultDownloadBase()
{
    return ServerConfig::load().downloadBase;
}

QString UserManuelWindow::tutorialFolder()
{
    return userfolder::docFile(QStringLiteral("UserManual"));
}

void UserManuelWindow::setButtonEnabled(QPushButton* button, bool enabled)
{
    button->setEnabled(enabled);
    button->setStyleSheet(enabled ? kEnabledStyle : kDisabledStyle);
}

void UserManuelWindow::enableTransport()
{
    if (!ui->btn_Next->isEnabled()) {
        setButtonEnabled(ui->btn_Next, true);
        setButtonEnabled(ui->btn_PlayPause, true);
    }
}

int UserManuelWindow::scanDownloaded()
{
    const QStringList files = QDir(downloader->savePath).entryList({QStringLiteral("*.mp4")}, QDir::Files, QDir::Unsorted);
    int count = 0;
    // Counting stops at the first missing file: with 1.mp4, 2.mp4 and 4.mp4 present, count is 2,
    // rows 1 and 2 are marked, and the downloader next starts entry 2, which is tutorial 3.
    while (count < kTutorialCount && files.contains(QStringLiteral("%1.mp4").arg(count + 1))) {
        QListWidgetItem* item = ui->listWidget->item(count);
        // Removing the mark before adding it keeps a single mark when the folder is scanned again.
        item->setText(QString(item->text()).remove(kDownloadedMark) + kDownloadedMark);
        ++count;
    }
    // A running download keeps its own entry; the next chain starts after the files present.
    downloader->currentIndex = count;
    return count;
}

void UserManuelWindow::openTutorial(int k)
{
    if (k < 1 || k > videoUrls.size())
        return;
    // The local name is the URL's last path segment with every ".txt" removed and ".mp4" added,
    // inside savePath.
    QString name = videoUrls.at(k - 1).url.fileName(QUrl::FullyDecoded);
    name.remove(QStringLiteral(".txt"));
    videoPlayer->openFile(QDir(downloader->savePath).filePath(name + QStringLiteral(".mp4")));
}

void UserManuelWindow::showWindow()
{
    const int count = scanDownloaded();
    // With no tutorial present the total keeps its earlier value and nothing opens; the total set
    // here bounds which rows and typed pages can open.
    if (count > 0) {
        txt_No->setTotalPages(count);
        txt_No->setCurrentPage(1);
        ui->listWidget->setCurrentRow(0);
        openTutorial(1);
        enableTransport();
    }
    show();
}

void UserManuelWindow::on_pushButton_clicked()
{
    // One chain at a time: a second press while a tutorial downloads changes nothing.
    if (downloader->isDownloading())
        return;
    // Rescans first, so the files present now decide where the chain starts and whether anything
    // is left to fetch.
    scanDownloaded();
    if (downloader->currentIndex >= kTutorialCount) {
        UserPrompter::current().showMessage(QStringLiteral("Tutorial already downloaded."));
        return;
    }
    if (!hasDownloadServer) {
        UserPrompter::current().showMessage(QStringLiteral("No download server is configured."));
        return;
    }
    downloader->startDownload();
}

void UserManuelWindow::stopForNewTutorial()
{
    // Going through the click handler pauses the player and turns the caption back to Play, so the
    // caption matches the stopped player.
    if (ui->btn_PlayPause->text() == QLatin1String("Pause"))
        on_btn_PlayPause_clicked();
    videoPlayer->stop();
}

void UserManuelWindow::on_listWidget_itemClicked(QListWidgetItem* item)
{
    const int n = ui->listWidget->row(item) + 1;
    // Rows past the tutorials present, which the page total counts, are ignored.
    if (n < 1 || n > txt_No->totalPages())
        return;
    stopForNewTutorial();
    const int row = ui->listWidget->currentRow();
    openTutorial(row + 1);
    txt_No->setCurrentPage(row + 1);
    setButtonEnabled(ui->btn_Previous, row > 0);
}

void UserManuelWindow::on_txtNo_textChanged(const QString& text)
{
    const int caret = txt_No->cursorPosition();
    // Only the digits before the slash count; text that is not a number gives 0 and changes
    // nothing.
    int p = text.section(QLatin1Char('/'), 0, 0).toInt();
    if (p > txt_No->totalPages()) {
        // With 5 pages, typing "7" rewrites the field to "5/5", keeps the caret where it was and
        // opens tutorial 5.
        txt_No->setText(QStringLiteral("%1/%1").arg(txt_No->totalPages()));
        txt_No->setCursorPosition(caret);
        p = txt_No->totalPages();
    }
    if (p <= 0)
        return;
    stopForNewTutorial();
    openTutorial(p);
    ui->listWidget->setCurrentRow(p - 1);
    txt_No->setCurrentPage(p);
    setButtonEnabled(ui->btn_Previous, p > 1);
}

void UserManuelWindow::on_btn_PlayPause_clicked()
{
    // The caption is the only play state kept; stopForNewTutorial and closeEvent read it too.
    if (ui->btn_PlayPause->text() == QLatin1String("Play")) {
        ui->btn_PlayPause->setText(QStringLiteral("Pause"));
        videoPlayer->play();
    } else {
        ui->btn_PlayPause->setText(QStringLiteral("Play"));
        videoPlayer->pause();
    }
}

void UserManuelWindow::on_btn_Next_clicked()
{
    const int c = txt_No->currentPage();
    // However the last page was reached, Next never steps past it.
    if (c >= kTutorialCount) {
        setButtonEnabled(ui->btn_Next, false);
        return;
    }
    if (!ui->btn_Previous->isEnabled())
        setButtonEnabled(ui->btn_Previous, true);
    videoPlayer->stop();
    // Row c is tutorial c + 1, the page being opened.
    ui->listWidget->setCurrentRow(c);
    txt_No->setCurrentPage(c + 1);
    openTutorial(c + 1);
    videoPlayer->play();
    // Next turns off as soon as the last tutorial opens, so no extra press is needed to disable
    // it.
    if (txt_No->currentPage() >= kTutorialCount)
        setButtonEnabled(ui->btn_Next, false);
}

void UserManuelWindow::on_btn_Previous_clicked()
{
    const int c = txt_No->currentPage();
    // However the first page was reached, Previous never steps below it.
    if (c <= 1) {
        setButtonEnabled(ui->btn_Previous, false);
        return;
    }
    if (!ui->btn_Next->isEnabled())
        setButtonEnabled(ui->btn_Next, true);
    videoPlayer->stop();
    txt_No->setCurrentPage(c - 1);
    // Row c - 2 is tutorial c - 1.
    ui->listWidget->setCurrentRow(c - 2);
    openTutorial(c - 1);
    videoPlayer->play();
    if (txt_No->currentPage() <= 1)
        setButtonEnabled(ui->btn_Previous, false);
}

void UserManuelWindow::on_sld_soudLevel_valueChanged(int value)
{
    videoPlayer->setVolume(value);
}

void UserManuelWindow::onFileDownloadedSuccessfully()
{
    enableTransport();
}

void UserManuelWindow::handleError(QMediaPlayer::Error error)
{
    // Errors are only logged; the window and its buttons stay as they are.
    qDebug() << "Error occurred:" << error << videoPlayer->getMediaPlayer()->errorString();
}

void UserManuelWindow::updateSlider(qint64 position)
{
    ui->horizontalSlider->setValue(static_cast<int>(qMin<qint64>(position, INT_MAX)));
}

void UserManuelWindow::updateLabel(qint64 position)
{
    // The position is taken modulo one day before it goes into QTime, and mm:ss drops the hours:
    // 754000 ms reads "12:34".
    ui->lbl_currTime->setText(QTime(0, 0).addMSecs(static_cast<int>(position % 86400000)).toString(QStringLiteral("mm:ss")));
}

void UserManuelWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // Until the constructor has created the player there is nothing to lay out.
    if (!videoPlayer)
        return;
    const int W = event->size().width();
    const int H = event->size().height();
    QRect list = ui->listWidget->geometry();
    // The list keeps its top and fills the height less 149 pixels; the player takes the same
    // height and fills the width less 288 pixels.
    list.setHeight(H - 149);
    ui->listWidget->setGeometry(list);
    ui->pushButton->move(ui->pushButton->x(), list.y() + list.height() + 10);
    videoPlayer->setGeometry(videoPlayer->x(), videoPlayer->y(), W - 288, list.height());
    txt_No->setGeometry(videoPlayer->x() + videoPlayer->width() - 69, 65, 59, 24);
    QSlider* slider = ui->horizontalSlider;
    slider->setGeometry(slider->x(), videoPlayer->y() + videoPlayer->height() + 10, W - 428, slider->height());
    ui->lbl_currTime->move(slider->x() + slider->width() + 6,
                           slider->y() + slider->height() / 2 - ui->lbl_currTime->height() / 2);
    // The three transport buttons sit 80 pixels apart around the player's horizontal centre, just
    // below the slider; the volume widgets stay near the right edge.
    const int m = videoPlayer->x() + videoPlayer->width() / 2;
    const int y = slider->y() + slider->height();
    ui->btn_Previous->move(m - 120, y);
    ui->btn_PlayPause->move(m - 40, y);
    ui->btn_Next->move(m + 40, y);
    ui->sld_soudLevel->move(W - 169, y);
    ui->lbl_soundLevel->move(W - 199, y);
}

void UserManuelWindow::closeEvent(QCloseEvent* event)
{
    videoPlayer->stop();
    // Closing stops the player, so the caption must not claim it is playing.
    if (ui->btn_PlayPause->text() == QLatin1String("Pause"))
        ui->btn_PlayPause->setText(QStringLiteral("Play"));
    // The window is only hidden; showWindow rescans the folder when it is shown again.
    hide();
    event->accept();
}
