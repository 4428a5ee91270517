// Video files dropped on the media library: real videos written with OpenCV give
// tiles with their first frame and their length; everything that is not a readable
// video is refused with a message and adds nothing. Files are read by the area's
// worker and reported by events; damaged files give a message, never a crash.
#include "VideoPlayer/medialibraryedits.h"
#include "VideoPlayer/scrollarea_forvideofiles.h"
#include "engine/playback/videodecoder.h"
#include "VideoPlayer/videoiconclass.h"
#include "VideoPlayer/videoprobe.h"
#include "engine/files/projectdocument.h"
#include "engine/model/pelkcore.h"
#include "modalprompter.h"
#include "recordingprompter.h"
#include "testenv.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <opencv2/core/utils/logger.hpp>
#include <opencv2/videoio.hpp>

#include <limits>

extern "C" {
#include <libavutil/mem.h>
}

namespace {

// Writes `frames` frames of 64 x 48 at `fps`; frame k is one colour (blue 10 + k,
// green `green`, red 200). Lossless in AVI and Matroska, MPEG-4 in MP4 and QuickTime.
QString writeVideo(const QString& dir, const QString& name, int frames, double fps, int green = 100)
{
    // The path is built from the folder and the given name; writing may still fail, which gives an
    // empty string.
    const QString path = QDir(dir).filePath(name);
    const QString suffix = QFileInfo(name).suffix().toLower();
    // Only the lowercased suffix picks the codec, so "CLIP.MP4" gets the same codec as "clip.mp4".
    const int fourcc = (suffix == "mp4" || suffix == "mov") ? cv::VideoWriter::fourcc('m', 'p', '4', 'v')
                                                            : cv::VideoWriter::fourcc('M', 'P', 'N', 'G');
    // The FFmpeg backend is asked for by name; if it cannot open the file with that codec, callers
    // get an empty path and check for it.
    cv::VideoWriter writer(path.toStdString(), cv::CAP_FFMPEG, fourcc, fps, cv::Size(64, 48));
    if (!writer.isOpened())
        return QString();
    for (int k = 0; k < frames; ++k)
        writer.write(cv::Mat(48, 64, CV_8UC3, cv::Scalar(10 + k, green, 200)));
    // Closes the file so it is complete before anyone reads it.
    writer.release();
    return path;
}

// Compares the three colour channels one by one within the tolerance; alpha is not looked at.
bool near(const QColor& a, const QColor& b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

// The media column as the main window builds it, with the main window's handler of
// dropped files.
struct Library {
    QWidget window;
    // A plain scroll area at the same geometry as the media area, handed to PelkCore as the media
    // column's base.
    QScrollArea* base = nullptr;
    ScrollArea_forVideoFiles* area = nullptr;
    // Declared after window, so it is destroyed first, before the widgets it points to.
    PelkCore pelkcore;

    Library()
    {
        window.resize(400, 500);
        base = new QScrollArea(&window);
        base->setGeometry(10, 85, 291, 331);
        area = new ScrollArea_forVideoFiles(&window);
        area->setAcceptDrops(true);
        area->setGeometry(10, 85, 291, 331);
        area->setWidgetResizable(true);
        // setWidget gives the content widget to the scroll area, which then owns it; contentWidget
        // keeps a pointer to it.
        area->contentWidget = new QWidget;
        area->setWidget(area->contentWidget);
        pelkcore.scrArea_VideoFiles = area;
        pelkcore.scrArea_VideoFilesBase = base;
        // Each video the area has read is reported by Add_VideoFile and added to the model as the
        // main window's handler does.
        QObject::connect(area, &ScrollArea_forVideoFiles::Add_VideoFile,
                         [this](QString name, QString path, QIcon icon, double seconds) {
                             MediaLibraryEdits::addVideoFile(pelkcore, name, path, icon, seconds);
                         });
        // The area asks this function why a name is refused; the answer depends on what the
        // library already holds, as in the "already appended" message of sameFileTwiceIsAddedOnce.
        area->refusalOfDropped = [this](const QString& name) { return MediaLibraryEdits::refusalOfVideo(pelkcore, name); };
        window.show();
    }

    // A drag over the area and its drop, delivered through the area's viewport, and
    // the results of the files it reads. Returns whether the drag was accepted.
    bool drop(QMimeData* mime)
    {
        // Drags on a scroll area reach its viewport, so the events go there and not to the area
        // itself.
        QWidget* target = area->viewport();
        const QPoint at(40, 40);
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        // A refused enter means no drop follows, as in a real drag, and nothing is read.
        if (!enter.isAccepted())
            return false;
        // The drop carries the action the enter event settled on.
        QDropEvent dropEvent(QPointF(at), enter.dropAction(), mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &dropEvent);
        // The files are read on the area's worker after the drop returns, so this waits up to 20
        // seconds, handling events, until no probe is pending; a timeout returns false.
        return QTest::qWaitFor([this] { return area->pendingProbes() == 0; }, 20000);
    }

    bool dropFiles(const QStringList& paths)
    {
        QMimeData mime;
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls << QUrl::fromLocalFile(path);
        // The mime data lives on this frame and the events only point to it, so it outlives both.
        mime.setUrls(urls);
        return drop(&mime);
    }

    // value() gives a default-made entry for an index out of range instead of asserting.
    VideoIconClass* tile(int i) const { return pelkcore.videoFiles.value(i).fileClass; }
    int tiles() const { return pelkcore.videoFiles.size(); }
};

} // namespace

class TestMediaLibraryDrop : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void lengthIsFramesOverRate_data();
    void lengthIsFramesOverRate();
    void lengthOfBrokenCounts_data();
    void lengthOfBrokenCounts();
    void dropAddsTilesInOrderWithThumbnails();
    void suffixRules_data();
    void suffixRules();
    void unreadableDropsAddNothing_data();
    void unreadableDropsAddNothing();
    void sameFileTwiceIsAddedOnce();
    void aDropIsToldInOneMessage();
    void textWithoutUrlsIsNotAccepted();
    void getIconOfVideoNeverKeepsAnOldLength();
    void damagedVideosAreReadSafely_data();
    void damagedVideosAreReadSafely();

private:
    // Shared by the tests that write distinct file names; tests that need a fresh folder make
    // their own.
    QTemporaryDir m_dir;
};

