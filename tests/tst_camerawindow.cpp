// The camera window and its preview thread: device list, Open/Close, OK/Cancel,
// refresh and no device, with a camera source that the test feeds, and the real
// OpenCV capture reading a generated video file. Meant for ThreadSanitizer too.
#include "Patch/graphviewpatch.h"
#include "VideoPlayer/cameracapture.h"
#include "VideoPlayer/camerasource.h"
#include "VideoPlayer/camerathread.h"
#include "VideoPlayer/camerawindow.h"
#include "VideoPlayer/videoiconclass.h"
#include "engine/model/pelkcore.h"
#include "renderfixture.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGraphicsScene>
#include <QCameraDevice>
#include <QMediaDevices>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <opencv2/core/utils/logger.hpp>

#include <atomic>
#include <memory>
#include <mutex>

namespace {

// What the test's cameras did; shared with the sources, which live on the preview thread.
struct CameraLog {
    // Counts sources built by the factory; noDevice expects none.
    std::atomic<int> made{0};
    std::atomic<int> opened{0};
    std::atomic<int> reads{0};
    std::atomic<int> released{0};
    // Stays −99 until an open is tried.
    std::atomic<int> lastIndex{-99};
    // The test thread sets these switches and the sources read them on the preview thread, so they
    // are atomic.
    std::atomic<bool> refuseOpen{false};
    std::atomic<bool> deliverNothing{false};
    // Not atomic, so it is changed only before the preview starts.
    cv::Size size{64, 48};
};

// A camera whose frame is blue = the camera index, green = 100, red = 200, with the
// top-left 4 x 4 pixels white.
class FedCamera : public CameraSource {
public:
    explicit FedCamera(CameraLog& log) : m_log(log) { ++m_log.made; }
    // The index is recorded even when opening is refused, so cameraThatDoesNotOpen can see which
    // index was tried.
    bool open(int index) override
    {
        m_log.lastIndex = index;
        if (m_log.refuseOpen)
            return false;
        ++m_log.opened;
        m_index = index;
        return true;
    }
    bool read(cv::Mat& frame) override
    {
        ++m_log.reads;
        // An empty read: the frame is emptied and false is returned, which emptyFramesKeepPolling
        // uses.
        if (m_log.deliverNothing) {
            frame.release();
            return false;
        }
        // OpenCV stores channels as blue, green, red, so this frame reads as QColor(200, 100,
        // index), which previewShowsCamera compares with.
        frame = cv::Mat(m_log.size, CV_8UC3, cv::Scalar(m_index, 100, 200));
        frame(cv::Rect(0, 0, 4, 4)).setTo(cv::Scalar(255, 255, 255));
        return true;
    }
    // Only counts releases; each test checks there is exactly one per stopped preview.
    void release() override { ++m_log.released; }

private:
    CameraLog& m_log;
    int m_index = -1;
};

// Gives the window a media column and a core, replaces the device list with the editable devices
// list and the cameras with FedCamera, then shows the window and lists the devices.
struct CameraFixture {
    QScrollArea mediaBase; // the media library's column, which holds the tiles
    PelkCore pelkcore;
    CameraLog log;
    QStringList devices{QStringLiteral("Front camera"), QStringLiteral("USB camera")};
    std::unique_ptr<CameraWindow> window;

    CameraFixture()
    {
        pelkcore.scrArea_VideoFilesBase = &mediaBase;
        window = std::make_unique<CameraWindow>(&pelkcore);
        // The lambda reads devices at each call, so a test can change the list and press refresh.
        window->deviceLister = [this] { return devices; };
        // Each start of the preview builds a new FedCamera sharing the one log.
        window->camThread->setSourceFactory([this] { return std::make_unique<FedCamera>(log); });
        window->show();
        window->FindDevices();
    }

