#include "VideoPlayer/videoprobe.h"

#include "engine/files/safefile.h"

#include <QFile>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include <cmath>

VideoProbe VideoProbe::read(const QString& path)
{
    VideoProbe probe;
    if (!safefile::isRegularFile(path))
        return probe;
    cv::VideoCapture capture;
    try {
        if (!capture.open(QFile::encodeName(path).toStdString(), cv::CAP_FFMPEG))
            return probe;
        probe.outcome = NoFrame;
        cv::Mat frame;
        if (!capture.read(frame) || frame.empty() || frame.depth() != CV_8U)
            return probe;
        const int code = frame.channels() == 1 ? cv::COLOR_GRAY2RGB
                         : frame.channels() == 4 ? cv::COLOR_BGRA2RGB
                                                 : cv::COLOR_BGR2RGB;
        if (frame.channels() != 1 && frame.channels() != 3 && frame.channels() != 4)
            return probe;
        cv::Mat rgb;
        cv::cvtColor(frame, rgb, code);
        probe.firstFrame = QImage(rgb.data, rgb.cols, rgb.rows, static_cast<qsizetype>(rgb.step),
                                  QImage::Format_RGB888)
                               .copy();
        probe.seconds = lengthOf(capture.get(cv::CAP_PROP_FRAME_COUNT), capture.get(cv::CAP_PROP_FPS));
        probe.outcome = Read;
    } catch (const cv::Exception&) {
        // A reader that throws on damaged input has read nothing.
        probe = VideoProbe();
        probe.outcome = capture.isOpened() ? NoFrame : NotOpened;
    }
    return probe;
}

double VideoProbe::lengthOf(double frames, double fps)
{
    if (!std::isfinite(frames) || frames < 0 || !std::isfinite(fps) || fps <= 0)
        return 0.0;
    const double seconds = frames / fps;
    return std::isfinite(seconds) ? seconds : 0.0;
}
