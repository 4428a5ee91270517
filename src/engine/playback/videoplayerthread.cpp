#include "engine/playback/videoplayerthread.h"

#include "engine/model/pelkcore.h"

#include <algorithm>
#include <utility>

using namespace std::chrono_literals;

VideoPlayerThread::VideoPlayerThread(PelkCore* pelkcore, QObject* parent)
    : QThread(parent), pelkcore(pelkcore), imgDef([] {
          QImage image(250, 250, QImage::Format_RGBA8888);
          image.fill(QColor(0, 0, 0, 0));
          return image;
      }()),
      m_clock(&WaitClock::steady())
{
    // This object lives on the GUI thread: the loop's hand-overs are taken there.
    connect(this, &VideoPlayerThread::handOverPending, this, &VideoPlayerThread::deliverHandOver,
            Qt::QueuedConnection);
}

VideoPlayerThread::~VideoPlayerThread()
{
    Stop();
    wait();
}

void VideoPlayerThread::setClock(WaitClock* clock)
{
    m_clock = clock ? clock : &WaitClock::steady();
}

void VideoPlayerThread::setFrameOutput(FrameOutput output)
{
    m_output = std::move(output);
}

void VideoPlayerThread::setRenderTimeout(std::chrono::milliseconds timeout)
{
    m_renderTimeout = timeout;
}

QString VideoPlayerThread::formatBytes(qint64 bytes)
{
    static const char* const units[] = {"Byte", "KB", "MB", "GB", "TB"};
    double v = double(bytes);
    int u = 0;
    while (v >= 1024.0 && u < 4) {
        v /= 1024.0;
        ++u;
    }
    return QStringLiteral("%1 %2").arg(v, 0, 'f', 2).arg(QLatin1String(units[u]));
}

// ---- control ----

void VideoPlayerThread::wakeWaits()
{
    pelkcore->showGate.wake();
    std::lock_guard<std::mutex> lock(m_stateMutex);
    m_stateChanged.notify_all();
}

void VideoPlayerThread::Stop()
{
    stop = true;
    wakeWaits();
}

void VideoPlayerThread::stopAndWait()
{
    Stop();
    wait();
    // No frame runs any more; the pause keeps the scene list still while renderers end.
    ShowListGate::PauseScope pause(pelkcore->showGate);
    for (DisplayParams_S& scene : displayParams) {
        if (scene.renderer)
            scene.renderer->finish();
    }
}

void VideoPlayerThread::start(QThread::Priority priority)
{
    if (isRunning()) {
        if (!stop)
            return;
        wait(); // the loop is ending after a Stop(): this start begins a new one
    }
    stop = false;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        m_runEnded = false;
    }
    // Called on the GUI thread: the show as it stands now is what plays first.
    pelkcore->refreshShow();
    QThread::start(priority);
}

bool VideoPlayerThread::pauseAndWait(std::chrono::milliseconds bound)
{
    pelkcore->videoPlay.PlayPause = false; // wakes the frame's waits
    std::unique_lock<std::mutex> lock(m_stateMutex);
    return m_stateChanged.wait_for(lock, bound, [this] { return m_idleInPause || m_runEnded; });
}

void VideoPlayerThread::resumePlayback()
{
    pelkcore->videoPlay.PlayPause = true; // wakes the pause wait
}

bool VideoPlayerThread::isIdleInPause() const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    return m_idleInPause;
}

void VideoPlayerThread::startExport(int seconds)
{
    currFrameNumb = 0;
    currDataSize = 0;
    extractLenght = seconds;
    videoExtractionMode = true;
    // An export runs without the pause check, also out of a pause in progress.
    pelkcore->showGate.wake();
    start(QThread::InheritPriority);
}

void VideoPlayerThread::cancelExport()
{
    videoExtractionMode = false;
    // Waits for a frame in progress (one that may still write export records) to end.
    { ShowListGate::PauseScope pause(pelkcore->showGate); }
    currFrameNumb = 0;
    currDataSize = 0;
}

// ---- renderers ----

