// Art-Net discovery on the real port 6454 (inside the private network namespace):
// the ArtPoll on the wire, a node of the test's own that answers it, the reply list
// (matching, refresh, expiry, bad datagrams, the cap keeping the newest, a flood of
// spoofed replies that a real node gets past), every pending datagram read, and the
// output reaching a node only while its replies are fresh, with playback running.
#include "engine/output/artnetdiscovery.h"
#include "showrig.h"
#include "testenv.h"

#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QNetworkProxyFactory>
#include <QUdpSocket>
#include <QtTest>

#include <algorithm>
#include <atomic>

namespace {
constexpr quint16 kPort = 6454;
const QByteArray kArtPollBytes = QByteArray::fromHex("4172742d4e657400" "0020" "000e" "0000");

// A reply of `size` bytes from node ip with Net, Sub-Net and first output universe.
QByteArray replyBytes(quint32 ip, quint8 net = 0, quint8 subnet = 0, quint8 out = 0, int size = 239, char fill = 0)
{
    QByteArray b(size, fill);
    std::memcpy(b.data(), "Art-Net\0", std::min(size, 8));
    if (size > 9) {
        b[8] = 0x00;
        b[9] = 0x21;
    }
    for (int i = 0; i < 4 && 10 + i < size; ++i)
        b[10 + i] = char(ip >> (24 - 8 * i));
    if (size > 19) {
        b[18] = char(net);
        b[19] = char(subnet);
    }
    if (size > 190)
        b[190] = char(out);
    return b;
}

quint32 ipOf(const char* text)
{
    return QHostAddress(QString::fromLatin1(text)).toIPv4Address();
}

bool bindShared(QUdpSocket& s, const QHostAddress& address)
{
    return s.bind(address, kPort, QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint);
}

// A node on this host: it hears the broadcast ArtPoll on the shared port and answers
// each with its replies, sent to the poller's address and port. Bound before the
// discovery, so datagrams sent to 127.0.0.1:6454 reach the discovery, not the node.
struct FakeNode : QObject {
    QUdpSocket socket;
    QList<QByteArray> answers;
    QList<QByteArray> polls;
    bool open() { return bindShared(socket, QHostAddress(QHostAddress::AnyIPv4)); }
    FakeNode()
    {
        connect(&socket, &QUdpSocket::readyRead, this, [this] {
            while (socket.hasPendingDatagrams()) {
                const QNetworkDatagram d = socket.receiveDatagram();
                const QByteArray bytes = d.data();
                if (bytes.size() >= 10 && bytes.startsWith(QByteArray("Art-Net\0", 8)) && bytes[9] == 0x20) {
                    polls << bytes;
                    for (const QByteArray& a : std::as_const(answers))
                        socket.writeDatagram(a, QHostAddress::LocalHost, d.senderPort());
                }
            }
        });
    }
};

QList<PelkCore::ArtPollReplyPackage> replies(PelkCore& pelkcore)
{
    std::lock_guard<std::mutex> lock(pelkcore.artPollMutex);
    return QList<PelkCore::ArtPollReplyPackage>(pelkcore.ArtPollReplyVec.begin(), pelkcore.ArtPollReplyVec.end());
}
} // namespace

class TestArtNetDiscovery : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void pollLeavesByteExactAndTimerKeepsItsTimes();
    void nodeAnswersAndIsListed();
    void datagramsAreMatchedOrDropped_data();
    void datagramsAreMatchedOrDropped();
    void floodOfAddressesKeepsTheNewest();
    void spoofedFloodDoesNotLockOutARealNode_data();
    void spoofedFloodDoesNotLockOutARealNode();
    void outputReachesOnlyAFreshNodeWhilePlaying();
};

void TestArtNetDiscovery::initTestCase()
{
    QNetworkProxyFactory::setUseSystemConfiguration(false);
}

namespace {
// The earliest time, in whole milliseconds of a clock read before the start, at which a
// coarse timer of intervalMs may fire: it may fire 5 % early, counted from its start
// with the sub-millisecond part dropped, so one millisecond under 95 % reads as on time.
constexpr qint64 earliestCoarseFiring(int intervalMs)
{
    return qint64(intervalMs) * 95 / 100 - 1;
}
} // namespace

