// The output pass through the real sinks: datagrams through the model's socket to a
// plain UDP receiver on loopback, records into a real recording file, and frames
// sent from worker threads while the GUI side changes switches, patch, stage and
// replies.
#include "ledrig.h"
#include "testenv.h"

#include <QNetworkProxyFactory>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>

#include <atomic>
#include <thread>

using namespace ledrig;

namespace {
// A receiver and the model's sending socket on loopback, with the rig's output
// sending through the model (its default sink) to the receiver's port.
struct Loopback {
    QUdpSocket receiver;
    QUdpSocket sender;
    bool connect(Rig& rig)
    {
        if (!receiver.bind(QHostAddress::LocalHost, 0) || !sender.bind(QHostAddress::LocalHost, 0))
            return false;
        rig.pelkcore.attachUdpSocket(&sender);
        rig.output.setDatagramSink(nullptr);
        rig.output.setArtNetPort(receiver.localPort());
        return true;
    }
};
} // namespace

class TestLedOutputIo : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void datagramsReachLoopbackReceiver();
    void recordsGoIntoTheFile();
    void framesFromWorkersWhileGuiChangesEverything();
};

void TestLedOutputIo::initTestCase()
{
    // Loopback only: no system proxy lookup (it runs on a thread of the proxy library).
    QNetworkProxyFactory::setUseSystemConfiguration(false);
}

void TestLedOutputIo::datagramsReachLoopbackReceiver()
{
    Rig rig;
    Loopback net;
    QVERIFY(net.connect(rig));
    QUdpSocket& receiver = net.receiver;
    auto u2 = universe({fixture(7)}, 2, 10);
    u2.subItemVariables.Subnet = 1;
    rig.setPatch(QVector<PelkCore::Universe>{universe({fixture(3)}, 0), universe({fixture(170)}, 1), u2});
    rig.reply(QHostAddress("127.0.0.1"), 1000);
    rig.pelkcore.udpTransferOpen = true;
    rig.frame();
    QCOMPARE(rig.result.datagramsSent, 3);
    QCOMPARE(rig.result.sendFailures, 0);

    QVector<QByteArray> received;
    QElapsedTimer waited;
    waited.start();
    while (received.size() < 3 && waited.elapsed() < 10000) {
        if (!receiver.hasPendingDatagrams() && !receiver.waitForReadyRead(1000))
            continue;
        while (receiver.hasPendingDatagrams()) {
            QByteArray d(int(receiver.pendingDatagramSize()), '\0');
            QHostAddress from;
            receiver.readDatagram(d.data(), d.size(), &from);
            QCOMPARE(from, QHostAddress("127.0.0.1"));
            received << d;
        }
    }
    QCOMPARE(received.size(), 3);

    // The same frame through a recording sink gives the same bytes.
    rig.output.setDatagramSink(&rig.datagrams);
    rig.output.resetFrameCounter();
    rig.frame();
    QCOMPARE(rig.datagrams.sent.size(), 3);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(testenv::hex(received[i]), testenv::hex(rig.datagrams.sent[i].bytes));
    QCOMPARE(testenv::hex(received[2].left(18)), QString("41 72 74 2D 4E 65 74 00 00 50 00 0E 00 00 12 00 00 20"));
    QCOMPARE(received[1].size(), 18 + 510);
}

void TestLedOutputIo::recordsGoIntoTheFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("show.lkmx");
    Rig rig;
    FileRecordSink& file = rig.output.recordingFile();
    rig.output.setRecordSink(nullptr); // the default: the output's recording file
    rig.setPatch(QVector<PelkCore::Universe>{universe({fixture(2)}, 0), universe({fixture(1)}, 1)}, pelk::TIVAN);
    rig.pelkcore.FPS = 1;

    QVERIFY(!file.open(dir.filePath("missing/show.lkmx"), false));
    rig.flags.exportMode = true;
    rig.frame(); // no file: nothing written, nothing counted
    QCOMPARE(rig.result.recordedBytes, qint64(0));

    // Export: truncates, two frames.
    testenv::writeFile(dir, "show.lkmx", QByteArray("old contents"));
    QVERIFY(file.open(path, false));
    rig.output.resetFrameCounter();
    rig.frame();
    rig.frame();
    QCOMPARE(rig.result.recordedBytes, qint64(24 + 22));
    file.close();

    // Live recording appends one more frame.
    QVERIFY(file.open(path, true));
    rig.flags.exportMode = false;
    rig.flags.isRecord = true;
    rig.frame();
    file.close();
    rig.frame(); // closed: nothing more

    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Frames 1, 2 and 3 at FPS 1 carry the stamps 2, 3 and 4.
    QByteArray expected;
    for (int stamp : {2, 3, 4}) {
        rig.records.records.clear();
        rig.output.setRecordSink(&rig.records);
        rig.pelkcore.time = quint32(stamp - 2);
        rig.frame();
        QCOMPARE(rig.records.records.size(), 2);
        for (const QByteArray& r : rig.records.records)
            expected += r;
    }
    QCOMPARE(testenv::hex(bytes), testenv::hex(expected));
    QCOMPARE(testenv::hex(bytes.mid(24, 2)), QString("02 00"));
}

