// The patch's logic classes work on what they are given (PatchWork): a device
// list, an insertion cursor and layout values, the model's or a private draft's.
// Also the walk of the patch from a given fixture.
#include "Patch/fixturerechannel.h"
#include "Patch/patchinserter.h"
#include "Patch/patchrewirer.h"
#include "Patch/patchwork.h"
#include "engine/output/dmxoutputplan.h"
#include "canvasfixture.h"

#include <QtTest>

using canvasedit::describe;

namespace {

// An ArtNet device with deviceSize 1 and the given number of default universes, none of which has
// fixtures.
pelk::Device artNetDevice(int universes)
{
    pelk::Device device;
    device.deviceType = pelk::ArtNet;
    device.deviceSize = 1;
    device.universe = QVector<pelk::Universe>(universes);
    return device;
}

// Formats a cursor as (device, universe, fixture), the same form as cursorText in the tree tests.
QString cursorOf(const pelk::PatchCursor& c)
{
    return QStringLiteral("(%1, %2, %3)").arg(c.device).arg(c.universe).arg(c.fixture);
}

} // namespace

// Lets LedRef be used as a QTest data column in walkFromAFixture_data.
Q_DECLARE_METATYPE(pelk::LedRef)

class TestPatchWork : public QObject {
    Q_OBJECT

private slots:
    // No model at all: the layout and the channel limit are the work's values.
    void layoutAndLimitComeFromTheWork()
    {
        QVector<pelk::Device> devices{artNetDevice(1)};
        pelk::PatchCursor cursor;
        const std::array<pelk::RGBColorSpace, 6> rgbw{pelk::R, pelk::G, pelk::B, pelk::W, pelk::N, pelk::N};
        // The fields are chSize 4, the RGBW colour space and a channel limit of 8. With this limit
        // two LEDs already fill a universe.
        pelk::PatchLayout layout{4, rgbw, 8};
        // PatchWork works on the local devices and cursor, so the inserter's edits show up
        // directly in these variables.
        PatchInserter inserter(pelk::PatchWork(devices, cursor, layout));
        for (int x = 0; x < 3; ++x)
            QVERIFY(inserter.append(QPoint(x, 0)).accepted());

        // Two LEDs of 4 channels fill a universe of 8; the third opens a universe.
        QCOMPARE(devices[0].universe.size(), 2);
        QCOMPARE(devices[0].universe[0].TotalChannel_Size, 8);
        QCOMPARE(devices[0].universe[1].TotalChannel_Size, 4);
        // The fixture in the new universe takes its channel size and colour space from the layout.
        const pelk::Fixture& moved = devices[0].universe[1].fixtures[0];
        QCOMPARE(moved.ch_Size, 4);
        QCOMPARE(moved.rgb_ColorSpace, rgbw);
        QCOMPARE(cursorOf(cursor), QStringLiteral("(0, 1, 0)"));

        // Back to 3 channels: the first fixture keeps both LEDs (6 <= 8).
        layout.chSize = 3;
        layout.colorSpace = {pelk::R, pelk::G, pelk::B, pelk::N, pelk::N, pelk::N};
        FixtureRechannel rechannel(pelk::PatchWork(devices, cursor, layout));
        // Re-applying the layout to fixture 0 of universe 0 changes it. Its two LEDs now need 2 ×
        // 3 = 6 channels, which still fits within 8.
        QCOMPARE(rechannel.apply({0, 0, 0}).outcome, FixtureRechannel::Outcome::Changed);
        QCOMPARE(devices[0].universe[0].TotalChannel_Size, 6);
        QCOMPARE(devices[0].universe[0].fixtures[0].ch_Size, 3);
    }

    // Work on a draft reaches the patch only through commit.
    void draftLeavesThePatchAloneUntilCommitted()
    {
        QVector<pelk::Device> devices{artNetDevice(2)};
        pelk::PatchCursor cursor;
        pelk::PatchWork work(devices, cursor, pelk::PatchLayout{3, {}, 512});
        // One LED is placed in the real patch before the draft is taken, so the draft starts from
        // a non-empty patch.
        PatchInserter(work).append(QPoint(1, 1));
        const QString before = describe(devices);

        // The draft holds its own devices and cursor. Every class built from draft.work() edits
        // only those.
        pelk::PatchDraft draft = work.draft();
        {
            PatchInserter inserter(draft.work());
            QVERIFY(inserter.append(QPoint(2, 1)).accepted());
            // findEmptyUniverse moves the draft's cursor to the empty second universe, as the (0,
            // 1, 0) check below shows.
            QVERIFY(inserter.findEmptyUniverse());
            PatchRewirer rewirer(draft.work());
            QVERIFY(rewirer.removeFirstAt(QPoint(1, 1)).led.found());
        }
        QCOMPARE(describe(devices), before);
        QCOMPARE(cursorOf(cursor), QStringLiteral("(0, 0, 0)"));
        QCOMPARE(cursorOf(draft.cursor), QStringLiteral("(0, 1, 0)"));

        // Commit copies the draft's devices and cursor back. Only (2, 1) is left, because (1, 1)
        // was removed in the draft.
        work.commit(draft);
        QCOMPARE(describe(devices), describe(draft.devices));
        QCOMPARE(devices[0].universe[0].fixtures[0].LedPosInU, (QVector<QPoint>{QPoint(2, 1)}));
        QCOMPARE(cursorOf(cursor), QStringLiteral("(0, 1, 0)"));
    }

