// Channel layout of placed fixtures and the channel labels: which LEDs stay when
// a fixture takes more channels (its universe's start address and other fixtures
// counted), where the others go by family, the all-or-nothing refusal of a full
// TIVAN patch, stale dialog requests, and the labels drawn on the canvas.
#include "Patch/fixturerechannel.h"
#include "Patch/ledtypewindow.h"
#include "Patch/patchnumbering.h"
#include "canvasfixture.h"
#include "recordingprompter.h"

#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <numeric>

using namespace canvasedit;

using Triple = std::tuple<int, int, int>;

Q_DECLARE_METATYPE(pelk::DeviceType)
Q_DECLARE_METATYPE(FixtureRechannel::Outcome)

namespace {

// n LEDs laid out 17 to a row from cell (0, y0).
PelkCore::Fixture gridFixture(int n, int y0, int ch = 3)
{
    PelkCore::Fixture f;
    f.ch_Size = ch;
    for (int i = 0; i < n; ++i)
        f.LedPosInU.append(QPoint(i % 17, y0 + i / 17));
    return f;
}

// Chooses a layout in the open channel dialog and saves it.
void saveLayout(LedTypeWindow* w, int channels)
{
    w->findChild<QComboBox*>("cbox_ColorSpace")->setCurrentIndex(channels - 1);
    const int colours[6] = {pelk::R, pelk::G, pelk::B, pelk::W, pelk::Cw, pelk::Ww};
    for (int i = 0; i < channels; ++i)
        w->findChild<QComboBox*>(QStringLiteral("cbox_Channel%1").arg(i))->setCurrentIndex(colours[i]);
    w->findChild<QPushButton*>("pushButton")->click();
}

// A patch of the family whose universe holds fixtures of the LED counts given
// (3 channels each, fixture f from row 100 f); the cursor on the fixture changed and
// the current layout newCh channels. Gives the fixtures.
QVector<PelkCore::Fixture> prepareRechannel(PelkCore& pelkcore, pelk::DeviceType type, int universe, int start,
                                            const QVector<int>& fixtures, int changed, int newCh)
{
    makePatch(pelkcore, type);
    QVector<PelkCore::Fixture> list;
    for (int f = 0; f < fixtures.size(); ++f)
        list << gridFixture(fixtures[f], 100 * f);
    auto& u = pelkcore.devices[0].universe[universe];
    u.subItemVariables.startAddress = start;
    setFixtures(u, list);
    pelkcore.curr_UniverseIndex = universe;
    pelkcore.curr_FixtureIndex = changed;
    pelkcore.currChSize = newCh;
    pelkcore.currColorSpace = {pelk::G, pelk::R, pelk::B, pelk::W, pelk::Cw, pelk::Ww};
    for (int i = newCh; i < 6; ++i)
        pelkcore.currColorSpace[size_t(i)] = pelk::N;
    return list;
}

// The probe tells what would happen and leaves everything as it was; then the change is made.
FixtureRechannel::Result probeThenApply(PelkCore& pelkcore, const Triple& fixture, FixtureRechannel::Outcome outcome)
{
    const QString before = describe(pelkcore.devices);
    const QString cursorBefore = cursorText(pelkcore);
    const FixtureRechannel::Result probe = FixtureRechannel(pelkcore).probe(fixture);
    [&] {
        QCOMPARE(probe.outcome, outcome);
        QCOMPARE(describe(pelkcore.devices), before);
        QCOMPARE(cursorText(pelkcore), cursorBefore);
    }();
    const FixtureRechannel::Result result = FixtureRechannel(pelkcore).apply(fixture);
    [&] { QCOMPARE(result.outcome, outcome); }();
    return result;
}

} // namespace

class TestCanvasChannels : public QObject {
    Q_OBJECT

private slots:
    void init();

