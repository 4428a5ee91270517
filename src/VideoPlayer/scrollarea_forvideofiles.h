#pragma once
// The transparent drop area over the media-library column. It reports mouse
// presses and dropped video files; the main window owns and configures it.
// GUI thread only: a drop reads each file's first frame before it returns.

#include <QIcon>
#include <QScrollArea>
#include <QString>

class ScrollArea_forVideoFiles : public QScrollArea {
    Q_OBJECT
public:
    explicit ScrollArea_forVideoFiles(QWidget* parent = nullptr);

    QString fileName;
    QString filePath;
    // Length in seconds of the file of the last getIconOfVideo call; 0 when that
    // file could not be read.
    double durationTime = 0.0;
    // Set by the main window and installed as the area's widget.
    QWidget* contentWidget = nullptr;

    // The thumbnail of the video at path (null when it cannot be read); sets durationTime.
    QIcon getIconOfVideo(QString path);

    // True for the suffixes the drop takes as videos (mp4, avi, mkv, mov, any case).
    static bool hasVideoSuffix(const QString& fileName);

signals:
    // One dropped video that could be read.
    void Add_VideoFile(QString fileName, QString filePath, QIcon thumbnail, double seconds);
    void MouseClicked(QMouseEvent* event);
    void doubleMouseClicked(QMouseEvent* event);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};