void TestMediaLibraryDrop::initTestCase()
{
    // OpenCV logs only errors, so reading the refused and damaged files does not fill the test
    // output with warnings.
    cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_ERROR);
    QVERIFY(m_dir.isValid());
}

void TestMediaLibraryDrop::lengthIsFramesOverRate_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("frames");
    QTest::addColumn<double>("fps");
    QTest::addColumn<double>("seconds");
    // Length is frames over rate: 250 / 25 = 10.0, and 7 / 2 = 3.5 shows the result is not rounded
    // to whole seconds.
    QTest::newRow("250 at 25 (mp4)") << "ten.mp4" << 250 << 25.0 << 10.0;
    QTest::newRow("30 at 30 (avi)") << "one.avi" << 30 << 30.0 << 1.0;
    QTest::newRow("45 at 15 (mkv)") << "three.mkv" << 45 << 15.0 << 3.0;
    QTest::newRow("7 at 2 (avi)") << "half.avi" << 7 << 2.0 << 3.5;
    QTest::newRow("50 at 25 (mov)") << "two.mov" << 50 << 25.0 << 2.0;
}

void TestMediaLibraryDrop::lengthIsFramesOverRate()
{
    QFETCH(QString, name);
    QFETCH(int, frames);
    QFETCH(double, fps);
    QFETCH(double, seconds);
    const QString path = writeVideo(m_dir.path(), name, frames, fps);
    QVERIFY(!path.isEmpty());

    Library library;
    RecordingPrompter prompter;
    QVERIFY(library.dropFiles({path}));
    QCOMPARE(prompter.messages, QStringList());
    QCOMPARE(library.tiles(), 1);
    QCOMPARE(library.tile(0)->DurationTime, seconds);
    QCOMPARE(library.tile(0)->VideoTitle, name);
    QCOMPARE(library.tile(0)->VideoPath, path);
    // The area also keeps the length it read last, which must equal the tile's.
    QCOMPARE(library.area->durationTime, seconds);
}

