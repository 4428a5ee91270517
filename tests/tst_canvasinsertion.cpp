// LED insertion on the patch canvas: wiring into fixtures, universes and devices
// by family, the labels, chain lines and signals of the canvas, the refusal of a
// full TIVAN patch, an overflowing LED going only to a universe with room for
// it, growth of the layers and its ceiling, and the hand-over to playback.
#include "canvasfixture.h"
#include "recordingprompter.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace canvasedit;

namespace {

// Compares the three-channel pixel at column x, row y; cv::Mat::at takes the row first, so the
// arguments are swapped on purpose, and passing (x, y) straight through would read the transposed
// pixel.
bool isColour(const cv::Mat& img, int x, int y, cv::Vec3b colour)
{
    return img.at<cv::Vec3b>(y, x) == colour;
}

} // namespace

// Registering these types lets QTest::addColumn and QFETCH carry device families and fixture lists
// through the data rows below.
Q_DECLARE_METATYPE(pelk::DeviceType)
Q_DECLARE_METATYPE(QVector<PelkCore::Fixture>)

class TestCanvasInsertion : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs init before every test function and every data row of it.
    void init();

    // Each _data slot supplies the rows for the slot of the same name without the suffix; QtTest
    // runs that slot once per row.
    void familiesFilledOneByOne_data();
    void familiesFilledOneByOne();
    void ledAfterAFullDeviceStartsADevice_data();
    void ledAfterAFullDeviceStartsADevice();
    void artNetLedAfterAFullUniverseStartsAUniverse();
    void tivanLedAfterAFullDeviceIsRefused();
    void canvasAcrossTheDeviceEnd_data();
    void canvasAcrossTheDeviceEnd();
    void canvasTivanDeviceEndRefused();

    // The tests from here on build a particular patch by hand, then check where the next LED goes
    // or why it is refused.
    void firstLedsOfAnArtNetUniverse();
    void artNetOverflowSkipsAUsedUniverse();
    void channelCountChangeStartsAFixture();
    void channelOrderChangeKeepsTheFixture();
    void ornaSearchPassesOverFixturelessDevice();
    void tivanLastUniverseRefusesAtOnce();
    void startAddressCountsInTheCapacity();
    void cursorPastTheFixturesStartsAFreshOne();
    void ornaDeviceWithFewerUniversesThanItsSizeGetsANewDevice();
    void tivanDeviceWithFewerUniversesThanItsSizeRefuses();
    void artNetOverflowGoesOnlyWhereItFits_data();
    void artNetOverflowGoesOnlyWhereItFits();
    void ornaOverflowPassesOverALaterDeviceWithoutRoom();
    void tivanOverflowRefusedWhenNoUniverseAfterHasRoom();

    // Refusals inside a batch or an edit: how many messages appear and where placement stops.
    void refusedBatchShowsOneMessageAndStops();
    void loopOfSingleInsertsInOneEditStopsToo();
    void negativePointsAreRefused();
    void batchPassesOverNegativePoints();

    // Layer growth when an LED's square would reach past the base, and the size ceiling on that
    // growth.
    void layersGrowSoTheSquareIsWhole_data();
    void layersGrowSoTheSquareIsWhole();
    void growthKeepsMarksAndAddsBlack();
    void pointsStopAtTheCeiling();
    void layersThatCannotBeMadeStayAsTheyWere();

    // What playback sees through patchSnapshot after single and batched insertions.
    void insertionIsPublishedToPlayback();
    void batchIsPublishedOnce();

private:
    // A private member that is not a slot, so QtTest does not run it as a test; the tests of
    // overflow call it with their prepared patch.
    void placeOverflowingLed(PelkCore& pelkcore, const QString& cursor, const QString& totals, const QString& message);

    // Collects the messages raised during a test; comparisons against messages expect, for
    // example, exactly one "Max Size for TIVAN" for a refused edit.
    RecordingPrompter m_prompter;
};

void TestCanvasInsertion::init()
{
    // Without this, messages from an earlier test would remain, and every check for an empty list
    // or a single message would fail.
    m_prompter.messages.clear();
}

// Every LED of a whole device of the family placed one by one, each in the
// cursor's universe, chained to the one before; perUniverse: the LEDs per universe.
void fillDeviceOneByOne(PelkCore& pelkcore, PatchInserter& inserter, pelk::DeviceType type, int& perUniverse)
{
    // The number of universes a device of this family holds; the loop fills each of them before
    // returning.
    const int universes = pelk::familyInfo(type).universesPerDevice;
    // Each LED takes three channels and integer division drops the remainder, e.g. ArtNet 512 / 3
    // = 170, TIVAN 1024 / 3 = 341, ORNA 4096 / 3 = 1365.
    perUniverse = pelk::familyInfo(type).maxChannelSize / 3;
    // Counts LEDs across every universe so that each one gets its own cell.
    int n = 0;
    for (int u = 0; u < universes; ++u) {
        for (int i = 0; i < perUniverse; ++i, ++n) {
            // Cells run in rows of 50, e.g. n = 173 gives cell (23, 3).
            const QPoint cell(n % 50, n / 50);
            const PatchInserter::Placement p = inserter.append(cell);
            // The cursor must stay on device 0, fixture 0, in universe u; the universe total must
            // grow by 3 per LED; only the first LED of each universe is left unchained.
            if (!p.accepted() || pelkcore.curr_DeviceIndex != 0 || pelkcore.curr_UniverseIndex != u
                || pelkcore.curr_FixtureIndex != 0 || p.universeTotal != 3 * (i + 1) || p.chained != (i > 0))
                QFAIL(qPrintable(QStringLiteral("LED %1: cursor %2, total %3").arg(n).arg(cursorText(pelkcore)).arg(p.universeTotal)));
            // The chain must link to the cell placed just before, e.g. n = 51 links back to n = 50
            // at (0, 1).
            if (i > 0 && p.previousCell != QPoint((n - 1) % 50, (n - 1) / 50))
                QFAIL("chained to the wrong LED");
        }
    }
}

// A whole device filled one by one, then the LED after it, at cell (99, 99).
PatchInserter::Placement appendAfterAFullDevice(PelkCore& pelkcore, PatchInserter& inserter, pelk::DeviceType type,
                                                int& perUniverse)
{
    fillDeviceOneByOne(pelkcore, inserter, type, perUniverse);
    // QFAIL inside a helper returns only from the helper, so the failure is checked here and a
    // default Placement is returned without appending.
    if (QTest::currentTestFailed())
        return {};
    // No filled cell has x = 99, because the fill uses n % 50, so this LED can be told apart by
    // its position.
    return inserter.append(QPoint(99, 99));
}

