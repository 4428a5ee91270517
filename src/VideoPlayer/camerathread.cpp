/*
 * Runs the preview loop: run() makes a source from the factory, opens the camera index read from
 * the core, then reads, converts and hands frames to the panel, sleeping on a condition variable
 * between reads. Stop() sets the flag under the wait mutex and wakes the sleeper; stopAndWait()
 * joins the thread and clears the flag for the next start.
 */
#include "VideoPlayer/camerathread.h"

#include "Patch/graphviewpatch.h"
#include "VideoPlayer/cameracapture.h"
#include "engine/model/pelkcore.h"

#include <QImage>

#include <utility>

CameraThread::CameraThread(PelkCore* pelkcore, GraphViewPatch* panel, QObject* parent)
    : QThread(parent), pelkcore(pelkcore), graphicViewPatch(panel),
      m_factory([] { return std::make_unique<CameraCapture>(); })
{
}

CameraThread::~CameraThread()
{
    stopAndWait();
}

void CameraThread::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_waitMutex);
        stop = true;
    }
    m_wake.notify_all();
}

void CameraThread::stopAndWait()
{
    Stop();
    wait();
    // run() ends by taking this lock: everything it did is visible from here on,
    // also to a checker that cannot see inside the toolkit's wait().
    std::lock_guard<std::mutex> lock(m_waitMutex);
    stop = false;
}

void CameraThread::setSourceFactory(SourceFactory factory)
{
    m_factory = std::move(factory);
}

void CameraThread::run()
{
    // Its destructor takes the wait mutex as run() returns on any path, pairing with the lock
    // taken in stopAndWait().
    struct EndsUnderLock {
        std::mutex& mutex;
        ~EndsUnderLock() { std::lock_guard<std::mutex> lock(mutex); }
    } endsUnderLock{m_waitMutex};
    opened = false;
    const int index = pelkcore->cameraIndex.load();
    if (index == -1 || !m_factory)
        return;
    std::unique_ptr<CameraSource> camera = m_factory();
    if (!camera || !camera->open(index))
        return;
    opened = true;
    cv::Mat frame;
    while (!stop) {
        if (camera->read(frame) && !frame.empty()) {
            const QImage image = pelkcore->matToQImage(frame);
            // Null images and premultiplied-ARGB results are not passed to the panel.
            if (!image.isNull() && image.depth() > 0 && image.format() != QImage::Format_ARGB32_Premultiplied) {
                graphicViewPatch->setImage(image);
                ++framesShown;
            }
        }
        std::unique_lock<std::mutex> lock(m_waitMutex);
        // The predicate lets a Stop() that arrived before the wait end it at once, instead of
        // after a full ReadInterval.
        m_wake.wait_for(lock, ReadInterval, [this] { return stop.load(); });
    }
    camera->release();
}