void TestArtNetDiscovery::pollLeavesByteExactAndTimerKeepsItsTimes()
{
    FakeNode node;
    QVERIFY(node.open());
    PelkCore pelkcore;
    ArtNetDiscovery discovery(&pelkcore);
    QVERIFY(discovery.bindSocket());
    QCOMPARE(discovery.socket()->localPort(), kPort);
    QCOMPARE(pelkcore.udpSocket, discovery.socket());

    // Each time the poll timer fires (right after the poll went out), on this thread.
    QElapsedTimer clock;
    QVector<qint64> fired;
    connect(&discovery.pollTimer(), &QTimer::timeout, this, [&] { fired << clock.elapsed(); });

    clock.start();
    discovery.start();
    QVERIFY(discovery.pollTimer().isActive());
    QCOMPARE(discovery.pollTimer().interval(), 2000);
    QVERIFY(!pelkcore.udpTransferOpen); // polls go out with output off

    // The first poll: not before the coarse timer's window of 2000 ms, byte-exact on
    // the wire, and the timer re-armed with the interval.
    QTRY_COMPARE_WITH_TIMEOUT(node.polls.size(), 1, 20000);
    QCOMPARE(fired.size(), 1);
    QVERIFY2(fired.first() >= earliestCoarseFiring(2000), qPrintable(QString::number(fired.first())));
    QCOMPARE(testenv::hex(node.polls.first()), testenv::hex(kArtPollBytes));
    QCOMPARE(discovery.pollTimer().interval(), 1000);
    QVERIFY(discovery.pollTimer().isActive());

    // Output on restarts the timer: the next poll one interval from the command, not
    // from the poll before (which would have been due 400 ms after it).
    QTest::qWait(600);
    const qint64 restarted = clock.elapsed();
    discovery.restartPolling();
    QCOMPARE(discovery.pollTimer().interval(), 1000);
    QTRY_VERIFY_WITH_TIMEOUT(!fired.isEmpty() && fired.last() > restarted, 20000);
    const auto next = std::find_if(fired.cbegin(), fired.cend(), [&](qint64 t) { return t > restarted; });
    QVERIFY2(*next - restarted >= earliestCoarseFiring(1000), qPrintable(QString::number(*next - restarted)));
    QTRY_COMPARE_WITH_TIMEOUT(node.polls.size(), int(fired.size()), 20000);
    for (const QByteArray& poll : std::as_const(node.polls))
        QCOMPARE(testenv::hex(poll), testenv::hex(kArtPollBytes));
    // The discovery heard its own broadcast and did not take it for a reply.
    QTRY_VERIFY(discovery.droppedDatagrams() >= 1);
    QVERIFY(replies(pelkcore).isEmpty());
}

void TestArtNetDiscovery::nodeAnswersAndIsListed()
{
    // Three replies answer one poll: all are read although the socket signals once.
    FakeNode node;
    node.answers = {replyBytes(ipOf("10.0.0.7"), 0, 0, 1), replyBytes(ipOf("10.0.0.7"), 0, 0, 2),
                    replyBytes(ipOf("10.0.0.8"), 1, 2, 3)};
    QVERIFY(node.open());
    PelkCore pelkcore;
    ArtNetDiscovery discovery(&pelkcore);
    QDateTime now = QDateTime::currentDateTime();
    discovery.setNow([&] { return now; });
    QStringList offered;
    connect(&discovery, &ArtNetDiscovery::nodeAddressFound, this, [&](const QString& a) { offered << a; });
    QVERIFY(discovery.bindSocket());

    discovery.sendArtNetPoll();
    QTRY_COMPARE(replies(pelkcore).size(), 3);
    QCOMPARE(offered, (QStringList{"10.0.0.7", "10.0.0.7", "10.0.0.8"}));
    const auto list = replies(pelkcore);
    QCOMPARE(ArtNetDiscovery::nodeAddressText(list[2].ArtPollReply), QStringLiteral("10.0.0.8"));
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(&list[0].ArtPollReply), 239), node.answers[0]);
    QCOMPARE(list[0].curr_DateTime, now);

    // The next poll only refreshes the times.
    now = now.addSecs(2);
    discovery.sendArtNetPoll();
    QTRY_VERIFY(replies(pelkcore).last().curr_DateTime == now);
    QCOMPARE(replies(pelkcore).size(), 3);
}

