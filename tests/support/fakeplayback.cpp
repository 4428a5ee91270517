/*
 * Test doubles for the playback loop. FakeClock keeps time as atomic nanoseconds that only move
 * forward, and it jumps straight to a wait's deadline instead of sleeping. Each renderer passes a
 * request through showGate.beginRender/endRender and publishes a tagged frame to the player. The
 * tag records the generation and scene in pixel (0,0), so a test can tell from the frame which
 * request produced it.
 */
#include "fakeplayback.h"

#include "VideoPlayer/videoblockwindow.h"
#include "engine/playback/videoplayerthread.h"
#include "engine/model/pelkcore.h"

namespace fakeplayback {

WaitClock::time_point FakeClock::now() const
{
    return time_point(std::chrono::nanoseconds(m_nowNs.load()));
}

// Time only moves forward: with now at 1.2 s, advanceTo(1.1 s) changes nothing. On failure,
// compare_exchange_weak reloads current, so the loop stops as soon as another thread has already
// passed the target.
void FakeClock::advanceTo(time_point t)
{
    const std::int64_t target = std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
    std::int64_t current = m_nowNs.load();
    while (current < target && !m_nowNs.compare_exchange_weak(current, target)) {
    }
}

// The lock and condition variable are ignored. A deadline already reached returns at once and
// records nothing. Otherwise time jumps to the deadline: from 1000 ms with a deadline of 1040 ms,
// 40 is recorded.
void FakeClock::waitUntil(std::unique_lock<std::mutex>&, std::condition_variable&, time_point deadline)
{
    const time_point before = now();
    if (deadline <= before)
        return;
    advanceTo(deadline);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_waits.append(ms(deadline - before));
}

QList<int> FakeClock::waits() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_waits;
}

// duration_cast truncates, so 1.9 ms gives 1.
int FakeClock::ms(std::chrono::steady_clock::duration d)
{
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
}

cv::Mat taggedFrame(std::uint64_t generation, int scene)
{
    return cv::Mat(4, 4, CV_8UC3, cv::Scalar(double(generation % 256), scene, 200));
}

// Only pixel (0,0) of an 8-bit three-channel frame is read, and the third channel must hold the
// marker 200. Generation 300 is tagged and read back as 44.
int frameTag(const cv::Mat& frame)
{
    if (frame.empty() || frame.type() != CV_8UC3)
        return -1;
    const cv::Vec3b p = frame.at<cv::Vec3b>(0, 0);
    return p[2] == 200 ? p[0] : -1;
}

bool isBlack(const cv::Mat& frame)
{
    // reshape(1) views the three channels as one, which countNonZero needs. An empty frame does
    // not count as black.
    return !frame.empty() && cv::countNonZero(frame.reshape(1)) == 0;
}

// emplace keeps an existing entry, so the first renderer to ask fixes a generation's start time.
// Two renderers taking 10 and 30 ms from 1000 ms therefore leave the clock at 1030 ms.
WaitClock::time_point FakeClock::frameStart(std::uint64_t generation)
{
    const time_point current = now();
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_frameStart.emplace(generation, current).first->second;
}

InstantRenderer::InstantRenderer(PelkCore& pelkcore, VideoPlayerThread& player, FakeClock* clock, int elapsedMs)
    : m_pelkcore(pelkcore), m_player(player), m_clock(clock), m_elapsedMs(elapsedMs)
{
}

// Every request is counted and recorded before the gate is asked. A refused request publishes
// nothing and does not call endRender.
void InstantRenderer::startRender(const RenderRequest& request)
{
    ++requests;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_received.append(request);
    }
    if (!m_pelkcore.showGate.beginRender(request.generation))
        return;
    if (m_clock)
        m_clock->advanceTo(m_clock->frameStart(request.generation) + std::chrono::milliseconds(m_elapsedMs));
    m_player.publishFrame(request.scene, request.generation, taggedFrame(request.generation, request.scene),
                          m_elapsedMs);
    m_pelkcore.showGate.endRender();
}

QList<RenderRequest> InstantRenderer::received() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_received;
}

void HangingRenderer::startRender(const RenderRequest& request)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_generations.push_back(request.generation);
}

std::vector<std::uint64_t> HangingRenderer::generations() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_generations;
}

// A stored request with generation 0 is skipped. Otherwise the request from the previous call is
// published now, with 1 ms elapsed, and whether the player took it goes into taken.
void LateRenderer::startRender(const RenderRequest& request)
{
    if (m_previous.generation != 0)
        taken << m_player.publishFrame(m_previous.scene, m_previous.generation,
                                       taggedFrame(m_previous.generation, m_previous.scene), 1);
    m_previous = request;
}

// m_thread is the last member declared, so all the state loop() uses is built before the thread
// starts.
ThreadedRenderer::ThreadedRenderer(PelkCore& pelkcore, VideoPlayerThread& player, std::function<int(int)> workMs)
    : m_pelkcore(pelkcore), m_player(player), m_workMs(std::move(workMs)), m_thread([this] { loop(); })
{
}

ThreadedRenderer::~ThreadedRenderer()
{
    finish();
}

// A pending request that has not been picked up yet is overwritten, so only the newest request is
// rendered.
void ThreadedRenderer::startRender(const RenderRequest& request)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_request = request;
    m_hasRequest = true;
    m_wake.notify_all();
}

void ThreadedRenderer::finish()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_quit = true;
        m_wake.notify_all();
    }
    if (m_thread.joinable())
        m_thread.join();
}

// Quitting is checked before the request, so a pending request is dropped on finish(). n counts
// only the renders that the gate let through.
void ThreadedRenderer::loop()
{
    int n = 0;
    for (;;) {
        RenderRequest request;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_hasRequest || m_quit; });
            if (m_quit)
                return;
            request = m_request;
            m_hasRequest = false;
        }
        if (!m_pelkcore.showGate.beginRender(request.generation))
            continue;
        // Inside a render the timeline lists stay still; the blocks' values are read whole.
        int seen = 0;
        for (const PelkCore::VideoEditItem& layer : std::as_const(m_pelkcore.videoEditItems)) {
            // A scene with no selected window gives -1, and an index outside blockWindows is also
            // skipped.
            const int index = layer.selectedWindowIndex.value(request.scene, -1);
            if (index >= 0 && index < layer.blockWindows.size()) {
                const BlockValues v = layer.blockWindows[index]->values();
                seen += v.path.isEmpty() ? 0 : 1;
            }
        }
        blocksSeen += seen;
        std::this_thread::sleep_for(std::chrono::milliseconds(m_workMs(n++)));
        if (m_player.publishFrame(request.scene, request.generation, taggedFrame(request.generation, request.scene), 1))
            ++rendered;
        else
            ++refused;
        m_pelkcore.showGate.endRender();
    }
}

} // namespace fakeplayback
