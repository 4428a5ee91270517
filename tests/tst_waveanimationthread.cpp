// The projection worker of the 3-D window against the threads that feed it: the
// playback side replacing the patch image and the stage, the GUI moving the
// angles. Projections reach the window's view on the GUI thread only; nothing is
// handed on without an image, a patch panel or with the background hidden; the
// worker stops on "None", on close and with the window. Meant for ThreadSanitizer.
#include "3DAnimation/Animations/waveanimationthread.h"
#include "3DAnimation/_3ddisplayview.h"
#include "3DAnimation/window3dscreen.h"
#include "engine/model/pelkcore.h"

#include <QListWidget>
#include <QSlider>
#include <QtTest>

#include <atomic>
#include <thread>

namespace {

void publishPatchPanel(PelkCore& pelkcore, QSize size)
{
    StageSnapshot stage;
    stage.hasPatchPanel = true;
    stage.patchRect = QRect(QPoint(5, 5), size);
    pelkcore.publishStage(stage);
}

void setPatchImage(PelkCore& pelkcore, QSize size, QRgb colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    std::lock_guard<std::mutex> lock(pelkcore.patchImageMutex);
    pelkcore.currPatchImage = image;
}

// Plays the part of playback: new patch images and stages until stopped.
struct Feeder {
    PelkCore& pelkcore;
    std::atomic<bool> stop{false};
    std::thread thread;

    explicit Feeder(PelkCore& c) : pelkcore(c)
    {
        thread = std::thread([this] {
            for (int k = 0; !stop; ++k) {
                setPatchImage(pelkcore, QSize(8 + k % 5, 6 + k % 3), qRgb(k % 256, 100, 200));
                publishPatchPanel(pelkcore, QSize(40 + k % 7, 30));
                pelkcore.a.store(-1.2f + 0.01f * (k % 50));
                std::this_thread::yield();
            }
        });
    }
    ~Feeder()
    {
        stop = true;
        thread.join();
    }
};

// Records the worker's projections on the GUI thread (a signal spy would record
// them on the worker's thread, unguarded).
struct Received : QObject {
    QList<QImage> images;
    explicit Received(WaveAnimationThread* worker)
    {
        connect(worker, &WaveAnimationThread::projectionReady, this, [this](const QImage& i) { images.push_back(i); },
                Qt::QueuedConnection);
    }
    int count() const { return images.size(); }
    bool isEmpty() const { return images.isEmpty(); }
};

QListWidget* list(Window3DScreen& w) { return w.findChild<QListWidget*>(QStringLiteral("list_3DAnimation")); }

} // namespace

class TestWaveAnimationThread : public QObject {
    Q_OBJECT
private slots:
    void projectionsReachTheViewOnTheGuiThread();
    void nothingHandedOnWithoutSomethingToShow();
    void stopsOnNoneAndOnClose();
    void windowDestroyedWhileProjecting();
};

void TestWaveAnimationThread::projectionsReachTheViewOnTheGuiThread()
{
    PelkCore pelkcore;
    Window3DScreen window(&pelkcore);
    Feeder feeder(pelkcore);
    Received shown(window.projectionWorker());
    list(window)->setCurrentRow(1);
    QTRY_VERIFY_WITH_TIMEOUT(shown.count() >= 5, 15000);
    // The GUI moves the angles while the worker projects.
    for (int v = -200; v <= 200; v += 40)
        window.findChild<QSlider*>(QStringLiteral("sld_b"))->setValue(v);
    QTRY_VERIFY_WITH_TIMEOUT(!window.projectionView()->image().isNull(), 15000);
    const QImage last = window.projectionView()->image();
    QVERIFY(last.width() >= 40 && last.width() < 47);
    QCOMPARE(last.height(), 30);
    QCOMPARE(window.projectionView()->size(), last.size());
    window.projectionWorker()->stopAndWait();
}

void TestWaveAnimationThread::nothingHandedOnWithoutSomethingToShow()
{
    PelkCore pelkcore;
    WaveAnimationThread worker(&pelkcore);
    Received handed(&worker);
    worker.startProjection();
    // No patch image, then no patch panel: several rounds pass without a hand-over.
    QTest::qWait(6 * WaveAnimationThread::kPeriodMs);
    setPatchImage(pelkcore, QSize(4, 4), qRgb(1, 2, 3));
    QTest::qWait(6 * WaveAnimationThread::kPeriodMs);
    pelkcore.editAnimationSettings([](pelk::AnimationSettings& s) { s.hideBackground = true; });
    publishPatchPanel(pelkcore, QSize(20, 10));
    QTest::qWait(6 * WaveAnimationThread::kPeriodMs);
    QCOMPARE(handed.count(), 0);
    pelkcore.editAnimationSettings([](pelk::AnimationSettings& s) { s.hideBackground = false; });
    QTRY_VERIFY_WITH_TIMEOUT(!handed.isEmpty(), 15000);
    QCOMPARE(handed.images.first().size(), QSize(20, 10));
    worker.stopAndWait();
}

void TestWaveAnimationThread::stopsOnNoneAndOnClose()
{
    PelkCore pelkcore;
    Window3DScreen window(&pelkcore);
    Feeder feeder(pelkcore);
    WaveAnimationThread* worker = window.projectionWorker();
    list(window)->setCurrentRow(1);
    QTRY_VERIFY(worker->isRunning());
    list(window)->setCurrentRow(0);
    QVERIFY(worker->isFinished());

    list(window)->setCurrentRow(1);
    QTRY_VERIFY(worker->isRunning());
    window.show();
    window.close();
    QVERIFY(worker->isFinished());
    // What was queued before the stop may still arrive; nothing is made after it.
    QCoreApplication::processEvents();
    Received after(worker);
    QTest::qWait(4 * WaveAnimationThread::kPeriodMs);
    QCOMPARE(after.count(), 0);
}

void TestWaveAnimationThread::windowDestroyedWhileProjecting()
{
    PelkCore pelkcore;
    Feeder feeder(pelkcore);
    for (int round = 0; round < 3; ++round) {
        auto window = std::make_unique<Window3DScreen>(&pelkcore);
        Received handed(window->projectionWorker());
        list(*window)->setCurrentRow(1);
        QTRY_VERIFY_WITH_TIMEOUT(!handed.isEmpty(), 15000);
        window.reset(); // joins the worker; projections still queued go with it
        QCoreApplication::processEvents();
    }
}

QTEST_MAIN(TestWaveAnimationThread)
#include "tst_waveanimationthread.moc"
