// The patch editor's tree: caption forms and universe numbering, rows seeded
// for a new patch of each family, rows that follow the LEDs, universes and
// devices the canvas adds, and real clicks on rows moving the insertion cursor.
#include "Patch/labelpatchstyle.h"
#include "Patch/patchtreecaptions.h"
#include "canvasfixture.h"
#include "editorfixture.h"
#include "recordingprompter.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

using namespace canvasedit;
using namespace editortest;

namespace {

// Collects the column-0 text of the item's direct children in order; grandchildren are left out,
// so each check compares a single tree level.
QStringList childCaptions(QTreeWidgetItem* item)
{
    QStringList out;
    for (int i = 0; i < item->childCount(); ++i)
        out << item->child(i)->text(0);
    return out;
}

// Same as childCaptions but over the tree's top-level rows, which are the device rows.
QStringList topCaptions(UniverseTreeWidget& tree)
{
    QStringList out;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        out << tree.topLevelItem(i)->text(0);
    return out;
}

// One row per device, universe and fixture, in model order.
bool rowsMatchModel(Editor& e)
{
    const auto& devices = e.pelkcore.devices;
    // Fails at once if either the tree's top level or the window's item list differs in length
    // from the device list.
    if (e.tree().topLevelItemCount() != devices.size() || e.window->items.size() != devices.size())
        return false;
    for (int d = 0; d < devices.size(); ++d) {
        QTreeWidgetItem* dr = e.tree().topLevelItem(d);
        // Each window->items entry must be the very same pointer as the tree row at that index,
        // not just a row with the same caption, and each device row needs exactly one child per
        // universe.
        if (e.window->items[d] != dr || dr->childCount() != devices[d].universe.size())
            return false;
        // Only counts are compared at the fixture level; the tests check captions themselves.
        for (int u = 0; u < devices[d].universe.size(); ++u)
            if (dr->child(u)->childCount() != devices[d].universe[u].fixtures.size())
                return false;
    }
    return true;
}

// Builds a universe holding one fixture of the given LED count. With the name "Taluverse 3" and
// 120 LEDs, the caption tests expect "Taluverse 3(120)", so the LED count shows up in the caption.
pelk::Universe universeOf(const QString& name, int leds)
{
    pelk::Universe u;
    u.subItemVariables.UniverseName = name;
    setFixtures(u, {rowFixture(leds, 0, 0)});
    return u;
}

} // namespace

// Each test builds its own Editor, so no tree or model state carries over between tests; only the
// prompter's messages outlive a test, and init clears them.
class TestPatchTree : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test function, so messages recorded by one test are never seen by the
    // next.
    void init() { m_prompter.messages.clear(); }
    void captionForms_data();
    void captionForms();
    void universeNumbering_data();
    void universeNumbering();
    void newPatchSeedsRowsButtonsAndAddressGroup_data();
    void newPatchSeedsRowsButtonsAndAddressGroup();
    void rowsFollowTheLedsTheCanvasPlaces();
    void rowsFollowUniversesAndDevicesTheCanvasAdds_data();
    void rowsFollowUniversesAndDevicesTheCanvasAdds();
    void clicksMoveTheCursorAndFillThePanel();
    void renamingInThePanelRecaptionsTheRowAndTargetsClear();

private:
    // Collects the messages the editor would otherwise show; it lives as long as the test object.
    RecordingPrompter m_prompter;
};

