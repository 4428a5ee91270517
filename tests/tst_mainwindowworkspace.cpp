// The main window's Save and New Project commands, and the blocks' own commands:
// their menu, their remove button and a click that adds a scene.

#include "mainwindowrig.h"

using testenv::part;
using namespace mainwindowrig;

// Each test builds its own window through the rig and checks the rig's prompter for any message
// the window raised.
class TestMainWindowWorkspace : public MainWindowTest {
    Q_OBJECT

private slots:
    void saveProjectWritesTheWorkspace()
    {
        // The recent-projects file at its default path is held by a KeptFile for the length of the
        // test, since saving writes this project into it.
        const KeptFile recentFile(RecentProjects::defaultPath());
        auto window = m_rig.makeWindow();
        QTemporaryDir dir;
        // Folder and name are set directly on the window, so the save goes into the temporary
        // directory and the project file can be read back at Show1/Show1.kproj.
        window->projDir = dir.path() + "/Show1";
        window->projName = "Show1";
        // The action is looked up by its object name and triggered as the menu would.
        part<QAction>(window.get(), "actionSave_Project_2")->trigger();
        QVERIFY(m_rig.prompter->messages.isEmpty());
        const ProjectFolder::Opened opened = ProjectFolder::open(dir.path() + "/Show1/Show1.kproj");
        QVERIFY2(opened.ok, qPrintable(opened.message));
        // The start state: two layers of five empty blocks and one scene, no patch.
        QCOMPARE(opened.snapshot.layers.size(), 2);
        QCOMPARE(opened.snapshot.layers[1].blocks.size(), 5);
        QVERIFY(opened.snapshot.layers[1].blocks[4].isEmpty());
        QCOMPARE(opened.snapshot.scenes.size(), 1);
        QVERIFY(!opened.snapshot.patchPanel);
        QString warning;
        // The saved project is the last entry of the ordered recent list, with its name and its
        // folder.
        const QJsonArray recent = RecentProjects().readOrdered(&warning);
        QCOMPARE(recent.last()["fileName"].toString(), QString("Show1"));
        QCOMPARE(recent.last()["location"].toString(), dir.path() + "/Show1");
    }

    void newProjectMarksTheNextStartAndRestarts()
    {
        // The settings file at its default path is held the same way, since both answers below
        // read and write it.
        const KeptFile settingsFile(VumSettings::defaultPath());
        auto window = m_rig.makeWindow();
        int restarts = 0;
        // closeWindow is replaced by a counter, so a restart is counted instead of closing the
        // window under the test.
        window->closeWindow = [&restarts] { ++restarts; };
        VumSettings settings;
        QVERIFY(settings.saveAutoStartSetting(true));
        QVERIFY(settings.saveNewProjectSetting(false));
        // A No to the question changes nothing: no restart, and the new-project mark stays false.
        m_rig.prompter->answers.enqueue(QMessageBox::No);
        part<QAction>(window.get(), "actionNew_Porject")->trigger();
        QCOMPARE(restarts, 0);
        QVERIFY(!settings.isNewProject());
        // A Yes restarts once and marks the next start as a new project, while the auto-start
        // setting saved before stays on.
        m_rig.prompter->answers.enqueue(QMessageBox::Yes);
        part<QAction>(window.get(), "actionNew_Porject")->trigger();
        QCOMPARE(restarts, 1);
        QVERIFY(settings.isNewProject());
        QVERIFY(settings.isAutoStartEnabled());
    }