void TestCanvasInsertion::familiesFilledOneByOne_data()
{
    QTest::addColumn<pelk::DeviceType>("type");
    QTest::addColumn<int>("universes");
    QTest::addColumn<int>("maxChannels");
    // universes and maxChannels are checked against the family table through the LED count and the
    // per-universe totals.
    QTest::newRow("ArtNet") << pelk::ArtNet << 1 << 512;
    QTest::newRow("TIVAN") << pelk::TIVAN << 64 << 1024;
    QTest::newRow("KUPA") << pelk::KUPA << 8 << 1024;
    QTest::newRow("ORNIK") << pelk::ORNIK << 6 << 4096;
    QTest::newRow("ORNA") << pelk::ORNA << 8 << 4096;
    QTest::newRow("Mardo") << pelk::Mardo << 1 << 4096;
}

// Every LED of a whole device placed one by one: one fixture per universe, each full.
void TestCanvasInsertion::familiesFilledOneByOne()
{
    QFETCH(pelk::DeviceType, type);
    QFETCH(int, universes);
    QFETCH(int, maxChannels);

    PelkCore pelkcore;
    makePatch(pelkcore, type);
    PatchInserter inserter(pelkcore);
    int perUniverse = 0;
    fillDeviceOneByOne(pelkcore, inserter, type, perUniverse);
    QVERIFY(!QTest::currentTestFailed());
    // The per-universe count used by the fill equals the row's channel limit divided by 3.
    QCOMPARE(perUniverse, maxChannels / 3);
    QCOMPARE(pelkcore.devices.size(), 1);
    QCOMPARE(pelkcore.devices[0].universe.size(), universes);
    // e.g. KUPA: 8 universes × 341 LEDs = 2728 LEDs.
    QCOMPARE(ledCount(pelkcore), universes * perUniverse);
    for (const auto& u : pelkcore.devices[0].universe) {
        QCOMPARE(u.fixtures.size(), 1);
        // Each universe ends one fixture with 3 × perUniverse channels, e.g. ORNIK 4095 of 4096.
        QCOMPARE(u.TotalChannel_Size, qint64(3 * perUniverse));
    }
}

void TestCanvasInsertion::ledAfterAFullDeviceStartsADevice_data()
{
    QTest::addColumn<pelk::DeviceType>("type");
    QTest::addColumn<int>("universes");
    // Families with one universe per device (Mardo) need a third device once the second fills; the
    // others move on to universe 1 of the second device.
    QTest::addColumn<int>("devicesAtTheEnd"); // once the new device's first universe is full too
    QTest::addColumn<int>("universeAtTheEnd");
    QTest::newRow("KUPA") << pelk::KUPA << 8 << 2 << 1;
    QTest::newRow("ORNIK") << pelk::ORNIK << 6 << 2 << 1;
    QTest::newRow("ORNA") << pelk::ORNA << 8 << 2 << 1;
    QTest::newRow("Mardo") << pelk::Mardo << 1 << 3 << 0;
}

// The LED after a full device starts a new device of the family, which fills up
// like the first one and hands over to its next universe (or a third device).
void TestCanvasInsertion::ledAfterAFullDeviceStartsADevice()
{
    QFETCH(pelk::DeviceType, type);
    QFETCH(int, universes);
    QFETCH(int, devicesAtTheEnd);
    QFETCH(int, universeAtTheEnd);

    PelkCore pelkcore;
    makePatch(pelkcore, type);
    PatchInserter inserter(pelkcore);
    int perUniverse = 0;
    const PatchInserter::Placement next = appendAfterAFullDevice(pelkcore, inserter, type, perUniverse);
    QVERIFY(!QTest::currentTestFailed());
    QVERIFY(next.accepted());
    // The first LED of a new device does not chain to the last LED of the previous one.
    QVERIFY(!next.chained);
    // The universe total starts again at one LED's three channels.
    QCOMPARE(next.universeTotal, qint64(3));
    QCOMPARE(pelkcore.devices.size(), 2);
    const PelkCore::Device& added = pelkcore.devices[1];
    // The new device's number equals its index in the device list.
    QCOMPARE(added.DeviceNo, 1);
    QCOMPARE(added.deviceType, type);
    // A new device takes its family's universe count as its size and gets that many universes at
    // once.
    QCOMPARE(added.deviceSize, universes);
    QCOMPARE(added.universe.size(), universes);
    // cursorText reads as (device, universe, fixture), as its uses in these tests show.
    QCOMPARE(cursorText(pelkcore), QStringLiteral("(1, 0, 0)"));
    QCOMPARE(added.universe[0].fixtures.size(), 1);
    QCOMPARE(added.universe[0].fixtures[0].LedPosInU, QVector<QPoint>{QPoint(99, 99)});

    // The loop starts at 1 because the (99, 99) LED already holds the first place of this
    // universe.
    for (int i = 1; i < perUniverse; ++i)
        QVERIFY(inserter.append(QPoint(1, 1)).accepted());
    // One LED past the full first universe of the new device.
    QVERIFY(inserter.append(QPoint(2, 2)).accepted());
    QCOMPARE(pelkcore.curr_UniverseIndex, universeAtTheEnd);
    QCOMPARE(pelkcore.devices.size(), devicesAtTheEnd);
}

// An ArtNet device grows by a universe instead, which fills up like the first.
void TestCanvasInsertion::artNetLedAfterAFullUniverseStartsAUniverse()
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ArtNet);
    PatchInserter inserter(pelkcore);
    int perUniverse = 0;
    const PatchInserter::Placement next = appendAfterAFullDevice(pelkcore, inserter, pelk::ArtNet, perUniverse);
    QVERIFY(!QTest::currentTestFailed());
    QVERIFY(next.accepted());
    QVERIFY(!next.chained);
    QCOMPARE(next.universeTotal, qint64(3));
    // ArtNet grows the existing device rather than adding a device.
    QCOMPARE(pelkcore.devices.size(), 1);
    QCOMPARE(pelkcore.devices[0].universe.size(), 2);
    QCOMPARE(cursorText(pelkcore), QStringLiteral("(0, 1, 0)"));

    for (int i = 1; i < perUniverse; ++i)
        QVERIFY(inserter.append(QPoint(1, 1)).accepted());
    QVERIFY(inserter.append(QPoint(2, 2)).accepted());
    // Filling universe 1 and adding one more LED appends a third universe, leaving the cursor on
    // index 2.
    QCOMPARE(pelkcore.curr_UniverseIndex, 2);
}

