/*
 * Owns one preview thread per kind, keyed by the kind's int value. select stops and joins every
 * thread before starting the chosen one, so afterwards at most one loop runs; destruction stops
 * and joins them all the same way.
 */
#include "Animations/animationpreviewthreads.h"

AnimationPreviewThreads::AnimationPreviewThreads(PelkCore* pelkcore, FrameSink* patchPanel,
                                                 const AnimationAlgorithms::SamplingFunction& sampler,
                                                 const std::vector<PreviewKind>& kinds)
{
    // A later entry with the same kind replaces the earlier one, whose thread is destroyed here,
    // before any was started.
    for (const PreviewKind& kind : kinds)
        m_threads[int(kind.kind)] = std::make_unique<AnimationPreviewThread>(pelkcore, patchPanel, sampler, kind);
}

AnimationPreviewThreads::~AnimationPreviewThreads()
{
    stopAll();
}

void AnimationPreviewThreads::stopAll()
{
    // Ask all first, so their pauses end together, then join each.
    for (auto& entry : m_threads)
        entry.second->stop();
    for (auto& entry : m_threads)
        entry.second->wait();
}

bool AnimationPreviewThreads::select(pelk::VideoAnimationType kind)
{
    // A kind without a thread still stops everything and then returns false.
    stopAll();
    AnimationPreviewThread* chosen = thread(kind);
    return chosen && chosen->startPreview();
}

AnimationPreviewThread* AnimationPreviewThreads::thread(pelk::VideoAnimationType kind) const
{
    const auto found = m_threads.find(int(kind));
    return found == m_threads.end() ? nullptr : found->second.get();
}

int AnimationPreviewThreads::runningCount() const
{
    int count = 0;
    for (const auto& entry : m_threads)
        count += entry.second->isRunning() ? 1 : 0;
    return count;
}
