// The tutorial downloader against a loopback HTTP server: row texts and MB
// figures, the chain of downloads, 404, a lost connection, a cut body and a
// body that cannot be stored, one chain at a time, and hostile servers (a stated
// size over the limit, bodies without end, stalls) held to small limits.
#include "HelpMenu/downloader.h"
#include "HelpMenu/text_no.h"
#include "httptestserver.h"
#include "recordingprompter.h"

#include <QListWidget>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const char* const kTitles[] = {"1. Welcome to Talumox", "2. Adding Video Sources", "3. Playing Video Sources",
                               "4. Changing Color and Duration"};
const char* const kSizes[] = {"36.72", "3.34", "6.91", "4.6"};

// Builds the path the server must answer for tutorial k, which has to match what
// Downloader::tutorialUrl appends to the server address; for example, k = 3 gives
// "/UpdateFiles/vumusermanuel/3.txt".
QByteArray tutorialPath(int k)
{
    return QByteArray("/UpdateFiles/vumusermanuel/") + QByteArray::number(k) + ".txt";
}

// Deterministic content, so a stored file can be compared byte for byte with what was served: byte
// i is (7i + k) mod 256, so tutorial 2 starts 2, 9, 16, and bodies of different tutorials differ
// from the first byte.
QByteArray body(int k, int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + k) & 0xff);
    return bytes;
}

// Sets only the status and body; every other Response field keeps its default, and callers set
// further fields afterwards.
HttpTestServer::Response answer(int status, const QByteArray& bytes = QByteArray())
{
    HttpTestServer::Response r;
    r.status = status;
    r.body = bytes;
    return r;
}

// A downloader over four tutorials, as the window builds it.
struct Rig {
    // Download target for the whole rig; it is removed with the Rig, so each test starts from an
    // empty folder.
    QTemporaryDir dir;
    HttpTestServer server;
    // Holds one row per tutorial; the downloader rewrites row k-1 as tutorial k moves through its
    // states.
    QListWidget list;
    // Page counter whose totalPages() the tests use to count stored tutorials.
    Text_No page;
    // Its messages list is what every chain test waits on to know the chain has ended.
    RecordingPrompter prompter;
    // Created in start(), not here, because the tutorial URLs need the server's port, which is
    // known only after listen().
    std::unique_ptr<Downloader> downloader;

    // Returns false when the temporary folder or the listening socket cannot be made, so each test
    // can stop at QVERIFY(rig.start()) instead of failing later in confusing ways.
    bool start()
    {
        if (!dir.isValid() || !server.listen())
            return false;
        QList<Downloader::Video> videos;
        for (int k = 1; k <= 4; ++k) {
            // The videos and the rows are built in the same order, so videos[k-1] and row k-1 both
            // belong to tutorial k.
            videos.push_back({Downloader::tutorialUrl(server.url(), k), QString::fromLatin1(kSizes[k - 1])});
            list.addItem(QString::fromLatin1(kTitles[k - 1]));
        }
        downloader = std::make_unique<Downloader>(videos, &list, &page);
        // Set after construction; each tutorial is stored as "<k>.mp4" in this folder, which is
        // the name file() builds.
        downloader->savePath = dir.path();
        return true;
    }
    // Zero based: row(0) is tutorial 1, while file(k) below counts from 1.
    QString row(int i) const { return list.item(i)->text(); }
    QString file(int k) const { return dir.filePath(QStringLiteral("%1.mp4").arg(k)); }
};

// Gives an empty array when the file is missing or cannot be opened, so comparing against an
// expected body fails cleanly, and comparing against an empty array stands for "nothing stored".
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestTutorialDownloader : public QObject {
    Q_OBJECT
private slots:
    void megabytes_data();
    void megabytes();
    void rowTextSequences_data();
    void rowTextSequences();
    void tutorialAddress();
    void chainStopsAtTheFirstFailure();
    void failuresStoreNothing_data();
    void failuresStoreNothing();
    void oneChainAtATime();
    void afterTheLastOnlyLogs();
    void hostileServersStoreNothing_data();
    void hostileServersStoreNothing();
    void sizeLimitBoundary_data();
    void sizeLimitBoundary();
};

void TestTutorialDownloader::megabytes_data()
{
    // Figures are bytes divided by 1048576, shown with two decimals and at least three integer
    // digits: 3670016 bytes is exactly 3.5 MB, giving "003.50"; 1023 bytes is about 0.001 MB,
    // giving "000.00"; 1200 MB keeps all four digits.
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << qint64(0) << "000.00";
    QTest::newRow("3.5 MB") << qint64(3670016) << "003.50";
    QTest::newRow("139.01 MB") << qint64(145762468) << "139.01";
    QTest::newRow("just under 1 KB") << qint64(1023) << "000.00";
    QTest::newRow("over 999 MB widens") << qint64(1048576) * 1200 << "1200.00";
}