void TestArtNetDiscovery::datagramsAreMatchedOrDropped_data()
{
    QTest::addColumn<QList<QByteArray>>("datagrams");
    QTest::addColumn<int>("entries");
    QTest::addColumn<int>("dropped");
    QTest::addColumn<QByteArray>("firstRecord"); // empty: not checked

    const QByteArray full = replyBytes(ipOf("192.168.1.20"), 0, 1, 4);
    QByteArray second = full;
    second[26] = 'X'; // another short name, same key
    QTest::newRow("same key twice: one entry with the first reply's bytes")
        << QList<QByteArray>{full, second} << 1 << 0 << full;
    QTest::newRow("first output universe differs: two entries")
        << QList<QByteArray>{full, replyBytes(ipOf("192.168.1.20"), 0, 1, 5)} << 2 << 0 << full;
    QTest::newRow("Net differs: two entries")
        << QList<QByteArray>{full, replyBytes(ipOf("192.168.1.20"), 2, 1, 4)} << 2 << 0 << full;
    const QByteArray longer = replyBytes(ipOf("192.168.1.21"), 0, 0, 0, 300, 'z');
    QTest::newRow("300 bytes: the first 239 kept") << QList<QByteArray>{longer} << 1 << 0 << longer.left(239);
    const QByteArray minimum = replyBytes(ipOf("192.168.1.22"), 0, 0, 9, 207, 'm');
    QTest::newRow("207 bytes: the rest zero")
        << QList<QByteArray>{minimum} << 1 << 0 << (minimum + QByteArray(239 - 207, '\0'));
    QTest::newRow("206 bytes: dropped") << QList<QByteArray>{replyBytes(ipOf("192.168.1.23"), 0, 0, 0, 206)} << 0 << 1
                                        << QByteArray();
    QByteArray poll = full;
    poll[9] = 0x20;
    QTest::newRow("an ArtPoll: dropped") << QList<QByteArray>{kArtPollBytes, poll} << 0 << 2 << QByteArray();
    QByteArray dmx = full;
    dmx[9] = 0x50;
    QTest::newRow("an ArtDmx: dropped") << QList<QByteArray>{dmx} << 0 << 1 << QByteArray();
    QByteArray wrongId = full;
    wrongId[7] = 'x';
    QTest::newRow("wrong id: dropped") << QList<QByteArray>{wrongId} << 0 << 1 << QByteArray();
    QTest::newRow("empty datagram: dropped, then a reply")
        << QList<QByteArray>{QByteArray(), full} << 1 << 1 << full;
}

void TestArtNetDiscovery::datagramsAreMatchedOrDropped()
{
    QFETCH(QList<QByteArray>, datagrams);
    QFETCH(int, entries);
    QFETCH(int, dropped);
    QFETCH(QByteArray, firstRecord);

    PelkCore pelkcore;
    ArtNetDiscovery discovery(&pelkcore);
    QDateTime now = QDateTime::fromString(QStringLiteral("2026-12-14T10:00:00"), Qt::ISODate);
    discovery.setNow([&] { return now; });
    QVERIFY(discovery.bindSocket());
    QUdpSocket sender;
    int sent = 0;
    for (const QByteArray& d : datagrams) {
        now = now.addSecs(1);
        QCOMPARE(sender.writeDatagram(d, QHostAddress::LocalHost, kPort), qint64(d.size()));
        ++sent;
        QTRY_COMPARE(discovery.datagramsRead(), sent);
    }
    QCOMPARE(replies(pelkcore).size(), entries);
    QCOMPARE(discovery.droppedDatagrams(), dropped);
    if (!firstRecord.isEmpty()) {
        const auto list = replies(pelkcore);
        QCOMPARE(testenv::hex(&list.first().ArtPollReply, 239), testenv::hex(firstRecord));
        // A refreshed entry carries the time of the last matching reply.
        if (entries == 1 && datagrams.size() == 2 && dropped == 0)
            QCOMPARE(list.first().curr_DateTime, now);
    }
}

