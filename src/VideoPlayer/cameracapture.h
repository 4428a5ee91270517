#pragma once
// The camera source of the program: OpenCV's video capture, with the back end
// chosen by OpenCV (V4L2 on Linux). Given a file, it opens that video instead of
// a device, so the same reading path runs without a camera.

#include "VideoPlayer/camerasource.h"

#include <QString>
#include <opencv2/videoio.hpp>

class CameraCapture : public CameraSource {
public:
    explicit CameraCapture(QString videoFileInsteadOfDevice = QString());
    ~CameraCapture() override;

    bool open(int index) override;
    bool read(cv::Mat& frame) override;
    void release() override;

private:
    QString m_file;
    cv::VideoCapture m_capture;
};