void TestTutorialDownloader::megabytes()
{
    QFETCH(qint64, bytes);
    QTEST(Downloader::megabytesText(bytes), "text");
}

void TestTutorialDownloader::rowTextSequences_data()
{
    // Steps: "s" start, "p<bytes>" progress, "ok" success, "x" failure.
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("texts");
    // Each row text is the title, then "| ", then a status part; every step replaces only the
    // status part and keeps the title.
    const QString five = QStringLiteral("5. Multiple Screens");
    // 4456448 bytes is 4.25 MB and 20678115 bytes rounds to 19.72 MB, so the downloaded figure
    // reaches the stated size exactly.
    QTest::newRow("download with progress")
        << five << "19.72" << QStringList{"s", "p4456448", "p20678115", "ok"}
        << QStringList{"5. Multiple Screens| (downloading)", "5. Multiple Screens| 004.25/19.72 MB (downloading)",
                       "5. Multiple Screens| 019.72/19.72 MB (downloading)",
                       "5. Multiple Screens| 019.72/19.72 MB (downloaded)"};
    QTest::newRow("failure before any progress")
        << five << "19.72" << QStringList{"s", "x"}
        << QStringList{"5. Multiple Screens| (downloading)", "5. Multiple Screens| (failed)"};
    // Starting from a failed row must drop the old "(failed)" rather than add a second status
    // after it.
    QTest::newRow("second attempt after a failure")
        << "5. Multiple Screens| (failed)" << "19.72" << QStringList{"s", "p1048576", "ok"}
        << QStringList{"5. Multiple Screens| (downloading)", "5. Multiple Screens| 001.00/19.72 MB (downloading)",
                       "5. Multiple Screens| 001.00/19.72 MB (downloaded)"};
    QTest::newRow("second failure before any progress")
        << "5. Multiple Screens| (failed)" << "19.72" << QStringList{"s", "x"}
        << QStringList{"5. Multiple Screens| (downloading)", "5. Multiple Screens| (failed)"};
    QTest::newRow("failure after progress drops the figures")
        << five << "19.72" << QStringList{"s", "p4456448", "x"}
        << QStringList{"5. Multiple Screens| (downloading)", "5. Multiple Screens| 004.25/19.72 MB (downloading)",
                       "5. Multiple Screens| (failed)"};
    // The stated size is copied as given ("4.6", not "004.60"); only the downloaded figure is
    // padded and rounded.
    QTest::newRow("size text kept as written")
        << "4. Changing Color and Duration" << "4.6" << QStringList{"s", "p3670016"}
        << QStringList{"4. Changing Color and Duration| (downloading)",
                       "4. Changing Color and Duration| 003.50/4.6 MB (downloading)"};
}

void TestTutorialDownloader::rowTextSequences()
{
    QFETCH(QString, row);
    QFETCH(QString, size);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, texts);
    QString text = row;
    // Each step works on the text left by the previous step, and every intermediate text is
    // compared, so a mismatch points at the exact step; any step other than s, ok or x is read as
    // progress, with its byte count after the first character.
    for (int i = 0; i < steps.size(); ++i) {
        const QString& step = steps[i];
        if (step == QLatin1String("s"))
            text = Downloader::startText(text);
        else if (step == QLatin1String("ok"))
            text = Downloader::successText(text);
        else if (step == QLatin1String("x"))
            text = Downloader::failureText(text);
        else
            text = Downloader::progressText(text, step.mid(1).toLongLong(), size);
        QCOMPARE(text, texts[i]);
    }
}

void TestTutorialDownloader::tutorialAddress()
{
    // The tutorial path is appended to the base address; with a base that already has a path and a
    // trailing slash ("/mirror/"), that path is kept and no slash is doubled.
    QCOMPARE(Downloader::tutorialUrl(QUrl(QStringLiteral("http://127.0.0.1:8080")), 10),
             QUrl(QStringLiteral("http://127.0.0.1:8080/UpdateFiles/vumusermanuel/10.txt")));
    QCOMPARE(Downloader::tutorialUrl(QUrl(QStringLiteral("https://example.test/mirror/")), 1),
             QUrl(QStringLiteral("https://example.test/mirror/UpdateFiles/vumusermanuel/1.txt")));
}

