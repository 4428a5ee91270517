// What the media library keeps of a video: its thumbnail at the size the tile shows it,
// read once per file and shared by every tile and block of that file. Through the
// real drop area, tiles and an opened project; the figures asserted are sizes of the
// pictures kept and counts of files read, never times.
#include "VideoPlayer/medialibraryedits.h"
#include "VideoPlayer/scrollarea_forvideofiles.h"
#include "VideoPlayer/videoblockwindow.h"
#include "VideoPlayer/labelicon.h"
#include "VideoPlayer/videoiconclass.h"
#include "VideoPlayer/videoprobe.h"
#include "engine/files/projectfolder.h"
#include "engine/model/pelkcore.h"
#include "fakeplatform.h"
#include "mainwindow.h"
#include "recordingprompter.h"
#include "renderfixture.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPixmap>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <opencv2/imgproc.hpp>

namespace {

QString writeVideo(const QString& dir, const QString& name, QSize size, int frames = 2)
{
    return renderfixture::writeVideo(dir, name, frames, 25, size, [](cv::Mat& frame, int k) {
        cv::rectangle(frame, cv::Rect(0, 0, frame.cols / 2, frame.rows), cv::Scalar(10, 20 + k, 200), cv::FILLED);
    });
}

bool fitsShown(QSize size)
{
    return size.width() <= VideoIconClass::ThumbnailSize.width() &&
           size.height() <= VideoIconClass::ThumbnailSize.height();
}

// Bytes of the pictures an icon holds.
qint64 keptBytes(const QIcon& icon)
{
    qint64 bytes = 0;
    for (const QSize& size : icon.availableSizes())
        bytes += qint64(size.width()) * size.height() * 4;
    return bytes;
}

project::LibraryItem videoItem(const QString& name, const QString& path)
{
    project::LibraryItem item;
    item.fileName = name;
    item.filePath = path;
    return item;
}

project::Block videoBlock(const QString& path, QPoint mpos)
{
    project::Block b;
    b.path = path;
    b.title = QFileInfo(path).fileName();
    b.duration = 0.08;
    b.endTime = 0.08;
    b.mpos = mpos;
    return b;
}

} // namespace

class TestThumbnailMemory : public QObject {
    Q_OBJECT
private slots:
    void tileShowsTheSizeItKeeps();
    void thumbnailIsScaledBeforeItReachesTheLibrary_data();
    void thumbnailIsScaledBeforeItReachesTheLibrary();
    void largeIconsGivenToATileAreKeptAtTheShownSize();
    void onePathIsReadOnceAndShared();
    void projectOfManyTilesAndBlocksOfOneVideoReadsEachFileOnce();
};

void TestThumbnailMemory::tileShowsTheSizeItKeeps()
{
    VideoIconClass tile(QStringLiteral("t"), QStringLiteral("p"), QIcon(), 1.0);
    QCOMPARE(tile.findChild<QLabel*>(QStringLiteral("lbl_img"))->size(), VideoIconClass::ThumbnailSize);
}

void TestThumbnailMemory::thumbnailIsScaledBeforeItReachesTheLibrary_data()
{
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QSize>("kept");
    QTest::newRow("16:9") << QSize(1280, 720) << QSize(81, 45);
    QTest::newRow("4:3") << QSize(640, 480) << QSize(81, 61);
    QTest::newRow("portrait") << QSize(200, 400) << QSize(30, 61);
    QTest::newRow("a thin strip") << QSize(1600, 16) << QSize(81, 1);
    QTest::newRow("smaller than the tile, kept as it is") << QSize(64, 48) << QSize(64, 48);
}

