#pragma once
// What the playback thread hands to the scene renderers and to the per-frame output
// (LED sampling and sending), and what it gets back. Everything here is a copy: no
// record holds a pointer into the timeline, so a block deleted while a frame is in
// flight is never read through a stale pointer.

#include "engine/model/blockvalues.h"
#include "engine/output/dmxoutputplan.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QString>
#include <QVector>
#include <opencv2/core.hpp>

#include <cstdint>
#include <functional>
#include <memory>

struct ShowSnapshot;

// One render order: scene `scene` is to be rendered for frame `generation`.
struct RenderRequest {
    int scene = 0;
    std::uint64_t generation = 0;
    // The scene's selected blocks in layer order (layers without a selection left out).
    QVector<BlockValues> blocks;
    // The show the frame was started with; the renderer takes its layers' blocks and
    // the clips' settings from here (null: the blocks above are played as they are,
    // without moving on, and no clip is drawn).
    std::shared_ptr<const ShowSnapshot> show;
};

// A scene renderer as the playback thread drives it. The playback thread calls
// startRender() once per scene and frame; the renderer renders on its own thread:
//
//     if (!core->showGate.beginRender(request.generation)) return;   // paused or stale
//     ... compose the frame ...
//     player->publishFrame(request.scene, request.generation, std::move(frame), elapsedMs);
//     core->showGate.endRender();
//
// publishFrame() refuses a frame of any other generation, so a renderer that is late
// can never overwrite a newer frame.
class SceneRenderer {
public:
    virtual ~SceneRenderer() = default;
    // Playback thread, inside a frame. Must return at once; a renderer still busy with an
    // earlier frame may skip the request (its scene then times out for this frame).
    virtual void startRender(const RenderRequest& request) = 0;
    // GUI thread, after playback stopped: ends a render in flight, waits for it and
    // releases what the renderer holds open (video files). No render runs afterwards.
    virtual void finish() = 0;
};

// One finished output frame, as the per-frame output receives it.
struct PlaybackFrame {
    std::uint64_t generation = 0;
    // One frame per scene, index = scene; a scene that timed out is black. Copies the
    // output may keep; they are never written again.
    QVector<cv::Mat> frames;
    // The active blocks of each scene (white values and switches for the sampler).
    QVector<QVector<BlockValues>> sceneBlocks;
    bool exportMode = false; // this frame belongs to a scene export: record it
    bool recording = false;  // live recording is on: record it
    // The loop's period while it paces live frames (0 in an export): the output
    // spreads the frame's datagrams over it.
    int periodMs = 0;
};

struct OutputResult {
    QImage patchImage;       // the sampled LED image; null when nothing was sampled
    qint64 bytesWritten = 0; // bytes of records written for this frame
    // LED colours in wiring order for the patch simulation view; empty: none this frame.
    QVector<QColor> simulationColours;
    // Datagrams of this frame that could not be sent (no route, a write error).
    int sendFailures = 0;
    // False when the pass reported no datagram at all while output was on (a spread
    // frame's datagrams are reported by later passes, as they leave): no news about
    // failing or recovered output.
    bool sendReported = true;
    // Universes left out while output is on, and why (LedOutput::FrameResult::unsent).
    QVector<dmx::UnsentUniverse> unsent;
    // Not empty when a record could not be written: the recording file was closed, and
    // the text says why (for the user).
    QString recordError;
};

// Called by the playback thread once per frame, after pacing, with the frame's scenes.
using FrameOutput = std::function<OutputResult(const PlaybackFrame&)>;
