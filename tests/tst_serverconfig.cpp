// Server addresses: read from the per-user settings file, overridden by the
// environment, refused unless https (or http to loopback), and joined with paths.
#include "Platform/serverconfig.h"

#include "testenv.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

// Every test starts and ends with the four server variables unset, so a value set here, or in the
// shell running the tests, cannot reach another case.
class TestServerConfig : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void addresses_data();
    void addresses();
    void environmentOverridesTheFile();
    void damagedSettingsFileGivesNoServers_data();
    void damagedSettingsFileGivesNoServers();
};

void TestServerConfig::init()
{
    // qunsetenv removes a variable outright, which is not the same as setting it empty:
    // environmentOverridesTheFile shows that an empty variable still overrides the file.
    for (const char* env : {ServerConfig::kUpdateEnv, ServerConfig::kDownloadEnv, ServerConfig::kConnectivityEnv,
                            ServerConfig::kWebSiteEnv})
        qunsetenv(env);
}

void TestServerConfig::cleanup()
{
    // Clearing again after each test undoes any qputenv calls the test made.
    init();
}

void TestServerConfig::addresses_data()
{
    // The same value is written as both the update server and the connectivity address; the two
    // columns below hold what each of them accepts.
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("server");       // as accepted for the update server, or empty
    QTest::addColumn<QString>("connectivity"); // as accepted for the connectivity page, or empty

    QTest::newRow("https") << "https://updates.example.org" << "https://updates.example.org"
                           << "https://updates.example.org";
    // Trailing slashes are dropped: base// is stored as base, so a joined path does not get a
    // double slash.
    QTest::newRow("trailing slashes dropped") << "https://h.example.org/base//" << "https://h.example.org/base"
                                              << "https://h.example.org/base";
    QTest::newRow("http to loopback") << "http://127.0.0.1:8080" << "http://127.0.0.1:8080" << "http://127.0.0.1:8080";
    QTest::newRow("http to localhost") << "http://localhost:99" << "http://localhost:99" << "http://localhost:99";
    // Plain http to a host other than loopback is accepted only for the connectivity page, never
    // for the update server.
    QTest::newRow("plain http elsewhere") << "http://example.org" << "" << "http://example.org";
    QTest::newRow("other scheme") << "ftp://example.org" << "" << "";
    QTest::newRow("user in the address") << "https://me:pw@example.org" << "" << "";
    QTest::newRow("no host") << "https://" << "" << "";
    QTest::newRow("not an address") << "just words" << "" << "";
    QTest::newRow("empty") << "" << "" << "";
}

void TestServerConfig::addresses()
{
    QFETCH(QString, value);
    QFETCH(QString, server);
    QFETCH(QString, connectivity);
    QTemporaryDir dir;
    // The autoStart key sits beside the addresses to show that other keys in the file do not
    // disturb reading them.
    const QString file = testenv::writeFile(dir, "vumsettings.json",
                                            QJsonDocument(QJsonObject{{"updateServer", value},
                                                                      {"connectivityUrl", value},
                                                                      {"autoStart", true}})
                                                .toJson());
    const ServerConfig config = ServerConfig::load(file);
    QCOMPARE(config.updateBase.toString(), server);
    QCOMPARE(config.connectivityUrl.toString(), connectivity);
    // The file names no download server, so none is set.
    QVERIFY(!config.hasDownloadServer());
    QCOMPARE(config.updateUrl("/talumox.php").toString(), server.isEmpty() ? QString() : server + "/talumox.php");
}

void TestServerConfig::environmentOverridesTheFile()
{
    QTemporaryDir dir;
    const QString file = testenv::writeFile(dir, "vumsettings.json",
                                            R"({"downloadServer": "https://files.example.org", "webSite": "https://www.example.org"})");
    // The variable's trailing slash is dropped before joining, so 4000/ plus /UpdateFiles/x.txt
    // gives a single slash.
    qputenv(ServerConfig::kDownloadEnv, "http://127.0.0.1:4000/");
    // The variable is set to empty, not unset, so it still takes the place of the file's webSite.
    qputenv(ServerConfig::kWebSiteEnv, "");
    const ServerConfig config = ServerConfig::load(file);
    QCOMPARE(config.downloadUrl("/UpdateFiles/x.txt").toString(), QString("http://127.0.0.1:4000/UpdateFiles/x.txt"));
    QVERIFY(!config.hasWebSite()); // an empty variable switches the site off
    // Neither the file nor the environment names an update server.
    QVERIFY(!config.hasUpdateServer());
}

void TestServerConfig::damagedSettingsFileGivesNoServers_data()
{
    // The cases are a file that is empty, one cut off mid-string, a top-level array, and a number
    // where a string belongs.
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("half") << QByteArray(R"({"updateServer": "https://u.exa)");
    QTest::newRow("array") << QByteArray(R"(["https://u.example.org"])");
    QTest::newRow("number") << QByteArray(R"({"updateServer": 7})");
}

void TestServerConfig::damagedSettingsFileGivesNoServers()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const ServerConfig config = ServerConfig::load(testenv::writeFile(dir, "vumsettings.json", content));
    QVERIFY(!config.hasUpdateServer());
    // A file that does not exist gives no server either.
    QVERIFY(!ServerConfig::load(dir.filePath("missing.json")).hasUpdateServer());
    const QString fifo = testenv::makeFifo(dir, "fifo.json");
    // The load of a named pipe with no writer runs under testenv::returnsWithoutWriter, and must
    // still give no update server.
    QVERIFY(testenv::returnsWithoutWriter(fifo, [&] { QVERIFY(!ServerConfig::load(fifo).hasUpdateServer()); }));
}

// There are no widgets here, so the guiless main is enough.
QTEST_GUILESS_MAIN(TestServerConfig)
#include "tst_serverconfig.moc"