bool VideoPlayerThread::publishFrame(int scene, std::uint64_t generation, cv::Mat frame, int elapsedMs,
                                     std::optional<QVector<BlockValues>> played)
{
    // Only this argument holds the pixels: no other thread can reach them, so they
    // need no copy. Otherwise the caller (or a cache) may still write them.
    const bool ownPixels = frame.u && CV_XADD(&frame.u->refcount, 0) == 1;
    if (!ownPixels)
        frame = frame.clone();
    {
        std::lock_guard<std::mutex> lock(pelkcore->framesMutex);
        if (generation == 0 || generation != m_generation || scene < 0 || scene >= displayParams.size()
            || scene >= pelkcore->curr_Frames.size() || displayParams[scene].isRendered)
            return false;
        pelkcore->curr_Frames[scene] = std::move(frame);
        if (played)
            displayParams[scene].blocks = std::move(*played);
        displayParams[scene].elapsedTime = elapsedMs;
        displayParams[scene].isRendered = true;
    }
    pelkcore->showGate.wake();
    return true;
}

bool VideoPlayerThread::allScenesRendered() const
{
    for (const DisplayParams_S& scene : displayParams) {
        if (!scene.isRendered)
            return false;
    }
    return true;
}

// ---- the loop ----

void VideoPlayerThread::run()
{
    bool first = true;
    m_paced = false;
    while (!stop) {
        const std::uint64_t generation = pelkcore->showGate.beginFrame([this] { return !stop; });
        if (generation == 0)
            break;
        if (first && pelkcore->showSnapshot()->layers.isEmpty()) {
            pelkcore->showGate.endFrame();
            break;
        }
        first = false;
        const bool exporting = videoExtractionMode;
        const FrameOutcome outcome = runFrame(generation);
        pelkcore->showGate.endFrame();
        if (outcome == FrameOutcome::Stopped)
            break;
        if (outcome == FrameOutcome::GivenUp)
            ++droppedFrames;
        if (!exporting)
            CHECK_PauseState();
    }
    {
        std::lock_guard<std::mutex> lock(pelkcore->framesMutex);
        m_generation = 0; // nothing published from now on is taken
    }
    // Nothing plays any more: the capture frame is not wanted.
    wantCaptureFrame(false);
    std::lock_guard<std::mutex> lock(m_stateMutex);
    m_runEnded = true;
    m_stateChanged.notify_all();
}

