#pragma once
// The patch image projected by the model's three angles: the image lies in the
// plane z = 0 and is turned onto the screen plane (_3DEngine_test).

#include <QImage>
#include <QSize>

class PelkCore;

class _3dAnimationAlgorithms {
public:
    _3dAnimationAlgorithms() = default;

    // Any thread: the current patch image projected by the model's angles and
    // scaled to the stage's patch panel; a null image when there is no patch
    // image yet or no patch panel on the stage. Reads the model only through its
    // hand-overs (the image under patchImageMutex, the angles' atomics, the stage
    // snapshot), so it never touches a widget.
    static QImage CreateVideoBase(PelkCore* pelkcore);

    // The projection itself: source projected by (a, b, c) onto a transparent
    // canvas, flipped so that up is up, then scaled to target (nearest pixel,
    // aspect ignored). Null for a null source or an empty target.
    static QImage project(const QImage& source, float a, float b, float c, const QSize& target);
};
