// The output's sending thread: order and completeness across frames larger than its
// slots, a slow sink that makes the pass wait, failures counted with their reason,
// oversized datagrams refused, and a sink changed between frames.
// Runs under ThreadSanitizer as well.
#include "engine/output/datagramsender.h"

#include <QByteArray>
#include <QVector>
#include <QtTest>

#include <cerrno>
#include <chrono>
#include <thread>

namespace {
class KeepingSink : public DatagramSink {
public:
    QVector<QByteArray> got;
    QVector<quint16> ports;
    int failEvery = 0;  // every n-th datagram fails with ENETUNREACH
    int slowFirst = 0;  // milliseconds the first datagram takes
    qint64 send(const char* data, qint64 size, const QHostAddress&, quint16 port) override
    {
        if (got.isEmpty() && slowFirst > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(slowFirst));
        got << QByteArray(data, int(size));
        ports << port;
        if (failEvery > 0 && got.size() % failEvery == 0) {
            errno = ENETUNREACH;
            return -1;
        }
        return size;
    }
};

// Datagram i of a frame: its number in the first four bytes, then a length of its own.
QByteArray datagram(int frame, int i)
{
    QByteArray d(4 + (i * 7 + frame) % 500, char(frame));
    d[0] = char(i & 0xFF);
    d[1] = char(i >> 8);
    d[2] = char(frame);
    return d;
}
} // namespace

class TestDatagramSender : public QObject {
    Q_OBJECT
private slots:
    void everyDatagramLeavesInOrder_data();
    void everyDatagramLeavesInOrder();
    void failuresAreCounted();
    void eachFrameGoesToItsOwnSink();
};

void TestDatagramSender::everyDatagramLeavesInOrder_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("slowFirst");
    QTest::newRow("none") << 0 << 0;
    QTest::newRow("one") << 1 << 0;
    QTest::newRow("less than a wake-up group") << int(DatagramSender::kWakeGroup) - 1 << 0;
    QTest::newRow("a group and one") << int(DatagramSender::kWakeGroup) + 1 << 0;
    QTest::newRow("every slot") << DatagramSender::kSlots << 0;
    QTest::newRow("slots and one, slow sink") << DatagramSender::kSlots + 1 << 50;
    QTest::newRow("a thousand, slow sink") << 1000 << 50;
}

void TestDatagramSender::everyDatagramLeavesInOrder()
{
    QFETCH(int, count);
    QFETCH(int, slowFirst);
    KeepingSink sink;
    sink.slowFirst = slowFirst; // the pass fills every slot and waits for room
    const QHostAddress node = QHostAddress::LocalHost;
    DatagramSender sender;
    QVector<QByteArray> expected;
    for (int frame = 0; frame < 3; ++frame) {
        sender.beginFrame(&sink, quint16(6454 + frame));
        for (int i = 0; i < count; ++i) {
            const QByteArray d = datagram(frame, i);
            sender.push(d.constData(), d.size(), &node);
            expected << d;
        }
        const DatagramSender::Counts counts = sender.finishFrame();
        QCOMPARE(counts.sent, count);
        QCOMPARE(counts.failures, 0);
        QCOMPARE(sink.got.size(), expected.size()); // all through the sink when the frame ends
        sink.slowFirst = 0;
    }
    QCOMPARE(sink.got, expected);
    for (int i = 0; i < sink.ports.size(); ++i)
        QCOMPARE(sink.ports[i], quint16(6454 + i / std::max(1, count)));
}

void TestDatagramSender::failuresAreCounted()
{
    KeepingSink sink;
    sink.failEvery = 3;
    const QHostAddress node = QHostAddress::LocalHost;
    DatagramSender sender;
    sender.beginFrame(&sink, 6454);
    for (int i = 0; i < 30; ++i) {
        const QByteArray d = datagram(0, i);
        sender.push(d.constData(), d.size(), &node);
    }
    // Too long for any packet of ours, or without a node: refused, never cut or sent.
    const QByteArray tooLong(DatagramSender::kMaxDatagram + 1, 'x');
    sender.push(tooLong.constData(), tooLong.size(), &node);
    sender.push(tooLong.constData(), 4, nullptr);
    const DatagramSender::Counts counts = sender.finishFrame();
    QCOMPARE(counts.sent, 20);
    QCOMPARE(counts.failures, 12);
    QCOMPARE(sink.got.size(), 30);

    // The next frame starts from zero.
    sink.failEvery = 0;
    sender.beginFrame(&sink, 6454);
    const QByteArray d = datagram(1, 0);
    sender.push(d.constData(), d.size(), &node);
    const DatagramSender::Counts next = sender.finishFrame();
    QCOMPARE(next.sent, 1);
    QCOMPARE(next.failures, 0);
}

void TestDatagramSender::eachFrameGoesToItsOwnSink()
{
    KeepingSink first, second;
    const QHostAddress node = QHostAddress::LocalHost;
    DatagramSender sender;
    sender.beginFrame(&first, 1);
    for (int i = 0; i < 40; ++i) {
        const QByteArray d = datagram(0, i);
        sender.push(d.constData(), d.size(), &node);
    }
    // A frame begun without finishing the last one: the last one's datagrams still
    // go to its own sink.
    sender.beginFrame(&second, 2);
    QCOMPARE(first.got.size(), 40);
    const QByteArray d = datagram(1, 0);
    sender.push(d.constData(), d.size(), &node);
    QCOMPARE(sender.finishFrame().sent, 1);
    QCOMPARE(first.got.size(), 40);
    QCOMPARE(second.got, QVector<QByteArray>{d});
    QCOMPARE(second.ports, QVector<quint16>{2});
}

QTEST_GUILESS_MAIN(TestDatagramSender)
#include "tst_datagramsender.moc"
