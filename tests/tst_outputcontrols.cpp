// The output controls: the adapter list from an injected interface list, the adapter
// change keeping the Art-Net socket bound (the loopback listed first included), the
// Art-Net switch with its captions and poll timer, the channel modes and the frame
// rate written into every universe.
#include "AnimationDataSave/networkadapterexplorer.h"
#include "engine/output/artnetdiscovery.h"
#include "MainWindow/outputcontrols.h"
#include "engine/model/pelkcore.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QNetworkProxyFactory>
#include <QSignalSpy>
#include <QUdpSocket>
#include <QtTest>

#include <future>

namespace {
NetworkAdapter adapter(const QString& name, const QStringList& addresses)
{
    NetworkAdapter a;
    a.name = name;
    for (const QString& text : addresses)
        a.addresses << QHostAddress(text);
    return a;
}

const QList<NetworkAdapter> kAdapters = {adapter("lo", {"127.0.0.1", "::1"}),
                                         adapter("eth0", {"fe80::1", "192.168.1.10"}),
                                         adapter("wlan0", {"169.254.3.4"})};

// The controls wired as the main window wires them.
struct Rig {
    PelkCore pelkcore;
    ArtNetDiscovery discovery{&pelkcore};
    QComboBox adapters;
    NetworkAdapterExplorer explorer{&adapters, nullptr};
    QAction enable{QStringLiteral("Enable Art-Net")};
    QAction disable{QStringLiteral("✔ Disable Art-Net")};
    QCheckBox box{QStringLiteral("Art-Net")};
    OutputControls controls{&pelkcore, &discovery, &explorer, OutputControls::Widgets{&enable, &disable, &box}};
    QList<int> changes;
    int clears = 0;
    Rig()
    {
        explorer.setProvider([] { return kAdapters; });
        controls.clearDiscoveredAddresses = [this] { ++clears; };
        QObject::connect(&adapters, &QComboBox::currentIndexChanged, &controls, [this](int i) {
            changes << i;
            controls.adapterChanged(i);
        });
        QObject::connect(&box, &QCheckBox::clicked, &controls, &OutputControls::artNetBoxClicked);
    }
    bool list(const QString& preferred = QString())
    {
        QSignalSpy done(&explorer, &NetworkAdapterExplorer::listingFinished);
        return explorer.refresh(preferred) && done.wait(10000);
    }
};
} // namespace

class TestOutputControls : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QNetworkProxyFactory::setUseSystemConfiguration(false); }
    void listingChoosesFirstAndKeepsSocketBound();
    void listingChoosesAnAdapterThatReachesNodes_data();
    void listingChoosesAnAdapterThatReachesNodes();
    void refreshCanKeepANamedAdapter();
    void refreshWhileListingIsIgnored();
    void artNetSwitch();
    void channelModes_data();
    void channelModes();
    void frameRateReachesEveryUniverse();
};

void TestOutputControls::listingChoosesFirstAndKeepsSocketBound()
{
    Rig rig;
    QVERIFY(rig.list());
    QCOMPARE(rig.adapters.count(), 3);
    QCOMPARE(rig.adapters.itemText(1), QStringLiteral("eth0"));
    QCOMPARE(rig.explorer.interfaces.size(), 3);
    // One change, for the first adapter with a global IPv4 address (not the loopback
    // listed first): no warning.
    QCOMPARE(rig.changes, QList<int>{1});
    QVERIFY(rig.discovery.isBound());
    QCOMPARE(rig.discovery.socket()->localPort(), quint16(6454));
    QCOMPARE(rig.pelkcore.udpSocket, rig.discovery.socket());
    QVERIFY(rig.controls.adapterWarning().isEmpty());
    QCOMPARE(rig.clears, 1);

    // The loopback reaches the nodes on this computer only; a link-local adapter none.
    // Each is told, and the socket is bound all the same.
    rig.adapters.setCurrentIndex(0);
    QCOMPARE(rig.controls.adapterWarning(),
             QStringLiteral("The adapter \"lo\" has only a loopback address: only Art-Net nodes on this computer can "
                            "be reached through it."));
    QVERIFY(rig.discovery.isBound());
    rig.adapters.setCurrentIndex(2);
    QCOMPARE(rig.controls.adapterWarning(),
             QStringLiteral("The adapter \"wlan0\" has no network address: Art-Net nodes cannot be reached through "
                            "it."));
    QVERIFY(rig.discovery.isBound());
    // Choosing the current entry again changes nothing.
    rig.adapters.setCurrentIndex(2);
    QCOMPARE(rig.changes, (QList<int>{1, 0, 2}));
    // An index that is no adapter is ignored.
    rig.controls.adapterChanged(7);
    QCOMPARE(rig.clears, 3);

    // The rebound socket still receives on the Art-Net port.
    QUdpSocket sender;
    QByteArray reply(239, '\0');
    std::memcpy(reply.data(), "Art-Net\0\0\x21\x0a\x00\x00\x05", 14);
    sender.writeDatagram(reply, QHostAddress::LocalHost, 6454);
    QTRY_COMPARE(rig.discovery.datagramsRead(), 1);
}

