// Send failures reach the user without flooding: the log throttle per kind of error,
// and the playback thread telling the GUI once when output starts failing and once
// when it recovers, while playback goes on.
#include "engine/output/errorlogthrottle.h"
#include "showrig.h"
#include "testenv.h"

#include <QSignalSpy>
#include <QtTest>

#include <cerrno>

namespace {
// Fails every datagram while `failing` is set, as a send without a route does.
class SwitchableSink : public DatagramSink {
public:
    std::atomic<bool> failing{true};
    qint64 send(const char*, qint64 size, const QHostAddress&, quint16) override
    {
        if (failing) {
            errno = ENETUNREACH;
            return -1;
        }
        return size;
    }
};
} // namespace

class TestOutputFailures : public QObject {
    Q_OBJECT
private slots:
    void throttleLogsEachKindOncePerInterval();
    void playbackReportsFailingAndRecovering();
};

void TestOutputFailures::throttleLogsEachKindOncePerInterval()
{
    qint64 now = 0;
    ErrorLogThrottle throttle([&] { return now; });
    int repeats = -1;
    QVERIFY(throttle.due(ENETUNREACH, repeats));
    QCOMPARE(repeats, 0);
    for (int i = 0; i < 33000; ++i) {
        now = i / 33;
        QVERIFY(!throttle.due(ENETUNREACH, repeats));
    }
    QVERIFY(throttle.due(EPERM, repeats)); // another error is logged at once
    QCOMPARE(repeats, 0);
    now = 1000;
    QVERIFY(throttle.due(ENETUNREACH, repeats));
    QCOMPARE(repeats, 33000);
    QVERIFY(!throttle.due(ENETUNREACH, repeats));
    now = 2500;
    QVERIFY(throttle.due(ENETUNREACH, repeats));
    QCOMPARE(repeats, 1);

    // The text is built only for a line that is logged.
    int built = 0;
    for (int i = 0; i < 100; ++i)
        throttle.report(EACCES, [&] { ++built; return QStringLiteral("Write error: test"); });
    QCOMPARE(built, 1);
}

void TestOutputFailures::playbackReportsFailingAndRecovering()
{
    // Made before the show, so it outlives the output's sender: a frame spread over
    // its period may still be leaving when playback stops.
    SwitchableSink sink;
    showrig::Show show(QVector<PelkCore::Universe>{ledrig::universe({ledrig::fixture(2)}, 0),
                                                   ledrig::universe({ledrig::fixture(2)}, 1)},
                       pelk::TIVAN);
    show.rig.output.setDatagramSink(&sink);
    show.rig.pelkcore.udpTransferOpen = true;
    // Queued into this thread: the playback thread emits, the test reads.
    QList<QVariantList> changes;
    QObject receiver; // gone before the list, with any event still pending for it
    connect(&show.player, &VideoPlayerThread::outputFailing, &receiver,
            [&changes](bool failing, int count) { changes.append({failing, count}); }, Qt::QueuedConnection);
    show.rig.pelkcore.videoPlay.PlayPause = true;
    show.player.start();

    QTRY_COMPARE(changes.count(), 1);
    QCOMPARE(changes[0][0].toBool(), true);
    // The failures the pass reported: datagrams of the frames before it, which leave
    // spread over their periods (a frame's two, or parts of two frames).
    QVERIFY2(changes[0][1].toInt() >= 1 && changes[0][1].toInt() <= 4, qPrintable(changes[0][1].toString()));
    const int frames = show.frames;
    QVERIFY(testenv::waitUntil([&] { return show.frames > frames + 50; }));
    QCOMPARE(changes.count(), 1); // not once per frame

    sink.failing = false;
    QTRY_COMPARE(changes.count(), 2);
    QCOMPARE(changes[1][0].toBool(), false);
    show.player.stopAndWait();
}

QTEST_MAIN(TestOutputFailures)
#include "tst_outputfailures.moc"
