#pragma once
// One scene video file, decoded with libavformat/libavcodec. Every decoded frame
// is converted from its own size and pixel format (a stream may change both
// mid-way) and scaled to the size of the first frame, so no frame is read
// through the geometry of another. The video is read until the decoder ends: a
// stated frame count is a hint, never the end.
//
// Not thread-safe: one scene renderer owns it (see VideoPlayerThread::captures).

#include <QSize>
#include <QString>
#include <opencv2/core.hpp>

#include <cstdint>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

class VideoDecoder {
public:
    // The largest frame side a video may state or deliver; a larger one is refused.
    static constexpr int MaxSide = 4096;
    // The most FFmpeg allocates in one block (av_max_alloc), process-wide: the largest
    // frame at 16 bits a channel fits; a header stating gigabytes does not.
    static constexpr size_t MaxAllocation = size_t(256) << 20;
    // Sets MaxAllocation once; every open() calls it before FFmpeg reads a byte.
    static void limitAllocations();

    VideoDecoder();
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // Opens a regular file holding a decodable video stream of at most MaxSide a side.
    // False with *error (when given) saying why; the decoder is then closed.
    bool open(const QString& path, QString* error = nullptr);
    void release();
    bool isOpened() const { return m_format != nullptr; }

    // Frames per second (25 when the file does not tell).
    double fps() const { return m_fps; }
    // The frame count the container states, or -1 when it states none.
    int64_t frameCount() const { return m_frameCount; }
    // The length the container states, in seconds, or 0 when it states none.
    double statedSeconds() const { return m_statedSeconds; }
    // The size every frame is delivered at (the first frame's, the stated one before it).
    QSize size() const { return m_size; }

    // The next frame, 8-bit blue-green-red of size(). False at the end of the stream
    // or when the stream cannot be decoded further.
    bool read(cv::Mat& frame);
    // Goes to frame `index` (counted from 0 at the stream's start): the next read()
    // gives it. False when the file cannot be rewound.
    bool seekToFrame(int index);

    // Empty when path opens as a scene video, otherwise the message refusing it.
    static QString check(const QString& path);

private:
    bool openStream(QString* error);
    bool decodeNext();
    bool convert(cv::Mat& out);
    static QString tooLargeMessage(int width, int height);

    QString m_path;
    AVFormatContext* m_format = nullptr;
    AVCodecContext* m_codec = nullptr;
    AVPacket* m_packet = nullptr;
    AVFrame* m_frame = nullptr;
    SwsContext* m_scaler = nullptr;
    // The scaler's padded output, kept from frame to frame.
    cv::Mat m_padded;
    int m_stream = -1;
    double m_fps = 25.0;
    int64_t m_frameCount = -1;
    double m_statedSeconds = 0.0;
    QSize m_size;
    bool m_sizeFixed = false; // m_size is the first decoded frame's
    bool m_draining = false;  // the container ended; the decoder gives out what it holds
    bool m_ended = false;
    // Frames before this index are decoded and dropped after a seek.
    int64_t m_skipTo = -1;
    int64_t m_nextIndex = 0; // index of the next frame read() returns (when no timestamps)
    QString m_refusal;       // why the last frame was refused
};
