// The updater: a table of hostile or broken archives and signatures, each of which
// stops the update with a message and leaves the program folder, the per-user
// folder and everything outside as they were; a valid signed archive that replaces
// the old updater and starts the new one once; a failed start that puts the old
// one back; the download's time limit and cancellation; and the GUI side (the
// connectivity and write tests, the messages, the quit after a started updater).
// Runs under ThreadSanitizer as well.
#include "AnimationDataSave/updaterunner.h"
#include "AnimationDataSave/updateupdaterthread.h"
#include "Platform/updaterlauncher.h"

#include "httptestserver.h"
#include "recordingprompter.h"
#include "testenv.h"
#include "testsigningkey.h"
#include "zipbuilder.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

#include <sys/stat.h>

#include <mutex>

namespace {

const QByteArray kArchivePath = UpdateUpdaterThread::kArchivePath;
const QByteArray kSignaturePath = kArchivePath + ".sig";
const QByteArray kNewUpdater = "#!/bin/sh\nexit 0\n";

class RecordingLauncher : public UpdaterLauncher {
public:
    RecordingLauncher() { m_previous = install(this); }
    ~RecordingLauncher() override { install(m_previous); }
    bool start(const QString& program, QString* error) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        started << program;
        contentAtStart = QFile(program).open(QIODevice::ReadOnly) ? QFile(program).size() : -1;
        if (fail)
            *error = QStringLiteral("no such program");
        return !fail;
    }
    QStringList calls()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return started;
    }
    std::mutex mutex;
    QStringList started;
    qint64 contentAtStart = -1;
    bool fail = false;

private:
    UpdaterLauncher* m_previous;
};

// Every file under root, relative, with its content.
QMap<QString, QByteArray> tree(const QString& root)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        QFile file(path);
        files.insert(QDir(root).relativeFilePath(path),
                     info.isSymLink() ? "link" : info.isDir() ? "dir" : file.open(QIODevice::ReadOnly) ? file.readAll() : "?");
    }
    return files;
}

void write(const QString& path, const QByteArray& bytes, QFileDevice::Permissions extra = {})
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();
    if (extra)
        QVERIFY(file.setPermissions(file.permissions() | extra));
}

struct Outcome {
    bool started = false;
    QString failure;
    QList<int> progress;
};

enum SignatureMode { Signed, OtherKey, OverOtherBytes, Missing, Garbage, Base64Text };

} // namespace

class TestUpdater : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void hostileArchivesInstallNothing_data();
    void hostileArchivesInstallNothing();
    void signedArchiveReplacesTheOldUpdater_data();
    void signedArchiveReplacesTheOldUpdater();
    void failedStartPutsTheOldUpdaterBack();
    void downloadTimeLimitAndCancel();
    void runnerTestsFirst_data();
    void runnerTestsFirst();
    void runnerQuitsAfterTheUpdaterStarted();
    void runnerReportsFailure();

private:
    UpdateUpdaterThread::Settings settings() const;
    void serve(const QByteArray& archive, SignatureMode mode);
    Outcome runThread(const UpdateUpdaterThread::Settings& s);

    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<HttpTestServer> m_server;
    TestSigningKey m_key;
    QString m_doc, m_program, m_outside;
};

void TestUpdater::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    m_doc = m_root->filePath("doc");
    m_program = m_root->filePath("program");
    m_outside = m_root->filePath("outside");
    for (const QString& dir : {m_doc, m_program, m_outside})
        QVERIFY(QDir().mkpath(dir));
    write(m_program + "/TalumoxVumUpdater/updater", "old", QFileDevice::ExeOwner);
    write(m_program + "/TalumoxVumUpdater/old.dat", "keep");
    write(m_doc + "/releaseNotes.txt", "notes");
    write(m_doc + "/vumsettings.json", "{}");
    m_server = std::make_unique<HttpTestServer>();
    QVERIFY(m_server->listen());
}

