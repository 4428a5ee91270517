#pragma once
// The main window's media column: files dropped on it become tiles; the import
// button and the tiles' clicks come with the media-library handlers.

#include <QIcon>
#include <QString>

class MainWindow;
class QMouseEvent;

class MediaLibraryArea {
public:
    explicit MediaLibraryArea(MainWindow& window) : m_window(window) {}

    void importMedia();
    // A dropped file that could be read.
    void addVideoFile(const QString& fileName, const QString& path, const QIcon& icon, double seconds);
    void onMouseClicked(QMouseEvent* event);
    void onMouseDoubleClicked(QMouseEvent* event);
    void onScroll(int value);
    // A tile was double-clicked: (animation vector index, animation list index, kind).
    void onClickedIcon(int vectorIndex, int listIndex, int kind);

private:
    MainWindow& m_window;
};
