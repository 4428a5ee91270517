// Taking placed LEDs apart on the canvas: splitting a fixture into another
// universe or device by family (with TIVAN's limit, the capacity of the target and
// the empty-universe search's rules in later devices),
// merging fixtures of two universes end to end, and deleting one LED or the
// selected group, with their marks, labels, undo snapshots and hand-over.
#include "Patch/patchrewirer.h"
#include "canvasfixture.h"
#include "recordingprompter.h"

#include <QSignalSpy>
#include <QtTest>

#include <functional>

using namespace canvasedit;

// Registers the device-type enum with Qt's meta-type system so that it can be carried in a
// QVariant, as QtTest data columns require.
Q_DECLARE_METATYPE(pelk::DeviceType)

namespace {

// The layers that hold the patch's picture, for before/after comparisons.
struct Layers {
    // Copies of the four canvas layers, taken once when the object is built and then compared
    // against the live layers later.
    cv::Mat base, line, number, selection;

    // clone() gives each field its own pixel buffer; plain cv::Mat assignment would share the
    // canvas's data, so later drawing would change the saved copy too and same() would report no
    // change.
    explicit Layers(const LabelPatchDisplay_optimized& c)
        : base(c.img_Base.clone()), line(c.img_Line.clone()), number(c.img_Number.clone()),
          selection(c.img_Selection.clone())
    {
    }

    bool same(const LabelPatchDisplay_optimized& c) const
    {
        // Every layer must match; the && chain stops at the first layer that differs.
        return sameImage(base, c.img_Base) && sameImage(line, c.img_Line) && sameImage(number, c.img_Number)
               && sameImage(selection, c.img_Selection);
    }
};

// The split scenes: the fixture to split holds cells (0..9, 0), 3 channels each.
void buildSplitScene(PelkCore& pelkcore, const QString& scene)
{
    // Scene names must match the data rows' strings exactly; any other name reaches QFAIL, which
    // fails the row and returns.
    if (scene == "ArtNet, empty universe after") {
        makePatch(pelkcore, pelk::ArtNet);
        // Universe 1 stays without fixtures: it is the empty target the split should pick.
        pelkcore.devices[0].universe.resize(2);
        setFixtures(pelkcore.devices[0].universe[0], {rowFixture(10, 0, 0)});
    } else if (scene == "ArtNet, last universe") {
        // Only one universe exists, so the split has to append a second one.
        makePatch(pelkcore, pelk::ArtNet);
        setFixtures(pelkcore.devices[0].universe[0], {rowFixture(10, 0, 0)});
    } else if (scene == "ArtNet, small universe passed over") {
        makePatch(pelkcore, pelk::ArtNet);
        pelkcore.devices[0].universe.resize(3);
        // 512 − 500 leaves 12 channels, fewer than the 18 of the six LEDs moved, so universe 1 is
        // passed over for universe 2.
        pelkcore.devices[0].universe[1].subItemVariables.startAddress = 500; // room for 12 channels
        setFixtures(pelkcore.devices[0].universe[0], {rowFixture(10, 0, 0)});
    } else if (scene == "ArtNet, universe with a used later fixture") {
        makePatch(pelkcore, pelk::ArtNet);
        pelkcore.devices[0].universe.resize(2);
        setFixtures(pelkcore.devices[0].universe[0], {rowFixture(10, 0, 0)});
        // A default, empty fixture first, then five LEDs in (0..4, 4): 15 channels, so the moved
        // LEDs' labels start at 18.
        setFixtures(pelkcore.devices[0].universe[1], {PelkCore::Fixture(), rowFixture(5, 0, 4)});
    } else if (scene == "ORNA, last universe") {
        makePatch(pelkcore, pelk::ORNA);
        // Universe 7 is the device's last one here, so the split needs a new device.
        setFixtures(pelkcore.devices[0].universe[7], {rowFixture(10, 0, 0)});
        pelkcore.curr_UniverseIndex = 7;
    } else if (scene == "ORNIK, full device") {
        makePatch(pelkcore, pelk::ORNIK);
        // Each of the six universes holds 30 channels on its own row 2u, leaving no empty universe
        // in the device.
        for (int u = 0; u < 6; ++u)
            setFixtures(pelkcore.devices[0].universe[u], {rowFixture(10, 0, 2 * u)});
    } else if (scene == "KUPA, last universe") {
        makePatch(pelkcore, pelk::KUPA);
        setFixtures(pelkcore.devices[0].universe[7], {rowFixture(10, 0, 0)});
    } else if (scene == "Mardo") {
        makePatch(pelkcore, pelk::Mardo);
        setFixtures(pelkcore.devices[0].universe[0], {rowFixture(10, 0, 0)});
    } else if (scene == "TIVAN, empty universe after") {
        makePatch(pelkcore, pelk::TIVAN);
        setFixtures(pelkcore.devices[0].universe[5], {rowFixture(10, 0, 0)});
        // The cursor sits on the fixture's universe, and universe 6 after it is empty.
        pelkcore.curr_UniverseIndex = 5;
    } else if (scene == "TIVAN, cursor on the last universe") {
        makePatch(pelkcore, pelk::TIVAN);
        setFixtures(pelkcore.devices[0].universe[63], {rowFixture(10, 0, 0)});
        // Universe 63 is the last of 64, so nothing follows the cursor.
        pelkcore.curr_UniverseIndex = 63;
    } else if (scene == "TIVAN, room only before the fixture") {
        makePatch(pelkcore, pelk::TIVAN);
        setFixtures(pelkcore.devices[0].universe[63], {rowFixture(10, 0, 0)});
        // The fixture is in universe 63 while the cursor points at 10; the empty universes 0..62
        // all lie before the fixture.
        pelkcore.curr_UniverseIndex = 10;
    } else {
        QFAIL("unknown scene");
    }
}

// The merge scenes: the source, 100 LEDs of 3 channels in cells (0..49, 0) and
// (0..49, 1) of universe 0, then a one-LED fixture at (50, 0); in universe 1, from
// the start address, the target: a row of LEDs from cell (0, 2).
void buildMergeScene(PelkCore& pelkcore, int targetLeds, int targetCh, int start)
{
    makePatch(pelkcore, pelk::ArtNet);
    pelkcore.devices[0].universe.resize(2);
    PelkCore::Fixture source;
    for (int i = 0; i < 100; ++i)
        source.LedPosInU << QPoint(i % 50, i / 50 == 0 ? 0 : 1);
    // The one-LED fixture at (50, 0) gives a fixture end in the source's own universe for the
    // "same universe" refusal.
    setFixtures(pelkcore.devices[0].universe[0], {source, rowFixture(1, 50, 0)});
    // The start address counts against the target's 512 channels in the overflow rows.
    pelkcore.devices[0].universe[1].subItemVariables.startAddress = start;
    setFixtures(pelkcore.devices[0].universe[1], {rowFixture(targetLeds, 0, 2, targetCh)});
}

// "Merge" on the source's last LED, then the press on the second cell.
void mergeFromTheSourceEnd(LabelPatchDisplay_optimized& canvas, QPoint second)
{
    // (49, 1) is LED 99, the source fixture's last LED.
    pressAt(canvas, QPoint(49, 1));
    canvas.PerformMergeAction(false);
    // If arming fails, QVERIFY returns here and the second press never happens.
    QVERIFY(canvas.mergeState);
    pressAt(canvas, second);
    canvas.MergePixels();
}

} // namespace

