// The seam between playback and output: frames of the real frame loop through the LED
// output pass into real recording files (export, live recording, a file-size limit that
// cuts a recording short), onto the wire and into the simulation view; and the patch the
// canvas hands over after an edit.
#include "MainWindow/showpublisher.h"
#include "Patch/labelpatchdisplay_optimized.h"
#include "engine/output/playbackoutput.h"
#include "engine/playback/videoplayerthread.h"
#include "canvasfixture.h"
#include "ledrig.h"
#include "engine/files/safefile.h"
#include "testenv.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>

#include <atomic>
#include <memory>
#include <mutex>

using namespace ledrig;

namespace {

// Publishes the same scene frame for every order, on the playback thread.
class FixedFrameRenderer : public SceneRenderer {
public:
    FixedFrameRenderer(PelkCore& pelkcore, VideoPlayerThread& player, cv::Mat frame)
        : m_pelkcore(pelkcore), m_player(player), m_frame(std::move(frame))
    {
    }
    void startRender(const RenderRequest& request) override
    {
        if (!m_pelkcore.showGate.beginRender(request.generation))
            return;
        m_player.publishFrame(request.scene, request.generation, m_frame, 1);
        m_pelkcore.showGate.endRender();
    }
    void finish() override {}

private:
    PelkCore& m_pelkcore;
    VideoPlayerThread& m_player;
    cv::Mat m_frame;
};

// The output rig (ledrig) with the frame loop in front of it: one layer and one scene
// rendering the rig's frame, the loop's output being the rig's LedOutput pass.
struct Seam {
    Rig rig;
    VideoPlayerThread player{&rig.pelkcore};
    std::unique_ptr<FixedFrameRenderer> renderer;
    std::atomic<int> frames{0};
    int stopAfter = -1; // frames; -1: never
    QTemporaryDir dir;

    // After rig.setPatch(): the loop's scene shows the rig's frame.
    void connectPlayer()
    {
        PelkCore& pelkcore = rig.pelkcore;
        pelkcore.videoEditItems.append(PelkCore::VideoEditItem{});
        pelkcore.videoEditItems[0].selectedWindowIndex = QVector<int>{-1};
        showpublisher::install(pelkcore); // the GUI's show hand-over: the layer plays
        pelkcore.curr_Frames.resize(1);
        player.displayParams.resize(1);
        renderer = std::make_unique<FixedFrameRenderer>(pelkcore, player, rig.frames[0]);
        player.displayParams[0].renderer = renderer.get();
        pelkcore.publishStage(rig.stage);
        pelkcore.videoDelay = 1;
        pelkcore.videoPlay.PlayPause = true;
        FrameOutput output = makeLedFrameOutput(rig.output, pelkcore);
        player.setFrameOutput([this, output](const PlaybackFrame& frame) {
            OutputResult result = output(frame);
            if (++frames == stopAfter)
                player.Stop();
            return result;
        });
    }
    QString path() const { return dir.filePath(QStringLiteral("show.lkmx")); }
    // Records into the real file from now on.
    bool openFile(bool append)
    {
        rig.output.setRecordSink(nullptr);
        if (!rig.output.recordingFile().open(path(), append))
            return false;
        rig.output.resetFrameCounter();
        return true;
    }
    QByteArray fileBytes() const
    {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
    }
    ~Seam() { player.stopAndWait(); }
};

// The ArtDmx packet of a universe (start address 0, dynamic length) whose LEDs are the
// rig's LEDs first .. first + count - 1 with their painted colours, RGB.
QByteArray artDmx(quint8 subUni, int first, int count)
{
    const int length = 3 * count + (3 * count) % 2;
    QByteArray p("Art-Net", 8);
    p += QByteArray::fromHex("0050000e0000");
    p += char(subUni);
    p += char(0);
    p += char(length >> 8);
    p += char(length & 0xFF);
    for (int k = first; k < first + count; ++k) {
        const cv::Vec3b c = colourOf(k); // blue, green, red
        p += char(c[2]);
        p += char(c[1]);
        p += char(c[0]);
    }
    p.resize(18 + length, '\0');
    return p;
}

// The 2-byte stamp of the n-th frame (from 1) since the counter was reset:
// whole seconds of (n + 1) frames at fps frames per second.
QByteArray stamp(int n, int fps)
{
    const int seconds = (n + 1) / fps;
    return QByteArray(1, char(seconds & 0xFF)) + char(seconds >> 8);
}

const QVector<PelkCore::Universe> tivanUniverses()
{
    return {universe({fixture(170)}, 0), universe({fixture(4)}, 1)};
}

} // namespace

class TestPlaybackSeam : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void exportFileHoldsEveryRecord();
    void liveRecordingAppendsWhatGoesOnTheWire();
    void simulationShowsTheSampledColours();
    void fileSizeLimitStopsTheExport();
    void editRepublishesLedPositions();
};

