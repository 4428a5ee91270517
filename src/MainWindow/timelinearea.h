#pragma once
// The main window's timeline strip: its layers with their add-block buttons, the
// blocks (added, selected for the current scene, filled by a dropped tile, removed),
// the block panels they open, the loop button and the hand-made scrolling of the
// strip's children. GUI thread; list changes run inside a show-list pause.

#include <QPoint>

class MainWindow;
class QDropEvent;
class VideoBlockWindow;

class TimelineArea {
public:
    // Pitch of the layers and the geometry of a layer's first add-block button.
    static constexpr int LayerPitch = 66;
    static constexpr int FirstBlockX = 95;
    static constexpr int FirstBlockY = 23;
    static constexpr int BlockWidth = 85;

    explicit TimelineArea(MainWindow& window) : m_window(window) {}

    // Appends a layer with its add-block button and no blocks.
    void addLayer();
    // Appends an empty block to a layer; null for a layer that does not exist.
    VideoBlockWindow* appendBlock(int layer);
    void selectBlock(QPoint mpos);
    void dropTile(QPoint mpos);
    void showColourPanel(QPoint mpos);
    void deleteBlock(QPoint mpos);
    void insertBlock(QPoint mpos, bool after);
    void toggleLoop();
    void onHorizontalScroll(int value);
    void onVerticalScroll(int value);

private:
    void connectBlock(VideoBlockWindow* block);
    VideoBlockWindow* blockAt(QPoint mpos) const;
    void updateContentWidth();

    MainWindow& m_window;
};