VideoPlayerThread::FrameOutcome VideoPlayerThread::runFrame(std::uint64_t generation)
{
    PelkCore& pelkcore = *this->pelkcore;
    ShowListGate& gate = pelkcore.showGate;
    const bool exporting = videoExtractionMode;
    // A frame started while paused (the loop started paused) is still shown, as the
    // picture the pause then keeps; a pause requested during a frame gives it up.
    const bool pausable = !exporting && pelkcore.videoPlay.PlayPause.load();

    // The show as the GUI last published it: every scene's selected blocks, and the
    // frame's generation opened.
    const std::shared_ptr<const ShowSnapshot> show = pelkcore.showSnapshot();
    QVector<RenderRequest> requests;
    {
        std::lock_guard<std::mutex> lock(pelkcore.framesMutex);
        m_generation = generation;
        requests.reserve(displayParams.size());
        for (int d = 0; d < displayParams.size(); ++d) {
            RenderRequest request;
            request.scene = d;
            request.generation = generation;
            request.show = show;
            for (int l = 0; l < show->layers.size(); ++l) {
                const int index = show->selection(l, d);
                if (index >= 0 && index < show->layers[l].blocks.size())
                    request.blocks.append(show->layers[l].blocks[index]);
            }
            DisplayParams_S& scene = displayParams[d];
            scene.blocks = request.blocks;
            scene.isRendered = false;
            scene.elapsedTime = 0;
            requests.append(std::move(request));
        }
    }

    const auto renderStart = m_clock->now();
    for (int d = 0; d < displayParams.size(); ++d) {
        if (SceneRenderer* renderer = displayParams[d].renderer)
            renderer->startRender(requests[d]);
    }

    const auto rendered = gate.waitInFrame(
        [this, &pelkcore, pausable] {
            if (stop || (pausable && userPaused(false)))
                return true;
            std::lock_guard<std::mutex> lock(pelkcore.framesMutex);
            return allScenesRendered();
        },
        renderStart + m_renderTimeout, *m_clock);
    if (stop)
        return FrameOutcome::Stopped;
    // A user pause gives the frame up like a list pause: the pause is acknowledged
    // within this frame, whatever a renderer does.
    if (rendered == ShowListGate::WaitResult::Paused || (pausable && userPaused(false)))
        return FrameOutcome::GivenUp;

    int slowest = 0;
    {
        std::lock_guard<std::mutex> lock(pelkcore.framesMutex);
        for (int d = 0; d < displayParams.size(); ++d) {
            DisplayParams_S& scene = displayParams[d];
            if (!scene.isRendered) {
                // Timed out: black, and closed to the late renderer.
                if (d < pelkcore.curr_Frames.size()) {
                    const cv::Mat& last = pelkcore.curr_Frames[d];
                    const cv::Size size = last.empty() ? cv::Size(1, 1) : last.size();
                    pelkcore.curr_Frames[d] = cv::Mat(size, CV_8UC3, cv::Scalar(0, 0, 0));
                }
                scene.isRendered = true;
            }
            slowest = std::max(slowest, scene.elapsedTime);
        }
    }
    fpsTime = slowest;

    const int delay = pelkcore.videoDelay;
    if (exporting) {
        m_paced = false;
    } else {
        // Frames are paced to a schedule one delay apart, so the time the loop spends
        // outside the waits does not add up into a longer period. The first frame
        // waits the delay less the slowest render; a frame later than a whole period
        // goes out at once and starts a new schedule: late frames are never caught up
        // in a burst.
        const auto period = std::chrono::milliseconds(delay);
        const auto now = m_clock->now();
        auto due = now + std::chrono::milliseconds(std::max(0, delay - slowest));
        if (m_paced) {
            due = m_lastPace + period;
            if (now > due + period)
                due = now;
        }
        m_lastPace = due;
        m_paced = true;
        if (due > now) {
            const auto paced =
                gate.waitInFrame([this, pausable] { return stop || (pausable && userPaused(false)); }, due, *m_clock);
            if (stop)
                return FrameOutcome::Stopped;
            if (paced == ShowListGate::WaitResult::Paused || (pausable && userPaused(false))) {
                m_paced = false;
                return FrameOutcome::GivenUp;
            }
        }
    }

    PlaybackFrame frame;
    frame.generation = generation;
    frame.exportMode = exporting;
    frame.recording = isRecord;
    frame.periodMs = exporting ? 0 : std::max(0, delay);
    {
        std::lock_guard<std::mutex> lock(pelkcore.framesMutex);
        // A list of its own: curr_Frames is written in place by publishFrame.
        frame.frames.reserve(pelkcore.curr_Frames.size());
        for (const cv::Mat& scene : std::as_const(pelkcore.curr_Frames))
            frame.frames.append(scene);
        frame.sceneBlocks.reserve(displayParams.size());
        for (const DisplayParams_S& scene : displayParams)
            frame.sceneBlocks.append(scene.blocks);
    }
    SET_PATCHFrame(frame, m_output);
    wantCaptureFrame(capturesScreen(frame.sceneBlocks));
    return FrameOutcome::Shown;
}

QVector<dmx::UnsentUniverse> VideoPlayerThread::unsentUniverses() const
{
    std::lock_guard<std::mutex> lock(m_unsentMutex);
    return QVector<dmx::UnsentUniverse>(m_unsentReported.cbegin(), m_unsentReported.cend());
}

void VideoPlayerThread::reportUnsentAgain()
{
    m_reportUnsentAgain = true;
}

