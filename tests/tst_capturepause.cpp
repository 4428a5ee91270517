// A screen-capture clip in playback while the GUI thread runs no event loop: the
// screen is grabbed on the GUI thread only, yet the renderers never wait for it.
// Frames go on with the last grab, and a show-list pause taken meanwhile is granted
// without the GUI thread grabbing anything. While the loop runs, the GUI thread
// republishes a grab after renderers have read (or copied whole) the one before: under
// ThreadSanitizer, the release of the old grab is ordered by OpenCV's reference count.
#include "Platform/screencapture.h"
#include "renderfixture.h"

#include <QApplication>
#include <QPalette>
#include <QThread>
#include <QWidget>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

using namespace renderfixture;

namespace {

QString bgr(const cv::Vec3i& p)
{
    return QStringLiteral("%1,%2,%3").arg(p[0]).arg(p[1]).arg(p[2]);
}

// The centre colour of scene 0 in every frame the player outputs.
class ShownFrames {
public:
    // Declared before the player's fixture, so the player stops before this goes.
    void watch(VideoPlayerThread& player)
    {
        player.setFrameOutput([this](const PlaybackFrame& frame) {
            QString centre = QStringLiteral("none");
            if (!frame.frames.isEmpty() && !frame.frames[0].empty() && frame.frames[0].type() == CV_8UC3) {
                const cv::Mat& scene = frame.frames[0];
                const cv::Vec3b p = scene.at<cv::Vec3b>(scene.rows / 2, scene.cols / 2);
                centre = bgr(cv::Vec3i(p[0], p[1], p[2]));
            }
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_centres << centre;
            }
            m_more.notify_all();
            return OutputResult{};
        });
    }

    int count() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_centres.size();
    }
    QString last() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_centres.isEmpty() ? QString() : m_centres.last();
    }
    QStringList since(int first) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_centres.mid(first);
    }
    // Blocks the calling thread, its event loop included, until `frames` frames were
    // output (false only if that never happens).
    bool waitFor(int frames)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_more.wait_for(lock, std::chrono::seconds(30), [&] { return m_centres.size() >= frames; });
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_more;
    QStringList m_centres;
};

// Restores the screen when the test ends, however it ends.
struct ScreenRestorer {
    ~ScreenRestorer() { ScreenCapture::setFrameSource({}); }
};

pelk::AnimationSettings clipOfSize(int width, int height)
{
    pelk::AnimationSettings s;
    s.width = width;
    s.height = height;
    return s;
}

} // namespace

class TestCapturePause : public QObject {
    Q_OBJECT

private slots:
    void pauseWhileTheGuiThreadRunsNoEventLoop_data();
    void pauseWhileTheGuiThreadRunsNoEventLoop();
};

void TestCapturePause::pauseWhileTheGuiThreadRunsNoEventLoop_data()
{
    QTest::addColumn<bool>("testSource");
    QTest::addColumn<QString>("grabbed"); // what the clip shows: the captured colour with the capture's gain
    QTest::addColumn<QSize>("clipSize");  // the grab is 40 × 30: scaled, or copied whole
    // A window of (red, green, blue) = (150, 80, 30) under the capture frame.
    QTest::newRow("screen") << false << QStringLiteral("42,112,210") << QSize(8, 6);
    // (blue, green, red) = (20, 60, 100).
    QTest::newRow("test source") << true << QStringLiteral("28,84,140") << QSize(8, 6);
    QTest::newRow("test source, the clip the grab's size") << true << QStringLiteral("28,84,140") << QSize(40, 30);
}

void TestCapturePause::pauseWhileTheGuiThreadRunsNoEventLoop()
{
    QFETCH(bool, testSource);
    QFETCH(QString, grabbed);
    QFETCH(QSize, clipSize);

    std::atomic<int> readsOffTheGuiThread{0};
    ScreenRestorer restorer;
    QWidget under;
    if (testSource) {
        // Like the screen, the test source has pixels for the GUI thread only.
        ScreenCapture::setFrameSource([&readsOffTheGuiThread](const QRect& region) {
            if (QThread::currentThread() != qApp->thread()) {
                ++readsOffTheGuiThread;
                return cv::Mat();
            }
            return cv::Mat(region.height(), region.width(), CV_8UC3, cv::Scalar(20, 60, 100));
        });
    } else {
        under.setWindowFlags(Qt::FramelessWindowHint);
        under.setAutoFillBackground(true);
        QPalette palette = under.palette();
        palette.setColor(QPalette::Window, QColor(150, 80, 30));
        under.setPalette(palette);
        under.setGeometry(100, 100, 200, 150);
        under.show();
        QVERIFY(QTest::qWaitForWindowExposed(&under));
    }

    ShownFrames shown;
    RenderFixture f(1, 1);
    const int clip = f.addClip(clipOfSize(clipSize.width(), clipSize.height()));
    f.fill(0, 0, clipKey(QStringLiteral("CaptureScreen"), clip), 0, 100);
    f.select(0, 0);
    f.pelkcore.publishCaptureRegion(QRect(150, 130, 40, 30));
    shown.watch(f.player);
    f.pelkcore.videoDelay = 1;
    f.pelkcore.videoPlay.PlayPause = true;
    f.player.start();

    // While the GUI thread's event loop runs, it grabs: the clip shows the screen, and
    // goes on showing it through more frames, each asking for a new grab.
    QTRY_COMPARE_WITH_TIMEOUT(shown.last(), grabbed, 20000);
    const int shownBefore = shown.count();
    QTRY_VERIFY_WITH_TIMEOUT(shown.count() >= shownBefore + 10, 20000);
    // One read: the player goes on adding frames meanwhile.
    const QStringList through = shown.since(shownBefore);
    QCOMPARE(through, QStringList(through.size(), grabbed));

    // From here the GUI thread runs no event loop, so it grabs nothing. Frames go on,
    // each rendered with the last grab.
    const int before = shown.count();
    QVERIFY(shown.waitFor(before + 3));
    {
        // Granted once the render in flight ends, which needs nothing of this thread.
        ShowListGate::PauseScope pause(f.pelkcore.showGate);
        QCOMPARE(bgr(sceneCentre(f.pelkcore)), grabbed); // the last render's frame, not black
        const QStringList meanwhile = shown.since(before);
        QCOMPARE(meanwhile, QStringList(meanwhile.size(), grabbed));
    }
    f.player.stopAndWait();
    QCOMPARE(readsOffTheGuiThread.load(), 0);
}

QTEST_MAIN(TestCapturePause)
#include "tst_capturepause.moc"
