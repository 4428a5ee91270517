#pragma once
// The main window's handling of the stage's scenes: "Add Scene", "Remove Scene" and
// the scene chooser. Each scene is, at one index everywhere, a chooser item, a stage
// panel with its frame slot and layers-panel row, the player's hand-over record, a
// renderer and one selection entry per timeline layer.
//
// Threads: GUI thread. A scene is added or removed inside one show-list pause, so no
// frame or render runs while any of these lists changes; a removed scene's renderer
// is finished (its thread joined, then only its own video files closed) before it is
// deleted. The play state is left as the user set it.

#include <QObject>

class BlockSettingWindow;
class MediaLibraryHandlers;
class PelkCore;
class QWidget;
class SceneRenderers;
class TimelineHandlers;
class VideoPlayerWindow;
class VideoRendererThread;

class SceneHandlers : public QObject {
    Q_OBJECT
public:
    SceneHandlers(PelkCore* pelkcore, VideoPlayerWindow* stage, SceneRenderers* renderers, TimelineHandlers* timeline,
                  BlockSettingWindow* timing, QObject* parent = nullptr);

    // The layers panel's "Layers" title, raised above each new row.
    QWidget* layersTitle = nullptr;
    // Told of each video file a renderer read (its missing marks go).
    MediaLibraryHandlers* mediaLibrary = nullptr;

    // Makes the first scene of a run (the constructor's): stage panel, record and
    // renderer, without a chooser item of its own ("Scene 1" is the form's).
    void addFirstScene();
    // Add Scene with a stored panel name (its label is numbered from it), as opening a
    // project adds its scenes.
    void addScene(const QString& objName);
    // Connects a scene renderer's reports (block time, a layer moved on, a video file
    // read) to the timing panel, the timeline and the media library, queued.
    void connectRenderer(VideoRendererThread* renderer);

public slots:
    // Add Scene: refused with a message when the project holds as many scenes as a
    // project can have.
    void onBtnAddDisplayClicked(bool checked = false);
    void onBtnRemoveDisplayClicked(bool checked = false);
    void oncboxDisplayCurrentIndexChanged(int index);

private:
    VideoRendererThread* addSceneLocked(const QString& objName = QString());

    PelkCore* m_pelkcore;
    VideoPlayerWindow* m_stage;
    SceneRenderers* m_renderers;
    TimelineHandlers* m_timeline;
    BlockSettingWindow* m_timing;
};