void TestPatchTree::captionForms_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("expected");
    pelk::Fixture f40 = rowFixture(40, 0, 0);
    const pelk::Universe u120 = universeOf(QStringLiteral("Taluverse 3"), 120);
    QTest::newRow("new ArtNet patch") << treecaptions::newPatchDevice(pelk::ArtNet) << "Art-Net";
    // New ORNIK and Mardo patches get a family name and a number, with Mardo's name upper-cased. A
    // new ArtNet patch gets only "Art-Net".
    QTest::newRow("new ORNIK patch") << treecaptions::newPatchDevice(pelk::ORNIK) << "ORNIK 1";
    QTest::newRow("new Mardo patch") << treecaptions::newPatchDevice(pelk::Mardo) << "MARDO 1";
    QTest::newRow("added device") << treecaptions::device(pelk::ORNA, 2) << "ORNA 2";
    // A rebuilt ArtNet device is captioned "ArtNet 1", without the hyphen and with a number,
    // unlike the new-patch row.
    QTest::newRow("rebuilt ArtNet device") << treecaptions::device(pelk::ArtNet, 1) << "ArtNet 1";
    QTest::newRow("new universe") << treecaptions::newUniverse(3) << "Taluverse 3";
    // The plain universe caption puts the LED count right after the name; the rebuilt form puts a
    // space between them.
    QTest::newRow("universe") << treecaptions::universe(u120) << "Taluverse 3(120)";
    QTest::newRow("rebuilt universe") << treecaptions::rebuiltUniverse(u120) << "Taluverse 3 (120)";
    // The same fixture at index 0 has two forms. The value update shows index+1 with no space
    // ("1(40)"). The full refresh shows the raw index with a space ("0 (40)").
    QTest::newRow("fixture, value update") << treecaptions::fixture(0, f40) << "Fixture: 1(40) 3 ch";
    QTest::newRow("fixture, full refresh") << treecaptions::refreshedFixture(0, f40) << "Fixture: 0 (40) 3 ch";
    // A fixture added from the menu at index 1 with 4 channels is shown as number 2, with 0 LEDs.
    QTest::newRow("fixture added from the menu") << treecaptions::addedFixture(1, 4) << "Fixture: 2 (0) 4 ch";
}

void TestPatchTree::captionForms()
{
    QFETCH(QString, caption);
    QFETCH(QString, expected);
    QCOMPARE(caption, expected);
}

void TestPatchTree::universeNumbering_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("numbers"); // universe/subnet/net
    // The rows give universe = index % 16, subnet = (index / 16) % 10 and net = index / 160. For
    // example, 63 gives 15, 3 and 0, and 160 wraps the subnet back to 0 and starts net 1.
    QTest::newRow("first") << 0 << "0/0/0";
    QTest::newRow("15") << 15 << "15/0/0";
    QTest::newRow("16") << 16 << "0/1/0";
    QTest::newRow("63, TIVAN's last") << 63 << "15/3/0";
    QTest::newRow("159") << 159 << "15/9/0";
    QTest::newRow("160: ten subnets per net") << 160 << "0/0/1";
}

void TestPatchTree::universeNumbering()
{
    QFETCH(int, index);
    QFETCH(QString, numbers);
    const pelk::SubItemVariables v = treecaptions::numberedUniverse(index);
    // Joins the three fields as universe/subnet/net so they can be compared with the row's string.
    QCOMPARE(QStringLiteral("%1/%2/%3").arg(v.Universe).arg(v.Subnet).arg(v.Net), numbers);
}

void TestPatchTree::newPatchSeedsRowsButtonsAndAddressGroup_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<QString>("deviceRow");
    QTest::addColumn<int>("universes");
    QTest::addColumn<QString>("addCaption");
    QTest::addColumn<bool>("addressGroupEnabled");
    // The family column is the int passed to newPatch. TIVAN seeds 64 universes and Art-Net one.
    // Only ORNA disables the address group, and only Art-Net's add button adds a universe instead
    // of a device.
    QTest::newRow("TIVAN") << 3 << "TIVAN 1" << 64 << "Add Device" << true;
    QTest::newRow("ORNA") << 2 << "ORNA 1" << 8 << "Add Device" << false;
    QTest::newRow("KUPA sends to its target") << 4 << "KUPA 1" << 8 << "Add Device" << true;
    QTest::newRow("Art-Net") << 0 << "Art-Net" << 1 << "Add Universe" << true;
}

