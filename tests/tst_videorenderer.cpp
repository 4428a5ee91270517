// The scene renderer: layers of videos, still images and procedural clips composed
// into the scene's frame, block timing (restart, move-on), colour operations, clip
// frames, the camera and capture clips, the hand-over to the panel and the player.
#include "Patch/graphviewpatch.h"
#include "VideoPlayer/videoblockwindow.h"
#include "renderfixture.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <opencv2/core/utils/logger.hpp>
#include <opencv2/videoio.hpp>

#include <mutex>

using namespace renderfixture;
using namespace std::chrono_literals;

// Exercises the scene renderer through RenderFixture, which takes layers, then blocks per layer,
// then an optional scene count. Each test fills blocks with video files, images or clip keys,
// selects them, renders frames and reads pixels back. The helpers turn a pixel into text: bgr
// gives raw channel values, and token names the tagged video frame, clip or black that a frame
// shows, so whole frame sequences compare as string lists. Tests that run the player thread
// collect its output through FrameLog. The metatype declaration lets AnimationSettings be used as
// a QTest data column.
Q_DECLARE_METATYPE(pelk::AnimationSettings)

namespace {

// Formats the pixel as "blue,green,red". An empty frame, a frame that is not 8-bit three-channel,
// or a column or row at or past the edge gives "none", so a failed comparison shows why.
QString bgr(const cv::Mat& frame, int x, int y)
{
    if (frame.empty() || frame.type() != CV_8UC3 || x >= frame.cols || y >= frame.rows)
        return QStringLiteral("none");
    const cv::Vec3b p = frame.at<cv::Vec3b>(y, x);
    return QStringLiteral("%1,%2,%3").arg(p[0]).arg(p[1]).arg(p[2]);
}

bool allBlack(const cv::Mat& frame)
{
    // reshape(1) views the three channels as one, because countNonZero takes single-channel input;
    // this way every byte is counted. An empty frame is not black.
    return !frame.empty() && cv::countNonZero(frame.reshape(1)) == 0;
}

// Only the size is set; every other setting keeps its default, so tests change just the fields
// they need.
pelk::AnimationSettings clipOfSize(int width, int height)
{
    pelk::AnimationSettings s;
    s.width = width;
    s.height = height;
    return s;
}

// A simple-colour clip of 8 x 6 whose frame is (blue, green, red) = (0, 0, red).
pelk::AnimationSettings redClip(int red)
{
    pelk::AnimationSettings s = clipOfSize(8, 6);
    s.simpleSettings.color = QColor(red, 0, 0);
    return s;
}

// Names the frame a tagged video or the red clip shows at (0, 0): "A3" is frame 3 of
// video A (red 40), "B0+5" frame 0 of video B (red 80) with green raised by 5, "C" the
// clip (red 120), "_" black.
QString token(const cv::Mat& frame)
{
    if (frame.empty() || frame.type() != CV_8UC3)
        return QStringLiteral("none");
    const cv::Vec3b p = frame.at<cv::Vec3b>(0, 0);
    // Red 120 is checked first, so the clip is recognised before the tag test. Any other red that
    // is not 40 or 80 is shown as "_" only when the pixel is exactly zero, and as its raw bgr text
    // otherwise, so an unexpected colour shows up in a failure.
    if (p[2] == 120)
        return QStringLiteral("C");
    if (p[2] != 40 && p[2] != 80)
        return p[0] == 0 && p[1] == 0 && p[2] == 0 ? QStringLiteral("_") : bgr(frame, 0, 0);
    // Blue carries the frame number and green the raised amount: (3, 0, 40) gives "A3" and (0, 5,
    // 80) gives "B0+5".
    QString t = QLatin1Char(p[2] == 40 ? 'A' : 'B') + QString::number(p[0]);
    if (p[1])
        t += QLatin1Char('+') + QString::number(p[1]);
    return t;
}

// The tokens of every scene of every frame the player outputs.
class FrameLog {
public:
    // The output callback captures this, so the log must outlive the player's output; each test
    // using it calls stopAndWait before the log goes out of scope.
    explicit FrameLog(VideoPlayerThread& player)
    {
        player.setFrameOutput([this](const PlaybackFrame& frame) {
            QStringList tokens;
            for (const cv::Mat& scene : frame.frames)
                tokens << token(scene);
            // The callback and frames() can run on different threads, so both take the mutex
            // around m_frames.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_frames << tokens;
            // A default OutputResult is returned for every frame, whatever its content.
            return OutputResult{};
        });
    }
    QList<QStringList> frames() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_frames;
    }

private:
    // Mutable so that the const frames() can lock it.
    mutable std::mutex m_mutex;
    QList<QStringList> m_frames;
};

} // namespace

