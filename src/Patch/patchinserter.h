#pragma once
// How an LED joins the patch: it is appended at the insertion cursor, and when
// the cursor's universe is full it moves on to another universe, another device
// or a new one, by the rules of the patch's device family (the family of the
// first device). Works on the device list and cursor it is given (PatchWork) only;
// the canvas draws what it reports.

#include "Patch/patchwork.h"

#include <QPoint>

class PatchInserter {
public:
    enum class Outcome {
        Appended,
        Full,    // TIVAN: no universe left for the LED; nothing changed
        NoCursor // the patch has no device, or the cursor names no device or universe
    };

    struct Placement {
        Outcome outcome = Outcome::NoCursor;
        // The fixture already held an LED, at previousCell: the two are chained.
        bool chained = false;
        QPoint previousCell;
        // Channel total of the receiving universe after the append.
        qint64 universeTotal = 0;

        bool accepted() const { return outcome == Outcome::Appended; }
    };

    explicit PatchInserter(pelk::PatchWork work);

    // By the family of devices[0].
    Placement append(QPoint cell);
    Placement appendForArtNet(QPoint cell);
    // ORNA, ORNIK, Mardo and KUPA.
    Placement appendForORNA(QPoint cell);
    Placement appendForTIVAN(QPoint cell);

    // Moves the cursor to the next empty universe after it: in the cursor's device
    // one without fixtures or whose first fixture is empty; in later devices only
    // one whose first fixture exists and is empty. False (cursor unchanged) if none.
    bool findEmptyUniverse();
    // The same walk, passing over every universe that cannot take ch channels more
    // (its start address counted).
    bool findEmptyUniverseFor(int ch);
    // The universe findEmptyUniverseFor(ch) would move a cursor at (device, universe)
    // to (a negative ch takes any empty universe), as device and universe of the
    // result; not found() when there is none. Changes nothing.
    static pelk::LedRef emptyUniverseAfter(const QVector<pelk::Device>& devices, int device, int universe,
                                           int ch, int maxChannelSize);
    // Appends an empty device shaped like model and puts the cursor on its universe 0.
    void copyDevice(const pelk::Device& model);

    // Whether one more LED of ch channels fits into the universe, its start address counted.
    static bool fits(const pelk::Universe& universe, int ch, int maxChannelSize);

private:
    Placement appendWith(QPoint cell, pelk::FamilyGrowth growth);
    // Moves the cursor to the universe that takes an overflowing LED; false when refused.
    bool resolveOverflow(pelk::FamilyGrowth growth);
    bool cursorValid() const;
    pelk::Fixture freshFixture() const;
    pelk::Universe& cursorUniverse();
    // The walk of findEmptyUniverse; a negative ch takes any empty universe.
    bool findEmpty(int ch);

    pelk::PatchWork m_work;
};
