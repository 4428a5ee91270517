/*
 * Renders one scene per order on the renderer's own thread. startRender() stores only the newest
 * order and wakes run(), which takes it under m_mutex and calls render(). render() runs
 * composeScene() inside the show gate's beginRender/endRender and publishes the frame under the
 * order's generation. composeScene() picks each layer's block, rebuilds the scene's records in
 * DisplayParams_S when the blocks change, and takes one frame per block from GetFrame(), which
 * keeps each block's running time and restarts it or moves its layer on when it ends. The frames
 * are then added, scaled and shown. finish() sets m_quit, joins the thread, then closes the files.
 */
#include "engine/playback/videorendererthread.h"

#include "engine/drawing/animationpause.h"
#include "engine/playback/framesink.h"
#include "engine/model/pelkcore.h"

#include <QDebug>
#include <QElapsedTimer>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// A path containing this marker is a clip drawn by CreateFrame; it is never opened as a video
// file.
const char* const kClipMarker = "TalumoxAnim";
// A block with this path holds no media: GetFrame gives a 1x1 black placeholder, and moveLayerOn
// never moves on to it.
const char* const kEmptyPath = "-1";
// Side of the square black frame used for an unknown scene, an empty composition or a render that
// threw.
constexpr int kNoSceneSide = 250;

bool isClipPath(const std::string& path)
{
    return path.find(kClipMarker) != std::string::npos;
}

cv::Mat blackFrame(int side)
{
    return cv::Mat(side, side, CV_8UC3, cv::Scalar(0, 0, 0));
}

// The frame index at `seconds` of a file of `fps` frames per second, within int range.
int frameIndexAt(double fps, double seconds)
{
    // For example, 25 fps at 2.5 s gives 62.5, truncated to 62.
    const double index = fps * seconds;
    // Written as a negation so that NaN falls to frame 0, together with zero and negative
    // products.
    if (!(index > 0.0))
        return 0;
    if (index >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return int(index);
}

// Closes the files of the records (copies share them) and drops the records.
void closeVideoFiles(QVector<VideoPlayerThread::captures>& records)
{
    for (VideoPlayerThread::captures& record : records) {
        if (record.capture)
            record.capture->release();
    }
    records.clear();
}

} // namespace

VideoRendererThread::VideoRendererThread(PelkCore* pelkcore, int index, VideoPlayerThread* player, QObject* parent)
    : QThread(parent), displayIndex(index), pelkcore(pelkcore), videoPlayerTh(player)
{
    // The thread runs from construction on and idles in run() until the first order.
    start(QThread::InheritPriority);
}

VideoRendererThread::~VideoRendererThread()
{
    // finish() returns early when it already ran, so destroying after an explicit finish does
    // nothing more.
    finish();
}

// ---- the thread ----

void VideoRendererThread::startRender(const RenderRequest& request)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // After finish() has set m_quit, orders are dropped.
    if (m_quit)
        return;
    // An order that comes while the previous one is still rendering (its frame handed
    // over, the render not yet ended) is kept, the newest only, and rendered next:
    // dropping it would leave its scene to the render timeout.
    m_pending = request;
    m_hasRequest = true;
    m_wake.notify_all();
}

void VideoRendererThread::run()
{
    // For as long as run() lasts, drawing pauses on this thread go through pauseInDrawing().
    AnimationPause::Scope pauses([this](int ms) { pauseInDrawing(ms); });
    for (;;) {
        RenderRequest request;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_hasRequest || m_quit; });
            // Quit wins over a waiting order, which is then abandoned.
            if (m_quit)
                return;
            // The order is taken under the lock but rendered outside it, so startRender() from the
            // playback thread never waits for a render.
            request = std::move(m_pending);
            m_hasRequest = false;
        }
        render(request);
    }
}

void VideoRendererThread::pauseInDrawing(int ms)
{
    if (ms <= 0)
        return;
    std::unique_lock<std::mutex> lock(m_mutex);
    // The predicate is m_quit alone: a new order does not shorten the pause, but finish() ends it.
    m_wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_quit; });
}