// QtTest runs the private slots in the order they are declared here, so
// orderWhileRenderingIsRenderedNext runs second even though it is defined last. Each _data slot
// supplies the rows for the test slot of the same name.
class TestVideoRenderer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void orderWhileRenderingIsRenderedNext();
    void composesLayersOfVideoImageAndClip();
    void blackScenes_data();
    void blackScenes();
    void colourOperations_data();
    void colourOperations();
    void blockTiming_data();
    void blockTiming();
    void selectingAnotherBlockRestartsEveryVideo();
    void clipFrames_data();
    void clipFrames();
    void storedSettingsThatCannotBeDrawnAreRepaired_data();
    void storedSettingsThatCannotBeDrawnAreRepaired();
    void cameraClipsShareOneCapture();
    void captureFrameFollowsCaptureClips();
    void panelHandOver_data();
    void panelHandOver();
    void emptyPanelSizeLeavesTheFrameAlone();
    void finishWaitsThenClosesVideoFiles();
    void playbackRendersEveryScene();
    void lateRenderIsRefusedAndEditorStateUntouched();
};

void TestVideoRenderer::initTestCase()
{
    // Camera probes of the camera tests print warnings on machines without a camera.
    cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_ERROR);
}

void TestVideoRenderer::composesLayersOfVideoImageAndClip()
{
    QTemporaryDir dir;
    // Four layers of one block each, composed into one scene.
    RenderFixture f(4, 1);
    // Layer 0: an empty block, so the first frame of the list is a placeholder.
    f.select(0, 0);
    // Layer 1: 64 x 48 video, left half red 240, right half (10 k, 50, 0) in frame k.
    const QString video = writeVideo(dir.path(), "layers.avi", 8, 25, QSize(64, 48), [](cv::Mat& m, int k) {
        m(cv::Rect(0, 0, 32, 48)).setTo(cv::Scalar(0, 0, 240));
        m(cv::Rect(32, 0, 32, 48)).setTo(cv::Scalar(10 * k, 50, 0));
    });
    QVERIFY(!video.isEmpty());
    // Block (1, 0) plays the video from 0 s to 10 s, which is longer than the 8 frames of the
    // file, so the five renders below never reach its end.
    f.fill(1, 0, video, 0, 10);
    f.select(1, 0);
    // Layer 2: a 32 x 24 still image, top half green 40, bottom half red 40.
    cv::Mat picture(24, 32, CV_8UC3, cv::Scalar(0, 40, 0));
    picture(cv::Rect(0, 12, 32, 12)).setTo(cv::Scalar(0, 0, 40));
    pelk::AnimationSettings image = clipOfSize(32, 24);
    image.imageSetting.imgFilePath = writeImage(dir.path(), "still.png", picture);
    f.fill(2, 0, clipKey("Image", f.addClip(image)), 0, 100);
    f.select(2, 0);
    // Layer 3: a 16 x 12 simple-colour clip, blue 30.
    pelk::AnimationSettings fill = clipOfSize(16, 12);
    fill.simpleSettings.color = QColor(0, 0, 30);
    f.fill(3, 0, clipKey("SimpleColor", f.addClip(fill)), 0, 100);
    f.select(3, 0);
    f.showStage({QSize(128, 96)});

    // Render k shows video frame k. The empty layer 0 does not hold the video back.
    for (int k = 0; k < 5; ++k) {
        const cv::Mat frame = f.render();
        // These two renders still happen and advance the video; only their pixels are not
        // compared.
        if (k == 2 || k == 3)
            continue;
        QCOMPARE(frame.cols, 128);
        QCOMPARE(frame.rows, 96);
        // The layers are added at the video's size, then the sum is scaled to the panel.
        QCOMPARE(bgr(frame, 10, 10), QStringLiteral("30,40,240"));
        QCOMPARE(bgr(frame, 10, 86), QStringLiteral("30,0,255")); // 240 + 40 saturates
        // In the right half, video blue 10 k plus clip blue 30 gives 10 k + 30, and video green 50
        // plus image green 40 gives 90. For k = 4 that is "70,90,0".
        QCOMPARE(bgr(frame, 118, 10), QStringLiteral("%1,90,0").arg(10 * k + 30));
        QCOMPARE(bgr(frame, 118, 86), QStringLiteral("%1,50,40").arg(10 * k + 30));
    }
}

void TestVideoRenderer::blackScenes_data()
{
    QTest::addColumn<QString>("path"); // of the one selected block; empty: nothing selected
    QTest::newRow("nothing selected") << QString();
    QTest::newRow("empty block") << QStringLiteral("-1");
    QTest::newRow("None clip") << clipKey("None", 0);
    QTest::newRow("clip index past the list") << clipKey("SimpleColor", 5);
    QTest::newRow("video that cannot be opened") << QStringLiteral("/nonexistent/video.avi");
}

void TestVideoRenderer::blackScenes()
{
    QFETCH(QString, path);
    RenderFixture f(1, 1);
    // A drawable red clip sits at index 0, so the rows that come out black do so because of their
    // block, not because the clip list is empty.
    f.addClip(redClip(200));
    if (!path.isEmpty()) {
        f.fill(0, 0, path, 0, 10);
        f.select(0, 0);
    }
    f.showStage({QSize(40, 30)});
    // The second render checks that a black scene stays black once the first frame has set up its
    // state.
    for (int i = 0; i < 2; ++i) {
        const cv::Mat frame = f.render();
        QCOMPARE(frame.cols, 40);
        QCOMPARE(frame.rows, 30);
        QVERIFY(allBlack(frame));
    }
}

