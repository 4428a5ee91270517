// The animation editor inside the main window: the "Animation" command opens it for a
// new clip, "Add and Close" puts the clip in the media library and on the timeline,
// a tile reopens its clip for editing, "Open Animation" adds a kmxa file as a clip,
// and the patch editor stops the editor's previews before it opens.

#include "engine/drawing/animationpause.h"
#include "Animations/animationpreviewthreads.h"
#include "Animations/mainanimationwindow.h"
#include "Animations/ColorSettings/rgbtabwindow.h"
#include "VideoPlayer/videoblockwindow.h"
#include "VideoPlayer/videoiconclass.h"
#include "engine/playback/videoplayerthread.h"
#include "VideoPlayer/videoplayerwindow.h"
#include "animationeditorrig.h"
#include "fakeplatform.h"
#include "mainwindow.h"
#include "engine/model/pelkcore.h"
#include "recordingprompter.h"
#include "renderfixture.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {
// Upper bound, in milliseconds, for the QTRY waits on a preview thread starting and on the scene
// showing a colour.
constexpr int kWaitMs = 15000;
}

// Each test builds its own shown main window over one fake platform and one recording prompter,
// both made once in initTestCase. init empties the prompter's messages and queued file answers, so
// each test sees only its own boxes and dialogs.
class TestMainWindowAnimation : public QObject {
    Q_OBJECT

private:
    // Root of the fake platform's folders and of the kmxa files the tests write; removed with the
    // test object.
    QTemporaryDir m_dir;
    std::unique_ptr<FakePlatform> m_platform;
    // Records message boxes and dialog captions, and answers file dialogs from the fileAnswers
    // queue.
    std::unique_ptr<RecordingPrompter> m_prompter;

    // A shown main window with a small grid patch and small animation frames.
    std::unique_ptr<MainWindow> makeWindow()
    {
        auto window = std::make_unique<MainWindow>(m_platform->services());
        PelkCore& pelkcore = *window->pelkcore;
        // The editor commands need a patch; without one the Animation command only shows "First
        // create a patch!".
        animationeditortest::placeGridPatch(pelkcore, 8, 6);
        // editAnimationSettings edits the model's settings record in place through the callback.
        pelkcore.editAnimationSettings([](pelk::AnimationSettings& s) {
            s.width = 120;
            s.height = 90;
        });
        // The window is shown because the tests click real widgets and read the rendered scene; an
        // unexposed window only warns, so the comparisons that follow still run and report.
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qWarning("main window not exposed");
        return window;
    }

    static void click(QWidget* parent, const char* name)
    {
        // Buttons are looked up by object name. QVERIFY2 returns from this helper only, so the
        // calling test continues after a missing button.
        auto* button = parent->findChild<QPushButton*>(QString::fromLatin1(name));
        QVERIFY2(button, name);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // The "Animation" command, then a real click on row of list mode in the editor.
    static void openEditorOn(MainWindow& window, int mode, int row)
    {
        // btn_ExtractVideo opens the editor for a new clip, hence the isNewAnimation check.
        click(&window, "btn_ExtractVideo");
        MainAnimationWindow* editor = window.mainAnimWindow;
        QVERIFY(editor->isVisible());
        QVERIFY(editor->isNewAnimation);
        // Switching to the list mode first makes sure the row exists before the list is clicked.
        editor->ChangeCurrentAnimation(mode, row);
        QListWidget* list = editor->findChild<QListWidget*>(QStringLiteral("list_Animation"));
        QListWidgetItem* item = list->item(row);
        QVERIFY(item);
        // The click lands on the item's centre inside the viewport, so the row change goes through
        // the list's own selection signals as a user's would.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(item).center());
        QCOMPARE(list->currentRow(), row);
    }

    static int running(const MainAnimationWindow& editor)
    {
        // Before any preview was started there is no thread set, and that counts as none running.
        return editor.previewThreads() ? editor.previewThreads()->runningCount() : 0;
    }

    // Picks colour for the picker's role at roleRow.
    static void pickColour(MainAnimationWindow& editor, int roleRow, QColor colour)
    {
        // The row of the parameter list chooses which colour role the picker writes;
        // setSelectedColor then writes to that role.
        auto* roles = editor.rgbTabWindow->findChild<QListWidget*>(QStringLiteral("list_AnimationParamList"));
        QVERIFY(roles && roleRow < roles->count());
        roles->setCurrentRow(roleRow);
        editor.rgbTabWindow->setSelectedColor(colour);
    }


private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_platform = std::make_unique<FakePlatform>(m_dir.path());
        m_prompter = std::make_unique<RecordingPrompter>();
    }
    // The platform lives until the test object is destroyed.
    void cleanupTestCase() { m_prompter.reset(); }
    void init()
    {
        // The queue is cleared too, so a test's unused answer cannot reach the next test's dialog.
        m_prompter->messages.clear();
        m_prompter->fileAnswers.clear();
    }

