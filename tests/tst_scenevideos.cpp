// Scene videos from outside: damaged streams (frame size changing mid-stream,
// huge stated sizes, no frame count), named pipes, and the media library's
// refusal of videos playback could not take. The damaged files are the small
// reproducing files in data/media.
#include "VideoPlayer/scrollarea_forvideofiles.h"
#include "engine/playback/videodecoder.h"
#include "recordingprompter.h"
#include "renderfixture.h"
#include "testenv.h"

#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>
#include <opencv2/imgcodecs.hpp>

using namespace renderfixture;

namespace {

QString media(const char* name)
{
    return QFINDTESTDATA(QStringLiteral("data/media/") + QLatin1String(name));
}

// A simple-colour clip of 8 x 6, (blue, green, red) = (0, 0, 120).
pelk::AnimationSettings redClip()
{
    pelk::AnimationSettings s;
    s.width = 8;
    s.height = 6;
    s.simpleSettings.color = QColor(120, 0, 0);
    return s;
}

// A raw Motion-JPEG stream (JPEG pictures one after another): no container, so no
// frame count and no index; each picture states its own size. Frame k is one
// colour, blue 40 * k, of sizes[k].
QString writeRawStream(const QString& dir, const QList<QSize>& sizes)
{
    QByteArray bytes;
    for (int k = 0; k < sizes.size(); ++k) {
        const cv::Mat frame(sizes[k].height(), sizes[k].width(), CV_8UC3, cv::Scalar(40 * k, 0, 0));
        std::vector<uchar> jpeg;
        if (!cv::imencode(".jpg", frame, jpeg, {cv::IMWRITE_JPEG_QUALITY, 95}))
            return QString();
        bytes.append(reinterpret_cast<const char*>(jpeg.data()), int(jpeg.size()));
    }
    QFile file(dir + QStringLiteral("/raw.mjpeg"));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return file.fileName();
}

// The frame index a frame of writeRawStream shows (JPEG is lossy: the nearest).
int rawIndex(const cv::Mat& frame)
{
    if (frame.empty() || frame.type() != CV_8UC3)
        return -1;
    return int(std::lround(frame.at<cv::Vec3b>(frame.rows / 2, frame.cols / 2)[0] / 40.0));
}

void dropFile(ScrollArea_forVideoFiles& area, const QString& path)
{
    area.setAcceptDrops(true);
    area.viewport()->setAcceptDrops(true);
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(area.viewport(), &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(area.viewport(), &drop);
}

} // namespace

class TestSceneVideos : public QObject {
    Q_OBJECT
private slots:
    void damagedVideoLeavesTheOtherLayersPlaying_data();
    void damagedVideoLeavesTheOtherLayersPlaying();
    void framesOfAnotherSizeAreScaledToTheFirst();
    void streamWithoutFrameCountPlaysToItsEnd();
    void hugeOrUndecodableVideosAreRefusedWhenAdded_data();
    void hugeOrUndecodableVideosAreRefusedWhenAdded();
};

void TestSceneVideos::damagedVideoLeavesTheOtherLayersPlaying_data()
{
    QTest::addColumn<QString>("video");
    QTest::newRow("frame size changes, decoder over-read") << media("flv-overread.mov");
    QTest::newRow("frame size changes, reader threw") << media("flv-size-change.flv");
    QTest::newRow("8191 x 8191, no frame count") << media("mp4-8191x8191-unknown-count.mp4");
    QTest::newRow("named pipe") << QStringLiteral("fifo");
    QTest::newRow("folder") << QStringLiteral("folder");
}

void TestSceneVideos::damagedVideoLeavesTheOtherLayersPlaying()
{
    QFETCH(QString, video);
    QTemporaryDir dir;
    if (video == QLatin1String("fifo"))
        video = testenv::makeFifo(dir, QStringLiteral("pipe.mp4"));
    else if (video == QLatin1String("folder"))
        video = dir.path();
    QVERIFY(!video.isEmpty());

    RenderFixture f(2, 1);
    f.fill(0, 0, video, 0, 100);
    f.fill(1, 0, clipKey(QStringLiteral("SimpleColor"), f.addClip(redClip())), 0, 100);
    f.select(0, 0);
    f.select(1, 0);
    // Every frame, looping over the video's end several times, shows the clip's
    // layer: the video adds its own frame or nothing, never a black scene.
    for (int i = 0; i < 12; ++i) {
        cv::Mat frame;
        QVERIFY(testenv::returnsWithoutWriter(video, [&] { frame = f.render(); }));
        QVERIFY(!frame.empty());
        QVERIFY2(frame.at<cv::Vec3b>(0, 0)[2] >= 120, qPrintable(QStringLiteral("frame %1").arg(i)));
    }
}

void TestSceneVideos::framesOfAnotherSizeAreScaledToTheFirst()
{
    // The damaged files state one size and deliver another: the delivered one counts.
    for (const char* name : {"flv-size-change.flv", "flv-overread.mov"}) {
        VideoDecoder decoder;
        QString error;
        QVERIFY2(decoder.open(media(name), &error), qPrintable(error));
        QCOMPARE(decoder.size(), QSize(16, 12));
        cv::Mat frame;
        QVERIFY(decoder.read(frame));
        QCOMPARE(QSize(frame.cols, frame.rows), QSize(16, 12));
    }
    // Smaller, then larger again: every frame comes at the first one's size, whole.
    QTemporaryDir dir;
    const QList<QSize> sizes{{64, 48}, {64, 48}, {32, 24}, {32, 24}, {96, 20}, {64, 48}};
    const QString path = writeRawStream(dir.path(), sizes);
    QVERIFY(!path.isEmpty());
    VideoDecoder decoder;
    QVERIFY(decoder.open(path));
    QCOMPARE(decoder.size(), QSize(64, 48));
    cv::Mat frame;
    for (int k = 0; k < sizes.size(); ++k) {
        QVERIFY2(decoder.read(frame), qPrintable(QStringLiteral("frame %1").arg(k)));
        QCOMPARE(QSize(frame.cols, frame.rows), QSize(64, 48));
        // One colour over the whole frame: scaled, not cut or padded.
        for (const cv::Point p : {cv::Point(0, 0), cv::Point(63, 47), cv::Point(32, 24)})
            QVERIFY2(std::abs(frame.at<cv::Vec3b>(p)[0] - 40 * k) <= 8, qPrintable(QStringLiteral("frame %1").arg(k)));
    }
    QVERIFY(!decoder.read(frame));
    // Back to the start: the first frame again.
    QVERIFY(decoder.seekToFrame(0));
    QVERIFY(decoder.read(frame));
    QCOMPARE(rawIndex(frame), 0);
}

void TestSceneVideos::streamWithoutFrameCountPlaysToItsEnd()
{
    QTemporaryDir dir;
    const QString path = writeRawStream(dir.path(), QList<QSize>(5, QSize(64, 48)));
    QVERIFY(!path.isEmpty());
    {
        VideoDecoder decoder;
        QVERIFY(decoder.open(path));
        QCOMPARE(decoder.frameCount(), int64_t(-1));
    }
    RenderFixture f(1, 1);
    f.fill(0, 0, path, 0, 100);
    f.select(0, 0);
    QList<int> shown;
    for (int i = 0; i < 12; ++i)
        shown << rawIndex(f.render());
    // Every frame in order, then from the start again when the stream ends.
    QCOMPARE(shown, (QList<int>{0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1}));
}

void TestSceneVideos::hugeOrUndecodableVideosAreRefusedWhenAdded_data()
{
    QTest::addColumn<QString>("video");
    QTest::addColumn<QString>("message"); // a pattern; empty: accepted
    QTest::newRow("damaged, 8191 x 8191 stated") << media("mp4-8191x8191-unknown-count.mp4")
                                                 << QStringLiteral("no (video|frame)");
    QTest::newRow("frames of 4100 x 16") << QStringLiteral("wide.mov") << QStringLiteral("too large.*4100 x 16");
    QTest::newRow("no video") << QStringLiteral("junk.mp4") << QStringLiteral("no video");
    QTest::newRow("named pipe") << QStringLiteral("pipe.mov") << QStringLiteral("named pipe");
    QTest::newRow("a playable video") << QStringLiteral("good.avi") << QString();
}

void TestSceneVideos::hugeOrUndecodableVideosAreRefusedWhenAdded()
{
    QFETCH(QString, video);
    QFETCH(QString, message);
    QTemporaryDir dir;
    if (video == QLatin1String("junk.mp4"))
        video = testenv::writeFile(dir, video, QByteArray("not a video at all"));
    else if (video == QLatin1String("pipe.mov"))
        video = testenv::makeFifo(dir, video);
    else if (video == QLatin1String("wide.mov")) { // the library takes videos by their suffix
        video = dir.filePath(video);
        QVERIFY(QFile::rename(writeRawStream(dir.path(), {QSize(4100, 16), QSize(4100, 16)}), video));
    }
    else if (video == QLatin1String("good.avi"))
        video = writeTaggedVideo(dir.path(), video, 3, 25, 40);
    QVERIFY(!video.isEmpty());

    RecordingPrompter prompter;
    ScrollArea_forVideoFiles area;
    QSignalSpy added(&area, &ScrollArea_forVideoFiles::Add_VideoFile);
    // On the GUI thread, as a real drop: a pipe must not block it.
    dropFile(area, video);
    // The file is read by the area's worker; its result comes back as an event.
    QTRY_COMPARE(area.pendingProbes(), 0);
    if (message.isEmpty()) {
        QCOMPARE(added.count(), 1);
        QCOMPARE(prompter.messages, QStringList());
        return;
    }
    QCOMPARE(added.count(), 0);
    QCOMPARE(prompter.messages.size(), 1);
    QVERIFY2(prompter.messages[0].contains(QRegularExpression(message, QRegularExpression::CaseInsensitiveOption)),
             qPrintable(prompter.messages[0]));
}

QTEST_MAIN(TestSceneVideos)
#include "tst_scenevideos.moc"
