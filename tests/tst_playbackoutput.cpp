// The frame loop's output seam: a playback frame reaches the LED output pass with the
// published stage and the blocks' white values, and the pass's results come back.
#include "engine/output/playbackoutput.h"
#include "ledrig.h"

#include <QtTest>

using namespace ledrig;

class TestPlaybackOutput : public QObject {
    Q_OBJECT
private slots:
    void frameReachesThePackets();
    void blockWhite_data();
    void blockWhite();
    void exportRecordsAndReturnsTheBytes();
};

namespace {

// One universe of four RGBW LEDs, the stage published, the node fresh.
void prepare(Rig& rig)
{
    rig.setPatch(QVector<PelkCore::Universe>{
        universe({fixture(4, 4, {pelk::R, pelk::G, pelk::B, pelk::W, pelk::N, pelk::N})})});
    rig.core.publishStage(rig.stage);
    rig.reply(QHostAddress("127.0.0.1"), 100);
    rig.core.udpTransferOpen = true;
}

PlaybackFrame playbackFrame(const Rig& rig, QVector<BlockValues> blocks = {})
{
    PlaybackFrame f;
    f.generation = 7;
    f.frames = rig.frames;
    f.sceneBlocks = {blocks};
    return f;
}

} // namespace

void TestPlaybackOutput::frameReachesThePackets()
{
    Rig rig;
    prepare(rig);
    const FrameOutput output = makeLedFrameOutput(rig.output, rig.core);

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
    const FrameOutput output = makeLedFrameOutput(rig.output, rig.core);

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
    rig.core.publishStage(rig.stage);
    const FrameOutput output = makeLedFrameOutput(rig.output, rig.core);

    PlaybackFrame f = playbackFrame(rig);
    f.exportMode = true;
    const OutputResult result = output(f);

    QCOMPARE(rig.records.records.size(), 1);
    QVERIFY(result.bytesWritten > 0);
    QVERIFY(result.patchImage.isNull());
}

QTEST_GUILESS_MAIN(TestPlaybackOutput)
#include "tst_playbackoutput.moc"
