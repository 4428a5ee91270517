#pragma once
// A show that plays: the LED rig's patch and stage published to the model, one scene
// whose renderer publishes the rig's frame every time, and the playback thread on a
// fake clock (no real waiting) with the real LED output pass as its frame output.

#include "MainWindow/showpublisher.h"
#include "engine/output/playbackoutput.h"
#include "engine/playback/videoplayerthread.h"
#include "fakeplayback.h"
#include "ledrig.h"

#include <atomic>

namespace showrig {

// Publishes the same picture for every frame, on the playback thread.
class FixedFrameRenderer : public SceneRenderer {
public:
    FixedFrameRenderer(PelkCore& pelkcore, VideoPlayerThread& player) : m_pelkcore(pelkcore), m_player(player) {}
    // Not while playback runs.
    void setFrame(const cv::Mat& frame) { m_frame = frame; }
    void startRender(const RenderRequest& request) override
    {
        if (!m_pelkcore.showGate.beginRender(request.generation))
            return;
        m_player.publishFrame(request.scene, request.generation, m_frame.clone(), 1);
        m_pelkcore.showGate.endRender();
    }
    void finish() override {}

private:
    PelkCore& m_pelkcore;
    VideoPlayerThread& m_player;
    cv::Mat m_frame;
};

struct Show {
    ledrig::Rig rig;
    VideoPlayerThread player{&rig.pelkcore};
    fakeplayback::FakeClock clock;
    FixedFrameRenderer renderer{rig.pelkcore, player};
    FrameOutput output;
    std::atomic<int> frames{0};

    // The patch as the rig lays it out; the model's stage is the rig's.
    explicit Show(QVector<PelkCore::Universe> universes, pelk::DeviceType kind)
    {
        rig.setPatch(universes, kind);
        rig.pelkcore.publishStage(rig.stage);
        rig.output.setClock(nullptr);
        rig.pelkcore.videoEditItems.append(PelkCore::VideoEditItem{});
        rig.pelkcore.videoEditItems[0].selectedWindowIndex = QVector<int>(1, -1);
        showpublisher::install(rig.pelkcore); // the GUI's show hand-over: the layer plays
        rig.pelkcore.curr_Frames.resize(1);
        player.displayParams.resize(1);
        player.displayParams[0].renderer = &renderer;
        player.setClock(&clock);
        renderer.setFrame(rig.frames.first());
        output = makeLedFrameOutput(rig.output, rig.pelkcore);
        player.setFrameOutput([this](const PlaybackFrame& f) {
            OutputResult r = output(f);
            ++frames;
            return r;
        });
    }
    ~Show() { player.stopAndWait(); }
};

} // namespace showrig
