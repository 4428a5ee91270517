#pragma once
// What the particle settings windows (bubbles, rain, balls) do to the particles
// already running, so that a change shows at once. Call inside
// PreviewExclusion::editRunningState().

#include "Animations/animationalgorithms.h"
#include "Animations/animationdrawing.h"
#include "Animations/animationrandom.h"

#include <QColor>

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

} // namespace particleedits
