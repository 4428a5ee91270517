// The bounded HTTP response reader of the version check: responses delimited each
// way, fed whole and a byte at a time, and the responses it refuses (malformed,
// over a bound, cut short), with what it kept.
#include "AnimationDataSave/httpresponsereader.h"

#include <QtTest>

// Registering State lets it be a QTest column and be fetched and compared as one.
Q_DECLARE_METATYPE(HttpResponseReader::State)

namespace {

// These are the head and body bounds in bytes. The body rows at 64 and 65 bytes and the 300-byte
// header row are built against them.
constexpr qint64 kHead = 256;
constexpr qint64 kBody = 64;

} // namespace

class TestHttpResponseReader : public QObject {
    Q_OBJECT
private slots:
    void responses_data();
    void responses();
    void stopsAtTheBoundWithoutTheRest();
};

void TestHttpResponseReader::responses_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("closed"); // the connection ends after the bytes
    QTest::addColumn<HttpResponseReader::State>("state");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    using S = HttpResponseReader::State;
    const QByteArray ok = "HTTP/1.1 200 OK\r\n";
    // Each row gives the bytes fed, whether finish() follows them, the expected state, the status
    // (0 where no status line was read), and the body kept.
    QTest::newRow("Content-Length") << ok + "Content-Length: 5\r\n\r\n1.3.0" << false << S::Complete << 200
                                    << QByteArray("1.3.0");
    QTest::newRow("bytes after the body are ignored") << ok + "Content-Length: 2\r\n\r\nabcdef" << false << S::Complete
                                                      << 200 << QByteArray("ab");
    QTest::newRow("LF line ends, no reason") << QByteArray("HTTP/1.0 200\ncontent-length: 1\n\nx") << false
                                             << S::Complete << 200 << QByteArray("x");
    QTest::newRow("chunked with extension and trailer")
        << ok + "Transfer-Encoding: chunked\r\n\r\n3;a=b\r\n1.3\r\n2\r\n.0\r\n0\r\nX-T: 1\r\n\r\n" << false
        << S::Complete << 200 << QByteArray("1.3.0");
    // With neither a length nor chunking the body runs to the close: finish() makes it Complete,
    // while a connection still open stays Reading with what has come so far.
    QTest::newRow("to the close") << ok + "\r\nvum/versions/1.3.0" << true << S::Complete << 200
                                  << QByteArray("vum/versions/1.3.0");
    QTest::newRow("to the close, still open") << ok + "\r\nvum" << false << S::Reading << 200 << QByteArray("vum");
    QTest::newRow("error status, read whole") << QByteArray("HTTP/1.1 503 Busy\r\nContent-Length: 4\r\n\r\nbusy")
                                              << false << S::Complete << 503 << QByteArray("busy");
    QTest::newRow("204 has no body") << QByteArray("HTTP/1.1 204 No Content\r\n\r\n") << false << S::Complete << 204
                                     << QByteArray();
    QTest::newRow("body at its bound") << ok + "Content-Length: 64\r\n\r\n" + QByteArray(64, 'v') << false
                                       << S::Complete << 200 << QByteArray(64, 'v');

    // A refusal keeps whatever status was parsed: nothing for a non-HTTP start or a four-digit
    // code, but 100 for an interim status line.
    QTest::newRow("not HTTP") << QByteArray("SSH-2.0-x\r\n\r\n") << false << S::Refused << 0 << QByteArray();
    QTest::newRow("interim status") << QByteArray("HTTP/1.1 100 Continue\r\n\r\n") << false << S::Refused << 100
                                    << QByteArray();
    QTest::newRow("status of four digits") << QByteArray("HTTP/1.1 2000 OK\r\n\r\n") << false << S::Refused << 0
                                           << QByteArray();
    QTest::newRow("stated body over its bound") << ok + "Content-Length: 65\r\n\r\n" << false << S::Refused << 200
                                                << QByteArray();
    QTest::newRow("signed length") << ok + "Content-Length: -1\r\n\r\n" << false << S::Refused << 200 << QByteArray();
    QTest::newRow("two different lengths") << ok + "Content-Length: 1\r\nContent-Length: 2\r\n\r\nab" << false
                                           << S::Refused << 200 << QByteArray();
    // A body read to the close keeps its first 64 bytes and is refused at the 65th.
    QTest::newRow("body to the close over its bound") << ok + "\r\n" + QByteArray(65, 'v') << false << S::Refused
                                                      << 200 << QByteArray(64, 'v');
    // The hex chunk size 40 is 64 bytes, which fills the body bound exactly; the next chunk of
    // size 1 passes it.
    QTest::newRow("chunks over the bound") << ok + "Transfer-Encoding: chunked\r\n\r\n40\r\n" + QByteArray(64, 'v')
                                                  + "\r\n1\r\n"
                                           << false << S::Refused << 200 << QByteArray(64, 'v');
    // After the one-byte chunk "a" the reader expects a line end but finds "b", so it keeps "a"
    // and refuses.
    QTest::newRow("chunk longer than its size") << ok + "Transfer-Encoding: chunked\r\n\r\n1\r\nab\r\n" << false
                                                << S::Refused << 200 << QByteArray("a");
    QTest::newRow("chunk size not hex") << ok + "Transfer-Encoding: chunked\r\n\r\nzz\r\n" << false << S::Refused
                                        << 200 << QByteArray();
    QTest::newRow("other transfer coding") << ok + "Transfer-Encoding: gzip\r\n\r\n" << false << S::Refused << 200
                                           << QByteArray();
    QTest::newRow("header without a name") << ok + ": x\r\n\r\n" << false << S::Refused << 200 << QByteArray();
    QTest::newRow("head over its bound") << ok + "X: " + QByteArray(300, 'h') << false << S::Refused << 200
                                         << QByteArray();
    // finish() before the stated 5 bytes have come refuses the response, keeping the 3 bytes read.
    QTest::newRow("cut short in the body") << ok + "Content-Length: 5\r\n\r\n1.3" << true << S::Refused << 200
                                           << QByteArray("1.3");
    QTest::newRow("cut short in the head") << ok + "Content-Le" << true << S::Refused << 200 << QByteArray();
    QTest::newRow("nothing") << QByteArray() << true << S::Refused << 0 << QByteArray();
}

