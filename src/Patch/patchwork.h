#pragma once
// What the patch's logic classes (insertion, rewiring, channel changes) work on:
// the device list and the insertion cursor, both edited in place, and the channel
// layout new LEDs take with the family's channel limit, read once when the work
// starts. Everything here belongs to the GUI thread (see ARCHITECTURE.md).

#include "engine/model/patchrecords.h"

#include <QVector>

#include <array>

class PelkCore;

namespace pelk {

// Where the next LED goes: a device, one of its universes, one of its fixtures.
struct PatchCursor {
    int device = 0;
    int universe = 0;
    int fixture = 0;
};

// The layout of new LEDs and the channel limit of one universe.
struct PatchLayout {
    int chSize = 3;
    std::array<RGBColorSpace, 6> colorSpace{R, G, B, N, N, N};
    int maxChannelSize = 0;
};

struct PatchDraft;

// References into a patch (the model's, or a draft's) plus the layout values.
struct PatchWork {
    QVector<Device>& devices;
    int& deviceIndex;
    int& universeIndex;
    int& fixtureIndex;
    PatchLayout layout;

    // The model's device list and insertion cursor, with its current layout values.
    PatchWork(PelkCore& pelkcore); // NOLINT: implicit, so the model is passed as is
    PatchWork(QVector<Device>& devices, PatchCursor& cursor, const PatchLayout& layout);

    PatchCursor cursor() const { return {deviceIndex, universeIndex, fixtureIndex}; }
    // A private copy of the device list and the cursor, to work out an edit on.
    PatchDraft draft() const;
    // Takes over what was worked out on a draft of this patch.
    void commit(const PatchDraft& draft);
};

struct PatchDraft {
    QVector<Device> devices;
    PatchCursor cursor;
    PatchLayout layout;

    PatchWork work() { return PatchWork(devices, cursor, layout); }
};

} // namespace pelk