void TestPatchTree::newPatchSeedsRowsButtonsAndAddressGroup()
{
    QFETCH(int, family);
    QFETCH(QString, deviceRow);
    QFETCH(int, universes);
    QFETCH(QString, addCaption);
    QFETCH(bool, addressGroupEnabled);
    Editor e;
    // Before any patch the universe label carries a leading asterisk. It is checked again below,
    // after the first universe has filled the panel.
    QCOMPARE(e.panel().lbl_Universe->text(), QStringLiteral("*Name:"));
    e.newPatch(family);

    QCOMPARE(topCaptions(e.tree()), QStringList{deviceRow});
    QStringList names;
    // The expected universe rows are named Taluverse 1 through N, one for each universe the family
    // seeds.
    for (int i = 1; i <= universes; ++i)
        names << QStringLiteral("Taluverse %1").arg(i);
    QCOMPARE(childCaptions(row(e.tree(), 0)), names);
    QVERIFY(rowsMatchModel(e));
    const auto& last = e.pelkcore.devices[0].universe.last().subItemVariables;
    QCOMPARE(last.UniverseName, names.last());
    // The last seeded universe must carry the numbering of index universes-1. For TIVAN that is
    // index 63, which is 15/3/0.
    const pelk::SubItemVariables expected = treecaptions::numberedUniverse(universes - 1);
    QCOMPARE(QStringLiteral("%1/%2/%3").arg(last.Universe).arg(last.Subnet).arg(last.Net),
             QStringLiteral("%1/%2/%3").arg(expected.Universe).arg(expected.Subnet).arg(expected.Net));
    QCOMPARE(e.window->btn_Add->text(), addCaption);
    // The remove button mirrors the add caption with "Add" replaced, for example "Remove Device".
    QCOMPARE(e.window->btn_Remove->text(), QString(addCaption).replace(QStringLiteral("Add"), QStringLiteral("Remove")));

    // The first universe fills the panel.
    QCOMPARE(e.panel().lbl_Universe->text(), QStringLiteral("Name:"));
    QCOMPARE(e.panel().findChild<QLineEdit*>(QStringLiteral("txt_UniverseName"))->text(), QStringLiteral("Taluverse 1"));
    QGroupBox* group = e.window->getGroupBoxOfIPfromSubItemClass();
    QCOMPARE(group->isEnabled(), addressGroupEnabled);
    // Every child widget of the address group must share the group's enabled state. The
    // start-address field's stylesheet is white when the group is enabled and grey when it is
    // disabled.
    for (QWidget* w : group->findChildren<QWidget*>())
        QCOMPARE(w->isEnabled(), addressGroupEnabled);
    QCOMPARE(group->findChild<QLineEdit*>(QStringLiteral("txt_UStart"))->styleSheet(),
             addressGroupEnabled ? QStringLiteral("background-color: rgb(255, 255, 255); color:rgb(0,0,0);")
                                 : QStringLiteral("background-color: rgb(120, 120, 120); color:rgb(0,0,0);"));

    // Seeding again, under the same or another caption, adds no row for a device that has one.
    e.pelkcore.curr_UniverseIndex = universes - 1;
    const QString before = describe(e.pelkcore.devices);
    e.window->addItemWithSubItems(deviceRow, universes);
    // A caption with "x" appended adds nothing either: the device already has a row, so itemExists
    // stays false for the new caption and the model is unchanged.
    e.window->addItemWithSubItems(deviceRow + QStringLiteral("x"), universes);
    QCOMPARE(e.tree().topLevelItemCount(), 1);
    QCOMPARE(cursorText(e.pelkcore), QStringLiteral("(0, %1, 0)").arg(universes - 1));
    QCOMPARE(describe(e.pelkcore.devices), before);
    QVERIFY(e.window->itemExists(deviceRow));
    QVERIFY(!e.window->itemExists(deviceRow + QStringLiteral("x")));
}

void TestPatchTree::rowsFollowTheLedsTheCanvasPlaces()
{
    Editor e;
    e.newPatch(0);
    // Selects single-pixel placement, so each canvas click places one LED into the current
    // fixture.
    e.window->onMouseClickedOnStyleLabel(LabelPatchStyle::SinglePixel, true);
    mousetest::click(e.canvas(), QPoint(15, 15));
    mousetest::click(e.canvas(), QPoint(25, 15));
    // Both clicks land in fixture 0, so the universe and the fixture each count 2 LEDs.
    QCOMPARE(childCaptions(row(e.tree(), 0)), QStringList{"Taluverse 1(2)"});
    QCOMPARE(childCaptions(row(e.tree(), 0, 0)), QStringList{"Fixture: 1(2) 3 ch"});

    // The first LED of a second fixture appends its row; a full refresh numbers from 0.
    e.pelkcore.curr_FixtureIndex = 1;
    mousetest::click(e.canvas(), QPoint(45, 15));
    QCOMPARE(childCaptions(row(e.tree(), 0, 0)), (QStringList{"Fixture: 1(2) 3 ch", "Fixture: 2(1) 3 ch"}));
    // The universe caption counts LEDs across all its fixtures: 2 + 1 = 3.
    QCOMPARE(row(e.tree(), 0, 0)->text(0), QStringLiteral("Taluverse 1(3)"));
    // A full refresh switches every fixture row to the refreshed caption form, numbered from 0
    // with a space before the count.
    e.window->onUpdate_treeWidgetText();
    QCOMPARE(childCaptions(row(e.tree(), 0, 0)), (QStringList{"Fixture: 0 (2) 3 ch", "Fixture: 1 (1) 3 ch"}));
    QVERIFY(rowsMatchModel(e));
}