    void keptLeds_data();
    void keptLeds();
    void modelChange_data();
    void modelChange();
    void modelChangeRefused_data();
    void modelChangeRefused();
    void modelChangeOfAMissingFixture();

    void canvasChangeThroughTheDialog();
    void canvasRefusedChangeLeavesEverything();
    void canvasStaleRequestIsIgnored();
    void canvasRelabelsOnlyTheChangedFixture_data();
    void canvasRelabelsOnlyTheChangedFixture();
    void updateLedNumbersFromStartAddress();

private:
    RecordingPrompter m_prompter;
};

void TestCanvasChannels::init()
{
    m_prompter.messages.clear();
}

void TestCanvasChannels::keptLeds_data()
{
    QTest::addColumn<int>("others");  // channels of the other fixtures of the universe
    QTest::addColumn<int>("leds");    // LEDs of the changed fixture (3 channels each)
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("newCh");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("kept");
    QTest::newRow("alone, 170 RGB to 4") << 0 << 170 << 0 << 4 << 512 << 128;
    QTest::newRow("still fits") << 0 << 10 << 0 << 4 << 512 << 10;
    QTest::newRow("others counted: 300 + 70 x 4") << 300 << 70 << 0 << 4 << 512 << 53;
    QTest::newRow("start address counted") << 0 << 170 << 100 << 3 << 512 << 137;
    QTest::newRow("no room left at all") << 510 << 1 << 10 << 3 << 512 << 0;
    QTest::newRow("512 single channels to 6") << 0 << 512 << 0 << 6 << 512 << 85;
    QTest::newRow("fewer channels") << 0 << 100 << 0 << 1 << 512 << 100;
}

void TestCanvasChannels::keptLeds()
{
    QFETCH(int, others);
    QFETCH(int, leds);
    QFETCH(int, start);
    QFETCH(int, newCh);
    QFETCH(int, max);
    QFETCH(int, kept);
    PelkCore::Universe u;
    u.subItemVariables.startAddress = start;
    setFixtures(u, {gridFixture(others, 0, 1), gridFixture(leds, 40)});
    QCOMPARE(FixtureRechannel::keptLeds(u, 1, newCh, max), kept);
}

void TestCanvasChannels::modelChange_data()
{
    QTest::addColumn<pelk::DeviceType>("type");
    QTest::addColumn<int>("universe"); // the cursor's universe, which holds the fixtures
    QTest::addColumn<int>("start");
    QTest::addColumn<QVector<int>>("fixtures"); // LED counts, 3 channels each
    QTest::addColumn<int>("changed");           // the fixture changed (the cursor's)
    QTest::addColumn<int>("newCh");
    QTest::addColumn<FixtureRechannel::Outcome>("outcome");
    QTest::addColumn<int>("kept");
    QTest::addColumn<QString>("totals");
    QTest::addColumn<QString>("cursor");
    using O = FixtureRechannel::Outcome;
    // Changed: the fixture keeps the LEDs that fit, the others follow.
    QTest::newRow("ArtNet 170 to 4: a new universe") << pelk::ArtNet << 0 << 0 << QVector<int>{170} << 0 << 4 << O::Changed
                                                    << 128 << "0/0:512 0/1:168" << "(0, 1, 0)";
    QTest::newRow("fits: all stay") << pelk::ArtNet << 0 << 0 << QVector<int>{10} << 0 << 4 << O::Changed << 10 << "0/0:40"
                                    << "(0, 0, 0)";
    QTest::newRow("second fixture to 4") << pelk::ArtNet << 0 << 0 << QVector<int>{10, 10} << 1 << 4 << O::Changed << 10
                                         << "0/0:70" << "(0, 0, 1)";
    QTest::newRow("universe stays within its capacity") << pelk::ArtNet << 0 << 0 << QVector<int>{100, 70} << 1 << 4
                                                        << O::Changed << 53 << "0/0:512 0/1:68" << "(0, 1, 0)";
    QTest::newRow("start address 100") << pelk::ArtNet << 0 << 100 << QVector<int>{137} << 0 << 4 << O::Changed << 103
                                       << "0/0:412 0/1:136" << "(0, 1, 0)";
    QTest::newRow("ORNA last universe: a new device") << pelk::ORNA << 7 << 0 << QVector<int>{1365} << 0 << 4
                                                      << O::Changed << 1024 << "0/7:4096 1/0:1364" << "(1, 0, 0)";
    QTest::newRow("Mardo: a new device") << pelk::Mardo << 0 << 0 << QVector<int>{1365} << 0 << 5 << O::Changed << 819
                                         << "0/0:4095 1/0:2730" << "(1, 0, 0)";
    QTest::newRow("KUPA over two universes") << pelk::KUPA << 0 << 0 << QVector<int>{341} << 0 << 6 << O::Changed << 170
                                             << "0/0:1020 0/1:1020 0/2:6" << "(0, 2, 0)";
    QTest::newRow("TIVAN into its last universe") << pelk::TIVAN << 62 << 0 << QVector<int>{341} << 0 << 4 << O::Changed
                                                  << 256 << "0/62:1024 0/63:340" << "(0, 63, 0)";
}

