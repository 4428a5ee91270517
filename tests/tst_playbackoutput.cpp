// The frame loop's output seam: a playback frame reaches the LED output pass with the
// published stage and the blocks' white values, and the pass's results come back.
#include "engine/output/playbackoutput.h"
#include "ledrig.h"

#include <QElapsedTimer>
#include <QtTest>

#include <mutex>

using namespace ledrig;

class TestPlaybackOutput : public QObject {
    Q_OBJECT
private slots:
    void frameReachesThePackets();
    void blockWhite_data();
    void blockWhite();
    void exportRecordsAndReturnsTheBytes();
    void aPacedFrameLeavesSpreadOverItsPeriod_data();
    void aPacedFrameLeavesSpreadOverItsPeriod();
};

namespace {

// One universe of four RGBW LEDs, the stage published, the node fresh.
void prepare(Rig& rig)
{
    rig.setPatch(QVector<PelkCore::Universe>{
        universe({fixture(4, 4, {pelk::R, pelk::G, pelk::B, pelk::W, pelk::N, pelk::N})})});
    rig.pelkcore.publishStage(rig.stage);
    rig.reply(QHostAddress("127.0.0.1"), 100);
    rig.pelkcore.udpTransferOpen = true;
}

PlaybackFrame playbackFrame(const Rig& rig, QVector<BlockValues> blocks = {})
{
    PlaybackFrame f;
    f.generation = 7;
    f.frames = rig.frames;
    f.sceneBlocks = {blocks};
    return f;
}

// Records what the output's sender thread sends and when, for the test thread.
class TimedSink : public DatagramSink {
public:
    qint64 send(const char* data, qint64 size, const QHostAddress& to, quint16) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_sent.append(QByteArray(data, int(size)));
        m_to.append(to);
        m_atMs.append(m_clock.elapsed());
        return size;
    }
    int count() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return int(m_sent.size());
    }
    // Copies: only once the sender is done (their shared data's counts are not
    // synchronised with a sender still appending).
    QVector<QByteArray> sent() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_sent;
    }
    QVector<qint64> atMs() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_atMs;
    }
    QVector<QHostAddress> to() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_to;
    }
    void start() { m_clock.start(); }

private:
    mutable std::mutex m_mutex;
    QVector<QByteArray> m_sent;
    QVector<qint64> m_atMs;
    QVector<QHostAddress> m_to;
    QElapsedTimer m_clock;
};

} // namespace

void TestPlaybackOutput::frameReachesThePackets()
{
    Rig rig;
    prepare(rig);
    const FrameOutput output = makeLedFrameOutput(rig.output, rig.pelkcore);

    const OutputResult result = output(playbackFrame(rig));

    QCOMPARE(rig.datagrams.sent.size(), 1);
    const QByteArray& d = rig.datagrams.sent[0].bytes;
    for (int k = 0; k < 4; ++k) {
        QCOMPARE(quint8(d[18 + 4 * k]), colourOf(k)[2]); // red
        QCOMPARE(quint8(d[18 + 4 * k + 1]), colourOf(k)[1]);
        QCOMPARE(quint8(d[18 + 4 * k + 2]), colourOf(k)[0]);
    }
    QVERIFY(!result.patchImage.isNull());
    QCOMPARE(result.bytesWritten, 0);
}

void TestPlaybackOutput::blockWhite_data()
{
    QTest::addColumn<QVector<BlockValues>>("blocks");
    QTest::addColumn<int>("white"); // 0: the LED's own white, the least of its colours

    BlockValues on;
    on.AppendedW = 120;
    on.whiteChannelState = true;
    BlockValues stronger = on;
    stronger.AppendedW = 200;
    BlockValues off = stronger;
    off.AppendedW = 250;
    off.whiteChannelState = false;

    QTest::newRow("no block") << QVector<BlockValues>{} << 0;
    QTest::newRow("one block on") << QVector<BlockValues>{on} << 120;
    QTest::newRow("strongest of the blocks on") << QVector<BlockValues>{on, stronger, off} << 200;
    QTest::newRow("switched off") << QVector<BlockValues>{off} << 0;
}