    void addAndCloseAddsAClipThatPlaysOnABlock()
    {
        auto window = makeWindow();
        PelkCore& pelkcore = *window->pelkcore;
        MainAnimationWindow* editor = window->mainAnimWindow;
        const int tilesBefore = pelkcore.videoFiles.size();
        openEditorOn(*window, 0, 2); // Simple Color
        QCOMPARE(pelkcore.animationType.load(), pelk::SimpleColor);
        // One preview thread runs while the editor is open.
        QTRY_COMPARE_WITH_TIMEOUT(running(*editor), 1, kWaitMs);
        editor->rgbTabWindow->setSelectedColor(QColor(10, 200, 30));

        // Save closes the editor, stops its previews, and appends one record and one tile.
        click(editor, "btn_Save");
        QVERIFY(!editor->isVisible());
        QCOMPARE(running(*editor), 0);
        QCOMPARE(pelkcore.animations.size(), 1);
        QCOMPARE(pelkcore.animations[0].simpleSettings.color, QColor(10, 200, 30));
        QCOMPARE(pelkcore.videoFiles.size(), tilesBefore + 1);
        VideoIconClass* tile = pelkcore.videoFiles.last().fileClass;
        QCOMPARE(tile->VideoPath, QStringLiteral("SimpleColor:0TalumoxAnim"));
        QVERIFY(tile->isAnimation);
        QCOMPARE(tile->animationVectorIndex, 0);
        QCOMPARE(tile->animationListIndex, 2);
        // A clip opened with list mode 0 reopens in mode 0, whatever its kind.
        QCOMPARE(tile->animType, 0); // the list mode the clip reopens in
        QVERIFY(m_prompter->messages.isEmpty());

        // On block (0, 0), selected, played: the scene shows the clip's colour.
        pelkcore.draggedItem = tile;
        VideoBlockWindow* block = pelkcore.videoEditItems[0].blockWindows[0];
        emit block->droppedItem(QPoint(0, 0), nullptr);
        emit block->MouseClicked(QPoint(0, 0));
        auto* play = window->videoDisplay->findChild<QPushButton*>(QStringLiteral("btn_StartStop"));
        QVERIFY(play);
        QTest::mouseClick(play, Qt::LeftButton);
        QVERIFY(window->videoPlayer_th->isRunning());
        // The channel order is reversed from the chosen QColor(10, 200, 30), as OpenCV stores
        // pixels blue first.
        QTRY_COMPARE_WITH_TIMEOUT(renderfixture::sceneCentre(pelkcore), cv::Vec3i(30, 200, 10), kWaitMs);
    }