// Drives the canvas's split, merge and delete actions on small patches and checks the model, the
// drawn layers, the undo snapshots, the published patch and the tree signals afterwards;
// m_prompter collects any messages the actions raise.
class TestCanvasSplit : public QObject {
    Q_OBJECT

private slots:
    void init();

    void modelLookups();

    void split_data();
    void split();
    void splitRefused_data();
    void splitRefused();
    void nextLedAfterSplitJoinsTheMovedFixture();
    void splitSearchKeepsItsRules();

    void mergeEnds_data();
    void mergeEnds();
    void mergeRefusals_data();
    void mergeRefusals();
    void mergeUpTo512Channels();
    void mergeFirstStepAndStaleSource();

    void deleteOne_data();
    void deleteOne();
    void deleteInAnEmptyCell();
    void deleteGroupFromTheCanvas();
    void deleteGroupFromTheTree();

private:
    // Runs one group deletion through the given call and expects treeTextSignals emissions of
    // Update_treeWidgetText.
    void deleteGroup(const std::function<void(LabelPatchDisplay_optimized&)>& remove, int treeTextSignals);

    // Receives the messages the canvas would show; tests compare its messages list against the
    // expected text.
    RecordingPrompter m_prompter;
};

// QtTest calls init() before every test function and data row, so each run starts with no recorded
// messages.
void TestCanvasSplit::init()
{
    m_prompter.messages.clear();
}

void TestCanvasSplit::modelLookups()
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ArtNet);
    pelkcore.devices[0].universe.resize(2);
    setFixtures(pelkcore.devices[0].universe[0], {rowFixture(3, 0, 0), rowFixture(2, 5, 0)});
    setFixtures(pelkcore.devices[0].universe[1], {rowFixture(4, 1, 0)}); // (1..4, 0): shares cells with universe 0
    // The rewirer works on pelkcore itself: removeCells below changes the totals.
    PatchRewirer rewirer(pelkcore);

    // The first LED in patch order decides.
    const PatchRewirer::LedRef a = rewirer.firstLedAt(QPoint(1, 0));
    // Cell (1, 0) holds LED 1 of universe 0's fixture 0 and LED 0 of universe 1's fixture;
    // universe 0 comes first, so it wins.
    QCOMPARE(QList<int>({a.device, a.universe, a.fixture, a.led}), QList<int>({0, 0, 0, 1}));
    // An empty cell gives a reference whose found() is false.
    QVERIFY(!rewirer.firstLedAt(QPoint(9, 9)).found());

    // Fixture ends: (2, 0) ends fixture 0 of universe 0; passing over universe 0 it is
    // inside universe 1's fixture, so nothing; (4, 0) is the last LED there.
    const PatchRewirer::LedRef end = rewirer.fixtureEndAt(QPoint(2, 0));
    QCOMPARE(QList<int>({end.universe, end.fixture, end.led}), QList<int>({0, 0, 2}));
    // The second argument resumes the search after that reference; the next LED at (2, 0) is LED 1
    // of universe 1's four-LED fixture, which is not an end.
    QVERIFY(!rewirer.fixtureEndAt(QPoint(2, 0), end).found());
    const PatchRewirer::LedRef other = rewirer.fixtureEndAt(QPoint(4, 0), end);
    QCOMPARE(QList<int>({other.universe, other.fixture, other.led}), QList<int>({1, 0, 3}));
    // (5, 0) is the first LED of the two-LED fixture 1, so a first LED counts as a fixture end
    // too.
    const PatchRewirer::LedRef single = rewirer.fixtureEndAt(QPoint(5, 0));
    QCOMPARE(QList<int>({single.fixture, single.led}), QList<int>({1, 0}));

    // Deleting by cells reports neighbours at the moment of each deletion and the
    // fixtures in the order of their first loss.
    QVector<PatchRewirer::Removal> removals;
    // The indices show the work going universe by universe: (1, 0), (2, 0) and (6, 0) in universe
    // 0, then (1, 0) and (2, 0) in universe 1, giving fixtures 0/0, 0/1, then 1/0.
    const auto touched = rewirer.removeCells({QPoint(1, 0), QPoint(2, 0), QPoint(6, 0)}, &removals);
    QCOMPARE(touched.size(), 3);
    QCOMPARE(QList<int>({touched[0].universe, touched[0].fixture, touched[1].universe, touched[1].fixture,
                         touched[2].universe, touched[2].fixture}),
             QList<int>({0, 0, 0, 1, 1, 0}));
    // Five removals: (1, 0) and (2, 0) in both universes, plus (6, 0).
    QCOMPARE(removals.size(), 5);
    QCOMPARE(removals[0].cell, QPoint(1, 0));
    // When (1, 0) goes, (0, 0) is still before it and (2, 0) after it.
    QVERIFY(removals[0].hasPrevious && removals[0].hasNext);
    QCOMPARE(removals[1].cell, QPoint(2, 0));
    QCOMPARE(removals[1].previous, QPoint(0, 0)); // LED 1 is gone already
    QVERIFY(!removals[1].hasNext);
    // Universe 0 keeps (0, 0) and (5, 0), and universe 1 keeps (3, 0) and (4, 0): two LEDs of 3
    // channels each, so 6 channels per universe.
    QCOMPARE(totals(pelkcore), QStringLiteral("0/0:6 0/1:6"));
}

