/*
 * Counts channels and builds channel-number labels by walking a universe's fixtures and LEDs in
 * order.
 */
#include "patchnumbering.h"

namespace patchnumbering {

qint64 channelsBefore(const pelk::Universe& universe, int fixture)
{
    qint64 sum = 0;
    // A negative index sums nothing; an index past the end sums all. Example: fixtures of 4 LEDs
    // at 3 channels and 2 LEDs at 4 give 12 before fixture 1 and 20 in all.
    const int end = qMin(fixture, int(universe.fixtures.size()));
    for (int f = 0; f < end; ++f)
        sum += qint64(universe.fixtures[f].LedPosInU.size()) * universe.fixtures[f].ch_Size;
    return sum;
}

qint64 channelsOf(const pelk::Universe& universe)
{
    return channelsBefore(universe, int(universe.fixtures.size()));
}

QVector<Label> fixtureLabels(const pelk::Fixture& fixture, qint64 base)
{
    QVector<Label> labels;
    labels.reserve(fixture.LedPosInU.size());
    qint64 count = base;
    for (const QPoint& cell : fixture.LedPosInU) {
        // Numbered after its own channels: base 0 with 3 channels labels the LEDs 3, 6, 9.
        count += fixture.ch_Size;
        labels.append({cell, count});
    }
    return labels;
}

QVector<Label> universeLabels(const pelk::Universe& universe, qint64 base)
{
    QVector<Label> labels;
    qint64 count = base;
    for (const pelk::Fixture& fixture : universe.fixtures) {
        const QVector<Label> own = fixtureLabels(fixture, count);
        labels += own;
        count += qint64(fixture.LedPosInU.size()) * fixture.ch_Size;
    }
    return labels;
}

QVector<Label> labelsFrom(const pelk::Universe& universe, int fixture, int led)
{
    QVector<Label> labels;
    qint64 count = 0;
    for (int f = 0; f < universe.fixtures.size(); ++f) {
        const pelk::Fixture& fx = universe.fixtures[f];
        for (int i = 0; i < fx.LedPosInU.size(); ++i) {
            // Skipped LEDs still advance the count, so these numbers match universeLabels with
            // base 0.
            count += fx.ch_Size;
            if (f > fixture || (f == fixture && i >= led))
                labels.append({fx.LedPosInU[i], count});
        }
    }
    return labels;
}

} // namespace patchnumbering
