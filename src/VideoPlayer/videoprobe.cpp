/*
 * Probes a video file for a scaled-down first frame and a length in seconds. read() opens the file
 * through VideoDecoder, decodes one frame, shrinks it to the size fittedSize() gives, converts it
 * to an RGB QImage and takes the length from lengthOf(). Each early return leaves outcome at
 * NotOpened or NoFrame, with error set.
 */
#include "VideoPlayer/videoprobe.h"

#include "engine/files/safefile.h"
#include "engine/playback/videodecoder.h"

#include <opencv2/imgproc.hpp>

#include <cmath>

QSize VideoProbe::fittedSize(QSize frame, QSize fitInto)
{
    // Example: a 1920 x 1080 frame in a 320 x 320 box scales to 320 x 180, while a 200 x 100 frame
    // in that box is returned unchanged.
    if (fitInto.isEmpty() || (frame.width() <= fitInto.width() && frame.height() <= fitInto.height()))
        return frame;
    const QSize fitted = frame.scaled(fitInto, Qt::KeepAspectRatio);
    // Clamped to 1 so that a very thin frame never scales to a zero-sized image.
    return QSize(qMax(1, fitted.width()), qMax(1, fitted.height()));
}

VideoProbe VideoProbe::read(const QString& path, QSize fitInto)
{
    VideoProbe probe;
    VideoDecoder decoder;
    if (!decoder.open(path, &probe.error))
        return probe;
    // The file did open, so any failure from here on is NoFrame.
    probe.outcome = NoFrame;
    cv::Mat frame;
    // Only 8-bit three-channel frames are taken, the layout the BGR-to-RGB conversion below
    // expects.
    if (!decoder.read(frame) || frame.empty() || frame.type() != CV_8UC3) {
        probe.error = QStringLiteral("The video gives no frame that can be decoded.");
        return probe;
    }
    // Only the picture the library shows is kept: a full frame of a large video
    // costs megabytes for every tile and block that shows it.
    const QSize kept = fittedSize(QSize(frame.cols, frame.rows), fitInto);
    if (kept != QSize(frame.cols, frame.rows)) {
        cv::Mat small;
        cv::resize(frame, small, cv::Size(kept.width(), kept.height()), 0, 0, cv::INTER_AREA);
        frame = small;
    }
    cv::Mat rgb;
    cv::cvtColor(frame, rgb, cv::COLOR_BGR2RGB);
    probe.firstFrame =
        QImage(rgb.data, rgb.cols, rgb.rows, static_cast<qsizetype>(rgb.step), QImage::Format_RGB888).copy();
    if (probe.firstFrame.isNull()) {
        probe.error = QStringLiteral("Out of memory.");
        return probe;
    }
    // Containers without a frame count state a length: as many frames as fit in it.
    const double frames = decoder.frameCount() > 0 ? double(decoder.frameCount())
                                                   : std::floor(decoder.statedSeconds() * decoder.fps() + 0.5);
    probe.seconds = lengthOf(frames, decoder.fps());
    probe.outcome = Read;
    probe.error.clear();
    return probe;
}

double VideoProbe::lengthOf(double frames, double fps)
{
    // Example: 250 frames at 25 fps give 10 seconds; a tiny fps that makes the quotient overflow
    // also gives 0.
    if (!std::isfinite(frames) || frames < 0 || !std::isfinite(fps) || fps <= 0)
        return 0.0;
    const double seconds = frames / fps;
    return std::isfinite(seconds) ? seconds : 0.0;
}