    // The tile's preview is drawn on the GUI thread without the smooth line's pause.
    void aSmoothLineTileIsDrawnWithoutSleeping()
    {
        auto window = makeWindow();
        PelkCore& pelkcore = *window->pelkcore;
        MainAnimationWindow* editor = window->mainAnimWindow;
        openEditorOn(*window, 0, 15); // Smooth Line
        QCOMPARE(pelkcore.animationType.load(), pelk::SmoothLine);
        // The speed is changed while the editor is open; the saved record keeps 100.
        pelkcore.editAnimationSettings([](pelk::AnimationSettings& s) { s.smoothLineSetting.speed = 100; });
        QTRY_COMPARE_WITH_TIMEOUT(running(*editor), 1, kWaitMs);
        const int tilesBefore = pelkcore.videoFiles.size();
        // Every pause taken on this (the GUI) thread from here on.
        QList<int> guiPauses;
        // While the scope lives, every pause taken on this thread is appended to guiPauses instead
        // of being taken.
        const AnimationPause::Scope recorder([&guiPauses](int ms) { guiPauses << ms; });
        click(editor, "btn_Save");
        QCOMPARE(pelkcore.videoFiles.size(), tilesBefore + 1);
        QCOMPARE(pelkcore.animations.last().smoothLineSetting.speed, 100);
        // Empty: the save drew the tile's icon with no pause at all on the GUI thread.
        QCOMPARE(guiPauses, QList<int>());
        QVERIFY(!pelkcore.videoFiles.last().fileClass->VideoIcon.isNull());
    }

    void aReopenedClipIsReplacedAndItsColoursAreTheEditors()
    {
        auto window = makeWindow();
        PelkCore& pelkcore = *window->pelkcore;
        MainAnimationWindow* editor = window->mainAnimWindow;
        openEditorOn(*window, 0, 4); // Scan Line: its line colours are a list
        pickColour(*editor, 3, QColor(1, 2, 3)); // "Line Color 1"
        click(editor, "btn_Save");
        QCOMPARE(pelkcore.animations.size(), 1);
        QCOMPARE(pelkcore.animations[0].sLineSettings.linesColor.value(0), QColor(1, 2, 3));
        const int tiles = pelkcore.videoFiles.size();
        VideoIconClass* tile = pelkcore.videoFiles.last().fileClass;

        // Another kind in between, so the reopened clip replaces the record.
        openEditorOn(*window, 0, 2);
        click(editor, "btn_Save");
        // The second kind gets its own record at index 1.
        QCOMPARE(pelkcore.animations.size(), 2);

        // A double click on the first tile's picture reopens clip 0.
        QVERIFY(pelkcore.onClickedItem);
        // onClickedItem is the hook a tile's double click calls; calling it directly with the
        // tile's indices reopens record 0.
        pelkcore.onClickedItem(tile->animationVectorIndex, tile->animationListIndex, tile->animType);
        QVERIFY(editor->isVisible());
        QVERIFY(!editor->isNewAnimation);
        QCOMPARE(editor->animationVectorIndex, 0);
        QCOMPARE(pelkcore.animationType.load(), pelk::ScanLine);
        QCOMPARE(editor->findChild<QListWidget*>(QStringLiteral("list_Animation"))->currentRow(), 4);

        // The picker writes into the editor's record, not into the replaced one nor
        // into the stored clip.
        pickColour(*editor, 3, QColor(4, 5, 6));
        // The editor edits pelkcore.animationSettings, a working copy separate from the stored
        // records.
        QCOMPARE(pelkcore.animationSettings.sLineSettings.linesColor.value(0), QColor(4, 5, 6));
        QCOMPARE(pelkcore.animations[0].sLineSettings.linesColor.value(0), QColor(1, 2, 3));

        click(editor, "btn_Save");
        // Saving a reopened clip replaces record 0, so the record count stays 2 while a new tile
        // is still added.
        QCOMPARE(pelkcore.animations.size(), 2);
        QCOMPARE(pelkcore.videoFiles.size(), tiles + 1);
        QCOMPARE(pelkcore.animations[0].sLineSettings.linesColor.value(0), QColor(4, 5, 6));
        // The first tile keeps its path after its record is replaced.
        QCOMPARE(tile->VideoPath, QStringLiteral("ScanLine:0TalumoxAnim"));
    }