void TestMediaLibraryDrop::lengthOfBrokenCounts_data()
{
    QTest::addColumn<double>("frames");
    QTest::addColumn<double>("fps");
    QTest::addColumn<double>("seconds");
    // Any count or rate that is not a finite positive number gives 0, and so does 1e308 / 1e-308,
    // which overflows to infinity.
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("fine") << 100.0 << 25.0 << 4.0;
    QTest::newRow("no rate") << 100.0 << 0.0 << 0.0;
    QTest::newRow("negative rate") << 100.0 << -25.0 << 0.0;
    QTest::newRow("negative count") << -1.0 << 25.0 << 0.0;
    QTest::newRow("infinite count") << inf << 25.0 << 0.0;
    QTest::newRow("undefined rate") << 100.0 << nan << 0.0;
    QTest::newRow("tiny rate") << 1e308 << 1e-308 << 0.0;
    // Zero frames give 0 as an ordinary quotient, 0 / 25.
    QTest::newRow("no frames") << 0.0 << 25.0 << 0.0;
}

void TestMediaLibraryDrop::lengthOfBrokenCounts()
{
    QFETCH(double, frames);
    QFETCH(double, fps);
    QFETCH(double, seconds);
    // Exact comparison: the fine row's 100 / 25 is exactly 4.0, and every other row must be
    // exactly 0.
    QCOMPARE(VideoProbe::lengthOf(frames, fps), seconds);
}

void TestMediaLibraryDrop::dropAddsTilesInOrderWithThumbnails()
{
    const QString first = writeVideo(m_dir.path(), "first.avi", 50, 25, 40);
    const QString second = writeVideo(m_dir.path(), "second.mp4", 75, 25, 160);
    const QString picture = QDir(m_dir.path()).filePath("picture.png");
    QImage(8, 8, QImage::Format_RGB888).save(picture);
    QVERIFY(!first.isEmpty() && !second.isEmpty());

    Library library;
    RecordingPrompter prompter;
    // The picture between the videos is refused with a message, while both videos still become
    // tiles in the order dropped.
    QVERIFY(library.dropFiles({first, picture, second}));
    QCOMPARE(prompter.messages, QStringList{"File is not a video: picture.png"});
    QCOMPARE(library.tiles(), 2);
    QCOMPARE(library.tile(0)->VideoTitle, QStringLiteral("first.avi"));
    QCOMPARE(library.tile(1)->VideoTitle, QStringLiteral("second.mp4"));
    // 50 frames at 25 give 2.0 and 75 at 25 give 3.0; the first tile's subtitle shows 2.0 as
    // 00:02.
    QCOMPARE(library.tile(0)->DurationTime, 2.0);
    QCOMPARE(library.tile(1)->DurationTime, 3.0);
    QCOMPARE(library.tile(0)->findChild<QLabel*>("lbl_subText")->text(), QStringLiteral("00:02"));

    // The thumbnail is the first frame, at full size: blue 10, the file's green, red 200.
    const int greens[] = {40, 160};
    // The first frame has blue 10 + 0; the AVI file is compared exactly, the MP4 file within 6
    // because its codec loses detail.
    for (int i = 0; i < 2; ++i) {
        const QIcon icon = library.tile(i)->VideoIcon;
        QVERIFY(!icon.isNull());
        // The icon keeps the video's own 64 x 48 size and is not scaled to a tile size.
        QCOMPARE(icon.availableSizes().value(0), QSize(64, 48));
        const QImage thumb = icon.pixmap(QSize(64, 48)).toImage();
        QVERIFY2(near(thumb.pixelColor(32, 24), QColor(200, greens[i], 10), i == 0 ? 0 : 6),
                 qPrintable(thumb.pixelColor(32, 24).name()));
    }
    // The tile shows it too.
    QVERIFY(!library.tile(1)->findChild<QLabel*>("lbl_img")->pixmap().isNull());
}

void TestMediaLibraryDrop::suffixRules_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("added");
    // The suffix is compared without regard to case, and only the last suffix counts: "mp4.txt" is
    // a txt, a trailing dot leaves no suffix, and webm is not among the accepted ones.
    QTest::newRow("upper case MOV") << "clip.MOV" << true;
    QTest::newRow("mixed case Mkv") << "clip.Mkv" << true;
    QTest::newRow("avi") << "clip.avi" << true;
    QTest::newRow("mp4 then txt") << "clip.mp4.txt" << false;
    QTest::newRow("no suffix") << "clip" << false;
    QTest::newRow("webm") << "clip.webm" << false;
    QTest::newRow("trailing dot") << "clip.mp4." << false;
}

