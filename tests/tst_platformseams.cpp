// The Linux side of the platform services: the Documents folder and TalumoxDoc in
// it, the detached start of another program, the web pages the browser may get, and
// the Art-Net port and poll address.

#include "Platform/artnetendpoint.h"
#include "Platform/console.h"
#include "Platform/documentsfolder.h"
#include "Platform/linuxartnetendpoint.h"
#include "Platform/linuxdocumentsfolder.h"
#include "Platform/linuxprocesslauncher.h"
#include "Platform/linuxurlopener.h"
#include "Platform/platformservices.h"
#include "Platform/processlauncher.h"
#include "Platform/urlopener.h"
#include "fakeplatform.h"
#include "testenv.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Checks the Linux side of the platform services. Data rows pin how a fake documents folder builds
// the TalumoxDoc paths, including an empty folder. The real Linux documents folder, process
// launcher and URL opener are exercised directly. PlatformServices::system() must fill all five
// members it is checked for, with the Art-Net defaults, while FakePlatform's services poll on
// loopback and put TalumoxDoc in a temporary directory. Each slot builds its own objects, so no
// state passes between tests.
class TestPlatformSeams : public QObject {
    Q_OBJECT

private slots:
    void talumoxDocLiesInTheDocumentsFolder_data()
    {
        QTest::addColumn<QString>("documents");
        QTest::addColumn<QString>("doc");
        QTest::addColumn<QString>("file");
        QTest::newRow("plain") << "/home/u/Documents" << "/home/u/Documents/TalumoxDoc"
                               << "/home/u/Documents/TalumoxDoc/recent.json";
        // A trailing slash on the documents path must not double the separator; the expected paths
        // equal those of the plain row.
        QTest::newRow("trailing slash") << "/home/u/Documents/" << "/home/u/Documents/TalumoxDoc"
                                        << "/home/u/Documents/TalumoxDoc/recent.json";
        // With no documents folder, both derived paths are expected empty; no TalumoxDoc name is
        // appended to an empty base.
        QTest::newRow("no documents folder") << "" << "" << "";
    }
    void talumoxDocLiesInTheDocumentsFolder()
    {
        QFETCH(QString, documents);
        QFETCH(QString, doc);
        QFETCH(QString, file);
        FakeDocumentsFolder folder(documents);
        QCOMPARE(folder.talumoxDocPath(), doc);
        QCOMPARE(folder.talumoxDocFile(QStringLiteral("recent.json")), file);
    }

    void theLinuxDocumentsFolderIsTheDesktopsOne()
    {
        const QString expected = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        LinuxDocumentsFolder folder;
        // The expected value falls back to the home folder when Qt reports no writable Documents
        // location, and cleanPath keeps a trailing slash from deciding the comparison.
        QCOMPARE(folder.documentsPath(), QDir::cleanPath(expected.isEmpty() ? QDir::homePath() : expected));
        QCOMPARE(QFileInfo(folder.talumoxDocPath()).fileName(), QStringLiteral("TalumoxDoc"));
    }

    void theLauncherStartsARealProgram()
    {
        QTemporaryDir dir;
        const QString marker = dir.filePath(QStringLiteral("started"));
        LinuxProcessLauncher launcher;
        QVERIFY(launcher.startDetached(QStringLiteral("/bin/touch"), {marker}));
        // A true result alone does not show that the program ran, so the test waits until touch
        // has created the marker file.
        QVERIFY(testenv::waitUntil([&] { return QFileInfo::exists(marker); }));
        // A name in the fresh temporary directory is no executable, so this start must report
        // failure.
        QVERIFY(!launcher.startDetached(dir.filePath(QStringLiteral("no-such-program")), {}));
    }

    void onlyWebPagesGoToTheBrowser_data()
    {
        // Every row is a URL the opener must refuse: a local file, a bare program path, a non-web
        // scheme and an empty URL.
        QTest::addColumn<QUrl>("url");
        QTest::newRow("local file") << QUrl(QStringLiteral("file:///etc/passwd"));
        QTest::newRow("program") << QUrl(QStringLiteral("/usr/bin/xterm"));
        QTest::newRow("other scheme") << QUrl(QStringLiteral("smb://host/share"));
        QTest::newRow("empty") << QUrl();
    }
    void onlyWebPagesGoToTheBrowser()
    {
        QFETCH(QUrl, url);
        LinuxUrlOpener opener;
        QVERIFY(!opener.openUrl(url));
    }

    void theSystemServicesAreTheLinuxOnes()
    {
        const PlatformServices services = PlatformServices::system();
        QVERIFY(services.documents && services.launcher && services.urls && services.console && services.artNet);
        // 6454 is the Art-Net UDP port; the real service polls the broadcast address.
        QCOMPARE(services.artNet->port(), quint16(6454));
        QCOMPARE(services.artNet->pollAddress(), QHostAddress(QHostAddress::Broadcast));
        QVERIFY(dynamic_cast<LinuxDocumentsFolder*>(services.documents.get()));
        services.console->detach(); // nothing to leave on Linux; must not end the process
    }

    void theTestServicesStayOnLoopback()
    {
        QTemporaryDir dir;
        FakePlatform platform(dir.path());
        const PlatformServices services = platform.services();
        // The fake's port is only required to be nonzero, so the test does not depend on one fixed
        // number.
        QCOMPARE(services.artNet->pollAddress(), QHostAddress(QHostAddress::LocalHost));
        QVERIFY(services.artNet->port() != 0);
        QCOMPARE(services.documents->talumoxDocPath(), dir.path() + QStringLiteral("/TalumoxDoc"));
    }
};

QTEST_MAIN(TestPlatformSeams)
#include "tst_platformseams.moc"
