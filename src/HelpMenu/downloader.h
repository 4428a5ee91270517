#pragma once
// Fetches the tutorial videos one after another and stores each as "<k>.mp4" in
// savePath. Progress, success and failure are written into the tutorial's row of
// the window's list. One download runs at a time and keeps its own tutorial
// number, whatever the window's scans do to currentIndex meanwhile. The body is
// written to the file as it arrives (through QSaveFile, so a download that does not
// end well leaves no file), within a size limit (the size the list states for the
// tutorial, and a ceiling) and a stall limit; what is kept and when to stop is
// TutorialTransfer's decision.

#include "HelpMenu/tutorialtransfer.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <memory>

class QListWidget;
class QNetworkAccessManager;
class QNetworkReply;
class QSaveFile;
class Text_No;

class Downloader : public QObject {
    Q_OBJECT
public:
    struct Video {
        QUrl url;      // the remote file
        QString size;  // the size in MB as the progress shows it
    };

    struct Limits {
        qint64 maxBytes = TutorialTransfer::kMaxBytes; // the ceiling of one tutorial
        int stallTimeoutMs = 30000;                     // no bytes for this long
    };

    Downloader(QList<Video> urls, QListWidget* listWidget, Text_No* txtno, QObject* parent = nullptr);
    ~Downloader() override;

    // Tests: smaller limits. Taken by the next download.
    void setLimits(const Limits& limits) { m_limits = limits; }

    // The remote address of tutorial k (1 to 20) under the download server's base.
    static QUrl tutorialUrl(const QUrl& downloadBase, int k);

    // Row texts of a tutorial being downloaded: its title, then "| " and its state; a
    // failure keeps no progress figures.
    static QString titleOf(const QString& row);
    static QString startText(const QString& row);
    static QString progressText(const QString& row, qint64 bytesReceived, const QString& size);
    static QString successText(const QString& row);
    static QString failureText(const QString& row);
    // Bytes as megabytes, two decimals, six characters filled with zeros: 003.50.
    static QString megabytesText(qint64 bytes);

    // Starts entry currentIndex, unless a download runs already.
    void startDownload();
    bool isDownloading() const { return currentDownload != nullptr; }

    QString savePath;
    int currentIndex = 0; // the next entry to start

signals:
    void fileDownloadedSuccessfully();

private slots:
    void updateDownloadProgress(qint64 bytesReceived, qint64 bytesTotal);
    void fileDownloaded(QNetworkReply* reply);

private:
    void onHead();
    void onBody();
    // Takes what the reply holds into the file, or stops.
    void readBody(QNetworkReply* reply);
    void onStalled();
    // Ends the running reply at once (its finished() then reports the failure).
    void stop();
    void setRowText(int row, const QString& text);
    QString rowText(int row) const;
    void fail(const QString& message);

    Limits m_limits;
    TutorialTransfer m_transfer;
    std::unique_ptr<QSaveFile> m_file; // the running tutorial's, open once its head was accepted
    QString m_saveError;               // why the file could not be written, when it could not
    QTimer m_stallTimer;

    QNetworkAccessManager* manager;
    QNetworkReply* currentDownload = nullptr;
    int m_runningIndex = -1; // the entry currentDownload fetches
    QList<Video> urls;
    QListWidget* lw_Videos;
    Text_No* txt_no;
};
