// The universe settings panel: which target entry a universe is shown with,
// typing and confirming an address, node entries and the device-wide families,
// the copy to a range, the Art-Net numbers, start address and frame rate, all
// with real key and mouse events on the offscreen panel.
#include "Patch/subitemclass.h"
#include "canvasfixture.h"
#include "recordingprompter.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

using namespace canvasedit;
using IP = std::array<int, 4>;

Q_DECLARE_METATYPE(IP)

namespace {

// The four entries the target list always starts with, in order: index 1 stores the broadcast
// address, index 2 unlocks the typed address and index 3 is a line of 31 dashes. Node entries come
// after them, from index 4.
const QStringList FixedEntries{"No Output", "BroadCast", "IP Address", QString(31, QLatin1Char('-'))};

// Holds a patch and a panel built over it, so each test function gets its own model and widgets.
struct Panel {
    // Declared before the panel, so it is built first and destroyed last, while the panel still
    // holds its address.
    PelkCore pelkcore;
    std::unique_ptr<SubItemClass> panel;

    explicit Panel(pelk::DeviceType type, int devices = 1, int universes = -1)
    {
        // A negative count leaves the number of universes to makePatch's own choice for the type.
        if (universes < 0)
            makePatch(pelkcore, type);
        else
            makePatch(pelkcore, type, universes);
        // Each added device is a copy of the first with its DeviceNo set to its position: for
        // devices = 2, device 1 is a renumbered copy of device 0.
        for (int d = 1; d < devices; ++d) {
            pelkcore.devices.append(pelkcore.devices.first());
            pelkcore.devices.last().DeviceNo = d;
        }
        // Built only after every device is in place.
        panel = std::make_unique<SubItemClass>(&pelkcore);
    }

    // Looks a child widget up by object name; findChild gives null when no child has that name.
    template <class T>
    T* find(const char* name) { return panel->findChild<T*>(QString::fromLatin1(name)); }
    QLineEdit* ip() { return find<QLineEdit>("txt_IP"); }
    pelk::Universe& universe(int d, int u) { return pelkcore.devices[d].universe[u]; }

    // Moves the core's cursor to device d, universe u, then has the panel load universe u.
    void show(int d, int u)
    {
        pelkcore.curr_DeviceIndex = d;
        pelkcore.curr_UniverseIndex = u;
        panel->SetParams(u);
    }
};

// Replaces the whole text by keystrokes, as a user would: select all, Backspace, then the new
// text. It presses no Return, so nothing is confirmed; the unconfirmed row of typingAnAddress
// relies on this, and an empty text leaves the box empty.
void retype(QLineEdit* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
}

// Types into a spin box and confirms with Return.
void enter(QSpinBox* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

} // namespace

class TestUniversePanel : public QObject {
    Q_OBJECT

private slots:
    // The prompter outlives every test function and row, so its record is emptied before each one.
    void init() { m_prompter.messages.clear(); }
    void entryShownForAnAddress_data();
    void entryShownForAnAddress();
    void aFreshPanelShowsItsFirstUniverseInManualMode();
    void showingAUniverseChangesNoStoredValue();
    void typingAnAddress_data();
    void typingAnAddress();
    void nodeEntriesAndTypingReachTheWholeDeviceWithoutMovingTheCursor();
    void separatorKeepsTheAddress();
    void rangeCopy_data();
    void rangeCopy();
    void artNetNumbersStayInTheirRanges_data();
    void artNetNumbersStayInTheirRanges();
    void startAddressMustLeaveRoomForTheChannels();
    void frameRateReachesEveryUniverseAndTheMainBox();
    void nameEditRenamesAndSignals();
    void discoveredAddressesAreCheckedAndCapped();

private:
    RecordingPrompter m_prompter;
};

// The address a universe stores, whether the typed-address mode is on and the list's current index
// go in. The entry shown and whether it matched the address come out.
void TestUniversePanel::entryShownForAnAddress_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("manualOn");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("shown");
    QTest::addColumn<bool>("matched");
    const QStringList nodes = FixedEntries + QStringList{"10.0.0.7", "192.168.1.20"};
    QTest::newRow("unset, list on No Output, manual on") << FixedEntries << "-1.-1.-1.-1" << true << 0 << 2 << true;
    QTest::newRow("unset, list on IP Address") << FixedEntries << "-1.-1.-1.-1" << true << 2 << 0 << true;
    QTest::newRow("unset, manual off") << FixedEntries << "-1.-1.-1.-1" << false << 4 << 0 << true;
    QTest::newRow("broadcast") << FixedEntries << "255.255.255.255" << false << 0 << 1 << true;
    QTest::newRow("node") << nodes << "192.168.1.20" << false << 0 << 5 << true;
    QTest::newRow("node, manual on") << nodes << "10.0.0.7" << true << 2 << 4 << true;
    QTest::newRow("typed, manual on") << nodes << "10.1.1.1" << true << 2 << 2 << true;
    // An address that is neither broadcast nor a node, with the typed mode off, falls back to
    // index 0 and reports no match.
    QTest::newRow("typed, manual off: none matches") << nodes << "10.1.1.1" << false << 4 << 0 << false;
}

