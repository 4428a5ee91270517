// The output's datagram counts when spread frames are flushed from outside a pass
// (flush(), a new sink, a new patch): every datagram that reached a sink is reported
// once, as sent or failed, by the passes that follow, whatever order the flushes and
// passes come in, also when another thread flushes while the frame loop runs.
// Runs under ThreadSanitizer as well.
#include "support/ledrig.h"

#include <QtTest>

#include <atomic>
#include <cerrno>
#include <thread>

using namespace ledrig;

namespace {
// Counts what it is handed; every n-th datagram fails. Called on the sending thread.
class CountingSink : public DatagramSink {
public:
    explicit CountingSink(int failEvery = 0) : m_failEvery(failEvery) {}
    std::atomic<int> received{0};
    qint64 send(const char*, qint64 size, const QHostAddress&, quint16) override
    {
        const int n = ++received;
        if (m_failEvery > 0 && n % m_failEvery == 0) {
            errno = ENETUNREACH;
            return -1;
        }
        return size;
    }

private:
    const int m_failEvery;
};

constexpr int kUniverses = 64;

QVector<PelkCore::Universe> universes()
{
    QVector<PelkCore::Universe> list;
    for (int u = 0; u < kUniverses; ++u)
        list << universe({fixture(4)}, quint8(u % 16));
    return list;
}
} // namespace

class TestOutputFlushCounts : public QObject {
    Q_OBJECT
private slots:
    void everyDatagramIsReportedOnce_data();
    void everyDatagramIsReportedOnce();
    void flushesFromAnotherThreadLoseNoCount();
};

void TestOutputFlushCounts::everyDatagramIsReportedOnce_data()
{
    // One letter per step: P a frame spread over a long period (only its first group
    // leaves during the pass), I a frame sent at once, F flush(), S the other sink,
    // N a new patch, O a pass with output off.
    QTest::addColumn<QString>("steps");
    QTest::newRow("flush after each spread frame") << "PFPFPF";
    QTest::newRow("flushes in a row") << "PPFFPPF";
    QTest::newRow("sink changed under spread frames") << "PPSPPSP";
    QTest::newRow("frames sent at once between flushed ones") << "PFIPIFP";
    QTest::newRow("new patch while a frame is queued") << "PPNPNF";
    QTest::newRow("output off while a frame is queued") << "POFOPOP";
    QTest::newRow("flush before any frame") << "FSFP";
}

void TestOutputFlushCounts::everyDatagramIsReportedOnce()
{
    QFETCH(QString, steps);
    CountingSink first(7), second(5); // outlive the rig's output
    Rig rig;
    rig.setPatch(universes());
    rig.reply(QHostAddress("127.0.0.1"), 100);
    rig.pelkcore.udpTransferOpen = true;
    rig.output.setDatagramSink(&first);
    bool onFirst = true;

    int sent = 0, failed = 0;
    auto pass = [&](int spreadMs, bool output) {
        rig.pelkcore.udpTransferOpen = output;
        rig.flags.spreadMs = spreadMs;
        rig.frame();
        sent += rig.result.datagramsSent;
        failed += rig.result.sendFailures;
        rig.pelkcore.udpTransferOpen = true;
    };
    for (const QChar step : steps) {
        switch (step.toLatin1()) {
        case 'P': pass(60000, true); break;
        case 'I': pass(0, true); break;
        case 'O': pass(0, false); break;
        case 'F': rig.output.flush(); break;
        case 'S':
            onFirst = !onFirst;
            rig.output.setDatagramSink(onFirst ? &first : &second);
            break;
        case 'N': rig.setPatch(universes()); break;
        }
    }
    // The rest leaves, and a pass without output reports it.
    rig.output.flush();
    pass(0, false);

    const int received = first.received + second.received;
    QVERIFY(received > 0);
    QCOMPARE(sent + failed, received);
    QCOMPARE(failed, first.received / 7 + second.received / 5);
}

// The frame loop's passes on their own thread, flushes and sink changes from this one.
void TestOutputFlushCounts::flushesFromAnotherThreadLoseNoCount()
{
    CountingSink first(9), second;
    Rig rig;
    rig.setPatch(universes());
    rig.reply(QHostAddress("127.0.0.1"), 100);
    rig.pelkcore.udpTransferOpen = true;
    rig.output.setDatagramSink(&first);

    constexpr int kFrames = 40;
    std::atomic<int> passes{0};
    int sent = 0, failed = 0;
    std::thread loop([&] {
        LedOutput::FrameFlags flags;
        LedOutput::FrameResult result;
        for (int i = 0; i < kFrames; ++i) {
            flags.spreadMs = i % 3 == 0 ? 0 : 2 + i % 5;
            rig.output.processFrame(rig.frames, rig.stage, flags, result);
            sent += result.datagramsSent;
            failed += result.sendFailures;
            ++passes;
        }
    });
    // Flush and change sinks until the loop is through; each waits for the output
    // lock, so they fall between passes wherever the loop is.
    for (int k = 0; passes.load() < kFrames; ++k) {
        if (k % 4 == 3)
            rig.output.setDatagramSink(k % 8 == 3 ? &second : &first);
        else
            rig.output.flush();
        std::this_thread::yield();
    }
    loop.join();

    rig.output.flush();
    rig.pelkcore.udpTransferOpen = false;
    rig.frame();
    sent += rig.result.datagramsSent;
    failed += rig.result.sendFailures;

    QCOMPARE(sent + failed, first.received + second.received);
    QCOMPARE(failed, first.received / 9);
    QCOMPARE(first.received + second.received, kFrames * kUniverses);
}

QTEST_GUILESS_MAIN(TestOutputFlushCounts)
#include "tst_outputflushcounts.moc"
