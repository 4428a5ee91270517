/*
 * Drives the real scene renderers from a test. RenderFixture builds a PelkCore timeline of empty
 * blocks and one renderer per scene, and fill() and select() put media on that timeline. request()
 * and render() build the show snapshot the player would send and compose it on the calling thread.
 * Free functions write small videos and images at run time and read back the centre pixel of the
 * current frame.
 */
#include "renderfixture.h"
#include "MainWindow/showpublisher.h"

#include "VideoPlayer/timelineedits.h"
#include "VideoPlayer/videoblockwindow.h"

#include <QDir>
#include <QIcon>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/videoio.hpp>

#include <mutex>

namespace renderfixture {

cv::Vec3i sceneCentre(PelkCore& pelkcore)
{
    std::lock_guard<std::mutex> lock(pelkcore.framesMutex);
    // With no frames yet, or an empty first frame, it returns the -1 values instead of reading a
    // pixel.
    if (pelkcore.curr_Frames.isEmpty() || pelkcore.curr_Frames[0].empty())
        return {-1, -1, -1};
    const cv::Mat& frame = pelkcore.curr_Frames[0];
    // Uses integer halves, so an 8x6 frame reads pixel (4,3).
    const cv::Point centre(frame.cols / 2, frame.rows / 2);
    // Four-channel frames drop the fourth channel, so both layouts return three values.
    if (frame.channels() == 4) {
        const cv::Vec4b p = frame.at<cv::Vec4b>(centre);
        return {p[0], p[1], p[2]};
    }
    const cv::Vec3b p = frame.at<cv::Vec3b>(centre);
    return {p[0], p[1], p[2]};
}

QString writeVideo(const QString& dir, const QString& name, int frames, double fps, QSize size,
                   const std::function<void(cv::Mat&, int)>& paint)
{
    const QString path = QDir(dir).filePath(name);
    // Each frame is PNG-compressed through the FFmpeg backend; if that backend or codec is
    // unavailable, the writer does not open.
    cv::VideoWriter writer(path.toStdString(), cv::CAP_FFMPEG, cv::VideoWriter::fourcc('M', 'P', 'N', 'G'), fps,
                           cv::Size(size.width(), size.height()));
    if (!writer.isOpened())
        return QString();
    for (int k = 0; k < frames; ++k) {
        cv::Mat frame(size.height(), size.width(), CV_8UC3, cv::Scalar(0, 0, 0));
        paint(frame, k);
        writer.write(frame);
    }
    // Released before returning so the file is complete when the caller reads it.
    writer.release();
    return path;
}

QString writeTaggedVideo(const QString& dir, const QString& name, int frames, double fps, int tag)
{
    return writeVideo(dir, name, frames, fps, QSize(8, 6),
                      [tag](cv::Mat& frame, int k) { frame.setTo(cv::Scalar(k, 0, tag)); });
}

QString writeImage(const QString& dir, const QString& name, const cv::Mat& image)
{
    const QString path = QDir(dir).filePath(name);
    return cv::imwrite(path.toStdString(), image) ? path : QString();
}

QString clipKey(const QString& kind, int index)
{
    return QStringLiteral("%1:%2TalumoxAnim").arg(kind).arg(index);
}

RenderFixture::RenderFixture(int layers, int blocks, int scenes)
{
    for (int l = 0; l < layers; ++l) {
        PelkCore::VideoEditItem layer;
        // One selection per scene, where -1 means no block is shown.
        layer.selectedWindowIndex = QVector<int>(scenes, -1);
        pelkcore.videoEditItems.append(layer);
        for (int b = 0; b < blocks; ++b)
            TimelineEdits::appendBlock(pelkcore, l, &timeline);
    }
    // Created after the layers exist and given the player; the destructor stops the player before
    // these go.
    renderers = std::make_unique<SceneRenderers>(&pelkcore, &player);
    for (int d = 0; d < scenes; ++d)
        renderers->addScene();
}

RenderFixture::~RenderFixture()
{
    // The player is stopped and waited for first, so it no longer drives the renderers when they
    // are destroyed.
    player.stopAndWait();
    renderers.reset();
}

VideoBlockWindow* RenderFixture::block(int layer, int place) const
{
    return pelkcore.videoEditItems.at(layer).blockWindows.at(place);
}

VideoBlockWindow* RenderFixture::fill(int layer, int place, const QString& path, double begin, double end)
{
    VideoBlockWindow* b = block(layer, place);
    b->setVideo(QStringLiteral("media"), path, QIcon(), end);
    b->beginTime = begin;
    b->endTime = end;
    // Called after both times are written, so the block acts on its final window.
    b->valuesEdited();
    return b;
}

void RenderFixture::select(int layer, int place, int scene)
{
    // The show gate stays paused through both the change and the refresh, and is released when the
    // scope ends.
    ShowListGate::PauseScope pause(pelkcore.showGate);
    pelkcore.videoEditItems[layer].selectedWindowIndex[scene] = place;
    pelkcore.refreshShow();
}

int RenderFixture::addClip(const pelk::AnimationSettings& settings)
{
    ShowListGate::PauseScope pause(pelkcore.showGate);
    pelkcore.animations.append(settings);
    // Appends a default dynamic entry with every new clip, so animations and animations_D keep the
    // same length and the returned index fits both.
    pelkcore.animations_D.append(pelk::AnimationDynamicParams());
    pelkcore.refreshShow();
    return pelkcore.animations.size() - 1;
}

void RenderFixture::showStage(const QVector<QSize>& panelSizes)
{
    StageSnapshot stage;
    for (int d = 0; d < panelSizes.size(); ++d) {
        stage.scenes.append(StageSnapshot::Scene{QStringLiteral("Display %1").arg(d), QRect(QPoint(0, 0), panelSizes[d]), false});
        // Prepending reverses the order: three panels give stacking 2, 1, 0.
        stage.stacking.prepend(d);
    }
    pelkcore.publishStage(stage);
}

RenderRequest RenderFixture::request(int scene) const
{
    RenderRequest r;
    r.scene = scene;
    r.generation = 1;
    // The show as the timeline stands now, values written straight into blocks included.
    r.show = std::make_shared<const ShowSnapshot>(showpublisher::build(pelkcore));
    for (int l = 0; l < r.show->layers.size(); ++l) {
        const int index = r.show->selection(l, scene);
        // Layers with no selection (-1) or an index past their blocks add nothing, so r.blocks can
        // be shorter than the layer count.
        if (index >= 0 && index < r.show->layers[l].blocks.size())
            r.blocks.append(r.show->layers[l].blocks[index]);
    }
    return r;
}

cv::Mat RenderFixture::render(int scene)
{
    return renderer(scene)->composeScene(request(scene));
}

} // namespace renderfixture
