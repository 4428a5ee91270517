#pragma once
// The tutorial window of the Help menu: the twenty tutorials, their download
// into <Documents>/TalumoxDoc/UserManual and an embedded player with a page
// field. GUI thread only.

#include "HelpMenu/downloader.h"

#include <QMainWindow>
#include <QMediaPlayer>
#include <QUrl>

class QListWidgetItem;
class QPushButton;
class Text_No;
class VideoPlayer;

namespace Ui {
class UserManuelWindow;
}

class UserManuelWindow : public QMainWindow {
    Q_OBJECT
public:
    // downloadBase: the download server's address (scheme, host, port); the
    // tutorials lie under its path "/UpdateFiles/vumusermanuel/". folder: where they
    // are stored (empty: tutorialFolder()); made when missing.
    explicit UserManuelWindow(QWidget* parent = nullptr, const QUrl& downloadBase = defaultDownloadBase(),
                              const QString& folder = QString());
    ~UserManuelWindow() override;

    static QUrl defaultDownloadBase();
    static constexpr int kTutorialCount = 20;
    // The default folder of the tutorials: <Documents>/TalumoxDoc/UserManual.
    static QString tutorialFolder();

    Downloader* tutorialDownloader() const { return downloader; }
    VideoPlayer* player() const { return videoPlayer; }
    Text_No* pageField() const { return txt_No; }

public slots:
    void showWindow();

private slots:
    void on_pushButton_clicked();
    void on_listWidget_itemClicked(QListWidgetItem* item);
    void on_btn_PlayPause_clicked();
    void on_btn_Next_clicked();
    void on_btn_Previous_clicked();
    void on_sld_soudLevel_valueChanged(int value);
    void onFileDownloadedSuccessfully();
    void handleError(QMediaPlayer::Error error);
    void updateSlider(qint64 position);
    void updateLabel(qint64 position);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Connected to the page field's textEdited (typed text only). Not a slot, so the
    // form's connection by name does not look for a "txtNo" object.
    void on_txtNo_textChanged(const QString& text);
    // Counts the tutorials present from 1 up to the first gap, marks their rows
    // and sets the downloader's next entry. A running download is left alone.
    int scanDownloaded();
    void openTutorial(int k);
    static void setButtonEnabled(QPushButton* button, bool enabled);
    void enableTransport();
    void stopForNewTutorial();

    Ui::UserManuelWindow* ui;
    Text_No* txt_No = nullptr;
    Downloader* downloader = nullptr;
    const QList<Downloader::Video> videoUrls;
    const bool hasDownloadServer;
    VideoPlayer* videoPlayer = nullptr;
};