void TestOutputControls::listingChoosesAnAdapterThatReachesNodes_data()
{
    QTest::addColumn<QList<NetworkAdapter>>("adapters");
    QTest::addColumn<QString>("preferred");
    QTest::addColumn<QString>("chosen");
    const NetworkAdapter lo = adapter("lo", {"127.0.0.1", "::1"});
    const NetworkAdapter linkLocal = adapter("wlan0", {"169.254.3.4", "fe80::2"});
    const NetworkAdapter v6only = adapter("tun0", {"2001:db8::5"});
    const NetworkAdapter lan = adapter("eth1", {"fe80::1", "10.0.0.5"});
    QTest::newRow("loopback first") << QList<NetworkAdapter>{lo, linkLocal, v6only, lan} << QString() << "eth1";
    QTest::newRow("only the loopback") << QList<NetworkAdapter>{lo} << QString() << "lo";
    QTest::newRow("none reaches nodes") << QList<NetworkAdapter>{lo, linkLocal} << QString() << "lo";
    QTest::newRow("the named one wins") << QList<NetworkAdapter>{lo, lan, linkLocal} << "wlan0" << "wlan0";
    QTest::newRow("named one gone") << QList<NetworkAdapter>{lo, lan} << "wlan0" << "eth1";
}

void TestOutputControls::listingChoosesAnAdapterThatReachesNodes()
{
    QFETCH(QList<NetworkAdapter>, adapters);
    QFETCH(QString, preferred);
    QFETCH(QString, chosen);
    Rig rig;
    rig.explorer.setProvider([adapters] { return adapters; });
    QVERIFY(rig.list(preferred));
    QCOMPARE(rig.adapters.currentText(), chosen);
    QCOMPARE(rig.changes.size(), 1);
}

void TestOutputControls::refreshCanKeepANamedAdapter()
{
    Rig rig;
    QVERIFY(rig.list());
    rig.changes.clear();
    // The caller looks for "eth0": the list is in the box and eth0 current, reported once.
    QVERIFY(rig.list(QStringLiteral("eth0")));
    QCOMPARE(rig.changes, QList<int>{1});
    QCOMPARE(rig.adapters.currentText(), QStringLiteral("eth0"));
    // A plain refresh goes back to the first adapter with a global address.
    QVERIFY(rig.list());
    QCOMPARE(rig.changes, (QList<int>{1, 1}));
    // No adapters at all: the box is empty, the socket keeps its binding.
    rig.explorer.setProvider([] { return QList<NetworkAdapter>(); });
    QVERIFY(rig.list());
    QCOMPARE(rig.adapters.count(), 0);
    QCOMPARE(rig.changes, (QList<int>{1, 1, -1})); // -1 is no adapter: nothing happens
    QVERIFY(rig.discovery.isBound());
}

