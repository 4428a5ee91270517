// Changing the patch's structure from the editor: the add and remove buttons,
// the tree's drop rules and fixture menu, and undo after such edits.
#include "Patch/patchtreecaptions.h"
#include "Patch/treedrop.h"
#include "editorfixture.h"
#include "recordingprompter.h"

#include <QAction>
#include <QApplication>
#include <QMimeData>
#include <QTimer>
#include <QtTest>

using editortest::Editor;
using treedrop::Outcome;
using treedrop::Row;

// Registering Row and Outcome lets QTest::addColumn and QFETCH carry them as data columns.
Q_DECLARE_METATYPE(treedrop::Row)
Q_DECLARE_METATYPE(treedrop::Outcome)

namespace {

// Device 0 has universes a..d, devices 1 and 2 one universe each (e, f); every
// universe two one-LED fixtures of 3 channels, tagged by their LED's x cell.
QVector<pelk::Device> dropModel()
{
    QVector<pelk::Device> devices(3);
    const QStringList names[] = {{"a", "b", "c", "d"}, {"e"}, {"f"}};
    // The tag counts on across all devices, so universes a to d hold fixtures 1 to 8, e holds 9
    // and 10, and f holds 11 and 12.
    int tag = 1;
    for (int d = 0; d < 3; ++d) {
        devices[d].DeviceNo = d;
        for (const QString& name : names[d]) {
            pelk::Universe u;
            u.subItemVariables.UniverseName = name;
            for (int k = 0; k < 2; ++k) {
                pelk::Fixture f;
                f.LedPosInU = {QPoint(tag++, 0)};
                u.fixtures.append(f);
            }
            // 6 used channels matches two fixtures of 3 channels, so every universe starts with
            // the same channel count.
            u.TotalChannel_Size = 6;
            devices[d].universe.append(u);
        }
    }
    return devices;
}

// "0[a(1 2)b(3 4)...]1[e(9 10)]..." : DeviceNo, universe names, fixture tags.
QString describe(const QVector<pelk::Device>& devices)
{
    QString s;
    for (const pelk::Device& d : devices) {
        s += QString::number(d.DeviceNo) + '[';
        for (const pelk::Universe& u : d.universe) {
            QStringList tags;
            for (const pelk::Fixture& f : u.fixtures)
                tags << QString::number(f.LedPosInU.value(0).x());
            s += u.subItemVariables.UniverseName + '(' + tags.join(' ') + ')';
        }
        s += ']';
    }
    return s;
}

// Returns the top-level row texts, that is the device captions, in tree order.
QStringList captions(UniverseTreeWidget& tree)
{
    QStringList out;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        out << tree.topLevelItem(i)->text(0);
    return out;
}

// The model and the rows agree in shape: one row per device, universe and fixture.
bool rowsFollowModel(Editor& e)
{
    const auto& devices = e.pelkcore.devices;
    // The window's items list must hold the very same item pointers as the tree's top-level rows.
    // Stale pointers left after a rebuild make this return false.
    if (e.tree().topLevelItemCount() != devices.size() || e.window->items.size() != devices.size())
        return false;
    for (int d = 0; d < devices.size(); ++d) {
        QTreeWidgetItem* row = e.tree().topLevelItem(d);
        if (e.window->items[d] != row || row->childCount() != devices[d].universe.size())
            return false;
        for (int u = 0; u < devices[d].universe.size(); ++u)
            if (row->child(u)->childCount() != devices[d].universe[u].fixtures.size())
                return false;
    }
    return true;
}

// Counts the non-zero pixels of channel 1 of the base image. Tests only compare this count before
// and after an edit, or test it against zero.
int ledsOnBase(Editor& e)
{
    cv::Mat grey;
    cv::extractChannel(e.canvas().img_Base, grey, 1);
    return cv::countNonZero(grey);
}

} // namespace