void VideoRendererThread::render(const RenderRequest& request)
{
    PelkCore& pelkcore = *this->pelkcore;
    // When the gate refuses the generation, nothing is published and no endRender follows.
    if (!pelkcore.showGate.beginRender(request.generation))
        return;
    QElapsedTimer timer;
    timer.start();
    cv::Mat frame;
    try {
        frame = composeScene(request);
    } catch (const std::exception& e) {
        qWarning() << "Scene renderer: frame failed:" << e.what();
        // A frame is published even after an exception, so the scene has one for this generation.
        frame = blackFrame(kNoSceneSide);
    }
    // m_played is handed over and left empty, so a later render never reuses these blocks.
    if (!videoPlayerTh->publishFrame(request.scene, request.generation, std::move(frame), int(timer.elapsed()),
                                     std::exchange(m_played, {})))
        ++refusedFrames;
    pelkcore.showGate.endRender();
}

void VideoRendererThread::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_quit = true;
        m_wake.notify_all();
    }
    wait();
    // Orders what the thread did before it ended before what follows here.
    { std::lock_guard<std::mutex> lock(m_mutex); }
    // Runs only after the thread has ended, so no render is using the files being closed.
    releaseVideoFiles();
}

VideoPlayerThread::DisplayParams_S* VideoRendererThread::sceneState(int scene)
{
    if (scene < 0 || scene >= videoPlayerTh->displayParams.size())
        return nullptr;
    return &videoPlayerTh->displayParams[scene];
}

void VideoRendererThread::releaseVideoFiles()
{
    VideoPlayerThread::DisplayParams_S* state = sceneState(displayIndex);
    if (!state)
        return;
    closeVideoFiles(state->videoCaptures);
    // With both index lists and the records empty, the next composeScene with any blocks rebuilds,
    // because the record count differs.
    state->windowsIndex.clear();
    state->old_windowsIndex.clear();
}

// ---- one frame ----