void TestVideoRenderer::colourOperations_data()
{
    QTest::addColumn<int>("contrast");
    QTest::addColumn<int>("blue");
    QTest::addColumn<int>("green");
    QTest::addColumn<int>("red");
    QTest::addColumn<QString>("expected"); // from (blue, green, red) = (100, 150, 200)
    // The expected values fit adding the offsets first and then multiplying by 1 + contrast / 255.
    // For blue, (100 + 10) x 1.2 = 132; for red, (200 - 50) x 1.2 = 180.
    QTest::newRow("offsets and gain") << 51 << 10 << 0 << -50 << "132,180,180";
    QTest::newRow("nothing") << 0 << 0 << 0 << 0 << "100,150,200";
    QTest::newRow("below 0 clamps") << 0 << -300 << -150 << 0 << "0,0,200";
    QTest::newRow("above 255 clamps") << 0 << 200 << 0 << 60 << "255,150,255";
    QTest::newRow("gain -255 is black") << -255 << 40 << 40 << 40 << "0,0,0";
    // A gain of 2 turns green 300 and red 400 into 255, while blue 100 becomes 200.
    QTest::newRow("gain 255 doubles") << 255 << 0 << 0 << 0 << "200,255,255";
}

void TestVideoRenderer::colourOperations()
{
    QFETCH(int, contrast);
    QFETCH(int, blue);
    QFETCH(int, green);
    QFETCH(int, red);
    QFETCH(QString, expected);
    cv::Mat frame(2, 3, CV_8UC3, cv::Scalar(100, 150, 200));
    VideoRendererThread::applyMultipleOperations(frame, contrast, blue, green, red);
    QCOMPARE(frame.type(), CV_8UC3);
    // Pixel (2, 1) is the last one of the 3 x 2 frame, so the check also shows that the operation
    // reaches the whole frame.
    QCOMPARE(bgr(frame, 2, 1), expected);
}

void TestVideoRenderer::blockTiming_data()
{
    // One layer. A block is "-" (empty), "C@b,e" (the red-120 clip) or "X:n@b,e[+o]":
    // tagged video X (A or B) of n frames at 25 fps, begin b s, end e s, green offset o.
    QTest::addColumn<QStringList>("blocks");
    QTest::addColumn<bool>("loop");
    QTest::addColumn<bool>("colourOps");
    QTest::addColumn<QStringList>("shown");   // one token per render (see token())
    QTest::addColumn<QString>("changes");     // layerMovedOn reports, "layer,place ..." (the new place)
    QTest::addColumn<QString>("times");       // setCurrTime values, empty: not checked

    // Begin 2 s and end 4 s at 25 fps are frames 50 and 100. Frame 100 is shown, and the next two
    // renders restart at frames 50 and 51.
    QStringList window;
    for (int k = 50; k <= 100; ++k)
        window << QStringLiteral("A%1").arg(k);
    window << "A50" << "A51";
    QTest::newRow("end time restarts at the start frame")
        << QStringList{"A:125@2,4"} << false << false << window << "" << "";
    QTest::newRow("end of file restarts")
        << QStringList{"A:4@0,100"} << false << false
        << QStringList{"A0", "A1", "A2", "A3", "A0", "A1"} << "" << "0.04 0.08 0.12 0.16 0 0.04";
    QTest::newRow("end below running time restarts every frame")
        << QStringList{"A:3@0,-1"} << false << false << QStringList{"A0", "A0", "A0"} << "" << "0 0 0";
    QTest::newRow("looping skips empty blocks and wraps")
        << QStringList{"A:3@0,100", "-", "B:2@0,100"} << true << false
        << QStringList{"A0", "A1", "A2", "B0", "B0", "B1", "A0", "A0", "A1"} << "0,2 0,0" << "";
    QTest::newRow("restart frame gets the colour operations")
        << QStringList{"A:2@0,100+5"} << false << true << QStringList{"A0+5", "A1+5", "A0+5", "A1+5"} << ""
        << "";
    QTest::newRow("move-on frame gets the next block's colour operations")
        << QStringList{"A:1@0,100+5", "B:1@0,100+7"} << true << true
        << QStringList{"A0+5", "B0+7", "B0+7", "A0+5"} << "0,1 0,0" << "";
    QTest::newRow("clip restarts its block time only")
        << QStringList{"C@0,0.1"} << false << false << QStringList{"C", "C", "C", "C", "C"} << ""
        << "0.04 0.08 0.12 0 0.04";
    QTest::newRow("ended clip moves on to a video")
        << QStringList{"C@0,0.1", "A:2@0,100"} << true << false
        << QStringList{"C", "C", "C", "A0", "A0", "A1"} << "0,1" << "";
}

