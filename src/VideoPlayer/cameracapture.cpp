/*
 * Wraps cv::VideoCapture so that each OpenCV exception becomes a false return or a silent release;
 * it opens either a device index or a file.
 */
#include "VideoPlayer/cameracapture.h"

#include "engine/files/safefile.h"

#include <QFile>

#include <utility>

CameraCapture::CameraCapture(QString videoFileInsteadOfDevice) : m_file(std::move(videoFileInsteadOfDevice))
{
}

CameraCapture::~CameraCapture()
{
    release();
}

bool CameraCapture::open(int index)
{
    try {
        if (m_file.isEmpty())
            return index >= 0 && m_capture.open(index, cv::CAP_ANY);
        // The file must be a regular file; its name is converted to the local 8-bit encoding for
        // OpenCV and read through FFmpeg.
        return safefile::isRegularFile(m_file) && m_capture.open(QFile::encodeName(m_file).toStdString(), cv::CAP_FFMPEG);
    } catch (const cv::Exception&) {
        return false;
    }
}

bool CameraCapture::read(cv::Mat& frame)
{
    try {
        return m_capture.isOpened() && m_capture.read(frame) && !frame.empty();
    } catch (const cv::Exception&) {
        frame.release();
        return false;
    }
}

void CameraCapture::release()
{
    try {
        m_capture.release();
    } catch (const cv::Exception&) {
    }
}
