// A project whose library and timeline name video files many times, read by
// ProjectFolder::open and then given its thumbnails as the project opener gives them:
// a tile (VideoIconClass) for each library video, and for every library item and
// every block of a video the media area's getIconOfVideo (ScrollArea_forVideoFiles,
// with its probe worker), until every file asked for is read.
//
// The input is two count bytes and then the project file's text (at most 256 KiB), in
// which "@/" stands for the media folder: a full-HD video (hd.avi), a small one
// (small.avi) and a file that is no video (text.avi). Byte 0 times 20 is the number
// of library items and byte 1 times 40 the number of blocks the harness makes by
// repeating the file's own (the first layer's blocks are repeated, each array to at
// most 512 KiB of text), so that small inputs reach (and pass) the reader's count
// budgets. Only files of the media folder count as videos, under any spelling of
// their path, and a project naming more than four of those is only opened: so no
// input makes a run probe more than four files, none larger than full HD.
//
// Contract: a refusal has a message; an opened project is read with each distinct
// file probed at most once; every tile keeps a thumbnail no larger than the tile shows
// (VideoIconClass::ThumbnailSize); the distinct pictures kept are at most one per file;
// and the heap holds, after all files are read, at most a few megabytes more than
// before the thumbnails were asked for (a full frame per tile would be gigabytes).
#include "fuzzinput.h"
#include "Prompts/userprompter.h"
#include "VideoPlayer/scrollarea_forvideofiles.h"
#include "VideoPlayer/videoiconclass.h"
#include "engine/files/projectfolder.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

extern "C" {
#include <libavutil/log.h>
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/allocator_interface.h>
#define LIBRARY_HEAP_CHECK 1
#endif
#endif

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

// Answers every box without showing it.
class SilentPrompter : public UserPrompter {
public:
    void showMessage(const QString&) override {}
    QMessageBox::StandardButton question(QWidget*, const QString&, const QString&, QMessageBox::StandardButtons,
                                         QMessageBox::StandardButton defaultButton) override
    {
        return defaultButton;
    }
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override { return QString(); }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override { return QString(); }
    QString existingDirectory(QWidget*, const QString&, const QString&) override { return QString(); }
};

// Inputs with more text than this are not read.
constexpr int kMaxText = 256 * 1024;
// Each repeated array stays within this much text (a few hundred KiB of it still
// holds more items or blocks than the reader's budgets when they are small).
constexpr qint64 kMaxRepeatedBytes = 512 * 1024;
// The most distinct files a run asks thumbnails for: each costs a probe of up to a
// full-HD frame.
constexpr int kMaxFiles = 4;

QString mediaDir; // canonical
QTemporaryDir* projects = nullptr;
ScrollArea_forVideoFiles* area = nullptr;

void writeVideo(const QString& path, int width, int height)
{
    // Motion JPEG: a full-HD frame decodes in half the time a PNG one takes under the
    // sanitizers.
    cv::VideoWriter writer(path.toStdString(), cv::CAP_FFMPEG, cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), 25,
                           cv::Size(width, height));
    if (!writer.isOpened())
        std::abort();
    for (int k = 0; k < 2; ++k) {
        cv::Mat frame(height, width, CV_8UC3, cv::Scalar(0, 0, 0));
        cv::rectangle(frame, cv::Rect(0, 0, width / 2, height), cv::Scalar(10, 40 * k, 200), cv::FILLED);
        writer.write(frame);
    }
}

// How many of array's elements, repeated in turn, fit in kMaxRepeatedBytes of text
// (at least its own count), at most count.
int repeatable(const QJsonArray& array, int count)
{
    const qint64 bytes = QJsonDocument(array).toJson(QJsonDocument::Compact).size();
    return int(std::min<qint64>(count, std::max<qint64>(array.size(), kMaxRepeatedBytes * array.size() / bytes)));
}