void TestUniversePanel::entryShownForAnAddress()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, address);
    QFETCH(bool, manualOn);
    QFETCH(int, current);
    QFETCH(int, shown);
    QFETCH(bool, matched);
    // entryToShow works on the list texts alone, so these rows need no panel.
    const universeaddress::ShownEntry entry = universeaddress::entryToShow(entries, address, manualOn, current);
    QCOMPARE(entry.index, shown);
    QCOMPARE(entry.matched, matched);
}

void TestUniversePanel::aFreshPanelShowsItsFirstUniverseInManualMode()
{
    Panel p(pelk::ArtNet);
    // Appends a default universe to switch to after the first.
    p.pelkcore.devices[0].universe.append(pelk::Universe());
    p.show(0, 0);
    QCOMPARE(p.find<QLabel>("lbl_Universe")->text(), QStringLiteral("Name:"));
    QCOMPARE(p.panel->cbox_ips->currentIndex(), 2);
    QVERIFY(p.ip()->isEnabled());
    QCOMPARE(p.ip()->styleSheet(), QStringLiteral("background-color:rgb(255,255,255); color:rgb(0,0,0);"));
    // Showing the first universe also stores the typed-address index 2 in its variables.
    QCOMPARE(p.universe(0, 0).subItemVariables.cboxIndex, 2);
    // The appended default universe shows "No Output", the unset address and a locked box.
    p.show(0, 1);
    QCOMPARE(p.panel->cbox_ips->currentIndex(), 0);
    QVERIFY(!p.ip()->isEnabled());
    QCOMPARE(p.ip()->text(), QStringLiteral("-1.-1.-1.-1"));
}

void TestUniversePanel::showingAUniverseChangesNoStoredValue()
{
    // A hand-typed address shown while the list stands on a node entry: the panel
    // ends on "No Output" but the address stays, in every universe of the device.
    Panel p(pelk::ORNA);
    QVERIFY(p.panel->addNodeAddress(QStringLiteral("10.0.0.7")));
    p.show(0, 0);
    p.panel->cbox_ips->setCurrentIndex(4);
    for (auto& u : p.pelkcore.devices[0].universe) {
        u.ipCode = {10, 1, 1, 1};
        u.subItemVariables.cboxIndex = 2;
    }
    // The start address is stored one lower than shown: 40 here appears as 41 in the box.
    p.universe(0, 3).subItemVariables.startAddress = 40;
    // A text snapshot of every device, compared after the switch to show that showing writes
    // nothing.
    const QString before = describe(p.pelkcore.devices);

    p.show(0, 3);
    QCOMPARE(p.panel->cbox_ips->currentIndex(), 0);
    QCOMPARE(describe(p.pelkcore.devices), before);
    QCOMPARE(p.find<QSpinBox>("sbox_startAddress")->value(), 41);
}

void TestUniversePanel::typingAnAddress_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("pressReturn");
    QTest::addColumn<IP>("stored");
    QTest::addColumn<QStringList>("messages");
    const IP unchanged{1, 2, 3, 4};
    // The address universe 0 holds afterwards, and the messages recorded, are compared.
    QTest::newRow("valid") << "192.168.1.30" << true << IP{192, 168, 1, 30} << QStringList();
    // Spaces around the parts are dropped: "10. 0 .0.9" is stored as 10.0.0.9.
    QTest::newRow("spaces") << "10. 0 .0.9" << true << IP{10, 0, 0, 9} << QStringList();
    // Nothing is stored while typing, not even a valid address on the way.
    QTest::newRow("typed, not confirmed") << "10.0.0.9" << false << unchanged << QStringList();
    QTest::newRow("part above 255") << "192.168.1.300" << true << unchanged << QStringList{"Invalid IP Format!"};
    QTest::newRow("three parts") << "192.168.1" << true << unchanged << QStringList{"Invalid IP Format!"};
    QTest::newRow("negative part") << "-1.2.3.4" << true << unchanged << QStringList{"Invalid IP Format!"};
    // A part without digits is taken as 0 and raises no message, unlike a negative part or one
    // above 255, which is refused.
    QTest::newRow("letters count as 0") << "a.b.c.d" << true << IP{0, 0, 0, 0} << QStringList();
    QTest::newRow("a fifth part is refused") << "9.9.9.9.9" << true << unchanged << QStringList{"Invalid IP Format!"};
}