void TestCanvasSplit::split_data()
{
    QTest::addColumn<QString>("scene");
    QTest::addColumn<QPoint>("pressed");
    QTest::addColumn<QString>("totals");
    QTest::addColumn<QString>("cursor");
    QTest::addColumn<int>("firstLabel");     // of the moved LEDs
    QTest::addColumn<int>("devices");        // afterwards
    QTest::addColumn<QString>("lastDevice"); // its number and universes afterwards
    QTest::addColumn<Cells>("lastKept");     // the last LED of the fixture that stays; none at LED 0
    // Ten LEDs of 3 channels split at LED 4: 4 × 3 = 12 channels stay and 6 × 3 = 18 move; the
    // cursor lands on fixture 0 of the new universe.
    QTest::newRow("ArtNet to the next empty universe")
        << "ArtNet, empty universe after" << QPoint(4, 0) << "0/0:12 0/1:18" << "(0, 1, 0)" << 3 << 1
        << "no=0 universes=2" << Cells{QPoint(3, 0)};
    // Pressing LED 0 moves all 30 channels, and universe 0 no longer appears in the totals.
    QTest::newRow("ArtNet at LED 0 moves the whole fixture")
        << "ArtNet, empty universe after" << QPoint(0, 0) << "0/1:30" << "(0, 1, 0)" << 3 << 1
        << "no=0 universes=2" << Cells{};
    QTest::newRow("ArtNet adds a universe")
        << "ArtNet, last universe" << QPoint(4, 0) << "0/0:12 0/1:18" << "(0, 1, 0)" << 3 << 1 << "no=0 universes=2"
        << Cells{QPoint(3, 0)};
    QTest::newRow("ArtNet passes over a universe without room")
        << "ArtNet, small universe passed over" << QPoint(4, 0) << "0/0:12 0/2:18" << "(0, 2, 0)" << 3 << 1
        << "no=0 universes=3" << Cells{QPoint(3, 0)};
    // The cursor names fixture 2, after the target's empty fixture and its five-LED fixture; 15 +
    // 18 = 33 channels.
    QTest::newRow("labels continue after the target's fixtures")
        << "ArtNet, universe with a used later fixture" << QPoint(4, 0) << "0/0:12 0/1:33" << "(0, 1, 2)" << 18 << 1
        << "no=0 universes=2" << Cells{QPoint(3, 0)};
    QTest::newRow("ORNA adds a device of 8")
        << "ORNA, last universe" << QPoint(4, 0) << "0/7:12 1/0:18" << "(1, 0, 0)" << 3 << 2 << "no=1 universes=8"
        << Cells{QPoint(3, 0)};
    // Device 0's six universes are all in use, so device 1 is added with the family's six
    // universes.
    QTest::newRow("ORNIK adds a device of 6")
        << "ORNIK, full device" << QPoint(4, 0) << "0/0:12 0/1:30 0/2:30 0/3:30 0/4:30 0/5:30 1/0:18" << "(1, 0, 0)"
        << 3 << 2 << "no=1 universes=6" << Cells{QPoint(3, 0)};
    // Pressed at LED 9: 27 channels stay and one LED of 3 moves, leaving (8, 0) as the kept end.
    QTest::newRow("KUPA adds a device of 8")
        << "KUPA, last universe" << QPoint(9, 0) << "0/7:27 1/0:3" << "(1, 0, 0)" << 3 << 2 << "no=1 universes=8"
        << Cells{QPoint(8, 0)};
    QTest::newRow("Mardo adds a device of 1")
        << "Mardo" << QPoint(4, 0) << "0/0:12 1/0:18" << "(1, 0, 0)" << 3 << 2 << "no=1 universes=1"
        << Cells{QPoint(3, 0)};
    QTest::newRow("TIVAN to the next empty universe")
        << "TIVAN, empty universe after" << QPoint(4, 0) << "0/5:12 0/6:18" << "(0, 6, 0)" << 3 << 1
        << "no=0 universes=64" << Cells{QPoint(3, 0)};
}