void TestCanvasInsertion::tivanLedAfterAFullDeviceIsRefused()
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::TIVAN);
    PatchInserter inserter(pelkcore);
    int perUniverse = 0;
    const PatchInserter::Placement next = appendAfterAFullDevice(pelkcore, inserter, pelk::TIVAN, perUniverse);
    QVERIFY(!QTest::currentTestFailed());
    // TIVAN neither adds a device nor grows one: the outcome is Full.
    QCOMPARE(next.outcome, PatchInserter::Outcome::Full);
    // The cursor stays on the last of the 64 universes.
    QCOMPARE(cursorText(pelkcore), QStringLiteral("(0, 63, 0)"));
    QCOMPARE(pelkcore.devices.size(), 1);
    QCOMPARE(pelkcore.devices[0].universe.size(), 64);
    // Nothing was added: 64 × 341 = 21824 LEDs, as before.
    QCOMPARE(ledCount(pelkcore), 64 * perUniverse);
}

// A canvas whose patch holds every LED of a device but its last, placed through the model.
struct AlmostFullDevice {
    PelkCore pelkcore;
    // Held by pointer so that the canvas is built only after prefill has filled the patch in the
    // constructor body.
    std::unique_ptr<LabelPatchDisplay_optimized> canvas;
    // The LEDs one universe of this family holds; used to compute the expected last label.
    int perUniverse = 0;

    explicit AlmostFullDevice(pelk::DeviceType type)
    {
        makePatch(pelkcore, type);
        perUniverse = pelk::familyInfo(type).maxChannelSize / 3;
        // Leaves room for exactly one LED, e.g. ArtNet 1 × 170 − 1 = 169 and TIVAN 64 × 341 − 1 =
        // 21823.
        prefill(pelkcore, pelk::familyInfo(type).universesPerDevice * perUniverse - 1);
        canvas = std::make_unique<LabelPatchDisplay_optimized>(&pelkcore, QSize(200, 100));
    }
};

// The last LED of a device placed on the canvas: labelled with its universe's last channel.
void checkLastLedOfTheDevice(AlmostFullDevice& d, QSignalSpy& treeValue, QPoint last)
{
    // Widget points map to 10-pixel cells: (20, 20) becomes cell (2, 2), whose square is centred
    // at (25, 25).
    QVERIFY(d.canvas->addLed(last));
    // Each accepted LED emits Update_treeWidgetValue once.
    QCOMPARE(treeValue.count(), 1);
    // The label is the universe's cumulative channel count, e.g. "510" for ArtNet and "4095" for
    // ORNA.
    QVERIFY(sameImage(labelBlock(d.canvas->img_Number, last),
                      expectedLabel(d.canvas->img_Number, last, std::to_string(3 * d.perUniverse))));
    // The grey square at the cell centre shows that the LED was drawn on the base.
    QVERIFY(isColour(d.canvas->img_Base, 25, 25, Grey));
}

void TestCanvasInsertion::canvasAcrossTheDeviceEnd_data()
{
    QTest::addColumn<pelk::DeviceType>("type");
    QTest::addColumn<QString>("cursor"); // after the LED after the device
    // ArtNet moves on to a new universe of the same device; every other family here starts device
    // 1.
    QTest::newRow("ArtNet") << pelk::ArtNet << "(0, 1, 0)";
    QTest::newRow("KUPA") << pelk::KUPA << "(1, 0, 0)";
    QTest::newRow("ORNIK") << pelk::ORNIK << "(1, 0, 0)";
    QTest::newRow("ORNA") << pelk::ORNA << "(1, 0, 0)";
    QTest::newRow("Mardo") << pelk::Mardo << "(1, 0, 0)";
}

// The last LED of a device and the one after it, placed on the canvas.
void TestCanvasInsertion::canvasAcrossTheDeviceEnd()
{
    QFETCH(pelk::DeviceType, type);
    QFETCH(QString, cursor);

    AlmostFullDevice d(type);
    LabelPatchDisplay_optimized& canvas = *d.canvas;
    // Counts the tree updates; the helper expects one before the LED that crosses the device end.
    QSignalSpy treeValue(&canvas, &LabelPatchDisplay_optimized::Update_treeWidgetValue);
    const QPoint last(20, 20), next(40, 20);
    checkLastLedOfTheDevice(d, treeValue, last);
    QVERIFY(!QTest::currentTestFailed());

    QVERIFY(canvas.addLed(next));
    QVERIFY(m_prompter.messages.isEmpty());
    // A second emission for the second accepted LED.
    QCOMPARE(treeValue.count(), 2);
    // (40, 20) is cell (4, 2), centred at (45, 25).
    QVERIFY(isColour(canvas.img_Base, 45, 25, Grey));
    // The label starts again at 3 because the LED opens a new universe.
    QVERIFY(sameImage(labelBlock(canvas.img_Number, next), expectedLabel(canvas.img_Number, next, "3")));
    // No chain line between the last LED of one fixture and the first of the next.
    for (int x = 26; x < 45; ++x)
        QVERIFY(isColour(canvas.img_Line, x, 25, Black));
    // A chain line is drawn only between LEDs of the same fixture, so the stretch between the two
    // centres stays black.
    QCOMPARE(cursorText(d.pelkcore), cursor);
}

void TestCanvasInsertion::canvasTivanDeviceEndRefused()
{
    AlmostFullDevice d(pelk::TIVAN);
    LabelPatchDisplay_optimized& canvas = *d.canvas;
    QSignalSpy treeValue(&canvas, &LabelPatchDisplay_optimized::Update_treeWidgetValue);
    const QPoint last(20, 20), next(40, 20);
    checkLastLedOfTheDevice(d, treeValue, last);
    QVERIFY(!QTest::currentTestFailed());

    // The LED after a full TIVAN device is refused.
    QVERIFY(!canvas.addLed(next));
    QCOMPARE(m_prompter.messages, QStringList{"Max Size for TIVAN"});
    // A refused LED emits no tree update.
    QCOMPARE(treeValue.count(), 1);
    // No square is drawn at the refused cell.
    QVERIFY(isColour(canvas.img_Base, 45, 25, Black));
    // reshape(1) views the three channels as one, because countNonZero accepts only single-channel
    // matrices; zero means no label pixels.
    QCOMPARE(cv::countNonZero(labelBlock(canvas.img_Number, next).reshape(1)), 0);
    // A refusal leaves the cursor on the last universe.
    QCOMPARE(cursorText(d.pelkcore), QStringLiteral("(0, 63, 0)"));
}

