#pragma once
// Gives an existing fixture the channel layout just chosen (PelkCore::currChSize
// and currColorSpace). When the fixture's LEDs no longer fit their universe, the
// fixture keeps the first ones that do and the others are placed again at the
// insertion cursor by the patch family's rules, so they overflow into another
// universe or device. Works on the model only; the canvas draws what it reports.
//
// A change is all or nothing: when the family refuses one of the LEDs placed
// again (a full TIVAN patch), the device list and the cursor are put back as
// they were.

#include "Patch/patchinserter.h"
#include "pelkcore.h"

#include <QPoint>
#include <QVector>

#include <tuple>

class FixtureRechannel {
public:
    enum class Outcome {
        Changed,
        Refused,  // an LED found no place; nothing changed (see refusal)
        NoFixture // the triple names no fixture, or the layout has no channel
    };

    struct Result {
        Outcome outcome = Outcome::NoFixture;
        PatchInserter::Outcome refusal = PatchInserter::Outcome::Appended;
        int kept = 0;
        QVector<QPoint> cut;                          // cells that left the fixture, in order
        QVector<PatchInserter::Placement> placements; // one per cut cell placed again
    };

    explicit FixtureRechannel(PelkCore& core);

    // How many of the fixture's first LEDs stay in its universe with newCh channels
    // each: LED p stays while startAddress + the other fixtures' channels +
    // (p + 1) * newCh is at most maxChannelSize.
    static int keptLeds(const pelk::Universe& universe, int fixture, int newCh, int maxChannelSize);

    // The model part before the LEDs are placed again: the fixture gives up the LEDs
    // that no longer fit, takes the new layout, and its universe's total is counted
    // anew. Returns the cells given up, in order. Nothing for a triple that names
    // no fixture.
    QVector<QPoint> relayout(const std::tuple<int, int, int>& fixture);

    // The whole change: relayout, then every cell given up is appended again at the
    // insertion cursor. A refusal restores the device list and the cursor.
    Result apply(const std::tuple<int, int, int>& fixture);

    // What apply would do, leaving the patch and the cursor as they are.
    Result probe(const std::tuple<int, int, int>& fixture);

private:
    bool validRequest(const std::tuple<int, int, int>& fixture) const;

    PelkCore& m_core;
};