    QComboBox* combo() const { return window->findChild<QComboBox*>("cbox_CameraDevice"); }
    QPushButton* openButton() const { return window->findChild<QPushButton*>("btn_OpenCamera"); }
    QPushButton* refreshButton() const { return window->findChild<QPushButton*>("btn_refresh"); }
    QPushButton* boxButton(QDialogButtonBox::StandardButton which) const
    {
        return window->findChild<QDialogButtonBox*>("btnBox_OkCancel")->button(which);
    }
    void click(QPushButton* button) const { QTest::mouseClick(button, Qt::LeftButton); }
    // The preview shows a frame of the camera: a pixel of the panel, as drawn.
    QColor previewPixel(QPoint at) const { return window->graphView->grab().toImage().pixelColor(at); }
    bool previewShowsCamera(int index) const
    {
        // Point (20, 20) lies outside the white 4 x 4 corner, so it shows the frame's body colour.
        return previewPixel(QPoint(20, 20)) == QColor(200, 100, index);
    }
};

} // namespace

class TestCameraWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void form();
    void secondCameraOpenedThenOk();
    void openTwiceCloses();
    void cancelKeepsIndexAddsNothing();
    void refreshWhileRunningStops();
    void noDevice();
    void okWithoutOpeningReusesLastChoice();
    void okNeverReplacesAStoredClip();
    void cameraThatDoesNotOpen();
    void emptyFramesKeepPolling();
    void largeFramesShowTopLeft();
    void closingTheWindowStopsThePreview();
    void destroyedWhileRunning();
    void realCaptureReadsAVideoFile();
    void realDeviceList();
};

void TestCameraWindow::initTestCase()
{
    cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_ERROR);
}

void TestCameraWindow::form()
{
    CameraFixture f;
    QCOMPARE(f.window->size(), QSize(739, 340));
    QCOMPARE(f.window->windowTitle(), QStringLiteral("Camera"));
    QCOMPARE(f.combo()->count(), 2);
    QCOMPARE(f.combo()->itemText(1), QStringLiteral("USB camera"));
    QCOMPARE(f.openButton()->text(), QStringLiteral("Open Camera"));
    QCOMPARE(f.refreshButton()->text(), QString(QChar(0x27F2)));
    QCOMPARE(f.window->findChild<QScrollArea*>("scrollArea")->geometry(), QRect(200, 10, 531, 321));
    QCOMPARE(f.window->graphView->size(), QSize(531, 321));
    QVERIFY(f.boxButton(QDialogButtonBox::Ok));
    QVERIFY(f.boxButton(QDialogButtonBox::Cancel));
    QVERIFY(!f.window->camThread->isRunning());
}

// Down selects the second device and opening stores index 1. OK stops and joins the preview, hides
// the window and adds one camera clip.
void TestCameraWindow::secondCameraOpenedThenOk()
{
    CameraFixture f;
    QSignalSpy clips(f.window.get(), &CameraWindow::createVideoIcon);
    f.combo()->setFocus();
    QTest::keyClick(f.combo(), Qt::Key_Down);
    QCOMPARE(f.combo()->currentIndex(), 1);

    f.click(f.openButton());
    QCOMPARE(f.openButton()->text(), QStringLiteral("Close Camera"));
    QCOMPARE(f.pelkcore.cameraIndex.load(), 1);
    QTRY_VERIFY(f.previewShowsCamera(1));
    QCOMPARE(f.log.lastIndex.load(), 1);

    f.click(f.boxButton(QDialogButtonBox::Ok));
    QVERIFY(!f.window->camThread->isRunning());
    QCOMPARE(f.log.released.load(), 1);
    QVERIFY(f.window->isHidden());
    QCOMPARE(f.pelkcore.animationType.load(), pelk::Camera);
    QCOMPARE(clips.count(), 1);
    QCOMPARE(f.pelkcore.animations.size(), 1);
    QCOMPARE(f.pelkcore.animations_D.size(), 1);
    QCOMPARE(f.pelkcore.videoFiles.size(), 1);
    const VideoIconClass* tile = f.pelkcore.videoFiles[0].fileClass;
    // The number in the title and path is 0, matching animationVectorIndex, while the camera index
    // is 1; in okNeverReplacesAStoredClip the number is 1 when one animation already exists.
    QCOMPARE(tile->VideoTitle, QStringLiteral("Camera 0"));
    QCOMPARE(tile->VideoPath, QStringLiteral("Camera:0TalumoxAnim"));
    QCOMPARE(tile->DurationTime, 120.0);
    QCOMPARE(tile->animationVectorIndex, 0);
    QCOMPARE(tile->VideoIcon.pixmap(VideoIconClass::ThumbnailSize).toImage().pixelColor(30, 30), QColor(Qt::black));
    QCOMPARE(f.openButton()->text(), QStringLiteral("Open Camera"));
}