void TestCanvasChannels::modelChange()
{
    QFETCH(pelk::DeviceType, type);
    QFETCH(int, universe);
    QFETCH(int, start);
    QFETCH(QVector<int>, fixtures);
    QFETCH(int, changed);
    QFETCH(int, newCh);
    QFETCH(FixtureRechannel::Outcome, outcome);
    QFETCH(int, kept);
    QFETCH(QString, totals);
    QFETCH(QString, cursor);

    PelkCore pelkcore;
    const QVector<PelkCore::Fixture> list = prepareRechannel(pelkcore, type, universe, start, fixtures, changed, newCh);
    const FixtureRechannel::Result result = probeThenApply(pelkcore, {0, universe, changed}, outcome);
    QCOMPARE(cursorText(pelkcore), cursor);
    QCOMPARE(::totals(pelkcore), totals);

    const PelkCore::Fixture& f = pelkcore.devices[0].universe[universe].fixtures[changed];
    QCOMPARE(result.kept, kept);
    QCOMPARE(int(f.LedPosInU.size()), kept);
    QCOMPARE(f.ch_Size, newCh);
    QCOMPARE(f.rgb_ColorSpace, pelkcore.currColorSpace);
    QCOMPARE(f.LedPosInU, list[changed].LedPosInU.mid(0, kept));
    QCOMPARE(result.cut, list[changed].LedPosInU.mid(kept));
    QCOMPARE(result.placements.size(), result.cut.size());
    QCOMPARE(ledCount(pelkcore.devices), std::accumulate(fixtures.begin(), fixtures.end(), 0));

    // The LEDs given up follow in their order, in fresh fixtures of the new layout.
    QVector<QPoint> moved;
    for (int d = 0; d < pelkcore.devices.size(); ++d)
        for (int v = 0; v < pelkcore.devices[d].universe.size(); ++v) {
            if (d == 0 && v == universe)
                continue;
            for (const auto& fx : pelkcore.devices[d].universe[v].fixtures) {
                QCOMPARE(fx.ch_Size, newCh);
                QCOMPARE(fx.rgb_ColorSpace, pelkcore.currColorSpace);
                moved += fx.LedPosInU;
            }
        }
    QCOMPARE(moved, result.cut);
    for (const auto& p : result.placements)
        QVERIFY(p.universeTotal % newCh == 0);
}


void TestCanvasChannels::modelChangeRefused_data()
{
    QTest::addColumn<pelk::DeviceType>("type");
    QTest::addColumn<int>("universe"); // the cursor's universe, which holds the fixture
    QTest::addColumn<int>("newCh");
    QTest::addColumn<QString>("totals");
    QTest::newRow("TIVAN full: refused") << pelk::TIVAN << 63 << 4 << "0/63:1023";
    QTest::newRow("TIVAN full half way: refused") << pelk::TIVAN << 62 << 6 << "0/62:1023";
}