class TestPatchStructure : public QObject {
    Q_OBJECT

private slots:
    // ---- Drop rules, on the model ----
    void dropRules_data()
    {
        // A Row with one index names a device, two a universe, and three a fixture.
        QTest::addColumn<Row>("source");
        QTest::addColumn<Row>("target");
        QTest::addColumn<Outcome>("outcome");
        // The cursor is only checked when the outcome is Moved.
        QTest::addColumn<QString>("after"); // empty: unchanged
        QTest::addColumn<Row>("cursor");
        const QString start = describe(dropModel());
        // Dropping on a later device row puts the source after the target. Device 0 ends at index
        // 2, and the cursor follows it there.
        QTest::newRow("device 0 on device 2") << Row{0} << Row{2} << Outcome::Moved
                                              << "1[e(9 10)]2[f(11 12)]0[a(1 2)b(3 4)c(5 6)d(7 8)]" << Row{2};
        QTest::newRow("device 2 on device 0") << Row{2} << Row{0} << Outcome::Moved
                                              << "2[f(11 12)]0[a(1 2)b(3 4)c(5 6)d(7 8)]1[e(9 10)]" << Row{0};
        // A universe dropped on its own device row is appended. Of the four universes, a moves
        // from 0 to index 3.
        QTest::newRow("universe on its device row goes last")
            << Row{0, 0} << Row{0} << Outcome::Moved << "0[b(3 4)c(5 6)d(7 8)a(1 2)]1[e(9 10)]2[f(11 12)]"
            << Row{0, 3};
        QTest::newRow("universe down lands after") << Row{0, 0} << Row{0, 2} << Outcome::Moved
                                                   << "0[b(3 4)c(5 6)a(1 2)d(7 8)]1[e(9 10)]2[f(11 12)]" << Row{0, 2};
        QTest::newRow("universe up lands before") << Row{0, 2} << Row{0, 0} << Outcome::Moved
                                                  << "0[c(5 6)a(1 2)b(3 4)d(7 8)]1[e(9 10)]2[f(11 12)]" << Row{0, 0};
        // Universes never move between devices, because that would change a device's universe
        // count. The model stays as it was.
        QTest::newRow("universe to another device") << Row{0, 1} << Row{1, 0} << Outcome::OtherDevice << QString()
                                                    << Row{};
        QTest::newRow("universe on another device row") << Row{1, 0} << Row{0} << Outcome::OtherDevice << QString()
                                                        << Row{};
        // A fixture dropped on a device row is refused with the same outcome as a universe moved
        // across devices.
        QTest::newRow("fixture on its own device row") << Row{0, 0, 0} << Row{0} << Outcome::OtherDevice << QString()
                                                       << Row{};
        // Dropped on a fixture row, the fixture is inserted at that fixture's position. Fixture 1
        // takes index 1 in b, giving (3 1 4).
        QTest::newRow("fixture on a fixture of another universe")
            << Row{0, 0, 0} << Row{0, 1, 1} << Outcome::Moved << "0[a(2)b(3 1 4)c(5 6)d(7 8)]1[e(9 10)]2[f(11 12)]"
            << Row{0, 1, 1};
        // Dropped on a universe row, the fixture is appended to that universe, even in another
        // device. It becomes index 2 of e.
        QTest::newRow("fixture on a universe of another device")
            << Row{0, 0, 0} << Row{1, 0} << Outcome::Moved << "0[a(2)b(3 4)c(5 6)d(7 8)]1[e(9 10 1)]2[f(11 12)]"
            << Row{1, 0, 2};
        QTest::newRow("fixture down within its universe")
            << Row{0, 0, 0} << Row{0, 0, 1} << Outcome::Moved << "0[a(2 1)b(3 4)c(5 6)d(7 8)]1[e(9 10)]2[f(11 12)]"
            << Row{0, 0, 1};
        QTest::newRow("universe on a fixture") << Row{0, 1} << Row{0, 0, 0} << Outcome::Ignored << QString() << Row{};
        QTest::newRow("device on a fixture") << Row{1} << Row{0, 0, 0} << Outcome::Ignored << QString() << Row{};
        QTest::newRow("device on a universe") << Row{1} << Row{0, 1} << Outcome::Ignored << QString() << Row{};
        // A source universe index beyond the model (9 of 4) is ignored, not treated as an error.
        QTest::newRow("row the model no longer has") << Row{0, 9} << Row{0} << Outcome::Ignored << QString() << Row{};
        Q_UNUSED(start);
    }
    void dropRules()
    {
        QFETCH(Row, source);
        QFETCH(Row, target);
        QFETCH(Outcome, outcome);
        QFETCH(QString, after);
        QFETCH(Row, cursor);
        QVector<pelk::Device> devices = dropModel();
        const QString before = describe(devices);
        // 512 is the channel limit per universe that the drop checks against.
        const treedrop::Result r = treedrop::drop(devices, source, target, 512);
        QCOMPARE(r.outcome, outcome);
        QCOMPARE(describe(devices), after.isEmpty() ? before : after);
        if (outcome == Outcome::Moved) {
            QCOMPARE(r.cursor.device, cursor.device);
            QCOMPARE(r.cursor.universe, cursor.universe);
            QCOMPARE(r.cursor.fixture, cursor.fixture);
        }
    }

