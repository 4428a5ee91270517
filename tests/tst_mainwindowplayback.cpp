// The main window while playback runs: a video dropped on a timeline block and
// selected reaches the scene's frame, the timeline and the stage change under running
// frames, and the window goes away while playing.

#include "VideoPlayer/labelicon.h"
#include "VideoPlayer/labelvideoplayer.h"
#include "VideoPlayer/medialibraryedits.h"
#include "VideoPlayer/videoblockwindow.h"
#include "VideoPlayer/videoiconclass.h"
#include "engine/playback/videoplayerthread.h"
#include "VideoPlayer/videoplayerwindow.h"
#include "fakeplatform.h"
#include "mainwindow.h"
#include "engine/model/pelkcore.h"
#include "recordingprompter.h"
#include "renderfixture.h"
#include "testenv.h"
#include "MainWindow/outputcommands.h"
#include "MainWindow/recordingcontrol.h"
#include "MainWindow/timelinehandlers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QNetworkProxy>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class TestMainWindowPlayback : public QObject {
    Q_OBJECT

private:
    // Puts the library tile on block (layer, place) as a drop does, and selects it.
    static void dropAndSelect(MainWindow& window, VideoIconClass* tile, QPoint at)
    {
        PelkCore& pelkcore = *window.pelkcore;
        pelkcore.draggedItem = tile;
        VideoBlockWindow* block = pelkcore.videoEditItems[at.x()].blockWindows[at.y()];
        emit block->droppedItem(at, nullptr);
        emit block->MouseClicked(at);
    }

    // The widget a drop at `at` (in block's coordinates) goes to, found as the toolkit
    // finds it: the child under the point, or its nearest parent that takes drops.
    static QWidget* dropTarget(QWidget* window, VideoBlockWindow* block, QPoint at)
    {
        QWidget* widget = window->childAt(block->mapTo(window, at));
        while (widget && widget != window && !widget->acceptDrops())
            widget = widget->parentWidget();
        return widget && widget->acceptDrops() ? widget : nullptr;
    }

