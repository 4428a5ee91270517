// The start-up version check against a loopback update server: the two POSTs byte
// for byte, the answer rules as a table (numeric comparison, quotes, failures that
// never lead to the question), the time limit with a server that never answers,
// no server configured, and the update question through the prompter.
#include "AnimationDataSave/versioncheck.h"

#include "httptestserver.h"
#include "recordingprompter.h"

#include <QElapsedTimer>
#include <QtTest>

// Registers the outcome enum as a metatype so the data table can hold it in an addColumn column
// and QFETCH can read it back.
Q_DECLARE_METATYPE(VersionCheck::Outcome)

namespace {

// Points the update base at this test's own loopback server and leaves every other config field at
// its default, so each check talks only to the server the test set up.
ServerConfig configFor(const HttpTestServer& server)
{
    ServerConfig config;
    config.updateBase = server.url();
    return config;
}

// Builds a plain reply with the given body and status, 200 unless stated; the action and length
// fields keep their defaults, so the server answers normally.
HttpTestServer::Response answer(const QByteArray& body, int status = 200)
{
    HttpTestServer::Response r;
    r.status = status;
    r.body = body;
    return r;
}

} // namespace

class TestVersionCheck : public QObject {
    Q_OBJECT
private slots:
    void sendsTwoExactQueries();
    void answers_data();
    void answers();
    void failedFirstQueryAsksNothingMore();
    void givesUpAfterTheTimeLimit();
    void hostileAnswersCloseTheConnection_data();
    void hostileAnswersCloseTheConnection();
    void noServerSendsNothing();
    void updateQuestion();
    void questionOnlyForNewerWithoutAutoStart_data();
    void questionOnlyForNewerWithoutAutoStart();
};

void TestVersionCheck::sendsTwoExactQueries()
{
    HttpTestServer server;
    QVERIFY(server.listen());
    // Queued replies are used in order, one per POST: the first answers the version query, the
    // second answers the release query.
    server.enqueueResponse("/talumox.php", answer("vum/versions/1.3.0"));
    server.enqueueResponse("/talumox.php", answer("vum/versions/1.3.0/r0.1.2"));

    // The rows below imply that the installed label matches version 1.3.0 and release r0.1.2, so
    // these two answers give UpToDate.
    VersionCheck check(configFor(server), QString::fromLatin1(VersionCheck::kInstalledLabel));
    QCOMPARE(check.check(), VersionCheck::Outcome::UpToDate);

    const auto got = server.requests();
    QCOMPARE(got.size(), 2);
    for (const auto& request : got) {
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path, QByteArray("/talumox.php"));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
    }
    // The bodies are compared byte for byte, including indentation, key order and the final
    // newline. The second query appends the piece after the last slash of the first answer, here
    // "1.3.0", to "versions/".
    QCOMPARE(got[0].body, QByteArray("{\n    \"hw_version\": \"versions\",\n    \"project\": \"vum\"\n}\n"));
    QCOMPARE(got[1].body, QByteArray("{\n    \"hw_version\": \"versions/1.3.0\",\n    \"project\": \"vum\"\n}\n"));
}