void TestPatchTree::rowsFollowUniversesAndDevicesTheCanvasAdds_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<QStringList>("deviceRows");
    QTest::addColumn<QString>("newUniverseRow");
    // Art-Net adds a universe with the default name from Universe's constructor. KUPA and MARDO
    // add a second device, whose first universe is captioned "Taluverse 1".
    QTest::newRow("Art-Net grows by a universe") << 0 << QStringList{"Art-Net"} << "Taluverse Name(1)";
    QTest::newRow("KUPA grows by a device") << 4 << QStringList{"KUPA 1", "KUPA 2"} << "Taluverse 1(1)";
    QTest::newRow("MARDO grows by a device") << 5 << QStringList{"MARDO 1", "MARDO 2"} << "Taluverse 1(1)";
}

void TestPatchTree::rowsFollowUniversesAndDevicesTheCanvasAdds()
{
    QFETCH(int, family);
    QFETCH(QStringList, deviceRows);
    QFETCH(QString, newUniverseRow);
    Editor e;
    e.newPatch(family);
    // Every universe of the device full, so the next LED needs a new one.
    const int universes = int(e.pelkcore.devices[0].universe.size());
    // LEDs per universe at 3 channels each. For example, a limit of 512 gives 170 LEDs, which is
    // 510 channels, and one more LED would pass the limit.
    const int perUniverse = e.pelkcore.MaxChannelSize / 3;
    prefill(e.pelkcore, universes * perUniverse, QPoint(0, 0));
    // The canvas and the tree are redrawn from the prefilled model so they match it before the
    // click.
    e.canvas().redrawPatchLayers();
    e.window->rebuildTree();
    e.window->onMouseClickedOnStyleLabel(LabelPatchStyle::SinglePixel, true);

    mousetest::click(e.canvas(), QPoint(55, 55));

    QVERIFY(rowsMatchModel(e));
    // The first device's caption is left out. For Art-Net both sides are then empty, which means
    // no device row may be added.
    QCOMPARE(topCaptions(e.tree()).mid(1), deviceRows.mid(1));
    const int d = e.pelkcore.curr_DeviceIndex;
    const int u = e.pelkcore.curr_UniverseIndex;
    // The cursor points at the universe just created, and its row shows the single new LED.
    QCOMPARE(row(e.tree(), d, u)->text(0), newUniverseRow);
    if (family == 0) {
        // For Art-Net the appended universe keeps 0/0/0, not the 1/0/0 that numberedUniverse(1)
        // gives.
        const auto& s = e.pelkcore.devices[0].universe.last().subItemVariables;
        QCOMPARE(QStringLiteral("%1/%2/%3").arg(s.Universe).arg(s.Subnet).arg(s.Net), QStringLiteral("0/0/0"));
    }
}