void TestUniversePanel::typingAnAddress()
{
    QFETCH(QString, typed);
    QFETCH(bool, pressReturn);
    QFETCH(IP, stored);
    QFETCH(QStringList, messages);
    Panel p(pelk::ArtNet);
    // A second universe, so the test can check that the typed address stays with the shown
    // universe for this type.
    p.pelkcore.devices[0].universe.append(pelk::Universe());
    p.show(0, 0);
    p.universe(0, 0).ipCode = {1, 2, 3, 4};
    p.universe(0, 1).ipCode = {5, 5, 5, 5};
    // Picking the typed-address entry unlocks the box; a disabled box would take no keystrokes.
    p.panel->cbox_ips->setCurrentIndex(2);
    QVERIFY(p.ip()->isEnabled());

    retype(p.ip(), typed);
    if (pressReturn)
        QTest::keyClick(p.ip(), Qt::Key_Return);
    QCOMPARE(p.universe(0, 0).ipCode, stored);
    // A refused address shows the stored one again.
    if (!messages.isEmpty())
        QCOMPARE(p.ip()->text(), QStringLiteral("1.2.3.4"));
    QCOMPARE(p.universe(0, 1).ipCode, (IP{5, 5, 5, 5}));
    // The list index stays 2 whether the address was taken or refused.
    QCOMPARE(p.universe(0, 0).subItemVariables.cboxIndex, 2);
    QCOMPARE(m_prompter.messages, messages);
}

void TestUniversePanel::nodeEntriesAndTypingReachTheWholeDeviceWithoutMovingTheCursor()
{
    // Two devices of a device-wide type; the panel shows device 1, universe 2.
    Panel p(pelk::ORNA, 2);
    QVERIFY(p.panel->addNodeAddress(QStringLiteral("10.0.0.7")));
    p.show(1, 2);
    // Device 0 is snapshotted to prove the change stays within the shown device.
    const QString otherDevice = describe({p.pelkcore.devices[0]});

    p.panel->cbox_ips->setCurrentIndex(4);
    for (const auto& u : p.pelkcore.devices[1].universe) {
        QCOMPARE(u.ipCode, (IP{10, 0, 0, 7}));
        QCOMPARE(u.subItemVariables.cboxIndex, 4);
    }
    QCOMPARE(describe({p.pelkcore.devices[0]}), otherDevice);
    // The cursor stays on device 1, universe 2 while the change spreads over the device.
    QCOMPARE(cursorText(p.pelkcore), QStringLiteral("(1, 2, 0)"));

    p.panel->cbox_ips->setCurrentIndex(2);
    retype(p.ip(), QStringLiteral("172.16.0.3"));
    QTest::keyClick(p.ip(), Qt::Key_Return);
    for (const auto& u : p.pelkcore.devices[1].universe)
        QCOMPARE(u.ipCode, (IP{172, 16, 0, 3}));
    QCOMPARE(describe({p.pelkcore.devices[0]}), otherDevice);
    QCOMPARE(cursorText(p.pelkcore), QStringLiteral("(1, 2, 0)"));
    // Playback sends to the new address from its next frame.
    QCOMPARE(describe(p.pelkcore.patchSnapshot()->devices), describe(p.pelkcore.devices));
}

void TestUniversePanel::separatorKeepsTheAddress()
{
    Panel p(pelk::ArtNet);
    p.show(0, 0);
    // The broadcast entry stores 255.255.255.255.
    p.panel->cbox_ips->setCurrentIndex(1);
    QCOMPARE(p.universe(0, 0).ipCode, (IP{255, 255, 255, 255}));
    // The separator blanks and locks the box but keeps the broadcast address; only the stored
    // index becomes 3.
    p.panel->cbox_ips->setCurrentIndex(3);
    QCOMPARE(p.ip()->text(), QStringLiteral("-1.-1.-1.-1"));
    QVERIFY(!p.ip()->isEnabled());
    QCOMPARE(p.universe(0, 0).ipCode, (IP{255, 255, 255, 255}));
    QCOMPARE(p.universe(0, 0).subItemVariables.cboxIndex, 3);
}

