// The media library's thumbnail probe: the bytes written to a file and read as the
// library reads a video it adds (VideoProbe, through the scene videos' decoder).
// Contract: a read file gives a first frame of its own in 24-bit RGB within the frame
// limit and a finite, non-negative length; any other gives no frame, no length and a
// reason; nothing reads outside its buffers (the sanitizers check that) and no block
// FFmpeg allocates exceeds its ceiling.
#include "engine/playback/videodecoder.h"
#include "VideoPlayer/videoprobe.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

extern "C" {
#include <libavutil/log.h>
#include <libavutil/mem.h>
}

#include <cmath>
#include <cstdlib>

namespace {
QString videoPath;

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qInstallMessageHandler(quiet);
    av_log_set_level(AV_LOG_QUIET);
    static QCoreApplication app(*argc, *argv);
    static QTemporaryDir dir;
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
    const VideoProbe probe = VideoProbe::read(videoPath);
    if (probe.outcome == VideoProbe::Read) {
        const QImage& frame = probe.firstFrame;
        if (frame.isNull() || frame.format() != QImage::Format_RGB888 || frame.width() > VideoDecoder::MaxSide
            || frame.height() > VideoDecoder::MaxSide || !probe.error.isEmpty())
            std::abort();
        if (!std::isfinite(probe.seconds) || probe.seconds < 0)
            std::abort();
        // Its own pixels: every row can be read.
        volatile uchar sink = 0;
        for (int y = 0; y < frame.height(); ++y)
            sink = sink + frame.constScanLine(y)[frame.width() * 3 - 1];
    } else if (!probe.firstFrame.isNull() || probe.seconds != 0.0 || probe.error.isEmpty()) {
        std::abort();
    }
    if (void* block = av_malloc(VideoDecoder::MaxAllocation + 1)) {
        av_free(block);
        std::abort();
    }
    return 0;
}