void TestCanvasSplit::split()
{
    QFETCH(QString, scene);
    QFETCH(QPoint, pressed);
    QFETCH(QString, totals);
    QFETCH(QString, cursor);
    QFETCH(int, firstLabel);
    QFETCH(int, devices);
    QFETCH(QString, lastDevice);
    QFETCH(Cells, lastKept);

    PelkCore pelkcore;
    buildSplitScene(pelkcore, scene);
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(200, 120));
    showPatch(canvas);
    // Publishing first makes the later snapshot comparison show that the split republished the
    // patch.
    pelkcore.publishPatch();
    const QString before = describe(pelkcore.devices);
    QSignalSpy treeValue(&canvas, &LabelPatchDisplay_optimized::Update_treeWidgetValue);

    pressAt(canvas, pressed);
    // Triggered through the action, as from the menu, rather than through PerformSliceAction.
    canvas.sliceAction->trigger();

    QCOMPARE(m_prompter.messages, QStringList());
    QCOMPARE(cursorText(pelkcore), cursor);
    QCOMPARE(::totals(pelkcore), totals);
    // Exactly one undo snapshot, and it holds the patch as it was before the split.
    QCOMPARE(pelkcore.qv_deviceChange.size(), 1);
    QCOMPARE(describe(pelkcore.qv_deviceChange.last()), before);
    QCOMPARE(treeValue.count(), 2);
    // The published snapshot is refreshed to the patch after the split.
    QCOMPARE(describe(pelkcore.patchSnapshot()->devices), describe(pelkcore.devices));
    // A device added is of the family, numbered after the others.
    QCOMPARE(int(pelkcore.devices.size()), devices);
    const PelkCore::Device& last = pelkcore.devices.last();
    QCOMPARE(QStringLiteral("no=%1 universes=%2").arg(last.DeviceNo).arg(last.universe.size()), lastDevice);
    QCOMPARE(last.deviceType, pelkcore.devices.first().deviceType);

    // The moved LEDs, in their order and layout, labelled in their new universe.
    const PelkCore::Fixture& moved = pelkcore.devices[pelkcore.curr_DeviceIndex]
                                         .universe[pelkcore.curr_UniverseIndex]
                                         .fixtures[pelkcore.curr_FixtureIndex];
    Cells expected;
    // The moved LEDs are the pressed one through (9, 0), in their original order.
    for (int x = pressed.x(); x < 10; ++x)
        expected << QPoint(x, 0);
    QCOMPARE(moved.LedPosInU, expected);
    QCOMPARE(moved.ch_Size, 3);
    for (int k = 0; k < expected.size(); ++k) {
        // Labels add up channels: firstLabel, firstLabel + 3, and so on; with a firstLabel of 3,
        // six LEDs show 3 up to 18.
        QVERIFY2(showsLabel(canvas, expected[k], firstLabel + 3 * k), qPrintable(QString::number(k)));
        QVERIFY(showsLed(canvas, expected[k]));
        // Consecutive moved LEDs are joined by a line drawn in the redraw colour.
        if (k > 0)
            QCOMPARE(lineBetween(canvas, expected[k - 1], expected[k]), RedrawLine);
    }
    // The fixture that stays (none at LED 0) ends before the pressed LED and is no
    // longer joined to it.
    for (const QPoint& kept : lastKept) {
        // No line is left between the kept fixture's end and the pressed LED.
        QCOMPARE(lineBetween(canvas, kept, pressed), Black);
        // The kept fixture holds pressed.x() LEDs of 3 channels, so its last label is 3 ×
        // pressed.x(), for example 12 at (3, 0).
        QVERIFY(showsLabel(canvas, kept, 3 * pressed.x()));
    }
}

void TestCanvasSplit::splitRefused_data()
{
    QTest::addColumn<QString>("scene");
    QTest::addColumn<QPoint>("pressed");
    QTest::addColumn<QString>("message"); // empty: none
    QTest::addColumn<QString>("cursor");
    // Compared character for character with the recorded message, spelling included.
    const QString noUniverse = "There is no avaiable universe to slice.";
    QTest::newRow("TIVAN, nothing after the cursor") << "TIVAN, cursor on the last universe" << QPoint(4, 0) << noUniverse
                                                     << "(0, 63, 0)";
    QTest::newRow("TIVAN, never a 65th universe") << "TIVAN, room only before the fixture" << QPoint(4, 0) << noUniverse
                                                  << "(0, 10, 0)";
    // A cell with no LED is refused silently: no message.
    QTest::newRow("a cell without an LED") << "ArtNet, empty universe after" << QPoint(4, 3) << "" << "(0, 0, 0)";
}

// A refused split changes nothing: patch, layers, snapshots, playback and tree.
void TestCanvasSplit::splitRefused()
{
    QFETCH(QString, scene);
    QFETCH(QPoint, pressed);
    QFETCH(QString, message);
    QFETCH(QString, cursor);

    PelkCore pelkcore;
    buildSplitScene(pelkcore, scene);
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(200, 120));
    showPatch(canvas);
    pelkcore.publishPatch();
    // Kept so that the end can show patchSnapshot() still returns the same thing, meaning nothing
    // was republished.
    const auto published = pelkcore.patchSnapshot();
    const QString before = describe(pelkcore.devices);
    const Layers layers(canvas);
    QSignalSpy treeValue(&canvas, &LabelPatchDisplay_optimized::Update_treeWidgetValue);

    pressAt(canvas, pressed);
    canvas.sliceAction->trigger();

    QCOMPARE(m_prompter.messages, message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(cursorText(pelkcore), cursor);
    QCOMPARE(describe(pelkcore.devices), before);
    QVERIFY(layers.same(canvas));
    QVERIFY(pelkcore.qv_deviceChange.isEmpty());
    QCOMPARE(pelkcore.patchSnapshot(), published);
    QCOMPARE(treeValue.count(), 0);
}

