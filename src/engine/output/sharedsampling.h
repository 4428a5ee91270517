#pragma once
// Shares a frame's LED sampling between the output pass and a helper thread. The LEDs
// are cut into chunks; the pass takes them from the first on, as it needs them, and the
// helper from the last one down, until they meet. Before the pass uses LEDs [0, end) it
// asks for them (ensure()): it samples the chunks it needs that the helper has not
// taken, and waits only for the one the helper may still be on. Each paints its own
// chunks' pixels of the LED picture, unless two LEDs share a cell: then only the pass
// paints, in LED order, as one thread would.
//
// One caller thread (the one running the output pass). The sampler is the helper's
// from start() until finish() returns; the caller must not begin() another frame in
// between. Small frames are sampled by the caller alone. Where the pass has to wait
// for the helper (its last chunk, or its leaving the frame) it sleeps on a condition
// that the helper notifies as it leaves the frame (right after its last chunk), so a
// helper that is preempted costs the pass no time slice.

#include "engine/output/ledsampler.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class SharedSampling {
public:
    static constexpr int kChunk = 2048;
    // Frames with fewer chunks than this are not shared: waking a thread costs more.
    static constexpr int kMinChunks = 4;

    explicit SharedSampling(LedSampler& sampler);
    ~SharedSampling();
    SharedSampling(const SharedSampling&) = delete;
    SharedSampling& operator=(const SharedSampling&) = delete;

    // After sampler.begin(): the frame has this many LEDs.
    void start(int count);
    // Returns when LEDs [0, end) are sampled and painted.
    void ensure(int end);
    // Returns when the whole frame is sampled and painted and the helper has left it.
    void finish();

    // Tests: called by the helper once it has taken a chunk, before it samples it, and
    // by the pass just before it sleeps waiting for the helper's chunk. Set while no
    // frame is shared.
    struct Hooks {
        std::function<void(int chunk)> helperTook;
        std::function<void()> passWaits;
    };
    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }

private:
    void run();
    // Samples chunk c's colours, and paints them when asked.
    void sampleChunk(int c, bool paint);
    void paintChunk(int c);
    // The pass: sleeps until the helper has written chunk c, its last of the frame.
    void waitForHelper(int c);

    LedSampler& m_sampler;
    int m_count = 0;
    int m_chunks = 0;       // the frame's chunks (written while the helper is idle)
    int m_ready = 0;        // the caller's own: chunks [0, m_ready) are sampled and painted
    bool m_shared = false;  // the helper was woken for this frame
    bool m_apart = true;    // LedSampler::paintsApart() of the frame
    std::unique_ptr<std::atomic<bool>[]> m_done; // per chunk: its colours are written
    int m_capacity = 0;
    // Chunks taken by both: each takes one only while this stays below m_chunks, so the
    // pass's (from the front) and the helper's (from the back) never overlap.
    std::atomic<int> m_taken{0};

    std::mutex m_mutex;
    std::condition_variable m_wake;   // the helper waits for a frame or the stop
    std::condition_variable m_passed; // the pass waits for the helper to leave the frame
    quint64 m_frame = 0;       // frames shared so far (m_mutex)
    quint64 m_helperFrame = 0; // the last frame the helper took or may no longer take (m_mutex)
    bool m_helperBusy = false; // the helper is in a frame (m_mutex)
    bool m_stop = false;       // (m_mutex)
    Hooks m_hooks;
    std::thread m_thread;
};
