#pragma once
// What the particle settings windows (bubbles, rain, balls) do to the particles
// already running, so that a change shows at once. Call inside
// PreviewExclusion::editRunningState().

#include "engine/drawing/animationalgorithms.h"
#include "engine/drawing/animationdrawing.h"
#include "engine/drawing/animationrandom.h"
#include "Animations/previewexclusion.h"

#include <QColor>

#include <functional>

namespace particleedits {

// Every particle gets a random colour, or the chosen one (red, green, blue, 0).
template <class List>
void recolour(List& particles, bool random, const QColor& chosen)
{
    for (auto& p : particles)
        p.color = random ? AnimationAlgorithms::getRandomColor() : animdraw::rgbOf(chosen);
}

// A random number from lowest to lowest + width - 1; a width below 1 counts as 1.
inline int drawFrom(int lowest, int width)
{
    return lowest + AnimationRandom::bounded(width);
}

// A settings field's after hook that rewrites every particle of one list of
// the running state, between two drawing steps, from the settings as stored.
template <class P>
std::function<void(int)> eachParticle(const PreviewExclusion* exclusion,
                                      QVector<P> pelk::AnimationDynamicParams::*list,
                                      std::function<void(const pelk::AnimationSettings&, P&)> rewrite)
{
    return [=](int) {
        exclusion->editRunningState([&](const pelk::AnimationSettings& s, pelk::AnimationDynamicParams& d) {
            for (P& p : d.*list)
                rewrite(s, p);
        });
    };
}

} // namespace particleedits