void TestVideoRenderer::blockTiming()
{
    QFETCH(QStringList, blocks);
    QFETCH(bool, loop);
    QFETCH(bool, colourOps);
    QFETCH(QStringList, shown);
    QFETCH(QString, changes);
    QFETCH(QString, times);

    QTemporaryDir dir;
    RenderFixture f(1, blocks.size());
    // 25 fps matches the written videos, so one render advances one file frame and 0.04 s.
    f.pelkcore.FPS = 25;
    f.pelkcore.enableMultipleOperations = colourOps;
    f.player.loopEnable = loop;
    const int clip = f.addClip(redClip(120));
    // Group 1 is the tag, group 2 the frame count, groups 3 and 4 the begin and end seconds, and
    // group 5 the green offset. A "C" block leaves groups 1 and 2 empty.
    const QRegularExpression blockPattern(QStringLiteral("^(?:([AB]):(\\d+)|C)@([-\\d.]+),([-\\d.]+)(?:\\+(\\d+))?$"));
    for (int i = 0; i < blocks.size(); ++i) {
        if (blocks[i] == QLatin1String("-"))
            continue;
        const QRegularExpressionMatch m = blockPattern.match(blocks[i]);
        QVERIFY2(m.hasMatch(), qPrintable(blocks[i]));
        QString path = clipKey("SimpleColor", clip);
        if (!m.captured(1).isEmpty()) {
            const int tag = m.captured(1) == QLatin1String("A") ? 40 : 80;
            path = writeTaggedVideo(dir.path(), QStringLiteral("v%1.avi").arg(i), m.captured(2).toInt(), 25, tag);
        }
        VideoBlockWindow* b = f.fill(0, i, path, m.captured(3).toDouble(), m.captured(4).toDouble());
        // Without "+o", group 5 is empty and toInt gives 0, so that block has no offset.
        b->AppendedG = m.captured(5).toInt();
    }
    f.select(0, 0);
    // Marks block (0, 0) as the viewed one; the setCurrTime reports checked in times are expected
    // for it.
    f.pelkcore.viewBlockIndex = QPoint(0, 0);
    // The spies are attached after setup, so they count only signals from the renders below.
    QSignalSpy moved(f.renderer(), &VideoRendererThread::layerMovedOn);
    QSignalSpy timed(f.renderer(), &VideoRendererThread::setCurrTime);

    QStringList seen;
    for (int r = 0; r < shown.size(); ++r)
        seen << token(f.render());
    QCOMPARE(seen, shown);

    QStringList points;
    for (const QList<QVariant>& args : std::as_const(moved)) {
        QCOMPARE(args.at(0).toInt(), 0); // the scene
        // Argument 1 is the layer and argument 3 the new place; arguments 0 and 2 are not read
        // here.
        points << QStringLiteral("%1,%2").arg(args.at(1).toInt()).arg(args.at(3).toInt());
    }
    QCOMPARE(points.join(QLatin1Char(' ')), changes);
    if (!times.isEmpty()) {
        QStringList values;
        for (const QList<QVariant>& args : std::as_const(timed))
            values << QString::number(args.at(0).toDouble(), 'g', 6);
        QCOMPARE(values.join(QLatin1Char(' ')), times);
    }
}

void TestVideoRenderer::selectingAnotherBlockRestartsEveryVideo()
{
    QTemporaryDir dir;
    RenderFixture f(2, 2);
    // Layer 0 in the blue channel, layer 1 in the green channel, so the sum shows both.
    auto blueVideo = [&](const char* name) {
        return writeVideo(dir.path(), name, 20, 25, QSize(8, 6),
                          [](cv::Mat& m, int k) { m.setTo(cv::Scalar(10 * k, 0, 0)); });
    };
    auto greenVideo = [&](const char* name, int base) {
        return writeVideo(dir.path(), name, 20, 25, QSize(8, 6),
                          [base](cv::Mat& m, int k) { m.setTo(cv::Scalar(0, base + 10 * k, 0)); });
    };
    // A 0.2 s begin at 25 fps is frame 5, so the first render shows blue 50.
    f.fill(0, 0, blueVideo("a.avi"), 0.2, 10); // starts at frame 5
    f.fill(1, 0, greenVideo("b.avi", 0), 0, 10);
    f.fill(1, 1, greenVideo("c.avi", 5), 0.04, 10); // starts at its frame 1
    f.select(0, 0);
    f.select(1, 0);
    // Both layers advance one frame per render: 50/0, then 60/10, then 70/20.
    QCOMPARE(bgr(f.render(), 0, 0), QStringLiteral("50,0,0"));
    QCOMPARE(bgr(f.render(), 0, 0), QStringLiteral("60,10,0"));
    QCOMPARE(bgr(f.render(), 0, 0), QStringLiteral("70,20,0"));
    f.select(1, 1);
    // After the new selection, layer 1 starts c.avi at frame 1 (5 + 10 = 15), and layer 0, which
    // was not reselected, is also back at its begin frame 5.
    QCOMPARE(bgr(f.render(), 0, 0), QStringLiteral("50,15,0"));
    QCOMPARE(bgr(f.render(), 0, 0), QStringLiteral("60,25,0"));
}

