#include "Platform/screencapture.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <opencv2/imgproc.hpp>

#include <chrono>
#include <condition_variable>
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
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    cv::Mat result;
};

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
    QMetaObject::invokeMethod(
        app,
        [request, region] {
            cv::Mat pixels = grabOnGuiThread(region);
            std::lock_guard<std::mutex> lock(request->mutex);
            request->result = pixels;
            request->finished = true;
            request->done.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock<std::mutex> lock(request->mutex);
    // A GUI thread busy waiting for this thread cannot answer: give up at the deadline.
    if (!request->done.wait_for(lock, std::chrono::milliseconds(kGrabWaitMs), [&] { return request->finished; }))
        return {};
    return request->result;
}