void TestUniversePanel::rangeCopy_data()
{
    // Scope 0 is the shown universe only, 1 a typed range and 2 every universe. Typed numbers
    // count from 1, so "3" to "4" reaches indexes 2 and 3.
    QTest::addColumn<int>("scope");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    // One digit per universe holding the address, a space otherwise, trimmed. In the middle row,
    // universes 0, 2 and 3 hold it and universe 1 does not, which gives "0 23".
    QTest::addColumn<QString>("reached"); // universes holding the address afterwards
    QTest::addColumn<bool>("refused");
    QTest::newRow("whole device") << 1 << "1" << "6" << "012345" << false;
    QTest::newRow("middle") << 1 << "3" << "4" << "0 23" << false;
    // A refused range copies nothing: only universe 0 keeps the address, and "Range Error:
    // Universe" is recorded.
    QTest::newRow("end past the device") << 1 << "1" << "7" << "0" << true;
    QTest::newRow("start after end") << 1 << "3" << "2" << "0" << true;
    QTest::newRow("empty start is universe 0") << 1 << "" << "2" << "0" << true;
    QTest::newRow("all universes") << 2 << "" << "" << "012345" << false;
    QTest::newRow("current universe only") << 0 << "" << "" << "0" << false;
}

void TestUniversePanel::rangeCopy()
{
    QFETCH(int, scope);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, reached);
    QFETCH(bool, refused);
    Panel p(pelk::TIVAN, 1, 6);
    p.show(0, 0);
    // Before Apply, only universe 0 holds the address and the typed-address index.
    p.universe(0, 0).ipCode = {10, 0, 0, 1};
    p.universe(0, 0).subItemVariables.cboxIndex = 2;

    p.find<QComboBox>("comboBox")->setCurrentIndex(scope);
    // The scope's list index is stored as ipType unchanged.
    QCOMPARE(int(p.pelkcore.ipVariables.ipType), scope);
    QCOMPARE(p.find<QLineEdit>("txt_UStart")->isEnabled(), scope == 1);
    if (scope == 1) {
        retype(p.find<QLineEdit>("txt_UStart"), start);
        retype(p.find<QLineEdit>("txt_UEnd"), end);
    }
    QTest::mouseClick(p.find<QPushButton>("btn_Apply"), Qt::LeftButton);

    QString got;
    for (int u = 0; u < 6; ++u) {
        const bool has = p.universe(0, u).ipCode == IP{10, 0, 0, 1};
        // A reached universe takes index 2 along with the address; the others keep index 0.
        QCOMPARE(p.universe(0, u).subItemVariables.cboxIndex, has ? 2 : 0);
        got += has ? QString::number(u) : QStringLiteral(" ");
    }
    QCOMPARE(got.trimmed(), reached);
    QCOMPARE(m_prompter.messages, refused ? QStringList{"Range Error: Universe"} : QStringList());
}

void TestUniversePanel::artNetNumbersStayInTheirRanges_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("stored");
    QTest::newRow("universe 15") << "sBox_Universe" << "15" << 15;
    // The box refuses a keystroke that would pass its maximum, so the digits typed before it stay:
    // "16" keeps 1, "256" keeps 2 and "300" keeps 30.
    QTest::newRow("universe 16 cannot be typed") << "sBox_Universe" << "16" << 1;
    QTest::newRow("subnet 256 cannot be typed") << "sld_SubNet" << "256" << 2;
    QTest::newRow("subnet 9") << "sld_SubNet" << "9" << 9;
    QTest::newRow("net 127") << "sld_Net" << "127" << 127;
    QTest::newRow("net 300 cannot be typed") << "sld_Net" << "300" << 30;
}

void TestUniversePanel::artNetNumbersStayInTheirRanges()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(int, stored);
    Panel p(pelk::ArtNet);
    p.show(0, 0);
    auto* spin = p.panel->findChild<QSpinBox*>(box);
    enter(spin, typed);
    const auto& s = p.universe(0, 0).subItemVariables;
    // Reads the model field that the chosen box writes.
    const int value = box == "sBox_Universe" ? s.Universe : box == "sld_SubNet" ? s.Subnet : s.Net;
    QCOMPARE(value, stored);
    QCOMPARE(spin->value(), stored);

    // Set from code beyond the range, the box clamps; the model never wraps.
    spin->setValue(9999);
    const int after = box == "sBox_Universe" ? s.Universe : box == "sld_SubNet" ? s.Subnet : s.Net;
    // The model follows the box to its maximum rather than wrapping.
    QCOMPARE(after, spin->maximum());
    // The settings object checks ranges on its own, without the widget: subnet 256 and net 128 are
    // refused.
    QCOMPARE(UniverseSettings(p.pelkcore).setSubnet(256), UniverseSettings::Refusal::OutOfRange);
    QCOMPARE(UniverseSettings(p.pelkcore).setNet(128), UniverseSettings::Refusal::OutOfRange);
}

