#pragma once
// Taking placed LEDs apart on the model: splitting a fixture at an LED and moving
// the rest to another universe, merging one fixture into a fixture of another
// universe end to end, and deleting LEDs. Every operation checks first and
// changes the patch only when it goes through. Works on the device list and
// cursor it is given (PatchWork) only; the canvas draws what it reports.

#include "Patch/patchwork.h"

#include <QPoint>
#include <QSet>
#include <QVector>

class PatchRewirer {
public:
    using LedRef = pelk::LedRef;

    explicit PatchRewirer(pelk::PatchWork work);

    // The LED the cell means (pelk::ledInCell): the first in patch order.
    LedRef firstLedAt(QPoint cell) const;

    // The first fixture holding LEDs, in patch order, whose first or last LED is in
    // the cell, passing over every fixture of the universe of skip (when skip names
    // one). led is 0 when the cell is its first LED (a one-LED fixture included),
    // otherwise its last index.
    LedRef fixtureEndAt(QPoint cell, const LedRef& skip) const;
    LedRef fixtureEndAt(QPoint cell) const;

    // ---- Split ----
    enum class SplitTargetKind {
        None,        // no universe for the LEDs (TIVAN): the split is refused
        Existing,    // an empty universe later in the patch
        NewUniverse, // a new universe at the end of the split LED's device (ArtNet)
        NewDevice    // a new device at the end of the list (ORNA, ORNIK, Mardo, KUPA)
    };
    struct SplitTarget {
        SplitTargetKind kind = SplitTargetKind::None;
        int device = -1;   // Existing: the universe found
        int universe = -1;
    };

    // Where the LEDs from `at` on would go: the next empty universe after at's
    // universe (a universe without fixtures or whose first fixture is empty in its
    // device; one whose first fixture exists and is empty in later devices) that
    // has room for them, its start address counted; otherwise the family's new
    // universe or device. Changes nothing.
    SplitTarget splitTarget(const LedRef& at) const;

    // The first half of a split: the LEDs from at.led to the end leave their
    // fixture (returned as a new fixture with its layout) and their universe's
    // total; the cursor moves to at's device and universe.
    pelk::Fixture cutAt(const LedRef& at);

    // The second half: appends the fixture to the target's universe, creating it as
    // the kind says, adds its channels there and puts the cursor on it. Returns the
    // receiving universe and the fixture's index as a LedRef (led -1).
    LedRef placeSplit(const pelk::Fixture& moved, const SplitTarget& target, int fromDevice);

    // Empty universe search from the insertion cursor, the cursor left as it was.
    bool emptyUniverseAfterCursor() const;

    // ---- Merge ----
    enum class MergeOutcome {
        Merged,
        SourceGone,      // the first pixel's fixture no longer begins or ends there
        NoTarget,        // no fixture of another universe begins or ends in the cell
        ChannelMismatch, // the target has another channel count
        Overflow         // the target universe has no room for the moved LEDs
    };
    struct MergeResult {
        MergeOutcome outcome = MergeOutcome::NoTarget;
        LedRef target; // the receiving fixture (led: the end pressed)
    };

    // Whether every LED of the source fixture can move into the fixture of another
    // universe that begins or ends in cell: source.led 0 means the first pixel was
    // its first LED, any other value its last; sourceCell is that pixel's cell.
    // Changes nothing.
    MergeResult planMerge(const LedRef& source, QPoint sourceCell, QPoint cell) const;
    // The same, and when the outcome is Merged the LEDs move, end to end, so that the
    // two picked LEDs become neighbours; the source fixture stays, empty.
    MergeResult merge(const LedRef& source, QPoint sourceCell, QPoint cell);

    // ---- Deletion ----
    struct Removal {
        LedRef led;         // where the LED was when it was deleted
        QPoint cell;
        bool hasPrevious = false;
        QPoint previous;    // cell of the LED before it in its fixture, then
        bool hasNext = false;
        QPoint next;        // cell of the LED after it
    };

    // Deletes the LED the cell means (see firstLedAt). found() is false without one.
    Removal removeFirstAt(QPoint cell);

    // Deletes every LED whose cell is in cells, in patch order, and reports each
    // deletion with its neighbours at that moment. Returns the fixtures that lost
    // LEDs (led -1), each once, in the order of their first loss.
    QVector<LedRef> removeCells(const QSet<QPoint>& cells, QVector<Removal>* removals);

private:
    // Removes LED i of the fixture, with its neighbours, and its channels from the universe.
    Removal removeLed(int d, int u, int f, int i);

    pelk::PatchWork m_work;
};
