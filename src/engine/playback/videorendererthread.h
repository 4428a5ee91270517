#pragma once
// The renderer of one scene. Each order of the playback thread renders exactly one
// frame of the scene: the active block of every timeline layer gives its next frame
// (a video file, or a clip from the media library: procedural, still image, screen
// capture, camera), the block's colour operations are applied, the layers are added
// with saturation, and the result is scaled to the scene panel, handed to the player
// for its frame and shown on the panel. The renderer also keeps each block's running
// time, restarts a block that has ended or moves its layer on to the next block.
//
// Threads (ARCHITECTURE.md, "Playback" and "The scene renderers"):
// - The object lives on the GUI thread; its own thread waits for orders and renders
//   each inside the show-list gate (beginRender/endRender), so the timeline and scene
//   lists stay still while it reads them. Everything per frame comes from the order's
//   copies of the block values; the scene's video files are this renderer's alone.
// - The frame is handed over only through VideoPlayerThread::publishFrame with the
//   order's generation, so a late render never replaces a newer frame.
// - finish() (GUI) ends the thread, waits for it, and only then releases the video
//   files, so nothing is closed or deleted under a render.

#include "engine/playback/playbackhandover.h"
#include "engine/playback/videoplayerthread.h"

#include <QList>
#include <QPoint>
#include <QString>
#include <QThread>
#include <opencv2/core.hpp>

#include <atomic>
#include <condition_variable>
#include <mutex>

class PelkCore;

class VideoRendererThread : public QThread, public SceneRenderer {
    Q_OBJECT
public:
    using captures = VideoPlayerThread::captures;

    // The thread starts at once and waits for orders.
    VideoRendererThread(PelkCore* pelkcore, int displayIndex, VideoPlayerThread* player, QObject* parent = nullptr);
    // finish().
    ~VideoRendererThread() override;

    // The scene this renderer was made for, kept by whoever adds and removes scenes
    // (lowered when an earlier scene goes). A render uses the scene of its order.
    std::atomic<int> displayIndex;
    PelkCore* const pelkcore;
    VideoPlayerThread* const videoPlayerTh;

    // ---- SceneRenderer ----
    // Playback thread: queues the order and returns. An order that comes while a frame
    // is being rendered replaces any order still waiting and is rendered next.
    void startRender(const RenderRequest& request) override;
    // GUI thread: ends the thread (a pause inside a drawing ends at once), waits for
    // it, then closes the scene's video files. No render runs afterwards.
    void finish() override;

    // ---- One frame (the render thread; tests call it directly) ----
    // Renders the scene of `request` and returns its frame at the panel's size, as
    // the run would hand it to the player; shows it on the scene's panel unless the
    // player exports. Must run where the lists cannot change: inside a render, or on
    // the GUI thread while nothing plays.
    cv::Mat composeScene(const RenderRequest& request);

    // Rebuilds the scene's active blocks: closes the old video files, opens and seeks
    // the new ones, every block (re)starting at its start time.
    void UpdateWindowIndexes(int scene, const QVector<BlockValues>& blocks);
    // A new record for the block, its video (if it holds one) opened and at its start time.
    static captures buildRecord(const BlockValues& block);
    // The next frame of one active block of the scene.
    cv::Mat GetFrame(captures* capture, const BlockValues& block, int scene);
    // The next frame of a clip: `path` is its clip key. Empty when there is nothing
    // to show.
    cv::Mat CreateFrame(const QString& path, captures* capture, int scene);

    // Colour offsets in channel order and gain 1 + contrast / 255, clamped to 0..255.
    static void applyMultipleOperations(cv::Mat& frame, int contrast, int blueOffset, int greenOffset,
                                        int redOffset);
    // The layers added with saturation at the size of the first real frame;
    // placeholders are left out. Empty for an empty list.
    static cv::Mat CombineFrames(const QList<cv::Mat>& frames);
    // An empty frame, or one of a single row or column.
    static bool isPlaceholder(const cv::Mat& frame);

    // Renders whose frame the player refused (late for their frame), for diagnostics.
    std::atomic<int> refusedFrames{0};

signals:
    // The running time (s) of the block shown in the block timing panel.
    void setCurrTime(double seconds);
    // A looping layer of `scene` moved on from block `from` to block `to` (places in
    // the layer), under the user's choice stamped `choice` (ShowSnapshot::choice). The
    // renderer plays `to` from now on; the user's selection is the GUI's to follow,
    // only while that choice stands. For the GUI thread, queued.
    void layerMovedOn(int scene, int layer, int from, int to, quint64 choice);
    // A video file gave a frame: the first read after each opening of it (a block
    // (re)built or moved on to). For the GUI thread, queued: a file that was missing
    // is there again.
    void videoFileRead(const QString& path);

protected:
    void run() override;

private:
    void render(const RenderRequest& request);
    // Rewinds a video to its start time and reads one frame.
    cv::Mat restartVideo(captures* capture, const BlockValues& block, bool colourOps);
    // Moves the layer of `capture` on to its next block; a video's first frame goes
    // into result.
    void moveLayerOn(captures* capture, int scene, bool colourOps, cv::Mat& result);
    cv::Mat cameraFrame();
    // Reports the record's file once per opening (videoFileRead).
    void noteRead(captures& record);
    VideoPlayerThread::DisplayParams_S* sceneState(int scene);
    void releaseVideoFiles();
    // The pause a drawing takes on this thread; ends at once on finish().
    void pauseInDrawing(int ms);

    // Render thread only: the show of the render in progress, and the blocks its
    // layers played.
    std::shared_ptr<const ShowSnapshot> m_show;
    QVector<BlockValues> m_played;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    RenderRequest m_pending;
    bool m_hasRequest = false;
    bool m_quit = false;
    bool m_finished = false; // GUI thread only
};