cv::Mat VideoRendererThread::composeScene(const RenderRequest& request)
{
    PelkCore& pelkcore = *this->pelkcore;
    const int scene = request.scene;
    VideoPlayerThread::DisplayParams_S* state = sceneState(scene);
    if (!state)
        return blackFrame(kNoSceneSide);

    // The block each layer plays: the user's selection in the published show, kept
    // by this renderer once a looping layer moved on, until the user chooses again.
    // The GUI following this renderer's report is no choice: the stamp stays.
    m_show = request.show;
    QVector<BlockValues> blocks;
    QVector<bool> chosenNow; // per layer: the user chose its block since the last render
    if (m_show) {
        const int layers = m_show->layers.size();
        chosenNow.fill(false, layers);
        QVector<int> seen(layers, -1);
        QVector<quint64> seenChoice(layers, 0);
        QVector<int> playing(layers, -1);
        for (int l = 0; l < layers; ++l) {
            const int selected = m_show->selection(l, scene);
            const quint64 choice = m_show->choice(l, scene);
            // A layer with no earlier state counts as newly chosen.
            const bool known = l < state->seenSelection.size() && l < state->seenChoice.size();
            // A nonzero stamp is compared by stamp, a zero stamp by selection. Example: selection
            // 2 was seen, the renderer moved on to 3, and the stamp is unchanged: the layer keeps
            // playing 3. A new stamp on 2 brings it back to 2.
            const bool chosenAgain = !known
                || (choice != 0 ? state->seenChoice[l] != choice : state->seenSelection[l] != selected);
            seen[l] = selected;
            seenChoice[l] = choice;
            chosenNow[l] = chosenAgain;
            playing[l] = chosenAgain ? selected : state->windowsIndex.value(l, -1);
            const QVector<BlockValues>& layerBlocks = m_show->layers[l].blocks;
            // An unselected or out-of-range place leaves the layer empty (-1) and adds no block.
            if (playing[l] < 0 || playing[l] >= layerBlocks.size()) {
                playing[l] = -1;
                continue;
            }
            blocks.append(layerBlocks[playing[l]]);
            // The block's mpos becomes its (layer, place), which identifies its record below.
            blocks.last().mpos = QPoint(l, playing[l]);
        }
        state->seenSelection = seen;
        state->seenChoice = seenChoice;
        state->windowsIndex = playing;
    } else {
        // Without a snapshot, the order's blocks are played as given, and the windows come from
        // their mpos. Example: blocks at (0,4) and (2,1) give [4, -1, 1].
        blocks = request.blocks;
        QVector<int> windows;
        for (const BlockValues& block : std::as_const(blocks)) {
            if (block.mpos.x() < 0)
                continue;
            if (block.mpos.x() >= windows.size())
                windows.resize(block.mpos.x() + 1, -1);
            windows[block.mpos.x()] = block.mpos.y();
        }
        state->windowsIndex = windows;
    }
    // A rebuild reopens every file and restarts every block. It happens when any layer changed
    // block, the count differs, or a record's place or path no longer matches its block.
    bool rebuild = state->windowsIndex != state->old_windowsIndex || state->videoCaptures.size() != blocks.size();
    // A block given another clip (a drop on it) is opened anew.
    for (int i = 0; !rebuild && i < blocks.size(); ++i)
        rebuild = state->videoCaptures[i].mpos != blocks[i].mpos || state->videoCaptures[i].values.path != blocks[i].path;
    if (rebuild) {
        UpdateWindowIndexes(scene, blocks);
    } else {
        // A video that could not be opened (its file missing) is tried again when the
        // user chooses its block again; the other layers play on.
        for (int i = 0; i < blocks.size(); ++i) {
            captures& record = state->videoCaptures[i];
            const int layer = blocks[i].mpos.x();
            // A closed file is reopened only when the user chose its layer during this render.
            if (layer >= 0 && layer < chosenNow.size() && chosenNow[layer] && record.capture
                && !record.capture->isOpened())
                record = buildRecord(blocks[i]);
        }
    }

    const bool exporting = videoPlayerTh->videoExtractionMode;
    QList<cv::Mat> frames;
    for (int i = 0; i < blocks.size(); ++i) {
        captures& record = state->videoCaptures[i];
        // A failing block is black alone; the other layers keep playing.
        try {
            // frames[i] belongs to videoCaptures[i]; after the checks above both lists have one
            // entry per block.
            frames << GetFrame(&record, blocks[i], scene);
        } catch (const std::exception& e) {
            if (!record.failureLogged)
                qWarning() << "Scene renderer: block" << record.mpos << "failed:" << e.what();
            record.failureLogged = true;
            // A 1x1 frame is a placeholder, so CombineFrames leaves it out.
            frames << cv::Mat(1, 1, CV_8UC3, cv::Scalar(0, 0, 0));
        }
    }

    const QPoint viewed = pelkcore.viewBlockIndex.load();
    // Reports the running time only of the block being viewed, and never while exporting.
    if (!exporting && viewed.x() != -1) {
        for (const captures& record : std::as_const(state->videoCaptures)) {
            if (record.mpos == viewed)
                emit setCurrTime(record.curr_time / 1000.0);
        }
    }

    // What the layers played, moves on included: the output's blocks of this scene.
    m_played = blocks;
    // A record whose place differs from its block was moved on during this render, so its own
    // values describe what actually played.
    for (int i = 0; i < m_played.size() && i < state->videoCaptures.size(); ++i) {
        if (state->videoCaptures[i].mpos != m_played[i].mpos)
            m_played[i] = state->videoCaptures[i].values;
    }

    cv::Mat frame;
    // If every frame is a placeholder, the sum stays a 1x1 black frame, which the resize below
    // stretches to the panel.
    if (!blocks.isEmpty())
        frame = CombineFrames(frames);
    if (frame.empty())
        frame = blackFrame(kNoSceneSide);

    // To the panel's size; never to or from an empty size.
    const auto stage = pelkcore.stageSnapshot();
    if (scene < stage->scenes.size()) {
        const QSize target = stage->scenes[scene].rect.size();
        // Example: a 1x1 frame on a 320x200 panel becomes 320x200. A panel with a zero side leaves
        // the frame as it is.
        if (target.width() > 0 && target.height() > 0 && (frame.cols != target.width() || frame.rows != target.height()))
            cv::resize(frame, frame, cv::Size(target.width(), target.height()), 0, 0, cv::INTER_LINEAR);
    }

    FrameSink* panel = scene < pelkcore.lbl_Displays.size() ? pelkcore.lbl_Displays[scene] : nullptr;
    // The panel is updated only with 8-bit, 3-channel frames and never during an export.
    if (panel && !exporting && frame.type() == CV_8UC3) {
        // In the panel's own format and size: the GUI thread only copies it.
        const QImage image = PelkCore::matToDisplayImage(frame);
        const bool usable = !image.isNull();
        // The panel's current image is zeroed in a detached copy and shown, instead of the frame;
        // the returned frame still holds the video.
        if (usable && pelkcore.hideVideoBackground) {
            QImage cleared = panel->image();
            if (!cleared.isNull()) {
                cleared.detach();
                std::memset(cleared.bits(), 0, size_t(cleared.sizeInBytes()));
                panel->setImage(cleared);
            }
        } else if (usable) {
            panel->setImage(image);
        }
    }
    return frame;
}