// A full TIVAN patch has no room for the LEDs given up: nothing of the patch is
// lost or half changed.
void TestCanvasChannels::modelChangeRefused()
{
    QFETCH(pelk::DeviceType, type);
    QFETCH(int, universe);
    QFETCH(int, newCh);
    QFETCH(QString, totals);

    PelkCore pelkcore;
    prepareRechannel(pelkcore, type, universe, 0, {341}, 0, newCh);
    const QString before = describe(pelkcore.devices);
    const QString cursorBefore = cursorText(pelkcore);
    const FixtureRechannel::Result result =
        probeThenApply(pelkcore, {0, universe, 0}, FixtureRechannel::Outcome::Refused);
    QCOMPARE(cursorText(pelkcore), cursorBefore);
    QCOMPARE(::totals(pelkcore), totals);
    QCOMPARE(describe(pelkcore.devices), before);
    QCOMPARE(result.refusal, PatchInserter::Outcome::Full);
}

void TestCanvasChannels::modelChangeOfAMissingFixture()
{
    PelkCore pelkcore;
    prepareRechannel(pelkcore, pelk::ArtNet, 0, 0, {5}, 1, 4);
    const QString before = describe(pelkcore.devices);
    probeThenApply(pelkcore, {0, 0, 1}, FixtureRechannel::Outcome::NoFixture);
    QCOMPARE(cursorText(pelkcore), QStringLiteral("(0, 0, 1)"));
    QCOMPARE(::totals(pelkcore), QStringLiteral("0/0:15"));
    QCOMPARE(describe(pelkcore.devices), before);
}

// 170 RGB LEDs of an ArtNet universe changed to 4 channels through the dialog.
void TestCanvasChannels::canvasChangeThroughTheDialog()
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ArtNet);
    setFixtures(pelkcore.devices[0].universe[0], {gridFixture(170, 0)});
    const QVector<QPoint> cells = pelkcore.devices[0].universe[0].fixtures[0].LedPosInU;
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(200, 120));
    showPatch(canvas);
    pelkcore.publishPatch();
    const QString before = describe(pelkcore.devices);
    QSignalSpy treeText(&canvas, &LabelPatchDisplay_optimized::Update_treeWidgetText);
    QSignalSpy treeValue(&canvas, &LabelPatchDisplay_optimized::Update_treeWidgetValue);

    canvas.PerformchangeChGroupAction(Triple{0, 0, 0});
    QVERIFY(canvas.ledTypeWindow->isVisible());
    saveLayout(canvas.ledTypeWindow, 4);

    QCOMPARE(pelkcore.devices[0].universe.size(), 2);
    QCOMPARE(::totals(pelkcore), QStringLiteral("0/0:512 0/1:168"));
    QCOMPARE(pelkcore.devices[0].universe[0].fixtures[0].rgb_ColorSpace[3], pelk::W);
    for (int i = 0; i < 128; ++i)
        QVERIFY2(showsLabel(canvas, cells[i], 4 * (i + 1)), qPrintable(QString::number(i)));
    for (int i = 128; i < 170; ++i) {
        QVERIFY2(showsLabel(canvas, cells[i], 4 * (i - 127)), qPrintable(QString::number(i)));
        QVERIFY(showsLed(canvas, cells[i])); // the squares never left the base layer
    }
    // The LEDs placed again are chained anew in insertion colour; the ones that
    // stayed keep their lines.
    QCOMPARE(lineBetween(canvas, cells[130], cells[131]), InsertLine);
    QCOMPARE(lineBetween(canvas, cells[10], cells[11]), RedrawLine);
    QCOMPARE(treeText.count(), 1);
    QCOMPARE(treeValue.count(), 42);
    QCOMPARE(pelkcore.qv_deviceChange.size(), 1);
    QCOMPARE(describe(pelkcore.qv_deviceChange.last()), before);
    QCOMPARE(describe(pelkcore.patchSnapshot()->devices), describe(pelkcore.devices));
    QVERIFY(m_prompter.messages.isEmpty());

    QVERIFY(canvas.undoLastSnapshot());
    QCOMPARE(describe(pelkcore.devices), before);
}

