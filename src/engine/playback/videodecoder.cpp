/*
 * Opens one video file through libavformat, limited to the file protocol and to the single-file
 * containers in kFormats. It refuses any stream whose stated or decoded frame sides exceed
 * MaxSide, decodes the first frame to fix the output size, and rewinds to frame 0. read() pulls
 * frames through decodeNext(), which alternates receiving frames and feeding packets until the
 * decoder is drained, and convert() scales each frame to that fixed size as 8-bit BGR.
 * seekToFrame() moves the demuxer back to a keyframe and sets m_skipTo, so the following read()
 * calls drop frames until the target index. release() returns every member to its closed state and
 * runs before each open and on each failure.
 */
#include "engine/playback/videodecoder.h"

#include "engine/files/safefile.h"

#include <QDebug>
#include <QFile>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

namespace {

// Containers of single video files; playlists and others that open further files are left out.
const char* const kFormats = "mov,avi,matroska,webm,flv,mpegts,mpeg,mpegvideo,h264,hevc,mjpeg,m4v,asf,ogg,gif";
// The number of decode or send errors one decodeNext() call tolerates before it ends the stream;
// the count starts again at each call.
constexpr int kMaxBadPackets = 64;

QString avError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

// Both sides must lie in 1..MaxSide, so a frame with a zero or negative side is refused like an
// oversized one.
bool sideAllowed(int width, int height)
{
    return width >= 1 && height >= 1 && width <= VideoDecoder::MaxSide && height <= VideoDecoder::MaxSide;
}

} // namespace

VideoDecoder::VideoDecoder() = default;

VideoDecoder::~VideoDecoder()
{
    release();
}

QString VideoDecoder::tooLargeMessage(int width, int height)
{
    return QStringLiteral("The video's frames are too large (%1 x %2): at most %3 x %3 pixels.")
        .arg(width)
        .arg(height)
        .arg(MaxSide);
}

void VideoDecoder::limitAllocations()
{
    static std::once_flag limitSet;
    // av_max_alloc sets a process-wide limit, so call_once applies it only once, even when
    // decoders open on several threads.
    std::call_once(limitSet, [] { av_max_alloc(MaxAllocation); });
}

QString VideoDecoder::check(const QString& path)
{
    // The decoder lives only on the stack: its destructor releases everything, so only the message
    // is kept.
    VideoDecoder decoder;
    QString error;
    return decoder.open(path, &error) ? QString() : error;
}

void VideoDecoder::release()
{
    // Every field but m_path gets its member initializer's value back, so a released decoder reads
    // like a new one and release() can run again.
    sws_freeContext(m_scaler);
    m_scaler = nullptr;
    m_padded.release();
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
    avcodec_free_context(&m_codec);
    avformat_close_input(&m_format);
    m_stream = -1;
    m_fps = 25.0;
    m_frameCount = -1;
    m_statedSeconds = 0.0;
    m_size = QSize();
    m_sizeFixed = false;
    m_draining = false;
    m_ended = false;
    m_skipTo = -1;
    m_nextIndex = 0;
    m_refusal.clear();
}

bool VideoDecoder::open(const QString& path, QString* error)
{
    limitAllocations();
    // Releasing first lets a decoder be reopened. Releasing again on failure drops partly built
    // contexts, so isOpened() is false.
    release();
    m_path = path;
    QString why;
    // The regular-file check comes first, so FFmpeg opens no path that check refuses.
    if (!safefile::checkRegularFile(path, &why) || !openStream(&why)) {
        release();
        qWarning() << "Video refused:" << path << why;
        if (error)
            *error = why;
        return false;
    }
    return true;
}

