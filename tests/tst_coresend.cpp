// Sending through the model: the attached socket's descriptor, its rebinds and
// deletion, and a worker sending while the GUI thread closes and rebinds sockets.
// Runs under ThreadSanitizer as well.
#include "engine/model/pelkcore.h"
#include "testenv.h"

#include <QDeadlineTimer>
#include <QNetworkProxy>
#include <QSet>
#include <QUdpSocket>
#include <QtTest>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// Each private slot runs as one QtTest test, in the declared order. Every test builds its own
// PelkCore, so no attached socket carries over from one test to the next.
class TestCoreSend : public QObject {
    Q_OBJECT
private slots:
    // Loopback only: no system proxy lookup (its helper thread is none of ours).
    void initTestCase() { QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy); }
    void sendDatagramThroughAttachedSocket();
    void sendDatagramWithoutSocketFails();
    void batchKeepsOrderAndReportsEachFailure();
    void sendDescriptorFollowsRebindAndDeletion();
    void workerSendsWhileSocketsAreClosedAndReopened();
};

void TestCoreSend::sendDatagramThroughAttachedSocket()
{
    PelkCore pelkcore;
    QUdpSocket receiver;
    QVERIFY(receiver.bind(QHostAddress::LocalHost, 0));
    QUdpSocket sender;
    QVERIFY(sender.bind(QHostAddress::LocalHost, 0));
    pelkcore.attachUdpSocket(&sender);
    // attachUdpSocket stores the pointer in the public udpSocket member. The later tests read that
    // member to see detach and deletion.
    QCOMPARE(pelkcore.udpSocket, &sender);

    // From a worker thread, as playback sends.
    qint64 sent = 0;
    // The send runs on a thread other than the one that owns the QUdpSocket. The worker is joined
    // before its result is read, so `sent` is not shared while the thread runs.
    std::thread worker([&] {
        sent = pelkcore.sendDatagram(reinterpret_cast<const char*>(&pelkcore.ArtnetPoll), sizeof pelkcore.ArtnetPoll,
                                 QHostAddress::LocalHost, receiver.localPort());
    });
    worker.join();
    // The count returned is the size of the ArtnetPoll member, and the received bytes below must
    // match it byte for byte.
    QCOMPARE(sent, qint64(14));
    QTRY_VERIFY(receiver.hasPendingDatagrams());
    QByteArray got(int(receiver.pendingDatagramSize()), '\0');
    QHostAddress from;
    quint16 fromPort = 0;
    receiver.readDatagram(got.data(), got.size(), &from, &fromPort);
    QCOMPARE(testenv::hex(got), QString("41 72 74 2D 4E 65 74 00 00 20 00 0E 00 00"));
    // The source port equals the sender's bound port, so the datagram left through the attached
    // socket and not through a socket of the model's own.
    QCOMPARE(fromPort, sender.localPort());
}

void TestCoreSend::sendDatagramWithoutSocketFails()
{
    PelkCore pelkcore;
    const char byte = 1;
    // With nothing attached, sendDatagram returns -1 without sending.
    QCOMPARE(pelkcore.sendDatagram(&byte, 1, QHostAddress::LocalHost, 9), qint64(-1));
    QUdpSocket s;
    QVERIFY(s.bind(QHostAddress::LocalHost, 0));
    pelkcore.attachUdpSocket(&s);
    // Even with a bound socket attached, an IPv6 destination is refused with -1.
    QCOMPARE(pelkcore.sendDatagram(&byte, 1, QHostAddress("::1"), 9), qint64(-1)); // IPv4 only
    // Attaching nullptr detaches and returns to the no-socket case.
    pelkcore.attachUdpSocket(nullptr);
    QCOMPARE(pelkcore.sendDatagram(&byte, 1, QHostAddress::LocalHost, 9), qint64(-1));
}