void TestCanvasSplit::nextLedAfterSplitJoinsTheMovedFixture()
{
    PelkCore pelkcore;
    buildSplitScene(pelkcore, "ArtNet, last universe");
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(200, 120));
    showPatch(canvas);
    pressAt(canvas, QPoint(6, 0));
    // Called directly rather than through sliceAction; the new universe 1 receives (6..9, 0).
    canvas.PerformSliceAction(false);
    // The LED added at (12, 0) joins the fixture the split moved, not the one left in universe 0.
    QVERIFY(canvas.addLed(basePoint(QPoint(12, 0))));
    const auto& moved = pelkcore.devices[0].universe[1].fixtures[0].LedPosInU;
    QCOMPARE(moved, (Cells{{6, 0}, {7, 0}, {8, 0}, {9, 0}, {12, 0}}));
    // Five LEDs of 3 channels: 15.
    QVERIFY(showsLabel(canvas, QPoint(12, 0), 15));

    // Undo puts the fixture back whole.
    QVERIFY(canvas.undoLastSnapshot());
    QCOMPARE(pelkcore.devices[0].universe.size(), 1);
    QCOMPARE(pelkcore.devices[0].universe[0].fixtures[0].LedPosInU.size(), 10);
}

// The group split off goes to the first universe after the split LED's that the
// empty-universe search accepts and that has room: in later devices only a
// universe whose first fixture exists and is empty. A universe passed over for
// lack of room does not make its device the cursor's device.
void TestCanvasSplit::splitSearchKeepsItsRules()
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ORNA);
    // Copied while device 0's eight universes are still without fixtures, so device 1 gets eight
    // as well.
    PelkCore::Device second = pelkcore.devices[0];
    second.DeviceNo = 1;
    setFixtures(second.universe[0], {PelkCore::Fixture(), stackedFixture(4090, 1)}); // no room for 18 channels
    pelkcore.devices.append(second);                                                     // universes 1..7 without fixtures
    setFixtures(pelkcore.devices[0].universe[0], {rowFixture(10, 0, 0)});
    // Universes 1..7 of device 0 each get a one-LED fixture, so no universe after the split LED is
    // empty in device 0.
    for (int u = 1; u < 8; ++u)
        setFixtures(pelkcore.devices[0].universe[u], {rowFixture(1, u, 2)});
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(200, 120));
    // Draws the layers directly instead of calling showPatch.
    canvas.redrawPatchLayers();

    // Sets both cursor points by hand instead of using pressAt.
    canvas.pressedCursorPoint = canvas.currCursorPoint = QPoint(45, 5); // LED 4 of the fixture
    canvas.sliceAction->trigger();

    QVERIFY(m_prompter.messages.isEmpty());
    QCOMPARE(pelkcore.devices.size(), 3);
    QCOMPARE(pelkcore.devices[2].DeviceNo, 2);
    // Device 1's universe 1 has no fixtures at all, so the search does not accept it.
    QVERIFY(pelkcore.devices[1].universe[1].fixtures.isEmpty());
    // Device 1's universe 0 is unchanged: its empty first fixture qualifies it, but it lacks room.
    QCOMPARE(pelkcore.devices[1].universe[0].TotalChannel_Size, qint64(4090));
    QCOMPARE(pelkcore.devices[2].universe[0].fixtures.size(), 1);
    QCOMPARE(pelkcore.devices[2].universe[0].fixtures[0].LedPosInU,
             (Cells{{4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}}));
    // Six LEDs of 3 channels moved; the four that stay in device 0 keep 12.
    QCOMPARE(pelkcore.devices[2].universe[0].TotalChannel_Size, qint64(18));
    QCOMPARE(pelkcore.devices[0].universe[0].TotalChannel_Size, qint64(12));
    QCOMPARE(cursorText(pelkcore), QStringLiteral("(2, 0, 0)"));
    QVERIFY(withinCapacity(pelkcore));
}

void TestCanvasSplit::mergeEnds_data()
{
    QTest::addColumn<bool>("sourceFirst");
    QTest::addColumn<bool>("targetFirst");
    QTest::addColumn<Cells>("merged");
    // The target's order is always kept; the source joins at the pressed end and is reversed when
    // pressed at its first LED, so that this LED touches the target.
    const Cells s{{0, 0}, {1, 0}, {2, 0}};
    const Cells t{{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}};
    const Cells sReversed{s[2], s[1], s[0]};
    // Both first LEDs: (2, 0), (1, 0), (0, 0) come before (0, 2)..(4, 2).
    QTest::newRow("first onto first") << true << true << sReversed + t;
    QTest::newRow("last onto first") << false << true << s + t;
    QTest::newRow("first onto last") << true << false << t + s;
    QTest::newRow("last onto last") << false << false << t + sReversed;
}