void TestVideoRenderer::clipFrames_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QSize>("size");  // invalid: an empty frame
    QTest::addColumn<bool>("black");
    QTest::addColumn<int>("advanced"); // the clip whose running state moved, -1: none
    QTest::newRow("rainbow of entry 2 at its own size") << clipKey("Rainbow", 2) << QSize(40, 20) << false << 2;
    QTest::newRow("simple colour") << clipKey("SimpleColor", 1) << QSize(30, 10) << false << -1;
    QTest::newRow("None") << clipKey("None", 1) << QSize() << false << -1;
    QTest::newRow("audio spectrum draws nothing") << clipKey("AudioSpectrum", 1) << QSize(30, 10) << true << -1;
    QTest::newRow("interactive spectrum draws nothing") << clipKey("InteractiveSpectrum", 0) << QSize(20, 10) << true
                                                        << -1;
    QTest::newRow("unknown kind draws nothing") << clipKey("Fireworks", 0) << QSize(20, 10) << true << -1;
    // The key is written out by hand, not built with clipKey, to give an index that is not a
    // number; the row expects clip 0's 20 x 10 frame.
    QTest::newRow("index not a number reads 0") << QStringLiteral("Rainbow:xTalumoxAnim") << QSize(20, 10) << false
                                                << 0;
    QTest::newRow("index past the list") << clipKey("Rainbow", 3) << QSize() << false << -1;
    QTest::newRow("negative index") << clipKey("Rainbow", -1) << QSize() << false << -1;
    QTest::newRow("unreadable image is black") << clipKey("Image", 1) << QSize(30, 10) << true << -1;
}

void TestVideoRenderer::clipFrames()
{
    QFETCH(QString, key);
    QFETCH(QSize, size);
    QFETCH(bool, black);
    QFETCH(int, advanced);
    RenderFixture f(1, 1);
    // Clip 0 is 20 x 10 with defaults, clip 1 is 30 x 10 with colour (10, 20, 30) and an image
    // path that does not exist, and clip 2 is 40 x 20. Each row's key selects one of these three
    // entries.
    f.addClip(clipOfSize(20, 10));
    pelk::AnimationSettings second = clipOfSize(30, 10);
    second.simpleSettings.color = QColor(10, 20, 30);
    second.imageSetting.imgFilePath = QStringLiteral("/nonexistent/picture.png");
    f.addClip(second);
    f.addClip(clipOfSize(40, 20));
    // A marker value: after CreateFrame, only the entry whose offset changed from 7.0 was
    // advanced.
    for (int i = 0; i < f.pelkcore.animations_D.size(); ++i)
        f.pelkcore.animations_D[i].rainbow_phaseOffset = 7.0;

    VideoPlayerThread::captures record;
    record.path = key.toStdString();
    // The record's path is set to the key itself before the key is passed to CreateFrame.
    const cv::Mat frame = f.renderer()->CreateFrame(key, &record, 0);
    if (!size.isValid()) {
        // An invalid size in the row means CreateFrame gives an empty Mat. This happens for None
        // and for indices outside 0..2.
        QVERIFY(frame.empty());
    } else {
        QCOMPARE(frame.type(), CV_8UC3);
        QCOMPARE(frame.cols, size.width());
        QCOMPARE(frame.rows, size.height());
        QCOMPARE(allBlack(frame), black);
    }
    if (key.startsWith(QLatin1String("SimpleColor")))
        QCOMPARE(bgr(frame, 0, 0), QStringLiteral("30,20,10"));
    for (int i = 0; i < f.pelkcore.animations_D.size(); ++i)
        QCOMPARE(f.pelkcore.animations_D[i].rainbow_phaseOffset != 7.0, i == advanced);
}

void TestVideoRenderer::storedSettingsThatCannotBeDrawnAreRepaired_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<pelk::AnimationSettings>("settings");
    // Every case starts from a 40 x 30 clip, so each render must come out exactly 40 x 30.
    pelk::AnimationSettings s = clipOfSize(40, 30);
    pelk::AnimationSettings stepper = s;
    stepper.stepperSetting.lowerVel = 20;
    stepper.stepperSetting.upperVel = 20;
    QTest::newRow("stepper with an empty speed range") << "Stepper" << stepper;
    pelk::AnimationSettings rays = s;
    // The 100 rays are more than the clip's 30 rows.
    rays.raySetting.rayNumber = 100; // more rays than rows
    QTest::newRow("more rays than rows") << "Ray" << rays;
    pelk::AnimationSettings wave = s;
    wave.waveSetting.fountainNumb = 0;
    wave.waveSetting.waveLenght = 0;
    QTest::newRow("wave without columns") << "Wave" << wave;
    pelk::AnimationSettings bubbles = s;
    bubbles.bubbleSetting.UpVelocity = 0;
    bubbles.bubbleSetting.UpRadius = 0;
    QTest::newRow("bubbles without ranges") << "BubbleImage" << bubbles;
    pelk::AnimationSettings graph = s;
    graph.sinCosGraphSetting.SinThickness = 0;
    graph.sinCosGraphSetting.Sinfrequency = 0;
    QTest::newRow("sine of thickness 0") << "SinCosGraph" << graph;
    pelk::AnimationSettings rainbow = s;
    rainbow.rainbowSetting.colors.clear();
    QTest::newRow("rainbow without colours") << "Rainbow" << rainbow;
    pelk::AnimationSettings cross = s;
    cross.crossLineSetting.distBtwLines = 0;
    cross.crossLineSetting.speedFactor = 0.0;
    QTest::newRow("cross lines that never leave") << "CrossLine" << cross;
}

