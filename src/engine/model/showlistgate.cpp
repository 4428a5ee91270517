/*
 * Implements the gate with one mutex and one condition variable that every wait shares. Each
 * change of the pause depth, of the frame or of the render count notifies all waiters, and each
 * wait rechecks its own condition under the lock. pause() raises the depth first, so waits inside
 * a frame return Paused. It then blocks until endFrame() has run and the render count is back to
 * zero.
 */
#include "engine/model/showlistgate.h"

void ShowListGate::pause()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    ++m_pauseDepth;
    m_changed.notify_all();
    // Notifying before waiting lets a playback thread blocked in waitInFrame() see the raised
    // depth, return Paused and end its frame; otherwise pause() could sit out that wait's whole
    // timeout.
    m_changed.wait(lock, [this] { return !m_frameActive && m_activeRenders == 0; });
}

void ShowListGate::resume()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // An unmatched resume() leaves the depth at 0 rather than below it.
    if (m_pauseDepth > 0)
        --m_pauseDepth;
    m_changed.notify_all();
}

bool ShowListGate::isPaused() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pauseDepth > 0;
}

std::uint64_t ShowListGate::beginFrame(const std::function<bool()>& keepRunning)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Woken by resume() and, after keepRunning turned false, by wake().
    m_changed.wait(lock, [&] { return m_pauseDepth == 0 || !keepRunning(); });
    // Checked again because the wait also ends when the depth is 0; a stop wins over a resume, and
    // since m_frame is pre-incremented from 0 no frame gets number 0.
    if (!keepRunning())
        return 0;
    m_frameActive = true;
    return ++m_frame;
}

void ShowListGate::endFrame()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_frameActive = false;
    m_changed.notify_all();
}

namespace {
class SteadyWaitClock : public WaitClock {
public:
    time_point now() const override { return std::chrono::steady_clock::now(); }
    void waitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, time_point deadline) override
    {
        cv.wait_until(lock, deadline);
    }
};
} // namespace

WaitClock& WaitClock::steady()
{
    static SteadyWaitClock clock;
    return clock;
}

bool ShowListGate::waitForRenders(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    WaitClock& clock = WaitClock::steady();
    // Only Paused fails; a timeout returns true, so the caller goes on with whatever renders
    // finished.
    return waitInFrame(done, clock.now() + timeout, clock) != WaitResult::Paused;
}

ShowListGate::WaitResult ShowListGate::waitInFrame(const std::function<bool()>& done, WaitClock::time_point deadline,
                                                   WaitClock& clock)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        // The pause is checked before done(), so a pending pause gives the frame up even when its
        // renders are complete.
        if (m_pauseDepth > 0)
            return WaitResult::Paused;
        if (done())
            return WaitResult::Done;
        if (clock.now() >= deadline)
            return WaitResult::TimedOut;
        clock.waitUntil(lock, m_changed, deadline);
    }
}

void ShowListGate::waitOutsideFrame(const std::function<bool()>& done)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, done);
}

void ShowListGate::wake()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_changed.notify_all();
}

bool ShowListGate::beginRender(std::uint64_t frame)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A render for a frame that was given up is refused, because the frame is no longer active.
    if (m_pauseDepth > 0 || !m_frameActive || frame != m_frame)
        return false;
    ++m_activeRenders;
    return true;
}

void ShowListGate::endRender()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_activeRenders > 0)
        --m_activeRenders;
    m_changed.notify_all();
}

bool ShowListGate::frameInProgress() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_frameActive;
}

int ShowListGate::rendersInProgress() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_activeRenders;
}