// Three LEDs of universe 0 merged into the five of universe 1.
void TestCanvasSplit::mergeEnds()
{
    QFETCH(bool, sourceFirst);
    QFETCH(bool, targetFirst);
    QFETCH(Cells, merged);
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ArtNet);
    pelkcore.devices[0].universe.resize(2);
    setFixtures(pelkcore.devices[0].universe[0], {rowFixture(3, 0, 0)});
    setFixtures(pelkcore.devices[0].universe[1], {rowFixture(5, 0, 2)});
    // The cursor starts on universe 1 and is expected at (0, 1, 0) after the merge.
    pelkcore.curr_UniverseIndex = 1;
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(200, 120));
    showPatch(canvas);
    const QString before = describe(pelkcore.devices);
    QSignalSpy treeText(&canvas, &LabelPatchDisplay_optimized::Update_treeWidgetText);

    const QPoint first = sourceFirst ? QPoint(0, 0) : QPoint(2, 0);
    const QPoint second = targetFirst ? QPoint(0, 2) : QPoint(4, 2);
    pressAt(canvas, first);
    canvas.mergeAction->trigger();
    QVERIFY(canvas.mergeState);
    // The first press records the armed cell and its LED index within the fixture.
    QCOMPARE(canvas.mergedPixel.pixelPoint, first);
    QCOMPARE(canvas.mergedPixel.ledIndex, sourceFirst ? 0 : 2);
    // Arming takes no undo snapshot; only the completed merge takes one.
    QVERIFY(pelkcore.qv_deviceChange.isEmpty());

    pressAt(canvas, second);
    canvas.MergePixels();
    QVERIFY(!canvas.mergeState);
    QCOMPARE(pelkcore.devices[0].universe[1].fixtures[0].LedPosInU, merged);
    QCOMPARE(pelkcore.devices[0].universe[0].fixtures.size(), 1); // stays, empty
    QVERIFY(pelkcore.devices[0].universe[0].fixtures[0].LedPosInU.isEmpty());
    // Eight LEDs of 3 channels in universe 1: 24; universe 0 drops out of the totals.
    QCOMPARE(::totals(pelkcore), QStringLiteral("0/1:24"));
    QCOMPARE(cursorText(pelkcore), QStringLiteral("(0, 1, 0)"));
    for (int k = 0; k < merged.size(); ++k)
        QVERIFY2(showsLabel(canvas, merged[k], 3 * (k + 1)), qPrintable(QString::number(k)));
    // The line joining the two pressed ends is drawn in the redraw colour.
    QCOMPARE(pixel(canvas.img_Line, midpoint(first, second)), RedrawLine);
    QCOMPARE(treeText.count(), 1);
    QCOMPARE(pelkcore.qv_deviceChange.size(), 1);
    QCOMPARE(describe(pelkcore.qv_deviceChange.last()), before);
    QCOMPARE(describe(pelkcore.patchSnapshot()->devices), describe(pelkcore.devices));
}

void TestCanvasSplit::mergeRefusals_data()
{
    QTest::addColumn<int>("targetLeds");
    QTest::addColumn<int>("targetCh");
    QTest::addColumn<int>("start"); // of the target universe
    QTest::addColumn<QPoint>("second");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("armedAfter");
    // The source: 100 LEDs of 3 channels (300) in universe 0, first pixel its last LED.
    QTest::newRow("513 with the start address") << 70 << 3 << 3 << QPoint(0, 2) << "Universe overflow!" << false;
    // 300 + 71 × 3 = 513 with no start address.
    QTest::newRow("513 channels") << 71 << 3 << 0 << QPoint(0, 2) << "Universe overflow!" << false;
    // Target LEDs of 4 channels; (9, 2) is its last LED, so only the channel count is at fault and
    // merge mode stays armed.
    QTest::newRow("other channel count") << 10 << 4 << 0 << QPoint(9, 2)
                                         << "Two pixel groups with different channel structures cannot be merged." << true;
    // (50, 0) is the one-LED fixture in the source's universe.
    QTest::newRow("same universe") << 10 << 3 << 0 << QPoint(50, 0)
                                   << "Only first or last pixels of different universes can merge" << true;
    // (5, 2) is neither end of the ten-LED target.
    QTest::newRow("middle of the target") << 10 << 3 << 0 << QPoint(5, 2)
                                          << "Only first or last pixels of different universes can merge" << true;
    // The empty cell cancels merge mode without any message; the overflow rows also disarm.
    QTest::newRow("a cell without an LED disarms") << 10 << 3 << 0 << QPoint(5, 7) << "" << false;
}

void TestCanvasSplit::mergeRefusals()
{
    QFETCH(int, targetLeds);
    QFETCH(int, targetCh);
    QFETCH(int, start);
    QFETCH(QPoint, second);
    QFETCH(QString, message);
    QFETCH(bool, armedAfter);
    PelkCore pelkcore;
    buildMergeScene(pelkcore, targetLeds, targetCh, start);
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(600, 120));
    showPatch(canvas);
    pelkcore.publishPatch();
    const auto published = pelkcore.patchSnapshot();
    const QString before = describe(pelkcore.devices);
    const Layers layers(canvas);

    mergeFromTheSourceEnd(canvas, second);

    QCOMPARE(m_prompter.messages, message.isEmpty() ? QStringList() : QStringList{message});
    // The structural refusals keep merge mode armed for another second press.
    QCOMPARE(canvas.mergeState, armedAfter);
    QCOMPARE(describe(pelkcore.devices), before);
    QVERIFY(layers.same(canvas));
    QVERIFY(pelkcore.qv_deviceChange.isEmpty());
    QCOMPARE(pelkcore.patchSnapshot(), published);
}

// 300 + 210 channels with a start address of 2 fill the target's 512 exactly.
void TestCanvasSplit::mergeUpTo512Channels()
{
    PelkCore pelkcore;
    buildMergeScene(pelkcore, 70, 3, 2);
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(600, 120));
    showPatch(canvas);
    pelkcore.publishPatch();

    // Source end (49, 1) onto the target's first LED (0, 2).
    mergeFromTheSourceEnd(canvas, QPoint(0, 2));

    QCOMPARE(m_prompter.messages, QStringList());
    QCOMPARE(canvas.mergeState, false);
    // The stored total 510 leaves out the start address of 2 that fills the universe to 512.
    QCOMPARE(pelkcore.devices[0].universe[1].TotalChannel_Size, qint64(510));
    // 100 source LEDs plus 70 target LEDs.
    QCOMPARE(pelkcore.devices[0].universe[1].fixtures[0].LedPosInU.size(), 170);
    QCOMPARE(pelkcore.qv_deviceChange.size(), 1);
}