void TestOutputControls::refreshWhileListingIsIgnored()
{
    Rig rig;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> calls{0};
    rig.explorer.setProvider([&] {
        ++calls;
        released.wait();
        return kAdapters;
    });
    QSignalSpy done(&rig.explorer, &NetworkAdapterExplorer::listingFinished);
    QVERIFY(rig.explorer.refresh());
    QVERIFY(!rig.explorer.refresh());
    release.set_value();
    QVERIFY(done.wait(10000));
    QCOMPARE(calls.load(), 1);
    QCOMPARE(rig.adapters.count(), 3);
}

void TestOutputControls::artNetSwitch()
{
    Rig rig;
    rig.discovery.start();
    QCOMPARE(rig.discovery.pollTimer().interval(), 2000);

    // The menu's "Enable Art-Net".
    rig.controls.enableArtNet();
    QVERIFY(rig.pelkcore.udpTransferOpen);
    QVERIFY(rig.box.isChecked());
    QCOMPARE(rig.enable.text(), QStringLiteral("✔ Enable Art-Net"));
    QCOMPARE(rig.disable.text(), QStringLiteral("Disable Art-Net"));
    QCOMPARE(rig.discovery.pollTimer().interval(), 1000);
    QVERIFY(rig.discovery.pollTimer().isActive());

    // A click on the box turns it off; the polls go on.
    QTest::mouseClick(&rig.box, Qt::LeftButton, {}, QPoint(5, rig.box.height() / 2));
    QVERIFY(!rig.box.isChecked());
    QVERIFY(!rig.pelkcore.udpTransferOpen);
    QCOMPARE(rig.enable.text(), QStringLiteral("Enable Art-Net"));
    QCOMPARE(rig.disable.text(), QStringLiteral("✔ Disable Art-Net"));
    QVERIFY(rig.discovery.pollTimer().isActive());

    // Checking the box from code is no click.
    rig.box.setChecked(true);
    QVERIFY(!rig.pelkcore.udpTransferOpen);
    rig.controls.disableArtNet();
    QVERIFY(!rig.box.isChecked());
}

void TestOutputControls::channelModes_data()
{
    QTest::addColumn<QList<int>>("indexes");
    QTest::addColumn<bool>("full");
    QTest::addColumn<bool>("is1024");
    QTest::newRow("dynamic at start") << QList<int>{0} << false << false;
    QTest::newRow("512 full") << QList<int>{1} << true << false;
    QTest::newRow("full") << QList<int>{2} << true << true;
    QTest::newRow("dynamic after full keeps 1024") << QList<int>{2, 0} << false << true;
    QTest::newRow("512 after full clears 1024") << QList<int>{2, 1} << true << false;
    QTest::newRow("unknown index changes nothing") << QList<int>{2, 5, -1} << true << true;
}

void TestOutputControls::channelModes()
{
    QFETCH(QList<int>, indexes);
    QFETCH(bool, full);
    QFETCH(bool, is1024);
    Rig rig;
    for (int i : indexes)
        rig.controls.channelModeChanged(i);
    QCOMPARE(rig.pelkcore.fullChannelOpen.load(), full);
    QCOMPARE(rig.pelkcore.is1024Channel.load(), is1024);
}

void TestOutputControls::frameRateReachesEveryUniverse()
{
    Rig rig;
    rig.controls.frameRateChanged(40); // no patch: only the model's rate
    QCOMPARE(rig.pelkcore.FPS.load(), 40);

    PelkCore::Device a, b;
    a.universe.resize(2);
    b.universe.resize(3);
    rig.pelkcore.devices = {a, b};
    rig.pelkcore.publishPatch();
    rig.controls.frameRateChanged(12);
    QCOMPARE(rig.pelkcore.FPS.load(), 12);
    // Playback sees the universes' new rate through the published patch.
    const auto snapshot = rig.pelkcore.patchSnapshot();
    int universes = 0;
    for (const PelkCore::Device& d : snapshot->devices) {
        for (const PelkCore::Universe& u : d.universe) {
            QCOMPARE(u.subItemVariables.FPS, 12);
            ++universes;
        }
    }
    QCOMPARE(universes, 5);
}

QTEST_MAIN(TestOutputControls)
#include "tst_outputcontrols.moc"