void TestUpdater::cleanup()
{
    m_server.reset();
    m_root.reset();
}

UpdateUpdaterThread::Settings TestUpdater::settings() const
{
    UpdateUpdaterThread::Settings s;
    s.config.downloadBase = m_server->url();
    s.config.connectivityUrl = m_server->url("/ping");
    s.docFolder = m_doc;
    s.programFolder = m_program;
    s.publicKey = m_key.publicKey();
    return s;
}

void TestUpdater::serve(const QByteArray& archive, SignatureMode mode)
{
    m_server->setResponse(kArchivePath, {200, archive});
    m_server->setResponse("/ping", {200, "pong"});
    TestSigningKey other;
    switch (mode) {
    case Signed: m_server->setResponse(kSignaturePath, {200, m_key.sign(archive)}); break;
    case OtherKey: m_server->setResponse(kSignaturePath, {200, other.sign(archive)}); break;
    case OverOtherBytes: m_server->setResponse(kSignaturePath, {200, m_key.sign(archive + "x")}); break;
    case Missing: m_server->setResponse(kSignaturePath, {404, "not here"}); break;
    case Garbage: m_server->setResponse(kSignaturePath, {200, "not a signature"}); break;
    case Base64Text: m_server->setResponse(kSignaturePath, {200, m_key.sign(archive).toBase64() + "\n"}); break;
    }
}

Outcome TestUpdater::runThread(const UpdateUpdaterThread::Settings& s)
{
    // The thread's reports are taken on its own thread under a lock of ours, so the
    // hand-over is visible to ThreadSanitizer (Qt's own locking is not).
    struct Reports {
        std::mutex mutex;
        Outcome out;
        bool done = false;
    } reports;
    UpdateUpdaterThread thread(s);
    QObject::connect(thread.reports(), &UpdateReports::progressChanged, thread.reports(), [&](int percent) {
        std::lock_guard<std::mutex> lock(reports.mutex);
        reports.out.progress << percent;
    }, Qt::DirectConnection);
    QObject::connect(thread.reports(), &UpdateReports::failed, thread.reports(), [&](const QString& message) {
        std::lock_guard<std::mutex> lock(reports.mutex);
        reports.out.failure = message;
        reports.done = true;
    }, Qt::DirectConnection);
    QObject::connect(thread.reports(), &UpdateReports::updaterStarted, thread.reports(), [&] {
        std::lock_guard<std::mutex> lock(reports.mutex);
        reports.out.started = true;
        reports.done = true;
    }, Qt::DirectConnection);
    thread.start();
    // The loopback server answers on this thread, so its events are processed while waiting.
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(reports.mutex);
            if (reports.done)
                break;
        }
        if (timer.elapsed() > 30000)
            break;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    thread.wait();
    std::lock_guard<std::mutex> lock(reports.mutex);
    return reports.out;
}