void TestVideoRenderer::storedSettingsThatCannotBeDrawnAreRepaired()
{
    QFETCH(QString, kind);
    QFETCH(pelk::AnimationSettings, settings);
    RenderFixture f(1, 1);
    f.fill(0, 0, clipKey(kind, f.addClip(settings)), 0, 100);
    f.select(0, 0);
    // Thirty renders give the repaired settings time to go wrong over several frames, not just the
    // first one.
    for (int i = 0; i < 30; ++i) {
        const cv::Mat frame = f.render();
        QCOMPARE(frame.type(), CV_8UC3);
        QCOMPARE(frame.cols, 40);
        QCOMPARE(frame.rows, 30);
    }
    // Clip 0 is the only clip in every row. Its cross-line list must stay bounded however long the
    // lines take to leave.
    QVERIFY(f.pelkcore.animations_D[0].crossLines.size() <= 10000);
}

void TestVideoRenderer::cameraClipsShareOneCapture()
{
    QTemporaryDir dir;
    // One layer with one block, shown in two scenes, so two renderers use the same camera clip.
    RenderFixture f(1, 1, 2);
    f.fill(0, 0, clipKey("Camera", f.addClip(clipOfSize(8, 6))), 0, 100);
    f.select(0, 0, 0);
    f.select(0, 0, 1);
    // A video file stands in for the camera: the renderers read whatever capture is open.
    const QString camera = writeTaggedVideo(dir.path(), "camera.avi", 6, 25, 40);
    // The file is opened as the player's capture directly, so no real camera is touched.
    QVERIFY(f.player.cap.open(camera.toStdString(), cv::CAP_FFMPEG));
    // The scenes take turns reading one capture, so the frame number climbs across them: scene 0
    // gets A0, scene 1 gets A1, and scene 0 gets A2.
    QCOMPARE(token(f.render(0)), QStringLiteral("A0"));
    QCOMPARE(token(f.render(1)), QStringLiteral("A1"));
    QCOMPARE(token(f.render(0)), QStringLiteral("A2"));

    // The GUI closes the camera; a camera that cannot be opened shows nothing.
    {
        std::lock_guard<std::mutex> lock(f.player.capMutex);
        f.player.cap.release();
    }
    // An index that cannot be opened means the next camera render in scene 1 has no capture and
    // comes out black.
    f.pelkcore.cameraIndex = 9999;
    QVERIFY(allBlack(f.render(1)));
}

void TestVideoRenderer::captureFrameFollowsCaptureClips()
{
    // Playback wants the capture frame while any scene plays a screen-capture clip,
    // and says so once per change.
    RenderFixture f(2, 1, 2);
    const int clip = f.addClip(clipOfSize(8, 6));
    f.fill(0, 0, clipKey("SimpleColor", clip), 0, 100);
    f.fill(1, 0, clipKey("CaptureScreen", clip), 0, 100);
    f.select(0, 0, 0);
    // Layer 1's block (0) is selected only in scene 1, so the capture clip plays there and the
    // simple colour plays in scene 0.
    f.select(1, 0, 1); // the capture clip plays in the second scene
    f.pelkcore.videoDelay = 1;
    f.pelkcore.videoPlay.PlayPause = true;
    QSignalSpy wanted(&f.player, &VideoPlayerThread::showCaptureFrame);
    auto wishes = [&] {
        QStringList s;
        for (const QList<QVariant>& args : std::as_const(wanted))
            s << (args.at(0).toBool() ? "show" : "hide");
        return s.join(QLatin1Char(' '));
    };

    f.player.start();
    // The first render pass of the running player must report "show" once. The timeout allows for
    // a slow start.
    QTRY_COMPARE_WITH_TIMEOUT(wishes(), QStringLiteral("show"), 20000);

    // The capture block leaves its scene: the frame is hidden.
    {
        // The unselect and the refresh happen while the PauseScope is held; leaving the block ends
        // the pause.
        ShowListGate::PauseScope pause(f.pelkcore.showGate);
        // -1 unselects layer 1 in scene 1, so no scene plays a capture clip any more.
        f.pelkcore.videoEditItems[1].selectedWindowIndex[1] = -1;
        f.pelkcore.refreshShow();
    }
    QTRY_COMPARE_WITH_TIMEOUT(wishes(), QStringLiteral("show hide"), 20000);
    f.player.stopAndWait();
    // After stopping, there must be no further report, so "hide" is not repeated and stopping does
    // not add one.
    QCOMPARE(wishes(), QStringLiteral("show hide"));
}

void TestVideoRenderer::panelHandOver_data()
{
    QTest::addColumn<bool>("hideBackground");
    QTest::addColumn<bool>("exporting");
    QTest::newRow("shown") << false << false;
    QTest::newRow("background hidden") << true << false;
    QTest::newRow("exporting") << false << true;
}