private slots:
    // The loopback sockets of the test need no proxy look-up (its thread is not ours).
    void initTestCase() { QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy); }

    void aSelectedPictureIsPlayedAndTheWindowGoesWhilePlaying()
    {
        QTemporaryDir dir;
        RecordingPrompter prompter;
        FakePlatform platform(dir.path());
        // Red 240, blue the frame number: a long clip, so it plays throughout.
        const QString red = renderfixture::writeTaggedVideo(dir.path(), QStringLiteral("red.avi"), 100, 25, 240);
        QVERIFY(!red.isEmpty());

        auto window = std::make_unique<MainWindow>(platform.services());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        PelkCore& pelkcore = *window->pelkcore;
        QVERIFY(MediaLibraryEdits::addVideoFile(pelkcore, QStringLiteral("red.avi"), red, QIcon(), 4));
        VideoIconClass* tile = pelkcore.videoFiles.last().fileClass;
        dropAndSelect(*window, tile, QPoint(0, 0));
        QCOMPARE(pelkcore.videoEditItems[0].selectedWindowIndex, QVector<int>({0}));
        QCOMPARE(pelkcore.videoEditItems[0].blockWindows[0]->Path.load(), red);

        auto* play = window->videoDisplay->findChild<QPushButton*>(QStringLiteral("btn_StartStop"));
        QVERIFY(play);
        QTest::mouseClick(play, Qt::LeftButton);
        QVERIFY(window->videoPlayer_th->isRunning());
        auto showsRed = [&] {
            const cv::Vec3i centre = renderfixture::sceneCentre(pelkcore); // once: frames go on meanwhile
            return centre[2] > 200 && centre[1] < 30;
        };
        QTRY_VERIFY_WITH_TIMEOUT(showsRed(), 15000);

        // Edits under running frames: layers, blocks, selections and the zoom.
        for (int round = 0; round < 5; ++round) {
            window->on_btn_AddLayer_clicked(false);
            const int layer = pelkcore.videoEditItems.size() - 1;
            QVERIFY(window->timelineHandlers().ADD_BLOCKONLAYER(layer));
            dropAndSelect(*window, tile, QPoint(layer, 0));
            window->videoDisplay->lbl_videoPlayer->ChangeScale(round % 2 ? -1 : 1);
            // A late report about a block that does not exist changes nothing.
            window->timelineHandlers().onChangeVideoBlock(QPoint(layer + 5, 9));
            QCoreApplication::processEvents();
        }
        QCOMPARE(pelkcore.videoEditItems.size(), 7);
        QTRY_VERIFY_WITH_TIMEOUT(renderfixture::sceneCentre(pelkcore)[2] > 200, 15000);

        // Pause is acknowledged; play again; then the window goes while playing.
        QTest::mouseClick(play, Qt::LeftButton);
        QVERIFY(window->videoPlayer_th->isIdleInPause());
        QTest::mouseClick(play, Qt::LeftButton);
        window.reset();
        QVERIFY(prompter.messages.isEmpty());
    }

    // A tile dropped on the block the scene plays (under the selection mark) replaces
    // its clip as on any other block, and the scene plays the new clip.
    void aDropOnTheMarkedBlockReplacesItsClip()
    {
        QTemporaryDir dir;
        RecordingPrompter prompter;
        FakePlatform platform(dir.path());
        const QString bright = renderfixture::writeTaggedVideo(dir.path(), QStringLiteral("bright.avi"), 100, 25, 240);
        const QString dim = renderfixture::writeTaggedVideo(dir.path(), QStringLiteral("dim.avi"), 100, 25, 60);
        QVERIFY(!bright.isEmpty() && !dim.isEmpty());
        auto window = std::make_unique<MainWindow>(platform.services());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        PelkCore& pelkcore = *window->pelkcore;
        QVERIFY(MediaLibraryEdits::addVideoFile(pelkcore, QStringLiteral("bright.avi"), bright, QIcon(), 4));
        VideoIconClass* brightTile = pelkcore.videoFiles.last().fileClass;
        QVERIFY(MediaLibraryEdits::addVideoFile(pelkcore, QStringLiteral("dim.avi"), dim, QIcon(), 4));
        VideoIconClass* dimTile = pelkcore.videoFiles.last().fileClass;
        QVERIFY(window->timelineHandlers().ADD_BLOCKONLAYER(0));
        dropAndSelect(*window, brightTile, QPoint(0, 0));
        QTest::mouseClick(testenv::part<QPushButton>(window->videoDisplay, "btn_StartStop"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(renderfixture::sceneCentre(pelkcore)[2] > 200, 15000);

        // Where the user lets go over either block's picture, the block's picture takes
        // the drop: the marked one too.
        for (int place : {1, 0}) {
            VideoBlockWindow* block = pelkcore.videoEditItems[0].blockWindows[place];
            QWidget* target = dropTarget(window.get(), block, block->lblIcon->geometry().center());
            QVERIFY2(target == block->lblIcon, qPrintable(target ? target->metaObject()->className() : "nothing"));
            pelkcore.draggedItem = dimTile;
            emit block->lblIcon->droppedItem(nullptr);
            pelkcore.draggedItem = nullptr;
            QCOMPARE(block->Path.load(), dim);
        }
        QCOMPARE(pelkcore.videoEditItems[0].selectedWindowIndex, QVector<int>({0}));
        QCOMPARE(pelkcore.showSnapshot()->layers[0].blocks[0].path, dim);
        // The scene plays the new clip.
        QTRY_VERIFY_WITH_TIMEOUT(std::abs(renderfixture::sceneCentre(pelkcore)[2] - 60) < 20, 15000);
        QVERIFY(prompter.messages.isEmpty());
    }

    // A click on a toolbar, transport or recording button leaves the keyboard focus
    // off it: Space pressed after Stop Recording (to play, as in most players) starts
    // no recording and presses no other button.
    void spaceAfterAClickStartsNoRecording()
    {
        QTemporaryDir dir;
        RecordingPrompter prompter;
        FakePlatform platform(dir.path());
        auto window = std::make_unique<MainWindow>(platform.services());
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        PelkCore& pelkcore = *window->pelkcore;
        pelk::Device device;
        device.deviceType = pelk::TIVAN;
        pelkcore.devices = {device};
        pelkcore.currDeviceType = pelk::TIVAN;
        RecordingControl* recording = window->outputCommands().recording();
        auto* record = testenv::part<QPushButton>(window.get(), "btn_StartRecord");
        const auto pressSpace = [&] {
            QWidget* focused = QApplication::focusWidget();
            QVERIFY2(!qobject_cast<QAbstractButton*>(focused), focused ? qPrintable(focused->objectName()) : "");
            QTest::keyClick(focused ? focused : window.get(), Qt::Key_Space);
            QCoreApplication::processEvents();
        };

        prompter.fileAnswers << dir.filePath(QStringLiteral("live.kmx"));
        QTest::mouseClick(record, Qt::LeftButton);
        QVERIFY(recording->isRecording());
        QTest::mouseClick(record, Qt::LeftButton);
        QVERIFY(!recording->isRecording());
        pressSpace();
        QVERIFY(!recording->isRecording());
        QVERIFY(!window->videoPlayer_th->isRecord);
        QCOMPARE(record->text(), QStringLiteral("Start Recording"));
        QCOMPARE(prompter.messages, QStringList());
        QCOMPARE(prompter.dialogCaptions.size(), 1); // the location, asked once

        // The stage's transport buttons: Space after a click does not press them again.
        auto* play = testenv::part<QPushButton>(window->videoDisplay, "btn_StartStop");
        for (const char* name : {"btn_MoveBegin", "btn_MovePreviousFrame", "btn_MoveNextFrame", "btn_MoveEnd"}) {
            QTest::mouseClick(testenv::part<QPushButton>(window->videoDisplay, name), Qt::LeftButton);
            pelkcore.videoPlay.command = PelkCore::Empty;
            pressSpace();
            QCOMPARE(pelkcore.videoPlay.command.load(), PelkCore::Empty);
        }
        QTest::mouseClick(play, Qt::LeftButton);
        QVERIFY(window->videoPlayer_th->isRunning());
        QCOMPARE(play->text(), QStringLiteral("\u0131\u0131"));
        pressSpace();
        QCOMPARE(play->text(), QStringLiteral("\u0131\u0131"));
        QVERIFY(!recording->isRecording());
        QCOMPARE(prompter.messages, QStringList());
    }
};

QTEST_MAIN(TestMainWindowPlayback)
#include "tst_mainwindowplayback.moc"