VideoRendererThread::captures VideoRendererThread::buildRecord(const BlockValues& block)
{
    captures record;
    record.mpos = block.mpos;
    record.values = block;
    record.path = block.path.toStdString();
    // beginTime is in seconds and curr_time in ms: 1.5 s gives 1500.
    record.curr_time = 1000.0 * block.beginTime;
    record.curr_frameNumb = 0;
    // Clips and empty blocks get no decoder; their capture stays null.
    if (!isClipPath(record.path) && record.path != kEmptyPath) {
        auto capture = std::make_shared<VideoDecoder>();
        QString error;
        if (capture->open(block.path, &error))
            capture->seekToFrame(frameIndexAt(capture->fps(), block.beginTime));
        else // the block plays black; said once per record, not per frame
            qWarning().noquote() << "Scene renderer: block" << block.mpos.x() << block.mpos.y() << "plays black:" << error;
        // The decoder is kept even when it failed to open, so composeScene can see !isOpened() and
        // retry once the user chooses the block again.
        record.capture = std::move(capture);
    }
    return record;
}

void VideoRendererThread::UpdateWindowIndexes(int scene, const QVector<BlockValues>& blocks)
{
    VideoPlayerThread::DisplayParams_S* state = sceneState(scene);
    if (!state)
        return;
    closeVideoFiles(state->videoCaptures);
    for (const BlockValues& block : blocks)
        state->videoCaptures.append(buildRecord(block));
    state->old_windowsIndex = state->windowsIndex;
}

namespace {

// A frame the composition can add: 8-bit blue-green-red.
cv::Mat asBgr8(cv::Mat frame)
{
    // Frames that need no conversion, and empty ones, come back sharing their pixels.
    if (frame.empty() || frame.type() == CV_8UC3)
        return frame;
    cv::Mat out;
    // Conversion without scaling: 16-bit values above 255 saturate to 255.
    if (frame.depth() != CV_8U)
        frame.convertTo(frame, CV_8U);
    switch (frame.channels()) {
    case 1: cv::cvtColor(frame, out, cv::COLOR_GRAY2BGR); break;
    case 4: cv::cvtColor(frame, out, cv::COLOR_BGRA2BGR); break;
    case 3: out = frame; break;
    // Any other channel count gives an empty frame, which CombineFrames treats as a placeholder.
    default: return cv::Mat();
    }
    return out;
}

void applyBlockOperations(cv::Mat& frame, const BlockValues& block)
{
    VideoRendererThread::applyMultipleOperations(frame, block.Contrast, block.AppendedB, block.AppendedG,
                                                 block.AppendedR);
}

} // namespace

