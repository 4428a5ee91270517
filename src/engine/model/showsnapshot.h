#pragma once
// What playback needs of the show, as an immutable value: every layer's blocks (their
// playback values), each scene's selected block per layer, and the clips' settings.
// The timeline and the media library are widgets of the GUI thread; after each edit
// the GUI builds one of these and hands it over with PelkCore::publishShow(). The
// frame loop and the renderers read PelkCore::showSnapshot() and never touch a block.

#include "engine/model/animationsettings.h"
#include "engine/model/blockvalues.h"

#include <QVector>

struct ShowSnapshot {
    struct Layer {
        // In timeline order; each block's mpos is (layer, place).
        QVector<BlockValues> blocks;
        // Per scene, the place of the block the user chose for it; -1 for none.
        QVector<int> selected;
    };

    QVector<Layer> layers;
    // The media library's clips, index-aligned with PelkCore::animations.
    QVector<pelk::AnimationSettings> clips;

    // The selection of `layer` for `scene`; -1 for none or no such entry.
    int selection(int layer, int scene) const
    {
        return layer >= 0 && layer < layers.size() ? layers[layer].selected.value(scene, -1) : -1;
    }
};