void TestMediaLibraryDrop::suffixRules()
{
    QFETCH(QString, name);
    QFETCH(bool, added);
    // Every file is a real video, whatever its name says.
    QTemporaryDir dir;
    const QString made = writeVideo(dir.path(), "made.avi", 10, 10);
    const QString path = QDir(dir.path()).filePath(name);
    // Every row holds the same 10-frame video at 10 fps under another name, so only the name
    // decides, and an added file is 1.0 second long.
    QVERIFY(QFile::rename(made, path));

    Library library;
    RecordingPrompter prompter;
    QVERIFY(library.dropFiles({path}));
    QCOMPARE(library.tiles(), added ? 1 : 0);
    QCOMPARE(prompter.messages, added ? QStringList() : QStringList{"File is not a video: " + name});
    if (added)
        QCOMPARE(library.tile(0)->DurationTime, 1.0);
}

void TestMediaLibraryDrop::unreadableDropsAddNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty file") << "empty" << "The file is empty: bad.mp4";
    // What the reader refuses: the file's line, then the reader's reason.
    QTest::newRow("text named mp4") << "text" << "Failed to open the video: bad.mp4\nThe file is no video that can be played";
    QTest::newRow("cut video") << "cut" << "Failed to open the video: bad.mp4\nThe file is no video that can be played";
    QTest::newRow("video without frames") << "noframes" << "Failed to open the video: bad.mp4\nThe video gives no frame that can be decoded.";
    QTest::newRow("gone before the drop") << "gone" << "File not found: bad.mp4";
    QTest::newRow("directory") << "directory" << "File is not a video: bad.mp4";
    QTest::newRow("named pipe") << "fifo" << "Failed to open the video: bad.mp4\nCannot read";
    // A URL that is not a local file is refused with no name after the colon.
    QTest::newRow("not a local file") << "remote" << "File is not a video: ";
}

void TestMediaLibraryDrop::unreadableDropsAddNothing()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString good = writeVideo(dir.path(), "good.avi", 40, 20);
    QVERIFY(!good.isEmpty());
    const QString path = QDir(dir.path()).filePath("bad.mp4");
    QUrl url = QUrl::fromLocalFile(path);
    if (kind == "empty") {
        testenv::writeFile(dir, "bad.mp4", QByteArray());
    } else if (kind == "text") {
        testenv::writeFile(dir, "bad.mp4", QByteArray("not a video at all\n").repeated(50));
    } else if (kind == "cut") {
        QFile whole(writeVideo(dir.path(), "whole.mp4", 40, 20));
        QVERIFY(whole.open(QIODevice::ReadOnly));
        // Only the first 48 bytes of a real MP4, so the file starts like a video but holds no
        // frame.
        testenv::writeFile(dir, "bad.mp4", whole.read(48));
    } else if (kind == "noframes") {
        // A video written with zero frames, renamed to the test's bad.mp4.
        QVERIFY(QFile::rename(writeVideo(dir.path(), "none.avi", 0, 20), path));
    } else if (kind == "directory") {
        QVERIFY(QDir(dir.path()).mkdir("bad.mp4"));
    } else if (kind == "fifo") {
        QVERIFY(!testenv::makeFifo(dir, "bad.mp4").isEmpty());
    } else if (kind == "remote") {
        // The "gone" kind makes nothing, so bad.mp4 never exists at the time of the drop.
        url = QUrl(QStringLiteral("http://example.invalid/bad.mp4"));
    }

    Library library;
    RecordingPrompter prompter;
    // A good file first: its length must not stick to the bad one.
    QVERIFY(library.dropFiles({good}));
    QCOMPARE(library.tiles(), 1);
    // 40 frames at 20 give 2.0, the length the failed read below must clear.
    QCOMPARE(library.area->durationTime, 2.0);

    QMimeData mime;
    mime.setUrls({url});
    // Nothing may wait for a writer on a pipe.
    if (kind == "fifo")
        QVERIFY(testenv::returnsWithoutWriter(path, [&] { VideoProbe::read(path); }));
    QVERIFY(library.drop(&mime));
    QCOMPARE(prompter.messages.size(), 1);
    // The message may equal the expected one or go on after a space with more detail.
    QVERIFY2(prompter.messages[0] == message || prompter.messages[0].startsWith(message + QLatin1Char(' ')),
             qPrintable(prompter.messages[0]));
    QCOMPARE(library.tiles(), 1);
    // The failed read sets durationTime back to 0 instead of leaving the good file's 2.0.
    QCOMPARE(library.area->durationTime, 0.0);
}