void TestArtNetDiscovery::floodOfAddressesKeepsTheNewest()
{
    PelkCore pelkcore;
    ArtNetDiscovery::Options options;
    options.maxReplies = 4;
    ArtNetDiscovery discovery(&pelkcore, options);
    const QDateTime start = QDateTime::fromString(QStringLiteral("2026-12-14T10:00:00Z"), Qt::ISODate);
    QDateTime now = start;
    discovery.setNow([&] { return now; });
    int offered = 0;
    connect(&discovery, &ArtNetDiscovery::nodeAddressFound, this, [&] { ++offered; });
    QVERIFY(discovery.bindSocket());
    QUdpSocket sender;
    auto send = [&](quint32 ip) {
        const int read = discovery.datagramsRead();
        sender.writeDatagram(replyBytes(ip), QHostAddress::LocalHost, kPort);
        QTRY_COMPARE(discovery.datagramsRead(), read + 1);
    };
    auto listed = [&] {
        QStringList texts;
        for (const PelkCore::ArtPollReplyPackage& entry : replies(pelkcore))
            texts << ArtNetDiscovery::nodeAddressText(entry.ArtPollReply);
        return texts;
    };
    for (int i = 0; i < 10; ++i) {
        now = start.addMSecs(10 * i);
        send(ipOf("172.16.0.1") + quint32(i));
    }
    QCOMPARE(listed(), (QStringList{"172.16.0.7", "172.16.0.8", "172.16.0.9", "172.16.0.10"}));
    QCOMPARE(offered, 10);
    QCOMPARE(discovery.replacedEntries(), 6);
    QCOMPARE(discovery.droppedDatagrams(), 0);
    // A listed node refreshes its entry, which then outlives the others.
    now = start.addMSecs(200);
    send(ipOf("172.16.0.7"));
    now = start.addMSecs(300);
    send(ipOf("172.16.0.1"));
    QCOMPARE(listed(), (QStringList{"172.16.0.7", "172.16.0.9", "172.16.0.10", "172.16.0.1"}));
    QCOMPARE(offered, 12);
    // Four seconds after its last reply an entry is gone.
    now = start.addMSecs(4200);
    send(ipOf("172.16.0.2"));
    QCOMPARE(listed(), (QStringList{"172.16.0.1", "172.16.0.2"}));
    now = start.addMSecs(8100);
    discovery.sendArtNetPoll();
    QCOMPARE(listed(), QStringList{"172.16.0.2"});
}

void TestArtNetDiscovery::spoofedFloodDoesNotLockOutARealNode_data()
{
    QTest::addColumn<int>("secondsLater"); // from the flood to the real node's reply
    QTest::addColumn<int>("entries");
    // Every spoofed entry still fresh: the oldest makes room for the real node.
    QTest::newRow("at once") << 0 << 1024;
    QTest::newRow("one second later") << 1 << 1024;
    // The spoofed entries have expired.
    QTest::newRow("five seconds later") << 5 << 1;
}