// A second click on the button stops and joins the preview before the click returns, and the style
// sheet follows the button's state. A third click starts a new source.
void TestCameraWindow::openTwiceCloses()
{
    CameraFixture f;
    f.click(f.openButton());
    QTRY_VERIFY(f.log.reads.load() > 0);
    f.click(f.openButton());
    // Joined: nothing of the preview runs once the click returns.
    QVERIFY(!f.window->camThread->isRunning());
    QCOMPARE(f.log.released.load(), 1);
    QCOMPARE(f.openButton()->text(), QStringLiteral("Open Camera"));
    QCOMPARE(f.openButton()->styleSheet(),
             QStringLiteral("color: rgb(255,255,255); background-color: rgb(80, 103, 126);"));

    // And opens again.
    f.click(f.openButton());
    QCOMPARE(f.openButton()->styleSheet(),
             QStringLiteral("color: rgb(255,255,255); background-color: rgb(37, 60, 83);"));
    // The new source opens on the preview thread, so the test waits for the count.
    QTRY_COMPARE(f.log.opened.load(), 2);
    QVERIFY(f.window->camThread->isRunning());
}

// Cancel stops the preview and hides the window, keeps the index chosen when opening and adds no
// clip, animation or type.
void TestCameraWindow::cancelKeepsIndexAddsNothing()
{
    CameraFixture f;
    QSignalSpy clips(f.window.get(), &CameraWindow::createVideoIcon);
    f.combo()->setCurrentIndex(1);
    f.click(f.openButton());
    QTRY_VERIFY(f.log.reads.load() > 0);
    f.click(f.boxButton(QDialogButtonBox::Cancel));
    QVERIFY(!f.window->camThread->isRunning());
    QVERIFY(f.window->isHidden());
    QCOMPARE(f.pelkcore.cameraIndex.load(), 1);
    QCOMPARE(clips.count(), 0);
    QVERIFY(f.pelkcore.videoFiles.isEmpty());
    QVERIFY(f.pelkcore.animations.isEmpty());
    QCOMPARE(f.pelkcore.animationType.load(), pelk::None);
}

// A refresh while the preview runs stops it, releases the camera and reloads the list.
void TestCameraWindow::refreshWhileRunningStops()
{
    CameraFixture f;
    f.click(f.openButton());
    QTRY_VERIFY(f.log.reads.load() > 0);
    f.devices = QStringList{QStringLiteral("Only camera")};
    f.click(f.refreshButton());
    QVERIFY(!f.window->camThread->isRunning());
    QCOMPARE(f.openButton()->text(), QStringLiteral("Open Camera"));
    QCOMPARE(f.combo()->count(), 1);
    QCOMPARE(f.combo()->itemText(0), QStringLiteral("Only camera"));
    QCOMPARE(f.log.released.load(), 1);
}

// With an empty list, opening stores −1 and still switches the button, but the thread ends without
// building any source. OK then adds nothing.
void TestCameraWindow::noDevice()
{
    CameraFixture f;
    QSignalSpy clips(f.window.get(), &CameraWindow::createVideoIcon);
    f.devices.clear();
    f.click(f.refreshButton());
    QCOMPARE(f.combo()->count(), 0);
    f.click(f.openButton());
    QCOMPARE(f.pelkcore.cameraIndex.load(), -1);
    QCOMPARE(f.openButton()->text(), QStringLiteral("Close Camera"));
    QTRY_VERIFY(f.window->camThread->isFinished());
    QCOMPARE(f.log.made.load(), 0);
    f.click(f.boxButton(QDialogButtonBox::Ok));
    QCOMPARE(clips.count(), 0);
    QVERIFY(f.pelkcore.videoFiles.isEmpty());
    QVERIFY(f.window->isHidden());
}