bool VideoDecoder::openStream(QString* error)
{
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", kFormats, 0);
    // Always the file protocol: a name like "pipe:0" or "concat:a|b" is a file name here.
    const QByteArray name = QByteArrayLiteral("file:") + QFile::encodeName(m_path);
    int rc = avformat_open_input(&m_format, name.constData(), nullptr, &options);
    av_dict_free(&options);
    if (rc < 0) {
        *error = QStringLiteral("The file is no video that can be played (%1).").arg(avError(rc));
        return false;
    }
    // The stream's analysis decodes frames too: the same pixel limit applies there.
    const unsigned streams = m_format->nb_streams;
    // Each stream gets its own options dictionary with max_pixels = 4096 * 4096 = 16,777,216.
    // Every dictionary is freed afterwards, also on the early refusal.
    std::vector<AVDictionary*> streamOptions(streams, nullptr);
    for (AVDictionary*& o : streamOptions)
        av_dict_set_int(&o, "max_pixels", int64_t(MaxSide) * MaxSide, 0);
    for (unsigned i = 0; i < streams; ++i) {
        const AVCodecParameters* p = m_format->streams[i]->codecpar;
        // Stated sides are checked for every video stream before analysis, not only for the one
        // chosen later.
        if (p->codec_type == AVMEDIA_TYPE_VIDEO && (p->width > MaxSide || p->height > MaxSide)) {
            for (AVDictionary*& o : streamOptions)
                av_dict_free(&o);
            *error = tooLargeMessage(p->width, p->height);
            return false;
        }
    }
    // With no streams, null is passed instead of an empty vector's data.
    rc = avformat_find_stream_info(m_format, streams ? streamOptions.data() : nullptr);
    for (AVDictionary*& o : streamOptions)
        av_dict_free(&o);
    if (rc < 0) {
        *error = QStringLiteral("The file is no video that can be played (%1).").arg(avError(rc));
        return false;
    }
    const AVCodec* codec = nullptr;
    m_stream = av_find_best_stream(m_format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (m_stream < 0 || !codec) {
        *error = QStringLiteral("The file holds no video stream that can be decoded.");
        return false;
    }
    AVStream* stream = m_format->streams[m_stream];
    const AVCodecParameters* par = stream->codecpar;
    if (par->width > MaxSide || par->height > MaxSide) {
        *error = tooLargeMessage(par->width, par->height);
        return false;
    }
    m_codec = avcodec_alloc_context3(codec);
    if (!m_codec || avcodec_parameters_to_context(m_codec, par) < 0) {
        *error = QStringLiteral("The video's decoder could not be set up.");
        return false;
    }
    // The pixel limit also binds the decoder itself; one thread keeps decoding on the caller's
    // thread.
    m_codec->max_pixels = int64_t(MaxSide) * MaxSide;
    m_codec->thread_count = 1;
    rc = avcodec_open2(m_codec, codec, nullptr);
    if (rc < 0) {
        *error = QStringLiteral("The video's decoder could not be opened (%1).").arg(avError(rc));
        return false;
    }
    m_packet = av_packet_alloc();
    m_frame = av_frame_alloc();
    if (!m_packet || !m_frame) {
        *error = QStringLiteral("Out of memory.");
        return false;
    }

    const AVRational rate = av_guess_frame_rate(m_format, stream, nullptr);
    const double fps = rate.den > 0 ? av_q2d(rate) : 0.0;
    // A guessed 30000/1001 gives 29.97 and is kept. A zero denominator gives 0.0, which falls back
    // to 25.
    m_fps = std::isfinite(fps) && fps >= 1.0 && fps <= 1000.0 ? fps : 25.0;
    m_frameCount = stream->nb_frames > 0 ? stream->nb_frames : -1;
    double seconds = 0.0;
    // The stream's own duration is used first, e.g. 900 ticks at 1/30 gives 30 s. Otherwise the
    // container's duration is used, in AV_TIME_BASE units, so 30,000,000 gives 30 s.
    if (stream->duration > 0 && stream->duration != AV_NOPTS_VALUE)
        seconds = double(stream->duration) * av_q2d(stream->time_base);
    else if (m_format->duration > 0 && m_format->duration != AV_NOPTS_VALUE)
        seconds = double(m_format->duration) / AV_TIME_BASE;
    m_statedSeconds = std::isfinite(seconds) && seconds > 0 ? seconds : 0.0;
    if (par->width > 0 && par->height > 0)
        m_size = QSize(par->width, par->height);

    // The first frame must decode: a file that gives none is no video.
    if (!decodeNext()) {
        *error = m_refusal.isEmpty() ? QStringLiteral("The video gives no frame that can be decoded.") : m_refusal;
        return false;
    }
    // From here on, every frame is scaled to this size, whatever the stream later delivers.
    m_size = QSize(m_frame->width, m_frame->height);
    m_sizeFixed = true;
    // Decoding the first frame used up packets, so the first read() needs the stream rewound.
    if (!seekToFrame(0)) {
        *error = QStringLiteral("The video cannot be read from its start.");
        return false;
    }
    return true;
}

bool VideoDecoder::decodeNext()
{
    int badPackets = 0;
    // m_ended makes every later call return false until seekToFrame() clears it.
    while (!m_ended) {
        const int received = avcodec_receive_frame(m_codec, m_frame);
        if (received >= 0) {
            // The refusal text is kept so that open() can report it when the first frame is
            // refused.
            if (!sideAllowed(m_frame->width, m_frame->height) || m_frame->format < 0) {
                m_refusal = tooLargeMessage(m_frame->width, m_frame->height);
                qWarning() << "Video frame refused:" << m_path << m_frame->width << m_frame->height;
                av_frame_unref(m_frame);
                m_ended = true;
                return false;
            }
            return true;
        }
        if (received == AVERROR_EOF) {
            m_ended = true;
            return false;
        }
        if (received != AVERROR(EAGAIN)) {
            // A broken frame: the next packets may still decode.
            if (++badPackets > kMaxBadPackets) {
                m_ended = true;
                return false;
            }
            continue;
        }
        // After the null packet has been sent, EAGAIN means the decoder holds nothing more.
        if (m_draining) {
            m_ended = true;
            return false;
        }
        const int rc = av_read_frame(m_format, m_packet);
        if (rc < 0) {
            // At end of file or on a read error, the null packet asks the decoder for the frames
            // it still holds.
            m_draining = true;
            avcodec_send_packet(m_codec, nullptr);
            continue;
        }
        // Packets of other streams are only unreferenced.
        if (m_packet->stream_index == m_stream) {
            const int sent = avcodec_send_packet(m_codec, m_packet);
            // EAGAIN is not counted as bad; other refusals are counted toward kMaxBadPackets.
            if (sent < 0 && sent != AVERROR(EAGAIN) && ++badPackets > kMaxBadPackets) {
                av_packet_unref(m_packet);
                m_ended = true;
                return false;
            }
        }
        av_packet_unref(m_packet);
    }
    return false;
}

bool VideoDecoder::convert(cv::Mat& out)
{
    const int w = m_frame->width;
    const int h = m_frame->height;
    // The scaler is rebuilt for each new source size or format, never reused across them.
    m_scaler = sws_getCachedContext(m_scaler, w, h, AVPixelFormat(m_frame->format), m_size.width(),
                                    m_size.height(), AV_PIX_FMT_BGR24, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!m_scaler)
        return false;
    // Rows padded for the scaler's vector writes; the frame is cut out of them.
    const int stride = FFALIGN(m_size.width() * 3, 64) + 64;
    m_padded.create(m_size.height() + 1, stride, CV_8UC1);
    uint8_t* dst[4] = {m_padded.data, nullptr, nullptr, nullptr};
    int dstStride[4] = {stride, 0, 0, 0};
    if (sws_scale(m_scaler, m_frame->data, m_frame->linesize, 0, h, dst, dstStride) <= 0)
        return false;
    // Cloning the view gives a continuous Mat that does not share m_padded, which the next frame
    // overwrites.
    out = cv::Mat(m_size.height(), m_size.width(), CV_8UC3, m_padded.data, size_t(stride)).clone();
    return true;
}

bool VideoDecoder::read(cv::Mat& frame)
{
    if (!isOpened())
        return false;
    for (;;) {
        if (!decodeNext())
            return false;
        // Each decoded frame takes the next running index, which is the fallback when the frame
        // has no timestamp.
        const int64_t index = m_nextIndex++;
        bool early = false;
        if (m_skipTo >= 0) {
            const AVStream* stream = m_format->streams[m_stream];
            const int64_t ts = m_frame->best_effort_timestamp;
            if (ts != AV_NOPTS_VALUE) {
                const int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
                const double seconds = double(ts - start) * av_q2d(stream->time_base);
                // The index is the time since the stream's start times fps, rounded. For example,
                // ts 150 at 1/1000 and 25 fps gives 0.15 s and 3.75, which rounds to 4; with
                // m_skipTo 5 the frame is dropped.
                early = std::llround(seconds * m_fps) < m_skipTo;
            } else {
                early = index < m_skipTo;
            }
        }
        if (early) {
            av_frame_unref(m_frame);
            continue;
        }
        // Once one frame reaches the target, skipping stops.
        m_skipTo = -1;
        const bool ok = convert(frame);
        av_frame_unref(m_frame);
        if (!ok) {
            // A failed conversion ends the stream like a decode failure.
            m_ended = true;
            return false;
        }
        return true;
    }
}

bool VideoDecoder::seekToFrame(int index)
{
    if (!isOpened())
        return false;
    index = std::max(0, index);
    AVStream* stream = m_format->streams[m_stream];
    const int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    // Index 50 at 25 fps gives 2 s, which is 2,000,000 microseconds, or 180,000 ticks at 1/90000,
    // plus the start. The backward flag lands at or before that time, and read() drops the frames
    // in between.
    const int64_t target = start + av_rescale_q(int64_t(std::llround(double(index) / m_fps * AV_TIME_BASE)),
                                                AVRational{1, AV_TIME_BASE}, stream->time_base);
    if (av_seek_frame(m_format, m_stream, target, AVSEEK_FLAG_BACKWARD) < 0) {
        // Streams without an index (raw ones) are read again from their first byte.
        if (avformat_seek_file(m_format, m_stream, INT64_MIN, 0, 0, AVSEEK_FLAG_BYTE) < 0
            && avio_seek(m_format->pb, 0, SEEK_SET) < 0)
            return false;
    }
    // Flushing keeps frames from before the seek from coming out. Clearing both flags lets
    // decodeNext() read again, and m_nextIndex restarts the fallback count.
    avcodec_flush_buffers(m_codec);
    m_draining = false;
    m_ended = false;
    m_nextIndex = 0;
    m_skipTo = index;
    return true;
}
