#pragma once
// Connects the frame loop's per-frame output to the LED output pass: the frame's
// scenes go to LedOutput::processFrame() with the published stage and each scene's
// strongest block white, and the pass's picture, record bytes and simulation
// colours come back to the loop.

#include "engine/playback/playbackhandover.h"

class LedOutput;
class PelkCore;

// The returned function runs on the playback thread only (it keeps its buffers
// between frames, so a steady run allocates no per-scene lists). output and core
// must outlive it.
FrameOutput makeLedFrameOutput(LedOutput& output, PelkCore& pelkcore);
