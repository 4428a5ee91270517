#pragma once
// The transparent drop area over the media-library column. It reports mouse
// presses and dropped video files; the main window owns and configures it.

#include <QIcon>
#include <QScrollArea>
#include <QString>

class ScrollArea_forVideoFiles : public QScrollArea {
    Q_OBJECT
public:
    explicit ScrollArea_forVideoFiles(QWidget* parent = nullptr);

    QString fileName;
    QString filePath;
    double durationTime = 0.0;
    // Set by the main window and installed as the area's widget.
    QWidget* contentWidget = nullptr;

signals:
    void Add_VideoFile(QString fileName, QString filePath, QIcon thumbnail, double seconds);
    void MouseClicked(QMouseEvent* event);
    void doubleMouseClicked(QMouseEvent* event);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};
