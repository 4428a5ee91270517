// The auto start's preset and play, and opening a project while scenes play.

#include "projectopenrig.h"

using namespace projectopen;

// Each case builds a Workspace in a temporary folder and drives the main window directly; the
// sample projects take their media from the base's m_media folder.
class TestProjectAutoStart : public ProjectOpenTest {
    Q_OBJECT

private slots:
    // Each row gives the preset file's bytes, whether a second adapter listing is still running
    // when the preset is applied, and the check box, loop and adapter states expected afterwards.
    void autoStartPreset_data()
    {
        QTest::addColumn<QByteArray>("preset");
        QTest::addColumn<bool>("listingRuns");
        QTest::addColumn<bool>("artnet");
        QTest::addColumn<bool>("loop");
        QTest::addColumn<QString>("adapter");
        QTest::addColumn<QString>("warning"); // the log line, empty for none

        QTest::newRow("all on, second adapter")
            << QByteArray(R"({"artnet_state": true, "loop_state": true, "networkAdapterName": "eth-test"})") << false
            << true << true << "eth-test" << QString();
        QTest::newRow("adapter chosen after a running listing")
            << QByteArray(R"({"artnet_state": true, "loop_state": false, "networkAdapterName": "eth-test"})") << true
            << true << false << "eth-test" << QString();
        // An adapter name the listing lacks leaves the combo box on its first entry, "lo".
        QTest::newRow("unknown adapter selects none of its own")
            << QByteArray(R"({"artnet_state": false, "loop_state": true, "networkAdapterName": "wlan9"})") << false
            << false << true << "lo" << QString();
        QTest::newRow("no adapter: -1")
            << QByteArray(R"({"artnet_state": true, "loop_state": false, "networkAdapterName": -1})") << false << true
            << false << "lo" << QString();
        // Values that are not booleans leave Art-Net and loop off, as if the keys were absent.
        QTest::newRow("wrong types change nothing")
            << QByteArray(R"({"artnet_state": 1, "loop_state": "yes"})") << false << false << false << "lo" << QString();
        QTest::newRow("not an object")
            << QByteArray("[true]") << false << false << false << "lo" << QStringLiteral("Geçersiz JSON formatı:");
        // An empty preset means no file is written at all, so the preset is missing rather than
        // empty.
        QTest::newRow("missing file")
            << QByteArray() << false << false << false << "lo" << QStringLiteral("Ayar dosyası bulunamadı:");
    }

