// The updater: a table of hostile or broken archives and signatures, each of which
// stops the update with a message and leaves the program folder, the per-user
// folder and everything outside as they were. The install of a valid archive is in
// tst_updaterinstall, the GUI side in tst_updaterrunner. Runs under ThreadSanitizer
// as well.

#include "updaterrig.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

// Each row of the table builds one broken archive or signature, and the single test runs it
// through the update thread from the rig.
class TestUpdater : public UpdaterRig {
    Q_OBJECT
private slots:
    void hostileArchivesInstallNothing_data();
    void hostileArchivesInstallNothing();
};

// Each row gives the archive bytes, how the signature is served, the total-size limit, and a part
// of the failure text that must appear.
void TestUpdater::hostileArchivesInstallNothing_data()
{
    QTest::addColumn<QByteArray>("archive");
    QTest::addColumn<int>("signature");
    QTest::addColumn<qint64>("maxTotal");
    QTest::addColumn<QString>("message");

    // This is the same probe path the test removes before each run, so a row that writes it
    // through an absolute entry name is caught afterwards.
    const QString outsideFile = QDir(QDir::tempPath()).filePath("talumox-updater-outside-probe");
    // Every archive but two starts with a runnable updater (mode 0755). That way a row fails only
    // because of the entry it adds, not because the updater is missing.
    auto withUpdater = [] { return ZipBuilder().file("TalumoxVumUpdater/updater", kNewUpdater, 0755); };
    // The limit is 512 * 1024 * 1024 = 536870912 bytes, far above every archive here, so only the
    // bomb row, with its own 1 MiB limit, reaches a size limit.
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
    // The 3 MiB of zeros (3145728 bytes) is more than the 1048576-byte limit of this row, and that
    // number appears in the expected message.
    QTest::newRow("bomb") << withUpdater().file("TalumoxVumUpdater/zeros", QByteArray(3 * 1024 * 1024, '\0')).build()
                          << int(Signed) << qint64(1024 * 1024) << "more than 1048576 bytes";
    const QByteArray whole = withUpdater().file("TalumoxVumUpdater/data", QByteArray(50000, 'd')).build();
    // Keeping only the first half of a valid 50000-byte entry archive makes it open but fail while
    // being unpacked, not when it is opened.
    QTest::newRow("truncated") << whole.left(whole.size() / 2) << int(Signed) << big << "cannot be unpacked";
    // The bytes begin with the zip local-header signature "PK\x03\x04" but nothing valid follows,
    // so opening the archive fails.
    QTest::newRow("not a zip") << QByteArray("PK\x03\x04 this is not really a zip archive") << int(Signed) << big
                               << "cannot be opened";
    QTest::newRow("no updater inside") << ZipBuilder().file("TalumoxVumUpdater/readme.txt", "hi").build() << int(Signed)
                                       << big << "holds no runnable";
    // The file name is right but its mode 0644 has no execute bit, so it is refused like a missing
    // updater.
    QTest::newRow("updater not executable") << ZipBuilder().file("TalumoxVumUpdater/updater", kNewUpdater, 0644).build()
                                            << int(Signed) << big << "holds no runnable";
    QTest::newRow("signed with another key") << withUpdater().build() << int(OtherKey) << big << "not signed by the maker";
    QTest::newRow("signature over other bytes") << withUpdater().build() << int(OverOtherBytes) << big
                                                << "not signed by the maker";
    QTest::newRow("no signature") << withUpdater().build() << int(Missing) << big << "signature could not be downloaded";
    QTest::newRow("garbage signature") << withUpdater().build() << int(Garbage) << big << "not signed by the maker";
    // Only this row has empty bytes; the test's first check allows an empty archive for this tag
    // alone.
    QTest::newRow("empty archive") << QByteArray() << int(Signed) << big << "the archive is empty";
}

void TestUpdater::hostileArchivesInstallNothing()
{
    QFETCH(QByteArray, archive);
    QFETCH(int, signature);
    QFETCH(qint64, maxTotal);
    QFETCH(QString, message);
    // This catches a builder that produced nothing for any other row; without it, such a row could
    // pass through the empty-archive path.
    QVERIFY(!archive.isEmpty() || QString(QTest::currentDataTag()) == "empty archive");

    RecordingLauncher launcher;
    serve(archive, SignatureMode(signature));
    // The trees are snapshots taken before the run, and they are compared after it to show that
    // the run wrote and removed nothing.
    const auto programBefore = tree(m_program);
    const auto docBefore = tree(m_doc);
    const QString probe = QDir(QDir::tempPath()).filePath("talumox-updater-outside-probe");
    // A probe left by an earlier run is removed, so the check near the end sees only what this run
    // wrote.
    QFile::remove(probe);

    UpdateUpdaterThread::Settings s = settings();
    s.limits.maxTotalBytes = maxTotal;
    const Outcome out = runThread(s);
    QVERIFY(!out.started);
    QVERIFY2(out.failure.contains(message), qPrintable(out.failure));
    // No launcher call means that no updater, old or new, was started.
    QVERIFY(launcher.calls().isEmpty());
    QCOMPARE(tree(m_program), programBefore);
    QCOMPARE(tree(m_doc), docBefore); // notes kept, unpack folder gone
    // The outside folder must stay empty. Links and ".." entries in the rows point into it.
    QVERIFY(tree(m_outside).isEmpty());
    QVERIFY(!QFileInfo::exists(probe));
    QVERIFY(!QFileInfo::exists(m_root->filePath("evil")));
    // Progress never reaching 100 shows that the install stopped before its end.
    QVERIFY(!out.progress.contains(100));
}

QTEST_MAIN(TestUpdater)
#include "tst_updater.moc"