    void dropChannelLimit_data()
    {
        QTest::addColumn<bool>("sameUniverse");
        QTest::addColumn<int>("targetUsed");
        QTest::addColumn<bool>("moved");
        // 400 plus 150 is 550, above 512. The drop overflows and both universes keep their counts.
        QTest::newRow("400 + 150 > 512") << false << 400 << false;
        // 362 plus 150 is exactly 512, so the limit is inclusive. The source drops to 153 minus
        // 150, which is 3.
        QTest::newRow("362 + 150 = 512") << false << 362 << true;
        // A move within its own universe adds no channels, so even a full universe accepts it and
        // stays at 512.
        QTest::newRow("own universe already full") << true << 512 << true;
    }
    void dropChannelLimit()
    {
        QFETCH(bool, sameUniverse);
        QFETCH(int, targetUsed);
        QFETCH(bool, moved);
        QVector<pelk::Device> devices = dropModel();
        // A 50-LED fixture counts as 150 channels at 3 per LED, as the row names show. Its
        // universe is set to 153 used channels, that is 150 plus 3 for the other fixture.
        pelk::Fixture& fifty = devices[0].universe[0].fixtures[0];
        fifty.LedPosInU.resize(50);
        devices[0].universe[0].TotalChannel_Size = 153;
        auto& target = devices[0].universe[sameUniverse ? 0 : 1];
        target.TotalChannel_Size = targetUsed;
        const treedrop::Result r = treedrop::drop(devices, Row{0, 0, 0}, Row{0, sameUniverse ? 0 : 1}, 512);
        QCOMPARE(r.outcome, moved ? Outcome::Moved : Outcome::Overflow);
        if (!moved) {
            QCOMPARE(devices[0].universe[1].TotalChannel_Size, qint64(targetUsed));
            QCOMPARE(devices[0].universe[0].fixtures.size(), 2);
        } else if (sameUniverse) {
            QCOMPARE(devices[0].universe[0].TotalChannel_Size, qint64(512));
        } else {
            QCOMPARE(devices[0].universe[0].TotalChannel_Size, qint64(3));
            QCOMPARE(devices[0].universe[1].TotalChannel_Size, qint64(512));
        }
        QCOMPARE(treedrop::message(Outcome::Overflow), QString("Universe Channel Overflow!"));
        QCOMPARE(treedrop::message(Outcome::OtherDevice), QString("Cannot change universe size of device!"));
    }

