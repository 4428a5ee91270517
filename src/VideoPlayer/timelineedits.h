#pragma once
// Edits of the timeline's block lists that playback walks. Each runs inside a
// show-list pause, so no frame or render is in progress while the lists change.
// GUI thread only.

#include <QPoint>

class PelkCore;
class QWidget;
class VideoBlockWindow;

class TimelineEdits {
public:
    // Horizontal distance between neighbouring blocks of a layer.
    static constexpr int BlockStep = 87;

    // Appends an empty block to the layer at its add-block button, which moves right.
    // Returns the block, or null for a layer that does not exist.
    static VideoBlockWindow* appendBlock(PelkCore& pelkcore, int layer, QWidget* parent);

    // Removes block p (layer, place) from its layer: later blocks and the add-block
    // button move one place left and are renumbered, every scene's selection of the
    // layer follows (the removed block's scenes select nothing), a timing view of the
    // block is cleared, and the block is deleted once control returns to the event
    // loop (it may be the sender of the request). The play state is left as it was.
    // Returns false when there is no such block.
    static bool deleteBlock(PelkCore& pelkcore, QPoint p);
};
