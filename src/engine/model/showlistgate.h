#pragma once
// The hand-over between the GUI thread, which edits the lists of the show (layers,
// blocks, scenes, their frames, clips), and the playback thread and scene renderers,
// which walk them.
//
// The GUI thread pauses before an edit. The pause is granted as soon as no frame and
// no render is in progress: a frame that is still waiting for its renderers is given
// up at once (it is dropped, as a late frame is), and renders already running finish
// on their own threads. The GUI thread therefore never waits for anything it must do
// itself, such as starting a renderer, and waits at most for one render and one
// sampling pass. Renders the GUI would start for a frame that was given up are
// refused by beginRender().

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

// The time source of the playback waits. The real one is the monotonic clock; tests
// install one whose time moves only when a wait would block, so pacing and timeouts
// run without real delays.
class WaitClock {
public:
    using time_point = std::chrono::steady_clock::time_point;
    virtual ~WaitClock() = default;
    virtual time_point now() const = 0;
    // Waits on cv (lock held) until notified or the deadline passes; may wake early.
    virtual void waitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, time_point deadline) = 0;
    // The monotonic clock.
    static WaitClock& steady();
};

class ShowListGate {
public:
    // --- GUI thread ---
    // Blocks until no frame or render is in progress and holds new ones off until the
    // matching resume(). Pauses nest.
    void pause();
    void resume();
    bool isPaused() const;

    // RAII pause for one edit of the lists.
    class PauseScope {
    public:
        explicit PauseScope(ShowListGate& gate) : m_gate(gate) { m_gate.pause(); }
        ~PauseScope() { m_gate.resume(); }
        PauseScope(const PauseScope&) = delete;
        PauseScope& operator=(const PauseScope&) = delete;

    private:
        ShowListGate& m_gate;
    };

    // --- playback thread ---
    // Starts a frame; waits while paused. Returns 0 when keepRunning turned false while
    // waiting, else the frame's number (never 0).
    std::uint64_t beginFrame(const std::function<bool()>& keepRunning);
    void endFrame();
    // Waits until done() holds, the timeout passes or a pause is requested. Returns
    // false when the frame must be given up because of a pause.
    bool waitForRenders(const std::function<bool()>& done, std::chrono::milliseconds timeout);
    // The general form: waits on the given clock until done() holds (Done), the deadline
    // passes (TimedOut) or a pause is requested (Paused: the frame must be given up).
    enum class WaitResult { Done, TimedOut, Paused };
    WaitResult waitInFrame(const std::function<bool()>& done, WaitClock::time_point deadline, WaitClock& clock);
    // Waits, outside a frame, until done() holds; woken by wake() and by any change of
    // the gate (the playback loop's pause wait). done() is called under the gate's lock.
    void waitOutsideFrame(const std::function<bool()>& done);
    // Wakes every wait of the gate (beginFrame(), waitInFrame(), waitOutsideFrame()); whoever
    // changes what a wait's condition reads (a stop request, the play flag) calls it after
    // the change.
    void wake();

    // --- renderer (started by the GUI thread on the playback thread's request) ---
    // True when the render of the given frame may run now; then endRender() must follow.
    bool beginRender(std::uint64_t frame);
    void endRender();

    // State for tests and diagnostics.
    bool frameInProgress() const;
    int rendersInProgress() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_pauseDepth = 0;
    bool m_frameActive = false;
    int m_activeRenders = 0;
    std::uint64_t m_frame = 0;
};