void TestCoreSend::batchKeepsOrderAndReportsEachFailure()
{
    PelkCore pelkcore;
    QUdpSocket receiver;
    QVERIFY(receiver.bind(QHostAddress::LocalHost, 0));
    QUdpSocket sender;
    QVERIFY(sender.bind(QHostAddress::LocalHost, 0));

    // More than one system call's worth, with an IPv6 node and a missing payload among them.
    constexpr int kCount = 70;
    const QHostAddress local = QHostAddress::LocalHost;
    const QHostAddress v6("::1");
    QVector<QByteArray> payloads;
    std::vector<OutgoingDatagram> list;
    for (int i = 0; i < kCount; ++i)
        payloads << QByteArray(1 + i, char(i));
    for (int i = 0; i < kCount; ++i)
        list.push_back(OutgoingDatagram{payloads[i].constData(), payloads[i].size(), &local});
    // Entries 5 and 40 are the two that must fail (EINVAL below), while their neighbours still go
    // out.
    list[5].to = &v6;
    list[40].data = nullptr;
    // Both arrays are filled with 0 first, so the -1 and nonzero error checks prove that
    // sendDatagrams wrote every entry.
    std::vector<qint64> sent(kCount, 0);
    std::vector<int> errors(kCount, 0);

    // Nothing attached: every datagram fails, none is lost silently.
    pelkcore.sendDatagrams(list.data(), kCount, receiver.localPort(), sent.data(), errors.data());
    for (int i = 0; i < kCount; ++i) {
        QCOMPARE(sent[size_t(i)], qint64(-1));
        QVERIFY(errors[size_t(i)] != 0);
    }

    pelkcore.attachUdpSocket(&sender);
    pelkcore.sendDatagrams(list.data(), kCount, receiver.localPort(), sent.data(), errors.data());
    QVector<int> expected;
    for (int i = 0; i < kCount; ++i) {
        // Each good entry i reports its payload length 1 + i; for example, entry 69 reports 70.
        // Only those indices are expected at the receiver, 68 in all.
        if (i == 5 || i == 40) {
            QCOMPARE(sent[size_t(i)], qint64(-1));
            QCOMPARE(errors[size_t(i)], EINVAL);
        } else {
            QCOMPARE(sent[size_t(i)], qint64(1 + i));
            expected << i;
        }
    }
    QVector<int> got;
    QDeadlineTimer deadline(10000);
    // The loop reads until all expected datagrams arrive or 10 s pass. It blocks up to 500 ms only
    // when nothing is pending.
    while (got.size() < expected.size() && !deadline.hasExpired()) {
        if (!receiver.hasPendingDatagrams() && !receiver.waitForReadyRead(500))
            continue;
        while (receiver.hasPendingDatagrams()) {
            QByteArray d(int(receiver.pendingDatagramSize()), '\0');
            receiver.readDatagram(d.data(), d.size());
            QVERIFY(!d.isEmpty());
            // Payload i is i + 1 copies of char(i), and i < 70, so the first byte gives the index
            // directly.
            QCOMPARE(d, payloads[quint8(d[0])]);
            got << quint8(d[0]);
        }
    }
    // Comparing the lists, not just their sizes, checks that the batch arrived in list order.
    QCOMPARE(got, expected);
}

void TestCoreSend::sendDescriptorFollowsRebindAndDeletion()
{
    PelkCore pelkcore;
    QUdpSocket receiver;
    QVERIFY(receiver.bind(QHostAddress::LocalHost, 0));
    const char byte = 42;
    // The sender is on the heap so it can be deleted while still attached (below).
    auto* sender = new QUdpSocket;
    QVERIFY(sender->bind(QHostAddress::LocalHost, 0));
    pelkcore.attachUdpSocket(sender);
    QCOMPARE(pelkcore.sendDatagram(&byte, 1, QHostAddress::LocalHost, receiver.localPort()), qint64(1));

    // The main window rebinds the socket when the network adapter changes.
    sender->close();
    // After close, the model sends nothing through the closed descriptor and returns -1.
    QCOMPARE(pelkcore.sendDatagram(&byte, 1, QHostAddress::LocalHost, receiver.localPort()), qint64(-1));
    QVERIFY(sender->bind(QHostAddress::LocalHost, 0));
    // The rebound socket works again without calling attachUdpSocket a second time.
    QCOMPARE(pelkcore.sendDatagram(&byte, 1, QHostAddress::LocalHost, receiver.localPort()), qint64(1));
    QTRY_VERIFY(receiver.hasPendingDatagrams());
    QHostAddress from;
    quint16 fromPort = 0;
    char got[4];
    // Two datagrams are waiting, one from before the close and one after. The loop keeps the
    // source of the last one read.
    while (receiver.hasPendingDatagrams())
        receiver.readDatagram(got, sizeof got, &from, &fromPort);
    QCOMPARE(fromPort, sender->localPort());

    delete sender;
    // Deleting the attached socket clears udpSocket, and sends fail from then on.
    QVERIFY(pelkcore.udpSocket == nullptr);
    QCOMPARE(pelkcore.sendDatagram(&byte, 1, QHostAddress::LocalHost, receiver.localPort()), qint64(-1));
}