void TestCanvasInsertion::firstLedsOfAnArtNetUniverse()
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ArtNet);
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(200, 100));
    const QPoint a(10, 10), b(30, 10);
    QVERIFY(canvas.addLed(a));
    QVERIFY(canvas.addLed(b));
    // Labels count channels cumulatively within the universe: 3 for the first LED, 6 for the
    // second.
    QVERIFY(sameImage(labelBlock(canvas.img_Number, a), expectedLabel(canvas.img_Number, a, "3")));
    QVERIFY(sameImage(labelBlock(canvas.img_Number, b), expectedLabel(canvas.img_Number, b, "6")));
    // Chain line from centre (15, 15) to centre (35, 15).
    for (int x = 15; x <= 35; ++x)
        QVERIFY2(isColour(canvas.img_Line, x, 15, InsertLine), qPrintable(QString::number(x)));
    // The chain line stops exactly at the two centres and does not spill past them.
    QVERIFY(isColour(canvas.img_Line, 14, 15, Black));
    QVERIFY(isColour(canvas.img_Line, 36, 15, Black));
    // Stored positions are cells, not widget pixels: (10, 10) becomes (1, 1) and (30, 10) becomes
    // (3, 1).
    QCOMPARE(pelkcore.devices[0].universe[0].fixtures[0].LedPosInU, (QVector<QPoint>{QPoint(1, 1), QPoint(3, 1)}));
    // The 170th LED of the universe is labelled 510; the 171st starts universe 1 with 3.
    prefill(pelkcore, 167);
    // With a, b and the 167 prefilled LEDs the universe holds 169, so c is its 170th LED.
    const QPoint c(50, 10), d(70, 10);
    QVERIFY(canvas.addLed(c));
    QVERIFY(sameImage(labelBlock(canvas.img_Number, c), expectedLabel(canvas.img_Number, c, "510")));
    QVERIFY(canvas.addLed(d));
    QVERIFY(sameImage(labelBlock(canvas.img_Number, d), expectedLabel(canvas.img_Number, d, "3")));
    // Overflowing ArtNet's single universe appends a universe.
    QCOMPARE(pelkcore.devices[0].universe.size(), 2);
    // A newly added universe gets the name "Taluverse Name".
    QCOMPARE(pelkcore.devices[0].universe[1].subItemVariables.UniverseName, QStringLiteral("Taluverse Name"));
    QCOMPARE(cursorText(pelkcore), QStringLiteral("(0, 1, 0)"));
}

void TestCanvasInsertion::artNetOverflowSkipsAUsedUniverse()
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ArtNet);
    // Universe 1 will hold one LED and universe 2 none, so the overflow must choose between them.
    pelkcore.devices[0].universe.resize(3);
    PelkCore::Fixture used;
    used.LedPosInU = {QPoint(9, 9)};
    pelkcore.devices[0].universe[1].fixtures = {used};
    pelkcore.devices[0].universe[1].TotalChannel_Size = 3;
    // 170 LEDs fill universe 0; the 171st overflows, passes over universe 1 because its first
    // fixture already holds an LED, and lands in universe 2.
    prefill(pelkcore, 171);
    QCOMPARE(cursorText(pelkcore), QStringLiteral("(0, 2, 0)"));
    // No universe is appended when an existing one can take the LED.
    QCOMPARE(pelkcore.devices[0].universe.size(), 3);
    // The used universe is left untouched.
    QCOMPARE(pelkcore.devices[0].universe[1].fixtures[0].LedPosInU.size(), 1);
    QCOMPARE(pelkcore.devices[0].universe[2].TotalChannel_Size, qint64(3));
}

void TestCanvasInsertion::channelCountChangeStartsAFixture()
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ArtNet);
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(200, 100));
    QVERIFY(canvas.addLed(QPoint(10, 10)));
    // Four channels per LED with a white slot; the pelk::N entries fill the unused slots of the
    // six-entry colour space.
    pelkcore.currChSize = 4;
    pelkcore.currColorSpace = {pelk::R, pelk::G, pelk::B, pelk::W, pelk::N, pelk::N};
    QVERIFY(canvas.addLed(QPoint(30, 10)));
    const auto& fixtures = pelkcore.devices[0].universe[0].fixtures;
    // A change in channel count cannot share a fixture, so a second one is started.
    QCOMPARE(fixtures.size(), 2);
    QCOMPARE(fixtures[1].ch_Size, 4);
    QCOMPARE(fixtures[1].rgb_ColorSpace[3], pelk::W);
    // 3 channels for the RGB LED plus 4 for the RGBW LED.
    QCOMPARE(pelkcore.devices[0].universe[0].TotalChannel_Size, qint64(7));
    QCOMPARE(pelkcore.curr_FixtureIndex, 1);
    // The new fixture is not chained to the previous one, so no line joins the two centres.
    for (int x = 15; x <= 35; ++x)
        QVERIFY(isColour(canvas.img_Line, x, 15, Black));
    // The label gives the cumulative channel count, 3 + 4 = 7.
    QVERIFY(sameImage(labelBlock(canvas.img_Number, QPoint(30, 10)), expectedLabel(canvas.img_Number, QPoint(30, 10), "7")));
}

void TestCanvasInsertion::channelOrderChangeKeepsTheFixture()
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ArtNet);
    PatchInserter inserter(pelkcore);
    QVERIFY(inserter.append(QPoint(1, 1)).accepted());
    // Only the order changes; the channel count stays at three.
    pelkcore.currColorSpace = {pelk::B, pelk::G, pelk::R, pelk::N, pelk::N, pelk::N};
    const PatchInserter::Placement p = inserter.append(QPoint(2, 1));
    // Unlike a change in channel count, a change in order keeps the chain and the fixture.
    QVERIFY(p.chained);
    const auto& fixtures = pelkcore.devices[0].universe[0].fixtures;
    QCOMPARE(fixtures.size(), 1);
    // The fixture keeps the colour order it was created with, so R is still first.
    QCOMPARE(fixtures[0].rgb_ColorSpace[0], pelk::R);
    QCOMPARE(fixtures[0].LedPosInU.size(), 2);
}