    void autoStartPreset()
    {
        QFETCH(QByteArray, preset);
        QFETCH(bool, listingRuns);
        QFETCH(bool, artnet);
        QFETCH(bool, loop);
        QFETCH(QString, adapter);
        QFETCH(QString, warning);
        QTemporaryDir dir;
        RecordingPrompter prompter;
        // The block scope closes the QFile before the Workspace is built, so its bytes are on disk
        // when the window reads them.
        if (!preset.isEmpty()) {
            QVERIFY(QDir().mkpath(AutoSaveFolder().folder()));
            QFile file(AutoSaveFolder().presetFile());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(preset);
        }
        Workspace ws(dir.path());
        NetworkAdapterExplorer* lister = ws.window->networkExplorerThread;
        auto* box = testenv::part<QComboBox>(ws.window.get(), "cbox_NetworkAdapter");
        // The start-up listing is in; later ones list two made-up adapters.
        QTRY_VERIFY(!lister->isRunning() && box->count() > 0);
        // A zero wait lets events posted by the finished listing be handled first.
        QTest::qWait(0);
        lister->setProvider([] {
            NetworkAdapter lo{QStringLiteral("lo"), {QHostAddress(QStringLiteral("127.0.0.1"))}};
            NetworkAdapter eth{QStringLiteral("eth-test"), {QHostAddress(QStringLiteral("127.0.0.2"))}};
            return QList<NetworkAdapter>{lo, eth};
        });
        QVERIFY(lister->refresh());
        QTRY_COMPARE(box->itemText(0), QStringLiteral("lo"));
        QTRY_VERIFY(!lister->isRunning());
        // This starts a listing that is still running when AutoStartPreset is called, so the
        // adapter choice has to survive that listing's result.
        if (listingRuns)
            QVERIFY(lister->refresh());

        // The expected warning is matched only as a prefix, since the logged line goes on with the
        // file's path.
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QLatin1Char('^') + warning));
        ws.window->AutoStartPreset();
        QTRY_COMPARE(box->currentText(), adapter);
        // After the adapter is first seen, the short wait and the second check catch a later
        // listing that would reset the selection.
        QTest::qWait(50);
        QTRY_VERIFY(!lister->isRunning());
        QCOMPARE(box->currentText(), adapter);
        QCOMPARE(testenv::part<QCheckBox>(ws.window.get(), "cBox_Artnet")->isChecked(), artnet);
        QCOMPARE(ws.window->pelkcore->udpTransferOpen.load(), artnet);
        QCOMPARE(ws.window->videoPlayer_th->loopEnable.load(), loop);
        // The loop button's text and colours mirror the loop state: the darker background with
        // "Disable Loop" means looping is on.
        QCOMPARE(ws.window->pelkcore->btnRestart->text(),
                 loop ? QStringLiteral("Disable Loop") : QStringLiteral("Enable Loop"));
        QCOMPARE(ws.window->pelkcore->btnRestart->styleSheet(),
                 loop ? QStringLiteral("background-color:rgb(35,45,55); color:rgb(255,255,255);")
                      : QStringLiteral("background-color:rgb(75,85,95); color:rgb(255,255,255);"));
        // No row may show a dialog; a bad or missing preset is only logged.
        QCOMPARE(prompter.messages, QStringList());
    }

    void autoStartRunPressesPlayOnce()
    {
        QTemporaryDir dir;
        RecordingPrompter prompter;
        Workspace ws(dir.path());
        // AutoStartRun is checked straight away, with no wait, so the player thread must already
        // be running when it returns.
        ws.window->AutoStartRun();
        QVERIFY(ws.window->videoPlayer_th->isRunning());
        QVERIFY(ws.window->pelkcore->videoPlay.PlayPause.load());
        // Any text other than PlayText means the button shows the playing state.
        QVERIFY(ws.playButton()->text() != PlayText);
    }

    // Opening while several scenes play: the renderers of the old scenes are joined
    // before they go, and the show plays on with the new ones (or with none).
    void openWhilePlaying()
    {
        QTemporaryDir dir;
        RecordingPrompter prompter;
        const QString a = saveProject(dir, QStringLiteral("a"), projectfixture::sample(m_media.path()));
        // The sample with argument 2 plus the copied scene renamed "Display 2" gives project b
        // three scenes, and each layer gains window index 0.
        project::Snapshot three = projectfixture::sample(m_media.path(), 2);
        project::Scene extra = three.scenes.last();
        extra.objName = QStringLiteral("Display 2");
        three.scenes.append(extra);
        for (project::Layer& layer : three.layers)
            layer.selectedWindowIndex.append(0);
        const QString b = saveProject(dir, QStringLiteral("b"), three);

        Workspace ws(dir.path());
        QVERIFY(ws.window->OpenSelectedProject(a));
        ws.window->AutoStartRun();
        VideoPlayerThread& player = *ws.window->videoPlayer_th;
        // An empty project file still opens, leaving no scenes and no renderers.
        const QString empty = testenv::writeFile(dir, QStringLiteral("empty.kproj"), QByteArray());
        // The rounds grow, shrink and empty the scene count while playing, so renderers are both
        // added and joined.
        const QList<QPair<QString, int>> rounds{{b, 3}, {a, 2}, {empty, 0}, {b, 3}, {a, 2}};
        for (const auto& [path, scenes] : rounds) {
            // The pause gives the current scenes time to render before the next open replaces
            // them.
            QTest::qWait(80);
            QVERIFY(ws.window->OpenSelectedProject(path));
            QCOMPARE(ws.window->sceneRenderers().count(), scenes);
            QCOMPARE(player.displayParams.size(), scenes);
            QVERIFY(player.isRunning());
            QVERIFY(player.pelkcore->videoPlay.PlayPause.load());
            QVERIFY(ws.playButton()->text() != PlayText);
        }
        // The only messages: the library's still picture is no video the scene
        // videos' decoder plays, which its thumbnail probe says after each open.
        for (const QString& message : std::as_const(prompter.messages))
            QVERIFY2(message.startsWith(QStringLiteral("Failed to open the video: still.png\n")), qPrintable(message));
    }
};

QTEST_MAIN(TestProjectAutoStart)
#include "tst_projectautostart.moc"
