#pragma once
// The embedded tutorial player: a media player with a video surface and an
// audio output, and the few operations the user manual window needs.

#include <QWidget>

class QAudioOutput;
class QMediaPlayer;
class QVideoWidget;

class VideoPlayer : public QWidget {
    Q_OBJECT
public:
    explicit VideoPlayer(QWidget* parent = nullptr);
    ~VideoPlayer() override;

    // Sets the local file as the source; nothing plays until play().
    void openFile(const QString& fileName);
    void play();
    void pause();
    void stop();
    // volume / 100 (the window's slider gives 0 to 99).
    void setVolume(int volume);
    QMediaPlayer* getMediaPlayer() const { return mediaPlayer; }
    QAudioOutput* audio() const { return audioOutput; }

public slots:
    void setPosition(int pos);

private:
    QMediaPlayer* mediaPlayer;
    QVideoWidget* videoWidget;
    QAudioOutput* audioOutput;
};