void TestCanvasInsertion::ornaSearchPassesOverFixturelessDevice()
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ORNA);
    // A copy of a fresh ORNA device: its universes hold no fixtures.
    PelkCore::Device second = pelkcore.devices[0];
    second.DeviceNo = 1;
    pelkcore.devices.append(second); // added empty by the editor: universes without fixtures
    // 8 × 1365 = 10920 LEDs fill device 0 exactly, leaving the cursor on its last universe.
    prefill(pelkcore, 8 * 1365);
    QCOMPARE(cursorText(pelkcore), QStringLiteral("(0, 7, 0)"));
    // The next LED passes over device 1 and appends device 2.
    prefill(pelkcore, 1);
    QCOMPARE(pelkcore.devices.size(), 3);
    QCOMPARE(pelkcore.devices[2].DeviceNo, 2);
    QCOMPARE(cursorText(pelkcore), QStringLiteral("(2, 0, 0)"));
    // The fixtureless device is left as it was.
    for (const auto& u : pelkcore.devices[1].universe)
        QVERIFY(u.fixtures.isEmpty());

    // A later device whose universe has an empty first fixture is taken.
    PelkCore core2;
    makePatch(core2, pelk::ORNA);
    PelkCore::Device other = core2.devices[0];
    other.DeviceNo = 1;
    // Universe 3 of the later device gets one fixture with no LEDs.
    other.universe[3].fixtures = {PelkCore::Fixture()};
    core2.devices.append(other);
    // One LED more than device 0 holds, so exactly one overflows.
    prefill(core2, 8 * 1365 + 1);
    QCOMPARE(core2.devices.size(), 2);
    // The overflow lands in device 1, universe 3, fixture 1; no third device is created.
    QCOMPARE(cursorText(core2), QStringLiteral("(1, 3, 1)"));
}

void TestCanvasInsertion::tivanLastUniverseRefusesAtOnce()
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::TIVAN);
    // Setting the cursor before prefill makes the 341 LEDs fill the last universe: 341 × 3 = 1023
    // of 1024 channels.
    pelkcore.curr_UniverseIndex = 63;
    prefill(pelkcore, 341);
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(100, 60));
    // Refused outright: the empty universe 0 before the cursor is not searched.
    QVERIFY(!canvas.addLed(QPoint(10, 10)));
    QCOMPARE(m_prompter.messages, QStringList{"Max Size for TIVAN"});
    QCOMPARE(cursorText(pelkcore), QStringLiteral("(0, 63, 0)"));
    // The refused LED went nowhere else either.
    QVERIFY(pelkcore.devices[0].universe[0].fixtures.isEmpty());
    // All three layers stay entirely black, so the refused LED left no square, line or label.
    QCOMPARE(cv::countNonZero(canvas.img_Base.reshape(1)), 0);
    QCOMPARE(cv::countNonZero(canvas.img_Line.reshape(1)), 0);
    QCOMPARE(cv::countNonZero(canvas.img_Number.reshape(1)), 0);
}

void TestCanvasInsertion::startAddressCountsInTheCapacity()
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ArtNet);
    // Channels before the start address count against the universe's capacity.
    pelkcore.devices[0].universe[0].subItemVariables.startAddress = 100;
    prefill(pelkcore, 137); // 100 + 137 * 3 = 511 channels
    QCOMPARE(cursorText(pelkcore), QStringLiteral("(0, 0, 0)"));
    // The stored total counts LED channels only, 137 × 3 = 411, without the start address.
    QCOMPARE(pelkcore.devices[0].universe[0].TotalChannel_Size, qint64(411));
    // One more LED would need 100 + 138 × 3 = 514 > 512 channels, so it goes to universe 1.
    prefill(pelkcore, 1);
    QCOMPARE(cursorText(pelkcore), QStringLiteral("(0, 1, 0)"));
    // Universe 0 did not take the LED.
    QCOMPARE(pelkcore.devices[0].universe[0].TotalChannel_Size, qint64(411));
}

void TestCanvasInsertion::cursorPastTheFixturesStartsAFreshOne()
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::KUPA);
    // Two LEDs in fixture 0.
    prefill(pelkcore, 2);
    pelkcore.curr_FixtureIndex = 5; // left there by a tree click on the universe
    // A cursor beyond the last fixture appends one new fixture at index 1, not at index 5.
    prefill(pelkcore, 1);
    const auto& fixtures = pelkcore.devices[0].universe[0].fixtures;
    QCOMPARE(fixtures.size(), 2);
    QCOMPARE(pelkcore.curr_FixtureIndex, 1);
    QCOMPARE(fixtures[1].LedPosInU.size(), 1);
    // Three LEDs × 3 channels = 9 across both fixtures.
    QCOMPARE(pelkcore.devices[0].universe[0].TotalChannel_Size, qint64(9));

    // A negative fixture index also appends a fresh fixture.
    pelkcore.curr_FixtureIndex = -1;
    prefill(pelkcore, 1);
    QCOMPARE(pelkcore.devices[0].universe[0].fixtures.size(), 3);
}

// The editor removed universes: the device holds 3 of its family's universes, the
// cursor's last one full. The LED after it.
PatchInserter::Placement appendAfterTheThirdUniverse(PelkCore& pelkcore, pelk::DeviceType type)
{
    makePatch(pelkcore, type);
    // Leaves the device with fewer universes than its family size.
    pelkcore.devices[0].universe.resize(3);
    // Set before prefill so that the fill goes into the last remaining universe.
    pelkcore.curr_UniverseIndex = 2;
    const int per = pelk::familyInfo(type).maxChannelSize / 3;
    // Exactly one universe's worth of LEDs, which makes universe 2 full.
    prefill(pelkcore, per);
    PatchInserter inserter(pelkcore);
    // The LED after the full third universe.
    return inserter.append(QPoint(1, 1));
}

void TestCanvasInsertion::ornaDeviceWithFewerUniversesThanItsSizeGetsANewDevice()
{
    PelkCore pelkcore;
    const PatchInserter::Placement p = appendAfterTheThirdUniverse(pelkcore, pelk::ORNA);
    // ORNA places the LED in a new device rather than recreating the removed universes.
    QCOMPARE(p.accepted(), true);
    QCOMPARE(pelkcore.devices.size(), 2);
    // The cursor moves to the first universe of the new device.
    QCOMPARE(cursorText(pelkcore), QStringLiteral("(1, 0, 0)"));
}