cv::Mat VideoRendererThread::GetFrame(captures* capture, const BlockValues& block, int scene)
{
    PelkCore& pelkcore = *this->pelkcore;
    const bool colourOps = pelkcore.enableMultipleOperations;
    const double start = block.beginTime;
    const double end = block.endTime;
    double& t = capture->curr_time;
    cv::Mat result(1, 1, CV_8UC3, cv::Scalar(0, 0, 0));

    // An empty block holds its time at its start.
    if (capture->path == kEmptyPath) {
        t = 1000.0 * start;
        return result;
    }

    if (!isClipPath(capture->path)) {
        // A file that could not be opened plays black, its time held at its start.
        if (!capture->capture || !capture->capture->isOpened()) {
            t = 1000.0 * start;
            return result;
        }
        VideoDecoder& video = *capture->capture;
        // A count the file states ends the block; without one the stream's end does.
        const int64_t count = video.frameCount();
        // Example: with count 100, the frame at curr_frameNumb 99 is still read; at 100 the block
        // ends. With end 4 s, it ends once t exceeds 4000 ms.
        const bool ended = (count >= 0 && capture->curr_frameNumb + 1 > count) || end < t / 1000.0;
        if (!ended) {
            cv::Mat read;
            if (video.read(read) && !read.empty()) {
                noteRead(*capture);
                result = asBgr8(read);
                if (colourOps)
                    applyBlockOperations(result, block);
                ++capture->curr_frameNumb;
                // The time advances by the file's frame period: 25 fps adds 40 ms.
                t += 1000.0 / video.fps();
                return result;
            }
            // A failed read from a file with a stated count rewinds the block instead of ending
            // it.
            if (count >= 0)
                return restartVideo(capture, block, colourOps);
            // The stream has ended: the block has.
        }
        // If moveLayerOn finds no block to move to, result stays the 1x1 placeholder.
        if (videoPlayerTh->loopEnable) {
            moveLayerOn(capture, scene, colourOps, result);
            return result;
        }
        return restartVideo(capture, block, colourOps);
    }

    // Clips advance by the player's FPS, not a file's own, clamped to at least 1: 30 FPS adds 33.3
    // ms per frame.
    result = asBgr8(CreateFrame(QString::fromStdString(capture->path), capture, scene));
    if (colourOps && !result.empty())
        applyBlockOperations(result, block);
    if (end < t / 1000.0) {
        if (videoPlayerTh->loopEnable) {
            moveLayerOn(capture, scene, colourOps, result);
        } else {
            // The clip's own running state goes on.
            capture->curr_frameNumb = 0;
            t = 1000.0 * start;
        }
    } else {
        ++capture->curr_frameNumb;
        t += 1000.0 / std::max(1, pelkcore.FPS.load());
    }
    return result;
}

cv::Mat VideoRendererThread::restartVideo(captures* capture, const BlockValues& block, bool colourOps)
{
    cv::Mat result(1, 1, CV_8UC3, cv::Scalar(0, 0, 0));
    VideoDecoder& video = *capture->capture;
    cv::Mat read;
    // If the seek or the read fails, the result is the 1x1 placeholder, but the counters are still
    // reset.
    if (video.seekToFrame(frameIndexAt(video.fps(), block.beginTime)) && video.read(read) && !read.empty()) {
        noteRead(*capture);
        result = asBgr8(read);
        // The first frame of each pass is corrected like the rest.
        if (colourOps)
            applyBlockOperations(result, block);
    }
    capture->curr_frameNumb = 0;
    capture->curr_time = 1000.0 * block.beginTime;
    return result;
}

