#pragma once
// The renderers of the stage's scenes, one per scene, kept in step with the player's
// hand-over records (VideoPlayerThread::displayParams) and the scenes' frame slots
// (PelkCore::curr_Frames). The main window adds and removes a scene here together with
// the stage panel (VideoPlayerWindow::CreateDisplay, RemoveDisplay); both change show
// lists inside a show-list pause, and pauses nest, so the caller may hold one pause
// around both.
//
// GUI thread only. Destroy it before the player.

#include <QObject>

#include <memory>
#include <vector>

class PelkCore;
class VideoPlayerThread;
class VideoRendererThread;

class SceneRenderers {
public:
    SceneRenderers(PelkCore* pelkcore, VideoPlayerThread* player);
    // Every renderer finishes (waited for) and is deleted; the records lose their renderer.
    ~SceneRenderers();
    SceneRenderers(const SceneRenderers&) = delete;
    SceneRenderers& operator=(const SceneRenderers&) = delete;

    // Appends the hand-over record, the frame slot and the renderer of a new last
    // scene; the caller connects the renderer's signals.
    VideoRendererThread* addScene();
    // Removes scene `index`: its renderer is finished (its render waited for, then its
    // video files closed) and deleted, its record and frame slot removed, and the
    // renderers of later scenes move down one. False for no such scene.
    bool removeScene(int index);

    int count() const { return int(m_renderers.size()); }
    VideoRendererThread* at(int index) const;

private:
    PelkCore* m_pelkcore;
    VideoPlayerThread* m_player;
    std::vector<std::unique_ptr<VideoRendererThread>> m_renderers;
};