void TestMediaLibraryDrop::sameFileTwiceIsAddedOnce()
{
    const QString path = writeVideo(m_dir.path(), "twice.avi", 20, 10);
    Library library;
    RecordingPrompter prompter;
    QVERIFY(library.dropFiles({path, path}));
    QCOMPARE(library.tiles(), 1);
    // A path given twice in one drop makes one tile and one message; the same path in a later drop
    // is refused again with a second message.
    QCOMPARE(prompter.messages, QStringList{"File is already appended!"});
    QVERIFY(library.dropFiles({path}));
    QCOMPARE(library.tiles(), 1);
    QCOMPARE(prompter.messages.size(), 2);
}

// Whatever a drop refuses, read or not, is told in one box once every file is read,
// the same refusal of several files counted; no box opens inside another.
void TestMediaLibraryDrop::aDropIsToldInOneMessage()
{
    QTemporaryDir dir;
    QStringList paths;
    for (int i = 0; i < 5; ++i)
        paths << writeVideo(dir.path(), QStringLiteral("v%1.avi").arg(i), 10, 10);
    const QString text = testenv::writeFile(dir, "text.mp4", QByteArray("no video here\n").repeated(20));
    const QString picture = testenv::writeFile(dir, "picture.png", QByteArray("png"));
    Library library;
    // Two places left in the library.
    for (int i = 0; i < ProjectDocument::kMaxLibraryItems - 3; ++i) {
        PelkCore::VideoFile file;
        file.fileName = QStringLiteral("listed%1.avi").arg(i);
        library.pelkcore.videoFiles << file;
    }
    // v0 takes one of the three free places, leaving two for the mixed drop.
    QVERIFY(library.dropFiles({paths[0]}));
    ModalPrompter boxes;
    // Of this drop, v0 is already listed, the picture and the text are refused, v1 and v2 take the
    // last two places, and v3 and v4 are over the limit.
    QVERIFY(library.dropFiles({paths[0], picture, paths[1], text, paths[2], paths[3], paths[4]}));
    // The box counts open boxes: a depth back at 0 means every box has closed, and a maximum of 1
    // means none opened inside another.
    QTRY_COMPARE(boxes.depth, 0);
    QCOMPARE(boxes.maxDepth, 1);
    QCOMPARE(boxes.messages.size(), 1);
    const QStringList lines = boxes.messages.first().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines[0], QStringLiteral("Failed to open the video: text.mp4"));
    QVERIFY2(lines[1].startsWith(QStringLiteral("The file is no video")), qPrintable(lines[1]));
    // After the two lines of the read failure come the refusal of the picture, the repeat of v0,
    // and one line counting both videos left out by the limit.
    QCOMPARE(lines.mid(2), (QStringList{"File is not a video: picture.png", "File is already appended!",
                                        "2 videos were not added: a project can have at most 1000 library items."}));
    QCOMPARE(library.tiles(), ProjectDocument::kMaxLibraryItems);
    // The library is full, and v2 is the last video that fitted.
    QCOMPARE(library.pelkcore.videoFiles.last().fileName, QStringLiteral("v2.avi"));
}

void TestMediaLibraryDrop::textWithoutUrlsIsNotAccepted()
{
    Library library;
    RecordingPrompter prompter;
    QMimeData mime;
    // Plain text without URLs, even text that names the tile class, is not a file drop.
    mime.setText(QStringLiteral("VideoIconClass"));
    QVERIFY(!library.drop(&mime));
    QCOMPARE(library.tiles(), 0);
    QVERIFY(prompter.messages.isEmpty());
}

