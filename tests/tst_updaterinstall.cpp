// The updater's install: a valid signed archive replaces the old updater and starts
// the new one once; a failed start puts the old one back; a link in the place of the
// updater's folders is refused and what it names is left as it is, also when it is
// exchanged for a folder of the copy while the copy writes; a file that grew past the
// limit after the unpack is refused, never copied short; the download's time limit
// and cancellation; an archive or signature past its size limit is cut off while it
// arrives. Runs under ThreadSanitizer as well.

#include "engine/files/ownfolder.h"
#include "folderracer.h"
#include "updaterrig.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

#include <unistd.h>

class TestUpdaterInstall : public UpdaterRig {
    Q_OBJECT
private slots:
    void signedArchiveReplacesTheOldUpdater_data();
    void signedArchiveReplacesTheOldUpdater();
    void failedStartPutsTheOldUpdaterBack();
    void linkedUpdaterFoldersAreRefused_data();
    void linkedUpdaterFoldersAreRefused();
    void linkExchangedDuringTheCopy();
    void aFileThatGrewPastTheLimitIsNotCopiedShort();
    void downloadTimeLimitAndCancel();
    void oversizedDownloadsAreCutOff_data();
    void oversizedDownloadsAreCutOff();
};

void TestUpdaterInstall::signedArchiveReplacesTheOldUpdater_data()
{
    QTest::addColumn<int>("signature");
    QTest::addColumn<bool>("oldUpdater");
    QTest::newRow("raw signature, old updater") << int(Signed) << true;
    QTest::newRow("base64 signature, first install") << int(Base64Text) << false;
}

void TestUpdaterInstall::signedArchiveReplacesTheOldUpdater()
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

void TestUpdaterInstall::failedStartPutsTheOldUpdaterBack()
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

void TestUpdaterInstall::linkedUpdaterFoldersAreRefused_data()
{
    QTest::addColumn<QString>("entry");
    for (const char* entry : {"TalumoxVumUpdater.previous", "TalumoxVumUpdater.incoming", "TalumoxVumUpdater"})
        QTest::newRow(entry) << QString(entry);
}

void TestUpdaterInstall::linkedUpdaterFoldersAreRefused()
{
    QFETCH(QString, entry);
    RecordingLauncher launcher;
    serve(ZipBuilder().file("TalumoxVumUpdater/updater", kNewUpdater, 0755).build(), Signed);
    write(m_outside + "/updater", "the user's file", QFileDevice::ExeOwner);
    write(m_outside + "/sub/deep.txt", "deep");
    const QString link = m_program + "/" + entry;
    if (entry == "TalumoxVumUpdater")
        QVERIFY(QDir(link).removeRecursively());
    QVERIFY(::symlink(QFile::encodeName(m_outside).constData(), QFile::encodeName(link).constData()) == 0);
    const auto outsideBefore = tree(m_outside);
    const auto programBefore = tree(m_program);

    const Outcome out = runThread(settings());
    QVERIFY(!out.started);
    QVERIFY2(out.failure.contains(link + " is a link or not a folder"), qPrintable(out.failure));
    QVERIFY(launcher.calls().isEmpty());
    QCOMPARE(tree(m_outside), outsideBefore);
    QCOMPARE(tree(m_program), programBefore);
}

// A racer exchanges a folder of the copy in TalumoxVumUpdater.incoming with a link to
// the outside folder for as long as many updates run: the outside folder gains nothing
// and keeps every byte; an update that is refused names what it refused.
void TestUpdaterInstall::linkExchangedDuringTheCopy()
{
    RecordingLauncher launcher;
    ZipBuilder archive;
    archive.file("TalumoxVumUpdater/updater", kNewUpdater, 0755);
    for (int i = 0; i < 40; ++i)
        archive.file(QStringLiteral("TalumoxVumUpdater/sub/f%1").arg(i), "new " + QByteArray::number(i));
    serve(archive.build(), Signed);
    write(m_outside + "/f0", "the user's f0");
    write(m_outside + "/updater", "the user's updater", QFileDevice::ExeOwner);
    const auto outsideBefore = tree(m_outside);
    {
        FolderRacer racer(m_program + "/TalumoxVumUpdater.incoming/sub", m_root->filePath("link"), m_outside,
                          m_root->filePath("spare"));
        for (int n = 0; n < 6; ++n) {
            const Outcome out = runThread(settings());
            if (!out.started)
                QVERIFY2(out.failure.contains(m_program + "/TalumoxVumUpdater"), qPrintable(out.failure));
        }
    }
    QCOMPARE(tree(m_outside), outsideBefore);
}