void TestPlaybackSeam::initTestCase()
{
    // A write past the file-size limit fails instead of ending the process.
    safefile::ignoreFileSizeSignal();
}

void TestPlaybackSeam::exportFileHoldsEveryRecord()
{
    // An export of 2 s at 4 FPS: exactly 8 frames of one record per universe, in patch
    // order, each followed by its stamp; the file replaces what was there.
    Seam s;
    s.rig.setPatch(tivanUniverses(), pelk::TIVAN);
    s.connectPlayer();
    s.rig.pelkcore.FPS = 4;
    testenv::writeFile(s.dir, "show.lkmx", QByteArray("an older export"));
    QVERIFY(s.openFile(false));
    std::atomic<int> ends{0};
    connect(&s.player, &VideoPlayerThread::ExtractEnd, &s.player, [&] { ++ends; }, Qt::DirectConnection);

    s.player.startExport(2);
    QTRY_COMPARE_WITH_TIMEOUT(ends.load(), 1, 20000);
    QVERIFY(s.rig.output.recordingFile().close());

    QByteArray expected;
    for (int n = 1; n <= 8; ++n)
        expected += artDmx(0, 0, 170) + stamp(n, 4) + artDmx(1, 170, 4) + stamp(n, 4);
    const QByteArray written = s.fileBytes();
    QCOMPARE(written.size(), expected.size());
    QCOMPARE(testenv::hex(written), testenv::hex(expected));
    // The export counts the packet bytes, not the stamps.
    QCOMPARE(s.player.currDataSize.load(), qint64(8 * (18 + 510 + 18 + 12)));
    QVERIFY(s.rig.datagrams.sent.isEmpty()); // an export sends nothing
}

void TestPlaybackSeam::liveRecordingAppendsWhatGoesOnTheWire()
{
    // Live recording with Art-Net output on: each frame's packets go to the node and,
    // with their stamps, to the end of the recording file.
    Seam s;
    s.rig.setPatch(tivanUniverses(), pelk::TIVAN);
    s.connectPlayer();
    s.rig.pelkcore.FPS = 2;
    s.rig.pelkcore.udpTransferOpen = true;
    const QByteArray earlier = artDmx(0, 0, 170) + stamp(1, 2);
    testenv::writeFile(s.dir, "show.lkmx", earlier);
    QVERIFY(s.openFile(true));
    s.player.isRecord = true;
    s.stopAfter = 5;

    s.player.start();
    QVERIFY(s.player.wait(QDeadlineTimer(20000)));
    QVERIFY(s.rig.output.recordingFile().close());
    s.rig.output.flush(); // the last frame leaves spread over its period

    QByteArray expected = earlier;
    for (int n = 1; n <= 5; ++n)
        expected += artDmx(0, 0, 170) + stamp(n, 2) + artDmx(1, 170, 4) + stamp(n, 2);
    QCOMPARE(testenv::hex(s.fileBytes()), testenv::hex(expected));

    const QVector<SentDatagram>& sent = s.rig.datagrams.sent;
    QCOMPARE(sent.size(), 10);
    for (int i = 0; i < sent.size(); ++i) {
        QCOMPARE(testenv::hex(sent[i].bytes), testenv::hex(i % 2 ? artDmx(1, 170, 4) : artDmx(0, 0, 170)));
        QCOMPARE(sent[i].to, QHostAddress("127.0.0.1"));
        QCOMPARE(sent[i].port, LedOutput::kArtNetPort);
    }
}

void TestPlaybackSeam::simulationShowsTheSampledColours()
{
    Seam s;
    s.rig.setPatch(QVector<PelkCore::Universe>{universe({fixture(5), fixture(3)}, 0)}, pelk::ArtNet);
    s.connectPlayer();
    s.rig.pelkcore.simulatePatch = true;
    QVector<QColor> shown;
    int deliveries = 0;
    connect(&s.player, &VideoPlayerThread::simulateScene, this, [&](const QVector<QColor>& colours) {
        shown = colours;
        ++deliveries;
    });
    s.stopAfter = 3;
    s.player.start();
    QVERIFY(s.player.wait(QDeadlineTimer(20000)));
    QTRY_VERIFY(deliveries > 0);

    QVector<QColor> expected;
    for (int k = 0; k < 8; ++k)
        expected << QColor(colourOf(k)[2], colourOf(k)[1], colourOf(k)[0]);
    QCOMPARE(shown, expected);
}

