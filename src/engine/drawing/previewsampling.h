#pragma once
// The sampling function the animation editor's previews call: the preview frame
// goes through the same output pass as a playback frame (LedOutput, under its
// output lock, so a preview pass never overlaps a playback pass), on a one-scene
// stage made of the editor's preview panel and patch panel as they lie in the
// editor, unzoomed: the stage zoom the caller passes is not applied.
//
// The panels' places are the ones the GUI thread published for them
// (FrameSink::publishedGeometry(); the editor watches both), so the function runs
// on any thread without asking a widget.

#include "engine/drawing/animationalgorithms.h"

class LedOutput;

// output must outlive the function and every copy of it.
AnimationAlgorithms::SamplingFunction previewSamplingFunction(LedOutput& output);