    void walkFromAFixture_data()
    {
        QTest::addColumn<pelk::LedRef>("from");
        QTest::addColumn<QString>("visited");
        // LedRef holds device, universe, fixture and led. The visited codes are device, universe
        // and fixture digits, so "020" is device 0, universe 2, fixture 0.
        QTest::newRow("the start") << pelk::LedRef{0, 0, 0, -1} << "000 001 020 100";
        // Negative indexes clamp to 0, and the led index is ignored: the visitor always receives
        // -1.
        QTest::newRow("negative counts as 0") << pelk::LedRef{-1, -3, -1, 2} << "000 001 020 100";
        QTest::newRow("inside a universe") << pelk::LedRef{0, 0, 1, -1} << "001 020 100";
        QTest::newRow("an empty universe") << pelk::LedRef{0, 1, 0, -1} << "020 100";
        // A fixture index past the universe's end, or a universe index past the device's end,
        // moves on to the next universe or the next device.
        QTest::newRow("past a universe's fixtures") << pelk::LedRef{0, 0, 7, -1} << "020 100";
        QTest::newRow("past a device's universes") << pelk::LedRef{0, 5, 0, -1} << "100";
        QTest::newRow("the next device") << pelk::LedRef{1, 0, 0, -1} << "100";
        QTest::newRow("past the end") << pelk::LedRef{2, 0, 0, -1} << "";
    }
    void walkFromAFixture()
    {
        QFETCH(pelk::LedRef, from);
        QFETCH(QString, visited);
        // Device 0: universe 0 with two fixtures, universe 1 empty, universe 2 with
        // one; device 1: one universe with one fixture.
        QVector<pelk::Device> devices{artNetDevice(3), artNetDevice(1)};
        devices[0].universe[0].fixtures.resize(2);
        devices[0].universe[2].fixtures.resize(1);
        devices[1].universe[0].fixtures.resize(1);

        QStringList seen;
        // std::as_const selects the const overload with a void visitor. It returns false when the
        // walk runs to the end.
        const bool stopped = pelk::forEachFixtureFrom(std::as_const(devices), from,
                                                      [&](const pelk::LedRef& at, const pelk::Fixture&) {
                                                          QCOMPARE(at.led, -1);
                                                          seen << QStringLiteral("%1%2%3").arg(at.device).arg(
                                                              at.universe).arg(at.fixture);
                                                      });
        QVERIFY(!stopped);
        QCOMPARE(seen.join(' '), visited);

        // A visitor returning true ends the walk at once.
        int calls = 0;
        // The non-const overload takes a visitor that returns bool. Returning true stops after the
        // first fixture, so a walk with nothing to visit returns false and makes no calls.
        const bool ended = pelk::forEachFixtureFrom(devices, from, [&](const pelk::LedRef&, pelk::Fixture&) {
            ++calls;
            return true;
        });
        QCOMPARE(ended, !visited.isEmpty());
        QCOMPARE(calls, visited.isEmpty() ? 0 : 1);
    }

    // The output reads the family table: the packets a family is sent with and
    // their channel count.
    void outputFollowsTheFamilyTable_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("family");
        QTest::addColumn<int>("channels");
        QTest::newRow("ArtNet") << int(pelk::ArtNet) << int(dmx::Family::ArtNet) << 512;
        QTest::newRow("TIVAN") << int(pelk::TIVAN) << int(dmx::Family::Tivan) << 1024;
        QTest::newRow("KUPA") << int(pelk::KUPA) << int(dmx::Family::Kupa) << 1024;
        // ORNIK, ORNA and Mardo share the Orn family and its 4096 channels.
        QTest::newRow("ORNIK") << int(pelk::ORNIK) << int(dmx::Family::Orn) << 4096;
        QTest::newRow("ORNA") << int(pelk::ORNA) << int(dmx::Family::Orn) << 4096;
        QTest::newRow("Mardo") << int(pelk::Mardo) << int(dmx::Family::Orn) << 4096;
        // An out-of-range device type falls back to ArtNet and 512 channels.
        QTest::newRow("unknown reads as ArtNet") << 99 << int(dmx::Family::ArtNet) << 512;
    }
    void outputFollowsTheFamilyTable()
    {
        QFETCH(int, type);
        QFETCH(int, family);
        QFETCH(int, channels);
        const dmx::Family f = dmx::familyOf(pelk::DeviceType(type));
        QCOMPARE(int(f), family);
        QCOMPARE(dmx::familyDataSize(f), channels);
    }
};

QTEST_MAIN(TestPatchWork)
#include "tst_patchwork.moc"