void TestCanvasSplit::mergeFirstStepAndStaleSource()
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ArtNet);
    pelkcore.devices[0].universe.resize(2);
    setFixtures(pelkcore.devices[0].universe[0], {rowFixture(3, 0, 0)});
    setFixtures(pelkcore.devices[0].universe[1], {rowFixture(3, 0, 2)});
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(200, 120));
    showPatch(canvas);

    // The middle LED of a fixture arms nothing.
    pressAt(canvas, QPoint(1, 0));
    canvas.PerformMergeAction(false);
    QVERIFY(!canvas.mergeState);
    QCOMPARE(m_prompter.messages, QStringList{"Only first or last pixel of universe can merge"});

    // Armed on (2, 0); then the source fixture loses that LED before the second press.
    pressAt(canvas, QPoint(2, 0));
    canvas.PerformMergeAction(false);
    QVERIFY(canvas.mergeState);
    // The armed LED (2, 0) is deleted before the target is pressed.
    pressAt(canvas, QPoint(2, 0));
    canvas.PerformRemoveAction(false);
    const QString before = describe(pelkcore.devices);
    const int snapshots = int(pelkcore.qv_deviceChange.size());
    pressAt(canvas, QPoint(0, 2));
    // With its source LED gone the merge changes nothing, disarms and raises no new message.
    canvas.MergePixels();
    QVERIFY(!canvas.mergeState);
    QCOMPARE(describe(pelkcore.devices), before);
    // No undo snapshot is added by the refused merge.
    QCOMPARE(int(pelkcore.qv_deviceChange.size()), snapshots);
    QCOMPARE(m_prompter.messages.size(), 1);
}

void TestCanvasSplit::deleteOne_data()
{
    QTest::addColumn<QPoint>("pressed");
    QTest::addColumn<QString>("totals");
    QTest::addColumn<QStringList>("labels"); // "x,y:label" of LEDs relabelled
    QTest::addColumn<QString>("joined");      // "" or the colour at the deleted LED's centre: "insert", "black"
    // Universe 0: fixture 0 (0..2, 0) of 3 channels, fixture 1 (0..2, 2) of 4 channels.
    QTest::newRow("middle LED: neighbours joined") << QPoint(1, 0) << "0/0:18" << QStringList{"2,0:6", "0,2:10", "2,2:18"}
                                                   << "insert";
    // Dropping the first LED shifts everything down by 3; no line is left at its centre.
    QTest::newRow("first LED") << QPoint(0, 0) << "0/0:18" << QStringList{"1,0:3", "2,0:6", "0,2:10", "2,2:18"} << "black";
    // 9 + 2 × 4 = 17; the earlier fixture's labels, such as (0, 0):3, are unchanged.
    QTest::newRow("last LED of the later fixture") << QPoint(2, 2) << "0/0:17" << QStringList{"0,0:3", "1,2:17"} << "black";
}

void TestCanvasSplit::deleteOne()
{
    QFETCH(QPoint, pressed);
    QFETCH(QString, totals);
    QFETCH(QStringList, labels);
    QFETCH(QString, joined);
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ArtNet);
    setFixtures(pelkcore.devices[0].universe[0], {rowFixture(3, 0, 0), rowFixture(3, 0, 2, 4)});
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(200, 120));
    showPatch(canvas);
    const QString before = describe(pelkcore.devices);
    QSignalSpy treeText(&canvas, &LabelPatchDisplay_optimized::Update_treeWidgetText);
    pressAt(canvas, pressed);
    // Marks the pressed cell; deletion must clear the mark and the selection.
    canvas.SelectPixel();
    QVERIFY(isMarked(canvas, pressed));

    canvas.removeAction->trigger();

    QCOMPARE(::totals(pelkcore), totals);
    // Six LEDs less one.
    QCOMPARE(ledCount(pelkcore.devices), 5);
    QVERIFY(!showsLed(canvas, pressed));
    QVERIFY(labelEmpty(canvas, pressed));
    QVERIFY(!isMarked(canvas, pressed));
    QVERIFY(!canvas.selectedPixel.isSelected());
    for (const QString& l : labels) {
        const QStringList parts = l.split(':');
        const QStringList xy = parts[0].split(',');
        QVERIFY2(showsLabel(canvas, QPoint(xy[0].toInt(), xy[1].toInt()), parts[1].toLongLong()), qPrintable(l));
    }
    // With both neighbours left, the line through the deleted cell's centre is redrawn in the
    // insert colour; otherwise the centre is black.
    const cv::Vec3b centre = pixel(canvas.img_Line, canvaslayers::cellCentre(pressed, 10));
    QCOMPARE(centre, joined == "insert" ? InsertLine : Black);
    QCOMPARE(treeText.count(), 1);
    QCOMPARE(pelkcore.qv_deviceChange.size(), 1);
    QCOMPARE(describe(pelkcore.qv_deviceChange.last()), before);
    QCOMPARE(describe(pelkcore.patchSnapshot()->devices), describe(pelkcore.devices));
}

