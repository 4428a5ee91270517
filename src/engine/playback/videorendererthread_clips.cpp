// Clip blocks in playback: procedural animations, still images, the screen capture and
// the camera, drawn from the clip's stored settings and running state.
#include "engine/drawing/animationalgorithms.h"
#include "engine/playback/videorendererthread.h"
#include "engine/model/pelkcore.h"

#include <QStringList>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include <algorithm>

cv::Mat VideoRendererThread::CreateFrame(const QString& path, captures* /*capture*/, int /*scene*/)
{
    PelkCore& pelkcore = *this->pelkcore;
    QString key = path;
    key.remove(QStringLiteral("TalumoxAnim"));
    const QStringList parts = key.split(QLatin1Char(':'), Qt::KeepEmptyParts);
    const QString name = parts.value(0);
    const int index = parts.value(1).toInt(); // not a number: 0

    // The clips of the render's show; outside a render, the show as published.
    const std::shared_ptr<const ShowSnapshot> show = m_show ? m_show : pelkcore.showSnapshot();
    const int kind = AnimationAlgorithms::kindFromKey(name);
    if (kind == pelk::None || index < 0 || index >= show->clips.size() || index >= pelkcore.animations_D.size())
        return cv::Mat();
    if (kind == pelk::Camera)
        return cameraFrame();

    const pelk::AnimationSettings& settings = show->clips.at(index);
    cv::Mat frame = cv::Mat::zeros(std::max(0, settings.height), std::max(0, settings.width), CV_8UC3);
    const AnimationAlgorithms::KindInfo* info = AnimationAlgorithms::kindInfo(pelk::VideoAnimationType(kind));
    if (!info || !info->draw)
        return frame; // nothing drawn in playback: black
    // Renderers of two scenes may draw this clip at once; one advances its state at a time.
    std::lock_guard<std::mutex> lock(pelkcore.clipStateLocks.forClip(index));
    AnimationAlgorithms::drawKind(&pelkcore, pelk::VideoAnimationType(kind), settings, &frame, &pelkcore.animations_D[index]);
    // Some drawings leave the frame sharing the picture kept in the running state.
    return frame.clone();
}

cv::Mat VideoRendererThread::cameraFrame()
{
    std::lock_guard<std::mutex> lock(videoPlayerTh->capMutex);
    cv::VideoCapture& camera = videoPlayerTh->cap;
    if (!camera.isOpened())
        camera.open(pelkcore->cameraIndex.load(), cv::CAP_ANY);
    cv::Mat frame;
    if (camera.isOpened() && !camera.read(frame))
        frame.release();
    return frame;
}

