#pragma once
// Stand-ins for driving the playback loop in tests: a clock whose time moves only when
// a wait would block, and scene renderers that finish at once, never, or late.

#include "engine/playback/playbackhandover.h"
#include "engine/model/showlistgate.h"

#include <QList>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <thread>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

class PelkCore;
class VideoPlayerThread;

namespace fakeplayback {

// Time starts at 1 s and jumps to a wait's deadline instead of waiting.
class FakeClock : public WaitClock {
public:
    time_point now() const override;
    void waitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, time_point deadline) override;
    void advanceTo(time_point t);
    // The length of every wait that moved time, in milliseconds.
    QList<int> waits() const;
    static int ms(std::chrono::steady_clock::duration d);
    // The time at which the first renderer of a frame started it.
    time_point frameStart(std::uint64_t generation);

private:
    std::map<std::uint64_t, time_point> m_frameStart;
    std::atomic<std::int64_t> m_nowNs{1000000000};
    mutable std::mutex m_mutex;
    QList<int> m_waits;
};

// A scene frame that names its generation and scene: 4 x 4, pixel (gen % 256, scene, 200).
cv::Mat taggedFrame(std::uint64_t generation, int scene);
// The generation a tagged frame names (mod 256), or -1 for a black or foreign frame.
int frameTag(const cv::Mat& frame);
bool isBlack(const cv::Mat& frame);

// Renders on the calling (playback) thread: the frame is published before
// startRender() returns, as if the render had taken `elapsedMs` of the clock's time
// (renderers of one frame run side by side, so the clock ends at the slowest).
class InstantRenderer : public SceneRenderer {
public:
    InstantRenderer(PelkCore& pelkcore, VideoPlayerThread& player, FakeClock* clock, int elapsedMs);
    void startRender(const RenderRequest& request) override;
    void finish() override { ++finished; }

    std::atomic<int> requests{0};
    std::atomic<int> finished{0};
    QList<RenderRequest> received() const;

private:
    PelkCore& m_pelkcore;
    VideoPlayerThread& m_player;
    FakeClock* m_clock;
    int m_elapsedMs;
    mutable std::mutex m_mutex;
    QList<RenderRequest> m_received;
};

// Takes every request and never renders.
class HangingRenderer : public SceneRenderer {
public:
    void startRender(const RenderRequest& request) override;
    void finish() override { ++finished; }
    std::vector<std::uint64_t> generations() const;
    std::atomic<int> finished{0};

private:
    mutable std::mutex m_mutex;
    std::vector<std::uint64_t> m_generations;
};

// Never renders in time: asked for frame n, it delivers its frame of frame n - 1.
class LateRenderer : public SceneRenderer {
public:
    explicit LateRenderer(VideoPlayerThread& player) : m_player(player) {}
    void startRender(const RenderRequest& request) override;
    void finish() override {}
    // Whether the player took each late frame.
    QList<bool> taken;

private:
    VideoPlayerThread& m_player;
    RenderRequest m_previous;
};

// Renders on a thread of its own, as the real renderers do: takes the newest request,
// reads the scene's blocks from the timeline inside the render (as a renderer that
// moves a layer on must), works for workMs(n) milliseconds of real time for its n-th
// render, and publishes. Counts the frames the player refused.
class ThreadedRenderer : public SceneRenderer {
public:
    ThreadedRenderer(PelkCore& pelkcore, VideoPlayerThread& player, std::function<int(int)> workMs);
    ~ThreadedRenderer() override;
    void startRender(const RenderRequest& request) override;
    void finish() override;

    std::atomic<int> rendered{0};
    std::atomic<int> refused{0};
    std::atomic<int> blocksSeen{0};

private:
    void loop();
    PelkCore& m_pelkcore;
    VideoPlayerThread& m_player;
    std::function<int(int)> m_workMs;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_hasRequest = false;
    bool m_quit = false;
    RenderRequest m_request;
    std::thread m_thread;
};

} // namespace fakeplayback
