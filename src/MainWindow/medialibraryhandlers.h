#pragma once
// The main window's handling of the media library column: importing a video or an
// image, refusing a second file of the same name, selecting and dragging tiles,
// opening a clip again in the animation editor, deleting the selected tile (and the
// timeline blocks that show it) and scrolling the column. The main window owns one
// and routes the drop area's signals, its own mouse moves and releases, the Delete key
// and the column's scroll bar here.
//
// Threads: GUI thread. Blocks are removed through the timeline's handler (inside a
// show-list pause); the tile list itself is never read by playback.

#include "Animations/animationeditorlink.h"

#include <QIcon>
#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QString>

#include <functional>

class ClipStore;
class PelkCore;
class QKeyEvent;
class QMouseEvent;
class TimelineHandlers;
class VideoIconClass;
class VideoPlayerWindow;

class MediaLibraryHandlers : public QObject {
    Q_OBJECT
public:
    // `window` is the main window: drags belong to it and positions are taken in it.
    MediaLibraryHandlers(PelkCore* pelkcore, QWidget* window, VideoPlayerWindow* stage, TimelineHandlers* timeline,
                         ClipStore* clips, AnimationEditorLink editor, QObject* parent = nullptr);
    // Also sets the model's onClickedItem to onClickedIcon, and clears it again, and
    // takes the thumbnails of the model's drop area (scrArea_VideoFiles, when set).
    ~MediaLibraryHandlers() override;

    static QString importFilter();
    static QString selectedStyle() { return QStringLiteral("background-color : rgb(75,85,95);"); }
    static QString plainStyle() { return QStringLiteral("background-color : rgb(45,55,65);"); }
    enum class MediaKind { Video, Image, Unsupported };
    // By the lower-cased suffix after the last dot.
    static MediaKind kindOf(const QString& path);

    // Runs a tile drag to its end (QDrag::exec with a move action by default); tests
    // record the drag instead.
    using DragRunner = std::function<void(QWidget* owner, const QPixmap& picture, QPoint hotSpot)>;
    DragRunner dragRunner;

    // The selected tile (selected style), or null.
    VideoIconClass* selectedTile() const;

public slots:
    void on_btn_ImportVideo_clicked();
    bool onAdd_VideoFile(QString fileName, QString filePath, QIcon icon, double durationTime);
    // The drop area read a video asked for by the import or the project reader: its
    // tiles and blocks take the thumbnail (MediaLibraryEdits::setVideoThumbnail).
    void onThumbnailReady(const QString& filePath, const QIcon& icon, double seconds);
    // A scene renderer read the video at filePath: its tiles and blocks marked missing
    // lose the mark, and a tile listed without its thumbnail and length gets them read.
    void onVideoFileRead(const QString& filePath);
    void onMouseClickonVideoFile(QMouseEvent* event);
    void onMouseDoubleClickedonVideoFile(QMouseEvent* event);
    void onClickedIcon(int animationVectorIndex, int animationListIndex, int animType);
    // The main window's mouseMoveEvent and mouseReleaseEvent.
    void mouseMoveEvent(QMouseEvent* event);
    void mouseReleaseEvent(QMouseEvent* event);
    // The main window's keyPressEvent: Delete asks to delete the selected tile.
    void keyPressEvent(QKeyEvent* event);
    void scrArea_VideoFileBarValueChanged(int value);

private:
    void startDrag(const QPixmap& picture, QPoint hotSpot);
    // Removes the tile at `index` of the library and every block showing it.
    void deleteTile(int index);
    void pauseStage();

    PelkCore* m_pelkcore;
    QWidget* m_window;
    VideoPlayerWindow* m_stage;
    TimelineHandlers* m_timeline;
    ClipStore* m_clips;
    AnimationEditorLink m_editor;
};