namespace {

// A plain loopback receiver read after the fact, without an event loop.
class RawReceiver {
public:
    // The socket is non-blocking, so draining stops once the queue is empty. The 4 MiB (4 << 20)
    // receive buffer holds what the worker sends over all rounds until the drain at the end.
    RawReceiver()
    {
        m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int size = 4 << 20;
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len);
        // The bind was to port 0, so the port the kernel picked is read back with getsockname.
        m_port = ntohs(a.sin_port);
    }
    ~RawReceiver() { ::close(m_fd); }
    quint16 port() const { return m_port; }
    // The source ports of every datagram waiting.
    QVector<quint16> drainSourcePorts()
    {
        QVector<quint16> ports;
        char byte;
        for (;;) {
            sockaddr_in from{};
            socklen_t len = sizeof from;
            // Once the queue is empty, recvfrom fails instead of blocking, which ends the loop.
            // One byte is enough because the worker sends single bytes.
            if (::recvfrom(m_fd, &byte, 1, 0, reinterpret_cast<sockaddr*>(&from), &len) < 0)
                break;
            ports << ntohs(from.sin_port);
        }
        return ports;
    }

private:
    int m_fd = -1;
    quint16 m_port = 0;
};

} // namespace

void TestCoreSend::workerSendsWhileSocketsAreClosedAndReopened()
{
    // The socket closes its descriptor before it emits stateChanged; a socket opened
    // in that moment may get the same number. Nothing the worker sends may leave
    // through that other socket.
    PelkCore pelkcore;
    RawReceiver receiver;
    QVERIFY(receiver.port() != 0);
    QUdpSocket sender;
    QVERIFY(sender.bind(QHostAddress::LocalHost, 0));
    // This set collects every port the sender is bound to over the rounds.
    QSet<quint16> senderPorts{sender.localPort()};
    QSet<quint16> otherPorts;
    // The other socket stays open until the next round resets it, so its descriptor is live while
    // the worker sends.
    std::unique_ptr<QUdpSocket> other;

    std::mutex sendsMutex;
    std::condition_variable sendsMade;
    long sends = 0;
    // The wait gives up after 5 s without failing the test. The checks at the end decide the
    // result.
    auto waitForSends = [&](long count) {
        std::unique_lock<std::mutex> lock(sendsMutex);
        sendsMade.wait_for(lock, std::chrono::seconds(5), [&] { return sends >= count; });
    };
    // Connected before the model attaches, so it runs before the model hears of the close.
    const QMetaObject::Connection watch =
        QObject::connect(&sender, &QAbstractSocket::stateChanged, [&](QAbstractSocket::SocketState state) {
        // Only the close matters here. The state changes caused by binding are ignored.
        if (state != QAbstractSocket::UnconnectedState)
            return;
        other = std::make_unique<QUdpSocket>();
        if (other->bind(QHostAddress::LocalHost, 0))
            otherPorts << other->localPort();
        long now = 0;
        {
            std::lock_guard<std::mutex> lock(sendsMutex);
            now = sends;
        }
        // Blocking the slot here keeps the model unaware of the close while the worker makes two
        // more sends.
        waitForSends(now + 2); // the worker sends inside the window
    });
    pelkcore.attachUdpSocket(&sender);

    std::atomic<bool> stop{false};
    std::atomic<long> accepted{0};
    std::thread worker([&] {
        const char byte = 7;
        // Every attempt counts toward `sends`, failed ones too, so the waits in the slot and the
        // loop still end when the model refuses to send.
        while (!stop) {
            if (pelkcore.sendDatagram(&byte, 1, QHostAddress::LocalHost, receiver.port()) == 1)
                ++accepted;
            {
                std::lock_guard<std::mutex> lock(sendsMutex);
                ++sends;
            }
            sendsMade.notify_all();
        }
    });

    // Each round closes and rebinds the sender, which fires the slot, then drops the other socket.
    // It waits for two sends through the new binding.
    for (int round = 0; round < 100; ++round) {
        sender.close();
        QVERIFY(sender.bind(QHostAddress::LocalHost, 0));
        senderPorts << sender.localPort();
        other.reset();
        long now = 0;
        {
            std::lock_guard<std::mutex> lock(sendsMutex);
            now = sends;
        }
        waitForSends(now + 2);
    }
    stop = true;
    worker.join();
    // The worker is joined before the slot is disconnected, and before the sockets and counters it
    // uses go out of scope.
    QObject::disconnect(watch);

    QVERIFY(accepted > 0);
    const QVector<quint16> ports = receiver.drainSourcePorts();
    QVERIFY(!ports.isEmpty());
    for (quint16 port : ports) {
        // A port counts as the other socket's only if the sender never held it, since both may get
        // the same port number across rounds.
        QVERIFY2(!otherPorts.contains(port) || senderPorts.contains(port),
                 qPrintable(QStringLiteral("sent from the other socket's port %1").arg(port)));
        QVERIFY(senderPorts.contains(port));
    }
}

// QTEST_MAIN creates the application object and runs the slots. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestCoreSend)
#include "tst_coresend.moc"
