// The output's sending thread: order and completeness across frames larger than its
// slots, a slow sink that makes the pass wait, failures counted with their reason,
// oversized datagrams refused, a sink changed between frames, and frames spread over
// their period on a clock of the test's own: in small batches, also when the pass is
// late or the frame before is not out yet, and reported by the frames after them.
// Runs under ThreadSanitizer as well.
#include "engine/output/datagramsender.h"

#include <QByteArray>
#include <QVector>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <limits>
#include <cerrno>
#include <chrono>
#include <thread>

namespace {
class KeepingSink : public DatagramSink {
public:
    QVector<QByteArray> got;
    QVector<quint16> ports;
    QVector<QHostAddress> to;
    int failEvery = 0;  // every n-th datagram fails with ENETUNREACH
    int slowFirst = 0;  // milliseconds the first datagram takes
    qint64 send(const char* data, qint64 size, const QHostAddress& address, quint16 port) override
    {
        if (got.isEmpty() && slowFirst > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(slowFirst));
        got << QByteArray(data, int(size));
        ports << port;
        to << address;
        if (failEvery > 0 && got.size() % failEvery == 0) {
            errno = ENETUNREACH;
            return -1;
        }
        return size;
    }
};

// A clock that stands still until the sender waits for a due time, then jumps to it,
// though never past `limit` (the sender then waits there until the test moves it on).
// Every datagram handed to the sink is noted with the time it left, and every call.
class SteppingClock : public KeepingSink {
public:
    std::atomic<qint64> now{0};
    std::atomic<qint64> limit{std::numeric_limits<qint64>::max()};
    std::atomic<int> through{0};        // datagrams handed to the sink
    QVector<qint64> at;                 // per datagram; written by the sending thread
    QVector<QPair<qint64, int>> groups; // per call: (time, datagrams)
    DatagramSender::Timing timing()
    {
        return DatagramSender::Timing{[this] { return now.load(); },
                                      [this](std::unique_lock<std::mutex>& lock, std::condition_variable& cv, qint64 due) {
                                          if (due <= limit.load()) {
                                              setAtLeast(due);
                                          } else {
                                              setAtLeast(limit.load());
                                              cv.wait_for(lock, std::chrono::milliseconds(1));
                                          }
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
        const qint64 t = now.load();
        groups << qMakePair(t, count);
        for (int i = 0; i < count; ++i)
            at << t;
        DatagramSink::sendMany(list, count, port, sent, errors);
        through += count;
    }
    // The most datagrams that left within any `window` nanoseconds, from `first` on.
    int mostWithin(qint64 window, int first = 0, int last = -1) const
    {
        if (last < 0)
            last = int(at.size());
        int most = 0;
        for (int i = first, j = first; i < last; ++i) {
            while (at[j] <= at[i] - window)
                ++j;
            most = std::max(most, i - j + 1);
        }
        return most;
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
    void spreadFrameLeavesInBatchesWithinItsPeriod_data();
    void spreadFrameLeavesInBatchesWithinItsPeriod();
    void everySpreadFrameIsPaced_data();
    void everySpreadFrameIsPaced();
    void aLateFrameSpreadsAsFarAsItsBatchesAllow_data();
    void aLateFrameSpreadsAsFarAsItsBatchesAllow();
    void nextFrameSendsTheRestOfASpreadFrameFirst();
    void spreadFramesAreReportedByLaterFrames();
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

void TestDatagramSender::spreadFrameLeavesInBatchesWithinItsPeriod_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("expected");
    QTest::newRow("1000 universes") << 1000 << 1000;
    QTest::newRow("fewer than the batches") << 10 << 10;
    QTest::newRow("more than expected") << 1200 << 1000;
    QTest::newRow("more than the slots, none expected") << DatagramSender::kMinSlots + 44 << 0;
}

void TestDatagramSender::spreadFrameLeavesInBatchesWithinItsPeriod()
{
    QFETCH(int, count);
    QFETCH(int, expected);
    constexpr qint64 kPeriod = 30000000; // 30 ms
    const qint64 window = kPeriod / 100 * DatagramSender::kSpreadPercent;
    SteppingClock sink;
    const QHostAddress node = QHostAddress::LocalHost;
    DatagramSender sender;
    sender.setTiming(sink.timing());
    QVector<QByteArray> sentBytes;
    QVector<int> groupsBefore;
    QVector<qint64> starts;
    int reported = 0;
    constexpr int kFrames = 3;
    const bool planned = count <= std::max(expected, DatagramSender::kMinSlots);
    for (int frame = 0; frame < kFrames; ++frame) {
        // The clock moves on to the next frame once the sender has gone through this
        // one's due times (it moves the clock itself as it waits for them). Datagrams
        // beyond the planned count keep the pace past the window, into the next period.
        QTRY_COMPARE(sink.through.load(), frame * count);
        QVERIFY(sink.now.load() < frame * kPeriod || frame == 0 || !planned);
        sink.setAtLeast(frame * kPeriod);
        starts << sink.now.load();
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

    for (int frame = 0; frame < kFrames; ++frame) {
        const qint64 start = starts[frame];
        QVector<qint64> times;
        for (int g = groupsBefore[frame]; g < groupsBefore[frame + 1]; ++g) {
            const qint64 t = sink.groups[g].first;
            QVERIFY2(sink.groups[g].second <= DatagramSender::kPaceBatch, qPrintable(QString::number(sink.groups[g].second)));
            QVERIFY2(t >= start && (t < start + window || !planned), qPrintable(QString::number(t - start)));
            if (times.isEmpty() || times.last() != t)
                times << t;
        }
        if (!planned)
            continue;
        // One due time per batch, evenly over the window from the frame's start.
        QCOMPARE(times.size(), groupsBefore[frame + 1] - groupsBefore[frame]);
        QVERIFY(times.size() >= std::min(count, DatagramSender::kSpreadGroups));
        const qint64 step = window / times.size();
        for (int b = 0; b < times.size(); ++b)
            QCOMPARE(times[b], start + b * step);
    }
}

void TestDatagramSender::everySpreadFrameIsPaced_data()
{
    // When the first datagram is handed over, and when the next frame begins, in
    // percent of the period from the frame's start.
    QTest::addColumn<int>("firstDatagramAt");
    QTest::addColumn<int>("nextFrameAt");
    QTest::newRow("frames on time") << 0 << 100;
    QTest::newRow("first frame, its pass slower than two periods") << 200 << 300;
    QTest::newRow("next frame (a new patch) while the frame before still sends") << 0 << 80;
}

void TestDatagramSender::everySpreadFrameIsPaced()
{
    // 1000 universes at 33 fps: whether the pass was late or the frame before is not
    // out yet, each frame spreads over at least half the period, and no more
    // datagrams leave within any 0.2 ms than a plain sender's group. Each datagram goes to the address it was
    // handed with, although the plan that held the address changed meanwhile.
    QFETCH(int, firstDatagramAt);
    QFETCH(int, nextFrameAt);
    constexpr int kCount = 1000;
    constexpr qint64 kPeriod = 30000000;
    // A plain sender's group: a frame in 32 groups, each sent datagram by datagram.
    constexpr int kMost = (kCount + 31) / 32;
    SteppingClock sink;
    DatagramSender sender;
    sender.setTiming(sink.timing());
    QVector<QHostAddress> plan(kCount);
    QVector<QHostAddress> handed;
    QVector<QByteArray> sentBytes;
    QVector<int> firstOfFrame;
    int reported = 0;
    for (int frame = 0; frame < 2; ++frame) {
        for (int i = 0; i < kCount; ++i)
            plan[i] = QHostAddress(quint32(0x7F000000 | (frame + 1) << 16 | i)); // a plan of this frame's own
        const qint64 start = sink.now.load();
        sender.beginFrame(&sink, 6454, kPeriod, kCount);
        sink.limit = std::numeric_limits<qint64>::max();
        if (frame == 0) {
            // The clock stops where the next frame begins, whether or not this one is out.
            sink.limit = start + kPeriod / 100 * nextFrameAt;
            sink.setAtLeast(start + kPeriod / 100 * firstDatagramAt);
        }
        firstOfFrame << sentBytes.size();
        for (int i = 0; i < kCount; ++i) {
            const QByteArray d = datagram(frame, i);
            sender.push(d.constData(), d.size(), &plan[i]);
            sentBytes << d;
            handed << plan[i];
        }
        reported += sender.finishFrame().sent;
        if (frame == 0) {
            QTRY_VERIFY(sink.now.load() == sink.limit.load() || sink.through.load() == kCount);
            sink.setAtLeast(sink.limit.load());
        }
    }
    QTRY_COMPARE(sink.through.load(), 2 * kCount);
    reported += sender.flush().sent;
    QCOMPARE(reported, 2 * kCount);
    QCOMPARE(sink.got, sentBytes);
    QCOMPARE(sink.to, handed);

    firstOfFrame << sink.at.size();
    for (int frame = 0; frame < 2; ++frame) {
        const qint64 spread = sink.at[firstOfFrame[frame + 1] - 1] - sink.at[firstOfFrame[frame]];
        QVERIFY2(spread >= kPeriod / 2, qPrintable(QStringLiteral("frame %1 over %2 ns").arg(frame).arg(spread)));
    }
    const int most = sink.mostWithin(200000);
    QVERIFY2(most <= kMost, qPrintable(QStringLiteral("%1 datagrams within 0.2 ms").arg(most)));
}

void TestDatagramSender::aLateFrameSpreadsAsFarAsItsBatchesAllow_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("batches");
    QTest::newRow("4 datagrams") << 4 << 4;
    QTest::newRow("10 datagrams") << 10 << 10;
    QTest::newRow("24 datagrams") << 24 << 24;
    QTest::newRow("25 datagrams") << 25 << 25;
    QTest::newRow("32 datagrams") << 32 << 32;
    QTest::newRow("1000 datagrams") << 1000 << 125;
}

void TestDatagramSender::aLateFrameSpreadsAsFarAsItsBatchesAllow()
{
    // A frame whose every batch is overdue when it is handed over (its pass took two
    // periods): the first kCatchUpBatches batches leave together, each later one at the
    // catch-up pace, so the frame spreads over catch-up share x (n - kCatchUpBatches) / n
    // of its window, n its batches: more than half the period from 25 batches on, less
    // below (10 datagrams: 0.40, 4: 0.14).
    QFETCH(int, count);
    QFETCH(int, batches);
    constexpr qint64 kPeriod = 30000000;
    SteppingClock sink;
    DatagramSender sender;
    sender.setTiming(sink.timing());
    const QHostAddress node = QHostAddress::LocalHost;
    sender.beginFrame(&sink, 6454, kPeriod, count);
    sink.setAtLeast(2 * kPeriod);
    for (int i = 0; i < count; ++i) {
        const QByteArray d = datagram(0, i);
        sender.push(d.constData(), d.size(), &node);
    }
    sender.finishFrame();
    QTRY_COMPARE(sink.through.load(), count);
    const int batchSize = (count + batches - 1) / batches;
    const qint64 firstAt = sink.at.first();
    QCOMPARE(firstAt, 2 * kPeriod);
    const int together = int(std::count(sink.at.cbegin(), sink.at.cend(), firstAt));
    QCOMPARE(together, std::min(count, DatagramSender::kCatchUpBatches * batchSize));

    const double window = double(kPeriod) * DatagramSender::kSpreadPercent / 100;
    const double bound = window * DatagramSender::kCatchUpPercent / 100 *
                         std::max(0, batches - DatagramSender::kCatchUpBatches) / batches;
    const qint64 spread = sink.at.last() - firstAt;
    // Within a nanosecond a batch of the integer division of the step.
    QVERIFY2(spread >= qint64(bound) - batches && spread <= qint64(bound) + 1,
             qPrintable(QStringLiteral("%1 ns against %2 ns").arg(spread).arg(qint64(bound))));
    QCOMPARE(spread > kPeriod / 2, batches >= 25);
}

void TestDatagramSender::nextFrameSendsTheRestOfASpreadFrameFirst()
{
    // A clock that never reaches a due time: only a new frame to another sink or a
    // flush moves the rest on.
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

void TestDatagramSender::spreadFramesAreReportedByLaterFrames()
{
    // A spread frame's datagrams are reported by the frames after it, as they went
    // through the sink: never by its own pass, each once. The clock stops half-way
    // through the first frame while the second begins.
    constexpr qint64 kPeriod = 30000000;
    SteppingClock sink;
    DatagramSender sender;
    sender.setTiming(sink.timing());
    const QHostAddress node = QHostAddress::LocalHost;
    sink.limit = kPeriod / 2;
    QVector<int> reported;
    for (int frame = 0; frame < 2; ++frame) {
        sender.beginFrame(&sink, 1, kPeriod, 100);
        for (int i = 0; i < 100; ++i) {
            const QByteArray d = datagram(frame, i);
            sender.push(d.constData(), d.size(), &node);
        }
        if (frame == 0)
            QTRY_COMPARE(sink.now.load(), kPeriod / 2);
        reported << sender.finishFrame().sent;
    }
    // The first frame's datagrams due in its first half, and none of the second's: it
    // queues behind the rest of the first.
    const int firstHalf = sink.through.load();
    QVERIFY(firstHalf > 0 && firstHalf < 100);
    QCOMPARE(reported, QVector<int>({0, firstHalf}));
    sink.limit = std::numeric_limits<qint64>::max();
    QTRY_COMPARE(sink.through.load(), 200);
    sender.beginFrame(&sink, 1, kPeriod, 100);
    QCOMPARE(sender.finishFrame().sent, 200 - firstHalf);
    QCOMPARE(sender.flush().sent, 0);
}

QTEST_GUILESS_MAIN(TestDatagramSender)
#include "tst_datagramsender.moc"
