#pragma once
// The transparent drop area over the media-library column. It reports mouse
// presses and dropped video files; the main window owns and configures it.
// GUI thread only. Video files are read (first frame, length) by its
// VideoProbeWorker: a drop or a thumbnail request returns at once, and each file is
// reported when its result comes back, in the order asked. The worker keeps only the
// thumbnail (the first frame scaled to the tile's picture, VideoIconClass::ThumbnailSize);
// thumbnail requests for a path already being read wait for that one reading, and a
// path read since forgetProbes() (and not changed since) is answered at once with the
// same, shared picture. Files that cannot be read, and the dropped files refused
// (not videos, or not taken by the library), are told in one message once nothing
// more is being read (a project's many files, or a drop of several), shown from the
// event loop and never while another modal window is open.

#include "VideoPlayer/videoprobe.h"

#include <QDateTime>
#include <QHash>
#include <QIcon>
#include <QScrollArea>
#include <QString>
#include <QVector>

#include <functional>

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
    // Why the library would not take a dropped video of that name (empty: it would),
    // asked before Add_VideoFile reports it; the refusals of one drop are told in its
    // one message. Set by the owner of the library; unset, every readable video is
    // reported.
    std::function<QString(const QString& fileName)> refusalOfDropped;

    // The thumbnail and length of the video at path. When the file was read since the
    // last forgetProbes() and has not changed, returns that thumbnail (the same shared
    // picture) with durationTime its length. Otherwise returns a null icon (durationTime
    // 0) at once; thumbnailReady reports them once the file is read, or a message says
    // why it cannot be read (one message for all the files read in one go). A path asked for again while it is being read is read
    // once and reported once. Callers add the tile as one that cannot be read and fill
    // it on thumbnailReady.
    QIcon getIconOfVideo(QString path);
    // Drops the thumbnails kept for getIconOfVideo (a project is being opened anew).
    void forgetProbes();
    // Dropped files and thumbnail requests not yet reported.
    int pendingProbes() const;
    // Files read (or being read) since the area was made.
    quint64 probesStarted() const;

    // True for the suffixes the drop takes as videos (mp4, avi, mkv, mov, any case).
    static bool hasVideoSuffix(const QString& fileName);

    // The message for files that could not be read: one file's name and reason, or
    // the count and the first names with their reasons, the rest counted.
    struct Failure {
        QString fileName;
        QString error;
    };
    static QString failuresText(const QVector<Failure>& failures);
    // The message of the failures and of the drop's refusals, one line per refusal; a
    // refusal said of several files is one line that counts them ("8 videos were not
    // added: a project can have ...").
    static QString reportText(const QVector<Failure>& failures, const QStringList& refusals);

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
    // What tells whether a file changed since it was read.
    struct Stamp {
        qint64 size = -1;
        QDateTime modified;
        bool operator==(const Stamp& o) const { return size == o.size && modified == o.modified; }
    };
    struct Request {
        bool dropped = false; // a drop (reported by Add_VideoFile), or a thumbnail request
        QString fileName;
        Stamp stamp; // of a thumbnail request, when it was asked
    };
    struct Probed {
        QIcon icon;
        double seconds = 0.0;
        Stamp stamp;
    };
    static Stamp stampOf(const QString& path);
    void onProbed(quint64 ticket, const QString& path, const VideoProbe& result);
    // Shows the failures collected, once nothing more is being read.
    void reportFailures();

    VideoProbeWorker* m_probes;
    QHash<quint64, Request> m_requests;
    QHash<QString, quint64> m_reading; // thumbnail requests being read: path -> ticket
    QHash<QString, Probed> m_probed;   // thumbnails read since forgetProbes()
    QVector<Failure> m_failures;       // files that could not be read, not yet told
    QStringList m_refusals;            // dropped files refused, not yet told
    bool m_reporting = false;          // a failure message is showing
};