    // ---- Drops in the editor's tree ----
    void dropRebuildsTheRows()
    {
        // Captures the messages the editor reports, read back after the refused drop.
        RecordingPrompter prompter;
        Editor e;
        e.newPatch(2); // ORNA
        e.window->Add_Device();
        e.window->Add_Device();
        QCOMPARE(e.pelkcore.devices.size(), 3);
        // DeviceNo 10 marks the first device, so its new position can be traced after the drop.
        e.pelkcore.devices[0].DeviceNo = 10;
        QVERIFY(e.tree().performDrop(editortest::row(e.tree(), 0), editortest::row(e.tree(), 2)));
        QCOMPARE(e.pelkcore.devices[2].DeviceNo, 10);
        QCOMPARE(e.pelkcore.curr_DeviceIndex, 2);
        // Captions number devices by tree position, not by DeviceNo, so they still read 1 to 3
        // after the move.
        QCOMPARE(captions(e.tree()), (QStringList{"ORNA 1", "ORNA 2", "ORNA 3"}));
        QVERIFY(rowsFollowModel(e));
        QVERIFY(e.tree().topLevelItem(1)->isExpanded());
        QCOMPARE(e.window->btn_Add->text(), QString("Add Device"));
        QCOMPARE(e.tree().topLevelItem(0)->child(0)->text(0), QString("Taluverse 1 (0)"));

        // A refusal says so and leaves the rows as they were.
        QTreeWidgetItem* kept = editortest::row(e.tree(), 0, 1);
        QVERIFY(!e.tree().performDrop(kept, editortest::row(e.tree(), 1, 0)));
        QCOMPARE(prompter.messages, QStringList{"Cannot change universe size of device!"});
        QCOMPARE(editortest::row(e.tree(), 0, 1), kept);
    }

