// The updater's GUI side: the connectivity and write tests first, the messages, and
// the quit after a started updater. Runs under ThreadSanitizer as well.

#include "updaterrig.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

// Drives UpdateRunner, the object that runs the checks, starts the update thread and quits the
// program; the rig's server and settings are shared with the updater tests.
class TestUpdaterRunner : public UpdaterRig {
    Q_OBJECT
private slots:
    void runnerTestsFirst_data();
    void runnerTestsFirst();
    void runnerQuitsAfterTheUpdaterStarted();
    void runnerReportsFailure();
};

// Three rows fail the connectivity check in different ways and must show the same offline message;
// the fourth passes it and fails the write test.
void TestUpdaterRunner::runnerTestsFirst_data()
{
    QTest::addColumn<int>("connectivity");   // action of the connectivity page, -1: not configured
    QTest::addColumn<bool>("programWritable");
    QTest::addColumn<QString>("message");
    using A = HttpTestServer::Action;
    // The connection-dropped, no-answer and no-page rows share this one message text.
    const QString offline = "Internet connection could not be established! Please check your connection and try again.";
    QTest::newRow("connection dropped") << int(A::DropConnection) << true << offline;
    QTest::newRow("no answer in 3000 ms") << int(A::NeverAnswer) << true << offline;
    QTest::newRow("no connectivity page") << -1 << true << offline;
    QTest::newRow("program folder not writable") << int(A::Answer) << false
                                                 << "The directory where the application is installed is a restricted location. "
                                                    "Administrator privileges are required for the update process. Please close "
                                                    "the application and restart it as an administrator to proceed with the update.";
}

void TestUpdaterRunner::runnerTestsFirst()
{
    QFETCH(int, connectivity);
    QFETCH(bool, programWritable);
    QFETCH(QString, message);
    RecordingPrompter prompter;
    RecordingLauncher launcher;
    HttpTestServer::Response ping;
    ping.body = "pong";
    // A value of 0 or more picks the server's action for /ping; -1 leaves the ping response as it
    // is and clears the URL below instead.
    if (connectivity >= 0)
        ping.action = HttpTestServer::Action(connectivity);
    m_server->setResponse("/ping", ping);

    UpdateUpdaterThread::Settings s = settings();
    if (connectivity < 0)
        s.config.connectivityUrl.clear();
    if (!programWritable) {
        write(m_root->filePath("plainfile"), "x");
        // A folder beneath a regular file cannot be created, so the write test fails without any
        // change to permissions.
        s.programFolder = m_root->filePath("plainfile/program"); // under a file: nothing can be made there
    }
    // The snapshot covers the whole root, so a write-test file left anywhere under it is caught.
    const auto rootBefore = tree(m_root->path());
    UpdateRunner runner;
    runner.setSettings(s);
    bool quit = false;
    // The quit function only records the call, so the test process keeps running and can count
    // quits.
    runner.setQuitFunction([&] { quit = true; });
    QSignalSpy started(&runner, &UpdateRunner::updateStarted);
    QElapsedTimer timer;
    timer.start();
    // runUpdater returns false when a check before the update fails, and no thread is started.
    QVERIFY(!runner.runUpdater());
    // An unanswered ping ends only when UpdateRunner::kConnectivityLimitMs has passed, so the
    // elapsed time must be at least that long.
    if (connectivity == int(HttpTestServer::Action::NeverAnswer))
        QVERIFY(timer.elapsed() >= UpdateRunner::kConnectivityLimitMs);
    QCOMPARE(prompter.messages, QStringList{message});
    QCOMPARE(started.count(), 0);
    QVERIFY(!runner.isRunning());
    QCOMPARE(tree(m_root->path()), rootBefore); // no write-test file left behind
    QVERIFY(!quit);
    // Every request must be for /ping, which shows that no archive or signature was fetched after
    // a failed check.
    const auto requests = m_server->requests();
    for (const auto& r : requests)
        QCOMPARE(r.path, QByteArray("/ping"));
}

void TestUpdaterRunner::runnerQuitsAfterTheUpdaterStarted()
{
    RecordingPrompter prompter;
    RecordingLauncher launcher;
    serve(ZipBuilder().file("TalumoxVumUpdater/updater", kNewUpdater, 0755).build(), Signed);
    UpdateRunner runner;
    runner.setSettings(settings());
    int quits = 0;
    runner.setQuitFunction([&] { ++quits; });
    QSignalSpy started(&runner, &UpdateRunner::updateStarted);
    QSignalSpy progress(&runner, &UpdateRunner::progressChanged);
    QSignalSpy updaterStarted(&runner, &UpdateRunner::updaterStarted);
    // True means the update thread was started; the updateStarted signal is counted right after.
    QVERIFY(runner.runUpdater());
    QCOMPARE(started.count(), 1);
    // A second call while the first update runs returns false, and no second thread starts.
    QVERIFY(!runner.runUpdater()); // one update per run
    QVERIFY(updaterStarted.wait(30000));
    // Right after updaterStarted no quit has happened yet; the quit must follow within the 10 s
    // timeout below.
    QCOMPARE(quits, 0); // the program quits a moment later, not at once
    QTRY_COMPARE_WITH_TIMEOUT(quits, 1, 10000);
    // The last progress value sent before the quit is 100.
    QCOMPARE(progress.last().first().toInt(), 100);
    QCOMPARE(launcher.calls().size(), 1);
    QVERIFY(prompter.messages.isEmpty());
}

// A signature made with another key fails after the thread has started, so here runUpdater returns
// true and the failure arrives as a signal.
void TestUpdaterRunner::runnerReportsFailure()
{
    RecordingPrompter prompter;
    RecordingLauncher launcher;
    serve(ZipBuilder().file("TalumoxVumUpdater/updater", kNewUpdater, 0755).build(), OtherKey);
    UpdateRunner runner;
    runner.setSettings(settings());
    int quits = 0;
    runner.setQuitFunction([&] { ++quits; });
    QSignalSpy failed(&runner, &UpdateRunner::updateFailed);
    QVERIFY(runner.runUpdater());
    QVERIFY(failed.wait(30000));
    // The one message shown to the user is exactly the text carried by updateFailed.
    QCOMPARE(prompter.messages, QStringList{failed.first().first().toString()});
    QVERIFY(prompter.messages.first().contains("not signed by the maker"));
    // Waiting 200 ms past UpdateRunner::kQuitDelayMs would reveal a delayed quit had one been
    // scheduled.
    QTest::qWait(UpdateRunner::kQuitDelayMs + 200);
    QCOMPARE(quits, 0); // the program keeps running
    QVERIFY(launcher.calls().isEmpty());
}

QTEST_MAIN(TestUpdaterRunner)
#include "tst_updaterrunner.moc"
