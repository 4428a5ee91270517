#pragma once
// Handing a drawn animation frame to the animation editor: the preview panel
// gets the picture, the patch panel and the LEDs get it sampled. Called on the
// drawing thread (a preview thread, or the GUI thread for an icon).

#include "engine/drawing/animationalgorithms.h"

#include <opencv2/core.hpp>

class FrameSink;
class PelkCore;

// Nothing is handed over while the stage plays (false then). Otherwise the preview
// panel (when the core has one) gets the frame, or an empty image when
// hideBackground is set or the frame is not 1..99999 pixels each way; then, given
// a patch panel and a sampler, the frame is sampled onto the patch panel.
bool handOverPreviewFrame(PelkCore* pelkcore, FrameSink* patchPanel, cv::Mat* frame, bool hideBackground,
                          const AnimationAlgorithms::SamplingFunction& sampler);