void TestTutorialDownloader::chainStopsAtTheFirstFailure()
{
    Rig rig;
    QVERIFY(rig.start());
    // Tutorials 1 and 2 succeed, 3 answers 404, and 4 would succeed but must never be asked for,
    // because the chain stops at 3.
    rig.server.setResponse(tutorialPath(1), answer(200, body(1, 3670016)));
    rig.server.setResponse(tutorialPath(2), answer(200, body(2, 1000)));
    rig.server.setResponse(tutorialPath(3), answer(404, "no such tutorial"));
    rig.server.setResponse(tutorialPath(4), answer(200, body(4, 10)));
    QSignalSpy saved(rig.downloader.get(), &Downloader::fileDownloadedSuccessfully);

    rig.downloader->startDownload();
    QCOMPARE(rig.row(0), QStringLiteral("1. Welcome to Talumox| (downloading)"));
    // Waits up to 15 s for the single message that ends the chain; the 404 is reported as a lost
    // connection.
    QTRY_COMPARE_WITH_TIMEOUT(rig.prompter.messages.size(), 1, 15000);
    QCOMPARE(rig.prompter.messages,
             QStringList{QStringLiteral("The tutorial \u201C3. Playing Video Sources\u201D could not be downloaded: the "
                                        "Internet connection was lost.")});

    QCOMPARE(saved.count(), 2);
    QCOMPARE(readAll(rig.file(1)), body(1, 3670016));
    QCOMPARE(readAll(rig.file(2)), body(2, 1000));
    QVERIFY(!QFile::exists(rig.file(3)));
    QVERIFY(!QFile::exists(rig.file(4)));
    QCOMPARE(rig.row(0), QStringLiteral("1. Welcome to Talumox| 003.50/36.72 MB (downloaded)"));
    // 1000 bytes is below 0.005 MB, so a complete download still reads "000.00".
    QCOMPARE(rig.row(1), QStringLiteral("2. Adding Video Sources| 000.00/3.34 MB (downloaded)"));
    // The 404's own page was reported as progress before the failure; the stopped row
    // keeps none of it.
    QCOMPARE(rig.row(2), QStringLiteral("3. Playing Video Sources| (failed)"));
    QCOMPARE(rig.row(3), QStringLiteral("4. Changing Color and Duration"));
    // One page for each of the two stored tutorials.
    QCOMPARE(rig.page.totalPages(), 2);
    QVERIFY(!rig.downloader->isDownloading());
    // Exactly three requests, the last for tutorial 3: tutorial 4 was never requested.
    QCOMPARE(rig.server.requestCount(), 3);
    QCOMPARE(rig.server.requests().at(2).path, tutorialPath(3));
}

void TestTutorialDownloader::failuresStoreNothing_data()
{
    // Failure kinds: 0 answers 404; 1 closes without answering; 2 sends 20000 of the 50000 body
    // bytes; 3 puts a folder where 1.mp4 would go; 4 points savePath at a folder that does not
    // exist. An empty message checks only that one message arrived.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    const QString lost = QStringLiteral("The tutorial \u201C1. Welcome to Talumox\u201D could not be downloaded: the "
                                        "Internet connection was lost.");
    QTest::newRow("404") << 0 << lost;
    QTest::newRow("connection dropped") << 1 << lost;
    QTest::newRow("body cut short") << 2 << lost;
    QTest::newRow("file name taken by a folder") << 3 << "";
    QTest::newRow("folder missing") << 4 << "";
}

void TestTutorialDownloader::failuresStoreNothing()
{
    QFETCH(int, kind);
    QFETCH(QString, message);
    Rig rig;
    QVERIFY(rig.start());
    // Kinds 3 and 4 keep this full 200 answer, so the transfer itself succeeds and only storing
    // the file fails.
    HttpTestServer::Response r = answer(200, body(1, 50000));
    if (kind == 0)
        r = answer(404);
    else if (kind == 1)
        r.action = HttpTestServer::Action::DropConnection;
    else if (kind == 2)
        r.sendBodyBytes = 20000;
    else if (kind == 3)
        QVERIFY(QDir(rig.dir.path()).mkdir(QStringLiteral("1.mp4")));
    else
        rig.downloader->savePath = rig.dir.filePath(QStringLiteral("gone"));
    rig.server.setResponse(tutorialPath(1), r);
    rig.server.setResponse(tutorialPath(2), answer(200, body(2, 10)));
    QSignalSpy saved(rig.downloader.get(), &Downloader::fileDownloadedSuccessfully);

    rig.downloader->startDownload();
    QTRY_COMPARE_WITH_TIMEOUT(rig.prompter.messages.size(), 1, 15000);
    if (!message.isEmpty())
        QCOMPARE(rig.prompter.messages.first(), message);
    QVERIFY(rig.row(0).endsWith(QStringLiteral(" (failed)")));
    QVERIFY(!rig.row(0).contains(QStringLiteral("downloaded")));
    QCOMPARE(saved.count(), 0);
    QCOMPARE(rig.page.totalPages(), 0);
    // isFile rather than exists, because kind 3 leaves a folder with this very name.
    QVERIFY(!QFileInfo(rig.file(1)).isFile());
    QVERIFY(!QFile::exists(rig.file(2)));
    // A short pause lets a wrongly continued chain reach the server before the request list is
    // checked.
    QTest::qWait(50);
    // The chain stopped (a dropped connection is retried once by the network layer).
    for (const HttpTestServer::Request& request : rig.server.requests())
        QCOMPARE(request.path, tutorialPath(1));
}