void TestCanvasInsertion::tivanDeviceWithFewerUniversesThanItsSizeRefuses()
{
    PelkCore pelkcore;
    const PatchInserter::Placement p = appendAfterTheThirdUniverse(pelkcore, pelk::TIVAN);
    QCOMPARE(p.accepted(), false);
    // TIVAN refuses instead: the cursor stays on universe 2.
    QCOMPARE(cursorText(pelkcore), QStringLiteral("(0, 2, 0)"));
    // The removed universes are not restored.
    QCOMPARE(pelkcore.devices[0].universe.size(), 3);
}

// ---- An LED after a full universe ----

// The cursor's universe is full; the LED after it must not land in a universe
// whose first fixture is empty or that holds no channels, when it has no room.
// Gives the cursor after it and the totals of the universes that hold channels.
void TestCanvasInsertion::placeOverflowingLed(PelkCore& pelkcore, const QString& cursor, const QString& totals,
                                              const QString& message)
{
    // Precondition: the prepared patch is within capacity; it is checked again after the
    // insertion.
    QVERIFY(withinCapacity(pelkcore));
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(200, 100));

    // (50, 50) is cell (5, 5), the cell that showsLed checks at the end.
    const bool accepted = canvas.addLed(QPoint(50, 50));

    // An empty message means the row expects the LED to be accepted.
    QCOMPARE(accepted, message.isEmpty());
    QCOMPARE(cursorText(pelkcore), cursor);
    // Totals read as device/universe:channels for the universes that hold channels.
    QCOMPARE(canvasedit::totals(pelkcore), totals);
    QVERIFY(withinCapacity(pelkcore));
    // A refusal produces exactly one message; an acceptance produces none.
    QCOMPARE(m_prompter.messages, message.isEmpty() ? QStringList() : QStringList{message});
    // The square is drawn only when the LED was accepted.
    QCOMPARE(showsLed(canvas, QPoint(5, 5)), accepted);
}

void TestCanvasInsertion::artNetOverflowGoesOnlyWhereItFits_data()
{
    QTest::addColumn<int>("universes");
    QTest::addColumn<QVector<PelkCore::Fixture>>("universe1"); // fixtures of universe 1
    QTest::addColumn<int>("universe1Start");                   // its start address
    QTest::addColumn<QString>("cursor");                       // after the overflowing LED
    QTest::addColumn<QString>("totals");
    // Universe 1 has an empty first fixture, but 511 + 3 > 512, so the LED takes an appended
    // universe 2.
    QTest::newRow("ArtNet, emptied first fixture before 511 channels")
        << 2 << QVector<PelkCore::Fixture>{PelkCore::Fixture(), stackedFixture(511, 1)} << 0 << "(0, 2, 0)"
        << "0/0:510 0/1:511 0/2:3";
    // A start address of 510 leaves no room, because 510 + 3 > 512; universe 1 holds no channels
    // and does not appear in the totals.
    QTest::newRow("ArtNet, next universe's start address leaves no room")
        << 2 << QVector<PelkCore::Fixture>{} << 510 << "(0, 2, 0)" << "0/0:510 0/2:3";
    // Universe 2 already exists and is empty, so the LED goes there without appending.
    QTest::newRow("ArtNet, the room is in a later universe")
        << 3 << QVector<PelkCore::Fixture>{} << 510 << "(0, 2, 0)" << "0/0:510 0/2:3";
}

void TestCanvasInsertion::artNetOverflowGoesOnlyWhereItFits()
{
    QFETCH(int, universes);
    QFETCH(QVector<PelkCore::Fixture>, universe1);
    QFETCH(int, universe1Start);
    QFETCH(QString, cursor);
    QFETCH(QString, totals);

    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ArtNet);
    auto& list = pelkcore.devices[0].universe;
    list.resize(universes);
    // 170 LEDs × 3 = 510 channels: universe 0 has no room for a 171st LED.
    setFixtures(list[0], {rowFixture(170, 0, 0)});
    setFixtures(list[1], universe1);
    // The start address counts against universe 1's capacity, as in
    // startAddressCountsInTheCapacity.
    list[1].subItemVariables.startAddress = universe1Start;

    // No message is expected in any row, because each finds or appends a universe.
    placeOverflowingLed(pelkcore, cursor, totals, QString());
}

// The second device's universe 0 has an empty first fixture but no room: the LED
// goes to a new third device.
void TestCanvasInsertion::ornaOverflowPassesOverALaterDeviceWithoutRoom()
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ORNA);
    PelkCore::Device second = pelkcore.devices[0];
    second.DeviceNo = 1;
    // 4094 channels leave room for 2, fewer than one LED's 3.
    setFixtures(second.universe[0], {PelkCore::Fixture(), stackedFixture(4094, 1)});
    pelkcore.devices.append(second);
    // 1365 × 3 = 4095 channels: the cursor's universe is full.
    setFixtures(pelkcore.devices[0].universe[7], {stackedFixture(1365, 3)});
    // The cursor sits on device 0's last universe, so the overflow must search later devices.
    pelkcore.curr_UniverseIndex = 7;

    // The LED ends up in a third device; neither earlier device changes.
    placeOverflowingLed(pelkcore, "(2, 0, 0)", "0/7:4095 1/0:4094 2/0:3", QString());
}

void TestCanvasInsertion::tivanOverflowRefusedWhenNoUniverseAfterHasRoom()
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::TIVAN);
    // 341 × 3 = 1023 of 1024 channels in universe 0.
    setFixtures(pelkcore.devices[0].universe[0], {stackedFixture(341, 3)});
    for (int u = 1; u < 64; ++u)
        pelkcore.devices[0].universe[u].subItemVariables.startAddress = 1022;

    // Every later universe would need 1022 + 3 = 1025 > 1024 channels, so the LED is refused and
    // the cursor stays.
    placeOverflowingLed(pelkcore, "(0, 0, 0)", "0/0:1023", "Max Size for TIVAN");
}