void TestUniversePanel::startAddressMustLeaveRoomForTheChannels()
{
    Panel p(pelk::ArtNet);
    // With 150 channels, the highest start that fits in 512 is 363 as shown (363 + 150 - 1 = 512).
    setFixtures(p.universe(0, 0), {rowFixture(50, 0, 0)}); // 150 channels of 512
    p.show(0, 0);
    auto* box = p.find<QSpinBox>("sbox_startAddress");
    QCOMPARE(box->maximum(), 512);

    // Shown 363 is stored as 362.
    enter(box, QStringLiteral("363"));
    QCOMPARE(p.universe(0, 0).subItemVariables.startAddress, 362);
    QVERIFY(m_prompter.messages.isEmpty());

    // 364 would end at channel 513, so it is refused. The model keeps 362, the box returns to 363
    // and one message names 363.
    enter(box, QStringLiteral("364"));
    QCOMPARE(p.universe(0, 0).subItemVariables.startAddress, 362);
    QCOMPARE(box->value(), 363);
    QCOMPARE(m_prompter.messages.size(), 1);
    QVERIFY(m_prompter.messages.first().contains(QStringLiteral("363")));
}

void TestUniversePanel::frameRateReachesEveryUniverseAndTheMainBox()
{
    Panel p(pelk::ORNA, 2);
    QSpinBox mainBox;
    mainBox.setRange(1, 40);
    // The core is pointed at a local box with the range 1 to 40, so the test can read the rate the
    // panel hands on.
    p.pelkcore.sBoxFPS = &mainBox;
    p.show(0, 0);
    enter(p.find<QSpinBox>("sBox_FPS"), QStringLiteral("40"));
    // Both devices are reached, not only the shown one.
    for (const auto& d : p.pelkcore.devices)
        for (const auto& u : d.universe)
            QCOMPARE(u.subItemVariables.FPS, 40);
    QCOMPARE(p.pelkcore.FPS.load(), 40);
    QCOMPARE(mainBox.value(), 40);
}

void TestUniversePanel::nameEditRenamesAndSignals()
{
    Panel p(pelk::TIVAN);
    p.show(0, 5);
    QSignalSpy renamed(p.panel.get(), &SubItemClass::UniverseNameChanged);
    // The name is taken while typing, without Return, and the signal fires at least once.
    retype(p.find<QLineEdit>("txt_UniverseName"), QStringLiteral("Stage left"));
    QCOMPARE(p.universe(0, 5).subItemVariables.UniverseName, QStringLiteral("Stage left"));
    QVERIFY(renamed.count() > 0);
    // The neighbouring universe keeps its default name.
    QCOMPARE(p.universe(0, 4).subItemVariables.UniverseName, QStringLiteral("Taluverse Name"));
}

void TestUniversePanel::discoveredAddressesAreCheckedAndCapped()
{
    Panel p(pelk::ArtNet);
    // Refused: empty, three parts, a part above 255, a trailing space, a host name and five parts.
    for (const char* bad : {"", "10.0.0", "10.0.0.256", "10.0.0.1 ", "host.example", "1.2.3.4.5"})
        QVERIFY2(!p.panel->addNodeAddress(QString::fromLatin1(bad)), bad);
    QVERIFY(p.panel->addNodeAddress(QStringLiteral("10.0.0.1")));
    // A duplicate is refused too.
    QVERIFY(!p.panel->addNodeAddress(QStringLiteral("10.0.0.1")));
    for (int i = 2; i < 200; ++i)
        p.panel->addNodeAddress(QStringLiteral("10.0.%1.%2").arg(i / 100).arg(i % 100));
    QCOMPARE(p.panel->cbox_ips->count(), 4 + universeaddress::MaxNodeEntries);
    // However many nodes are added, the fixed entries stay first.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(p.panel->cbox_ips->itemText(i), FixedEntries[i]);
}

// Creates the application object the widgets need, then runs every test function.
QTEST_MAIN(TestUniversePanel)
#include "tst_universepanel.moc"
