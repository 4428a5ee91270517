/*
 * Wraps a QMediaPlayer in a widget. The constructor sends the player's picture to a QVideoWidget
 * that fills the widget through a vertical layout, and its sound to an audio output that starts
 * unmuted at half volume. The other methods pass straight to the player. The destructor stops the
 * player and detaches it from the video widget before Qt deletes the child objects.
 */
#include "HelpMenu/videoplayer.h"

#include <QAudioOutput>
#include <QDebug>
#include <QMediaPlayer>
#include <QUrl>
#include <QVBoxLayout>
#include <QVideoWidget>

VideoPlayer::VideoPlayer(QWidget* parent)
    : QWidget(parent), mediaPlayer(new QMediaPlayer(this)), videoWidget(new QVideoWidget(this)),
      audioOutput(new QAudioOutput(this))
{
    videoWidget->show();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(videoWidget);
    mediaPlayer->setVideoOutput(videoWidget);
    mediaPlayer->setAudioOutput(audioOutput);
    audioOutput->setMuted(false);
    audioOutput->setVolume(0.5f);
}

VideoPlayer::~VideoPlayer()
{
    // The media pipeline lets go of the video surface before the widget goes.
    mediaPlayer->stop();
    mediaPlayer->setVideoOutput(nullptr);
    mediaPlayer->setSource(QUrl());
}

void VideoPlayer::openFile(const QString& fileName)
{
    mediaPlayer->setSource(QUrl::fromLocalFile(fileName));
}

void VideoPlayer::play()
{
    mediaPlayer->play();
}

void VideoPlayer::pause()
{
    mediaPlayer->pause();
}

void VideoPlayer::stop()
{
    mediaPlayer->stop();
}

void VideoPlayer::setVolume(int volume)
{
    // Converts an integer percentage to the 0.0 to 1.0 scale that QAudioOutput takes, so 50
    // becomes 0.5.
    const float value = static_cast<float>(volume) / 100.0f;
    qDebug() << "Volume: " << value;
    audioOutput->setVolume(value);
}

void VideoPlayer::setPosition(int pos)
{
    mediaPlayer->setPosition(pos);
}