void TestPlaybackOutput::blockWhite()
{
    QFETCH(QVector<BlockValues>, blocks);
    QFETCH(int, white);
    Rig rig;
    prepare(rig);
    const FrameOutput output = makeLedFrameOutput(rig.output, rig.pelkcore);

    output(playbackFrame(rig, blocks));

    QCOMPARE(rig.datagrams.sent.size(), 1);
    for (int k = 0; k < 4; ++k) {
        const cv::Vec3b c = colourOf(k);
        const int expected = white > 0 ? white : std::min({c[0], c[1], c[2]});
        QCOMPARE(int(quint8(rig.datagrams.sent[0].bytes[18 + 4 * k + 3])), expected);
    }
}

void TestPlaybackOutput::exportRecordsAndReturnsTheBytes()
{
    Rig rig;
    prepare(rig);
    rig.setPatch(QVector<PelkCore::Universe>{universe({fixture(4)})}, pelk::TIVAN);
    rig.pelkcore.publishStage(rig.stage);
    const FrameOutput output = makeLedFrameOutput(rig.output, rig.pelkcore);

    PlaybackFrame f = playbackFrame(rig);
    f.exportMode = true;
    const OutputResult result = output(f);

    QCOMPARE(rig.records.records.size(), 1);
    QVERIFY(result.bytesWritten > 0);
    QVERIFY(result.patchImage.isNull());
}

void TestPlaybackOutput::aPacedFrameLeavesSpreadOverItsPeriod_data()
{
    QTest::addColumn<bool>("newPatch");
    QTest::newRow("one frame") << false;
    QTest::newRow("a new patch and its frame right after") << true;
}

// A live frame's datagrams leave spread over the loop's period, in the order and
// with the bytes of a frame sent at once; the pass does not wait for them. A new
// patch does not hurry them: they keep their pace and their node, and the new
// patch's frame follows them.
void TestPlaybackOutput::aPacedFrameLeavesSpreadOverItsPeriod()
{
    QFETCH(bool, newPatch);
    TimedSink timed; // outlives the rig's output and its sender
    Rig rig;
    constexpr int kUniverses = 40;
    auto universes = [](std::array<int, 4> ip) {
        QVector<PelkCore::Universe> list;
        for (int u = 0; u < kUniverses; ++u)
            list << universe({fixture(4)}, quint8(u), 0, ip);
        return list;
    };
    rig.setPatch(universes({127, 0, 0, 1}));
    rig.pelkcore.publishStage(rig.stage);
    rig.reply(QHostAddress("127.0.0.1"), 100);
    rig.reply(QHostAddress("127.0.0.3"), 100);
    rig.pelkcore.udpTransferOpen = true;
    const FrameOutput output = makeLedFrameOutput(rig.output, rig.pelkcore);

    output(playbackFrame(rig)); // no period: sent at once
    QCOMPARE(rig.datagrams.sent.size(), kUniverses);

    rig.output.setDatagramSink(&timed);
    PlaybackFrame paced = playbackFrame(rig);
    paced.periodMs = 1000;
    timed.start();
    output(paced);
    QVERIFY(timed.count() < kUniverses);
    int frames = 1;
    if (newPatch) {
        rig.setPatch(universes({127, 0, 0, 3}));
        PlaybackFrame next = playbackFrame(rig);
        next.periodMs = 1000;
        output(next);
        ++frames;
    }
    QTRY_COMPARE_WITH_TIMEOUT(timed.count(), frames * kUniverses, 20000);
    rig.output.flush();

    const QVector<QByteArray> sent = timed.sent();
    const QVector<QHostAddress> to = timed.to();
    for (int i = 0; i < frames * kUniverses; ++i) {
        QCOMPARE(sent[i], rig.datagrams.sent[i % kUniverses].bytes);
        QCOMPARE(to[i], QHostAddress(i < kUniverses ? "127.0.0.1" : "127.0.0.3"));
    }
    // Batches leave no earlier than they are due: the first frame's last well after
    // its first.
    const QVector<qint64> at = timed.atMs();
    QVERIFY2(at[kUniverses - 1] - at.first() >= 400, qPrintable(QString::number(at[kUniverses - 1] - at.first())));
}

QTEST_GUILESS_MAIN(TestPlaybackOutput)
#include "tst_playbackoutput.moc"