void VideoPlayerThread::SET_PATCHFrame(const PlaybackFrame& frame, const FrameOutput& output)
{
    OutputResult result;
    if (output)
        result = output(frame);
    if (result.sendReported && (result.sendFailures > 0) != m_outputFailing) {
        m_outputFailing = result.sendFailures > 0;
        emit outputFailing(m_outputFailing, result.sendFailures);
    }
    if (m_reportUnsentAgain.exchange(false) || result.unsent != m_unsent) {
        m_unsent = result.unsent;
        {
            std::lock_guard<std::mutex> lock(m_unsentMutex);
            m_unsentReported = QVector<dmx::UnsentUniverse>(m_unsent.cbegin(), m_unsent.cend());
        }
        emit outputUnsent();
    }
    if (!result.recordError.isEmpty()) {
        // The file is closed: neither the recording nor the export goes on.
        isRecord = false;
        const bool exporting = videoExtractionMode.exchange(false);
        emit recordingFailed(result.recordError);
        if (frame.exportMode && exporting) {
            currDataSize += result.bytesWritten;
            ++currFrameNumb;
        }
        handOver(result, true);
        return;
    }
    if (frame.exportMode)
        countExportFrame(result.bytesWritten);
    handOver(result, frame.exportMode);
}

void VideoPlayerThread::handOver(const OutputResult& result, bool exporting)
{
    std::lock_guard<std::mutex> lock(m_handOverMutex);
    m_pendingImage = exporting ? QImage() : result.patchImage; // not shown during an export
    m_imagePending = true;
    if (!result.simulationColours.isEmpty()) {
        m_pendingColours = result.simulationColours;
        m_coloursPending = true;
    }
    if (!m_deliveryQueued) {
        m_deliveryQueued = true;
        emit handOverPending();
    }
}

void VideoPlayerThread::countExportFrame(qint64 bytes)
{
    currDataSize += bytes;
    const int frames = ++currFrameNumb;
    const int fps = std::max(1, pelkcore->FPS.load());
    if (frames / fps < extractLenght) {
        emit SetExtractDataSize(formatBytes(currDataSize));
        return;
    }
    // The export is complete: no later frame writes to the file, and the end is
    // reported once (not if it was cancelled meanwhile).
    if (videoExtractionMode.exchange(false))
        emit ExtractEnd();
}

bool VideoPlayerThread::capturesScreen(const QVector<QVector<BlockValues>>& sceneBlocks)
{
    for (const QVector<BlockValues>& blocks : sceneBlocks) {
        for (const BlockValues& block : blocks) {
            if (block.path.section(QLatin1Char(':'), 0, 0) == QLatin1String("CaptureScreen"))
                return true;
        }
    }
    return false;
}

void VideoPlayerThread::wantCaptureFrame(bool wanted)
{
    if (m_captureFrameWanted == wanted)
        return;
    m_captureFrameWanted = wanted;
    emit showCaptureFrame(wanted);
}

bool VideoPlayerThread::userPaused(bool exporting) const
{
    return !exporting && !videoExtractionMode && !pelkcore->videoPlay.PlayPause.load();
}

void VideoPlayerThread::CHECK_PauseState()
{
    if (pelkcore->videoPlay.PlayPause.load() || stop)
        return;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        m_idleInPause = true;
        m_stateChanged.notify_all();
    }
    emit pauseEntered();
    // Woken through the gate by every store of the play flag, by startExport() and Stop().
    pelkcore->showGate.waitOutsideFrame(
        [this] { return pelkcore->videoPlay.PlayPause.load() || stop || videoExtractionMode; });
    std::lock_guard<std::mutex> lock(m_stateMutex);
    m_idleInPause = false;
}

// ---- GUI thread ----

void VideoPlayerThread::deliverHandOver()
{
    QImage image;
    QVector<QColor> colours;
    bool hasImage = false;
    bool hasColours = false;
    {
        std::lock_guard<std::mutex> lock(m_handOverMutex);
        m_deliveryQueued = false;
        hasImage = std::exchange(m_imagePending, false);
        hasColours = std::exchange(m_coloursPending, false);
        image = std::move(m_pendingImage);
        colours = std::move(m_pendingColours);
        m_pendingImage = QImage();
        m_pendingColours.clear();
    }
    if (hasColours)
        emit simulateScene(colours);
    if (hasImage)
        emit patchImageReady(image);
}