// A TIVAN patch with room for only some of the LEDs pushed out: nothing changes.
void TestCanvasChannels::canvasRefusedChangeLeavesEverything()
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::TIVAN);
    setFixtures(pelkcore.devices[0].universe[62], {gridFixture(341, 0)});
    pelkcore.curr_UniverseIndex = 62;
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(200, 260));
    showPatch(canvas);
    pelkcore.publishPatch();
    const auto published = pelkcore.patchSnapshot();
    const QString before = describe(pelkcore.devices);
    const cv::Mat base = canvas.img_Base.clone(), line = canvas.img_Line.clone(), numbers = canvas.img_Number.clone();
    QSignalSpy treeText(&canvas, &LabelPatchDisplay_optimized::Update_treeWidgetText);
    QSignalSpy treeValue(&canvas, &LabelPatchDisplay_optimized::Update_treeWidgetValue);

    canvas.PerformchangeChGroupAction(Triple{0, 62, 0});
    saveLayout(canvas.ledTypeWindow, 6); // 170 stay, 171 would need 1026 channels in universe 63

    QCOMPARE(m_prompter.messages, QStringList{"Max Size for TIVAN"});
    QCOMPARE(describe(pelkcore.devices), before);
    QCOMPARE(cursorText(pelkcore), QStringLiteral("(0, 62, 0)"));
    QVERIFY(sameImage(canvas.img_Base, base));
    QVERIFY(sameImage(canvas.img_Line, line));
    QVERIFY(sameImage(canvas.img_Number, numbers));
    QVERIFY(pelkcore.qv_deviceChange.isEmpty());
    QCOMPARE(pelkcore.patchSnapshot(), published);
    QCOMPARE(treeText.count(), 0);
    QCOMPARE(treeValue.count(), 0);

    // With room for all of them the same change goes through.
    pelkcore.devices[0].universe[62].fixtures[0].LedPosInU.resize(340);
    pelkcore.devices[0].universe[62].TotalChannel_Size = 1020;
    canvas.PerformchangeChGroupAction(Triple{0, 62, 0});
    saveLayout(canvas.ledTypeWindow, 6);
    QCOMPARE(::totals(pelkcore), QStringLiteral("0/62:1020 0/63:1020"));
    QCOMPARE(m_prompter.messages.size(), 1);
}

void TestCanvasChannels::canvasStaleRequestIsIgnored()
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ArtNet);
    setFixtures(pelkcore.devices[0].universe[0], {gridFixture(5, 0), gridFixture(5, 2)});
    pelkcore.curr_FixtureIndex = 1;
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(200, 120));
    showPatch(canvas);

    // The dialog was opened for fixture 1, which the editor then removed.
    canvas.PerformchangeChGroupAction(Triple{0, 0, 1});
    pelkcore.devices[0].universe[0].fixtures.removeLast();
    pelkcore.devices[0].universe[0].TotalChannel_Size = 15;
    pelkcore.curr_FixtureIndex = 0;
    const QString before = describe(pelkcore.devices);
    saveLayout(canvas.ledTypeWindow, 4);
    QCOMPARE(describe(pelkcore.devices), before);
    QVERIFY(pelkcore.qv_deviceChange.isEmpty());
    QCOMPARE(pelkcore.currChSize, 4); // the layout still applies to LEDs placed next

    for (const Triple& stale : {Triple{1, 0, 0}, Triple{0, 3, 0}, Triple{0, 0, -1}, Triple{-1, 0, 0}})
        canvas.onChangePixelCh(stale);
    QCOMPARE(describe(pelkcore.devices), before);
    QVERIFY(pelkcore.qv_deviceChange.isEmpty());
}