void TestVersionCheck::answers_data()
{
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<int>("firstStatus");
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<int>("secondStatus");
    QTest::addColumn<QByteArray>("secondQuery");
    QTest::addColumn<VersionCheck::Outcome>("outcome");

    using O = VersionCheck::Outcome;
    QTest::newRow("same version and release") << QByteArray("1.3.0") << 200 << QByteArray("r0.1.2") << 200
                                              << QByteArray("versions/1.3.0") << O::UpToDate;
    // Quotes around a piece are dropped, and only the text after the last slash of the second
    // answer counts, so "a/\"r0.1.2\"" reads as r0.1.2.
    QTest::newRow("quoted pieces") << QByteArray("\"1.3.0\"") << 200 << QByteArray("a/\"r0.1.2\"") << 200
                                   << QByteArray("versions/1.3.0") << O::UpToDate;
    QTest::newRow("newer release") << QByteArray("1.3.0") << 200 << QByteArray("r0.1.3") << 200
                                   << QByteArray("versions/1.3.0") << O::NewerAvailable;
    QTest::newRow("older release") << QByteArray("1.3.0") << 200 << QByteArray("r0.1.1") << 200
                                   << QByteArray("versions/1.3.0") << O::NotNewer;
    // The version is compared before the release: 1.2.9 is older than 1.3.0, so even release
    // r9.9.9 gives NotNewer.
    QTest::newRow("older version") << QByteArray("1.2.9") << 200 << QByteArray("r9.9.9") << 200
                                   << QByteArray("versions/1.2.9") << O::NotNewer;
    // The parts are compared as numbers: 1.10.0 is newer than 1.3.0, although a text comparison
    // would put "1.10.0" first.
    QTest::newRow("newer version, numerically") << QByteArray("1.10.0") << 200 << QByteArray("r0.0.1") << 200
                                                << QByteArray("versions/1.10.0") << O::NewerAvailable;
    // A newer version is enough on its own, so a release query that fails with 500 still gives
    // NewerAvailable.
    QTest::newRow("newer version, release failed") << QByteArray("2.0.0") << 200 << QByteArray() << 500
                                                   << QByteArray("versions/2.0.0") << O::NewerAvailable;
    // With an equal version the release decides the outcome, so a failed release query gives
    // Failed.
    QTest::newRow("same version, release failed") << QByteArray("1.3.0") << 200 << QByteArray() << 503
                                                  << QByteArray("versions/1.3.0") << O::Failed;
    // Nothing follows the last slash, so there is no version piece and the result is Failed, yet
    // the second query is still sent as "versions/".
    QTest::newRow("answer ending in a slash") << QByteArray("versions/") << 200 << QByteArray("r0.1.2") << 200
                                              << QByteArray("versions/") << O::Failed;
    // The piece after the last slash of "</html>" is "html>", which is sent as is and then fails
    // the numeric comparison.
    QTest::newRow("no version in the answer") << QByteArray("<html>oops</html>") << 200 << QByteArray("r0.1.3")
                                              << 200 << QByteArray("versions/html>") << O::Failed;
    QTest::newRow("release not a number") << QByteArray("1.3.0") << 200 << QByteArray("rX.1.3") << 200
                                          << QByteArray("versions/1.3.0") << O::Failed;
}

void TestVersionCheck::answers()
{
    QFETCH(QByteArray, first);
    QFETCH(int, firstStatus);
    QFETCH(QByteArray, second);
    QFETCH(int, secondStatus);
    QFETCH(QByteArray, secondQuery);
    QFETCH(VersionCheck::Outcome, outcome);

    HttpTestServer server;
    QVERIFY(server.listen());
    server.enqueueResponse("/talumox.php", answer(first, firstStatus));
    server.enqueueResponse("/talumox.php", answer(second, secondStatus));
    VersionCheck check(configFor(server), QString::fromLatin1(VersionCheck::kInstalledLabel));
    QCOMPARE(check.check(), outcome);
    // Every row answers the first query with 200, so the release query is always sent, even in
    // rows that end in Failed.
    QCOMPARE(server.requestCount(), 2);
    // A prefix match is enough because the query text is followed by the closing quote; on failure
    // the real body is printed.
    QVERIFY2(server.requests()[1].body.contains("\"hw_version\": \"" + secondQuery),
             server.requests()[1].body.constData());
}

void TestVersionCheck::failedFirstQueryAsksNothingMore()
{
    HttpTestServer server;
    QVERIFY(server.listen());
    // A standing reply answers every request, so the first query fails with 500 and no release
    // query follows it.
    server.setResponse("/talumox.php", answer("1.9.9", 500));
    VersionCheck check(configFor(server), QString::fromLatin1(VersionCheck::kInstalledLabel));
    QCOMPARE(check.check(), VersionCheck::Outcome::Failed);
    QVERIFY(check.CheckVersion()); // a failure offers no update
    QCOMPARE(server.requestCount(), 2); // CheckVersion ran the first query once more
    // DomainQuery sends a third request to the same failing reply and returns this fixed string
    // for the failure.
    QCOMPARE(check.DomainQuery(QStringLiteral("versions")), QStringLiteral("0,0,0,0"));
}

void TestVersionCheck::givesUpAfterTheTimeLimit()
{
    HttpTestServer server;
    QVERIFY(server.listen());
    HttpTestServer::Response silent;
    // The server reads the request but never replies, so only the time limit can end the check.
    silent.action = HttpTestServer::Action::NeverAnswer;
    server.setResponse("/talumox.php", silent);

    VersionCheck check(configFor(server), QString::fromLatin1(VersionCheck::kInstalledLabel));
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(check.check(), VersionCheck::Outcome::Failed);
    // The check must wait at least the full limit before it gives up, and the single request shows
    // that no release query followed.
    QVERIFY(timer.elapsed() >= VersionCheck::kTimeLimitMs);
    QCOMPARE(server.requestCount(), 1);
}