void TestVideoRenderer::panelHandOver()
{
    QFETCH(bool, hideBackground);
    QFETCH(bool, exporting);
    QTemporaryDir dir;
    RenderFixture f(1, 2);
    // The panel starts with a 20 x 10 grey image, so each mode shows whether the renderer replaced
    // it, cleared it or left it alone.
    GraphViewPatch panel(QSize(500, 500));
    f.pelkcore.lbl_Displays << &panel;
    QImage before(20, 10, QImage::Format_RGBA8888);
    before.fill(QColor(9, 9, 9, 255));
    panel.setImage(before);
    f.pelkcore.hideVideoBackground = hideBackground;
    f.player.videoExtractionMode = exporting;
    f.player.loopEnable = true;
    // Two one-frame videos with looping: the second render ends a's file and moves on to b.
    f.fill(0, 0, writeTaggedVideo(dir.path(), "a.avi", 1, 25, 40), 0, 100);
    f.fill(0, 1, writeTaggedVideo(dir.path(), "b.avi", 1, 25, 80), 0, 100);
    f.select(0, 0);
    f.pelkcore.viewBlockIndex = QPoint(0, 0);
    f.showStage({QSize(16, 12)});
    QSignalSpy moved(f.renderer(), &VideoRendererThread::layerMovedOn);
    QSignalSpy timed(f.renderer(), &VideoRendererThread::setCurrTime);

    f.render();
    const cv::Mat frame = f.render(); // moves on to b
    QCOMPARE(token(frame), QStringLiteral("B0"));

    const QImage shown = panel.image();
    if (exporting) {
        // While exporting, the panel and both signals are left untouched.
        QCOMPARE(shown, before);
        QCOMPARE(moved.count(), 0);
        QCOMPARE(timed.count(), 0);
    } else if (hideBackground) {
        QCOMPARE(shown.size(), before.size());
        QCOMPARE(shown.format(), before.format());
        // With the background hidden, the old 20 x 10 image keeps its size and format, but every
        // byte, alpha included, becomes 0.
        QVERIFY(std::all_of(shown.constBits(), shown.constBits() + shown.sizeInBytes(), [](uchar b) { return b == 0; }));
    } else {
        QCOMPARE(shown.size(), QSize(16, 12));
        // The panel gets the 16 x 12 scene frame converted to RGB, so b's red tag 80 reads as
        // QColor(80, 0, 0).
        QCOMPARE(shown.pixelColor(3, 3), QColor(80, 0, 0));
        QCOMPARE(moved.count(), 1);
        QCOMPARE(timed.count(), 1); // block (0, 0) is viewed only before it moves on
    }
    // The frame handed to the player is the scene's frame in every mode.
    QCOMPARE(frame.cols, 16);
    // panel is destroyed before f, so its pointer is removed from the list that f's core still
    // holds.
    f.pelkcore.lbl_Displays.clear();
}

void TestVideoRenderer::emptyPanelSizeLeavesTheFrameAlone()
{
    RenderFixture f(1, 1);
    f.fill(0, 0, clipKey("SimpleColor", f.addClip(redClip(200))), 0, 100);
    f.select(0, 0);
    // A 0 x 0 stage size means the frame is not scaled, so it keeps the clip's 8 x 6 size and its
    // colour.
    f.showStage({QSize(0, 0)});
    const cv::Mat frame = f.render();
    QCOMPARE(frame.cols, 8);
    QCOMPARE(frame.rows, 6);
    QCOMPARE(bgr(frame, 0, 0), QStringLiteral("0,0,200"));
}

void TestVideoRenderer::finishWaitsThenClosesVideoFiles()
{
    QTemporaryDir dir;
    RenderFixture f(1, 1);
    f.fill(0, 0, writeTaggedVideo(dir.path(), "a.avi", 3, 25, 40), 0, 100);
    f.select(0, 0);
    QCOMPARE(token(f.render()), QStringLiteral("A0"));
    // Holding the shared_ptr keeps the decoder object alive after finish() empties videoCaptures,
    // so its closed state can still be read.
    const std::shared_ptr<VideoDecoder> file = f.player.displayParams[0].videoCaptures.value(0).capture;
    QVERIFY(file && file->isOpened());

    VideoRendererThread* renderer = f.renderer();
    QVERIFY(renderer->isRunning());
    // finish() returns with the thread stopped, the decoder closed and the capture map empty, as
    // the checks below show.
    renderer->finish();
    QVERIFY(!renderer->isRunning());
    QVERIFY(!file->isOpened());
    QVERIFY(f.player.displayParams[0].videoCaptures.isEmpty());
    renderer->startRender(f.request()); // nothing runs after finish()
    QVERIFY(!renderer->isRunning());
}

