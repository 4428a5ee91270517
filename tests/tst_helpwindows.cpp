// The about box (its texts, the web-page button with and without a configured web
// site) and the loading window with its thread (shown on start, hidden by the GUI
// thread when the work ends or on Stop, labels centred by UpdateSize).
// Runs under ThreadSanitizer as well.
#include "HelpMenu/aboutwindow.h"
#include "Platform/serverconfig.h"
#include "Platform/webpageopener.h"
#include "MainWindow/loadingthread.h"
#include "MainWindow/loadingwindow.h"

#include "recordingprompter.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <atomic>

class TestHelpWindows : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void aboutBox();
    void aboutBoxOpensTheWebSite_data();
    void aboutBoxOpensTheWebSite();
    void loadingWindowFollowsItsWork();
    void loadingWindowWaitsForStop();
    void loadingWindowSize();
};

void TestHelpWindows::cleanup()
{
    qunsetenv(ServerConfig::kWebSiteEnv);
    // Passing an empty handler drops the recording lambda set by aboutBoxOpensTheWebSite, which
    // captures that test's local list by reference and must not outlive it.
    webpageopener::setHandler({});
}

void TestHelpWindows::aboutBox()
{
    AboutWindow about;
    // The window's texts and its 561 by 325 size are compared exactly, so a change to the form
    // shows up here.
    QCOMPARE(about.windowTitle(), QStringLiteral("Talumox VUM About "));
    QCOMPARE(about.size(), QSize(561, 325));
    QCOMPARE(about.findChild<QLabel*>("label_2")->text(), QStringLiteral("Version: 1.3.0-rv012"));
    QCOMPARE(about.findChild<QPushButton*>("pushButton")->text(), QStringLiteral("Open Web Page"));
    QVERIFY(!about.findChild<QLabel*>("logo")->pixmap().isNull());
    QVERIFY(!about.windowIcon().isNull());
    // Each label with text must be at least as wide as its size hint, so that no text is clipped;
    // the failing label's object name is printed.
    for (QLabel* label : about.findChildren<QLabel*>())
        if (!label->text().isEmpty())
            QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->objectName()));
}

void TestHelpWindows::aboutBoxOpensTheWebSite_data()
{
    QTest::addColumn<QByteArray>("site");
    QTest::addColumn<QStringList>("opened");
    QTest::addColumn<int>("messages");
    // A configured site gets "about-us" appended and opened with no message; an empty variable, or
    // the refused address (which differs from the configured one only in scheme and trailing
    // slash), opens nothing and raises exactly one message.
    QTest::newRow("configured") << QByteArray("https://www.example.org/") << QStringList{"https://www.example.org/about-us"} << 0;
    QTest::newRow("not configured") << QByteArray() << QStringList() << 1;
    QTest::newRow("refused address") << QByteArray("http://www.example.org") << QStringList() << 1;
}

void TestHelpWindows::aboutBoxOpensTheWebSite()
{
    QFETCH(QByteArray, site);
    QFETCH(QStringList, opened);
    QFETCH(int, messages);
    qputenv(ServerConfig::kWebSiteEnv, site);
    // The messages it collects while in scope are counted against the row's expected number.
    RecordingPrompter prompter;
    QStringList urls;
    // The handler records each URL handed to the opener and reports success, so the comparison
    // below sees exactly what the button asked to open.
    webpageopener::setHandler([&](const QUrl& url) {
        urls << url.toString();
        return true;
    });
    AboutWindow about;
    about.show();
    QTest::mouseClick(about.findChild<QPushButton*>("pushButton"), Qt::LeftButton);
    QCOMPARE(urls, opened);
    QCOMPARE(prompter.messages.size(), messages);
    // The about box stays open whether the page was opened or a message was shown.
    QVERIFY(about.isVisible());
}

void TestHelpWindows::loadingWindowFollowsItsWork()
{
    // The work spins until release is set, so the window checks below run while the work is
    // certainly still going.
    std::atomic<bool> release{false};
    std::atomic<bool> ran{false};
    LoadingThread loading;
    loading.setWork([&] {
        while (!release.load())
            QThread::yieldCurrentThread();
        ran = true;
    });
    loading.loadingWindow->setSubText(QStringLiteral("Opening project..."));
    // startLoading shows the window before the work ends, so the window is checked as visible
    // right after the call.
    loading.startLoading();
    QVERIFY(loading.loadingWindow->isVisible());
    QVERIFY(loading.loadingWindow->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(loading.loadingWindow->subText(), QStringLiteral("Opening project..."));
    // Releasing lets the work set ran and return; the 15 s timeout leaves room for slow sanitizer
    // runs.
    release = true;
    QTRY_VERIFY_WITH_TIMEOUT(!loading.isRunning(), 15000);
    QVERIFY(ran.load());
    // The window is hidden by the GUI thread, so the hide lands only when events are processed,
    // which QTRY_VERIFY does while it polls.
    QTRY_VERIFY(!loading.loadingWindow->isVisible());
}

void TestHelpWindows::loadingWindowWaitsForStop()
{
    // No work is set, so the thread keeps running until Stop is called.
    LoadingThread loading;
    loading.startLoading();
    QVERIFY(loading.isRunning());
    QVERIFY(loading.loadingWindow->isVisible());
    loading.Stop();
    QTRY_VERIFY_WITH_TIMEOUT(!loading.isRunning(), 15000);
    // As with finished work, the hide after Stop comes through the GUI thread's events.
    QTRY_VERIFY(!loading.loadingWindow->isVisible());
    // Again after a stop; the destructor stops a thread still waiting.
    loading.startLoading();
    // A second start after a stop must run the thread again.
    QVERIFY(loading.isRunning());
}

void TestHelpWindows::loadingWindowSize()
{
    LoadingWindow window;
    QCOMPARE(window.size(), QSize(321, 236));
    window.UpdateSize(QSize(800, 600));
    // UpdateSize takes the whole given size, placed at the origin.
    QCOMPARE(window.geometry(), QRect(0, 0, 800, 600));
    // Margins on both sides differ by at most the odd pixel.
    for (const char* name : {"gifLabel", "lbl_Title"}) {
        const QRect r = window.findChild<QLabel*>(name)->geometry();
        // QRect's right() is left() + width() - 1, hence the -1: a 200-pixel label at left 300 has
        // right 499 and a right margin of 800 - 1 - 499 = 300, equal to the left one.
        QVERIFY(qAbs(r.left() - (800 - 1 - r.right())) <= 1);
    }
    const QRect gif = window.findChild<QLabel*>("gifLabel")->geometry();
    const QRect title = window.findChild<QLabel*>("lbl_Title")->geometry();
    // The gif and the title are centred as a block: the gap above the gif and the gap below the
    // title may differ by one pixel, and the title sits below the gif.
    QVERIFY(qAbs(gif.top() - (600 - 1 - title.bottom())) <= 1);
    QVERIFY(title.top() > gif.bottom());
}

QTEST_MAIN(TestHelpWindows)
#include "tst_helpwindows.moc"
