// The output's sending thread: order and completeness across frames larger than its
// slots, a slow sink that makes the pass wait, failures counted with their reason,
// oversized datagrams refused, a sink changed between frames, and frames spread over
// their period on a clock of the test's own.
// Runs under ThreadSanitizer as well.
#include "engine/output/datagramsender.h"

#include <QByteArray>
#include <QVector>
#include <QtTest>

#include <atomic>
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

// A clock that stands still until the sender waits for a due time, then jumps to it.
// Every group handed to the sink is noted with the time it left.
class SteppingClock : public KeepingSink {
public:
    std::atomic<qint64> now{0};
    std::atomic<int> through{0};        // datagrams handed to the sink
    QVector<QPair<qint64, int>> groups; // (time, datagrams); written by the sending thread
    DatagramSender::Timing timing()
    {
        return DatagramSender::Timing{[this] { return now.load(); },
                                      [this](std::unique_lock<std::mutex>&, std::condition_variable&, qint64 due) {
                                          setAtLeast(due);
                                      }};
    }
    void setAtLeast(qint64 t)
    {
        qint64 current = now.load();
        while (current < t && !now.compare_exchange_weak(current, t)) {
        }
    }
    void sendMany(const OutgoingDatagram* list, int count, quint16 port, qint64* sent, int* errors) override
    {
        groups << qMakePair(now.load(), count);
        DatagramSink::sendMany(list, count, port, sent, errors);
        through += count;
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
    void spreadFrameLeavesInGroupsWithinItsPeriod_data();
    void spreadFrameLeavesInGroupsWithinItsPeriod();
    void nextFrameSendsTheRestOfASpreadFrameFirst();
    void spreadFramesAreReportedWholeOneFrameLate();
};

void TestDatagramSender::everyDatagramLeavesInOrder_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("slowFirst");
    QTest::newRow("none") << 0 << 0;
    QTest::newRow("one") << 1 << 0;
    QTest::newRow("less than a wake-up group") << int(DatagramSender::kWakeGroup) - 1 << 0;
    QTest::newRow("a group and one") << int(DatagramSender::kWakeGroup) + 1 << 0;
    QTest::newRow("every slot") << DatagramSender::kMinSlots << 0;
    QTest::newRow("slots and one, slow sink") << DatagramSender::kMinSlots + 1 << 50;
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

void TestDatagramSender::spreadFrameLeavesInGroupsWithinItsPeriod_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("expected");
    QTest::newRow("1000 universes") << 1000 << 1000;
    QTest::newRow("fewer than the groups") << 10 << 10;
    QTest::newRow("more than expected") << 1200 << 1000;
    QTest::newRow("more than the slots, none expected") << DatagramSender::kMinSlots + 44 << 0;
}

