// The main window's commands: every button and menu entry reaches its handler, the
// user manual and the hidden 3-D editor, the web-page commands, Close Project and
// the camera button.

#include "mainwindowrig.h"

// The tutorial window's video widget keeps a backing store that the media library
// never frees (tests/lsan.supp names it); its allocation is several frames deep in
// that library, so the leak checker needs whole stacks to see it.
extern "C" const char* __asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}

using testenv::part;
using namespace mainwindowrig;

class TestMainWindowCommands : public MainWindowTest {
    Q_OBJECT

private slots:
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
        if (!m_rig.shared)
            m_rig.shared = m_rig.makeWindow();
        QObject* target = m_rig.shared->findChild<QObject*>(object);
        QVERIFY2(target, qPrintable(object));
        if (auto* action = qobject_cast<QAction*>(target)) {
            action->trigger();
        } else {
            auto* button = qobject_cast<QAbstractButton*>(target);
            QVERIFY(button && button->isVisible() && button->isEnabled());
            QTest::mouseClick(button, Qt::LeftButton);
        }
        QCOMPARE(m_rig.prompter->messages, message.isEmpty() ? QStringList() : QStringList({message}));
        QCOMPARE(m_rig.platform->urls->urls, url.isEmpty() ? QList<QUrl>() : QList<QUrl>({url}));
    }

    void userManualAndHidden3DEditorShowTheirWindows()
    {
        auto window = m_rig.makeWindow();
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
        if (!m_rig.shared)
            m_rig.shared = m_rig.makeWindow();
        m_rig.platform->urls->succeed = false;
        m_rig.shared->findChild<QAction*>(QStringLiteral("actionWebsite"))->trigger();
        m_rig.platform->urls->succeed = true;
        QCOMPARE(m_rig.prompter->messages.size(), 1);
        QVERIFY(m_rig.prompter->messages.first().contains(WindowCommands::aboutPage().toString()));
    }

    void withoutAWebSiteThePageCommandsSaySo()
    {
        if (!m_rig.shared)
            m_rig.shared = m_rig.makeWindow();
        qunsetenv("TALUMOX_WEB_BASE");
        part<QAction>(m_rig.shared.get(), "actionFeedBack")->trigger();
        part<QAction>(m_rig.shared.get(), "actionWebsite")->trigger();
        qputenv("TALUMOX_WEB_BASE", "https://web.test");
        QCOMPARE(m_rig.prompter->messages, QStringList(2, QStringLiteral("No web site is configured.")));
        QVERIFY(m_rig.platform->urls->urls.isEmpty());
    }

    void closeProjectCallsTheStartWindowsHook()
    {
        if (!m_rig.shared)
            m_rig.shared = m_rig.makeWindow();
        MainWindow* window = m_rig.shared.get();
        int calls = 0;
        part<QAction>(window, "actionClose_Project")->trigger(); // no hook installed: nothing happens
        window->closeWindow = [&calls] { ++calls; };
        part<QAction>(window, "actionClose_Project")->trigger();
        window->closeWindow = nullptr;
        QCOMPARE(calls, 1);
        QVERIFY(m_rig.prompter->messages.isEmpty());
    }

    void theCameraButtonShowsTheCameraChooser()
    {
        if (!m_rig.shared)
            m_rig.shared = m_rig.makeWindow();
        QTest::mouseClick(part<QPushButton>(m_rig.shared.get(), "btn_CamRecord"), Qt::LeftButton);
        QVERIFY(m_rig.shared->camWindow->isVisible());
        m_rig.shared->camWindow->hide();
    }
};

QTEST_MAIN(TestMainWindowCommands)
#include "tst_mainwindowcommands.moc"