    void openAnimationAddsASavedFileAsAClip()
    {
        auto window = makeWindow();
        PelkCore& pelkcore = *window->pelkcore;
        MainAnimationWindow* editor = window->mainAnimWindow;
        // A kind of the second list, saved by the editor.
        openEditorOn(*window, 1, 1); // Wave
        QCOMPARE(pelkcore.animationType.load(), pelk::Wave);
        const QString path = m_dir.filePath(QStringLiteral("wave.kmxa"));
        // Written straight to the path, with no file dialog.
        QVERIFY(editor->saveAnimationFile(path));
        editor->close();
        const int tiles = pelkcore.videoFiles.size();

        // The next file dialog is answered with this path.
        m_prompter->fileAnswers.enqueue(path);
        click(window.get(), "btn_OpenAnimation");
        QCOMPARE(m_prompter->dialogCaptions.last(), QStringLiteral("Open Talumox Animation File"));
        QVERIFY2(m_prompter->messages.isEmpty(), qPrintable(m_prompter->messages.join('\n')));
        QCOMPARE(pelkcore.videoFiles.size(), tiles + 1);
        VideoIconClass* tile = pelkcore.videoFiles.last().fileClass;
        QCOMPARE(tile->VideoPath, QStringLiteral("Wave:0TalumoxAnim"));
        // The tile's list mode is 1, the list the Wave kind was chosen from.
        QCOMPARE(tile->animType, 1);
        QCOMPARE(running(*editor), 0);

        // Saving the clip's settings keeps its kind, not the tile's list mode.
        const QString again = m_dir.filePath(QStringLiteral("again.kmxa"));
        // Passing the tile's list index must not change the animationType written to the file.
        QVERIFY(pelkcore.SaveToJSON(pelkcore.animations[0], again, tile->animationListIndex));
        QFile file(again);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QJsonDocument::fromJson(file.readAll()).object().value("animationType").toInt(), int(pelk::Wave));
    }

    void aDamagedAnimationFileIsRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Rows cover an empty file, binary bytes, JSON cut short and valid JSON that is an array,
        // not an object.
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not json") << QByteArray("\x89PNG\r\n\x1a\n garbage");
        QTest::newRow("cut short") << QByteArray("{\"ColorBreathColor\": [1, 2");
        QTest::newRow("an array") << QByteArray("[1, 2, 3]");
    }
    void aDamagedAnimationFileIsRefused()
    {
        QFETCH(QByteArray, bytes);
        auto window = makeWindow();
        PelkCore& pelkcore = *window->pelkcore;
        const QString path = m_dir.filePath(QStringLiteral("damaged.kmxa"));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(bytes);
        }
        // A copy taken before the load, to show a refused file leaves the editor's settings
        // untouched.
        const pelk::AnimationSettings before = pelkcore.animationSettingsCopy();
        const int tiles = pelkcore.videoFiles.size();
        m_prompter->fileAnswers.enqueue(path);
        // The menu twin of btn_OpenAnimation.
        window->findChild<QAction*>(QStringLiteral("actionOpen_Animation_Video"))->trigger();
        // Exactly one box, naming the file.
        QCOMPARE(m_prompter->messages.size(), 1);
        QVERIFY(m_prompter->messages.first().contains(QStringLiteral("damaged.kmxa")));
        QCOMPARE(pelkcore.videoFiles.size(), tiles);
        QVERIFY(pelkcore.animations.isEmpty());
        QCOMPARE(pelkcore.animationSettings.width, before.width);
        QCOMPARE(pelkcore.animationSettings.simpleSettings.color, before.simpleSettings.color);
    }

    void thePatchEditorStopsThePreviewsFirst()
    {
        auto window = makeWindow();
        MainAnimationWindow* editor = window->mainAnimWindow;
        openEditorOn(*window, 0, 2);
        QTRY_COMPARE_WITH_TIMEOUT(running(*editor), 1, kWaitMs);
        // Opening the patch editor stops the previews before the action returns, so the count is
        // read without waiting.
        window->findChild<QAction*>(QStringLiteral("actionOpen_Patch"))->trigger();
        QCOMPARE(running(*editor), 0);
    }
};

// QTEST_MAIN supplies main, creating the application object before the test object.
QTEST_MAIN(TestMainWindowAnimation)
#include "tst_mainwindowanimation.moc"