// The file's own library items and first layer's blocks repeated to the counts asked,
// each array to at most kMaxRepeatedBytes.
QByteArray amplified(const QByteArray& text, int libraryItems, int blocks)
{
    QJsonParseError error{};
    QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return text;
    QJsonObject root = doc.object();
    const QJsonArray library = root.value(QLatin1String("VideoVar")).toArray();
    if (!library.isEmpty() && libraryItems > library.size()) {
        QJsonArray more = library;
        for (int i = library.size(), n = repeatable(library, libraryItems); i < n; ++i)
            more.append(library.at(i % library.size()));
        root.insert(QLatin1String("VideoVar"), more);
    }
    QJsonArray layers = root.value(QLatin1String("BlockVar")).toArray();
    if (!layers.isEmpty() && layers.first().isObject()) {
        QJsonObject first = layers.first().toObject();
        const QJsonArray windows = first.value(QLatin1String("windowArr")).toArray();
        if (!windows.isEmpty() && blocks > windows.size()) {
            QJsonArray more = windows;
            for (int i = windows.size(), n = repeatable(windows, blocks); i < n; ++i)
                more.append(windows.at(i % windows.size()));
            first.insert(QLatin1String("windowArr"), more);
            layers.replace(0, first);
            root.insert(QLatin1String("BlockVar"), layers);
        }
    }
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

size_t heapBytes()
{
#ifdef LIBRARY_HEAP_CHECK
    return __sanitizer_get_current_allocated_bytes();
#else
    return 0;
#endif
}

void waitForProbes()
{
    // Asleep between events (a result, or the tick that looks at the clock): polling
    // would take the core from the worker.
    QTimer tick;
    tick.start(20);
    QElapsedTimer waited;
    waited.start();
    while (area->pendingProbes() > 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        if (waited.elapsed() > 8000)
            std::abort(); // a file of ours never came back
    }
}

// A file of the media folder, under any spelling of its path: no other file is
// read, so that no probe costs more than hd.avi's.
bool isVideoFile(const QString& path)
{
    if (path.contains(QLatin1String("TalumoxAnim")))
        return false;
    const QFileInfo info(path);
    return info.isFile() && info.canonicalPath() == mediaDir;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qInstallMessageHandler(quiet);
    av_log_set_level(AV_LOG_QUIET);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    static SilentPrompter prompter;
    UserPrompter::install(&prompter);
    static QTemporaryDir media;
    mediaDir = QFileInfo(media.path()).canonicalFilePath();
    writeVideo(mediaDir + QStringLiteral("/hd.avi"), 1920, 1080);
    writeVideo(mediaDir + QStringLiteral("/small.avi"), 64, 48);
    fuzzinput::write(mediaDir + QStringLiteral("/text.avi"), "not a video\n");
    projects = new QTemporaryDir;
    area = new ScrollArea_forVideoFiles;
    // What the first run would otherwise count as its own: the worker thread, the
    // decoder's tables, the widgets' fonts and styles.
    {
        VideoIconClass tile(QStringLiteral("hd.avi"), mediaDir + QStringLiteral("/hd.avi"), QIcon(), 0);
        area->getIconOfVideo(tile.VideoPath);
        waitForProbes();
        area->forgetProbes();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size - 2 > size_t(kMaxText))
        return 0;
    const int libraryItems = data[0] * 20;
    const int blocks = data[1] * 40;
    QByteArray text(reinterpret_cast<const char*>(data + 2), int(size - 2));
    text.replace("@/", (mediaDir + QLatin1Char('/')).toUtf8());
    const QString kproj = projects->filePath(QStringLiteral("p.kproj"));
    fuzzinput::write(kproj, amplified(text, libraryItems, blocks));

    const ProjectFolder::Opened opened = ProjectFolder::open(kproj);
    if (!opened.ok) {
        if (opened.message.isEmpty())
            std::abort();
        return 0;
    }
    const project::Snapshot& s = opened.snapshot;

    // The files asked for; past kMaxFiles the project is only opened.
    QHash<QString, bool> isVideo;
    const auto asked = [&isVideo](const QString& path) {
        auto known = isVideo.constFind(path);
        if (known == isVideo.cend())
            known = isVideo.insert(path, isVideoFile(path));
        return *known;
    };
    QSet<QString> files;
    for (const project::LibraryItem& item : s.library)
        if (!item.isClip() && asked(item.filePath))
            files.insert(item.filePath);
    for (const project::Layer& layer : s.layers)
        for (const project::Block& block : layer.blocks)
            if (!block.isEmpty() && asked(block.path))
                files.insert(block.path);
    if (files.size() > kMaxFiles)
        return 0;

    // As the opener does: each opening reads its files anew.
    area->forgetProbes();
    const size_t heapBefore = heapBytes();
    const quint64 probesBefore = area->probesStarted();
    std::vector<std::unique_ptr<VideoIconClass>> tiles;
    QHash<QString, VideoIconClass*> tileOf;
    for (const project::LibraryItem& item : s.library) {
        if (item.isClip() || !asked(item.filePath))
            continue;
        const QIcon icon = area->getIconOfVideo(item.filePath);
        // Tiles are widgets: a few hundred show the sharing as well as thousands.
        if (tiles.size() < 200) {
            tiles.push_back(std::make_unique<VideoIconClass>(item.fileName, item.filePath, icon, area->durationTime));
            if (!tileOf.contains(item.filePath))
                tileOf.insert(item.filePath, tiles.back().get());
        }
    }
    for (const project::Layer& layer : s.layers)
        for (const project::Block& block : layer.blocks) {
            if (block.isEmpty() || !asked(block.path))
                continue;
            if (!tileOf.contains(block.path))
                area->getIconOfVideo(block.path);
        }
    const auto connection = QObject::connect(area, &ScrollArea_forVideoFiles::thumbnailReady,
                                             [&tiles](const QString& path, const QIcon& icon, double) {
                                                 for (const auto& tile : tiles)
                                                     if (tile->VideoPath == path)
                                                         tile->setIcon(icon);
                                             });
    waitForProbes();
    QObject::disconnect(connection);

    if (area->probesStarted() - probesBefore > quint64(files.size()))
        std::abort();
    QSet<qint64> pictures;
    qint64 keptBytes = 0;
    for (const auto& tile : tiles) {
        const QIcon& icon = tile->VideoIcon;
        for (const QSize& kept : icon.availableSizes())
            if (kept.width() > VideoIconClass::ThumbnailSize.width() ||
                kept.height() > VideoIconClass::ThumbnailSize.height())
                std::abort();
        if (!icon.isNull() && !pictures.contains(icon.cacheKey())) {
            pictures.insert(icon.cacheKey());
            for (const QSize& kept : icon.availableSizes())
                keptBytes += qint64(kept.width()) * kept.height() * 4;
        }
    }
    if (pictures.size() > files.size())
        std::abort();
    // The tiles' own widgets and the kept thumbnails; no full frames.
    const size_t tileBytes = tiles.size() * 256 * 1024;
    if (heapBytes() > heapBefore + tileBytes + size_t(keptBytes) + 8 * 1024 * 1024)
        std::abort();
    return 0;
}
