#pragma once
// The animation editor's preview threads, one per animation kind that has a
// preview, of which at most one runs. Switching stops the running thread and
// waits until it has left its loop before the next one starts, so two kinds
// never draw the running state or feed the LEDs at once. Destruction stops and
// joins them all. GUI thread only.

#include "Animations/animationpreviewkinds.h"
#include "Animations/animationpreviewthread.h"

#include <map>
#include <memory>
#include <vector>

class AnimationPreviewThreads {
public:
    AnimationPreviewThreads(PelkCore* pelkcore, FrameSink* patchPanel, const AnimationAlgorithms::SamplingFunction& sampler,
                            const std::vector<PreviewKind>& kinds = animationPreviewKinds());
    ~AnimationPreviewThreads();
    AnimationPreviewThreads(const AnimationPreviewThreads&) = delete;
    AnimationPreviewThreads& operator=(const AnimationPreviewThreads&) = delete;

    // Stops every preview thread and waits until each has finished.
    void stopAll();
    // Stops every preview thread, then starts the one of kind. False when the
    // kind has no preview (None, the interactive spectrum, image, camera).
    bool select(pelk::VideoAnimationType kind);
    // The kind's preview thread, or null.
    AnimationPreviewThread* thread(pelk::VideoAnimationType kind) const;
    // Preview threads whose loop is still running (0 or 1 after select/stopAll).
    int runningCount() const;

private:
    std::map<int, std::unique_ptr<AnimationPreviewThread>> m_threads;
};
