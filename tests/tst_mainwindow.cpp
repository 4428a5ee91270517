// The main window as the start window builds it: what exists after construction, the
// form's menus, the routing of every command, the stage view controls and the layout
// at a larger size.

#include "3DAnimation/window3dscreen.h"
#include "AnimationDataSave/openwindow.h"
#include "AnimationDataSave/releasenotewindow.h"
#include "AnimationDataSave/versioncheck.h"
#include "HelpMenu/aboutwindow.h"
#include "appversion.h"
#include "AnimationDataSave/vumsettings.h"
#include "HelpMenu/text_no.h"
#include "HelpMenu/usermanuelwindow.h"
#include "AnimationDataSave/networkadapterexplorer.h"
#include "MainWindow/outputcommands.h"
#include "MainWindow/outputcontrols.h"
#include "MainWindow/recordingcontrol.h"
#include "MainWindow/stageviewcontrols.h"
#include "MainWindow/windowcommands.h"
#include "Patch/graphviewpatch.h"
#include "VideoPlayer/blocksettingwindow.h"
#include "VideoPlayer/camerawindow.h"
#include "VideoPlayer/labelscannerlayer.h"
#include "VideoPlayer/labelvideoplayer.h"
#include "VideoPlayer/pbutton_addblock.h"
#include "engine/playback/scenerenderers.h"
#include "VideoPlayer/scrollarea_forvideofiles.h"
#include "VideoPlayer/scrollarea_videoeditbase.h"
#include "VideoPlayer/videoblockwindow.h"
#include "engine/playback/videoplayerthread.h"
#include "VideoPlayer/videoplayerwindow.h"
#include "engine/playback/videorendererthread.h"
#include "VideoPlayer/videosettingwindow.h"
#include "MainWindow/captionfit.h"
#include "fakeplatform.h"
#include "mainwindow.h"
#include "engine/model/pelkcore.h"
#include "engine/files/projectfolder.h"
#include "engine/files/recentprojects.h"
#include "recordingprompter.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUdpSocket>

#include "testenv.h"

#include <cmath>
#include <memory>
#include <thread>

// The tutorial window's video widget keeps a backing store that the media library
// never frees (tests/lsan.supp names it); its allocation is several frames deep in
// that library, so the leak checker needs whole stacks to see it.
extern "C" const char* __asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}

using testenv::part;

namespace {
// The visible entries of a menu, separators as "-".
QStringList entries(QMenu* menu)
{
    QStringList texts;
    for (QAction* action : menu->actions())
        if (action->isVisible())
            texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}
} // namespace