    void aBlocksMenuAndRemoveButtonEditTheLayer()
    {
        auto window = m_rig.makeWindow();
        // A reference into the model's layer list, read again after each edit to see how blocks
        // shifted.
        PelkCore::VideoEditItem& layer = window->pelkcore->videoEditItems[0];
        QCOMPARE(layer.blockWindows.size(), 5);
        VideoBlockWindow* first = layer.blockWindows[0];
        // Inserting after the first block puts the new one at index 1, so the first stays at 0;
        // inserting before it next pushes it to 1.
        first->createBlockAfter->trigger();
        QCOMPARE(layer.blockWindows.size(), 6);
        QCOMPARE(layer.blockWindows[0], first);
        layer.blockWindows[0]->createBlockBefore->trigger();
        QCOMPARE(layer.blockWindows.size(), 7);
        QCOMPARE(layer.blockWindows[1], first);
        // The block's own remove button takes it out of its layer, leaving the six others.
        QTest::mouseClick(part<QAbstractButton>(first, "btn_Remove"), Qt::LeftButton);
        QCOMPARE(layer.blockWindows.size(), 6);
        QVERIFY(!layer.blockWindows.contains(first));
        QVERIFY(m_rig.prompter->messages.isEmpty());
    }

    // However a block was made, a click on it when its layer shows no scene adds one;
    // once the layer shows a scene, a click on a filled block selects it for it.
    void aClickOnAnyBlockOfALayerWithoutSceneAddsOne_data()
    {
        QTest::addColumn<QString>("made");
        QTest::newRow("appended at start-up") << QStringLiteral("start-up");
        QTest::newRow("appended by its layer's button") << QStringLiteral("button");
        QTest::newRow("inserted after a block") << QStringLiteral("inserted");
    }

    void aClickOnAnyBlockOfALayerWithoutSceneAddsOne()
    {
        QFETCH(QString, made);
        auto window = m_rig.makeWindow();
        PelkCore& pelkcore = *window->pelkcore;
        PelkCore::VideoEditItem& layer = pelkcore.videoEditItems[1];
        if (made == QLatin1String("button"))
            QTest::mouseClick(layer.blockButton, Qt::LeftButton);
        else if (made == QLatin1String("inserted"))
            layer.blockWindows[4]->createBlockAfter->trigger();
        // The button and the insertion after block 4 both give a block at place 5 next to the five
        // start-up ones; the start-up case uses block 2.
        VideoBlockWindow* block = made == QLatin1String("start-up") ? layer.blockWindows[2] : layer.blockWindows[5];
        // mpos holds the block's layer and place, and must match where the block now sits in the
        // list, however it was made.
        QCOMPARE(block->mpos, QPoint(1, made == QLatin1String("start-up") ? 2 : 5));
        // -1 marks the layer as showing no scene, the case where a click adds one.
        layer.currDisplayIndex = -1;

        // A click on an empty block adds a second scene: the scene box, the display list and the
        // renderers each grow from one to two, and nothing is selected or viewed since the block
        // holds no clip.
        QTest::mouseClick(block, Qt::LeftButton, {}, QPoint(32, 32));
        QCOMPARE(pelkcore.cbox_Display->count(), 2);
        QCOMPARE(pelkcore.lbl_Displays.size(), 2);
        QCOMPARE(window->sceneRenderers().count(), 2);
        QCOMPARE(layer.selectedWindowIndex, (QVector<int>{-1, -1}));
        QCOMPARE(pelkcore.viewBlockIndex.load(), QPoint(-1, -1));

        block->setVideo(QStringLiteral("a"), QStringLiteral("/a.mp4"), QIcon(), 10);
        // Now the block holds a clip and the layer shows scene 1, so a click adds no scene but
        // selects the block in scene 1's slot and makes it the viewed block.
        layer.currDisplayIndex = 1;
        QTest::mouseClick(block, Qt::LeftButton, {}, QPoint(32, 32));
        QCOMPARE(pelkcore.cbox_Display->count(), 2);
        QCOMPARE(layer.selectedWindowIndex, (QVector<int>{-1, block->mpos.y()}));
        QCOMPARE(pelkcore.viewBlockIndex.load(), block->mpos);
        QVERIFY(m_rig.prompter->messages.isEmpty());
    }
};

QTEST_MAIN(TestMainWindowWorkspace)
#include "tst_mainwindowworkspace.moc"
