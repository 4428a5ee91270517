#pragma once
// The camera window's preview: reads the chosen camera about every 25 ms and hands
// each frame to the preview panel.
//
// Threads: the GUI thread starts the thread and stops it with stopAndWait(), which
// returns once run() has ended and the camera is released; a stop ends the wait
// between two reads at once, and otherwise comes after the read in progress. The
// thread reads cameraIndex once, when it starts, and talks to the panel only
// through GraphViewPatch::setImage.

#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class CameraSource;
class GraphViewPatch;
class PelkCore;

class CameraThread : public QThread {
    Q_OBJECT
public:
    using SourceFactory = std::function<std::unique_ptr<CameraSource>()>;

    CameraThread(PelkCore* pelkcore, GraphViewPatch* panel, QObject* parent = nullptr);
    // Stops and joins the thread.
    ~CameraThread() override;

    PelkCore* pelkcore = nullptr;
    GraphViewPatch* graphicViewPatch = nullptr;
    // A stop has been requested; cleared by stopAndWait() once the thread ended.
    std::atomic<bool> stop{false};

    // Any thread: asks the loop to end.
    void Stop();
    // GUI thread: Stop(), then waits until the thread has ended.
    void stopAndWait();

    // GUI thread, while the thread is not running: what run() reads from. The
    // default opens the camera through OpenCV (CameraCapture).
    void setSourceFactory(SourceFactory factory);

    // Frames handed to the panel since the thread was made (for tests).
    std::atomic<int> framesShown{0};
    // Whether the last run opened its camera.
    std::atomic<bool> opened{false};

    static constexpr std::chrono::milliseconds ReadInterval{25};

protected:
    void run() override;

private:
    SourceFactory m_factory;
    std::mutex m_waitMutex;
    std::condition_variable m_wake;
};
