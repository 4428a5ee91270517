// Unsaved changes made by the user's edits: adding layers, blocks and scenes,
// importing media and colouring a block mark the title with "*" and make closing
// ask; choosing the chosen block again, showing the colour panel, playing and
// zooming change nothing.

#include "MainWindow/projectcommands.h"
#include "VideoPlayer/pbutton_addblock.h"
#include "VideoPlayer/videoblockwindow.h"
#include "VideoPlayer/videoplayerwindow.h"
#include "VideoPlayer/videosettingwindow.h"
#include "engine/files/autosavefolder.h"
#include "engine/files/projectfolder.h"
#include "engine/model/pelkcore.h"
#include "mainwindow.h"
#include "projectfixture.h"
#include "recordingprompter.h"
#include "testenv.h"
#include "unsavedchangesrig.h"

#include <QDir>
#include <QIcon>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

using testenv::part;
using namespace unsavedtest;

// The private base supplies m_media, the folder that holds clip.mp4; initTestCase fills it once,
// and every row then reads the same video from it.
class TestUnsavedEdits : public QObject, private MediaAndShow1 {
    Q_OBJECT

private slots:
    void initTestCase() { makeMediaAndShow1(); }

    // Runs before every row, so no autosave written while an earlier row ran is present when the
    // next workspace opens.
    void init() { QDir(AutoSaveFolder::defaultPath()).removeRecursively(); }