void TestArtNetDiscovery::spoofedFloodDoesNotLockOutARealNode()
{
    QFETCH(int, secondsLater);
    QFETCH(int, entries);
    // The real node listens for ArtDmx on 127.0.0.2.
    QUdpSocket dmxPort;
    QVERIFY(bindShared(dmxPort, QHostAddress(QStringLiteral("127.0.0.2"))));
    QList<QByteArray> artDmx;
    connect(&dmxPort, &QUdpSocket::readyRead, this, [&] {
        while (dmxPort.hasPendingDatagrams()) {
            const QByteArray d = dmxPort.receiveDatagram().data();
            if (d.size() > 10 && d[9] == 0x50)
                artDmx << d;
        }
    });

    showrig::Show show(QVector<PelkCore::Universe>{ledrig::universe({ledrig::fixture(4)}, 0, 0, {127, 0, 0, 2})},
                       pelk::ArtNet);
    PelkCore& pelkcore = show.rig.pelkcore;
    show.rig.output.setDatagramSink(nullptr); // through the discovery's socket
    // One clock for the reply stamps and the output's freshness rule.
    std::atomic<qint64> nowMs{QDateTime::currentMSecsSinceEpoch()};
    show.rig.output.setClock([&] { return nowMs.load(); });
    pelkcore.udpTransferOpen = true;
    ArtNetDiscovery discovery(&pelkcore);
    discovery.setNow([&] { return QDateTime::fromMSecsSinceEpoch(nowMs.load(), Qt::UTC); });
    QVERIFY(discovery.bindSocket());

    // 1,100 replies naming other addresses, in bursts the receive buffer holds.
    QUdpSocket spoofer;
    const int spoofed = 1100;
    for (int i = 0; i < spoofed; ++i) {
        spoofer.writeDatagram(replyBytes(ipOf("10.9.0.0") + quint32(i)), QHostAddress::LocalHost, kPort);
        if (i % 50 == 49 || i == spoofed - 1)
            QTRY_COMPARE(discovery.datagramsRead(), i + 1);
        nowMs += 1;
    }
    QCOMPARE(replies(pelkcore).size(), 1024);
    QCOMPARE(discovery.droppedDatagrams(), 0);

    nowMs += secondsLater * 1000;
    QUdpSocket realNode;
    realNode.writeDatagram(replyBytes(ipOf("127.0.0.2")), QHostAddress::LocalHost, kPort);
    QTRY_COMPARE(discovery.datagramsRead(), spoofed + 1);
    const auto list = replies(pelkcore);
    QCOMPARE(list.size(), entries);
    QCOMPARE(ArtNetDiscovery::nodeAddressText(list.last().ArtPollReply), QStringLiteral("127.0.0.2"));

    // Playback's output reaches the real node: universe 0 of its patch.
    pelkcore.videoPlay.PlayPause = true;
    show.player.start();
    QTRY_VERIFY(!artDmx.isEmpty());
    show.player.stopAndWait();
    // ArtDmx, protocol 14, sequence and physical 0, Port-Address 0.
    QCOMPARE(testenv::hex(artDmx.first().left(16)),
             testenv::hex(QByteArray::fromHex("4172742d4e657400" "0050" "000e" "0000" "0000")));
}

void TestArtNetDiscovery::outputReachesOnlyAFreshNodeWhilePlaying()
{
    // The node listens for ArtDmx on its own address; its replies name that address.
    FakeNode node;
    node.answers = {replyBytes(ipOf("127.0.0.2"))};
    QVERIFY(node.open());
    QUdpSocket dmxPort;
    QVERIFY(bindShared(dmxPort, QHostAddress(QStringLiteral("127.0.0.2"))));
    std::atomic<int> artDmx{0};
    connect(&dmxPort, &QUdpSocket::readyRead, this, [&] {
        while (dmxPort.hasPendingDatagrams()) {
            const QByteArray d = dmxPort.receiveDatagram().data();
            if (d.size() > 10 && d[9] == 0x50)
                ++artDmx;
        }
    });

    showrig::Show show(QVector<PelkCore::Universe>{ledrig::universe({ledrig::fixture(4)}, 0, 0, {127, 0, 0, 2})},
                       pelk::ArtNet);
    PelkCore& pelkcore = show.rig.pelkcore;
    show.rig.output.setDatagramSink(nullptr); // through the discovery's socket
    pelkcore.udpTransferOpen = true;
    ArtNetDiscovery discovery(&pelkcore);
    QVERIFY(discovery.bindSocket());
    pelkcore.videoPlay.PlayPause = true;
    show.player.start();
    std::atomic<int>& frames = show.frames;

    // No reply yet: frames go by, nothing is sent to the node.
    QTRY_VERIFY(frames.load() > 20);
    QTest::qWait(50);
    QCOMPARE(artDmx.load(), 0);
    // The node answers the poll: while playback runs, its entry appears and output reaches it.
    discovery.sendArtNetPoll();
    QTRY_VERIFY(artDmx.load() > 0);
    QCOMPARE(replies(pelkcore).size(), 1);
    show.player.stopAndWait();
}

QTEST_MAIN(TestArtNetDiscovery)
#include "tst_artnetdiscovery.moc"