void VideoRendererThread::moveLayerOn(captures* capture, int scene, bool colourOps, cv::Mat& result)
{
    const int layerIndex = capture->mpos.x();
    VideoPlayerThread::DisplayParams_S* state = sceneState(scene);
    // Moving on needs this render's snapshot; without one the layer keeps its block.
    if (!m_show || !state || layerIndex < 0 || layerIndex >= m_show->layers.size()
        || layerIndex >= state->windowsIndex.size())
        return;
    const QVector<BlockValues>& blocks = m_show->layers[layerIndex].blocks;
    const int current = state->windowsIndex[layerIndex];
    auto holdsMedia = [&blocks](int i) { return blocks[i].path != QLatin1String(kEmptyPath); };
    int next = -1;
    // Searches after the current place first, then wraps to the start. Example: [media, empty,
    // media] with current 2 gives 0. A layer whose only media block is the current one restarts
    // it.
    for (int i = current + 1; i < blocks.size() && next < 0; ++i) {
        if (holdsMedia(i))
            next = i;
    }
    for (int i = 0; i < blocks.size() && next < 0; ++i) {
        if (holdsMedia(i))
            next = i;
    }
    if (next < 0)
        return;

    // The renderer's own choice; the user's selection is the GUI's to change.
    state->windowsIndex[layerIndex] = next;
    BlockValues values = blocks[next];
    values.mpos = QPoint(layerIndex, next);
    // The old file is closed before its record is replaced.
    if (capture->capture)
        capture->capture->release();
    *capture = buildRecord(values);
    if (capture->capture && capture->capture->isOpened()) {
        cv::Mat read;
        // The next block's first frame is shown in this same frame, not a black one.
        if (capture->capture->read(read) && !read.empty()) {
            noteRead(*capture);
            result = asBgr8(read);
            if (colourOps)
                applyBlockOperations(result, values);
        }
    }
    // The stamp lets the GUI follow only while the user's choice stands. Nothing is emitted during
    // an export.
    if (!videoPlayerTh->videoExtractionMode)
        emit layerMovedOn(scene, layerIndex, current, next, state->seenChoice.value(layerIndex, 0));
}

void VideoRendererThread::noteRead(captures& record)
{
    // A record built anew starts unreported, so every opening reports once.
    if (record.readReported)
        return;
    record.readReported = true;
    emit videoFileRead(record.values.path);
}

// ---- colour and composition ----

void VideoRendererThread::applyMultipleOperations(cv::Mat& frame, int contrast, int blueOffset, int greenOffset,
                                                  int redOffset)
{
    if (frame.empty() || frame.channels() != 3)
        return;
    cv::Mat values;
    // Works in float so offsets and gain can leave 0..255 before clamping. Example: 200 + 20 =
    // 220, times 1 + 51/255 = 1.2, gives 264, clamped to 255.
    frame.convertTo(values, CV_32FC3);
    values += cv::Scalar(blueOffset, greenOffset, redOffset);
    values *= double(1.0f + float(contrast) / 255.0f);
    values = cv::max(values, 0.0);
    values = cv::min(values, 255.0);
    values.convertTo(frame, CV_8UC3);
}

bool VideoRendererThread::isPlaceholder(const cv::Mat& frame)
{
    // Matches the 1x1 frames this file uses for black or failed blocks.
    return frame.empty() || frame.rows == 1 || frame.cols == 1;
}

cv::Mat VideoRendererThread::CombineFrames(const QList<cv::Mat>& frames)
{
    if (frames.isEmpty())
        return cv::Mat();
    // The first frame is cloned so the additions never write into a caller's pixels; it sets the
    // size unless it is a placeholder.
    cv::Mat sum = frames.first().clone();
    for (int i = 1; i < frames.size(); ++i) {
        const cv::Mat& frame = frames[i];
        if (isPlaceholder(frame))
            continue;
        if (isPlaceholder(sum)) {
            sum = frame.clone();
            continue;
        }
        // Frames of another type are left out of the sum.
        if (frame.type() != sum.type())
            continue;
        if (frame.size() != sum.size()) {
            cv::Mat scaled;
            cv::resize(frame, scaled, sum.size(), 0, 0, cv::INTER_LINEAR);
            // cv::add saturates 8-bit channels, so bright layers clip at 255 instead of wrapping.
            cv::add(sum, scaled, sum);
        } else {
            cv::add(sum, frame, sum);
        }
    }
    return sum;
}
