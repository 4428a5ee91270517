// The pause hand-over between the GUI thread and the playback thread and renderers.
#include "engine/model/showlistgate.h"

#include <QtTest>

#include <atomic>
#include <chrono>
#include <thread>

using namespace std::chrono_literals;

// Each slot plays one side of the gate: a GUI thread that calls pause and resume, a playback
// thread that brackets a frame with beginFrame and endFrame and waits for renders, and renderer
// threads that bracket their work with beginRender and endRender.
class TestShowListGate : public QObject {
    Q_OBJECT
private slots:
    void pauseIsImmediateWhenIdle();
    void pauseGivesUpFrameWaitingForRenderers();
    void pauseWaitsForRunningRender();
    void staleOrPausedRenderIsRefused();
    void frameWaitsWhilePausedAndStopsOnRequest();
    void nestedPauses();
    void stressNoListTouchedDuringPause();
};

void TestShowListGate::pauseIsImmediateWhenIdle()
{
    ShowListGate gate;
    const auto t0 = std::chrono::steady_clock::now();
    {
        // PauseScope pauses in its constructor and resumes when the block ends, which the check
        // after the block confirms.
        ShowListGate::PauseScope pause(gate);
        QVERIFY(gate.isPaused());
    }
    QVERIFY(!gate.isPaused());
    QVERIFY(std::chrono::steady_clock::now() - t0 < 1s);
}

void TestShowListGate::pauseGivesUpFrameWaitingForRenderers()
{
    // The playback thread waits for a renderer that only the GUI thread could start.
    // A pause from the GUI thread must not wait for it (that would deadlock until the
    // 3-second render timeout): the frame is given up.
    ShowListGate gate;
    std::atomic<bool> gaveUp{false};
    std::atomic<bool> waiting{false};
    std::thread playback([&] {
        // beginFrame takes a keep-running predicate and gives back a frame number; zero means no
        // frame was started.
        const auto frame = gate.beginFrame([] { return true; });
        QVERIFY(frame != 0);
        waiting = true;
        // The predicate is never true, so only the 3000 ms timeout or the pause can end this wait.
        // A false return is recorded as giving the frame up.
        const bool rendered = gate.waitForRenders([] { return false; }, 3000ms);
        gaveUp = !rendered;
        gate.endFrame();
    });
    // Polls until playback is inside waitForRenders, so the pause meets that wait and not
    // beginFrame.
    QTRY_VERIFY(waiting.load());
    const auto t0 = std::chrono::steady_clock::now();
    gate.pause();
    const auto waited = std::chrono::steady_clock::now() - t0;
    gate.resume();
    playback.join();
    QVERIFY(gaveUp.load());
    QVERIFY2(waited < 1000ms, "pause waited for the render timeout");
}

void TestShowListGate::pauseWaitsForRunningRender()
{
    ShowListGate gate;
    const auto frame = gate.beginFrame([] { return true; });
    // The render is opened on this thread before the renderer thread exists, so it is already
    // running when pause is called.
    QVERIFY(gate.beginRender(frame));
    std::atomic<bool> renderDone{false};
    std::atomic<bool> pausedWhileRendering{false};
    std::thread renderer([&] {
        std::this_thread::sleep_for(100ms);
        renderDone = true;
        gate.endRender();
    });
    std::thread playback([&] {
        gate.waitForRenders([&] { return renderDone.load(); }, 3000ms);
        gate.endFrame();
    });
    gate.pause();
    // False here means pause returned only after the renderer had set renderDone and called
    // endRender.
    pausedWhileRendering = !renderDone.load();
    gate.resume();
    renderer.join();
    playback.join();
    QVERIFY(!pausedWhileRendering.load());
    QCOMPARE(gate.rendersInProgress(), 0);
    QVERIFY(!gate.frameInProgress());
}

void TestShowListGate::staleOrPausedRenderIsRefused()
{
    ShowListGate gate;
    // beginRender is accepted only for the frame now in progress, and only while the gate is not
    // paused.
    QVERIFY(!gate.beginRender(1)); // no frame yet
    const auto first = gate.beginFrame([] { return true; });
    gate.endFrame();
    QVERIFY(!gate.beginRender(first)); // frame over
    const auto second = gate.beginFrame([] { return true; });
    QVERIFY(!gate.beginRender(first)); // request of an earlier frame
    QVERIFY(gate.beginRender(second));
    gate.endRender();
    gate.endFrame();
    gate.pause();
    QVERIFY(!gate.beginRender(second));
    gate.resume();
}

void TestShowListGate::frameWaitsWhilePausedAndStopsOnRequest()
{
    ShowListGate gate;
    gate.pause();
    std::atomic<bool> running{true};
    std::atomic<quint64> result{99};
    // 99 stays in result until beginFrame returns, so it shows the call is still blocked.
    std::thread playback([&] { result = gate.beginFrame([&] { return running.load(); }); });
    std::this_thread::sleep_for(100ms);
    QCOMPARE(result.load(), quint64(99)); // still waiting
    running = false;
    // wake makes the blocked beginFrame look at its predicate again; now false, it returns 0
    // instead of waiting for resume.
    gate.wake();
    playback.join();
    QCOMPARE(result.load(), quint64(0));
    gate.resume();
    QVERIFY(gate.beginFrame([] { return true; }) != 0);
    gate.endFrame();
}

void TestShowListGate::nestedPauses()
{
    ShowListGate gate;
    // Pauses are counted: each pause needs its own resume before isPaused turns false.
    gate.pause();
    gate.pause();
    gate.resume();
    QVERIFY(gate.isPaused());
    gate.resume();
    QVERIFY(!gate.isPaused());
    gate.resume(); // an extra resume is harmless
    QVERIFY(!gate.isPaused());
}

void TestShowListGate::stressNoListTouchedDuringPause()
{
    // A playback thread and renderer threads walk a list while the GUI thread edits it
    // under pauses; the sanitizers catch any overlap.
    ShowListGate gate;
    std::vector<int> list(100, 1);
    std::atomic<bool> running{true};
    std::atomic<long> frames{0};
    std::thread playback([&] {
        while (running) {
            const auto frame = gate.beginFrame([&] { return running.load(); });
            // Zero comes back once running is false, which ends the loop.
            if (!frame)
                break;
            std::atomic<int> done{0};
            std::thread renderer([&] {
                // beginRender can refuse, for instance once the frame has been given up to a
                // pause. The renderer then skips the list but still sets done.
                if (gate.beginRender(frame)) {
                    long sum = 0;
                    for (int v : list)
                        sum += v;
                    QVERIFY(sum > 0);
                    gate.endRender();
                }
                done = 1;
            });
            // The result is not checked; join below waits for the renderer either way.
            gate.waitForRenders([&] { return done.load() == 1; }, 3000ms);
            renderer.join();
            long sum = 0;
            for (int v : list)
                sum += v;
            QVERIFY(sum > 0);
            gate.endFrame();
            ++frames;
        }
    });
    for (int i = 0; i < 200; ++i) {
        {
            ShowListGate::PauseScope pause(gate);
            // Each edit resizes the list to between 50 and 109 elements (i % 60), so overlapping
            // readers would race on its storage.
            list.assign(50 + i % 60, 1);
        }
        std::this_thread::sleep_for(1ms); // the GUI thread's other work between edits
    }
    running = false;
    // running must be false before wake, or a beginFrame blocked by the last pause would keep
    // waiting.
    gate.wake();
    playback.join();
    QVERIFY(frames > 0);
}

QTEST_GUILESS_MAIN(TestShowListGate)
#include "tst_showlistgate.moc"