void TestCanvasInsertion::refusedBatchShowsOneMessageAndStops()
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::TIVAN);
    pelkcore.curr_UniverseIndex = 63;
    // 339 LEDs leave 3 channels × 2 LEDs of room (1017 of 1023).
    prefill(pelkcore, 339); // room for two more
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(200, 60));
    QSignalSpy treeValue(&canvas, &LabelPatchDisplay_optimized::Update_treeWidgetValue);
    const QVector<QPoint> batch{QPoint(0, 0), QPoint(10, 0), QPoint(20, 0), QPoint(30, 0), QPoint(40, 0)};
    // addLeds returns false as soon as any point of the batch is not placed.
    QVERIFY(!canvas.addLeds(batch));
    // Three refused points produce only one message.
    QCOMPARE(m_prompter.messages, QStringList{"Max Size for TIVAN"});
    // One tree update for each of the two placed LEDs.
    QCOMPARE(treeValue.count(), 2);
    QCOMPARE(pelkcore.devices[0].universe[63].fixtures[0].LedPosInU.size(), 341);
    // The second point (10, 0), centred at (15, 5), was placed.
    QVERIFY(isColour(canvas.img_Base, 15, 5, Grey));
    // The third point, the first refused, was not drawn.
    QVERIFY(isColour(canvas.img_Base, 25, 5, Black));
    // The batch stopped: the last point was not drawn either.
    QVERIFY(isColour(canvas.img_Base, 45, 5, Black));

    // The next edit is judged afresh: one more message for one more refused LED.
    QVERIFY(!canvas.addLed(QPoint(50, 0)));
    // Each new edit may raise a message again.
    QCOMPARE(m_prompter.messages.size(), 2);
}

void TestCanvasInsertion::loopOfSingleInsertsInOneEditStopsToo()
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::TIVAN);
    pelkcore.curr_UniverseIndex = 63;
    // 340 LEDs leave room for one.
    prefill(pelkcore, 340);
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(200, 60));
    int placed = 0;
    {
        // Single inserts made while this PatchEdit is alive count as one edit, so a refusal is
        // reported only once within its scope.
        LabelPatchDisplay_optimized::PatchEdit edit(&canvas);
        for (int i = 0; i < 10; ++i)
            placed += canvas.addLed(QPoint(10 * i, 0)) ? 1 : 0;
        // The TIVAN append is also refused within the same edit and adds no message.
        QVERIFY(!canvas.AppendPointForTIVAN(QPoint(30, 30)));
    }
    // Only the first insert of the loop fit.
    QCOMPARE(placed, 1);
    QCOMPARE(m_prompter.messages, QStringList{"Max Size for TIVAN"});
}

void TestCanvasInsertion::negativePointsAreRefused()
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ArtNet);
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(100, 60));
    // Points left of or above the grid are refused without a message.
    QVERIFY(!canvas.addLed(QPoint(-10, 0)));
    QVERIFY(!canvas.addLed(QPoint(0, -10)));
    QCOMPARE(ledCount(pelkcore), 0);
    QVERIFY(m_prompter.messages.isEmpty());
}

// Points left of or above the grid have no cell: they are passed over and the
// others still placed, without a message.
void TestCanvasInsertion::batchPassesOverNegativePoints()
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ArtNet);
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(200, 100));
    // Returns false because two points were passed over; the two with cells are still placed.
    QVERIFY(!canvas.addLeds({QPoint(-10, 0), QPoint(0, 0), QPoint(10, -10), QPoint(10, 0)}));
    QCOMPARE(ledCells(pelkcore), (Cells{QPoint(0, 0), QPoint(1, 0)}));
    // Two LEDs × 3 = 6 channels.
    QCOMPARE(pelkcore.devices[0].universe[0].TotalChannel_Size, qint64(6));
    QVERIFY(m_prompter.messages.isEmpty());
}

void TestCanvasInsertion::layersGrowSoTheSquareIsWhole_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<QSize>("widget");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QSize>("grownTo");
    // Point 880 is cell 88, ending at 890; every row grows the base by the same rule: the cell end
    // plus a margin of 20 / scale, truncated, e.g. 890 + 20 = 910 at scale 1 and 890 + 5 = 895 at
    // scale 4.
    QTest::newRow("scale 1") << 1.0 << QSize(881, 40) << QPoint(880, 0) << QSize(910, 40);
    QTest::newRow("scale 4") << 4.0 << QSize(881, 40) << QPoint(880, 0) << QSize(895, 40);
    // Margin 20 / 25 truncates to 0, so the base only needs to reach 890.
    QTest::newRow("scale 25, base a little wider") << 25.0 << QSize(889, 40) << QPoint(880, 0) << QSize(890, 40);
    QTest::newRow("scale 60, beyond the base") << 60.0 << QSize(881, 40) << QPoint(890, 0) << QSize(900, 40);
    // Cell 87 ends at 880, within width 881, so no growth.
    QTest::newRow("fits, no growth") << 1.0 << QSize(881, 40) << QPoint(870, 0) << QSize(881, 40);
    // Growth runs downward just the same: cell end 60 plus margin 10 gives 70.
    QTest::newRow("downward at scale 2") << 2.0 << QSize(100, 50) << QPoint(0, 50) << QSize(100, 70);
}

void TestCanvasInsertion::layersGrowSoTheSquareIsWhole()
{
    QFETCH(double, scale);
    QFETCH(QSize, widget);
    QFETCH(QPoint, point);
    QFETCH(QSize, grownTo);
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ArtNet);
    LabelPatchDisplay_optimized canvas(&pelkcore, widget);
    // Set before the insertion, because the margin of the growth depends on the scale.
    canvas.scale = scale;
    QVERIFY(canvas.addLed(point));
    QCOMPARE(QSize(canvas.img_Base.cols, canvas.img_Base.rows), grownTo);
    // Every layer grows together with the base.
    for (const cv::Mat* layer : {&canvas.img_Line, &canvas.img_Selection, &canvas.img_BgImages})
        QCOMPARE(layer->size(), canvas.img_Base.size());
    // The number layer is five times the base in each dimension.
    QCOMPARE(canvas.img_Number.cols, 5 * grownTo.width());
    QCOMPARE(canvas.img_Number.rows, 5 * grownTo.height());
    // The table keeps the widget's width; only the layers grow.
    QCOMPARE(canvas.img_Table.cols, widget.width());
    // The whole 7 x 7 square is on the base.
    const cv::Mat square = canvas.img_Base(cv::Rect(point.x() + 2, point.y() + 2, 7, 7));
    // Comparing with 210 gives a mask of every channel equal to 210; grey in all three channels of
    // 7 × 7 pixels gives 147.
    QCOMPARE(cv::countNonZero(square.reshape(1) == 210), 7 * 7 * 3);
}

