#pragma once
// The rules of a drop in the device, universe and fixture tree, on the model
// alone: reorder devices, reorder the universes of one device, move fixtures
// within and between universes. Checks first; a refused or ignored drop changes
// nothing.

#include "engine/model/patchrecords.h"

#include <QString>
#include <QVector>

namespace treedrop {

// A row by its positions: device, universe, fixture; -1 below the row's level.
struct Row {
    int device = -1;
    int universe = -1;
    int fixture = -1;
};

enum class Outcome {
    Moved,
    Ignored,              // a combination no rule takes; nothing is said
    OtherDevice,          // "Cannot change universe size of device!"
    Overflow,             // "Universe Channel Overflow!"
};

struct Result {
    Outcome outcome = Outcome::Ignored;
    // The insertion cursor after a move; -1 where the move leaves it alone.
    Row cursor;
    // After a universe or fixture move: the universe whose labels are rewritten.
    bool relabel = false;
};

// The message shown for a refusal; empty for Moved and Ignored.
QString message(Outcome outcome);

// Drops source on target. maxChannels is the channel limit of a universe.
Result drop(QVector<pelk::Device>& devices, Row source, Row target, int maxChannels);

} // namespace treedrop