// The unpacked file grows past the limit before the copy (when the copy's folder is
// made): the install names it and the limit, and the old updater stays whole. Before,
// the copy took the first limit + 1 bytes and the install succeeded.
void TestUpdaterInstall::aFileThatGrewPastTheLimitIsNotCopiedShort()
{
    RecordingLauncher launcher;
    serve(ZipBuilder()
              .file("TalumoxVumUpdater/updater", kNewUpdater, 0755)
              .file("TalumoxVumUpdater/lib/data.bin", QByteArray(1000, 'q'))
              .build(),
          Signed);
    UpdateUpdaterThread::Settings s = settings();
    s.limits.maxTotalBytes = 200000;
    const auto programBefore = tree(m_program);
    QString grown;
    OwnFolder::setMadeHook([&](const QString& path) {
        if (!path.endsWith(QLatin1String("TalumoxVumUpdater.incoming")) || !grown.isEmpty())
            return;
        const QStringList unpacked = QDir(m_doc).entryList({QStringLiteral("updater-unpack-*")}, QDir::Dirs);
        if (unpacked.size() != 1)
            return;
        grown = m_doc + "/" + unpacked.first() + "/TalumoxVumUpdater/lib/data.bin";
        QFile file(grown);
        if (file.open(QIODevice::Append))
            file.write(QByteArray(300000, 'r'));
    });
    const Outcome out = runThread(s);
    OwnFolder::setMadeHook({});
    QVERIFY(!grown.isEmpty());
    QVERIFY(!out.started);
    QVERIFY(launcher.calls().isEmpty());
    QVERIFY2(out.failure.contains(grown) && out.failure.contains(QLatin1String("limit of 200000 bytes")),
             qPrintable(out.failure));
    QCOMPARE(tree(m_program), programBefore);
}

void TestUpdaterInstall::downloadTimeLimitAndCancel()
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

void TestUpdaterInstall::oversizedDownloadsAreCutOff_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<qint64>("statedLength"); // -1: none
    QTest::addColumn<QString>("message");
    const qint64 archiveLimit = UpdateUpdaterThread::kMaxArchiveBytes;
    const qint64 signatureLimit = UpdateUpdaterThread::kMaxSignatureBytes;
    const QString archiveMessage = "The update could not be downloaded: the file is larger than %1 bytes";
    const QString signatureMessage = "The update's signature could not be downloaded: the file is larger than %1 bytes";
    const qint64 terabyte = qint64(1) << 40; // never reached, so the transfer does not end by itself
    QTest::newRow("archive states a terabyte") << kArchivePath << terabyte << archiveMessage.arg(archiveLimit);
    QTest::newRow("signature states a terabyte") << kSignaturePath << terabyte << signatureMessage.arg(signatureLimit);
    QTest::newRow("signature without length") << kSignaturePath << qint64(-1) << signatureMessage.arg(signatureLimit);
}

// The server streams without end, so only the size check ends the download while it
// arrives; without it the download's time limit would, long after.
void TestUpdaterInstall::oversizedDownloadsAreCutOff()
{
    QFETCH(QByteArray, path);
    QFETCH(qint64, statedLength);
    QFETCH(QString, message);
    RecordingLauncher launcher;
    serve(ZipBuilder().file("TalumoxVumUpdater/updater", kNewUpdater, 0755).build(), Signed);
    HttpTestServer::Response endless;
    endless.action = HttpTestServer::Action::EndlessBody;
    endless.statedLength = statedLength;
    m_server->setResponse(path, endless);
    const auto programBefore = tree(m_program);
    const auto docBefore = tree(m_doc);

    UpdateUpdaterThread::Settings s = settings();
    // Only a bound on the wait, far past the size check's moment and within the rig's
    // wait: without the check's abort the time limit would end the download.
    s.downloadTimeLimitMs = 25000;
    QElapsedTimer timer;
    timer.start();
    const Outcome out = runThread(s);
    QVERIFY(!out.started);
    QCOMPARE(out.failure, message);
    QVERIFY2(timer.elapsed() < s.downloadTimeLimitMs, "ended by the time limit, not when the size was passed");
    QVERIFY(launcher.calls().isEmpty());
    QCOMPARE(tree(m_program), programBefore);
    QCOMPARE(tree(m_doc), docBefore); // notes kept, unpack folder gone
    const auto requests = m_server->requests();
    QCOMPARE(requests.size(), path == kArchivePath ? 1 : 2);
    QCOMPARE(requests.last().path, path);
    QTRY_COMPARE(m_server->openConnections(), 0); // the client hung up
}

QTEST_MAIN(TestUpdaterInstall)
#include "tst_updaterinstall.moc"
