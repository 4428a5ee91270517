// Scene videos: the bytes written to a file and played through the renderer's own
// block code (the record a timeline block gets, then its frames one by one, past
// the stream's end and back to its start). Contract: every frame is an 8-bit
// three-channel picture; a video that opens states a frame size within the limit
// and every video frame comes at that size; nothing reads outside its buffers
// (the sanitizers check that).
#include "engine/playback/videodecoder.h"
#include "engine/playback/videoplayerthread.h"
#include "engine/playback/videorendererthread.h"
#include "engine/model/pelkcore.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

extern "C" {
#include <libavutil/log.h>
}

#include <cstdlib>

namespace {
PelkCore* pelkcore = nullptr;
VideoRendererThread* renderer = nullptr;
QString videoPath;

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}
} // namespace

// The model holds pixmaps, which need the GUI application.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quiet);
    av_log_set_level(AV_LOG_QUIET);
    static QGuiApplication app(*argc, *argv);
    static PelkCore model;
    static VideoPlayerThread player(&model);
    static VideoRendererThread scene(&model, 0, &player);
    static QTemporaryDir dir;
    pelkcore = &model;
    renderer = &scene;
    videoPath = dir.filePath(QStringLiteral("clip.mp4"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        QFile file(videoPath);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    BlockValues block;
    block.path = videoPath;
    block.beginTime = 0;
    block.endTime = 3600;
    VideoPlayerThread::captures record = VideoRendererThread::buildRecord(block);
    if (!record.capture)
        std::abort();
    const bool opened = record.capture->isOpened();
    const QSize stated = record.capture->size();
    if (opened && (stated.width() < 1 || stated.height() < 1 || stated.width() > VideoDecoder::MaxSide
                   || stated.height() > VideoDecoder::MaxSide))
        std::abort();
    // Enough to pass the end of the seeds and come back to their start.
    for (int i = 0; i < 5; ++i) {
        const cv::Mat frame = renderer->GetFrame(&record, block, 0);
        if (frame.empty() || frame.type() != CV_8UC3)
            std::abort();
        if (VideoRendererThread::isPlaceholder(frame))
            continue;
        if (!opened || frame.cols != stated.width() || frame.rows != stated.height())
            std::abort();
    }
    record.capture->release();
    return 0;
}