// OK before any opening adds nothing. After an open and close on index 1, OK adds a clip, and on
// the next visit OK alone adds a second clip for camera 1.
void TestCameraWindow::okWithoutOpeningReusesLastChoice()
{
    CameraFixture f;
    // Never opened: OK adds nothing.
    f.click(f.boxButton(QDialogButtonBox::Ok));
    QVERIFY(f.pelkcore.videoFiles.isEmpty());

    f.window->show();
    f.window->FindDevices();
    f.combo()->setCurrentIndex(1);
    f.click(f.openButton());
    f.click(f.openButton());
    f.click(f.boxButton(QDialogButtonBox::Ok));
    QCOMPARE(f.pelkcore.videoFiles.size(), 1);

    // The next visit: OK straight away uses camera 1 again.
    f.window->show();
    f.window->FindDevices();
    f.click(f.boxButton(QDialogButtonBox::Ok));
    QCOMPARE(f.pelkcore.cameraIndex.load(), 1);
    QCOMPARE(f.pelkcore.videoFiles.size(), 2);
    QCOMPARE(f.pelkcore.videoFiles[1].fileClass->VideoTitle, QStringLiteral("Camera 1"));
    QCOMPARE(f.pelkcore.videoFiles[1].fileClass->VideoPath, QStringLiteral("Camera:1TalumoxAnim"));
}

// A stored animation keeps its place and its width: the camera clip is appended after it as
// animation 1, so its title and path carry 1.
void TestCameraWindow::okNeverReplacesAStoredClip()
{
    CameraFixture f;
    // A clip made in the animation editor, last reopened for editing there.
    pelk::AnimationSettings plasma;
    plasma.width = 321;
    f.pelkcore.animations.append(plasma);
    f.pelkcore.animations_D.append(pelk::AnimationDynamicParams());
    f.pelkcore.ADD_VIDEOFILE(QStringLiteral("Plasma 0"), renderfixture::clipKey("Plasma", 0), QIcon(), 120, 0, 3, 0);

    f.click(f.openButton());
    f.click(f.boxButton(QDialogButtonBox::Ok));
    QCOMPARE(f.pelkcore.animations.size(), 2);
    QCOMPARE(f.pelkcore.animations[0].width, 321);
    QCOMPARE(f.pelkcore.videoFiles.size(), 2);
    QCOMPARE(f.pelkcore.videoFiles[0].fileClass->VideoPath, QStringLiteral("Plasma:0TalumoxAnim"));
    QCOMPARE(f.pelkcore.videoFiles[1].fileClass->VideoTitle, QStringLiteral("Camera 1"));
    QCOMPARE(f.pelkcore.videoFiles[1].fileClass->VideoPath, QStringLiteral("Camera:1TalumoxAnim"));
}

// When the source refuses to open, index 0 is tried, nothing is read or shown and the thread ends
// by itself; the button still closes.
void TestCameraWindow::cameraThatDoesNotOpen()
{
    CameraFixture f;
    f.log.refuseOpen = true;
    f.click(f.openButton());
    QTRY_VERIFY(f.window->camThread->isFinished());
    QCOMPARE(f.log.lastIndex.load(), 0);
    QCOMPARE(f.log.reads.load(), 0);
    QVERIFY(!f.window->camThread->opened.load());
    QVERIFY(f.window->graphView->image().isNull());
    // Closing a preview that already ended is fine.
    f.click(f.openButton());
    QCOMPARE(f.openButton()->text(), QStringLiteral("Open Camera"));
}

// Empty reads keep the thread polling without showing a frame; once frames come, the shown count
// rises.
void TestCameraWindow::emptyFramesKeepPolling()
{
    CameraFixture f;
    f.log.deliverNothing = true;
    f.click(f.openButton());
    QTRY_VERIFY(f.log.reads.load() >= 3);
    QVERIFY(f.window->camThread->isRunning());
    QCOMPARE(f.window->camThread->framesShown.load(), 0);
    f.log.deliverNothing = false;
    QTRY_VERIFY(f.window->camThread->framesShown.load() > 0);
    f.click(f.openButton());
    QVERIFY(!f.window->camThread->isRunning());
}

