// Sending a batch through a UDP socket: runs of one size to one node leave as one
// segmented message and arrive as the same datagrams, in order, as separate sends
// would; a socket that refuses segments gets every datagram one by one, and is not
// asked again.
#include "engine/model/datagrambatch.h"

#include <QDeadlineTimer>
#include <QNetworkProxy>
#include <QUdpSocket>
#include <QtTest>

#include <cerrno>
#include <thread>
#include <vector>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

class TestDatagramBatch : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy); }
    void runsArriveAsSeparateDatagrams_data();
    void runsArriveAsSeparateDatagrams();
};

namespace {
// Every datagram names its place in the batch in its first two bytes.
QByteArray payload(int index, int size)
{
    QByteArray d(size, '\0');
    for (int i = 0; i < size; ++i)
        d[i] = char((index * 31 + i) & 0xFF);
    d[0] = char(index & 0xFF);
    d[1] = char(index >> 8);
    return d;
}

QVector<int> readAll(QUdpSocket& socket, int expected, const QVector<QByteArray>& payloads)
{
    QVector<int> got;
    QDeadlineTimer deadline(10000);
    while (got.size() < expected && !deadline.hasExpired()) {
        if (!socket.hasPendingDatagrams() && !socket.waitForReadyRead(200))
            continue;
        while (socket.hasPendingDatagrams()) {
            QByteArray d(int(socket.pendingDatagramSize()), '\0');
            socket.readDatagram(d.data(), d.size());
            if (d.size() < 2)
                return got << -1;
            const int index = quint8(d[0]) | quint8(d[1]) << 8;
            got << (index < payloads.size() && d == payloads[index] ? index : -1);
        }
    }
    // Nothing more than expected may come.
    if (socket.waitForReadyRead(100))
        got << -2;
    return got;
}
} // namespace

void TestDatagramBatch::runsArriveAsSeparateDatagrams_data()
{
    QTest::addColumn<bool>("segmenting");
    QTest::addColumn<bool>("refuses"); // the socket sends without checksums: no segments
    QTest::newRow("runs segmented") << true << false;
    QTest::newRow("runs off") << false << false;
    QTest::newRow("the socket refuses segments") << true << true;
}

void TestDatagramBatch::runsArriveAsSeparateDatagrams()
{
    QFETCH(bool, segmenting);
    QFETCH(bool, refuses);

    QUdpSocket first, second;
    QVERIFY(first.bind(QHostAddress("127.0.0.1"), 0));
    const quint16 port = first.localPort();
    QVERIFY(second.bind(QHostAddress("127.0.0.2"), port));
    const QHostAddress one("127.0.0.1"), two("127.0.0.2"), v6("::1");
    // Room for the whole batch: it leaves faster than a test reads.
    for (QUdpSocket* s : {&first, &second}) {
        int room = 8 * 1024 * 1024;
        const int rfd = int(s->socketDescriptor());
        if (::setsockopt(rfd, SOL_SOCKET, SO_RCVBUFFORCE, &room, sizeof room) != 0)
            ::setsockopt(rfd, SOL_SOCKET, SO_RCVBUF, &room, sizeof room);
    }

    // Long runs (past one message's most), a run cut by another node, by another size,
    // by a datagram without data and by an IPv6 address, large datagrams whose run is
    // cut by the byte limit, single ones in between, and a run at the very end.
    QVector<QByteArray> payloads;
    std::vector<OutgoingDatagram> list;
    auto add = [&](int size, const QHostAddress* to) {
        payloads << payload(int(list.size()), size);
        list.push_back(OutgoingDatagram{payloads.last().constData(), size, to});
    };
    for (int i = 0; i < 150; ++i)
        add(530, &one);
    for (int i = 0; i < 3; ++i)
        add(530, &two);
    for (int i = 0; i < 20; ++i)
        add(i == 7 ? 600 : 530, &one);
    for (int i = 0; i < 90; ++i)
        add(1042, i == 40 ? &two : &one);
    add(12, &one);
    add(530, &v6);
    add(530, &one);
    add(530, &one);
    list[170].data = nullptr;
    for (int i = 0; i < 5; ++i)
        add(2, &one);

    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    QVERIFY(fd >= 0);
    int big = 4 * 1024 * 1024;
    ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &big, sizeof big);
    if (refuses) {
        int on = 1;
        QCOMPARE(::setsockopt(fd, SOL_SOCKET, SO_NO_CHECK, &on, sizeof on), 0);
    }
    DatagramBatch batch;
    batch.setSegmenting(segmenting);
    std::vector<qint64> sent(list.size(), 7);
    std::vector<int> errors(list.size(), 7);
    QVector<int> toFirst, toSecond;
    for (int i = 0; i < int(list.size()); ++i) {
        if (list[size_t(i)].data && list[size_t(i)].to != &v6)
            (list[size_t(i)].to == &two ? toSecond : toFirst) << i;
    }
    // Sent from a thread of its own while both receivers read, so no receive buffer
    // fills up.
    std::thread sender([&] { batch.send(fd, list.data(), int(list.size()), port, sent.data(), errors.data()); });
    const QVector<int> gotFirst = readAll(first, toFirst.size(), payloads);
    const QVector<int> gotSecond = readAll(second, toSecond.size(), payloads);
    sender.join();
    ::close(fd);

    for (int i = 0; i < int(list.size()); ++i) {
        const bool bad = !list[size_t(i)].data || list[size_t(i)].to == &v6;
        QCOMPARE(sent[size_t(i)], bad ? qint64(-1) : list[size_t(i)].size);
        QCOMPARE(errors[size_t(i)], bad ? EINVAL : 0);
    }
    QCOMPARE(gotFirst, toFirst);
    QCOMPARE(gotSecond, toSecond);
    QCOMPARE(batch.segmenting(), segmenting && !refuses);
    batch.reset();
    QVERIFY(batch.segmenting());
}

QTEST_GUILESS_MAIN(TestDatagramBatch)
#include "tst_datagrambatch.moc"
