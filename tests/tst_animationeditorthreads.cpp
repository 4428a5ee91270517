// The animation editor's previews against the GUI and playback: kinds switched
// quickly by real clicks while a preview draws, samples and hands frames over,
// while the common settings and the colour picker write, and while a playback
// thread samples through the same output pass. Run under ThreadSanitizer.

#include "Animations/ColorSettings/rgbtabwindow.h"
#include "Patch/graphviewpatch.h"
#include "animationeditorrig.h"
#include "previewrig.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include <atomic>
#include <thread>

using animationeditortest::Rig;

class TstAnimationEditorThreads : public QObject {
    Q_OBJECT
private slots:
    void fastSwitchingWhilePreviewsAndPlaybackRun();
};

void TstAnimationEditorThreads::fastSwitchingWhilePreviewsAndPlaybackRun()
{
    Rig rig;
    rig.open();
    rig.pelkcore.editAnimationSettings([](pelk::AnimationSettings& s) { s.delay = 0; });

    // Playback's passes through the same output, on a stage of its own.
    StageSnapshot stage;
    stage.scenes.push_back(StageSnapshot::Scene{QStringLiteral("Display 0"), QRect(0, 0, 80, 60), false});
    stage.stacking = {0};
    stage.hasPatchPanel = true;
    stage.patchRect = QRect(0, 0, 80, 60);
    const QVector<cv::Mat> frames{cv::Mat(60, 80, CV_8UC3, cv::Scalar(1, 2, 3))};
    std::atomic<bool> playing{true};
    std::atomic<int> playbackPasses{0};
    std::thread playback([&] {
        LedOutput::FrameFlags flags;
        LedOutput::FrameResult result;
        // At least one pass, however late the thread gets a core.
        do {
            rig.output.processFrame(frames, stage, flags, result);
            ++playbackPasses;
        } while (playing.load());
    });

    auto* width = rig.find<QLineEdit>("txt_Width");
    auto* speed = rig.find<QSlider>("horizontalSlider");
    const int ledRows = rig.list()->count();
    for (int round = 0; round < 3; ++round) {
        for (int row = 0; row < ledRows; ++row) {
            if (rig.list()->currentRow() == row)
                continue;
            rig.clickRow(row);
            // At most the chosen kind draws, from the moment it is chosen.
            QVERIFY(rig.running() <= 1);
            AnimationPreviewThread* chosen = rig.editor->previewThreads()->thread(rig.pelkcore.animationType.load());
            if (chosen)
                QVERIFY(chosen->isPreviewRunning());
            // The GUI's writes meanwhile.
            rig.editor->rgbTabWindow->setSelectedColor(QColor(row * 10, 255 - row * 10, round * 50));
            previewtest::typeInto(width, QString::number(100 + (row % 4) * 20));
            speed->setValue((row * 17) % 101);
            if (row % 5 == 0)
                rig.pelkcore.videoPlay.PlayPause = true;
            QCoreApplication::processEvents();
            rig.pelkcore.videoPlay.PlayPause = false;
            QTest::qWait(row % 3 == 0 ? 30 : 0);
        }
        rig.pickMode(1);
        for (int row = 0; row < rig.list()->count(); ++row) {
            rig.clickRow(row);
            QVERIFY(rig.running() <= 1);
            QCoreApplication::processEvents();
        }
        rig.pickMode(0);
    }

    // The particles are drawing while "Add and Close" takes the running state.
    rig.clickRow(8);
    AnimationPreviewThread* bubbles = rig.editor->previewThreads()->thread(pelk::Bubbles);
    QTRY_VERIFY_WITH_TIMEOUT(bubbles->framesDrawn() >= 3, 15000);
    QTest::mouseClick(rig.find<QPushButton>("btn_Save"), Qt::LeftButton);
    QCOMPARE(rig.running(), 0);
    QCOMPARE(rig.editor->clip().state.bubbles.size(), rig.editor->clip().settings.bubbleSetting.numBubbles);

    playing = false;
    playback.join();
    QVERIFY(playbackPasses.load() > 0);
}

QTEST_MAIN(TstAnimationEditorThreads)
#include "tst_animationeditorthreads.moc"
