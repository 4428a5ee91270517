#pragma once
// The master clock of playback. Once per output frame the thread orders every scene's
// renderer to render, waits for the scenes (a scene still missing after the render
// timeout gets a black frame), paces the loop to the frame period and hands the
// finished frame to the per-frame output (LED sampling and sending), whose LED image
// it shows on the stage's patch panel.
//
// Threads (ARCHITECTURE.md, "Playback"):
// - Each frame runs inside the show-list gate (PelkCore::showGate), so the GUI edits
//   the timeline and scene lists only between frames; its pause gives up a frame that
//   is still waiting instead of waiting for it.
// - Every frame has a generation number; publishFrame() takes a scene's frame only for
//   the current generation, so a late renderer never overwrites a newer frame.
// - Renderers are started from this thread (SceneRenderer), never through the GUI.
// - Every wait is on a condition variable with a deadline on the injected clock, and a
//   stop, a list pause or a user pause (the play flag cleared) ends it at once.
// - Nothing here touches a widget: the LED image, the simulation colours and the pause
//   reach the GUI by queued signals (PatchPanelFeed shows them on the patch panel), at
//   most one hand-over pending at a time, so an unpaced export never floods the GUI.

#include "engine/playback/playbackhandover.h"
#include "engine/playback/videodecoder.h"
#include "engine/model/showlistgate.h"

#include <QColor>
#include <QImage>
#include <QThread>
#include <QVector>
#include <opencv2/core.hpp>
#include <opencv2/videoio.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class PelkCore;

class VideoPlayerThread : public QThread {
    Q_OBJECT
public:
    // One active block of a scene, as its renderer keeps it between frames. Owned and
    // touched only by the scene's renderer (inside a render, and in finish()).
    struct captures {
        double curr_time = 0.0; // milliseconds
        QPoint mpos{0, 0};
        BlockValues values; // the block's playback values when the record was made
        std::shared_ptr<VideoDecoder> capture; // copies share the open file
        std::string path;
        int curr_frameNumb = 0;
        bool failureLogged = false; // a failing block is logged once
        bool readReported = false; // its file's first frame read was reported (videoFileRead)
    };

    // The hand-over with one scene. The list is a show list: the GUI appends and removes
    // entries only inside a show-list pause.
    struct DisplayParams_S {
        // The scene's renderer; set by whoever creates the scene, not owned.
        SceneRenderer* renderer = nullptr;
        // The renderer's own state (see captures).
        QVector<captures> videoCaptures;
        QVector<int> windowsIndex;
        QVector<int> old_windowsIndex;
        // The selection and its choice stamp the renderer last saw for each layer in
        // the published show; a new choice (a new stamp, or a new place in a show
        // without stamps) replaces the block the layer plays (windowsIndex). The GUI
        // following a report keeps the stamp. Renderer only, like videoCaptures.
        QVector<int> seenSelection;
        QVector<quint64> seenChoice;
        // Written by the playback thread and by publishFrame(), under PelkCore::framesMutex.
        QVector<BlockValues> blocks; // copies of the scene's active blocks for this frame
        bool isRendered = false;
        int elapsedTime = 0; // ms
    };

    VideoPlayerThread(PelkCore* pelkcore, QObject* parent = nullptr);
    ~VideoPlayerThread() override;

    // ---- set up by the main window (GUI thread) ----
    // Time source of the pacing and of the render timeout (tests inject their own);
    // only while the thread is not running.
    void setClock(WaitClock* clock);
    // The per-frame output; only while the thread is not running.
    void setFrameOutput(FrameOutput output);
    // How long a frame waits for its renderers (default 3000 ms); not while running.
    void setRenderTimeout(std::chrono::milliseconds timeout);

    PelkCore* pelkcore = nullptr;
    std::atomic<bool> isRecord{false};
    std::atomic<bool> loopEnable{false};
    std::atomic<bool> videoExtractionMode{false};
    // The picture the patch panel shows when there is no LED image (transparent).
    const QImage imgDef;
    // The camera shared by all camera clips; renderers use it under capMutex.
    cv::VideoCapture cap;
    std::mutex capMutex;
    QVector<DisplayParams_S> displayParams;
    std::atomic<qint64> currDataSize{0};
    std::atomic<int> extractLenght{0};
    std::atomic<int> currFrameNumb{0};
    std::atomic<int> fpsTime{0};
    std::atomic<bool> stop{false};

    // ---- renderers (their own threads) ----
    // Stores the scene's frame for frame `generation`. Refused (false) for any other
    // generation, a scene that already has its frame (also the black one of a timeout)
    // or an unknown scene. A frame whose pixels nobody else holds (a renderer's own,
    // handed over with std::move) is taken as it is; any other is copied, so no one
    // can change the published pixels afterwards.
    // `played`: the blocks the scene actually played, when they differ from the order's
    // (a layer moved on); they replace the scene's blocks for the output.
    bool publishFrame(int scene, std::uint64_t generation, cv::Mat frame, int elapsedMs,
                      std::optional<QVector<BlockValues>> played = std::nullopt);

