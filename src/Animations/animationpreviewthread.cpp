/*
 * Runs one kind's preview loop: run() takes a settings copy, draws under the running-state lock,
 * hands the frame over, fits the frame to the settings' size, and sleeps for the pacing period.
 * The sleep is a condition wait on m_waitMutex, and startPreview and stop set m_running under that
 * mutex, so stop() cuts any wait short. previewPauseMs turns the pacing, the frame's work time and
 * the delay into that wait.
 */
#include "Animations/animationpreviewthread.h"

#include "engine/drawing/animationpause.h"
#include "engine/drawing/previewhandover.h"
#include "engine/model/pelkcore.h"

#include <QDebug>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <chrono>

// Example: Period25 with delay 10 and 5 ms of work gives a period of 25 and a wait of 20; delay 40
// with 50 ms of work gives 0. Fixed50 ignores both and always waits 50.
int previewPauseMs(PreviewPacing pacing, qint64 elapsedMs, int delay)
{
    switch (pacing) {
    case PreviewPacing::Fixed50:
        return 50;
    case PreviewPacing::Period1:
    case PreviewPacing::Period25: {
        const int shortest = pacing == PreviewPacing::Period1 ? 1 : 25;
        const qint64 period = std::max(delay, shortest);
        return elapsedMs < period ? int(period - elapsedMs) : 0;
    }
    }
    // Reached only for a pacing value outside the enum.
    return 0;
}

AnimationPreviewThread::AnimationPreviewThread(PelkCore* pelkcore, FrameSink* patchPanel, AnimationAlgorithms::SamplingFunction sampler,
                                               PreviewKind kind, QObject* parent)
    : QThread(parent), lbl_Patch(patchPanel), pelkcore(pelkcore), m_kind(std::move(kind)),
      GetSumRGBValueFunc(std::move(sampler))
{
}

AnimationPreviewThread::~AnimationPreviewThread()
{
    // stop() must come first: the loop leaves only once m_running is false, so wait() alone would
    // block.
    stop();
    wait();
}

bool AnimationPreviewThread::startPreview()
{
    // isRunning is the thread's own state, so a stopped loop that has not returned yet still
    // refuses; m_running is set before start() so the loop's first test sees true.
    if (isRunning())
        return false;
    {
        std::lock_guard<std::mutex> lock(m_waitMutex);
        m_running = true;
    }
    start();
    return true;
}

void AnimationPreviewThread::stop()
{
    {
        // Clearing the flag under the mutex that pause() waits on means a waiter cannot test the
        // flag, miss the notify and then sleep the full period.
        std::lock_guard<std::mutex> lock(m_waitMutex);
        m_running = false;
    }
    m_wake.notify_all();
}

bool AnimationPreviewThread::pause(int ms)
{
    std::unique_lock<std::mutex> lock(m_waitMutex);
    // With ms of 0 or less no wait happens and only the flag is reported; the predicate also
    // absorbs spurious wakeups.
    if (ms > 0)
        m_wake.wait_until(lock, std::chrono::steady_clock::now() + std::chrono::milliseconds(ms),
                          [this] { return !m_running.load(); });
    return m_running.load();
}

void AnimationPreviewThread::drawFrame(const pelk::AnimationSettings& settings)
{
    // Held across the draw and the audio step, so code taking the same mutex never sees a
    // half-updated running state.
    std::lock_guard<std::mutex> lock(pelkcore->dynamicParamsMutex);
    // A pause inside the drawing (the smooth line) ends at once on stop().
    AnimationPause::Scope pauses([this](int ms) { pause(ms); });
    try {
        m_kind.draw(pelkcore, settings, &m_frame, &pelkcore->animationDynamicParams);
    } catch (const std::exception& e) {
        // A value no settings window should allow: show black rather than end the program.
        qWarning() << "Animation preview: drawing failed:" << e.what();
        // Keeps the frame's size (at least 1x1) but forces three channels.
        m_frame = cv::Mat::zeros(std::max(m_frame.rows, 1), std::max(m_frame.cols, 1), CV_8UC3);
    }
    // The audio position moves 30 ms per drawn frame whatever the real frame period was.
    if (m_kind.followsAudio)
        pelkcore->animationDynamicParams.currMsec += kAudioStepMs;
    ++m_framesDrawn;
}

void AnimationPreviewThread::run()
{
    using Clock = std::chrono::steady_clock;
    // The loop works on its own copy, refreshed at the start of every frame, so settings edits
    // take effect on the next frame.
    pelk::AnimationSettings settings = pelkcore->animationSettingsCopy();
    auto frameSize = [](const pelk::AnimationSettings& s) { return cv::Size(std::max(s.width, 1), std::max(s.height, 1)); };
    m_frame = cv::Mat::zeros(frameSize(settings), CV_8UC3);
    // The text position is put on the last column before the first frame, once per start.
    if (m_kind.restartsTextAtRightEdge) {
        std::lock_guard<std::mutex> lock(pelkcore->dynamicParamsMutex);
        pelkcore->animationDynamicParams.pos = m_frame.cols - 1;
    }
    // A stop during the 200 ms start pause ends the run without drawing a frame.
    if (!pause(kStartPauseMs))
        return;
    while (m_running.load()) {
        const auto begun = Clock::now();
        settings = pelkcore->animationSettingsCopy();
        // While idle, elapsed is passed as 0, so the spectrum waits the full max(25, delay) each
        // turn.
        if (m_kind.followsAudio && !settings.audioSetting.play) {
            // Nothing to draw until a file plays: idle at the frame period.
            if (!pause(previewPauseMs(PreviewPacing::Period25, 0, settings.delay)))
                break;
            continue;
        }
        drawFrame(settings);
        handOverPreviewFrame(pelkcore, lbl_Patch, &m_frame, settings.hideBackground, GetSumRGBValueFunc);
        // Fitting after the handover gives the next draw the new size; a change from 64x32 to
        // 128x64 scales the old picture rather than clearing it.
        const cv::Size wanted = frameSize(settings);
        if (m_frame.size() != wanted) {
            if (m_frame.empty())
                m_frame = cv::Mat::zeros(wanted, CV_8UC3);
            else
                cv::resize(m_frame, m_frame, wanted, 0, 0, cv::INTER_LINEAR);
        }
        const qint64 elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - begun).count();
        if (!pause(previewPauseMs(m_kind.pacing, elapsed, settings.delay)))
            break;
    }
}
