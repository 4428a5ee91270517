// The window and web commands: the animation editor opens only over a finished patch
// and pauses the show first; an animation file is asked for and handed on; the camera
// window is refreshed and brought up, releasing playback's camera only when the show
// plays.
#include "composerfixture.h"
#include "recordingprompter.h"
#include "MainWindow/windowcommandhandlers.h"

#include "VideoPlayer/camerawindow.h"

#include <QComboBox>
#include <QtTest>
#include <opencv2/core/utils/logger.hpp>

class TestWindowCommandHandlers : public QObject {
    Q_OBJECT
private slots:
    void animationEditorNeedsPatch();
    void animationEditorPausesShow();
    void openAnimationFile();
    void cameraWindow();
    void showsBringUpOpenWindows();
};

namespace {
AnimationEditorLink editorOf(ComposerFixture& f)
{
    AnimationEditorLink link;
    link.setEditTarget = [&f](bool isNew, int) { f.editorCalls << QStringLiteral("target %1").arg(isNew); };
    link.setLabel = [&f] { f.editorCalls << QStringLiteral("setLabel"); };
    link.show = [&f] { f.editorCalls << QStringLiteral("show"); };
    return link;
}

void startShow(ComposerFixture& f, std::atomic<int>& frames)
{
    f.player.setFrameOutput([&frames](const PlaybackFrame&) {
        ++frames;
        return OutputResult{};
    });
    f.pelkcore.videoDelay = 5;
    f.stage->btn_startStopClicked();
}
} // namespace

void TestWindowCommandHandlers::animationEditorNeedsPatch()
{
    RecordingPrompter prompter;
    // Declared first: the show's output counts into it until the fixture stops playback.
    std::atomic<int> frames{0};
    ComposerFixture f;
    startShow(f, frames);
    WindowCommandHandlers commands(&f.pelkcore, f.stage, &f.player, nullptr, editorOf(f));
    commands.openAnimationEditor();
    QCOMPARE(prompter.messages, QStringList{"First create a patch!"});
    QVERIFY(f.editorCalls.isEmpty());
    QVERIFY(f.pelkcore.videoPlay.PlayPause.load()); // playback untouched
    QTRY_VERIFY(frames.load() > 2);
}

void TestWindowCommandHandlers::animationEditorPausesShow()
{
    RecordingPrompter prompter;
    // Declared first: the show's output counts into it until the fixture stops playback.
    std::atomic<int> frames{0};
    ComposerFixture f;
    f.pelkcore.patchInfo.def_pikselsPos = {QPoint(1, 1), QPoint(2, 1)};
    startShow(f, frames);
    QTRY_VERIFY(frames.load() > 2);
    WindowCommandHandlers commands(&f.pelkcore, f.stage, &f.player, nullptr, editorOf(f));
    commands.openAnimationEditor();
    QVERIFY(prompter.messages.isEmpty());
    QVERIFY(!f.pelkcore.videoPlay.PlayPause.load());
    QVERIFY(f.player.isIdleInPause()); // acknowledged before the editor starts its preview
    QCOMPARE(f.editorCalls, (QStringList{"target 1", "setLabel", "show"}));
}

void TestWindowCommandHandlers::openAnimationFile()
{
    RecordingPrompter prompter;
    ComposerFixture f;
    WindowCommandHandlers commands(&f.pelkcore, f.stage, &f.player, nullptr, editorOf(f));
    QStringList opened;
    commands.openAnimation = [&opened](const QString& path) { opened << path; };
    commands.openAnimationFile();
    QCOMPARE(prompter.dialogCaptions, QStringList{"Open Talumox Animation File"});
    QCOMPARE(prompter.messages, QStringList{"Undefinded File Name."});
    QVERIFY(opened.isEmpty());
    prompter.fileAnswers << "/shows/sky.kmxa";
    commands.openAnimationFile();
    QCOMPARE(opened, QStringList{"/shows/sky.kmxa"});
    QCOMPARE(prompter.messages.size(), 1);
}

void TestWindowCommandHandlers::cameraWindow()
{
    cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_SILENT);
    std::atomic<int> frames{0};
    ComposerFixture f;
    CameraWindow camera(&f.pelkcore);
    int listed = 0;
    camera.deviceLister = [&listed] {
        ++listed;
        return QStringList{"Cam A", "Cam B"};
    };
    WindowCommandHandlers commands(&f.pelkcore, f.stage, &f.player, &camera, editorOf(f));
    // Paused: the window is refreshed and shown, nothing else changes.
    commands.openCameraWindow();
    QCOMPARE(listed, 1);
    QVERIFY(camera.isVisible());
    QCOMPARE(camera.findChild<QComboBox*>()->count(), 2);
    QVERIFY(!f.pelkcore.videoPlay.PlayPause.load());

    // Playing: the show pauses (acknowledged) before the window comes up again.
    startShow(f, frames);
    QTRY_VERIFY(frames.load() > 2);
    commands.openCameraWindow();
    QCOMPARE(listed, 2);
    QVERIFY(!f.pelkcore.videoPlay.PlayPause.load());
    QVERIFY(f.player.isIdleInPause());
    {
        std::lock_guard<std::mutex> lock(f.player.capMutex);
        QVERIFY(!f.player.cap.isOpened());
    }
    camera.hide();
}

void TestWindowCommandHandlers::showsBringUpOpenWindows()
{
    QWidget about;
    about.resize(200, 100);
    about.show();
    auto* other = new QWidget;
    other->show();
    QVERIFY(QTest::qWaitForWindowExposed(other));
    WindowCommandHandlers::bringUp(&about);
    WindowCommandHandlers::bringUp(&about);
    QVERIFY(about.isVisible());
    about.showMinimized();
    WindowCommandHandlers::bringUp(&about);
    QVERIFY(!about.isMinimized());
    QVERIFY(about.isVisible());
    // No window: nothing happens.
    WindowCommandHandlers::bringUp(nullptr);
    delete other;
}

QTEST_MAIN(TestWindowCommandHandlers)
#include "tst_windowcommandhandlers.moc"