    // ---- control (GUI thread) ----
    // QThread::start, and the acknowledgements below count from here. Clears stop, so a
    // player stopped with Stop() or stopAndWait() plays again; a loop still ending after
    // a Stop() is waited for first.
    void start(QThread::Priority priority = QThread::InheritPriority);
    // Sets stop; the loop ends within the current frame (every wait is interrupted).
    void Stop();
    // Stop(), waits for the thread to end, then has every scene's renderer finish.
    void stopAndWait();
    // Clears the play flag and waits until the loop is idle in its pause wait, the
    // thread is not running, or the bound passes. True when acknowledged.
    bool pauseAndWait(std::chrono::milliseconds bound = std::chrono::milliseconds(5000));
    // Sets the play flag and wakes the pause wait.
    void resumePlayback();
    // Starts an export of `seconds` seconds (counters zeroed); starts the thread if needed
    // and ends a pause wait (export frames are not paused).
    void startExport(int seconds);
    // Ends an export early: after this returns no frame writes export records, so the
    // file may be closed. Counters are zeroed.
    void cancelExport();
    // True while the loop waits in its pause wait.
    bool isIdleInPause() const;

    // "%1 %2": the size with two decimals and its unit.
    static QString formatBytes(qint64 bytes);

    // Frames given up because the GUI paused in their middle (diagnostics).
    std::atomic<int> droppedFrames{0};

    // Any thread: the universes the last outputUnsent() named, as a copy.
    QVector<dmx::UnsentUniverse> unsentUniverses() const;
    // Any thread: the next frame emits outputUnsent() even when its list is the last
    // one (the GUI dropped the text of a replaced patch).
    void reportUnsentAgain();

signals:
    void SetExtractDataSize(QString text);
    void ExtractEnd();
    // Emitted on the GUI thread with the newest frame's colours; colours of frames the
    // GUI had no time to show are skipped.
    void simulateScene(QVector<QColor> colours);
    // Emitted on the GUI thread with the newest frame's LED image (null: nothing to
    // show, e.g. during an export); older images not yet shown are skipped.
    void patchImageReady(QImage image);
    // Playback thread (connect queued): the loop entered its pause wait.
    void pauseEntered();
    // Playback thread (connect queued): writing the recording or export file failed;
    // recording and export mode are off and the file is closed.
    void recordingFailed(QString message);
    // Playback thread (connect queued): frames began to fail sending datagrams (failing,
    // with the failures of the frame that changed it), or sent all of them again.
    void outputFailing(bool failing, int failures);
    // Playback thread (connect queued): a screen-capture clip began to play in some
    // scene (true), or none plays any more (false). Emitted on changes only.
    void showCaptureFrame(bool shown);
    // Playback thread (connect queued): the universes left out while output is on
    // changed (or reportUnsentAgain() asked); unsentUniverses() gives them and why
    // (empty: every universe goes out).
    void outputUnsent();
    // Internal: a hand-over is waiting for deliverHandOver().
    void handOverPending();

protected:
    void run() override;

private slots:
    void deliverHandOver();

private:
    enum class FrameOutcome { Shown, GivenUp, Stopped };
    FrameOutcome runFrame(std::uint64_t generation);
    void SET_PATCHFrame(const PlaybackFrame& frame, const FrameOutput& output);
    void CHECK_PauseState();
    void countExportFrame(qint64 bytes);
    void handOver(const OutputResult& result, bool exporting);
    bool userPaused(bool exporting) const;
    static bool capturesScreen(const QVector<QVector<BlockValues>>& sceneBlocks);
    void wantCaptureFrame(bool wanted);
    bool allScenesRendered() const; // under framesMutex
    void wakeWaits();

    WaitClock* m_clock;
    std::chrono::milliseconds m_renderTimeout{3000};
    FrameOutput m_output;

    // Under PelkCore::framesMutex.
    std::uint64_t m_generation = 0;
    // Playback thread only: whether the last frame failed to send.
    bool m_outputFailing = false;
    // Playback thread only: what showCaptureFrame last said.
    bool m_captureFrameWanted = false;
    // Playback thread only: the unsent universes last reported.
    QVector<dmx::UnsentUniverse> m_unsent;
    // The list last reported, handed to the GUI under its own lock.
    mutable std::mutex m_unsentMutex;
    QVector<dmx::UnsentUniverse> m_unsentReported;
    std::atomic<bool> m_reportUnsentAgain{false};

    // The pacing schedule: when the last frame was due. Playback thread only.
    WaitClock::time_point m_lastPace{};
    bool m_paced = false;

    // The pause wait and its acknowledgement.
    mutable std::mutex m_stateMutex;
    std::condition_variable m_stateChanged;
    bool m_idleInPause = false;
    bool m_runEnded = true;

    // The newest LED image and colours not yet taken by the GUI thread.
    std::mutex m_handOverMutex;
    QImage m_pendingImage;
    QVector<QColor> m_pendingColours;
    bool m_imagePending = false;
    bool m_coloursPending = false;
    bool m_deliveryQueued = false;
};