void TestTutorialDownloader::oneChainAtATime()
{
    Rig rig;
    QVERIFY(rig.start());
    // The 300 ms delay keeps the first download running while the second start is tried; the 404
    // on tutorial 2 then ends the chain with one message.
    HttpTestServer::Response slow = answer(200, body(1, 4000));
    slow.delayMs = 300;
    rig.server.setResponse(tutorialPath(1), slow);
    rig.server.setResponse(tutorialPath(2), answer(404));
    rig.downloader->startDownload();
    QVERIFY(rig.downloader->isDownloading());
    // The window's scan sets the next entry back meanwhile; a second start is refused.
    rig.downloader->currentIndex = 0;
    rig.downloader->startDownload();
    QTRY_COMPARE_WITH_TIMEOUT(rig.prompter.messages.size(), 1, 15000);
    QCOMPARE(rig.server.requestCount(), 2);
    QCOMPARE(rig.server.requests().at(0).path, tutorialPath(1));
    QCOMPARE(rig.server.requests().at(1).path, tutorialPath(2));
    QCOMPARE(readAll(rig.file(1)), body(1, 4000));
    QCOMPARE(rig.row(0), QStringLiteral("1. Welcome to Talumox| 000.00/36.72 MB (downloaded)"));
}

void TestTutorialDownloader::afterTheLastOnlyLogs()
{
    Rig rig;
    QVERIFY(rig.start());
    // Index 4 is one past the last of the four videos (0 to 3), so startDownload has nothing left
    // to fetch.
    rig.downloader->currentIndex = 4;
    // QtTest fails the test if this debug line is never printed, so the log itself is checked too.
    QTest::ignoreMessage(QtDebugMsg, "All downloads finished!");
    rig.downloader->startDownload();
    QVERIFY(!rig.downloader->isDownloading());
    // Gives any stray request time to reach the server before requestCount is read.
    QTest::qWait(20);
    QCOMPARE(rig.server.requestCount(), 0);
    QCOMPARE(rig.row(3), QStringLiteral("4. Changing Color and Duration"));
}

namespace {
// Small limits keep the hostile cases fast: a cap of 65536 bytes and a stall timeout of 300 ms.
constexpr qint64 kTestLimit = 64 * 1024;
constexpr int kTestStallMs = 300;
} // namespace

void TestTutorialDownloader::hostileServersStoreNothing_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("action");
    QTest::addColumn<qint64>("statedLength");
    QTest::addColumn<int>("bodyBytes");     // the body the server has
    QTest::addColumn<int>("sendBodyBytes"); // of which it sends (-1: all)
    QTest::addColumn<QString>("message");
    using A = HttpTestServer::Action;
    const QString first = QStringLiteral("The tutorial \u201C1. Welcome to Talumox\u201D could not be downloaded: ");
    const QString lost = first + QStringLiteral("the Internet connection was lost.");
    // 2147483648 bytes is 2 × 1024³, shown as "2.0 GB". The server never sends its body, so the
    // refusal must come from the stated length alone.
    QTest::newRow("2 GB stated") << 200 << int(A::NeverAnswer) << qint64(2147483648LL) << 1000 << 1000
                                 << first + "the server announced 2.0 GB, more than the limit of 64.0 KB.";
    // One byte apart: as many decimals as tell them apart.
    QTest::newRow("true length over the limit") << 200 << int(A::Answer) << qint64(-1) << int(kTestLimit + 1) << -1
                                                << first + "the server announced 64.001 KB, more than the limit of "
                                                           "64.000 KB.";
    // With no length stated, the cap can only be applied while reading, once received bytes pass
    // 64 KB.
    QTest::newRow("body without end, no length") << 200 << int(A::EndlessBody) << qint64(-1) << 0 << -1
                                                 << first + "the server sent more than 64.0 KB.";
    // An endless body on a 404 ends as a plain lost connection, not as a size refusal.
    QTest::newRow("body without end on a 404") << 404 << int(A::EndlessBody) << qint64(-1) << 0 << -1 << lost;
    // Nothing arrives at all, so only the 300 ms stall limit can end this case.
    QTest::newRow("no answer") << 200 << int(A::NeverAnswer) << qint64(-1) << 0 << -1 << lost;
    // 30000 bytes are below the cap, so the stall ends it, and those partial bytes must not be
    // left on disk.
    QTest::newRow("stalls in the body") << 200 << int(A::NeverAnswer) << qint64(-1) << 50000 << 30000 << lost;
}

