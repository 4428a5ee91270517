#pragma once
// What the preview loop of each animation kind differs in: the drawing, the
// pacing and the two special starts. Kinds without a preview (None, the
// interactive spectrum, the image clip, the camera) are not listed.

#include "Animations/animationpreviewthread.h"

#include <vector>

std::vector<PreviewKind> animationPreviewKinds();