    // Each action string is matched by the if chain in editsMarkTheProjectChanged, which has no
    // else. A new row needs a matching branch there; without one no action runs, and a true row
    // fails while a false row passes without testing anything.
    void editsMarkTheProjectChanged_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("changes");
        QTest::newRow("add layer") << "add layer" << true;
        QTest::newRow("add block") << "add block" << true;
        QTest::newRow("block added after another") << "insert block" << true;
        QTest::newRow("block removed") << "remove block" << true;
        // This differs from "click chosen block": here the click moves the choice from block 0 to
        // block 1, which counts as an edit, while clicking block 0 again leaves the choice as
        // saved.
        QTest::newRow("another block chosen") << "choose block" << true;
        QTest::newRow("add scene") << "add scene" << true;
        QTest::newRow("media imported") << "import" << true;
        QTest::newRow("colour of a block") << "colour" << true;
        QTest::newRow("the chosen block clicked again") << "click chosen block" << false;
        QTest::newRow("colour panel shown") << "show colour panel" << false;
        QTest::newRow("play and pause") << "play" << false;
        QTest::newRow("zoom in") << "zoom" << false;
    }

    // Every row starts from a project that has just been saved, so the check at the end measures
    // only the one action the row performs.
    void editsMarkTheProjectChanged()
    {
        QFETCH(QString, action);
        QFETCH(bool, changes);
        // The workspace lives in a temporary folder that is removed when the row ends, so no
        // project file is left over for the next row.
        QTemporaryDir dir;
        // The prompter's queues are filled before the steps that ask, and the questions it records
        // are compared at the end.
        RecordingPrompter prompter;
        Workspace ws(dir.path(), QStringLiteral("Show2"));
        MainWindow& window = *ws.window;
        PelkCore& pelkcore = *window.pelkcore;
        // Block 0 of layer 0 plays a video, chosen for the scene; then saved.
        VideoBlockWindow* first = pelkcore.videoEditItems[0].blockWindows[0];
        VideoBlockWindow* second = pelkcore.videoEditItems[0].blockWindows[1];
        const QString video = QDir(m_media.path()).filePath(QStringLiteral("clip.mp4"));
        first->setVideo(QStringLiteral("clip.mp4"), video, QIcon(), 1);
        second->setVideo(QStringLiteral("clip.mp4"), video, QIcon(), 1);
        // Block 0 is chosen before the save, so the saved project already holds this choice. That
        // is why clicking it again must not mark a change.
        QTest::mouseClick(first, Qt::LeftButton);
        // The save must succeed and clear the flag; otherwise a false row would fail for a reason
        // that has nothing to do with its action.
        QVERIFY(window.projectCommands().saveCurrent());
        QVERIFY(!window.hasUnsavedChanges());

        if (action == QLatin1String("add layer")) {
            ws.addLayer();
        } else if (action == QLatin1String("add block")) {
            QTest::mouseClick(pelkcore.videoEditItems[1].blockButton, Qt::LeftButton);
            // The count shows that the click reached the add button, so a true result cannot come
            // from the click doing nothing.
            QCOMPARE(pelkcore.videoEditItems[1].blockWindows.size(), 6);
        } else if (action == QLatin1String("insert block")) {
            first->createBlockAfter->trigger();
            QCOMPARE(pelkcore.videoEditItems[0].blockWindows.size(), 6);
        } else if (action == QLatin1String("remove block")) {
            QTest::mouseClick(part<QPushButton>(second, "btn_Remove"), Qt::LeftButton);
        } else if (action == QLatin1String("choose block")) {
            QTest::mouseClick(second, Qt::LeftButton);
            QCOMPARE(pelkcore.videoEditItems[0].selectedWindowIndex, QVector<int>({1}));
        } else if (action == QLatin1String("add scene")) {
            QTest::mouseClick(pelkcore.btnAddDisplay, Qt::LeftButton);
        } else if (action == QLatin1String("import")) {
            // The file answer is queued before the click, because the import asks for its file
            // while the click is being handled.
            prompter.fileAnswers.enqueue(video);
            QTest::mouseClick(part<QPushButton>(&window, "btn_ImportVideo"), Qt::LeftButton);
            QCOMPARE(pelkcore.videoFiles.size(), 1);
        } else if (action == QLatin1String("colour")) {
            QTest::mouseClick(part<QPushButton>(first, "btn_Delay"), Qt::LeftButton);
            auto* red = part<QSlider>(window.videoSettingWindow, "sld_Red");
            // The slider is enabled by hand so that the Page Up press can move it while the panel
            // is bound to block 0.
            red->setEnabled(true);
            QTest::keyClick(red, Qt::Key_PageUp);
            // A nonzero AppendedR shows that the slider change reached block 0 and is not only
            // shown in the panel.
            QVERIFY(first->AppendedR.load() != 0);
        } else if (action == QLatin1String("click chosen block")) {
            QTest::mouseClick(first, Qt::LeftButton);
        } else if (action == QLatin1String("show colour panel")) {
            QTest::mouseClick(part<QPushButton>(first, "btn_Delay"), Qt::LeftButton);
            // The panel is now bound to block 0 but no value has changed, and only that binding
            // must not count as an edit.
            QVERIFY(window.videoSettingWindow->boundBlock() == first);
        } else if (action == QLatin1String("zoom")) {
            QTest::mouseClick(part<QPushButton>(&window, "btn_ZoomIn"), Qt::LeftButton);
        } else if (action == QLatin1String("play")) {
            auto* play = part<QPushButton>(window.videoDisplay, "btn_StartStop");
            QTest::mouseClick(play, Qt::LeftButton);
            // The second click pauses what the first started, so the project ends as it was saved.
            QTest::mouseClick(play, Qt::LeftButton);
        }
        QCOMPARE(window.hasUnsavedChanges(), changes);
        // The title gains "*" exactly when there are unsaved changes. For example, after "add
        // layer" it reads "Talumox VUM - Show2*".
        QCOMPARE(ws.shownTitle(), changes ? QStringLiteral("Talumox VUM - Show2*") : QStringLiteral("Talumox VUM - Show2"));
        // Cancel is queued before the close. With changes, the save question takes Cancel and the
        // window stays shown; without changes, nothing is asked, the queued answer stays unused
        // and the window closes.
        prompter.answers.enqueue(QMessageBox::Cancel);
        window.close();
        QCOMPARE(prompter.questions, changes ? QStringList{SaveQuestion} : QStringList());
        QCOMPARE(window.isVisible(), changes);
    }
};

QTEST_MAIN(TestUnsavedEdits)
#include "tst_unsavededits.moc"