void TestUpdater::hostileArchivesInstallNothing_data()
{
    QTest::addColumn<QByteArray>("archive");
    QTest::addColumn<int>("signature");
    QTest::addColumn<qint64>("maxTotal");
    QTest::addColumn<QString>("message");

    const QString outsideFile = QDir(QDir::tempPath()).filePath("talumox-updater-outside-probe");
    auto withUpdater = [] { return ZipBuilder().file("TalumoxVumUpdater/updater", kNewUpdater, 0755); };
    const qint64 big = 512LL * 1024 * 1024;
    QTest::newRow("zip slip") << withUpdater().file("TalumoxVumUpdater/../../../outside/evil", "x").build() << int(Signed)
                              << big << "\"..\"";
    QTest::newRow("absolute name") << withUpdater().file(outsideFile, "x").build() << int(Signed) << big
                                   << "an absolute name";
    QTest::newRow("drive letter") << withUpdater().file("C:/evil", "x").build() << int(Signed) << big << "a drive letter";
    QTest::newRow("backslashes") << withUpdater().file("..\\..\\outside\\evil", "x").build() << int(Signed) << big
                                 << "a backslash";
    QTest::newRow("link") << withUpdater().symlink("TalumoxVumUpdater/link", "../../outside").file("TalumoxVumUpdater/link/evil", "x").build()
                          << int(Signed) << big << "a link or special file";
    QTest::newRow("named pipe") << withUpdater().special("TalumoxVumUpdater/pipe", S_IFIFO).build() << int(Signed) << big
                                << "a link or special file";
    QTest::newRow("bomb") << withUpdater().file("TalumoxVumUpdater/zeros", QByteArray(3 * 1024 * 1024, '\0')).build()
                          << int(Signed) << qint64(1024 * 1024) << "more than 1048576 bytes";
    const QByteArray whole = withUpdater().file("TalumoxVumUpdater/data", QByteArray(50000, 'd')).build();
    QTest::newRow("truncated") << whole.left(whole.size() / 2) << int(Signed) << big << "cannot be unpacked";
    QTest::newRow("not a zip") << QByteArray("PK\x03\x04 this is not really a zip archive") << int(Signed) << big
                               << "cannot be opened";
    QTest::newRow("no updater inside") << ZipBuilder().file("TalumoxVumUpdater/readme.txt", "hi").build() << int(Signed)
                                       << big << "holds no runnable";
    QTest::newRow("updater not executable") << ZipBuilder().file("TalumoxVumUpdater/updater", kNewUpdater, 0644).build()
                                            << int(Signed) << big << "holds no runnable";
    QTest::newRow("signed with another key") << withUpdater().build() << int(OtherKey) << big << "not signed by the maker";
    QTest::newRow("signature over other bytes") << withUpdater().build() << int(OverOtherBytes) << big
                                                << "not signed by the maker";
    QTest::newRow("no signature") << withUpdater().build() << int(Missing) << big << "signature could not be downloaded";
    QTest::newRow("garbage signature") << withUpdater().build() << int(Garbage) << big << "not signed by the maker";
    QTest::newRow("empty archive") << QByteArray() << int(Signed) << big << "the archive is empty";
}

void TestUpdater::hostileArchivesInstallNothing()
{
    QFETCH(QByteArray, archive);
    QFETCH(int, signature);
    QFETCH(qint64, maxTotal);
    QFETCH(QString, message);
    QVERIFY(!archive.isEmpty() || QString(QTest::currentDataTag()) == "empty archive");

    RecordingLauncher launcher;
    serve(archive, SignatureMode(signature));
    const auto programBefore = tree(m_program);
    const auto docBefore = tree(m_doc);
    const QString probe = QDir(QDir::tempPath()).filePath("talumox-updater-outside-probe");
    QFile::remove(probe);

    UpdateUpdaterThread::Settings s = settings();
    s.limits.maxTotalBytes = maxTotal;
    const Outcome out = runThread(s);
    QVERIFY(!out.started);
    QVERIFY2(out.failure.contains(message), qPrintable(out.failure));
    QVERIFY(launcher.calls().isEmpty());
    QCOMPARE(tree(m_program), programBefore);
    QCOMPARE(tree(m_doc), docBefore); // notes kept, unpack folder gone
    QVERIFY(tree(m_outside).isEmpty());
    QVERIFY(!QFileInfo::exists(probe));
    QVERIFY(!QFileInfo::exists(m_root->filePath("evil")));
    QVERIFY(!out.progress.contains(100));
}

void TestUpdater::signedArchiveReplacesTheOldUpdater_data()
{
    QTest::addColumn<int>("signature");
    QTest::addColumn<bool>("oldUpdater");
    QTest::newRow("raw signature, old updater") << int(Signed) << true;
    QTest::newRow("base64 signature, first install") << int(Base64Text) << false;
}