// A 1280 x 720 frame keeps its full size in the pixmap while the scene stays 531 x 321. The grab
// shows the white corner at (1, 1) and the body colour with index 0 elsewhere.
void TestCameraWindow::largeFramesShowTopLeft()
{
    CameraFixture f;
    f.log.size = cv::Size(1280, 720);
    f.click(f.openButton());
    QTRY_VERIFY(f.window->camThread->framesShown.load() > 0);
    QTRY_COMPARE(f.window->graphView->pixmap.size(), QSize(1280, 720));
    f.click(f.openButton());
    // Unscaled from the top-left corner, cut to the 531 x 321 panel.
    QCOMPARE(f.window->graphView->scene()->sceneRect(), QRectF(0, 0, 531, 321));
    const QImage shown = f.window->graphView->grab().toImage();
    QCOMPARE(shown.size(), QSize(531, 321));
    QCOMPARE(shown.pixelColor(1, 1), QColor(Qt::white));
    QCOMPARE(shown.pixelColor(5, 5), QColor(200, 100, 0));
    QCOMPARE(shown.pixelColor(530, 320), QColor(200, 100, 0));
}

// Closing the window stops the preview and releases the camera once, without adding a clip.
void TestCameraWindow::closingTheWindowStopsThePreview()
{
    CameraFixture f;
    f.click(f.openButton());
    QTRY_VERIFY(f.log.reads.load() > 0);
    QVERIFY(f.window->close());
    QVERIFY(!f.window->camThread->isRunning());
    QCOMPARE(f.log.released.load(), 1);
    QVERIFY(f.pelkcore.videoFiles.isEmpty());
}

// Destroying the window while the preview runs must stop it and release the camera; the events
// processed afterwards must find nothing of it left.
void TestCameraWindow::destroyedWhileRunning()
{
    CameraFixture f;
    f.click(f.openButton());
    QTRY_VERIFY(f.window->camThread->framesShown.load() > 2);
    f.window.reset();
    QCOMPARE(f.log.released.load(), 1);
    QCoreApplication::processEvents();
}

void TestCameraWindow::realCaptureReadsAVideoFile()
{
    QTemporaryDir dir;
    // The file's frames are blue 30, green 60, red 90 in OpenCV order, so the preview must show
    // QColor(90, 60, 30).
    const QString video = renderfixture::writeVideo(dir.path(), "camera.avi", 200, 25, QSize(96, 64),
                                                    [](cv::Mat& frame, int) { frame.setTo(cv::Scalar(30, 60, 90)); });
    QVERIFY(!video.isEmpty());

    CameraFixture f;
    f.window->camThread->setSourceFactory([video] { return std::make_unique<CameraCapture>(video); });
    f.click(f.openButton());
    QTRY_VERIFY(f.window->camThread->framesShown.load() > 0);
    QVERIFY(f.window->camThread->opened.load());
    QTRY_COMPARE(f.previewPixel(QPoint(10, 10)), QColor(90, 60, 30));
    f.click(f.openButton());
    QVERIFY(!f.window->camThread->isRunning());

    // A camera that does not exist opens nothing and ends the thread.
    const QString missing = dir.filePath("none.avi");
    // The frame count is saved first, so the test can show that a file that does not open adds no
    // frames.
    f.window->camThread->setSourceFactory([missing] { return std::make_unique<CameraCapture>(missing); });
    const int shown = f.window->camThread->framesShown.load();
    f.click(f.openButton());
    QTRY_VERIFY(f.window->camThread->isFinished());
    QVERIFY(!f.window->camThread->opened.load());
    QCOMPARE(f.window->camThread->framesShown.load(), shown);
}

// The real lister must list the system's video inputs in the same order, by description; with no
// cameras both counts are zero.
void TestCameraWindow::realDeviceList()
{
    PelkCore pelkcore;
    CameraWindow window(&pelkcore);
    window.FindDevices();
    QComboBox* combo = window.findChild<QComboBox*>("cbox_CameraDevice");
    const QList<QCameraDevice> inputs = QMediaDevices::videoInputs();
    QCOMPARE(combo->count(), inputs.size());
    for (int i = 0; i < inputs.size(); ++i)
        QCOMPARE(combo->itemText(i), inputs[i].description());
}

QTEST_MAIN(TestCameraWindow)
#include "tst_camerawindow.moc"
