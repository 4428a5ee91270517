// The main window as the start window builds it: what exists after construction, the
// form's menus, the version it shows and the status bar. Its commands, the project
// and block commands, the stage view controls and the layout are in
// tst_mainwindowcommands, tst_mainwindowworkspace, tst_mainwindowstage and
// tst_mainwindowlayout.

#include "mainwindowrig.h"

#include <QApplication>
#include <QStatusTipEvent>

using testenv::part;
using namespace mainwindowrig;

class TestMainWindow : public MainWindowTest {
    Q_OBJECT

private slots:
    void constructionBuildsTheWholeWorkspace()
    {
        // A first run: no per-user folder yet.
        const QString doc = m_rig.documents.path() + QStringLiteral("/TalumoxDoc");
        QDir(doc).removeRecursively();
        auto first = std::make_unique<MainWindow>(m_rig.platform->services());
        QVERIFY(QFileInfo(doc).isDir());
        first.reset();

        // Later runs: the two action files go, everything else stays.
        for (const char* name : {"LPatchActions.asf", "PatchActions.asf", "recent.json"}) {
            QFile file(doc + QLatin1Char('/') + QLatin1String(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("x");
        }
        MainWindow window(m_rig.platform->services());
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
        QCOMPARE(pelkcore.udpSocket->localPort(), m_rig.platform->artNet->port());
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
        QVERIFY(holder.bind(QHostAddress::AnyIPv4, m_rig.platform->artNet->port()));
        MainWindow window(m_rig.platform->services());
        QCOMPARE(window.pelkcore->udpSocket->state(), QAbstractSocket::UnconnectedState);
        QCOMPARE(window.sceneRenderers().count(), 1);
        QVERIFY(window.udpSenderTimer->isActive());
    }

    void theMenuBarHoldsSixMenus()
    {
        MainWindow window(m_rig.platform->services());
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

    void outputTroubleShowsInTheStatusBarUntilItClears()
    {
        auto window = m_rig.makeWindow();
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
        // A menu entry's hover shows its tip and clears it; the trouble is shown again.
        QAction* entry = window->findChild<QAction*>("actionOpen_Transfer");
        QVERIFY(entry);
        entry->setStatusTip(QStringLiteral("Sends the LEDs as Art-Net"));
        entry->showStatusText(window.get());
        QCOMPARE(status->currentMessage(), entry->statusTip());
        QStatusTipEvent left{QString()};
        QApplication::sendEvent(window.get(), &left);
        QCOMPARE(status->currentMessage(), failing);
        std::thread([&window] { emit window->videoPlayer_th->outputFailing(false, 0); }).join();
        QTRY_VERIFY(status->currentMessage().isEmpty());
    }

    // Each universe not sent is named with why, one sentence per reason and node.
    void unsentUniversesAreNamedWithWhy()
    {
        using dmx::UnsentReason;
        QCOMPARE(OutputCommands::unsentText({}), QString());
        const QVector<dmx::UnsentUniverse> mixed{{0, 0, 0, UnsentReason::NoTarget},
                                                 {0x7F000001, 0, 1, UnsentReason::NoAnswer},
                                                 {0, 0, 2, UnsentReason::Broadcast},
                                                 {0, 0, 3, UnsentReason::NoTarget},
                                                 {0x0A000002, 0, 4, UnsentReason::NoAnswer},
                                                 {0x7F000001, 0, 5, UnsentReason::NoAnswer},
                                                 {0, 0, 6, UnsentReason::InvalidAddress}};
        QCOMPARE(OutputCommands::unsentText(mixed),
                 QStringLiteral("No Target IP is set: universes 1, 4 are not sent  "
                                "No Art-Net node answered at 127.0.0.1: universes 2, 6 are not sent  "
                                "Target IP BroadCast sends nothing for Art-Net: universe 3 is not sent  "
                                "No Art-Net node answered at 10.0.0.2: universe 5 is not sent  "
                                "No valid node address: universe 7 is not sent"));
        QCOMPARE(OutputCommands::outputFailureText(1),
                 QStringLiteral("Art-Net output is failing: 1 datagram of the last frame could not be sent."));
        QCOMPARE(OutputCommands::outputFailureText(2),
                 QStringLiteral("Art-Net output is failing: 2 datagrams of the last frame could not be sent."));
    }

    // One version, spelled the same in the start window (which the update check and
    // the release-notes address read), the about box and the release-notes heading.
    void theVersionIsSpelledOnce()
    {
        const QString version = appversion::text();
        QCOMPARE(version, QStringLiteral("1.3.0-rv012"));
        OpenWindow start(m_rig.platform->services());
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
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
