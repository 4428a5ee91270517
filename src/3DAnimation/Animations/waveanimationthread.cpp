/*
 * Runs the projection loop on its own thread: each round projects the patch image, hands it on by
 * projectionReady when shouldHandOver allows, then sleeps kPeriodMs on m_wake. m_stop under
 * m_waitMutex is the only state shared with the GUI thread; startProjection clears it before
 * start(), and stopAndWait sets it, wakes the sleep and joins.
 */
#include "3DAnimation/Animations/waveanimationthread.h"

#include "3DAnimation/Animations/_3danimationalgorithms.h"
#include "engine/model/pelkcore.h"

#include <chrono>

WaveAnimationThread::WaveAnimationThread(PelkCore* pelkcore, QObject* parent) : QThread(parent), pelkcore(pelkcore) {}

WaveAnimationThread::~WaveAnimationThread()
{
    stopAndWait();
}

void WaveAnimationThread::startProjection()
{
    if (isRunning())
        return;
    {
        std::lock_guard<std::mutex> lock(m_waitMutex);
        // Cleared before start(), so a loop that was stopped earlier runs again instead of leaving
        // at once.
        m_stop = false;
    }
    start();
}

void WaveAnimationThread::stopAndWait()
{
    {
        std::lock_guard<std::mutex> lock(m_waitMutex);
        m_stop = true;
    }
    m_wake.notify_all();
    wait();
    // run() took the mutex last; taking it here makes its end visible to the
    // race checkers, which cannot see into QThread::wait.
    std::lock_guard<std::mutex> lock(m_waitMutex);
}

bool WaveAnimationThread::shouldHandOver(const QImage& image) const
{
    if (image.isNull() || image.format() == QImage::Format_ARGB32_Premultiplied)
        return false;
    if (image.width() < 1 || image.width() > 99999 || image.height() < 1 || image.height() > 99999)
        return false;
    std::lock_guard<std::mutex> lock(pelkcore->settingsMutex);
    return !pelkcore->animationSettings.hideBackground;
}

void WaveAnimationThread::run()
{
    std::unique_lock<std::mutex> lock(m_waitMutex);
    while (!m_stop) {
        // Released during the projection so that stopAndWait can set m_stop without waiting out a
        // whole round.
        lock.unlock();
        const QImage image = _3dAnimationAlgorithms::CreateVideoBase(pelkcore);
        if (shouldHandOver(image))
            emit projectionReady(image);
        lock.lock();
        m_wake.wait_for(lock, std::chrono::milliseconds(kPeriodMs), [this] { return m_stop; });
    }
}
