#pragma once
// The channel numbers that label the LEDs on the canvas. Walking a universe's
// fixtures in order and each fixture's LEDs in order, a running count starts at a
// base and adds each LED's fixture channel count; an LED's number is the count
// after its own channels. The labels are pictures only: output computes its
// channels from the patch itself.

#include "engine/model/patchrecords.h"

#include <QPoint>
#include <QVector>

namespace patchnumbering {

// One labelled LED: its cell and its number.
struct Label {
    QPoint cell;
    qint64 number = 0;

    bool operator==(const Label& o) const { return cell == o.cell && number == o.number; }
};

// Channels of the fixtures before fixture index `fixture` (all of them for an index
// past the end): the sum of LED count times channel count.
qint64 channelsBefore(const pelk::Universe& universe, int fixture);

// Channels of every fixture of the universe, counted from its fixtures.
qint64 channelsOf(const pelk::Universe& universe);

// The labels of every LED of the universe, counted from base.
QVector<Label> universeLabels(const pelk::Universe& universe, qint64 base);

// The labels of the LEDs of one fixture, counted from base.
QVector<Label> fixtureLabels(const pelk::Fixture& fixture, qint64 base);

// The labels, counted from 0 at the universe's first LED, of the LEDs from
// (fixture, led) on: the rest of that fixture and every LED of the later fixtures.
QVector<Label> labelsFrom(const pelk::Universe& universe, int fixture, int led);

} // namespace patchnumbering