void TestDatagramSender::spreadFrameLeavesInGroupsWithinItsPeriod()
{
    QFETCH(int, count);
    QFETCH(int, expected);
    constexpr qint64 kPeriod = 30000000; // 30 ms
    const qint64 window = kPeriod / 100 * DatagramSender::kSpreadPercent;
    const qint64 step = window / DatagramSender::kSpreadGroups;
    SteppingClock sink;
    const QHostAddress node = QHostAddress::LocalHost;
    DatagramSender sender;
    sender.setTiming(sink.timing());
    QVector<QByteArray> sentBytes;
    QVector<int> groupsBefore;
    int reported = 0;
    constexpr int kFrames = 3;
    for (int frame = 0; frame < kFrames; ++frame) {
        // The clock moves on to the next frame once the sender has gone through this
        // one's due times (it moves the clock itself as it waits for them).
        QTRY_COMPARE(sink.through.load(), frame * count);
        QVERIFY(sink.now.load() < frame * kPeriod || frame == 0);
        sink.setAtLeast(frame * kPeriod);
        sender.beginFrame(&sink, 6454, kPeriod, expected);
        QCOMPARE(sink.got.size(), frame * count);
        groupsBefore << sink.groups.size();
        for (int i = 0; i < count; ++i) {
            const QByteArray d = datagram(frame, i);
            sender.push(d.constData(), d.size(), &node);
            sentBytes << d;
        }
        const DatagramSender::Counts counts = sender.finishFrame();
        QCOMPARE(counts.failures, 0);
        reported += counts.sent;
    }
    QTRY_COMPARE(sink.through.load(), kFrames * count);
    reported += sender.flush().sent;
    groupsBefore << sink.groups.size();
    QCOMPARE(reported, kFrames * count);
    QCOMPARE(sink.got, sentBytes); // the order and the bytes unchanged

    const bool fitsSlots = count <= std::max(expected, DatagramSender::kMinSlots);
    for (int frame = 0; frame < kFrames; ++frame) {
        const qint64 start = frame * kPeriod;
        QVector<qint64> times;
        for (int g = groupsBefore[frame]; g < groupsBefore[frame + 1]; ++g) {
            const qint64 t = sink.groups[g].first;
            QVERIFY2(t >= start && t < start + window, qPrintable(QString::number(t - start)));
            if (times.isEmpty() || times.last() != t)
                times << t;
        }
        if (!fitsSlots)
            continue; // left at once from where the slots ran out
        // One due time per group, evenly over the window.
        const int groupSize = (std::max(1, expected) + DatagramSender::kSpreadGroups - 1) / DatagramSender::kSpreadGroups;
        const int groups = std::min(DatagramSender::kSpreadGroups, (count + groupSize - 1) / groupSize);
        QCOMPARE(times.size(), groups);
        for (int g = 0; g < groups; ++g)
            QCOMPARE(times[g], start + g * step);
    }
}

void TestDatagramSender::nextFrameSendsTheRestOfASpreadFrameFirst()
{
    // A clock that never reaches a due time: only a new frame or a flush moves the rest on.
    KeepingSink first, second;
    DatagramSender sender;
    sender.setTiming(DatagramSender::Timing{
        [] { return qint64(0); },
        [](std::unique_lock<std::mutex>& lock, std::condition_variable& cv, qint64) { cv.wait(lock); }});
    const QHostAddress node = QHostAddress::LocalHost;
    QVector<QByteArray> frame0, frame1;
    sender.beginFrame(&first, 1, 30000000, 100);
    for (int i = 0; i < 100; ++i) {
        frame0 << datagram(0, i);
        sender.push(frame0.last().constData(), frame0.last().size(), &node);
    }
    QCOMPARE(sender.finishFrame().sent, 0); // no frame before it
    sender.beginFrame(&second, 2, 30000000, 100);
    QCOMPARE(first.got, frame0); // all of it, before the next frame's first datagram
    for (int i = 0; i < 100; ++i) {
        frame1 << datagram(1, i);
        sender.push(frame1.last().constData(), frame1.last().size(), &node);
    }
    // Each pass reports the spread frame before it, whole; the flush the last one.
    QCOMPARE(sender.finishFrame().sent, 100);
    const DatagramSender::Counts rest = sender.flush();
    QCOMPARE(second.got, frame1);
    QCOMPARE(first.got, frame0);
    QVERIFY(rest.sent > 0);
    QCOMPARE(rest.sent, 100);
}

void TestDatagramSender::spreadFramesAreReportedWholeOneFrameLate()
{
    // On the real clock a frame is partly sent when its pass ends; the counts still
    // come whole, one frame late.
    KeepingSink sink;
    DatagramSender sender;
    const QHostAddress node = QHostAddress::LocalHost;
    QVector<int> reported;
    for (int frame = 0; frame < 4; ++frame) {
        sender.beginFrame(&sink, 1, 30000000, 100);
        for (int i = 0; i < 100; ++i) {
            const QByteArray d = datagram(frame, i);
            sender.push(d.constData(), d.size(), &node);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5)); // the sender goes through part of the frame, or all of it
        reported << sender.finishFrame().sent;
    }
    reported << sender.flush().sent;
    QCOMPARE(reported, QVector<int>({0, 100, 100, 100, 100}));
}

QTEST_GUILESS_MAIN(TestDatagramSender)
#include "tst_datagramsender.moc"