void TestLedOutputIo::framesFromWorkersWhileGuiChangesEverything()
{
    QTemporaryDir dir;
    Rig rig;
    Loopback net;
    QVERIFY(net.connect(rig));
    QUdpSocket& receiver = net.receiver;
    FileRecordSink& file = rig.output.recordingFile();
    rig.output.setRecordSink(nullptr);
    rig.output.setClock([] { return QDateTime::currentMSecsSinceEpoch(); });
    rig.setPatch(QVector<PelkCore::Universe>{universe({fixture(40)}, 0), universe({fixture(20)}, 1)}, pelk::TIVAN);
    rig.pelkcore.publishStage(rig.stage);
    const QVector<cv::Mat> frames = rig.frames;
    const PelkCore::PatchSnapshot patchCopy = *rig.pelkcore.patchSnapshot();

    constexpr int kFrames = 150;
    std::atomic<int> done{0};
    auto worker = [&](bool preview) {
        LedOutput::FrameFlags flags;
        flags.isRecord = !preview;
        LedOutput::FrameResult result;
        const StageSnapshot previewStage = StageSnapshot::preview(QRect(0, 0, 320, 30), QRect(0, 0, 320, 30));
        for (int i = 0; i < kFrames; ++i) {
            const auto stage = rig.pelkcore.stageSnapshot();
            rig.output.processFrame(frames, preview ? previewStage : *stage, flags, result);
        }
        ++done;
    };
    std::thread player(worker, false);
    std::thread preview(worker, true);

    // The GUI side meanwhile.
    int round = 0;
    while (done.load() < 2) {
        ++round;
        rig.pelkcore.udpTransferOpen = round % 2;
        rig.pelkcore.fullChannelOpen = round % 3 == 0;
        rig.pelkcore.is1024Channel = round % 5 == 0;
        rig.pelkcore.manuelWhiteChannelState = round % 7 == 0;
        rig.pelkcore.simulatePatch = round % 4 == 0;
        if (round % 10 == 0) {
            // Start addresses in and out of the buffer; the family between recording and replies.
            rig.pelkcore.devices[0].universe[0].subItemVariables.startAddress = round % 1100;
            rig.pelkcore.devices[0].deviceType = round % 20 == 0 ? pelk::KUPA : pelk::TIVAN;
            rig.pelkcore.publishPatch();
        }
        StageSnapshot s = rig.stage;
        s.scale = 1.0 + (round % 3);
        s.scenes[0].hidden = round % 6 == 0;
        rig.pelkcore.publishStage(s);
        rig.nowMs = QDateTime::currentMSecsSinceEpoch();
        rig.reply(QHostAddress("127.0.0.1"), 0);
        {
            std::lock_guard<std::mutex> lock(rig.pelkcore.artPollMutex);
            if (rig.pelkcore.ArtPollReplyVec.size() > 50)
                rig.pelkcore.ArtPollReplyVec.clear();
        }
        if (round % 25 == 0) {
            file.open(dir.filePath("live.lkmx"), true);
            rig.output.resetFrameCounter();
        } else if (round % 25 == 12) {
            file.close();
        }
        char drain[2048];
        while (receiver.hasPendingDatagrams())
            receiver.readDatagram(drain, sizeof drain);
        std::this_thread::yield();
    }
    player.join();
    preview.join();
    file.close();
    QVERIFY(round > 0);
    QCOMPARE(int(rig.output.lastColours().size()), patchCopy.pixelPositions.size());
}

QTEST_GUILESS_MAIN(TestLedOutputIo)
#include "tst_ledoutputio.moc"