void TestThumbnailMemory::thumbnailIsScaledBeforeItReachesTheLibrary()
{
    QFETCH(QSize, frame);
    QFETCH(QSize, kept);
    QTemporaryDir dir;
    const QString path = writeVideo(dir.path(), QStringLiteral("v.avi"), frame);
    QVERIFY(!path.isEmpty());

    ScrollArea_forVideoFiles area;
    RecordingPrompter prompter;
    QSignalSpy ready(&area, &ScrollArea_forVideoFiles::thumbnailReady);
    area.getIconOfVideo(path);
    QTRY_COMPARE(area.pendingProbes(), 0);
    QCOMPARE(ready.count(), 1);
    const QIcon icon = ready[0][1].value<QIcon>();
    QCOMPARE(icon.availableSizes(), QList<QSize>{kept});
    QVERIFY(keptBytes(icon) <= qint64(81) * 61 * 4);
    // Still the first frame: the left half is the painted colour, the right half black.
    const QImage picture = icon.pixmap(kept).toImage();
    QVERIFY2(qAbs(picture.pixelColor(0, kept.height() / 2).red() - 200) <= 8,
             qPrintable(picture.pixelColor(0, kept.height() / 2).name()));
    QCOMPARE(picture.pixelColor(kept.width() - 1, kept.height() / 2), QColor(Qt::black));
}

void TestThumbnailMemory::largeIconsGivenToATileAreKeptAtTheShownSize()
{
    // A full-size picture handed to a tile (an animation preview, a camera's black
    // frame) is kept at the size shown.
    QPixmap large(1920, 1080);
    large.fill(Qt::red);
    VideoIconClass tile(QStringLiteral("t"), QStringLiteral("p"), QIcon(large), 1.0);
    QVERIFY(!tile.VideoIcon.isNull());
    for (const QSize& size : tile.VideoIcon.availableSizes())
        QVERIFY2(fitsShown(size), qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height())));
    QCOMPARE(tile.findChild<QLabel*>(QStringLiteral("lbl_img"))->pixmap().size(), QSize(81, 45));
    tile.setIcon(QIcon(large));
    QCOMPARE(tile.VideoIcon.availableSizes(), QList<QSize>{QSize(81, 45)});
    tile.setPendingIcon([&large] { return QIcon(large); });
    QCOMPARE(tile.icon().availableSizes(), QList<QSize>{QSize(81, 45)});

    // An icon that fits is kept as it is, the same picture.
    QPixmap small(40, 30);
    small.fill(Qt::blue);
    const QIcon fitting(small);
    tile.setIcon(fitting);
    QCOMPARE(tile.VideoIcon.cacheKey(), fitting.cacheKey());
}

void TestThumbnailMemory::onePathIsReadOnceAndShared()
{
    QTemporaryDir dir;
    const QString path = writeVideo(dir.path(), QStringLiteral("one.avi"), QSize(320, 180), 4);
    QVERIFY(!path.isEmpty());
    ScrollArea_forVideoFiles area;
    RecordingPrompter prompter;
    QSignalSpy ready(&area, &ScrollArea_forVideoFiles::thumbnailReady);

    // Fifty tiles of one file ask while it is being read: one reading, one report.
    for (int i = 0; i < 50; ++i)
        QVERIFY(area.getIconOfVideo(path).isNull());
    QCOMPARE(area.probesStarted(), quint64(1));
    QTRY_COMPARE(area.pendingProbes(), 0);
    QCOMPARE(ready.count(), 1);
    const QIcon reported = ready[0][1].value<QIcon>();
    QCOMPARE(reported.availableSizes(), QList<QSize>{QSize(81, 45)});

    // Asked again: answered at once with the same picture and the file's length.
    area.durationTime = -1;
    const QIcon again = area.getIconOfVideo(path);
    QCOMPARE(again.cacheKey(), reported.cacheKey());
    QCOMPARE(area.durationTime, 0.16);
    QCOMPARE(area.probesStarted(), quint64(1));

    // A file changed since is read anew, and so is every file after forgetProbes().
    QVERIFY(QFile::remove(path));
    QVERIFY(!writeVideo(dir.path(), QStringLiteral("one.avi"), QSize(320, 180), 8).isEmpty());
    QVERIFY(area.getIconOfVideo(path).isNull());
    QCOMPARE(area.probesStarted(), quint64(2));
    QTRY_COMPARE(area.pendingProbes(), 0);
    QCOMPARE(ready.count(), 2);
    QCOMPARE(ready[1][2].toDouble(), 0.32);
    QVERIFY(!area.getIconOfVideo(path).isNull());
    area.forgetProbes();
    QVERIFY(area.getIconOfVideo(path).isNull());
    QCOMPARE(area.probesStarted(), quint64(3));
    QTRY_COMPARE(area.pendingProbes(), 0);
    QVERIFY(prompter.messages.isEmpty());
}