void TestVideoRenderer::playbackRendersEveryScene()
{
    QTemporaryDir dir;
    RenderFixture f(1, 2, 2);
    f.fill(0, 0, clipKey("SimpleColor", f.addClip(redClip(120))), 0, 100);
    f.fill(0, 1, writeTaggedVideo(dir.path(), "a.avi", 50, 25, 40), 0, 100);
    f.select(0, 0, 0);
    f.select(0, 1, 1);
    f.pelkcore.videoDelay = 1;
    f.pelkcore.videoPlay.PlayPause = true;

    // The log is attached before start() so that no output frame is missed.
    FrameLog log(f.player);
    f.player.start();
    // Eight output frames are enough to see the video move on and to see any black late frames
    // mixed in.
    QTRY_VERIFY_WITH_TIMEOUT(log.frames().size() >= 8, 20000);
    f.player.stopAndWait();

    int next = 0;
    for (const QStringList& tokens : log.frames()) {
        QCOMPARE(tokens.size(), 2);
        QCOMPARE(tokens[0], QStringLiteral("C"));
        // The video goes on frame by frame; a scene that was too slow for a frame is black.
        if (tokens[1] == QLatin1String("_"))
            continue;
        const int k = tokens[1].mid(1).toInt();
        // next is the last frame number plus 1, so each shown video frame must be later than the
        // previous one, never repeated or earlier; black entries are skipped.
        QVERIFY2(tokens[1].startsWith(QLatin1Char('A')) && k >= next, qPrintable(tokens.join(' ')));
        next = k + 1;
    }
    // At least one output frame must have shown scene 1's video, not just black.
    QVERIFY(next > 0);
}

void TestVideoRenderer::lateRenderIsRefusedAndEditorStateUntouched()
{
    RenderFixture f(1, 2, 2);
    pelk::AnimationSettings slow = redClip(0);
    slow.smoothLineSetting.speed = 100; // the drawing pauses 100 ms in every frame
    f.fill(0, 0, clipKey("SmoothLine", f.addClip(slow)), 0, 100);
    f.fill(0, 1, clipKey("SimpleColor", f.addClip(redClip(120))), 0, 100);
    f.select(0, 0, 0);
    f.select(0, 1, 1);
    f.pelkcore.animationDynamicParams.currMsec = 1234.0;
    f.pelkcore.animationDynamicParams.brightness = 7;
    f.pelkcore.videoDelay = 1;
    f.pelkcore.videoPlay.PlayPause = true;
    // At 20 ms, scene 0's 100 ms drawing is always late, while scene 1's simple colour fits the
    // timeout.
    f.player.setRenderTimeout(20ms);

    FrameLog log(f.player);
    f.player.start();
    // Waits until renderer 0 has refused at least two late frames.
    QTRY_VERIFY_WITH_TIMEOUT(f.renderer(0)->refusedFrames.load() >= 2, 20000);
    QElapsedTimer stopping;
    stopping.start();
    f.player.stopAndWait(); // ends the slow drawing's pause
    // stopAndWait must return within 2 s, well below what the slow drawing would take if it were
    // left to run.
    QVERIFY(stopping.elapsed() < 2000);

    const QList<QStringList> frames = log.frames();
    QVERIFY(!frames.isEmpty());
    for (const QStringList& tokens : frames)
        QCOMPARE(tokens.value(0), QStringLiteral("_")); // never a late frame
    // Values set before playback must read the same after it, so a refused render leaves these
    // editor fields as they were.
    QCOMPARE(f.pelkcore.animationDynamicParams.currMsec, 1234.0);
    QCOMPARE(f.pelkcore.animationDynamicParams.brightness, 7);
}

void TestVideoRenderer::orderWhileRenderingIsRenderedNext()
{
    RenderFixture f(1, 1);
    f.addClip(pelk::AnimationSettings());
    f.fill(0, 0, clipKey("Plasma", 0), 0, 100);
    f.select(0, 0);
    VideoRendererThread* renderer = f.renderer();
    ShowListGate& gate = f.pelkcore.showGate;

    // The first order's render waits on its clip, which the test holds.
    std::unique_lock<std::mutex> clip(f.pelkcore.clipStateLocks.forClip(0));
    RenderRequest first = f.request();
    // Each beginFrame gives the generation stamped on the request and is paired with its own
    // endFrame below.
    first.generation = gate.beginFrame([] { return true; });
    renderer->startRender(first);
    // Waits until the first render is running and blocked on clip 0's lock.
    QTRY_COMPARE(gate.rendersInProgress(), 1);
    // The first frame is ended while its render still holds the gate, before the second order
    // arrives.
    gate.endFrame();
    // The next frame's order comes while the renderer is still busy.
    RenderRequest second = f.request();
    second.generation = gate.beginFrame([] { return true; });
    renderer->startRender(second);
    // Only now can the first render finish. Without this unlock, neither the first nor the queued
    // second render could complete.
    clip.unlock();
    // Both are rendered (the player is not playing, so it refuses both frames).
    QTRY_COMPARE(renderer->refusedFrames.load(), 2);
    QTRY_COMPARE(gate.rendersInProgress(), 0);
    // Ends the second frame, balancing the second beginFrame.
    gate.endFrame();
}

QTEST_MAIN(TestVideoRenderer)
#include "tst_videorenderer.moc"
