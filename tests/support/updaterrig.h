/*
 * Each test gets a new temporary root with a doc folder, a program folder holding an old updater
 * and a file to keep, and a folder outside both, plus a listening loopback server. settings()
 * points an UpdateUpdaterThread at that server, those folders and the test key, serve() sets the
 * archive, ping and signature answers, and runThread() runs the thread to its end while pumping
 * this thread's events. RecordingLauncher stands in for the installed launcher while it lives.
 * tree() and write() read and build folder contents for comparisons.
 */
#pragma once
// The updater's test bench: a program folder with an old updater, a per-user folder,
// a folder outside both, a loopback HTTP server that serves the archive and its
// signature, a signing key, and the update thread run to its end while the server's
// events are processed. Made fresh for each test.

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

namespace updatertest {

const QByteArray kArchivePath = UpdateUpdaterThread::kArchivePath;
const QByteArray kSignaturePath = kArchivePath + ".sig";
const QByteArray kNewUpdater = "#!/bin/sh\nexit 0\n";

class RecordingLauncher : public UpdaterLauncher {
public:
    // install returns the launcher it replaces; the destructor puts it back, so nested launchers
    // must die in reverse order.
    RecordingLauncher() { m_previous = install(this); }
    ~RecordingLauncher() override { install(m_previous); }
    bool start(const QString& program, QString* error) override
    {
        // The lock lets calls() read started from another thread while start runs.
        std::lock_guard<std::mutex> lock(mutex);
        started << program;
        // Records the program's size at launch, or -1 when it cannot be opened; e.g. the old
        // updater written in init gives 3.
        contentAtStart = QFile(program).open(QIODevice::ReadOnly) ? QFile(program).size() : -1;
        // With fail set, start reports an error text and returns false.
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
inline QMap<QString, QByteArray> tree(const QString& root)
{
    QMap<QString, QByteArray> files;
    // Hidden and System take in dotfiles and special entries, NoDotAndDotDot drops . and .., and
    // Subdirectories walks the whole tree.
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

// QVERIFY and QCOMPARE here return only from write, so a caller goes on after a failed write
// unless it checks the test's state.
inline void write(const QString& path, const QByteArray& bytes, QFileDevice::Permissions extra = {})
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();
    // Extra permissions are added to the file's current ones after it is closed; e.g. ExeOwner
    // makes the old updater runnable.
    if (extra)
        QVERIFY(file.setPermissions(file.permissions() | extra));
}

struct Outcome {
    bool started = false;
    QString failure;
    QList<int> progress;
};

// Signed is a correct signature; OtherKey signs with a key the settings do not carry;
// OverOtherBytes signs the archive with one byte appended; Missing answers 404; Garbage is plain
// text; Base64Text is a correct signature in Base64 with a newline rather than raw bytes.
enum SignatureMode { Signed, OtherKey, OverOtherBytes, Missing, Garbage, Base64Text };

} // namespace updatertest

using namespace updatertest;

class UpdaterRig : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

protected:
    UpdateUpdaterThread::Settings settings() const;
    void serve(const QByteArray& archive, SignatureMode mode);
    Outcome runThread(const UpdateUpdaterThread::Settings& s);

    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<HttpTestServer> m_server;
    TestSigningKey m_key;
    QString m_doc, m_program, m_outside;
};

inline void UpdaterRig::init()
{
    // A new root per test keeps no file from one test in the next.
    m_root = std::make_unique<QTemporaryDir>();
    m_doc = m_root->filePath("doc");
    m_program = m_root->filePath("program");
    m_outside = m_root->filePath("outside");
    for (const QString& dir : {m_doc, m_program, m_outside})
        QVERIFY(QDir().mkpath(dir));
    // The old updater and old.dat give tests content to check after an update.
    write(m_program + "/TalumoxVumUpdater/updater", "old", QFileDevice::ExeOwner);
    write(m_program + "/TalumoxVumUpdater/old.dat", "keep");
    write(m_doc + "/releaseNotes.txt", "notes");
    write(m_doc + "/vumsettings.json", "{}");
    m_server = std::make_unique<HttpTestServer>();
    QVERIFY(m_server->listen());
}

inline void UpdaterRig::cleanup()
{
    // The server goes before the root, the reverse of the order init makes them.
    m_server.reset();
    m_root.reset();
}

inline UpdateUpdaterThread::Settings UpdaterRig::settings() const
{
    UpdateUpdaterThread::Settings s;
    // Both download and connectivity URLs lead to the loopback server, so the thread never reaches
    // another host.
    s.config.downloadBase = m_server->url();
    s.config.connectivityUrl = m_server->url("/ping");
    s.docFolder = m_doc;
    s.programFolder = m_program;
    s.publicKey = m_key.publicKey();
    return s;
}

inline void UpdaterRig::serve(const QByteArray& archive, SignatureMode mode)
{
    m_server->setResponse(kArchivePath, {200, archive});
    m_server->setResponse("/ping", {200, "pong"});
    // A second key made on each call, whose signatures do not match m_key's public key.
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

inline Outcome UpdaterRig::runThread(const UpdateUpdaterThread::Settings& s)
{
    // The thread's reports are taken on its own thread under a lock of ours, so the
    // hand-over is visible to ThreadSanitizer (Qt's own locking is not).
    struct Reports {
        std::mutex mutex;
        Outcome out;
        bool done = false;
    } reports;
    UpdateUpdaterThread thread(s);
    // Direct connections run these lambdas on the emitting thread; only failed or updaterStarted
    // set done, progress alone never ends the wait.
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
        // A 30 second bound stops the wait when neither final report comes.
        if (timer.elapsed() > 30000)
            break;
        // Processes events for up to 10 ms a turn, so the server can answer between checks of
        // done.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // Joins the thread even after a timeout, so its reports are complete before out is copied
    // under the lock.
    thread.wait();
    std::lock_guard<std::mutex> lock(reports.mutex);
    return reports.out;
}
