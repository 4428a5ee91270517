/*
 * Builds the patch tree's caption strings and Art-Net numbers from the model records passed in,
 * keeping no state, so each caption is worked out afresh. LED counts come from each fixture's
 * LedPosInU entries, summed over a universe's fixtures.
 */
#include "Patch/patchtreecaptions.h"

#include "Patch/devicenames.h"

namespace treecaptions {

int ledCount(const pelk::Fixture& fixture)
{
    // The LED count is the number of LedPosInU entries, converted from the container's size type
    // to int.
    return int(fixture.LedPosInU.size());
}

int ledCount(const pelk::Universe& universe)
{
    int n = 0;
    for (const pelk::Fixture& f : universe.fixtures)
        n += ledCount(f);
    return n;
}

QString newPatchDevice(pelk::DeviceType type)
{
    if (type == pelk::ArtNet)
        return QStringLiteral("Art-Net");
    // Every family but ArtNet goes through the general device caption at position 1, so the
    // DTypeToString name comes first.
    return device(type, 1);
}

QString device(pelk::DeviceType type, int position)
{
    return DTypeToString(type) + QLatin1Char(' ') + QString::number(position);
}

QString newUniverse(int position)
{
    return QStringLiteral("Taluverse ") + QString::number(position);
}

QString universe(const pelk::Universe& u)
{
    return u.subItemVariables.UniverseName + QStringLiteral("(%0)").arg(ledCount(u));
}

QString rebuiltUniverse(const pelk::Universe& u)
{
    return u.subItemVariables.UniverseName + QStringLiteral(" (%0)").arg(ledCount(u));
}

QString fixture(int index, const pelk::Fixture& f)
{
    // With index 0, 40 LEDs and ch_Size 3 this gives "Fixture: 1(40) 3 ch".
    return QStringLiteral("Fixture: ") + QString::number(index + 1) + QStringLiteral("(%0)").arg(ledCount(f)) +
           QStringLiteral(" %0 ch").arg(f.ch_Size);
}

QString refreshedFixture(int index, const pelk::Fixture& f)
{
    // The index is shown as passed, so index 0 gives "Fixture: 0 (40) 3 ch".
    return QStringLiteral("Fixture: ") + QString::number(index) + QStringLiteral(" (%0)").arg(ledCount(f)) +
           QStringLiteral(" %0 ch").arg(f.ch_Size);
}

QString addedFixture(int index, int channelsPerLed)
{
    return QStringLiteral("Fixture: ") + QString::number(index + 1) + QStringLiteral(" (%0)").arg(0) +
           QStringLiteral(" %0 ch").arg(channelsPerLed);
}

QString addButton(pelk::DeviceType firstFamily)
{
    return pelk::familyInfo(firstFamily).growth == pelk::FamilyGrowth::NewUniverse ? QStringLiteral("Add Universe")
                                                                                   : QStringLiteral("Add Device");
}

QString removeButton(pelk::DeviceType firstFamily)
{
    return pelk::familyInfo(firstFamily).growth == pelk::FamilyGrowth::NewUniverse
               ? QStringLiteral("Remove Universe")
               : QStringLiteral("Remove Device");
}

pelk::SubItemVariables numberedUniverse(int index)
{
    pelk::SubItemVariables v;
    // Index 37 gives Universe 5, Subnet 2, Net 0; index 170 gives Universe 10, Subnet 0, Net 1.
    v.Universe = quint8(index % 16);
    v.Subnet = quint8((index / 16) % 10);
    v.Net = quint8(index / 160);
    return v;
}

} // namespace treecaptions
