// The size the tutorial list states bounds the download: a body past it (plus one
// unit of the figure's last decimal) is refused, with or without a Content-Length,
// ended or endless: the row reads " (failed)" and no file, nor a part of one, stays.
// A body within it is stored as before.
#include "HelpMenu/downloader.h"
#include "HelpMenu/text_no.h"
#include "HelpMenu/tutorialtransfer.h"
#include "httptestserver.h"
#include "recordingprompter.h"

#include <QDir>
#include <QListWidget>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// "0.25" MB: the bound is 0.26 MB, rounded up to whole bytes.
const QString kListedSize = QStringLiteral("0.25");
constexpr qint64 kBound = 272630;
// Above the bound, so that only the list's size can stop the download.
constexpr qint64 kCeiling = 4 * 1024 * 1024;

QByteArray tutorialPath(int k)
{
    return QByteArray("/UpdateFiles/vumusermanuel/") + QByteArray::number(k) + ".txt";
}

QByteArray body(qint64 size)
{
    QByteArray bytes(size, '\0');
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 13 + 5) & 0xff);
    return bytes;
}

} // namespace

class TestTutorialSize : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    HttpTestServer m_server;
    QListWidget m_list;
    Text_No m_page;
    std::unique_ptr<RecordingPrompter> m_prompter;
    std::unique_ptr<Downloader> m_downloader;

    QString row() const { return m_list.item(0)->text(); }
    QStringList filesLeft() const
    {
        return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid() && m_server.listen()); }

    void init()
    {
        m_prompter = std::make_unique<RecordingPrompter>();
        m_list.clear();
        m_list.addItem(QStringLiteral("1. Welcome to Talumox"));
        m_list.addItem(QStringLiteral("2. Adding Video Sources"));
        m_page.setTotalPages(0);
        const QList<Downloader::Video> videos{{Downloader::tutorialUrl(m_server.url(), 1), kListedSize},
                                              {Downloader::tutorialUrl(m_server.url(), 2), kListedSize}};
        m_downloader = std::make_unique<Downloader>(videos, &m_list, &m_page);
        m_downloader->savePath = m_dir.path();
        m_downloader->setLimits({kCeiling, 5000});
        // The second tutorial is not there: the chain ends after the first.
        m_server.setResponse(tutorialPath(2), {404});
    }

    void cleanup()
    {
        m_downloader.reset();
        m_prompter.reset();
        for (const QString& name : filesLeft())
            QFile::remove(m_dir.filePath(name));
    }

    void theBound()
    {
        QCOMPARE(TutorialTransfer::listedBound(kListedSize), kBound);
        QCOMPARE(TutorialTransfer::listedBound(QStringLiteral("36.72")), qint64(38514197)); // 36.73 MB
        QCOMPARE(TutorialTransfer::listedBound(QStringLiteral("4.6")), qint64(4928308));    // 4.7 MB
        QCOMPARE(TutorialTransfer::listedBound(QStringLiteral("139")), qint64(140) * 1048576);
        for (const char* bad : {"", ".5", "5.", "-1", "1e3", "1,5", "12.34.5", "abc"})
            QCOMPARE(TutorialTransfer::listedBound(QString::fromLatin1(bad)), qint64(-1));
    }

    void pastTheListedSizeIsRefused_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<qint64>("bodyBytes");
        QTest::addColumn<bool>("stateLength");
        QTest::addColumn<QString>("message");
        using A = HttpTestServer::Action;
        // The tutorial by its title, the sizes in KB (one byte apart: to the byte's decimal).
        const QString first = QStringLiteral("The tutorial \u201C1. Welcome to Talumox\u201D could not be downloaded: ");
        const QString sent = first + QStringLiteral("the server sent more than 266.2 KB.");
        QTest::newRow("no length, no end") << int(A::EndlessBody) << qint64(0) << false << sent;
        QTest::newRow("no length, ends one byte past") << int(A::Answer) << kBound + 1 << false << sent;
        QTest::newRow("no length, ends far past") << int(A::Answer) << 3 * kBound << false << sent;
        QTest::newRow("stated past")
            << int(A::Answer) << kBound + 1 << true
            << first + QStringLiteral("the server announced 266.241 KB, more than the limit of 266.240 KB.");
    }

    void pastTheListedSizeIsRefused()
    {
        QFETCH(int, action);
        QFETCH(qint64, bodyBytes);
        QFETCH(bool, stateLength);
        QFETCH(QString, message);
        HttpTestServer::Response r;
        r.action = HttpTestServer::Action(action);
        r.body = body(bodyBytes);
        r.omitLength = !stateLength;
        m_server.setResponse(tutorialPath(1), r);
        QSignalSpy saved(m_downloader.get(), &Downloader::fileDownloadedSuccessfully);

        m_downloader->startDownload();
        QTRY_COMPARE_WITH_TIMEOUT(m_prompter->messages.size(), 1, 15000);
        QCOMPARE(m_prompter->messages.first(), message);
        QVERIFY2(row().endsWith(QStringLiteral(" (failed)")), qPrintable(row()));
        QVERIFY2(!row().contains(QStringLiteral("downloaded")), qPrintable(row()));
        QVERIFY(!m_downloader->isDownloading());
        QCOMPARE(saved.count(), 0);
        QCOMPARE(m_page.totalPages(), 0);
        QCOMPARE(filesLeft(), QStringList());
        QTRY_COMPARE_WITH_TIMEOUT(m_server.openConnections(), 0, 5000);
    }

    // Up to the bound, with or without a length, the tutorial is stored whole.
    void withinTheListedSizeIsStored_data()
    {
        QTest::addColumn<qint64>("bodyBytes");
        QTest::addColumn<bool>("stateLength");
        QTest::newRow("the listed size, stated") << qint64(262144) << true;
        QTest::newRow("the listed size, to the close") << qint64(262144) << false;
        QTest::newRow("at the bound, to the close") << kBound << false;
    }

    void withinTheListedSizeIsStored()
    {
        QFETCH(qint64, bodyBytes);
        QFETCH(bool, stateLength);
        HttpTestServer::Response r;
        r.body = body(bodyBytes);
        r.omitLength = !stateLength;
        m_server.setResponse(tutorialPath(1), r);
        QSignalSpy saved(m_downloader.get(), &Downloader::fileDownloadedSuccessfully);

        m_downloader->startDownload();
        QTRY_COMPARE_WITH_TIMEOUT(m_prompter->messages.size(), 1, 15000); // the 404 of the second
        QCOMPARE(saved.count(), 1);
        QVERIFY2(row().endsWith(QStringLiteral("/0.25 MB (downloaded)")), qPrintable(row()));
        QCOMPARE(m_page.totalPages(), 1);
        QCOMPARE(filesLeft(), QStringList{QStringLiteral("1.mp4")});
        QFile file(m_dir.filePath(QStringLiteral("1.mp4")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), body(bodyBytes));
    }
};

QTEST_MAIN(TestTutorialSize)
#include "tst_tutorialsize.moc"