void TestCanvasSplit::deleteInAnEmptyCell()
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ArtNet);
    setFixtures(pelkcore.devices[0].universe[0], {rowFixture(3, 0, 0)});
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(200, 120));
    showPatch(canvas);
    pelkcore.publishPatch();
    const auto published = pelkcore.patchSnapshot();
    const QString before = describe(pelkcore.devices);
    const Layers layers(canvas);
    QSignalSpy treeText(&canvas, &LabelPatchDisplay_optimized::Update_treeWidgetText);
    // (5, 5) holds no LED, so the delete finds nothing to remove.
    pressAt(canvas, QPoint(5, 5));
    canvas.PerformRemoveAction(false);
    QCOMPARE(describe(pelkcore.devices), before);
    QVERIFY(layers.same(canvas));
    QCOMPARE(treeText.count(), 0);
    QCOMPARE(pelkcore.patchSnapshot(), published);
    QCOMPARE(pelkcore.qv_deviceChange.size(), 1); // the snapshot is taken before the cell is looked at
}

// Cells (1, 0) and (3, 0) and an empty cell (8, 8) selected and deleted, from
// the canvas's "Delete Group" or from the editor's tree.
void TestCanvasSplit::deleteGroupFromTheCanvas()
{
    // The canvas's own action emits one Update_treeWidgetText.
    deleteGroup([](LabelPatchDisplay_optimized& canvas) { canvas.removeGroupAction->trigger(); }, 1);
}

void TestCanvasSplit::deleteGroupFromTheTree()
{
    // Called with true, as from the tree, the canvas emits no tree text.
    deleteGroup([](LabelPatchDisplay_optimized& canvas) { canvas.PerformRemoveGroupAction(true); }, 0);
}

void TestCanvasSplit::deleteGroup(const std::function<void(LabelPatchDisplay_optimized&)>& remove,
                                  int treeTextSignals)
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ArtNet);
    pelkcore.devices[0].universe.resize(2);
    // Fixture 0 (0..4, 0), fixture 1 (0..2, 2) of 4 channels; universe 1 holds an
    // LED in cell (3, 0) too, under the same mark.
    setFixtures(pelkcore.devices[0].universe[0], {rowFixture(5, 0, 0), rowFixture(3, 0, 2, 4)});
    setFixtures(pelkcore.devices[0].universe[1], {rowFixture(2, 3, 0)});
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(200, 120));
    showPatch(canvas);
    QSignalSpy treeText(&canvas, &LabelPatchDisplay_optimized::Update_treeWidgetText);

    // Selected: cells (1, 0) and (3, 0), and an empty cell (8, 8).
    canvas.CreateLineTypePatchPreview({basePoint(QPoint(1, 0)), basePoint(QPoint(3, 0)), basePoint(QPoint(8, 8))});
    remove(canvas);

    // Universe 0's fixture 0 loses (1, 0) and (3, 0); universe 1's fixture loses (3, 0) and keeps
    // (4, 0).
    QCOMPARE(pelkcore.devices[0].universe[0].fixtures[0].LedPosInU, (Cells{{0, 0}, {2, 0}, {4, 0}}));
    QCOMPARE(pelkcore.devices[0].universe[1].fixtures[0].LedPosInU, (Cells{{4, 0}}));
    // 3 × 3 + 3 × 4 = 21 in universe 0, and one LED of 3 channels in universe 1.
    QCOMPARE(::totals(pelkcore), QStringLiteral("0/0:21 0/1:3"));
    for (const QPoint& gone : {QPoint(1, 0), QPoint(3, 0)}) {
        QVERIFY(!showsLed(canvas, gone));
        QVERIFY(labelEmpty(canvas, gone));
        QVERIFY(!isMarked(canvas, gone));
    }
    // The empty selected cell loses its mark as well.
    QVERIFY(!isMarked(canvas, QPoint(8, 8)));
    // The remaining LEDs are joined again and relabelled from 0, the later fixture too.
    QCOMPARE(pixel(canvas.img_Line, canvaslayers::cellCentre(QPoint(1, 0), 10)), RedrawLine);
    QCOMPARE(pixel(canvas.img_Line, canvaslayers::cellCentre(QPoint(3, 0), 10)), RedrawLine);
    QVERIFY(showsLabel(canvas, QPoint(0, 0), 3));
    QVERIFY(showsLabel(canvas, QPoint(2, 0), 6));
    // Cell (4, 0) holds an LED of each universe: universe 1's fixture lost an LED
    // after universe 0's, so its label is drawn last.
    QVERIFY(showsLabel(canvas, QPoint(4, 0), 3));
    // The later fixture follows fixture 0's 9 channels: 9 + 4 = 13, and 9 + 12 = 21 at (2, 2).
    QVERIFY(showsLabel(canvas, QPoint(0, 2), 13));
    QVERIFY(showsLabel(canvas, QPoint(2, 2), 21));
    QVERIFY(canvas.selectedPixelGroup.isEmpty());
    // The single selection is reset to (-1, -1).
    QCOMPARE(canvas.selectedPixel.pixelPoint, QPoint(-1, -1));
    QCOMPARE(treeText.count(), treeTextSignals);
    // This group deletion adds no undo snapshot, yet the published patch is refreshed.
    QVERIFY(pelkcore.qv_deviceChange.isEmpty());
    QCOMPARE(describe(pelkcore.patchSnapshot()->devices), describe(pelkcore.devices));

    // A second Delete finds no group and deletes nothing.
    const QString after = describe(pelkcore.devices);
    // The selection was cleared above, so this call has no group to delete.
    canvas.PerformRemoveGroupAction(false);
    QCOMPARE(describe(pelkcore.devices), after);
}

// Builds main(), which runs every private slot in declaration order, with init() before each.
QTEST_MAIN(TestCanvasSplit)
#include "tst_canvassplit.moc"