    void dropFromElsewhereIsIgnored()
    {
        Editor e;
        e.newPatch(2);
        e.window->Add_Device();
        const QString before = describe(e.pelkcore.devices);
        // A current row exists before the drop. Even so, data that did not come from the tree must
        // be refused at both drag enter and drop.
        editortest::clickRow(e.tree(), editortest::row(e.tree(), 0));
        QMimeData mime;
        mime.setText("x");
        const QPoint at = e.tree().visualItemRect(editortest::row(e.tree(), 1)).center();
        QDragEnterEvent enter(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(e.tree().viewport(), &enter);
        QVERIFY(!enter.isAccepted());
        QDropEvent drop(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(e.tree().viewport(), &drop);
        QVERIFY(!drop.isAccepted());
        QCOMPARE(describe(e.pelkcore.devices), before);
    }

    // ---- Fixture menu ----
    void menuEntriesByRow_data()
    {
        QTest::addColumn<int>("universe");
        QTest::addColumn<int>("fixture");
        QTest::addColumn<QStringList>("entries");
        // A -1 index stops the row lookup at the shallower level. Only fixture rows add "Change
        // Fixture Channel".
        QTest::newRow("device row") << -1 << -1 << QStringList{"Add Fixture", "Remove Fixture"};
        QTest::newRow("universe row") << 0 << -1 << QStringList{"Add Fixture", "Remove Fixture"};
        QTest::newRow("fixture row") << 0 << 0
                                     << QStringList{"Add Fixture", "Change Fixture Channel", "Remove Fixture"};
    }
    void menuEntriesByRow()
    {
        QFETCH(int, universe);
        QFETCH(int, fixture);
        QFETCH(QStringList, entries);
        Editor e;
        // A new Art-Net patch has a universe with no fixtures. Appending one gives a fixture row
        // at (0, 0, 0), and rebuildTree is needed because editing the model directly does not
        // update the rows.
        e.newPatch(0);
        e.pelkcore.devices[0].universe[0].fixtures.append(PelkCore::Fixture{});
        e.window->rebuildTree();
        e.tree().fillContextMenu(editortest::row(e.tree(), 0, universe, fixture));
        QStringList texts;
        for (QAction* a : e.tree().contextMenu.actions())
            texts << a->text();
        QCOMPARE(texts, entries);
    }

    void menuCommands()
    {
        RecordingPrompter prompter;
        Editor e;
        e.newPatch(0);
        e.pelkcore.devices[0].universe[0].fixtures.append(PelkCore::Fixture{});
        e.window->rebuildTree();
        // The channel count set here becomes ch_Size of each fixture added afterwards, as the
        // later check for 4 shows.
        e.pelkcore.currChSize = 4;
        UniverseTreeWidget& tree = e.tree();
        QTreeWidgetItem* universe = editortest::row(tree, 0, 0);
        QCOMPARE(universe->childCount(), 1);

        // A right click opens the menu; a command chosen runs while it is open.
        QTimer::singleShot(0, [&] {
            tree.actionRemoveFixture->trigger(); // on a universe row: nothing
            if (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
        });
        editortest::clickRow(tree, universe, Qt::RightButton);
        QCOMPARE(e.pelkcore.devices[0].universe[0].fixtures.size(), 1);

        // The only fixture cannot go.
        tree.setCurrentItem(universe->child(0));
        // Removing the universe's only fixture is refused and reported instead.
        tree.PerformRemoveFixture(false);
        QCOMPARE(prompter.messages, QStringList{"You cannot delete all fixtures"});

        // On a fixture row the new fixture goes to the end of its universe.
        tree.PerformAddFixture(false);
        tree.setCurrentItem(universe->child(0));
        tree.PerformAddFixture(false);
        const auto& fixtures = e.pelkcore.devices[0].universe[0].fixtures;
        QCOMPARE(fixtures.size(), 3);
        QCOMPARE(fixtures[2].ch_Size, 4);
        QCOMPARE(universe->childCount(), 3);
        QCOMPARE(universe->child(2)->text(0), QString("Fixture: 3 (0) 4 ch"));
        tree.setCurrentItem(editortest::row(tree, 0));
        tree.PerformAddFixture(false); // a device row: nothing
        QCOMPARE(fixtures.size(), 3);
        QVERIFY(rowsFollowModel(e));
    }

    // ---- Add and remove buttons ----
    void addDeviceAndUniverse()
    {
        Editor orna;
        orna.newPatch(2);
        orna.window->Add_Device();
        orna.window->Add_Device();
        // On an ORNA patch the add button appends a whole device: the fourth, numbered 3, with 8
        // universes. Universe numbers start at 0 while names start at 1, so index 7 is "Taluverse
        // 8".
        QTest::mouseClick(orna.find<QPushButton>("btn_AddDevice"), Qt::LeftButton);
        const pelk::Device& added = orna.pelkcore.devices.last();
        QCOMPARE(added.DeviceNo, 3);
        QCOMPARE(added.universe.size(), 8);
        QCOMPARE(added.universe[7].subItemVariables.Universe, quint8(7));
        QCOMPARE(added.universe[7].subItemVariables.UniverseName, QString("Taluverse 8"));
        QCOMPARE(captions(orna.tree()).last(), QString("ORNA 4"));
        QCOMPARE(orna.pelkcore.curr_DeviceIndex, 3);
        QVERIFY(rowsFollowModel(orna));

        Editor tivan; // a TIVAN patch gains a device row like the others
        tivan.newPatch(3);
        tivan.window->Add_Device();
        QCOMPARE(captions(tivan.tree()), (QStringList{"TIVAN 1", "TIVAN 2"}));
        QVERIFY(rowsFollowModel(tivan));

        Editor artnet;
        artnet.newPatch(0);
        // On an Art-Net patch the button adds universes to device 0 instead. 16 clicks make 17
        // universes, and index 16 rolls over to Subnet 1, Universe 0, as 16 universes fit in one
        // subnet.
        for (int i = 1; i < 17; ++i)
            QTest::mouseClick(artnet.find<QPushButton>("btn_AddDevice"), Qt::LeftButton);
        const pelk::Universe& u16 = artnet.pelkcore.devices[0].universe[16];
        QCOMPARE(u16.subItemVariables.Universe, quint8(0));
        QCOMPARE(u16.subItemVariables.Subnet, quint8(1));
        QCOMPARE(u16.subItemVariables.Net, quint8(0));
        QCOMPARE(editortest::row(artnet.tree(), 0, 16)->text(0), QString("Taluverse 17"));
        QCOMPARE(artnet.pelkcore.curr_UniverseIndex, 0);
        QVERIFY(rowsFollowModel(artnet));
    }

    void removeUniverse()
    {
        Editor e;
        e.newPatch(0);
        e.window->Add_Universe();
        e.window->Add_Universe();
        e.pelkcore.curr_UniverseIndex = 0;
        // Two LEDs go to universe 0 and one to universe 2. The new fixture gives universe 2 a
        // target for addLeds.
        QVERIFY(e.canvas().addLeds({QPoint(0, 0), QPoint(10, 0)}));
        e.pelkcore.curr_DeviceIndex = 0;
        e.pelkcore.curr_UniverseIndex = 2;
        e.pelkcore.devices[0].universe[2].fixtures.append(PelkCore::Fixture{});
        e.pelkcore.curr_FixtureIndex = 0;
        QVERIFY(e.canvas().addLeds({QPoint(50, 50)}));
        e.window->rebuildTree();
        const int allLeds = ledsOnBase(e);

        // The first universe stays, and so do its LEDs, even when they are selected.
        e.canvas().SelectGroupOfFixture(0, 0, -1);
        e.pelkcore.curr_UniverseIndex = 0;
        // Universe 0 is never removed, and its LEDs stay on the base image even while selected.
        QTest::mouseClick(e.find<QPushButton>("btn_RemoveDevice"), Qt::LeftButton);
        QCOMPARE(e.pelkcore.devices[0].universe.size(), 3);
        QCOMPARE(ledsOnBase(e), allLeds);

        // Another universe goes with exactly its own LEDs, whatever was selected.
        e.canvas().SelectGroupOfFixture(0, 0, -1);
        e.pelkcore.curr_UniverseIndex = 2;
        // Removing the last of three universes moves the current index back to 1, the new last
        // one. Only universe 2's LED leaves the base image.
        e.window->Remove_Universe();
        QCOMPARE(e.pelkcore.devices[0].universe.size(), 2);
        QCOMPARE(e.pelkcore.curr_UniverseIndex, 1);
        QCOMPARE(treecaptions::ledCount(e.pelkcore.devices[0].universe[0]), 2);
        QVERIFY(ledsOnBase(e) < allLeds);
        QVERIFY(ledsOnBase(e) > 0);
        QVERIFY(rowsFollowModel(e));
    }

    void removeDevice()
    {
        Editor e;
        e.newPatch(2);
        e.canvas().SelectGroupOfFixture(0, -1, -1);
        // The only device cannot be removed.
        e.window->Remove_Device(); // the last device stays
        QCOMPARE(e.pelkcore.devices.size(), 1);

        e.window->Add_Device();
        e.window->Add_Device();
        e.pelkcore.curr_DeviceIndex = 1;
        e.pelkcore.curr_UniverseIndex = 0;
        e.pelkcore.devices[1].universe[0].fixtures.append(PelkCore::Fixture{});
        e.pelkcore.curr_FixtureIndex = 0;
        QVERIFY(e.canvas().addLeds({QPoint(30, 30)}));
        const QString before = describe(e.pelkcore.devices);
        e.pelkcore.curr_DeviceIndex = 1;
        // The removal must use curr_DeviceIndex (1), not the window's earlier row index. Devices
        // numbered 0 and 2 remain and are recaptioned 1 and 2.
        e.window->currentItemIndex = 0; // a row clicked earlier must not decide
        e.window->Remove_Device();
        QCOMPARE(e.pelkcore.devices.size(), 2);
        QCOMPARE(e.pelkcore.devices[1].DeviceNo, 2);
        QCOMPARE(captions(e.tree()), (QStringList{"ORNA 1", "ORNA 2"}));
        // The only LED belonged to the removed device, so the base image is left empty.
        QCOMPARE(ledsOnBase(e), 0);
        QVERIFY(rowsFollowModel(e));
        // The removal can be undone.
        e.window->onCtrlZPressed();
        QCOMPARE(describe(e.pelkcore.devices), before);
        QVERIFY(rowsFollowModel(e));
        QVERIFY(ledsOnBase(e) > 0);
    }

    // ---- Undo ----
    void undoLabels_data()
    {
        QTest::addColumn<int>("startAddress");
        QTest::addColumn<int>("family");
        QTest::newRow("start 0") << 0 << 0;
        QTest::newRow("start 100 still labels from 0") << 100 << 0;
        QTest::newRow("ORNA patch") << 0 << 2;
    }
    void undoLabels()
    {
        QFETCH(int, startAddress);
        QFETCH(int, family);
        Editor e;
        e.newPatch(family);
        e.pelkcore.devices[0].universe[0].subItemVariables.startAddress = startAddress;
        LabelPatchDisplay_optimized& canvas = e.canvas();
        for (int x : {0, 10, 20}) {
            // A snapshot is saved before each of the three LEDs, so one undo removes only the last
            // one.
            canvas.saveChangesToFile();
            QVERIFY(canvas.addLeds({QPoint(x, 0)}));
        }
        // The undo must reset the channel limit from the family's info, whatever value it held
        // before.
        e.pelkcore.MaxChannelSize = 7; // wrong on purpose: the undo restores the family's
        e.window->onCtrlZPressed();
        QCOMPARE(e.pelkcore.devices[0].universe[0].fixtures[0].LedPosInU, (QVector<QPoint>{QPoint(0, 0), QPoint(1, 0)}));
        QCOMPARE(e.pelkcore.MaxChannelSize.load(), pelk::familyInfo(e.pelkcore.devices[0].deviceType).maxChannelSize);

        Editor expected;
        expected.newPatch(family);
        LabelPatchDisplay_optimized& c = expected.canvas();
        c.img_Number.setTo(cv::Scalar::all(0));
        // After undo, the two remaining LEDs must be labelled "3" and "6", with row 100 showing
        // the labels do not shift with the start address. NORM_INF of 0 over the 150 by 50 corner
        // means every pixel matches.
        c.drawText(QPoint(0, 0), "3");
        c.drawText(QPoint(10, 0), "6");
        const cv::Rect labels(0, 0, 150, 50);
        QCOMPARE(cv::norm(canvas.img_Number(labels), c.img_Number(labels), cv::NORM_INF), 0.0);
        QVERIFY(rowsFollowModel(e));
        QVERIFY(e.pelkcore.patchInfo.def_pikselsPos.isEmpty());
    }

    void newPatchForgetsEarlierSnapshots()
    {
        Editor e;
        e.newPatch(2);
        e.canvas().saveChangesToFile();
        QVERIFY(e.canvas().addLeds({QPoint(0, 0)}));
        Editor next;
        // The undo stacks are copied from another editor. newPatch must clear them, so the undo
        // that follows leaves the fresh patch unchanged.
        next.pelkcore.qv_deviceChange = e.pelkcore.qv_deviceChange;
        next.pelkcore.qv_deviceindexes = e.pelkcore.qv_deviceindexes;
        next.newPatch(0);
        const QString before = describe(next.pelkcore.devices);
        next.window->onCtrlZPressed();
        QCOMPARE(describe(next.pelkcore.devices), before);
    }
};

// The moc include is needed because the Q_OBJECT test class is declared in this .cpp file.
QTEST_MAIN(TestPatchStructure)
#include "tst_patchstructure.moc"