void TestUpdater::signedArchiveReplacesTheOldUpdater()
{
    QFETCH(int, signature);
    QFETCH(bool, oldUpdater);
    if (!oldUpdater)
        QVERIFY(QDir(m_program + "/TalumoxVumUpdater").removeRecursively());
    RecordingLauncher launcher;
    // Folder entries before and after their files, and a body large enough to report progress.
    const QByteArray archive = ZipBuilder()
                                   .file("TalumoxVumUpdater/updater", kNewUpdater, 0755)
                                   .folder("TalumoxVumUpdater/")
                                   .file("TalumoxVumUpdater/lib/data.bin", QByteArray(300000, 'q'))
                                   .folder("TalumoxVumUpdater/empty/")
                                   .build();
    serve(archive, SignatureMode(signature));

    const Outcome out = runThread(settings());
    QVERIFY2(out.failure.isEmpty(), qPrintable(out.failure));
    QVERIFY(out.started);
    const QString executable = m_program + "/TalumoxVumUpdater/updater";
    QCOMPARE(launcher.calls(), QStringList{executable});
    QCOMPARE(launcher.contentAtStart, qint64(kNewUpdater.size()));
    QVERIFY(QFileInfo(executable).isExecutable());
    const auto installed = tree(m_program);
    QCOMPARE(installed.keys(), (QStringList{"TalumoxVumUpdater", "TalumoxVumUpdater/empty", "TalumoxVumUpdater/lib",
                                            "TalumoxVumUpdater/lib/data.bin", "TalumoxVumUpdater/updater"}));
    QCOMPARE(installed.value("TalumoxVumUpdater/lib/data.bin"), QByteArray(300000, 'q'));
    QCOMPARE(tree(m_doc).keys(), QStringList{"vumsettings.json"}); // notes deleted, nothing else left

    QVERIFY(!out.progress.isEmpty());
    QCOMPARE(out.progress.mid(out.progress.size() - 2), (QList<int>{75, 100}));
    for (int i = 0; i + 2 < out.progress.size(); ++i)
        QVERIFY(out.progress[i] >= 0 && out.progress[i] <= 40);

    const auto requests = m_server->requests();
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests[0].method, QByteArray("GET"));
    QCOMPARE(requests[0].path, kArchivePath);
    QCOMPARE(requests[1].path, kSignaturePath);
}

void TestUpdater::failedStartPutsTheOldUpdaterBack()
{
    RecordingLauncher launcher;
    launcher.fail = true;
    serve(ZipBuilder().file("TalumoxVumUpdater/updater", kNewUpdater, 0755).build(), Signed);
    const auto programBefore = tree(m_program);
    const Outcome out = runThread(settings());
    QVERIFY(!out.started);
    QCOMPARE(out.failure, QStringLiteral("The updater could not be started: no such program"));
    QCOMPARE(launcher.calls().size(), 1);
    QCOMPARE(tree(m_program), programBefore);
    QVERIFY(QFileInfo::exists(m_doc + "/releaseNotes.txt"));
}

void TestUpdater::downloadTimeLimitAndCancel()
{
    RecordingLauncher launcher;
    HttpTestServer::Response silent;
    silent.action = HttpTestServer::Action::NeverAnswer;
    silent.body = QByteArray(1000, 'z');
    silent.sendBodyBytes = 10; // starts, then stalls
    m_server->setResponse(kArchivePath, silent);

    UpdateUpdaterThread::Settings s = settings();
    s.downloadTimeLimitMs = 400;
    QElapsedTimer timer;
    timer.start();
    const Outcome out = runThread(s);
    QVERIFY(timer.elapsed() >= 400);
    QVERIFY2(out.failure.contains("took longer than"), qPrintable(out.failure));
    QVERIFY(launcher.calls().isEmpty());

    // Destroying the thread object cancels a running download and waits for the run.
    s.downloadTimeLimitMs = 600000;
    auto thread = std::make_unique<UpdateUpdaterThread>(s);
    const int before = m_server->requestCount();
    thread->start();
    QVERIFY(m_server->waitForRequests(before + 1));
    thread.reset();
    QVERIFY(launcher.calls().isEmpty());
    QVERIFY(QFileInfo::exists(m_program + "/TalumoxVumUpdater/updater"));
}

