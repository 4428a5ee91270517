#include "Platform/screencapture.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <opencv2/imgproc.hpp>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

namespace {

std::mutex g_sourceMutex;
ScreenCapture::FrameSource g_source;

// GUI thread only.
cv::Mat grabOnGuiThread(const QRect& region)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    const QPixmap pixmap = screen->grabWindow(0, region.x(), region.y(), region.width(), region.height());
    if (pixmap.isNull())
        return {};
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_BGR888);
    if (image.isNull() || image.width() < 1 || image.height() < 1)
        return {};
    const cv::Mat view(image.height(), image.width(), CV_8UC3, const_cast<uchar*>(image.constBits()),
                       size_t(image.bytesPerLine()));
    return view.clone();
}

struct Request {
    QRect region; // set before the request is queued
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    cv::Mat result;
};

// Requests of worker threads, taken by the GUI thread. Everything a request carries
// crosses under g_pendingMutex and its own mutex; the event that wakes the GUI thread
// carries nothing.
std::mutex g_pendingMutex;
std::deque<std::shared_ptr<Request>> g_pending;

class GrabDesk : public QObject {
protected:
    void customEvent(QEvent*) override
    {
        std::deque<std::shared_ptr<Request>> taken;
        {
            std::lock_guard<std::mutex> lock(g_pendingMutex);
            taken.swap(g_pending);
        }
        for (const std::shared_ptr<Request>& request : taken) {
            cv::Mat pixels = grabOnGuiThread(request->region);
            std::lock_guard<std::mutex> lock(request->mutex);
            request->result = pixels;
            request->finished = true;
            request->done.notify_all();
        }
    }
};

// The desk of the application's GUI thread, made on first use (under g_pendingMutex).
GrabDesk* g_desk = nullptr;

} // namespace

void ScreenCapture::setFrameSource(FrameSource source)
{
    std::lock_guard<std::mutex> lock(g_sourceMutex);
    g_source = std::move(source);
}

cv::Mat ScreenCapture::grab(const QRect& region)
{
    if (region.width() < 1 || region.height() < 1)
        return {};
    FrameSource source;
    {
        std::lock_guard<std::mutex> lock(g_sourceMutex);
        source = g_source;
    }
    if (source)
        return source(region);

    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app)
        return {};
    if (QThread::currentThread() == app->thread())
        return grabOnGuiThread(region);

    auto request = std::make_shared<Request>();
    request->region = region;
    GrabDesk* desk = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_pendingMutex);
        if (!g_desk || g_desk->thread() != app->thread()) {
            // Kept for the life of the process: a request can still be on its way.
            g_desk = new GrabDesk;
            g_desk->moveToThread(app->thread());
        }
        desk = g_desk;
        g_pending.push_back(request);
    }
    QCoreApplication::postEvent(desk, new QEvent(QEvent::User));
    std::unique_lock<std::mutex> lock(request->mutex);
    // A GUI thread busy waiting for this thread cannot answer: give up at the deadline.
    if (!request->done.wait_for(lock, std::chrono::milliseconds(kGrabWaitMs), [&] { return request->finished; }))
        return {};
    return request->result;
}
