#pragma once
// The main window's handling of the timeline strip: layers, blocks, the block chosen
// for the current scene, tiles dropped on blocks, the block time and colour panels,
// the loop button and scrolling. The main window owns one and routes the strip's and
// the blocks' signals here.
//
// Threads: GUI thread. Lists that playback walks (a layer's blocks) change only inside
// a show-list pause; the selections are the GUI's alone (playback reads the published
// show), and every edit publishes the show again. No handler here changes the play
// state.

#include <QObject>
#include <QPoint>

#include <functional>

class BlockSettingWindow;
class PelkCore;
class QDropEvent;
class QLabel;
class QWidget;
class VideoBlockWindow;
class VideoPlayerThread;
class VideoSettingWindow;

class TimelineHandlers : public QObject {
    Q_OBJECT
public:
    // Geometry of the strip (strip coordinates at scroll value 0).
    static constexpr int LayerPitch = 66;
    static constexpr int FirstButtonX = 95;
    static constexpr int FirstButtonY = 23;
    static constexpr int ButtonSize = 64;

    TimelineHandlers(PelkCore* pelkcore, BlockSettingWindow* timing, VideoSettingWindow* colours,
                     VideoPlayerThread* player, QObject* parent = nullptr);

    // A click on a block of a layer that shows no scene adds a scene instead.
    std::function<void()> addScene;
    // The "Add Layer" button of the header column, which scrolls sideways with the strip.
    QWidget* addLayerButton = nullptr;

    // While one lives, appending and inserting blocks leave the content width alone;
    // the last one to go sets it once, so a batch of N blocks costs O(N), not O(N x layers).
    class Batch {
    public:
        explicit Batch(TimelineHandlers& timeline);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        TimelineHandlers& m_timeline;
    };

    // The block at (layer, place), or null.
    VideoBlockWindow* blockAt(QPoint mpos) const;
    // The selection of `layer` for `scene` (-1 for none or no such entry).
    int selectionOf(int layer, int scene) const;

public slots:
    void ADD_VIDEOEDITLAYER();
    // Appends an empty block to `layer`; null for no such layer, and when the project
    // holds as many blocks as a project can have (the user is told).
    VideoBlockWindow* ADD_BLOCKONLAYER(int layer);
    void onAddNextBlock(QPoint mpos);
    void onAddPreviousBlock(QPoint mpos);
    void onDeleteWindow(QPoint mpos);
    void onMouseClickedVideoBlock(QPoint mpos);
    // A renderer moved a looping layer on (queued from its thread): the mark follows
    // when the block is the one the current scene plays. Stale positions are ignored.
    void onChangeVideoBlock(QPoint mpos);
    // A renderer reports (queued) that layer `layer` of its scene (at place `scene`
    // then) moved on from block `from` to block `to` under the choice stamped
    // `choice`. The report belongs to the selection that still carries that stamp,
    // wherever its scene is now (PelkCore::publishShow): none once the user chose
    // again, the scene was removed or another project was opened. That selection
    // follows only while it is still `from`, the show is published again (keeping the
    // stamp, so the renderer does not take it for a choice), and the mark follows
    // when the scene is the one shown. Takes no show-list pause: playback reads
    // selections only from the published show.
    void onLayerMovedOn(int scene, int layer, int from, int to, quint64 choice);
    void onDroppedItem(QPoint mpos, QDropEvent* event);
    void onRGBSettingsClicked(QPoint mpos);
    void onClickedRestartButton(bool checked);
    void scrArea_VideoEditBaseHorizontalBarValueChanged(int value);
    void scrArea_VideoEditBaseVerticalBarValueChanged(int value);
    // Shows each layer's mark on the block the layer selects for `scene` (hidden for none).
    void showMarks(int scene);

private:
    // Whether the project can take one more block; otherwise tells the user why not.
    bool roomForBlock() const;
    VideoBlockWindow* newBlock(QPoint mpos);
    void insertBlock(QPoint mpos, int at);
    void connectBlock(VideoBlockWindow* block);
    void updateContentWidth();
    QLabel* newMark(QWidget* parent, const QString& style);

    PelkCore* m_pelkcore;
    BlockSettingWindow* m_timing;
    VideoSettingWindow* m_colours;
    VideoPlayerThread* m_player;
    int m_batches = 0;
    bool m_widthPending = false;
};