void TestCanvasInsertion::growthKeepsMarksAndAddsBlack()
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ArtNet);
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(60, 40));
    // Before any growth, the base has the widget size 60 × 40.
    QVERIFY(canvas.addLed(QPoint(0, 0)));
    // clone makes a deep copy, so growth of the original cannot alter this reference.
    const cv::Mat numbersBefore = canvas.img_Number.clone();
    QVERIFY(canvas.addLed(QPoint(60, 40)));
    // (60, 40) is cell (6, 4), ending at (70, 50); the margin of 20 at scale 1 gives 90 × 70.
    QCOMPARE(canvas.img_Base.cols, 90);
    QCOMPARE(canvas.img_Base.rows, 70);
    QVERIFY(isColour(canvas.img_Base, 5, 5, Grey));
    // The old 300 × 200 number layer (5 × 60 by 5 × 40) sits unchanged in the top-left of the
    // grown one.
    QVERIFY(sameImage(canvas.img_Number(cv::Rect(0, 0, 300, 200)), numbersBefore));
    // Chain line from (5, 5) to (65, 45) crosses into the new area.
    QVERIFY(isColour(canvas.img_Line, 65, 45, InsertLine));
    // The area added by growth is filled with black.
    QVERIFY(isColour(canvas.img_Base, 80, 60, Black));
    QVERIFY(isColour(canvas.img_Base, 65, 5, Black));
}

// A batch over cells 397..402 on a base that can grow to 4000 base pixels: the
// cells before the ceiling are placed, the rest of the batch stops with one message.
void TestCanvasInsertion::pointsStopAtTheCeiling()
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ArtNet);
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(200, 100));
    // The batch returns false because it stopped at the ceiling.
    QVERIFY(!canvas.addLeds(rowPoints(397, 402)));

    // The detailed checks of placed cells, layers and the single message live in this shared
    // helper.
    checkStoppedAtTheCeiling(pelkcore, canvas, m_prompter.messages);
}

// A size beyond the ceiling, or one the matrices cannot take, changes nothing and
// throws nothing.
void TestCanvasInsertion::layersThatCannotBeMadeStayAsTheyWere()
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ArtNet);
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(200, 100));
    // Three LEDs placed before the checks, so that the layers hold something that must survive.
    QVERIFY(canvas.addLeds(rowPoints(1, 3)));
    const cv::Mat base = canvas.img_Base.clone();
    const cv::Mat line = canvas.img_Line.clone();
    const cv::Mat numbers = canvas.img_Number.clone();

    bool grown = true;
    // 4001 is one past the 4000 width ceiling.
    QVERIFY_THROWS_NO_EXCEPTION(grown = canvas.updateImageSize(4001, 100));
    QVERIFY(!grown);
    // 3001 exceeds the height limit.
    QVERIFY_THROWS_NO_EXCEPTION(grown = canvas.updateImageSize(200, 3001));
    QVERIFY(!grown);
    // A negative size is refused without throwing as well.
    QVERIFY_THROWS_NO_EXCEPTION(grown = canvas.updateImageSize(-1, 100));
    QVERIFY(!grown);
    // 3991 needs a width beyond 4000, while 3990 below reaches exactly 4000; −1 leaves that
    // dimension alone.
    QVERIFY(!canvas.growLayersFor(3991, -1));
    QVERIFY(!canvas.growLayersFor(-1, 2991));

    QVERIFY(sameImage(canvas.img_Base, base));
    QVERIFY(sameImage(canvas.img_Line, line));
    QVERIFY(sameImage(canvas.img_Number, numbers));
    // All layers still have matching sizes after the refused requests.
    QVERIFY(layersAgree(canvas));

    // Up to the ceiling the layers do grow, keeping what they hold.
    QVERIFY(canvas.growLayersFor(3990, -1));
    QCOMPARE(baseSize(canvas), QSize(4000, 100));
    QVERIFY(layersAgree(canvas));
    // The LED at cell (3, 0) survives the growth.
    QVERIFY(showsLed(canvas, QPoint(3, 0)));
}

void TestCanvasInsertion::insertionIsPublishedToPlayback()
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ArtNet);
    // Publishes a snapshot first, so that there is a baseline to compare with.
    pelkcore.publishPatch();
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(100, 60));
    // (30, 20) is cell (3, 2).
    QVERIFY(canvas.addLed(QPoint(30, 20)));
    // The accepted LED already appears in the snapshot without another explicit publish.
    const auto snapshot = pelkcore.patchSnapshot();
    QCOMPARE(snapshot->devices.size(), 1);
    QCOMPARE(snapshot->devices[0].universe[0].fixtures.size(), 1);
    QCOMPARE(snapshot->devices[0].universe[0].fixtures[0].LedPosInU, QVector<QPoint>{QPoint(3, 2)});
    QCOMPARE(snapshot->devices[0].universe[0].TotalChannel_Size, qint64(3));

    // A refused LED publishes nothing new.
    PelkCore tivan;
    makePatch(tivan, pelk::TIVAN);
    tivan.curr_UniverseIndex = 63;
    prefill(tivan, 341);
    // Publishes the full patch so that the refusal below can be compared against it.
    tivan.publishPatch();
    const auto before = tivan.patchSnapshot();
    LabelPatchDisplay_optimized full(&tivan, QSize(100, 60));
    QVERIFY(!full.addLed(QPoint(0, 0)));
    // Still the same snapshot: nothing was republished for the refusal.
    QCOMPARE(tivan.patchSnapshot(), before);
}

void TestCanvasInsertion::batchIsPublishedOnce()
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ArtNet);
    pelkcore.publishPatch();
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(100, 60));
    // What playback would see while the batch is still running.
    QList<int> seenDuringBatch;
    connect(&canvas, &LabelPatchDisplay_optimized::Update_treeWidgetValue, this,
            [&] { seenDuringBatch << ledCount(pelkcore.patchSnapshot()->devices); });
    QVERIFY(canvas.addLeds({QPoint(0, 0), QPoint(10, 0), QPoint(20, 0)}));
    // All three updates saw the pre-batch snapshot, so nothing was published during the batch.
    QCOMPARE(seenDuringBatch, (QList<int>{0, 0, 0}));
    // Once the batch ends, the snapshot holds all three LEDs.
    QCOMPARE(ledCount(pelkcore.patchSnapshot()->devices), 3);
}

QTEST_MAIN(TestCanvasInsertion)
#include "tst_canvasinsertion.moc"