void TestMediaLibraryDrop::getIconOfVideoNeverKeepsAnOldLength()
{
    QTemporaryDir dir;
    const QString good = writeVideo(dir.path(), "good.mkv", 60, 20);
    const QString text = testenv::writeFile(dir, "text.avi", QByteArray("plain text, no frames"));
    ScrollArea_forVideoFiles area;
    RecordingPrompter prompter;
    QSignalSpy ready(&area, &ScrollArea_forVideoFiles::thumbnailReady);
    QCOMPARE(area.durationTime, 0.0);
    // The request returns at once; the result comes back as an event.
    QVERIFY(area.getIconOfVideo(good).isNull());
    QCOMPARE(ready.count(), 0);
    QTRY_COMPARE(area.pendingProbes(), 0);
    QCOMPARE(ready.count(), 1);
    QCOMPARE(ready[0][0].toString(), good);
    // The signal carries the path, the icon and the length: 60 frames at 20 give 3.0.
    QCOMPARE(ready[0][2].toDouble(), 3.0);
    QCOMPARE(area.durationTime, 3.0);
    const QImage thumb = ready[0][1].value<QIcon>().pixmap(QSize(64, 48)).toImage();
    QVERIFY2(near(thumb.pixelColor(32, 24), QColor(200, 100, 10), 0), qPrintable(thumb.pixelColor(32, 24).name()));

    QVERIFY(area.getIconOfVideo(text).isNull());
    // A new request sets durationTime back to 0 at the call, before the worker reads the file.
    QCOMPARE(area.durationTime, 0.0);
    QVERIFY(area.getIconOfVideo(QDir(dir.path()).filePath("missing.avi")).isNull());
    QTRY_COMPARE(area.pendingProbes(), 0);
    QCOMPARE(area.durationTime, 0.0);
    // Failed reads emit no thumbnailReady, so the count stays at the one good video.
    QCOMPARE(ready.count(), 1);
    // One message for both, once both were read, in the order asked, with the
    // reader's reasons.
    QCOMPARE(prompter.messages.size(), 1);
    // Failures of separate requests are gathered into one message: a header line counting them,
    // then one line per file.
    const QStringList lines = prompter.messages[0].split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0], QStringLiteral("Failed to open 2 videos:"));
    QVERIFY2(lines[1].startsWith("text.avi: The file is no video"), qPrintable(lines[1]));
    QVERIFY2(lines[2].startsWith("missing.avi: "), qPrintable(lines[2]));
}

void TestMediaLibraryDrop::damagedVideosAreReadSafely_data()
{
    QTest::addColumn<QString>("sample");
    QTest::addColumn<QString>("refusal"); // the reason after the file's line; empty: read
    QTest::newRow("frame size changes, over-read by the old reader")
        << "flv-overread.mov" << QString();
    QTest::newRow("frame size changes, threw in the old reader") << "flv-size-change.flv" << QString();
    QTest::newRow("8191 x 8191 stated, no frame count")
        << "mp4-8191x8191-unknown-count.mp4" << "The video gives no frame that can be decoded.";
    QTest::newRow("32 bytes whose INFO tag states 2 GB")
        << "avi-info-tag-2G.avi" << "The file is no video that can be played";
}

void TestMediaLibraryDrop::damagedVideosAreReadSafely()
{
    QFETCH(QString, sample);
    QFETCH(QString, refusal);
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(sample);
    // The sample is copied from the test data into a fresh folder, so the message names it by its
    // sample name.
    QVERIFY(QFile::copy(QFINDTESTDATA(QStringLiteral("data/media/") + sample), path));

    // As the import and the project reader ask for a thumbnail.
    ScrollArea_forVideoFiles area;
    RecordingPrompter prompter;
    QSignalSpy ready(&area, &ScrollArea_forVideoFiles::thumbnailReady);
    // The request returns at once; the result comes back by event, so the wait below handles it.
    area.getIconOfVideo(path);
    QTRY_COMPARE(area.pendingProbes(), 0);
    if (refusal.isEmpty()) {
        QCOMPARE(prompter.messages, QStringList());
        QCOMPARE(ready.count(), 1);
        const QIcon icon = ready[0][1].value<QIcon>();
        const QSize size = icon.availableSizes().value(0);
        // A sample that can be read gives a thumbnail of at least 1 x 1 and no side longer than
        // VideoDecoder::MaxSide.
        QVERIFY2(size.width() >= 1 && size.height() >= 1 && size.width() <= VideoDecoder::MaxSide
                     && size.height() <= VideoDecoder::MaxSide,
                 qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
    } else {
        QCOMPARE(ready.count(), 0);
        QCOMPARE(prompter.messages.size(), 1);
        // A refused sample gives one message: the file's line, then the reader's reason.
        QVERIFY2(prompter.messages[0].startsWith("Failed to open the video: " + sample + "\n" + refusal),
                 qPrintable(prompter.messages[0]));
    }
    // No block FFmpeg is asked for may exceed the ceiling the decoder set.
    void* block = av_malloc(VideoDecoder::MaxAllocation + 1);
    // A request one byte over VideoDecoder::MaxAllocation must fail, showing the ceiling is still
    // in force after the reads above.
    QVERIFY(!block);
    // av_free accepts the null result, so the block is freed either way.
    av_free(block);
}

QTEST_MAIN(TestMediaLibraryDrop)
#include "tst_medialibrarydrop.moc"