// The contrast ratio of two colours (1 to 21), from their relative luminance.
double contrast(const QColor& a, const QColor& b)
{
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Puts a per-user file back as it was, for the tests that run after this one.
struct KeptFile {
    QString path;
    bool existed;
    QByteArray bytes;
    explicit KeptFile(const QString& p) : path(p), existed(QFile::exists(p))
    {
        QFile f(p);
        if (f.open(QIODevice::ReadOnly))
            bytes = f.readAll();
    }
    ~KeptFile()
    {
        QFile::remove(path);
        QFile f(path);
        if (existed && f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }
};

class TestMainWindow : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_documents;
    std::unique_ptr<FakePlatform> m_platform;
    std::unique_ptr<RecordingPrompter> m_prompter;
    // Shared by the command table; the other tests make their own.
    std::unique_ptr<MainWindow> m_shared;

    std::unique_ptr<MainWindow> makeWindow()
    {
        auto window = std::make_unique<MainWindow>(m_platform->services());
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qWarning("main window not exposed");
        return window;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_documents.isValid());
        // The web-page commands open pages below the configured site.
        qputenv("TALUMOX_WEB_BASE", "https://web.test");
        m_platform = std::make_unique<FakePlatform>(m_documents.path());
        m_prompter = std::make_unique<RecordingPrompter>();
    }
    void cleanupTestCase()
    {
        m_shared.reset();
        m_prompter.reset();
    }
    void init()
    {
        m_prompter->messages.clear();
        m_platform->urls->urls.clear();
    }

    void constructionBuildsTheWholeWorkspace()
    {
        // A first run: no per-user folder yet.
        const QString doc = m_documents.path() + QStringLiteral("/TalumoxDoc");
        QDir(doc).removeRecursively();
        auto first = std::make_unique<MainWindow>(m_platform->services());
        QVERIFY(QFileInfo(doc).isDir());
        first.reset();

        // Later runs: the two action files go, everything else stays.
        for (const char* name : {"LPatchActions.asf", "PatchActions.asf", "recent.json"}) {
            QFile file(doc + QLatin1Char('/') + QLatin1String(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("x");
        }
        MainWindow window(m_platform->services());
        QCOMPARE(QDir(doc).entryList(QDir::Files), QStringList({QStringLiteral("recent.json")}));
        QVERIFY(!window.isVisible());

        PelkCore& pelkcore = *window.pelkcore;
        // One scene, its chooser entry, its record and its renderer.
        QCOMPARE(pelkcore.lbl_Displays.size(), 1);
        QCOMPARE(pelkcore.cbox_Display->count(), 1);
        QCOMPARE(pelkcore.cbox_Display->itemText(0), QStringLiteral("Scene 1"));
        QCOMPARE(window.videoPlayer_th->displayParams.size(), 1);
        QCOMPARE(window.sceneRenderers().count(), 1);
        QCOMPARE(window.sceneRenderers().at(0)->displayIndex, 0);
        QCOMPARE(window.videoPlayer_th->displayParams[0].renderer, window.sceneRenderers().at(0));
        QVERIFY(!window.videoPlayer_th->isRunning());
        QCOMPARE(pelkcore.lbl_DisplayLayerItems.size(), 1);

        // Two layers of five empty blocks, 87 px apart, the add-block buttons after them.
        QCOMPARE(pelkcore.videoEditItems.size(), 2);
        for (int layer = 0; layer < 2; ++layer) {
            const PelkCore::VideoEditItem& item = pelkcore.videoEditItems[layer];
            QCOMPARE(item.blockWindows.size(), 5);
            QCOMPARE(item.selectedWindowIndex, QVector<int>({-1}));
            for (int i = 0; i < 5; ++i) {
                QCOMPARE(item.blockWindows[i]->Path.load(), QStringLiteral("-1"));
                QCOMPARE(item.blockWindows[i]->mpos, QPoint(layer, i));
                QCOMPARE(item.blockWindows[i]->pos(), QPoint(95 + 87 * i, 23 + 66 * layer));
            }
            QCOMPARE(item.blockButton->pos(), QPoint(530, 23 + 66 * layer));
            QCOMPARE(item.blockButton->index, layer);
        }
        QCOMPARE(pelkcore.scrArea_VideoEditBase->contentWidget->size(), QSize(620, 157));

        // The socket is bound to the Art-Net port and the poll timer armed.
        QVERIFY(pelkcore.udpSocket);
        QCOMPARE(pelkcore.udpSocket->state(), QAbstractSocket::BoundState);
        QCOMPARE(pelkcore.udpSocket->localPort(), m_platform->artNet->port());
        QVERIFY(window.udpSenderTimer->isActive());
        QCOMPARE(window.udpSenderTimer->interval(), 2000);

        // The form's initial values reached no handler.
        QCOMPARE(part<QSpinBox>(&window, "sBox_FPS")->value(), 25);
        QCOMPARE(pelkcore.FPS.load(), 30);
        QCOMPARE(part<QSlider>(&window, "horizontalSlider")->value(), 50);
        QCOMPARE(pelkcore.videoDelay.load(), 30);
        QCOMPARE(part<QLineEdit>(&window, "txt_ScaleFactor")->text(), QStringLiteral("1.0"));
        QVERIFY(part<QLineEdit>(&window, "txt_ScaleFactor")->isReadOnly());
        QCOMPARE(pelkcore.sBoxFPS, part<QSpinBox>(&window, "sBox_FPS"));
        QVERIFY(!part<QLabel>(&window, "label_8")->isEnabled());
        // The time panel shows in the block-settings area, the colour panel is hidden.
        QVERIFY(!window.videoSettingWindow->isVisibleTo(&window));
        QVERIFY(window.blockSettingWindow->isVisibleTo(&window));
    }

    void aTakenPortStillBuildsTheWindow()
    {
        QUdpSocket holder;
        QVERIFY(holder.bind(QHostAddress::AnyIPv4, m_platform->artNet->port()));
        MainWindow window(m_platform->services());
        QCOMPARE(window.pelkcore->udpSocket->state(), QAbstractSocket::UnconnectedState);
        QCOMPARE(window.sceneRenderers().count(), 1);
        QVERIFY(window.udpSenderTimer->isActive());
    }

    void theMenuBarHoldsSixMenus()
    {
        MainWindow window(m_platform->services());
        QStringList titles;
        QList<QMenu*> menus;
        for (QAction* action : part<QMenuBar>(&window, "menubar")->actions()) {
            titles << action->text();
            menus << action->menu();
        }
        QCOMPARE(titles, QStringList({"Project", "Patch", "Scene", "Output", "Languages", "Help"}));
        QCOMPARE(entries(menus[0]), QStringList({"New Project", "Open Project", "Save Project", "Export Scene",
                                                 "Live Record", "Open Animation", "-", "Close Project"}));
        QCOMPARE(entries(menus[1]), QStringList({"New Patch", "Open Patch", "Save Patch", "Patch Editor"}));
        QCOMPARE(menus[1]->actions().size(), 5); // the 3-D entry is there, hidden
        QCOMPARE(entries(menus[2]), QStringList({"Data Method", "Patch Simulation"}));
        QCOMPARE(entries(menus[3]), QStringList({"Enable Art-Net", "✔ Disable Art-Net"}));
        QCOMPARE(entries(menus[4]), QStringList({"English"}));
        QCOMPARE(entries(menus[5]), QStringList({"User Manual Video", "User Manual Web", "FeedBack", "Website",
                                                 "About", "Release Notes"}));
        for (QAction* action : window.findChildren<QAction*>()) {
            QVERIFY2(action->shortcut().isEmpty(), qPrintable(action->objectName()));
            QVERIFY2(!action->isCheckable(), qPrintable(action->objectName()));
        }
    }

    void everyCommandReachesItsHandler_data()
    {
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("message"); // empty: no box
        QTest::addColumn<QUrl>("url");        // empty: no page
        const QUrl none;
        // A tool button and its menu twin give the same result.
        const QList<std::tuple<const char*, const char*, QString>> rows = {
            {"btn_NewProject", "actionNew_Porject", QString()}, // asks first; the default No changes nothing
            {"btn_OpenProject", "actionOpen_Project_2", QString()}, // the cancelled dialog opens nothing
            {"btn_SaveProject", "actionSave_Project_2", QString()}, // no folder yet: the cancelled dialog saves nothing
            {"btn_Patch", "actionOpen_Patch", QStringLiteral("Firstly you need to create a Patch structure!")},
            {"btn_dataModel", "actionData_Method", QString()},
            {"btn_OpenAnimation", "actionOpen_Animation_Video", QStringLiteral("Undefinded File Name.")}, // cancelled
            {"btn_StartRecord", "actionRecord_Animation", RecordingControl::refusalText()},
            {"actionSave_Animation", nullptr, RecordingControl::refusalText()},
            {"actionNew_Project", nullptr, QString()},
            {"actionOpen_Project", nullptr, QStringLiteral("Undefined File Name.")}, // cancelled
            {"actionSave_Project", nullptr, QStringLiteral("There is no device. First create a project.")},
            {"action3D_Editor", nullptr, QString()},
            {"actionPatch_Simulation", nullptr, QString()},
            {"actionOpen_Transfer", "cBox_Artnet", QString()},
            {"actionDisable_Art_Net", nullptr, QString()},
            {"actionUser_Manual", nullptr, QString()},
            {"actionAbout", nullptr, QString()},         // the about box
            {"actionRelease_Notes", nullptr, QString()}, // the release-notes window, empty without notes
            {"btn_recordLocation", nullptr, QStringLiteral("Project was not found!")},
            {"btn_refresh", nullptr, QString()},
            {"btn_ImportVideo", nullptr, QString()}, // the file dialog, cancelled
            {"btn_ExtractVideo", nullptr, QStringLiteral("First create a patch!")},
            {"actionEnglish", nullptr, QString()},
            {"actionUser_Manual_Web", nullptr, QString()},
        };
        for (const auto& [first, twin, message] : rows) {
            QTest::newRow(first) << QString::fromLatin1(first) << message << none;
            if (twin)
                QTest::newRow(twin) << QString::fromLatin1(twin) << message << none;
        }
        QTest::newRow("actionFeedBack") << "actionFeedBack" << QString() << WindowCommands::contactPage();
        QTest::newRow("actionWebsite") << "actionWebsite" << QString() << WindowCommands::aboutPage();
        QVERIFY(!WindowCommands::aboutPage().isEmpty());
    }
    void everyCommandReachesItsHandler()
    {
        QFETCH(QString, object);
        QFETCH(QString, message);
        QFETCH(QUrl, url);
        if (!m_shared)
            m_shared = makeWindow();
        QObject* target = m_shared->findChild<QObject*>(object);
        QVERIFY2(target, qPrintable(object));
        if (auto* action = qobject_cast<QAction*>(target)) {
            action->trigger();
        } else {
            auto* button = qobject_cast<QAbstractButton*>(target);
            QVERIFY(button && button->isVisible() && button->isEnabled());
            QTest::mouseClick(button, Qt::LeftButton);
        }
        QCOMPARE(m_prompter->messages, message.isEmpty() ? QStringList() : QStringList({message}));
        QCOMPARE(m_platform->urls->urls, url.isEmpty() ? QList<QUrl>() : QList<QUrl>({url}));
    }

    void outputTroubleShowsInTheStatusBarUntilItClears()
    {
        auto window = makeWindow();
        QStatusBar* status = window->statusBar();
        OutputControls* controls = window->outputCommands().controls();
        // The adapter lister's own report (on this machine's adapters) is settled first.
        QVERIFY(window->networkExplorerThread->wait(15000));
        QTest::qWait(100);
        emit controls->adapterProblem(QStringLiteral("no address"));
        QCOMPARE(status->currentMessage(), QStringLiteral("no address"));
        // The playback thread reports from its own thread; the text is set on the GUI thread.
        const QString failing = OutputCommands::outputFailureText(3);
        std::thread([&window] { emit window->videoPlayer_th->outputFailing(true, 3); }).join();
        QTRY_COMPARE(status->currentMessage(), "no address  " + failing);
        emit controls->adapterProblem(QString());
        QCOMPARE(status->currentMessage(), failing);
        std::thread([&window] { emit window->videoPlayer_th->outputFailing(false, 0); }).join();
        QTRY_VERIFY(status->currentMessage().isEmpty());
    }

    // Buttons that show no words say what they do, and show a picture that exists;
    // boxes and menus read light on dark.
    void aUserCanReadEveryControl()
    {
        auto window = makeWindow();
        // Every button without words: a tooltip, and a picture unless it shows a glyph.
        QStringList silent;
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
            // The main window's form buttons: top bar, media column, stage transport and
            // each block's buttons (not the windows it owns).
            if (button->window() != window.get() || !button->objectName().startsWith(QStringLiteral("btn_")))
                continue;
            const QString text = button->text().trimmed();
            if ((text.isEmpty() || text == QStringLiteral("...")) && button->toolTip().isEmpty())
                silent << button->objectName();
            if (text.isEmpty() && !button->icon().isNull() && button->icon().pixmap(16).isNull())
                silent << button->objectName() + QStringLiteral(" (no picture)");
        }
        QVERIFY2(silent.isEmpty(), qPrintable(silent.join(QStringLiteral(", "))));

        // The stage transport: every button is labelled; frame steps show a picture,
        // the others glyphs of the window's font.
        for (const char* name : {"btn_MoveBegin", "btn_MovePreviousFrame", "btn_StartStop", "btn_MoveNextFrame",
                                 "btn_MoveEnd"}) {
            auto* button = part<QPushButton>(window->videoDisplay, name);
            QVERIFY2(!button->toolTip().isEmpty(), name);
            const QFontMetrics metrics(button->font());
            for (const QChar c : button->text())
                if (c.unicode() != 0xFE0E)
                    QVERIFY2(metrics.inFont(c), name);
        }
        for (const char* name : {"btn_MovePreviousFrame", "btn_MoveNextFrame"})
            QVERIFY2(!part<QPushButton>(window->videoDisplay, name)->icon().pixmap(16).isNull(), name);
        // Each block's three buttons.
        VideoBlockWindow* block = window->pelkcore->videoEditItems.value(0).blockWindows.value(0);
        QVERIFY(block);
        for (const char* name : {"btn_Delay", "btn_Remove", "btn_More"})
            QVERIFY2(!part<QPushButton>(block, name)->toolTip().isEmpty(), name);
        for (const char* name : {"btn_Delay", "btn_Remove"})
            QVERIFY2(!part<QPushButton>(block, name)->icon().pixmap(16).isNull(), name);

        // The channel-mode box: its text stands out from its background.
        auto* mode = part<QComboBox>(window.get(), "comboBox");
        mode->ensurePolished();
        QVERIFY2(contrast(mode->palette().color(QPalette::ButtonText), mode->palette().color(QPalette::Button)) >= 4.5,
                 qPrintable(mode->palette().color(QPalette::ButtonText).name() + " on "
                            + mode->palette().color(QPalette::Button).name()));
        // A menu's panel differs from the window under it; its text stands out.
        const QColor windowColour = window->centralWidget()->palette().color(QPalette::Window);
        for (QMenu* menu : window->menuBar()->findChildren<QMenu*>()) {
            menu->ensurePolished();
            const QColor panel = menu->palette().color(QPalette::Window);
            QVERIFY2(panel != windowColour, qPrintable(menu->objectName()));
            QVERIFY2(contrast(menu->palette().color(QPalette::WindowText), panel) >= 4.5, qPrintable(menu->objectName()));
        }
    }

    // One version, spelled the same in the start window (which the update check and
    // the release-notes address read), the about box and the release-notes heading.
    void theVersionIsSpelledOnce()
    {
        const QString version = appversion::text();
        QCOMPARE(version, QStringLiteral("1.3.0-rv012"));
        OpenWindow start(m_platform->services());
        const QString label = part<QLabel>(&start, "lbl_version")->text();
        QCOMPARE(label, QStringLiteral("version: ") + version);
        QCOMPARE(QString::fromLatin1(VersionCheck::kInstalledLabel), label);
        const VersionCheck::Installed installed = VersionCheck::parseLabel(label);
        QCOMPARE(installed.version + QStringLiteral("-rv") + installed.release, version);
        AboutWindow about;
        QCOMPARE(part<QLabel>(&about, "label_2")->text(), QStringLiteral("Version: ") + version);
        ReleaseNoteWindow notes;
        QCOMPARE(part<QLabel>(&notes, "label")->text(), QStringLiteral("Release Notes: ") + version);
    }

    void userManualAndHidden3DEditorShowTheirWindows()
    {
        auto window = makeWindow();
        QVERIFY(!window->userManuelWindow); // made on first use
        QVERIFY(window->_3dScreenWindow && !window->_3dScreenWindow->isVisible());
        QAction* editor = part<QAction>(window.get(), "action3D_Editor");
        QVERIFY(!editor->isVisible());
        editor->trigger();
        QVERIFY(window->_3dScreenWindow->isVisible());
        part<QAction>(window.get(), "actionUser_Manual")->trigger();
        QVERIFY(window->userManuelWindow->isVisible());
        QCOMPARE(window->userManuelWindow->pageField()->text(), QStringLiteral("0/0"));
        window->_3dScreenWindow->close();
        window->userManuelWindow->close();
    }

    void aPageThatCannotOpenIsReported()
    {
        if (!m_shared)
            m_shared = makeWindow();
        m_platform->urls->succeed = false;
        m_shared->findChild<QAction*>(QStringLiteral("actionWebsite"))->trigger();
        m_platform->urls->succeed = true;
        QCOMPARE(m_prompter->messages.size(), 1);
        QVERIFY(m_prompter->messages.first().contains(WindowCommands::aboutPage().toString()));
    }

    void withoutAWebSiteThePageCommandsSaySo()
    {
        if (!m_shared)
            m_shared = makeWindow();
        qunsetenv("TALUMOX_WEB_BASE");
        part<QAction>(m_shared.get(), "actionFeedBack")->trigger();
        part<QAction>(m_shared.get(), "actionWebsite")->trigger();
        qputenv("TALUMOX_WEB_BASE", "https://web.test");
        QCOMPARE(m_prompter->messages, QStringList(2, QStringLiteral("No web site is configured.")));
        QVERIFY(m_platform->urls->urls.isEmpty());
    }

    void closeProjectCallsTheStartWindowsHook()
    {
        if (!m_shared)
            m_shared = makeWindow();
        MainWindow* window = m_shared.get();
        int calls = 0;
        part<QAction>(window, "actionClose_Project")->trigger(); // no hook installed: nothing happens
        window->closeWindow = [&calls] { ++calls; };
        part<QAction>(window, "actionClose_Project")->trigger();
        window->closeWindow = nullptr;
        QCOMPARE(calls, 1);
        QVERIFY(m_prompter->messages.isEmpty());
    }

    void saveProjectWritesTheWorkspace()
    {
        const KeptFile recentFile(RecentProjects::defaultPath());
        auto window = makeWindow();
        QTemporaryDir dir;
        window->projDir = dir.path() + "/Show1";
        window->projName = "Show1";
        part<QAction>(window.get(), "actionSave_Project_2")->trigger();
        QVERIFY(m_prompter->messages.isEmpty());
        const ProjectFolder::Opened opened = ProjectFolder::open(dir.path() + "/Show1/Show1.kproj");
        QVERIFY2(opened.ok, qPrintable(opened.message));
        // The start state: two layers of five empty blocks and one scene, no patch.
        QCOMPARE(opened.snapshot.layers.size(), 2);
        QCOMPARE(opened.snapshot.layers[1].blocks.size(), 5);
        QVERIFY(opened.snapshot.layers[1].blocks[4].isEmpty());
        QCOMPARE(opened.snapshot.scenes.size(), 1);
        QVERIFY(!opened.snapshot.patchPanel);
        QString warning;
        const QJsonArray recent = RecentProjects().readOrdered(&warning);
        QCOMPARE(recent.last()["fileName"].toString(), QString("Show1"));
        QCOMPARE(recent.last()["location"].toString(), dir.path() + "/Show1");
    }

    void newProjectMarksTheNextStartAndRestarts()
    {
        const KeptFile settingsFile(VumSettings::defaultPath());
        auto window = makeWindow();
        int restarts = 0;
        window->closeWindow = [&restarts] { ++restarts; };
        VumSettings settings;
        QVERIFY(settings.saveAutoStartSetting(true));
        QVERIFY(settings.saveNewProjectSetting(false));
        m_prompter->answers.enqueue(QMessageBox::No);
        part<QAction>(window.get(), "actionNew_Porject")->trigger();
        QCOMPARE(restarts, 0);
        QVERIFY(!settings.isNewProject());
        m_prompter->answers.enqueue(QMessageBox::Yes);
        part<QAction>(window.get(), "actionNew_Porject")->trigger();
        QCOMPARE(restarts, 1);
        QVERIFY(settings.isNewProject());
        QVERIFY(settings.isAutoStartEnabled());
    }

    void aBlocksMenuAndRemoveButtonEditTheLayer()
    {
        auto window = makeWindow();
        PelkCore::VideoEditItem& layer = window->pelkcore->videoEditItems[0];
        QCOMPARE(layer.blockWindows.size(), 5);
        VideoBlockWindow* first = layer.blockWindows[0];
        first->createBlockAfter->trigger();
        QCOMPARE(layer.blockWindows.size(), 6);
        QCOMPARE(layer.blockWindows[0], first);
        layer.blockWindows[0]->createBlockBefore->trigger();
        QCOMPARE(layer.blockWindows.size(), 7);
        QCOMPARE(layer.blockWindows[1], first);
        QTest::mouseClick(part<QAbstractButton>(first, "btn_Remove"), Qt::LeftButton);
        QCOMPARE(layer.blockWindows.size(), 6);
        QVERIFY(!layer.blockWindows.contains(first));
        QVERIFY(m_prompter->messages.isEmpty());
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
        auto window = makeWindow();
        PelkCore& pelkcore = *window->pelkcore;
        PelkCore::VideoEditItem& layer = pelkcore.videoEditItems[1];
        if (made == QLatin1String("button"))
            QTest::mouseClick(layer.blockButton, Qt::LeftButton);
        else if (made == QLatin1String("inserted"))
            layer.blockWindows[4]->createBlockAfter->trigger();
        VideoBlockWindow* block = made == QLatin1String("start-up") ? layer.blockWindows[2] : layer.blockWindows[5];
        QCOMPARE(block->mpos, QPoint(1, made == QLatin1String("start-up") ? 2 : 5));
        layer.currDisplayIndex = -1;

        QTest::mouseClick(block, Qt::LeftButton, {}, QPoint(32, 32));
        QCOMPARE(pelkcore.cbox_Display->count(), 2);
        QCOMPARE(pelkcore.lbl_Displays.size(), 2);
        QCOMPARE(window->sceneRenderers().count(), 2);
        QCOMPARE(layer.selectedWindowIndex, (QVector<int>{-1, -1}));
        QCOMPARE(pelkcore.viewBlockIndex.load(), QPoint(-1, -1));

        block->setVideo(QStringLiteral("a"), QStringLiteral("/a.mp4"), QIcon(), 10);
        layer.currDisplayIndex = 1;
        QTest::mouseClick(block, Qt::LeftButton, {}, QPoint(32, 32));
        QCOMPARE(pelkcore.cbox_Display->count(), 2);
        QCOMPARE(layer.selectedWindowIndex, (QVector<int>{-1, block->mpos.y()}));
        QCOMPARE(pelkcore.viewBlockIndex.load(), block->mpos);
        QVERIFY(m_prompter->messages.isEmpty());
    }

    void theCameraButtonShowsTheCameraChooser()
    {
        if (!m_shared)
            m_shared = makeWindow();
        QTest::mouseClick(part<QPushButton>(m_shared.get(), "btn_CamRecord"), Qt::LeftButton);
        QVERIFY(m_shared->camWindow->isVisible());
        m_shared->camWindow->hide();
    }

    void theFrameRateBoxSetsTheModel()
    {
        if (!m_shared)
            m_shared = makeWindow();
        for (int fps : {1, 12, 40}) {
            part<QSpinBox>(m_shared.get(), "sBox_FPS")->setValue(fps);
            QCOMPARE(m_shared->pelkcore->FPS.load(), fps);
        }
    }

    void theSpeedSliderSetsTheFrameDelay_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("delay");
        QTest::newRow("slowest") << 0 << 250;
        QTest::newRow("10") << 10 << 206;
        QTest::newRow("25") << 25 << 140;
        QTest::newRow("49") << 49 << 34;
        QTest::newRow("middle is just under 30") << 50 << 29;
        QTest::newRow("51") << 51 << 29;
        QTest::newRow("60") << 60 << 24;
        QTest::newRow("75") << 75 << 16;
        QTest::newRow("99") << 99 << 3;
        QTest::newRow("fastest") << 100 << 3;
    }
    void theSpeedSliderSetsTheFrameDelay()
    {
        QFETCH(int, value);
        QFETCH(int, delay);
        if (!m_shared)
            m_shared = makeWindow();
        QSlider* slider = part<QSlider>(m_shared.get(), "horizontalSlider");
        slider->setValue(value == 50 ? 49 : 50);
        slider->setValue(value);
        QCOMPARE(m_shared->pelkcore->videoDelay.load(), delay);
    }

    void zoomStepsShowTheScale()
    {
        auto window = makeWindow();
        QTest::mouseClick(part<QPushButton>(window.get(), "btn_ZoomIn"), Qt::LeftButton);
        QCOMPARE(window->pelkcore->videoScale.load(), 1.1);
        QCOMPARE(part<QLineEdit>(window.get(), "txt_ScaleFactor")->text(), QStringLiteral("1.10"));
        QTest::mouseClick(part<QPushButton>(window.get(), "btn_ZoomOut"), Qt::LeftButton);
        QCOMPARE(part<QLineEdit>(window.get(), "txt_ScaleFactor")->text(), QStringLiteral("0.99"));
        QCOMPARE(GraphViewPatch::of(window->pelkcore->lbl_Displays[0])->size(), QSize(qRound(350 * 0.99), qRound(220 * 0.99)));
    }

    void fitToWindowFillsTheCanvas()
    {
        auto window = makeWindow();
        window->videoDisplay->lbl_videoPlayer->resize(700, 880);
        QTest::mouseClick(part<QPushButton>(window.get(), "btn_FitToWindow"), Qt::LeftButton);
        QCOMPARE(window->pelkcore->videoScale.load(), 2.0);
        QCOMPARE(GraphViewPatch::of(window->pelkcore->lbl_Displays[0])->geometry(), QRect(0, 0, 700, 440));
        QCOMPARE(part<QLineEdit>(window.get(), "txt_ScaleFactor")->text(), QStringLiteral("2.00"));
    }

    void theZoomRectangleTool()
    {
        auto window = makeWindow();
        LabelVideoPlayer* canvas = window->videoDisplay->lbl_videoPlayer;
        canvas->resize(900, 500);
        QPushButton* tool = part<QPushButton>(window.get(), "btn_ZoomRect");

        // Twice: the overlay comes and goes, nothing zooms.
        QTest::mouseClick(tool, Qt::LeftButton);
        QCOMPARE(tool->styleSheet(), StageViewControls::activeToolStyle());
        QVERIFY(canvas->lbl_Scanner->isVisible());
        QCOMPARE(canvas->lbl_Scanner->size(), canvas->size());
        QTest::mouseClick(tool, Qt::LeftButton);
        QVERIFY(tool->styleSheet().isEmpty());
        QVERIFY(!canvas->lbl_Scanner->isVisible());
        QCOMPARE(window->pelkcore->videoScale.load(), 1.0);

        // A 10 x 10 rectangle would give 50; the tool stops at 33.1.
        QTest::mouseClick(tool, Qt::LeftButton);
        emit canvas->areaSelectedOk(QRect(0, 0, 10, 10));
        QCOMPARE(window->pelkcore->videoScale.load(), 33.1);
        QCOMPARE(part<QLineEdit>(window.get(), "txt_ScaleFactor")->text(), QStringLiteral("33.10"));
        QVERIFY(tool->styleSheet().isEmpty());
        QVERIFY(!canvas->lbl_Scanner->isVisible());
    }

    void aZeroScaleIsNeverDividedBy()
    {
        auto window = makeWindow();
        LabelVideoPlayer* canvas = window->videoDisplay->lbl_videoPlayer;
        canvas->resize(900, 500);
        window->pelkcore->videoScale = 0.0;
        QTest::mouseClick(part<QPushButton>(window.get(), "btn_ZoomRect"), Qt::LeftButton);
        emit canvas->areaSelectedOk(QRect(0, 0, 100, 100));
        QCOMPARE(window->pelkcore->videoScale.load(), 0.0);
        // Fit works from the panels' records alone and brings a usable scale back.
        QTest::mouseClick(part<QPushButton>(window.get(), "btn_FitToWindow"), Qt::LeftButton);
        QVERIFY(window->pelkcore->videoScale.load() > 0.0);
    }

    void everyCaptionFitsItsWidget()
    {
        auto window = makeWindow();
        // The stage's transport row sizes its own glyph buttons.
        const QList<QPushButton*> transport = window->videoDisplay->findChildren<QPushButton*>(
            QRegularExpression(QStringLiteral("^btn_(Move|StartStop)")));
        for (QWidget* widget : window->findChildren<QWidget*>()) {
            if (widget->isVisible() && !transport.contains(widget))
                QVERIFY2(CaptionFit::fits(widget), qPrintable(widget->objectName() + QLatin1Char(' ')
                                                               + widget->metaObject()->className()));
        }
    }

    void greyingAWidgetTree()
    {
        QGroupBox box;
        auto* edit = new QLineEdit(&box);
        auto* inner = new QWidget(&box);
        auto* label = new QLabel(inner);
        const QString grey = QStringLiteral("color: rgb(120, 120, 120);");
        MainWindow::setStyleSheetRecursively(&box, grey, false);
        QCOMPARE(edit->styleSheet(), QStringLiteral("background-color: rgb(120, 120, 120); color:rgb(0,0,0);"));
        for (QWidget* w : {static_cast<QWidget*>(&box), inner, static_cast<QWidget*>(label)})
            QCOMPARE(w->styleSheet(), grey);
        for (QWidget* w : {static_cast<QWidget*>(&box), static_cast<QWidget*>(edit), inner, static_cast<QWidget*>(label)})
            QVERIFY(!w->isEnabled());
        MainWindow::setStyleSheetRecursively(&box, QString(), true);
        QCOMPARE(edit->styleSheet(), QStringLiteral("background-color: rgb(255, 255, 255); color:rgb(0,0,0);"));
        QVERIFY(label->isEnabled() && edit->isEnabled());
    }

    void theAreasFollowTheWindowSize_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("designed") << QSize(1252, 742);
        QTest::newRow("larger") << QSize(1700, 1000);
    }
    void theAreasFollowTheWindowSize()
    {
        QFETCH(QSize, size);
        auto window = makeWindow();
        window->resize(size);
        QTRY_COMPARE(window->size(), size);
        const int w = size.width();
        const int h = size.height();
        PelkCore& pelkcore = *window->pelkcore;
        QCOMPARE(part<QGroupBox>(window.get(), "gbox_menubar")->width(), w - 21);
        QCOMPARE(part<QScrollArea>(window.get(), "scrArea_VideoFilesBase")->height(), h - 411);
        QCOMPARE(pelkcore.scrArea_VideoFiles->height(), h - 411);
        QCOMPARE(part<QScrollArea>(window.get(), "scrArea_BlockSettings")->y(), part<QScrollArea>(window.get(), "scrArea_VideoFilesBase")->geometry().bottom() + 11);
        QCOMPARE(pelkcore.scrArea_VideoEditBase->geometry(), QRect(10, h - 172, w - 21, 151));
        const QRect layers = part<QScrollArea>(window.get(), "scrAreaVideoDisplayLayer")->geometry();
        QCOMPARE(layers, QRect(w - 212, 48, 200, h - 251));
        QCOMPARE(window->scrAreaVideoPlayer->geometry(), QRect(320, 70, layers.x() - 320, h - 251));
        QCOMPARE(window->videoDisplay->size(), window->scrAreaVideoPlayer->size());
        // Nothing hangs out of the window.
        for (QWidget* area : {static_cast<QWidget*>(pelkcore.scrArea_VideoEditBase), static_cast<QWidget*>(part<QScrollArea>(window.get(), "scrAreaVideoDisplayLayer")),
                              static_cast<QWidget*>(window->scrAreaVideoPlayer)})
            QVERIFY(window->rect().contains(area->geometry()));
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
