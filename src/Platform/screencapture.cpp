#include "Platform/screencapture.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QThread>

#include <mutex>

namespace {

// GUI thread only.
cv::Mat grabScreen(const QRect& region)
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

class GrabDesk;

// Everything below is guarded by g_mutex. The published grab's pixels are never
// written after publication, so its readers share them.
std::mutex g_mutex;
ScreenCapture::FrameSource g_source;
cv::Mat g_latest;
QRect g_wanted;         // the region a worker asked for last
bool g_asked = false;   // a wake-up for the GUI thread is on its way
GrabDesk* g_desk = nullptr;

// GUI thread: the screen's (or the test source's) pixels, published for the workers.
cv::Mat grabAndPublish(const QRect& region)
{
    ScreenCapture::FrameSource source;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        source = g_source;
    }
    // A source may keep what it returns: the published pixels are a copy of their own.
    const cv::Mat pixels = source ? source(region).clone() : grabScreen(region);
    std::lock_guard<std::mutex> lock(g_mutex);
    g_latest = pixels;
    return pixels;
}

// Lives on the GUI thread; its events carry nothing, the region is in g_wanted.
class GrabDesk : public QObject {
protected:
    void customEvent(QEvent*) override
    {
        QRect region;
        {
            std::lock_guard<std::mutex> lock(g_mutex);
            // A request that comes during this grab wakes the desk again.
            g_asked = false;
            region = g_wanted;
        }
        if (region.width() >= 1 && region.height() >= 1)
            grabAndPublish(region);
    }
};

} // namespace

void ScreenCapture::setFrameSource(FrameSource source)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_source = std::move(source);
    g_latest = cv::Mat();
}

cv::Mat ScreenCapture::grab(const QRect& region)
{
    if (region.width() < 1 || region.height() < 1)
        return {};
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app) {
        // No GUI thread to grab for anyone: only a test source has pixels.
        FrameSource source;
        {
            std::lock_guard<std::mutex> lock(g_mutex);
            source = g_source;
        }
        return source ? source(region) : cv::Mat();
    }
    if (QThread::currentThread() == app->thread())
        return grabAndPublish(region);

    cv::Mat latest;
    GrabDesk* wake = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        latest = g_latest;
        g_wanted = region;
        if (!g_desk || g_desk->thread() != app->thread()) {
            // Kept for the life of the process: a wake-up can still be on its way.
            g_desk = new GrabDesk;
            g_desk->moveToThread(app->thread());
            g_asked = false;
        }
        if (!g_asked) {
            g_asked = true;
            wake = g_desk;
        }
    }
    if (wake)
        QCoreApplication::postEvent(wake, new QEvent(QEvent::User));
    return latest;
}