// Each refusal marks the row failed, leaves no file (nor a part of one) and stops the
// chain; the connection is closed.
void TestTutorialDownloader::hostileServersStoreNothing()
{
    QFETCH(int, status);
    QFETCH(int, action);
    QFETCH(qint64, statedLength);
    QFETCH(int, bodyBytes);
    QFETCH(int, sendBodyBytes);
    QFETCH(QString, message);
    Rig rig;
    QVERIFY(rig.start());
    rig.downloader->setLimits({kTestLimit, kTestStallMs});
    HttpTestServer::Response r = answer(status, body(1, bodyBytes));
    r.action = HttpTestServer::Action(action);
    r.statedLength = statedLength;
    r.sendBodyBytes = sendBodyBytes;
    rig.server.setResponse(tutorialPath(1), r);
    rig.server.setResponse(tutorialPath(2), answer(200, body(2, 10)));
    QSignalSpy saved(rig.downloader.get(), &Downloader::fileDownloadedSuccessfully);

    rig.downloader->startDownload();
    QTRY_COMPARE_WITH_TIMEOUT(rig.prompter.messages.size(), 1, 15000);
    QCOMPARE(rig.prompter.messages.first(), message);
    QVERIFY2(rig.row(0).endsWith(QStringLiteral(" (failed)")), qPrintable(rig.row(0)));
    QVERIFY(!rig.row(0).contains(QStringLiteral("downloaded")));
    QVERIFY(!rig.downloader->isDownloading());
    QCOMPARE(saved.count(), 0);
    QCOMPARE(rig.page.totalPages(), 0);
    // The listing includes hidden entries, so a partial or temporary file would also show up here.
    QCOMPARE(QDir(rig.dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    // The server's open connections must drop to zero, which shows the downloader closed the
    // socket rather than holding it on an endless or silent server.
    QTRY_COMPARE_WITH_TIMEOUT(rig.server.openConnections(), 0, 5000);
    for (const HttpTestServer::Request& request : rig.server.requests())
        QCOMPARE(request.path, tutorialPath(1));
}

void TestTutorialDownloader::sizeLimitBoundary_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("stated"); // sent with its Content-Length, or up to the close
    QTest::addColumn<bool>("stored");
    // A body of exactly the cap is accepted both with a stated length and when it ends at the
    // close; one byte more, with no stated length, is refused.
    QTest::newRow("at the limit, stated") << int(kTestLimit) << true << true;
    QTest::newRow("at the limit, to the close") << int(kTestLimit) << false << true;
    QTest::newRow("one byte over, to the close") << int(kTestLimit + 1) << false << false;
}

void TestTutorialDownloader::sizeLimitBoundary()
{
    QFETCH(int, size);
    QFETCH(bool, stated);
    QFETCH(bool, stored);
    Rig rig;
    QVERIFY(rig.start());
    rig.downloader->setLimits({kTestLimit, kTestStallMs});
    HttpTestServer::Response r = answer(200, body(1, size));
    // With no length, the body ends when the connection closes, so only the count of received
    // bytes can decide.
    r.omitLength = !stated;
    rig.server.setResponse(tutorialPath(1), r);
    // The 404 on tutorial 2 gives the single message the test waits on, even when tutorial 1 is
    // stored.
    rig.server.setResponse(tutorialPath(2), answer(404));
    rig.downloader->startDownload();
    QTRY_COMPARE_WITH_TIMEOUT(rig.prompter.messages.size(), 1, 15000);
    QCOMPARE(readAll(rig.file(1)), stored ? body(1, size) : QByteArray());
    QCOMPARE(rig.row(0).endsWith(QStringLiteral(" (downloaded)")), stored);
    // When stored, 1.mp4 must be the only file, with no leftover partial or hidden file beside it.
    QCOMPARE(QDir(rig.dir.path()).entryList(QDir::Files | QDir::Hidden), stored ? QStringList{"1.mp4"} : QStringList());
}

QTEST_MAIN(TestTutorialDownloader)
#include "tst_tutorialdownloader.moc"
