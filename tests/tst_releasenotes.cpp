// The release notes: the download from a loopback server (exact path, stored byte
// for byte, failures that store nothing, among them an endless answer cut off at the
// size limit while it arrives), the path built from the version label, and the
// window, which shows the stored text as plain text only.
#include "AnimationDataSave/releasenotesdownload.h"
#include "AnimationDataSave/releasenotewindow.h"

#include "httptestserver.h"
#include "recordingprompter.h"
#include "testenv.h"

#include "AnimationDataSave/versioncheck.h"
#include "Platform/userfolder.h"
#include "engine/files/safefile.h"

#include <sys/stat.h>

#include <QLabel>
#include <QSignalSpy>
#include <QTextBrowser>
#include <QtTest>

namespace {

// Returns "<missing>" for a file that cannot be opened, so an absent file differs from an empty
// one.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

class TestReleaseNotes : public QObject {
    Q_OBJECT
private slots:
    void init();
    void serverPath_data();
    void serverPath();
    void downloadsAndStoresOnce();
    void failuresStoreNothing_data();
    void failuresStoreNothing();
    void windowShowsPlainText();

private:
    // A new temporary home for each test. Replacing the pointer in init() removes the previous
    // test's directory.
    std::unique_ptr<QTemporaryDir> m_home;
};

// QTest calls init() before every test slot, so each test starts with no stored notes.
void TestReleaseNotes::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    // HOME and XDG_CONFIG_HOME are redirected so docFolder() and the notes stored in it land in
    // the temporary directory. The next line checks this.
    qputenv("HOME", m_home->path().toUtf8());
    qputenv("XDG_CONFIG_HOME", m_home->filePath("config").toUtf8());
    QVERIFY(userfolder::docFolder().startsWith(m_home->path()));
}

void TestReleaseNotes::serverPath_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("path");
    QTest::newRow("this build") << QString::fromLatin1(VersionCheck::kInstalledLabel)
                                << "/UpdateFiles/vum/versions/1.3.0/r0.1.2/releaseNotes.txt";
    // The version and release come from the label: "2.0.1-rv1234" gives 2.0.1 and r1.2.3. A
    // version or release with too few digits, or no release at all, gives an empty path.
    QTest::newRow("longer release") << "version: 2.0.1-rv1234" << "/UpdateFiles/vum/versions/2.0.1/r1.2.3/releaseNotes.txt";
    QTest::newRow("version too short") << "version: 1.-rv012" << "";
    QTest::newRow("release too short") << "version: 1.3.0-rv01" << "";
    QTest::newRow("no release") << "version: 1.3.0" << "";
}

void TestReleaseNotes::serverPath()
{
    QFETCH(QString, label);
    QFETCH(QString, path);
    QCOMPARE(ReleaseNotesDownload::notesPathOnServer(label), path);
}

void TestReleaseNotes::downloadsAndStoresOnce()
{
    HttpTestServer server;
    QVERIFY(server.listen());
    // Markup, a CRLF and non-ASCII bytes check that the body is stored unchanged and later shown
    // as text.
    const QByteArray notes = "Fixes\n<b>not bold</b> <img src=\"file:///etc/hostname\">\r\n\xc3\xa7\x00end";
    server.setResponse("/UpdateFiles/vum/versions/1.3.0/r0.1.2/releaseNotes.txt", {200, notes});
    ServerConfig config;
    config.downloadBase = server.url();

    // Neither the folder nor the notes exist yet, so the check reports none.
    QVERIFY(!QFileInfo::exists(userfolder::docFolder()));
    QVERIFY(!ReleaseNotesDownload::CheckReleaseNotes());
    ReleaseNotesDownload download(config, QString::fromLatin1(VersionCheck::kInstalledLabel));
    QSignalSpy stored(&download, &ReleaseNotesDownload::stored);
    QVERIFY(download.downloadReleaseNote());
    // A second call while the first download runs is refused and sends no request.
    QVERIFY(!download.downloadReleaseNote()); // one at a time
    QVERIFY(stored.wait(15000));

    // Exactly one GET reached the server, on the path built from the label.
    QCOMPARE(server.requestCount(), 1);
    QCOMPARE(server.requests()[0].method, QByteArray("GET"));
    QCOMPARE(readAll(ReleaseNoteWindow::notesPath()), notes);
    QVERIFY(ReleaseNotesDownload::CheckReleaseNotes());

    ReleaseNoteWindow window;
    window.showReleaseNotes();
    QVERIFY(window.isVisible());
    // The browser shows the stored text as plain text, with CRLF read as a newline.
    QCOMPARE(window.textBrowser->toPlainText(), QString::fromUtf8(notes).replace("\r\n", "\n"));
}

