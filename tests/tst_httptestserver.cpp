// The tests' loopback HTTP server: what it records of a request, and each way it
// answers (canned status and body, one-shot answers, delay, dropped connection,
// silence, a body cut short), seen through Qt's own HTTP client.
#include "httptestserver.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// Outcome records what one request came to. status stays 0 when the reply has no HTTP status,
// since toInt() of an invalid QVariant is 0.
struct Outcome {
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int status = 0;
    QByteArray body;
    qint64 elapsedMs = 0;
};

// A null postBody (the default) sends a GET, and any other value sends a POST; a non-null but
// empty QByteArray would still POST.
Outcome fetch(QNetworkAccessManager& manager, const QUrl& url, const QByteArray& postBody = QByteArray(),
              int transferTimeoutMs = 0)
{
    QNetworkRequest request(url);
    // The transfer timeout is set only when positive, so a zero argument leaves Qt's default.
    if (transferTimeoutMs > 0)
        request.setTransferTimeout(transferTimeoutMs);
    QElapsedTimer timer;
    timer.start();
    // The unique_ptr deletes the reply when fetch returns, after its results have been copied into
    // the Outcome.
    std::unique_ptr<QNetworkReply> reply(postBody.isNull() ? manager.get(request)
                                                           : manager.post(request, postBody));
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    // A reply that has already finished has already emitted finished, which the spy could not
    // catch, so the wait is skipped; otherwise the wait is at most 20 s.
    if (!reply->isFinished())
        finished.wait(20000);
    Outcome out;
    out.error = reply->error();
    out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A failed reply may be closed, and reading it then would only warn, so the body is read only
    // while the reply is open.
    if (reply->isOpen())
        out.body = reply->readAll();
    out.elapsedMs = timer.elapsed();
    return out;
}

} // namespace

class TestHttpTestServer : public QObject {
    Q_OBJECT
private slots:
    void recordsRequestsAndAnswersByPath();
    void answersEachWay_data();
    void answersEachWay();
};

void TestHttpTestServer::recordsRequestsAndAnswersByPath()
{
    HttpTestServer server;
    QVERIFY(server.listen());
    QCOMPARE(server.url("/a").host(), QStringLiteral("127.0.0.1"));
    // The one-shot 503 queued on top of the standing 200 is served first, so the first fetch sees
    // 503 and the second falls back to 200.
    server.setResponse("/notes", {200, "hello", {{"Content-Type", "text/plain"}}});
    server.enqueueResponse("/notes", {503, "busy"});

    QNetworkAccessManager manager;
    const Outcome first = fetch(manager, server.url("/notes"));
    QCOMPARE(first.status, 503);
    QCOMPARE(first.body, QByteArray("busy"));
    const Outcome second = fetch(manager, server.url("/notes"));
    QCOMPARE(second.status, 200);
    QCOMPARE(second.body, QByteArray("hello"));
    const Outcome unknown = fetch(manager, server.url("/other?x=1"));
    // A path with no answer set gets 404; the recorded path keeps its query string, as checked
    // below.
    QCOMPARE(unknown.status, 404);

    QNetworkRequest post(server.url("/check"));
    post.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    post.setRawHeader("X-Probe", "yes");
    std::unique_ptr<QNetworkReply> reply(manager.post(post, QByteArray("a=1&b=2")));
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    // Waiting for the POST to finish makes sure the server has recorded it before requests() is
    // read.
    QVERIFY(finished.wait(20000));

    const QList<HttpTestServer::Request> got = server.requests();
    // The recorded requests are the two fetches of /notes, the fetch of /other, and the POST.
    QCOMPARE(got.size(), 4);
    QCOMPARE(got[0].method, QByteArray("GET"));
    QCOMPARE(got[0].path, QByteArray("/notes"));
    QCOMPARE(got[2].path, QByteArray("/other?x=1"));
    QCOMPARE(got[3].method, QByteArray("POST"));
    QCOMPARE(got[3].path, QByteArray("/check"));
    QCOMPARE(got[3].body, QByteArray("a=1&b=2"));
    // The header lookup ignores case, as "content-type" and "X-PROBE" show; the Content-Length of
    // 7 is the length of "a=1&b=2".
    QCOMPARE(got[3].header("content-type"), QByteArray("application/x-www-form-urlencoded"));
    QCOMPARE(got[3].header("X-PROBE"), QByteArray("yes"));
    QCOMPARE(got[3].header("Content-Length"), QByteArray("7"));
    QVERIFY(got[3].header("Absent").isEmpty());
}

void TestHttpTestServer::answersEachWay_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("delayMs");
    QTest::addColumn<int>("sendBodyBytes");
    QTest::addColumn<bool>("succeeds");
    QTest::addColumn<QByteArray>("bodySeen");

    using A = HttpTestServer::Action;
    // A sendBodyBytes of -1 sends the whole 10-byte body, and 4 stops after four bytes. Either way
    // the client sees a failure unless the whole body arrives.
    QTest::newRow("answer") << int(A::Answer) << 0 << -1 << true << QByteArray("0123456789");
    QTest::newRow("answer after a delay") << int(A::Answer) << 300 << -1 << true << QByteArray("0123456789");
    QTest::newRow("dropped") << int(A::DropConnection) << 0 << -1 << false << QByteArray();
    QTest::newRow("dropped after a delay") << int(A::DropConnection) << 200 << -1 << false << QByteArray();
    QTest::newRow("body cut short, closed") << int(A::Answer) << 0 << 4 << false << QByteArray();
    QTest::newRow("never answers") << int(A::NeverAnswer) << 0 << -1 << false << QByteArray();
    QTest::newRow("body cut short, held open") << int(A::NeverAnswer) << 0 << 4 << false << QByteArray();
}

void TestHttpTestServer::answersEachWay()
{
    QFETCH(int, action);
    QFETCH(int, delayMs);
    QFETCH(int, sendBodyBytes);
    QFETCH(bool, succeeds);
    QFETCH(QByteArray, bodySeen);

    HttpTestServer server;
    QVERIFY(server.listen());
    HttpTestServer::Response response;
    response.body = "0123456789";
    response.action = HttpTestServer::Action(action);
    response.delayMs = delayMs;
    response.sendBodyBytes = sendBodyBytes;
    server.setResponse("/file", response);

    QNetworkAccessManager manager;
    // The 1000 ms transfer limit ends the silent rows with OperationCanceledError instead of
    // letting them run into the 20 s wait.
    const Outcome out = fetch(manager, server.url("/file"), QByteArray(), 1000);
    // Qt's client sends an idempotent request once more when the connection drops.
    QVERIFY(server.requestCount() >= 1);
    QCOMPARE(out.error == QNetworkReply::NoError, succeeds);
    if (succeeds)
        QCOMPARE(out.body, bodySeen);
    // An elapsed time of at least the delay shows the server held its answer or drop back that
    // long.
    QVERIFY(out.elapsedMs >= delayMs);
    if (HttpTestServer::Action(action) == HttpTestServer::Action::NeverAnswer)
        QCOMPARE(out.error, QNetworkReply::OperationCanceledError); // the transfer time limit
}

QTEST_GUILESS_MAIN(TestHttpTestServer)
#include "tst_httptestserver.moc"