void TestUpdater::runnerTestsFirst_data()
{
    QTest::addColumn<int>("connectivity");   // action of the connectivity page, -1: not configured
    QTest::addColumn<bool>("programWritable");
    QTest::addColumn<QString>("message");
    using A = HttpTestServer::Action;
    const QString offline = "Internet connection could not be established! Please check your connection and try again.";
    QTest::newRow("connection dropped") << int(A::DropConnection) << true << offline;
    QTest::newRow("no answer in 3000 ms") << int(A::NeverAnswer) << true << offline;
    QTest::newRow("no connectivity page") << -1 << true << offline;
    QTest::newRow("program folder not writable") << int(A::Answer) << false
                                                 << "The directory where the application is installed is a restricted location. "
                                                    "Administrator privileges are required for the update process. Please close "
                                                    "the application and restart it as an administrator to proceed with the update.";
}

void TestUpdater::runnerTestsFirst()
{
    QFETCH(int, connectivity);
    QFETCH(bool, programWritable);
    QFETCH(QString, message);
    RecordingPrompter prompter;
    RecordingLauncher launcher;
    HttpTestServer::Response ping;
    ping.body = "pong";
    if (connectivity >= 0)
        ping.action = HttpTestServer::Action(connectivity);
    m_server->setResponse("/ping", ping);

    UpdateUpdaterThread::Settings s = settings();
    if (connectivity < 0)
        s.config.connectivityUrl.clear();
    if (!programWritable) {
        write(m_root->filePath("plainfile"), "x");
        s.programFolder = m_root->filePath("plainfile/program"); // under a file: nothing can be made there
    }
    const auto rootBefore = tree(m_root->path());
    UpdateRunner runner;
    runner.setSettings(s);
    bool quit = false;
    runner.setQuitFunction([&] { quit = true; });
    QSignalSpy started(&runner, &UpdateRunner::updateStarted);
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!runner.runUpdater());
    if (connectivity == int(HttpTestServer::Action::NeverAnswer))
        QVERIFY(timer.elapsed() >= UpdateRunner::kConnectivityLimitMs);
    QCOMPARE(prompter.messages, QStringList{message});
    QCOMPARE(started.count(), 0);
    QVERIFY(!runner.isRunning());
    QCOMPARE(tree(m_root->path()), rootBefore); // no write-test file left behind
    QVERIFY(!quit);
    const auto requests = m_server->requests();
    for (const auto& r : requests)
        QCOMPARE(r.path, QByteArray("/ping"));
}

void TestUpdater::runnerQuitsAfterTheUpdaterStarted()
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
    QVERIFY(runner.runUpdater());
    QCOMPARE(started.count(), 1);
    QVERIFY(!runner.runUpdater()); // one update per run
    QVERIFY(updaterStarted.wait(30000));
    QCOMPARE(quits, 0); // the program quits a moment later, not at once
    QTRY_COMPARE_WITH_TIMEOUT(quits, 1, 10000);
    QCOMPARE(progress.last().first().toInt(), 100);
    QCOMPARE(launcher.calls().size(), 1);
    QVERIFY(prompter.messages.isEmpty());
}

void TestUpdater::runnerReportsFailure()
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
    QCOMPARE(prompter.messages, QStringList{failed.first().first().toString()});
    QVERIFY(prompter.messages.first().contains("not signed by the maker"));
    QTest::qWait(UpdateRunner::kQuitDelayMs + 200);
    QCOMPARE(quits, 0); // the program keeps running
    QVERIFY(launcher.calls().isEmpty());
}

QTEST_MAIN(TestUpdater)
#include "tst_updater.moc"