void TestPlaybackSeam::fileSizeLimitStopsTheExport()
{
    // 20 frames of one 170-LED universe are 10,600 bytes; the process may write files of
    // 4 KiB only. The export stops at the record that does not fit, with a message; the
    // file and the count hold the 7 whole records that were written.
    Seam s;
    s.rig.setPatch(QVector<PelkCore::Universe>{universe({fixture(170)}, 0)}, pelk::TIVAN);
    s.connectPlayer();
    s.rig.pelkcore.FPS = 4;
    QVERIFY(s.openFile(false));
    std::atomic<int> ends{0};
    std::atomic<int> failures{0};
    std::mutex messageMutex;
    QString message;
    connect(&s.player, &VideoPlayerThread::ExtractEnd, &s.player, [&] { ++ends; }, Qt::DirectConnection);
    connect(
        &s.player, &VideoPlayerThread::recordingFailed, &s.player,
        [&](const QString& text) {
            std::lock_guard<std::mutex> lock(messageMutex);
            message = text;
            ++failures;
        },
        Qt::DirectConnection);

    rlimit previous{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &previous), 0);
    rlimit small = previous;
    small.rlim_cur = 4096;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    s.player.startExport(5);
    const bool stopped = QTest::qWaitFor([&] { return failures.load() + ends.load() > 0; }, 20000);
    s.player.cancelExport(); // no export frame runs any more
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &previous), 0);
    QVERIFY(stopped);

    QCOMPARE(failures.load(), 1);
    QCOMPARE(ends.load(), 0);
    QVERIFY(!s.rig.output.recordingFile().isOpen());
    {
        std::lock_guard<std::mutex> lock(messageMutex);
        QVERIFY2(message.startsWith(QStringLiteral("Recording stopped: ")) && message.contains(s.path()),
                 qPrintable(message));
    }
    QByteArray expected;
    for (int n = 1; n <= 7; ++n)
        expected += artDmx(0, 0, 170) + stamp(n, 4);
    QCOMPARE(testenv::hex(s.fileBytes()), testenv::hex(expected));
    QVERIFY(!s.player.videoExtractionMode.load());
}

void TestPlaybackSeam::editRepublishesLedPositions()
{
    // Three LEDs red, green, blue; the patch is exported; then "Delete Pixel" on the
    // middle one. The next datagram carries the two LEDs that are left, with their own
    // colours.
    Rig rig;
    PelkCore& pelkcore = rig.pelkcore;
    LabelPatchDisplay_optimized canvas(&pelkcore, QSize(300, 200));
    canvasedit::makePatch(pelkcore, pelk::ArtNet, 1);
    canvasedit::setFixtures(pelkcore.devices[0].universe[0],
                            canvasedit::fixturesOf({{QPoint(2, 2), QPoint(3, 2), QPoint(4, 2)}}));
    pelkcore.devices[0].universe[0].ipCode = {127, 0, 0, 1};
    canvasedit::showAndPublish(pelkcore, canvas);
    const QImage exported = canvas.getPatch();
    QCOMPARE(exported.size(), QSize(40, 20));
    pelkcore.patchInfo.def_Size = exported.size(); // as the stage sets it when it places the patch

    cv::Mat frame(20, 40, CV_8UC3, cv::Scalar(0, 0, 0));
    frame(cv::Rect(0, 0, 10, 10)).setTo(cv::Scalar(0, 0, 255));  // red under the first LED
    frame(cv::Rect(10, 0, 10, 10)).setTo(cv::Scalar(0, 255, 0)); // green under the second
    frame(cv::Rect(20, 0, 10, 10)).setTo(cv::Scalar(255, 0, 0)); // blue under the third
    rig.frames = {frame};
    rig.stage = StageSnapshot();
    rig.stage.scenes.push_back(StageSnapshot::Scene{QStringLiteral("Display 0"), QRect(0, 0, 40, 20), false});
    rig.stage.stacking = {0};
    rig.stage.hasPatchPanel = true;
    rig.stage.patchRect = QRect(0, 0, 40, 20);
    pelkcore.udpTransferOpen = true;
    rig.reply(QHostAddress("127.0.0.1"), 0);

    rig.frame();
    QCOMPARE(rig.datagrams.sent.size(), 1);
    QCOMPARE(testenv::hex(rig.datagrams.sent.last().bytes.mid(18)), QString("FF 00 00 00 FF 00 00 00 FF 00"));

    canvas.pressedCursorPoint = QPoint(3, 2) * 10 + QPoint(5, 5);
    canvas.removeAction->trigger();
    QCOMPARE(canvasedit::ledCount(pelkcore), 2);

    rig.frame();
    QCOMPARE(rig.datagrams.sent.size(), 2);
    QCOMPARE(testenv::hex(rig.datagrams.sent.last().bytes.mid(18)), QString("FF 00 00 00 00 FF"));
    QCOMPARE(pelkcore.patchSnapshot()->pixelPositions, (QVector<QPoint>{QPoint(0, 0), QPoint(2, 0)}));
}

QTEST_MAIN(TestPlaybackSeam)
#include "tst_playbackseam.moc"
