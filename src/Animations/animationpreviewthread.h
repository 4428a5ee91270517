#pragma once
// The animation editor's live preview of one animation kind: a frame loop that
// draws the kind from a copy of the shared settings, hands each frame to the
// editor's panels and the LEDs, and paces itself by the frame delay. Every kind
// runs this one loop; a PreviewKind says what differs.
//
// Threads: the GUI thread constructs, starts (startPreview) and destroys; stop()
// may be called from any thread and interrupts the pacing wait at once; the loop
// runs on the preview thread. The running state is drawn under
// PelkCore::dynamicParamsMutex, the settings are read as a copy.

#include "engine/drawing/animationalgorithms.h"

#include <QThread>
#include <opencv2/core.hpp>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

class FrameSink;
class PelkCore;

enum class PreviewPacing {
    // Frame period max(25 ms, delay).
    Period25,
    // Frame period max(1 ms, delay): the screen capture.
    Period1,
    // A fixed 50 ms pause after each frame.
    Fixed50
};

// Milliseconds to wait after a frame whose work took elapsedMs, for the settings'
// delay; 0 when the frame already used up its period (no catch-up).
int previewPauseMs(PreviewPacing pacing, qint64 elapsedMs, int delay);

struct PreviewKind {
    using Draw = std::function<void(PelkCore* pelkcore, const pelk::AnimationSettings& settings, cv::Mat* frame,
                                    pelk::AnimationDynamicParams* state)>;
    pelk::VideoAnimationType kind = pelk::None;
    // One drawing step; called with the running state locked.
    Draw draw;
    PreviewPacing pacing = PreviewPacing::Period25;
    // Scrolling text: each start lets the text enter at the right edge.
    bool restartsTextAtRightEdge = false;
    // Audio spectrum: draws only while the audio play flag is set, and moves the
    // audio position on by one 30 ms window per drawn frame.
    bool followsAudio = false;
};

class AnimationPreviewThread : public QThread {
    Q_OBJECT
public:
    // Milliseconds between the start and the first frame.
    static constexpr int kStartPauseMs = 200;
    // Audio position step per drawn frame.
    static constexpr double kAudioStepMs = 30.0;

    AnimationPreviewThread(PelkCore* pelkcore, FrameSink* patchPanel, AnimationAlgorithms::SamplingFunction sampler, PreviewKind kind,
                           QObject* parent = nullptr);
    // Stops the loop and waits for it.
    ~AnimationPreviewThread() override;

    const PreviewKind& kind() const { return m_kind; }

    // GUI thread: starts the loop on a new thread. False (and nothing started)
    // while the previous run has not finished: stop() and wait() first.
    bool startPreview();
    // Any thread: asks the loop to end. A pause in progress ends at once; a frame
    // being drawn is finished and handed over first.
    void stop();
    // True from startPreview() until stop().
    bool isPreviewRunning() const { return m_running.load(); }
    // Frames drawn since construction.
    int framesDrawn() const { return m_framesDrawn.load(); }

protected:
    void run() override;

private:
    // Waits ms milliseconds on the monotonic clock or until stop(); false once stopped.
    bool pause(int ms);
    void drawFrame(const pelk::AnimationSettings& settings);

    FrameSink* lbl_Patch;
    PelkCore* pelkcore;
    const PreviewKind m_kind;
    AnimationAlgorithms::SamplingFunction GetSumRGBValueFunc;
    // Preview thread only (between start and finish).
    cv::Mat m_frame;
    std::atomic<bool> m_running{false};
    std::atomic<int> m_framesDrawn{0};
    // Pairs with m_wake so that a stop cannot slip between the test and the wait.
    std::mutex m_waitMutex;
    std::condition_variable m_wake;
};