void TestPatchTree::clicksMoveTheCursorAndFillThePanel()
{
    Editor e;
    e.newPatch(2); // ORNA, 8 universes
    auto& device = e.pelkcore.devices[0];
    device.universe[1].subItemVariables.UniverseName = QStringLiteral("U1");
    // The selection checks below show these LEDs at y 10 and y 20, 10 pixels apart: two LEDs in
    // one row and three in the next.
    setFixtures(device.universe[1], {rowFixture(2, 0, 1), rowFixture(3, 0, 2)});
    setFixtures(device.universe[2], {rowFixture(1, 0, 4)});
    // An empty ORNA device is appended straight to the model. rebuildTree then has to give it a
    // row with no universe children.
    pelk::Device empty;
    empty.deviceType = pelk::ORNA;
    empty.DeviceNo = 1;
    e.pelkcore.devices.append(empty);
    e.canvas().redrawPatchLayers();
    e.window->rebuildTree();
    // The window is shown so that clickRow's real mouse clicks reach the tree.
    e.window->show();
    auto* name = e.panel().findChild<QLineEdit*>(QStringLiteral("txt_UniverseName"));

    // A device row selects every LED of the device, 2 + 3 + 1 = 6, and sets the fixture index to
    // -1.
    clickRow(e.tree(), row(e.tree(), 0));
    QCOMPARE(cursorText(e.pelkcore), QStringLiteral("(0, 0, -1)"));
    QCOMPARE(e.canvas().selectedPixelGroup.size(), 6);

    clickRow(e.tree(), row(e.tree(), 0, 1));
    QCOMPARE(cursorText(e.pelkcore), QStringLiteral("(0, 1, 0)"));
    QCOMPARE(name->text(), QStringLiteral("U1"));
    QCOMPARE(asSet(e.canvas().selectedPixelGroup),
             asSet({QPoint(0, 10), QPoint(10, 10), QPoint(0, 20), QPoint(10, 20), QPoint(20, 20)}));

    // A fixture row selects only that fixture's LED, and it moves the cursor's universe as well as
    // its fixture.
    clickRow(e.tree(), row(e.tree(), 0, 2, 0));
    QCOMPARE(cursorText(e.pelkcore), QStringLiteral("(0, 2, 0)"));
    // The panel follows the cursor into the fixture's universe.
    QCOMPARE(name->text(), e.pelkcore.devices[0].universe[2].subItemVariables.UniverseName);
    QCOMPARE(e.canvas().selectedPixelGroup, QVector<QPoint>{QPoint(0, 40)});

    clickRow(e.tree(), row(e.tree(), 0, 1, 1));
    QCOMPARE(cursorText(e.pelkcore), QStringLiteral("(0, 1, 1)"));

    // The empty device has no universe, so both lower indexes become -1, and currentItemIndex
    // follows the clicked row.
    clickRow(e.tree(), row(e.tree(), 1));
    QCOMPARE(cursorText(e.pelkcore), QStringLiteral("(1, -1, -1)"));
    QCOMPARE(e.window->currentItemIndex, 1);
    QVERIFY(rowsMatchModel(e));
}

void TestPatchTree::renamingInThePanelRecaptionsTheRowAndTargetsClear()
{
    Editor e;
    e.newPatch(3); // TIVAN
    e.window->show();
    // The third universe row is clicked, so the panel edits universe 2.
    clickRow(e.tree(), row(e.tree(), 0, 2));
    auto* name = e.panel().findChild<QLineEdit*>(QStringLiteral("txt_UniverseName"));
    name->setFocus();
    name->selectAll();
    // selectAll followed by typing replaces the whole name. The caption then shows "(0)" because
    // the universe has no LEDs, and the neighbouring row keeps its seeded caption without a count.
    QTest::keyClicks(name, QStringLiteral("Truss"));
    QCOMPARE(row(e.tree(), 0, 2)->text(0), QStringLiteral("Truss(0)"));
    QCOMPARE(row(e.tree(), 0, 1)->text(0), QStringLiteral("Taluverse 2"));

    // A new network adapter: only the four fixed target entries stay.
    e.window->ClearIpCbox();
    // The fixed entries stay after clearing; the last of them is 31 dashes.
    QCOMPARE(e.panel().cbox_ips->count(), 4);
    e.panel().addNodeAddress(QStringLiteral("10.0.0.2"));
    e.panel().addNodeAddress(QStringLiteral("10.0.0.3"));
    // Clearing again removes the two node addresses just added, so the count is back to the four
    // fixed entries.
    e.window->ClearIpCbox();
    QCOMPARE(e.panel().cbox_ips->count(), 4);
    QCOMPARE(e.panel().cbox_ips->itemText(3), QString(31, QLatin1Char('-')));
}

QTEST_MAIN(TestPatchTree)
#include "tst_patchtree.moc"