void TestHttpResponseReader::responses()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, closed);
    QFETCH(HttpResponseReader::State, state);
    QFETCH(int, status);
    QFETCH(QByteArray, body);

    // One reader gets everything in one feed and the other one byte per feed. Both must end alike,
    // so no result may depend on how the bytes were split.
    HttpResponseReader whole(kHead, kBody);
    whole.feed(bytes);
    HttpResponseReader bytewise(kHead, kBody);
    for (const char c : bytes)
        bytewise.feed(QByteArray(1, c));
    for (HttpResponseReader* reader : {&whole, &bytewise}) {
        if (closed)
            reader->finish();
        QCOMPARE(reader->state(), state);
        QCOMPARE(reader->status(), status);
        QCOMPARE(reader->body(), body);
        // The error text is empty exactly when the reader is not Refused, both while Reading and
        // when Complete.
        QCOMPARE(reader->error().isEmpty(), state != HttpResponseReader::State::Refused);
    }
}

// A head that never ends is refused as soon as it passes the bound, however much
// more is on its way; after that nothing is taken.
void TestHttpResponseReader::stopsAtTheBoundWithoutTheRest()
{
    HttpResponseReader reader(kHead, kBody);
    QCOMPARE(reader.feed("HTTP/1.1 200 OK\r\n"), HttpResponseReader::State::Reading);
    int lines = 0;
    while (reader.feed("X-Filler: hhhhhhhhhh\r\n") == HttpResponseReader::State::Reading)
        ++lines;
    QCOMPARE(lines, int((kHead - 17) / 22));
    QCOMPARE(reader.error(), QStringLiteral("the response's head is longer than 256 bytes"));
    // Once refused, further feeds and finish() stay Refused, and no body is kept.
    QCOMPARE(reader.feed("\r\nbody"), HttpResponseReader::State::Refused);
    QCOMPARE(reader.finish(), HttpResponseReader::State::Refused);
    QCOMPARE(reader.body(), QByteArray());
}

QTEST_GUILESS_MAIN(TestHttpResponseReader)
#include "tst_httpresponsereader.moc"
