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
        // Per scene, the stamp of the choice the selection stems from, set by
        // PelkCore::publishShow(): a new one for every change of the selection except
        // the GUI following the renderer's own report. 0: not stamped.
        QVector<quint64> choices;
    };

    QVector<Layer> layers;
    // The media library's clips, index-aligned with PelkCore::animations.
    QVector<pelk::AnimationSettings> clips;

    // The selection of `layer` for `scene`; -1 for none or no such entry.
    int selection(int layer, int scene) const
    {
        return layer >= 0 && layer < layers.size() ? layers[layer].selected.value(scene, -1) : -1;
    }
    // The choice stamp of that selection; 0 for none.
    quint64 choice(int layer, int scene) const
    {
        return layer >= 0 && layer < layers.size() ? layers[layer].choices.value(scene, 0) : 0;
    }
};