void TestCanvasChannels::canvasRelabelsOnlyTheChangedFixture_data()
{
    QTest::addColumn<int>("changed");
    QTest::addColumn<QVector<qint64>>("first");  // labels of fixture 0 afterwards
    QTest::addColumn<QVector<qint64>>("second"); // labels of fixture 1 afterwards
    QVector<qint64> threes, fours, oldSecond, secondAfterFour;
    for (int i = 1; i <= 10; ++i) {
        threes << 3 * i;
        fours << 20 + 4 * i;
        oldSecond << 30 + 3 * i;
        secondAfterFour << 20 + 30 + 4 * i;
    }
    // Start address 20: the changed fixture counts from it; the other keeps its labels.
    QTest::newRow("second fixture") << 1 << threes << secondAfterFour;
    QTest::newRow("first fixture") << 0 << fours << oldSecond;
}

void TestCanvasChannels::canvasRelabelsOnlyTheChangedFixture()
{
    QFETCH(int, changed);
    QFETCH(QVector<qint64>, first);
    QFETCH(QVector<qint64>, second);
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ArtNet);
    auto& u = pelkcore.devices[0].universe[0];
    u.subItemVariables.startAddress = 20;
    setFixtures(u, {gridFixture(10, 0), gridFixture(10, 2)});
    pelkcore.curr_FixtureIndex = changed;
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(200, 120));
    showPatch(canvas); // labels from 0, as the editor's undo draws them

    pelkcore.currChSize = 4;
    canvas.onChangePixelCh(Triple{0, 0, changed});
    QCOMPARE(pelkcore.devices[0].universe[0].TotalChannel_Size, qint64(70));
    for (int i = 0; i < 10; ++i) {
        QVERIFY2(showsLabel(canvas, pelkcore.devices[0].universe[0].fixtures[0].LedPosInU[i], first[i]), qPrintable(QString::number(i)));
        QVERIFY2(showsLabel(canvas, pelkcore.devices[0].universe[0].fixtures[1].LedPosInU[i], second[i]), qPrintable(QString::number(i)));
    }
    QCOMPARE(pelkcore.qv_deviceChange.size(), 1);
}

void TestCanvasChannels::updateLedNumbersFromStartAddress()
{
    PelkCore pelkcore;
    makePatch(pelkcore, pelk::ArtNet);
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(200, 120));
    QVERIFY(canvas.addLed(QPoint(0, 0)));
    pelkcore.currChSize = 4;
    QVERIFY(canvas.addLed(QPoint(10, 0)));
    pelkcore.devices[0].universe[0].subItemVariables.startAddress = 100;
    const cv::Mat lines = canvas.img_Line.clone();

    canvas.updateLedNumbers(0, 0);
    QVERIFY(showsLabel(canvas, QPoint(0, 0), 103));
    QVERIFY(showsLabel(canvas, QPoint(1, 0), 107)); // each LED counts its own fixture's channels
    QVERIFY(sameImage(canvas.img_Line, lines));

    // An LED placed now is labelled with the universe's total, without the start address.
    QVERIFY(canvas.addLed(QPoint(20, 0)));
    QVERIFY(showsLabel(canvas, QPoint(2, 0), 11));

    // A universe that does not exist is passed over.
    canvas.updateLedNumbers(0, 5);
    canvas.updateLedNumbers(3, 0);
    QVERIFY(showsLabel(canvas, QPoint(0, 0), 103));
    QCOMPARE(patchnumbering::universeLabels(pelkcore.devices[0].universe[0], 100).size(), 3);
}

QTEST_MAIN(TestCanvasChannels)
#include "tst_canvaschannels.moc"
