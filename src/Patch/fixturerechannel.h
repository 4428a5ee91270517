#pragma once
// Gives an existing fixture the channel layout just chosen (the layout of the
// PatchWork it is given: the model's currChSize and currColorSpace). When the
// fixture's LEDs no longer fit their universe, the fixture keeps the first ones
// that do and the others are placed again at the insertion cursor by the patch
// family's rules, so they overflow into another universe or device. Works on
// the device list and cursor it is given only; the canvas draws what it reports.
//
// A change is all or nothing: it is worked out on a copy of the device list and
// the cursor, and taken over only when the family places every LED (a full TIVAN
// patch refuses).

#include "Patch/patchinserter.h"
#include "Patch/patchwork.h"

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

    explicit FixtureRechannel(pelk::PatchWork work);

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
    // insertion cursor. On a refusal the device list and the cursor stay untouched.
    Result apply(const std::tuple<int, int, int>& fixture);

    // What apply would do, worked out on a copy: the patch and the cursor are not touched.
    Result probe(const std::tuple<int, int, int>& fixture) const;

private:
    bool validRequest(const std::tuple<int, int, int>& fixture) const;
    // apply on a draft; the draft holds the result.
    static Result applyTo(pelk::PatchDraft& draft, const std::tuple<int, int, int>& fixture);

    pelk::PatchWork m_work;
};
