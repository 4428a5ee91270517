#include "HelpMenu/downloader.h"

#include "HelpMenu/text_no.h"
#include "engine/files/safefile.h"
#include "Prompts/userprompter.h"

#include <QDebug>
#include <QListWidget>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

Downloader::Downloader(QList<Video> urls, QListWidget* listWidget, Text_No* txtno, QObject* parent)
    : QObject(parent), manager(new QNetworkAccessManager(this)), urls(std::move(urls)), lw_Videos(listWidget),
      txt_no(txtno)
{
    connect(manager, &QNetworkAccessManager::finished, this, &Downloader::fileDownloaded);
}

QUrl Downloader::tutorialUrl(const QUrl& downloadBase, int k)
{
    QUrl url = downloadBase;
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path + QStringLiteral("/UpdateFiles/vumusermanuel/%1.txt").arg(k));
    return url;
}

QString Downloader::megabytesText(qint64 bytes)
{
    return QStringLiteral("%1").arg(static_cast<double>(bytes) / 1048576.0, 6, 'f', 2, QLatin1Char('0'));
}

QString Downloader::startText(const QString& row)
{
    return row + QStringLiteral("| (downloading)");
}

QString Downloader::progressText(const QString& row, qint64 bytesReceived, const QString& size)
{
    return row.section(QLatin1Char('|'), 0, 0) +
           QStringLiteral("| %1/%2 MB (downloading)").arg(megabytesText(bytesReceived), size);
}

QString Downloader::successText(const QString& row)
{
    return QString(row).remove(QStringLiteral(" (downloading)")) + QStringLiteral(" (downloaded)");
}

QString Downloader::failureText(const QString& row)
{
    return QString(row).remove(QStringLiteral(" (downloading)")) + QStringLiteral(" (failed)");
}

QString Downloader::rowText(int row) const
{
    QListWidgetItem* item = lw_Videos ? lw_Videos->item(row) : nullptr;
    return item ? item->text() : QString();
}

void Downloader::setRowText(int row, const QString& text)
{
    if (QListWidgetItem* item = lw_Videos ? lw_Videos->item(row) : nullptr)
        item->setText(text);
}

void Downloader::startDownload()
{
    if (currentDownload) {
        qDebug() << "A tutorial is being downloaded; the new chain is not started.";
        return;
    }
    if (currentIndex < 0 || currentIndex >= urls.size()) {
        qDebug() << "All downloads finished!";
        return;
    }
    m_runningIndex = currentIndex;
    QNetworkRequest request(urls.at(m_runningIndex).url);
    setRowText(m_runningIndex, startText(rowText(m_runningIndex)));
    ++currentIndex;
    currentDownload = manager->get(request);
    connect(currentDownload, &QNetworkReply::downloadProgress, this, &Downloader::updateDownloadProgress);
}

void Downloader::updateDownloadProgress(qint64 bytesReceived, qint64 /*bytesTotal*/)
{
    if (sender() != currentDownload || m_runningIndex < 0)
        return;
    setRowText(m_runningIndex, progressText(rowText(m_runningIndex), bytesReceived, urls.at(m_runningIndex).size));
}

void Downloader::fail(const QString& message)
{
    setRowText(m_runningIndex, failureText(rowText(m_runningIndex)));
    m_runningIndex = -1;
    UserPrompter::current().showMessage(message);
}

void Downloader::fileDownloaded(QNetworkReply* reply)
{
    reply->deleteLater();
    if (reply != currentDownload)
        return;
    currentDownload = nullptr;

    if (reply->error() != QNetworkReply::NoError) {
        qDebug() << "Tutorial download failed:" << reply->errorString();
        fail(QStringLiteral("Internet connection lost!"));
        return;
    }
    const int tutorial = m_runningIndex + 1;
    const QString fileName = savePath + QLatin1Char('/') + QString::number(tutorial) + QStringLiteral(".mp4");
    QString error;
    if (!safefile::saveAtomically(fileName, reply->readAll(), &error)) {
        qWarning() << "Dosya kaydedilemedi: " << fileName << error;
        fail(QStringLiteral("The tutorial could not be saved: %1").arg(error));
        return;
    }
    if (txt_no && txt_no->totalPages() < tutorial)
        txt_no->setTotalPages(tutorial);
    setRowText(m_runningIndex, successText(rowText(m_runningIndex)));
    m_runningIndex = -1;
    // A scan while this one ran counted only the tutorials before it.
    currentIndex = tutorial;
    emit fileDownloadedSuccessfully();
    startDownload();
}