void TestReleaseNotes::failuresStoreNothing_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("sendBodyBytes");
    QTest::addColumn<qint64>("statedLength"); // of an endless body; -1: none
    using A = HttpTestServer::Action;
    QTest::newRow("missing on the server") << 404 << int(A::Answer) << -1 << qint64(-1);
    QTest::newRow("server error") << 500 << int(A::Answer) << -1 << qint64(-1);
    QTest::newRow("connection dropped") << 200 << int(A::DropConnection) << -1 << qint64(-1);
    QTest::newRow("body cut short") << 200 << int(A::Answer) << 3 << qint64(-1);
    // Past the size limit and never ending, so only the size check ends the download
    // while it arrives (the transfer timeout never comes while bytes do); a length
    // that was reached would be refused after the transfer anyway.
    QTest::newRow("endless, states a terabyte") << 200 << int(A::EndlessBody) << -1 << (qint64(1) << 40);
    // With no stated length, the size limit alone has to end the endless body.
    QTest::newRow("endless, no length") << 200 << int(A::EndlessBody) << -1 << qint64(-1);
}

void TestReleaseNotes::failuresStoreNothing()
{
    QFETCH(int, status);
    QFETCH(int, action);
    QFETCH(int, sendBodyBytes);
    QFETCH(qint64, statedLength);
    HttpTestServer server;
    QVERIFY(server.listen());
    HttpTestServer::Response response;
    response.status = status;
    response.body = "some notes";
    response.action = HttpTestServer::Action(action);
    response.sendBodyBytes = sendBodyBytes;
    response.statedLength = statedLength;
    server.setDefaultResponse(response);
    ServerConfig config;
    config.downloadBase = server.url();

    RecordingPrompter prompter;
    ReleaseNotesDownload download(config, QString::fromLatin1(VersionCheck::kInstalledLabel));
    QSignalSpy failed(&download, &ReleaseNotesDownload::failed);
    QSignalSpy stored(&download, &ReleaseNotesDownload::stored);
    // The warning is expected. QTest fails the test if it never appears and keeps it out of the
    // log if it does.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Dosya indirilemedi: "));
    QVERIFY(download.downloadReleaseNote());
    QVERIFY(failed.wait(15000));
    QCOMPARE(stored.count(), 0);
    QVERIFY(!ReleaseNotesDownload::CheckReleaseNotes());
    // Failures are reported by the signal alone; the user sees no message.
    QVERIFY(prompter.messages.isEmpty());
    if (HttpTestServer::Action(action) == HttpTestServer::Action::EndlessBody) {
        QCOMPARE(server.requestCount(), 1);
        // The client closes the connection on an endless body instead of reading on.
        QTRY_COMPARE(server.openConnections(), 0); // the client hung up
    }
    // No server configured: nothing is sent.
    ReleaseNotesDownload none(ServerConfig(), QString::fromLatin1(VersionCheck::kInstalledLabel));
    QVERIFY(!none.downloadReleaseNote());
}

void TestReleaseNotes::windowShowsPlainText()
{
    RecordingPrompter prompter;
    ReleaseNoteWindow window;
    QCOMPARE(window.windowTitle(), QStringLiteral("Release Notes"));
    QLabel* heading = window.findChild<QLabel*>("label");
    QCOMPARE(heading->text(), QStringLiteral("Release Notes: 1.3.0-rv012"));
    // The heading must be at least as wide as its text needs, so the version is not cut off.
    QVERIFY(heading->width() >= heading->sizeHint().width()); // not cut off
    QCOMPARE(window.textBrowser->geometry(), QRect(10, 51, 631, 300));

    // With no stored file, the window still opens and shows nothing.
    window.showReleaseNotes(); // no file
    QVERIFY(window.isVisible());
    QVERIFY(window.textBrowser->toPlainText().isEmpty());

    QVERIFY(userfolder::ensureDocFolder());
    const QString html = "<h1>Title</h1><a href=\"https://example.org\">link</a>";
    QVERIFY(safefile::saveAtomically(ReleaseNoteWindow::notesPath(), html.toUtf8(), nullptr));
    window.close();
    window.showReleaseNotes();
    QVERIFY(window.isVisible());
    // Markup is shown as written, and link clicks are not followed.
    QCOMPARE(window.textBrowser->toPlainText(), html); // shown as written, not rendered
    QVERIFY(!window.textBrowser->openLinks());

    // Each showReleaseNotes() reads the file again, so new content replaces the old.
    QVERIFY(safefile::saveAtomically(ReleaseNoteWindow::notesPath(), "second\n", nullptr));
    window.showReleaseNotes();
    QCOMPARE(window.textBrowser->toPlainText(), QStringLiteral("second\n"));

    QFile::remove(ReleaseNoteWindow::notesPath());
    // Opening a FIFO for reading waits for a writer, and none ever comes here. A window that
    // opened it would never return from the next call.
    QVERIFY(::mkfifo(QFile::encodeName(ReleaseNoteWindow::notesPath()).constData(), 0600) == 0);
    window.showReleaseNotes(); // a named pipe is not opened, so this returns
    QVERIFY(window.textBrowser->toPlainText().isEmpty());
    QVERIFY(prompter.messages.isEmpty());
}

QTEST_MAIN(TestReleaseNotes)
#include "tst_releasenotes.moc"
