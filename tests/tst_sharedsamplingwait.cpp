// The pass waiting for the sampling helper: the helper is held on its chunk (its
// first and last of the frame) until the pass has gone to sleep waiting for exactly
// that chunk, so the pass can only go on if the helper, leaving the frame once the
// chunk is written, wakes it. The frame still comes out as one thread samples it.
// Runs under ThreadSanitizer as well.
#include "engine/output/sharedsampling.h"

#include <QtTest>

#include <opencv2/core.hpp>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using Patch = PelkCore::PatchSnapshot;

namespace {
// The helper's hold: it says it took a chunk, then waits until it is let go.
class Hold {
public:
    void took()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_took = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_go; });
    }
    void waitUntilTaken()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_took; });
    }
    void letGo()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_go = true;
        m_changed.notify_all();
    }
    void reset()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_took = m_go = false;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_took = false;
    bool m_go = false;
};
} // namespace

class TestSharedSamplingWait : public QObject {
    Q_OBJECT
private slots:
    void aHeldHelperWakesThePass();
};

void TestSharedSamplingWait::aHeldHelperWakesThePass()
{
    // Exactly the fewest chunks that are shared: the helper takes the last, the pass
    // the three before it and then has to wait for the helper's.
    constexpr int kLeds = SharedSampling::kChunk * SharedSampling::kMinChunks;
    constexpr int kCols = 128;
    auto patch = std::make_shared<Patch>();
    patch->pointSpacing = 10;
    patch->designSize = QSize(kCols * 10, (kLeds / kCols) * 10);
    for (int k = 0; k < kLeds; ++k)
        patch->pixelPositions << QPoint(k % kCols, k / kCols);
    StageSnapshot stage;
    stage.scenes = {StageSnapshot::Scene{QStringLiteral("Display 0"), QRect(0, 0, 640, 480), false}};
    stage.stacking = {0};
    stage.hasPatchPanel = true;
    stage.patchRect = QRect(0, 0, 640, 480);

    LedSampler shared, alone;
    SharedSampling sharing(shared);
    Hold hold;
    int helperChunks = 0, passWaits = 0; // each written by one thread, read after finish()
    sharing.setHooks(SharedSampling::Hooks{[&](int chunk) {
                                               ++helperChunks;
                                               if (chunk == SharedSampling::kMinChunks - 1)
                                                   hold.took();
                                           },
                                           [&] {
                                               ++passWaits;
                                               hold.letGo(); // the pass is about to sleep
                                           }});
    const QSize size = LedSampler::imageSize(*patch);
    QImage sharedPicture(size, QImage::Format_ARGB32), alonePicture(size, QImage::Format_ARGB32);
    for (int frame = 0; frame < 4; ++frame) {
        cv::Mat picture(480, 640, CV_8UC3);
        cv::randu(picture, cv::Scalar::all(0), cv::Scalar::all(256));
        const QVector<cv::Mat> frames{picture};
        hold.reset();
        helperChunks = passWaits = 0;
        // The pass runs on a thread of its own, so that a pass never woken fails the
        // test instead of hanging it.
        std::mutex passMutex;
        std::condition_variable passEnded;
        bool ended = false;
        std::thread pass([&] {
            shared.begin(patch, stage, frames, {}, &sharedPicture);
            sharing.start(shared.ledCount());
            hold.waitUntilTaken(); // the helper holds the last chunk
            sharing.ensure(kLeds);
            sharing.finish();
            std::lock_guard<std::mutex> lock(passMutex);
            ended = true;
            passEnded.notify_all();
        });
        {
            std::unique_lock<std::mutex> lock(passMutex);
            if (!passEnded.wait_for(lock, std::chrono::seconds(30), [&] { return ended; }))
                qFatal("frame %d: the pass waiting for the helper's chunk was never woken", frame);
        }
        pass.join();
        QCOMPARE(helperChunks, 1);
        QCOMPARE(passWaits, 1);

        alone.sample(patch, stage, frames, {}, &alonePicture);
        for (int k = 0; k < kLeds; ++k) {
            if (!(shared.colours()[size_t(k)] == alone.colours()[size_t(k)]))
                QFAIL(qPrintable(QStringLiteral("frame %1, LED %2 differs").arg(frame).arg(k)));
        }
        QCOMPARE(sharedPicture, alonePicture);
    }
}

QTEST_GUILESS_MAIN(TestSharedSamplingWait)
#include "tst_sharedsamplingwait.moc"
