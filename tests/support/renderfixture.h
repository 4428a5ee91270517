#pragma once
// A timeline, a player and real scene renderers for driving renders in tests, and
// small media files made at run time: videos written losslessly (PNG frames in AVI)
// so that every pixel read back is the one written, and still images.

#include "engine/playback/playbackhandover.h"
#include "engine/playback/scenerenderers.h"
#include "engine/playback/videoplayerthread.h"
#include "engine/playback/videorendererthread.h"
#include "engine/model/pelkcore.h"

#include <QSize>
#include <QString>
#include <QVector>
#include <QWidget>
#include <opencv2/core.hpp>

#include <functional>
#include <memory>

class VideoBlockWindow;

namespace renderfixture {

// The centre pixel of scene 0's current frame (blue, green, red), read under the
// frames lock; -1s when there is none.
cv::Vec3i sceneCentre(PelkCore& pelkcore);

// Writes `frames` frames of `size` at `fps` to dir/name (.avi); paint(frame, k) draws
// frame k onto a black frame. Returns the path, or an empty string when no writer opened.
QString writeVideo(const QString& dir, const QString& name, int frames, double fps, QSize size,
                   const std::function<void(cv::Mat&, int)>& paint);
// A video whose frame k is one colour: blue k, green 0, red `tag`.
QString writeTaggedVideo(const QString& dir, const QString& name, int frames, double fps, int tag);
// Writes image to dir/name (PNG); returns the path.
QString writeImage(const QString& dir, const QString& name, const cv::Mat& image);
// The media path of clip `index` of kind `kind` ("Plasma" -> "Plasma:3TalumoxAnim").
QString clipKey(const QString& kind, int index);

struct RenderFixture {
    PelkCore pelkcore;
    VideoPlayerThread player{&pelkcore};
    QWidget timeline;
    std::unique_ptr<SceneRenderers> renderers; // before the player goes

    // `layers` layers of `blocks` empty blocks each, and `scenes` scenes with renderers
    // (no stage panels; frames keep the size they are composed at until showStage()).
    RenderFixture(int layers, int blocks, int scenes = 1);
    ~RenderFixture();

    VideoBlockWindow* block(int layer, int place) const;
    // Fills the block with a media path and its time window.
    VideoBlockWindow* fill(int layer, int place, const QString& path, double begin, double end);
    void select(int layer, int place, int scene = 0);
    // Appends a clip to the media library's lists; returns its index.
    int addClip(const pelk::AnimationSettings& settings);
    // Publishes a stage whose scene panels have these sizes.
    void showStage(const QVector<QSize>& panelSizes);

    // The order the player would give scene `scene` now.
    RenderRequest request(int scene = 0) const;
    VideoRendererThread* renderer(int scene = 0) const { return renderers->at(scene); }
    // One frame of the scene, rendered on the calling thread.
    cv::Mat render(int scene = 0);
};

} // namespace renderfixture
