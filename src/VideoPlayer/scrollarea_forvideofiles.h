#pragma once
// The transparent drop area over the media-library column. It reports mouse
// presses and dropped video files; the main window owns and configures it.
// GUI thread only. Video files are read (first frame, length) by its
// VideoProbeWorker: a drop or a thumbnail request returns at once, and each file is
// reported when its result comes back, in the order asked.

#include "VideoPlayer/videoprobe.h"

#include <QHash>
#include <QIcon>
#include <QScrollArea>
#include <QString>

class VideoProbeWorker;

class ScrollArea_forVideoFiles : public QScrollArea {
    Q_OBJECT
public:
    explicit ScrollArea_forVideoFiles(QWidget* parent = nullptr);

    QString fileName;
    QString filePath;
    // Length in seconds of the file last reported (or asked for by getIconOfVideo);
    // 0 when that file could not be read.
    double durationTime = 0.0;
    // Set by the main window and installed as the area's widget.
    QWidget* contentWidget = nullptr;

    // Asks for the thumbnail and length of the video at path and returns a null icon
    // (durationTime 0) at once; thumbnailReady reports them, or a message says why the
    // file cannot be read. Callers add the tile as one that cannot be read and fill it
    // on thumbnailReady.
    QIcon getIconOfVideo(QString path);
    // Dropped files and thumbnail requests not yet reported.
    int pendingProbes() const;

    // True for the suffixes the drop takes as videos (mp4, avi, mkv, mov, any case).
    static bool hasVideoSuffix(const QString& fileName);

signals:
    // One dropped video that could be read.
    void Add_VideoFile(QString fileName, QString filePath, QIcon thumbnail, double seconds);
    // The video of a getIconOfVideo request was read.
    void thumbnailReady(const QString& filePath, const QIcon& thumbnail, double seconds);
    void MouseClicked(QMouseEvent* event);
    void doubleMouseClicked(QMouseEvent* event);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    struct Request {
        bool dropped = false; // a drop (reported by Add_VideoFile), or a thumbnail request
        QString fileName;
    };
    void onProbed(quint64 ticket, const QString& path, const VideoProbe& result);

    VideoProbeWorker* m_probes;
    QHash<quint64, Request> m_requests;
};