void TestThumbnailMemory::projectOfManyTilesAndBlocksOfOneVideoReadsEachFileOnce()
{
    QTemporaryDir media;
    const QString listed = writeVideo(media.path(), QStringLiteral("listed.avi"), QSize(640, 360));
    const QString unlisted = writeVideo(media.path(), QStringLiteral("unlisted.avi"), QSize(640, 360));
    QVERIFY(!listed.isEmpty() && !unlisted.isEmpty());

    // Thirty library entries of one video; three layers of blocks on it and on a
    // video the library does not list.
    project::Snapshot s;
    for (int i = 0; i < 30; ++i)
        s.library.append(videoItem(QStringLiteral("take %1.avi").arg(i), listed));
    for (int l = 0; l < 3; ++l) {
        project::Layer layer;
        for (int b = 0; b < 40; ++b)
            layer.blocks.append(videoBlock(b % 4 == 3 ? unlisted : listed, QPoint(l, b)));
        s.layers.append(layer);
    }
    QTemporaryDir projectDir;
    QVERIFY(ProjectFolder::save(projectDir.path(), QStringLiteral("many"), s).ok);
    const QString kproj = projectDir.path() + QStringLiteral("/many.kproj");

    QTemporaryDir docs;
    RecordingPrompter prompter;
    FakePlatform platform(docs.path());
    MainWindow window(platform.services());
    window.show();
    ScrollArea_forVideoFiles* area = window.pelkcore->scrArea_VideoFiles;
    QVERIFY(area);

    for (int opening = 1; opening <= 2; ++opening) {
        const quint64 before = area->probesStarted();
        QVERIFY(window.OpenSelectedProject(kproj));
        QTRY_COMPARE(area->pendingProbes(), 0);
        // Each file once per opening: not once per tile or block.
        QCOMPARE(area->probesStarted() - before, quint64(2));

        const QVector<PelkCore::VideoFile>& files = window.pelkcore->videoFiles;
        QCOMPARE(files.size(), 30);
        const QIcon& shared = files.first().fileClass->VideoIcon;
        QCOMPARE(shared.availableSizes(), QList<QSize>{QSize(81, 45)});
        for (const PelkCore::VideoFile& file : files) {
            QCOMPARE(file.fileClass->VideoIcon.cacheKey(), shared.cacheKey());
            QCOMPARE(file.fileClass->DurationTime, 0.08);
        }

        // Every block shows its file's one picture; the blocks of the listed video
        // the tiles' own.
        QSet<qint64> blockIcons, blockPictures;
        qint64 keptByBlocks = 0;
        QSet<qint64> counted;
        for (const PelkCore::VideoEditItem& layer : window.pelkcore->videoEditItems) {
            QCOMPARE(layer.blockWindows.size(), 40);
            for (VideoBlockWindow* block : layer.blockWindows) {
                QVERIFY(!block->icon.isNull());
                if (block->Path.load() == listed)
                    QCOMPARE(block->icon.cacheKey(), shared.cacheKey());
                blockIcons << block->icon.cacheKey();
                blockPictures << block->lblIcon->pixmap().cacheKey();
                if (!counted.contains(block->icon.cacheKey())) {
                    counted << block->icon.cacheKey();
                    keptByBlocks += keptBytes(block->icon);
                }
            }
        }
        QCOMPARE(blockIcons.size(), 2);
        QCOMPARE(blockPictures.size(), 2);
        QCOMPARE(keptByBlocks, qint64(2) * 81 * 45 * 4);
    }
    QVERIFY2(prompter.messages.isEmpty(), qPrintable(prompter.messages.join(QLatin1Char('|'))));
}

QTEST_MAIN(TestThumbnailMemory)
#include "tst_thumbnailmemory.moc"