void TestVersionCheck::hostileAnswersCloseTheConnection_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<qint64>("statedLength");
    QTest::addColumn<int>("sendBodyBytes");
    using A = HttpTestServer::Action;
    QTest::newRow("header without end") << int(A::EndlessHeader) << qint64(-1) << -1;
    QTest::newRow("body without end") << int(A::EndlessBody) << qint64(-1) << -1;
    // States a length of 2^31 bytes, one more than a 32-bit signed int can hold, then sends 5 body
    // bytes and goes silent.
    QTest::newRow("huge stated length, then silence") << int(A::NeverAnswer) << qint64(2147483648LL) << 5;
    QTest::newRow("stalls after a part of the body") << int(A::NeverAnswer) << qint64(-1) << 3;
}

// Whatever the server does, the query ends by its limit and closes the connection:
// the server sees it closed and nothing is read any more.
void TestVersionCheck::hostileAnswersCloseTheConnection()
{
    QFETCH(int, action);
    QFETCH(qint64, statedLength);
    QFETCH(int, sendBodyBytes);
    HttpTestServer server;
    QVERIFY(server.listen());
    HttpTestServer::Response hostile = answer("1.3.0");
    hostile.action = HttpTestServer::Action(action);
    hostile.statedLength = statedLength;
    hostile.sendBodyBytes = sendBodyBytes;
    server.setResponse("/talumox.php", hostile);

    VersionCheck check(configFor(server), QString::fromLatin1(VersionCheck::kInstalledLabel));
    // A short limit keeps these rows quick; each row must still end with Failed after one request.
    check.setTimeLimitMs(300);
    QCOMPARE(check.check(), VersionCheck::Outcome::Failed);
    QCOMPARE(server.requestCount(), 1);
    // The client side must close the connection, which the server must see within three seconds.
    QTRY_COMPARE_WITH_TIMEOUT(server.openConnections(), 0, 3000);
    const qint64 sent = server.endlessBytesSent();
    QTest::qWait(100);
    // Once the connection is closed, the count of bytes from an endless header or body must not
    // grow during a further 100 ms.
    QCOMPARE(server.endlessBytesSent(), sent);
}

void TestVersionCheck::noServerSendsNothing()
{
    HttpTestServer server;
    QVERIFY(server.listen());
    // A default config names no update base, so the check fails at once; the listening server
    // would record any request that was sent anyway.
    VersionCheck check(ServerConfig(), QString::fromLatin1(VersionCheck::kInstalledLabel));
    QCOMPARE(check.check(), VersionCheck::Outcome::Failed);
    QVERIFY(check.CheckVersion());
    QCOMPARE(server.requestCount(), 0);
}

void TestVersionCheck::updateQuestion()
{
    RecordingPrompter prompter;
    // The prompter records each question as "title|text"; with no answer queued the question
    // counts as No.
    QVERIFY(!VersionCheck::askToUpdate()); // default No
    prompter.answers.enqueue(QMessageBox::Yes);
    QVERIFY(VersionCheck::askToUpdate());
    QCOMPARE(prompter.questions,
             QStringList(2, QStringLiteral("Talumox Vum Update|There is a new available version! Do you want to update?")));
}

void TestVersionCheck::questionOnlyForNewerWithoutAutoStart_data()
{
    QTest::addColumn<QByteArray>("release");
    QTest::addColumn<bool>("autoStart");
    QTest::addColumn<bool>("asked");
    // The question is asked only when the release is newer and auto start is off; every other row
    // asks nothing.
    QTest::newRow("newer, auto start off") << QByteArray("r0.1.3") << false << true;
    QTest::newRow("newer, auto start on") << QByteArray("r0.1.3") << true << false;
    QTest::newRow("same, auto start off") << QByteArray("r0.1.2") << false << false;
    QTest::newRow("older, auto start off") << QByteArray("r0.0.9") << false << false;
}

void TestVersionCheck::questionOnlyForNewerWithoutAutoStart()
{
    QFETCH(QByteArray, release);
    QFETCH(bool, autoStart);
    QFETCH(bool, asked);
    HttpTestServer server;
    QVERIFY(server.listen());
    server.enqueueResponse("/talumox.php", answer("1.3.0"));
    server.enqueueResponse("/talumox.php", answer(release));
    RecordingPrompter prompter;
    // Yes is queued, so checkAndAsk returns true exactly when the question was asked.
    prompter.answers.enqueue(QMessageBox::Yes);
    VersionCheck check(configFor(server), QString::fromLatin1(VersionCheck::kInstalledLabel));
    QCOMPARE(check.checkAndAsk(autoStart), asked);
    QCOMPARE(prompter.questions.size(), asked ? 1 : 0);
    QCOMPARE(server.requestCount(), 2); // both queries, also with auto start on
}

QTEST_MAIN(TestVersionCheck)
#include "tst_versioncheck.moc"
