// The tutorial window: scans of the tutorial folder (gaps, repeated showing),
// row clicks, typed pages, Next and Previous at the ends however a page was
// reached, "Download Tutorial" with and without work to do, a scan while a
// download runs, volume and time label, and a real tutorial played.
#include "HelpMenu/downloader.h"
#include "HelpMenu/text_no.h"
#include "HelpMenu/usermanuelwindow.h"
#include "HelpMenu/videoplayer.h"
#include "httptestserver.h"
#include "recordingprompter.h"

#include <QAudioOutput>
#include <QLabel>
#include <QListWidget>
#include <QMediaPlayer>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QtTest>
#include <opencv2/videoio.hpp>

#include <memory>

// The shown video widget's own window keeps a backing store that the media
// library never frees (tests/lsan.supp names it); its allocation is several
// frames deep in that library, so the leak checker needs whole stacks to see it.
extern "C" const char* __asan_default_options()
{
    // The sanitizer runtime reads this string as its default options before main runs. It turns
    // off fast unwinding on malloc, so every allocation keeps its full stack.
    return "fast_unwind_on_malloc=0";
}

namespace {

// This suffix is appended to a row's title when its tutorial file is present; tests compare whole
// row texts with it.
const QString kMark = QStringLiteral(" (downloaded)");

// A window whose Documents folder is a fresh temporary one.
struct WindowRig {
    // HOME points here, and the folder is removed when the rig is destroyed, taking the tutorial
    // folder with it.
    QTemporaryDir home;
    RecordingPrompter prompter;
    std::unique_ptr<UserManuelWindow> window;

    // Tests that download pass their server's URL; an empty URL means no server is configured (see
    // downloadButton).
    explicit WindowRig(const QUrl& base = QUrl(QStringLiteral("http://127.0.0.1:9")))
    {
        // HOME is set and XDG_CONFIG_HOME removed before the window is made, because the window's
        // folder, checked right after construction, lies under HOME's Documents.
        qputenv("HOME", home.path().toLocal8Bit());
        qunsetenv("XDG_CONFIG_HOME");
        window = std::make_unique<UserManuelWindow>(nullptr, base);
    }
    QString folder() const { return UserManuelWindow::tutorialFolder(); }
    // Each file is created empty, so a scan must go by the file name alone for the file to count
    // as a downloaded tutorial.
    void addFiles(std::initializer_list<int> numbers) const
    {
        for (int k : numbers) {
            QFile f(QDir(folder()).filePath(QStringLiteral("%1.mp4").arg(k)));
            // A failing QVERIFY here returns from addFiles only; the failure is recorded, but the
            // calling test goes on.
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
    }
    // findChild looks the widget up by object name and returns nullptr when no widget has that
    // name.
    template <class T> T* child(const char* name) const { return window->findChild<T*>(QString::fromLatin1(name)); }
    QListWidget* list() const { return child<QListWidget>("listWidget"); }
    QPushButton* button(const char* name) const { return child<QPushButton>(name); }
    Text_No* page() const { return window->pageField(); }
    // Only the file name is compared, such as "3.mp4", whatever folder the source lies in.
    QString source() const { return window->player()->getMediaPlayer()->source().fileName(); }
    // The keys go into the page field at its cursor position, so tests set the cursor first.
    void type(const QString& keys) const { QTest::keyClicks(page(), keys); }
};

} // namespace

class TestUserManuelWindow : public QObject {
    Q_OBJECT
private slots:
    void builtHiddenWithItsFolder();
    void noTutorials();
    void scanStopsAtTheFirstGap();
    void showingTwiceMarksOnce();
    void rowClicks();
    void typedPages();
    void nextAndPreviousStayWithinTheTable();
    void downloadButton();
    void scanDuringADownloadKeepsItsRowAndFile();
    void volumeTimeAndLayout();
    void playsARealTutorial();
};

// A new window stays hidden until showWindow, has already made its folder, lists all 20 titles,
// and shows 0/0 with the transport disabled.
void TestUserManuelWindow::builtHiddenWithItsFolder()
{
    WindowRig rig;
    QVERIFY(!rig.window->isVisible());
    QVERIFY(QFileInfo(rig.folder()).isDir());
    QCOMPARE(rig.folder(), QDir(rig.home.path()).filePath(QStringLiteral("Documents/TalumoxDoc/UserManual")));
    QCOMPARE(rig.window->windowTitle(), QStringLiteral("Talumox Vum Usage"));
    QCOMPARE(rig.list()->count(), 20);
    QCOMPARE(rig.list()->item(0)->text(), QStringLiteral("1. Welcome to Talumox"));
    QCOMPARE(rig.list()->item(19)->text(), QStringLiteral("20. Exporting to Animation"));
    QCOMPARE(rig.page()->text(), QStringLiteral("0/0"));
    for (const char* name : {"btn_Previous", "btn_PlayPause", "btn_Next"})
        QVERIFY(!rig.button(name)->isEnabled());
}

void TestUserManuelWindow::noTutorials()
{
    WindowRig rig;
    rig.window->showWindow();
    QVERIFY(rig.window->isVisible());
    QCOMPARE(rig.page()->text(), QStringLiteral("0/0"));
    for (int i = 0; i < 20; ++i)
        QVERIFY(!rig.list()->item(i)->text().contains(kMark));
    QVERIFY(!rig.button("btn_Next")->isEnabled());
    // The cursor is put after "0", so the digit would make "05/0"; with a total of 0 the typed
    // page is dropped.
    rig.page()->setCursorPosition(1);
    rig.type(QStringLiteral("5"));
    QCOMPARE(rig.page()->text(), QStringLiteral("0/0"));
    QVERIFY(rig.source().isEmpty());
}

// Files 1, 2 and 4 exist. The scan stops at the missing 3, so the total is 2 and row 4 gets no
// mark.
void TestUserManuelWindow::scanStopsAtTheFirstGap()
{
    WindowRig rig;
    rig.addFiles({1, 2, 4});
    rig.window->showWindow();
    QCOMPARE(rig.page()->text(), QStringLiteral("1/2"));
    QCOMPARE(rig.list()->item(0)->text(), QStringLiteral("1. Welcome to Talumox") + kMark);
    QCOMPARE(rig.list()->item(1)->text(), QStringLiteral("2. Adding Video Sources") + kMark);
    QCOMPARE(rig.list()->item(3)->text(), QStringLiteral("4. Changing Color and Duration"));
    QCOMPARE(rig.list()->currentRow(), 0);
    QCOMPARE(rig.source(), QStringLiteral("1.mp4"));
    // The first tutorial is loaded but not started.
    QCOMPARE(rig.window->player()->getMediaPlayer()->playbackState(), QMediaPlayer::StoppedState);
    QVERIFY(rig.button("btn_Next")->isEnabled());
    QVERIFY(rig.button("btn_PlayPause")->isEnabled());
    // White text is how an enabled transport button looks; compare the grey of a disabled one in
    // rowClicks.
    QCOMPARE(rig.button("btn_PlayPause")->styleSheet(), QStringLiteral("color:rgb(255,255,255);"));
    QVERIFY(!rig.button("btn_Previous")->isEnabled());
    QCOMPARE(rig.window->tutorialDownloader()->currentIndex, 2); // the next download is tutorial 3
}

// Closing and showing again scans a second time; the mark must not be appended to a row that
// already has it.
void TestUserManuelWindow::showingTwiceMarksOnce()
{
    WindowRig rig;
    rig.addFiles({1, 2});
    rig.window->showWindow();
    rig.window->close();
    rig.window->showWindow();
    QCOMPARE(rig.list()->item(1)->text(), QStringLiteral("2. Adding Video Sources") + kMark);
    QCOMPARE(rig.list()->item(2)->text(), QStringLiteral("3. Playing Video Sources"));
}

void TestUserManuelWindow::rowClicks()
{
    WindowRig rig;
    rig.addFiles({1, 2, 3});
    rig.window->showWindow();
    QListWidget* list = rig.list();
    // Beyond the downloaded ones: nothing.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(5)).center());
    QCOMPARE(rig.page()->text(), QStringLiteral("1/3"));
    QCOMPARE(rig.source(), QStringLiteral("1.mp4"));

    rig.button("btn_PlayPause")->click();
    QCOMPARE(rig.button("btn_PlayPause")->text(), QStringLiteral("Pause"));
    // Choosing another row while playing loads that tutorial stopped, and the button goes back to
    // "Play".
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
    QCOMPARE(rig.page()->text(), QStringLiteral("3/3"));
    QCOMPARE(rig.source(), QStringLiteral("3.mp4"));
    QCOMPARE(rig.button("btn_PlayPause")->text(), QStringLiteral("Play"));
    QVERIFY(rig.button("btn_Previous")->isEnabled());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    QCOMPARE(rig.page()->text(), QStringLiteral("1/3"));
    QVERIFY(!rig.button("btn_Previous")->isEnabled());
    QCOMPARE(rig.button("btn_Previous")->styleSheet(), QStringLiteral("color:rgb(120,120,120);"));
}

void TestUserManuelWindow::typedPages()
{
    WindowRig rig;
    for (int k = 1; k <= 20; ++k)
        rig.addFiles({k});
    rig.window->showWindow();
    // "3" then a 5 after it: 35 is beyond the total and becomes the last page.
    rig.page()->setCursorPosition(1);
    rig.type(QStringLiteral("3"));
    QCOMPARE(rig.page()->text(), QStringLiteral("13/20"));
    QCOMPARE(rig.source(), QStringLiteral("13.mp4"));
    rig.page()->setCurrentPage(3);
    rig.page()->setCursorPosition(1);
    rig.type(QStringLiteral("5"));
    QCOMPARE(rig.page()->text(), QStringLiteral("20/20"));
    QCOMPARE(rig.source(), QStringLiteral("20.mp4"));
    QCOMPARE(rig.list()->currentRow(), 19);
    QCOMPARE(rig.page()->currentPage(), 20);
    QVERIFY(rig.button("btn_Previous")->isEnabled());

    // Deleting the page digits opens nothing; a digit then opens that tutorial.
    rig.page()->setCurrentPage(7);
    rig.page()->setCursorPosition(1);
    // In "7/20" the Backspace removes the 7 and leaves "/20", and the source stays at 20.mp4 from
    // before.
    QTest::keyClick(rig.page(), Qt::Key_Backspace);
    QCOMPARE(rig.page()->text(), QStringLiteral("/20"));
    QCOMPARE(rig.source(), QStringLiteral("20.mp4"));
    rig.type(QStringLiteral("4"));
    QCOMPARE(rig.page()->text(), QStringLiteral("4/20"));
    QCOMPARE(rig.source(), QStringLiteral("4.mp4"));
    QCOMPARE(rig.list()->currentRow(), 3);
}

void TestUserManuelWindow::nextAndPreviousStayWithinTheTable()
{
    WindowRig rig;
    for (int k = 1; k <= 20; ++k)
        rig.addFiles({k});
    rig.window->showWindow();
    QPushButton* next = rig.button("btn_Next");
    QPushButton* previous = rig.button("btn_Previous");

    // Next from page 19 opens 20 and disables Next.
    rig.page()->setCursorPosition(1);
    // With "1/20" and the cursor after the 1, typing 9 makes page 19.
    rig.type(QStringLiteral("9"));
    QCOMPARE(rig.page()->currentPage(), 19);
    next->click();
    QCOMPARE(rig.page()->text(), QStringLiteral("20/20"));
    QCOMPARE(rig.source(), QStringLiteral("20.mp4"));
    QCOMPARE(rig.list()->currentRow(), 19);
    QVERIFY(!next->isEnabled());
    // The slot is called directly while its button is disabled; the page staying at 20 shows that
    // the slot itself stops at the end.
    QMetaObject::invokeMethod(rig.window.get(), "on_btn_Next_clicked");
    QCOMPARE(rig.page()->currentPage(), 20);

    // Previous enables Next again; from page 2 it opens 1 and disables itself.
    previous->click();
    QVERIFY(next->isEnabled());
    QCOMPARE(rig.source(), QStringLiteral("19.mp4"));
    QCOMPARE(rig.list()->currentRow(), 18);
    // From "19/20" with the cursor after both digits, two Backspaces leave "/20", and typing 2
    // gives page 2.
    rig.page()->setCursorPosition(2);
    QTest::keyClick(rig.page(), Qt::Key_Backspace);
    QTest::keyClick(rig.page(), Qt::Key_Backspace);
    rig.type(QStringLiteral("2"));
    previous->click();
    QCOMPARE(rig.page()->text(), QStringLiteral("1/20"));
    QCOMPARE(rig.source(), QStringLiteral("1.mp4"));
    QVERIFY(!previous->isEnabled());
    // The direct call at page 1 must leave both the page and the row at the first tutorial.
    QMetaObject::invokeMethod(rig.window.get(), "on_btn_Previous_clicked");
    QCOMPARE(rig.page()->currentPage(), 1);
    QCOMPARE(rig.list()->currentRow(), 0);

    // Page 20 reached by a row click leaves Next enabled; Next then stays at 20.
    QListWidget* list = rig.list();
    // Row 19 is scrolled into view first, because the click goes to the item's rectangle in the
    // viewport.
    list->scrollToItem(list->item(19));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(19)).center());
    QCOMPARE(rig.page()->currentPage(), 20);
    QVERIFY(next->isEnabled());
    next->click();
    QCOMPARE(rig.page()->currentPage(), 20);
    QCOMPARE(rig.list()->currentRow(), 19);
    QVERIFY(!next->isEnabled());

    // A scan selects page 1 and leaves Previous as it was: Previous stays at 1.
    previous->click();
    QVERIFY(previous->isEnabled());
    // Showing the window again scans and selects page 1 while Previous is still enabled; the next
    // press keeps page 1 and disables Previous.
    rig.window->showWindow();
    QCOMPARE(rig.page()->currentPage(), 1);
    previous->click();
    QCOMPARE(rig.page()->currentPage(), 1);
    QCOMPARE(rig.list()->currentRow(), 0);
    QVERIFY(!previous->isEnabled());
}

// "pushButton" is the Download Tutorial button. Each block is a case: nothing left to fetch, no
// server configured, and a real download.
void TestUserManuelWindow::downloadButton()
{
    {
        WindowRig rig;
        for (int k = 1; k <= 20; ++k)
            rig.addFiles({k});
        rig.button("pushButton")->click();
        QCOMPARE(rig.prompter.messages, QStringList{QStringLiteral("Tutorial already downloaded.")});
        QVERIFY(!rig.window->tutorialDownloader()->isDownloading());
    }
    {
        WindowRig rig{QUrl()};
        rig.button("pushButton")->click();
        QCOMPARE(rig.prompter.messages, QStringList{QStringLiteral("No download server is configured.")});
        QVERIFY(!rig.window->tutorialDownloader()->isDownloading());
    }
    HttpTestServer server;
    QVERIFY(server.listen());
    // Only 3.txt is answered, so a request for any other tutorial gets a 404 from the server.
    server.setResponse("/UpdateFiles/vumusermanuel/3.txt", {200, "third", {}, 0, HttpTestServer::Action::Answer, -1});
    WindowRig rig(server.url());
    rig.addFiles({1, 2, 4});
    // With 1, 2 and 4 present, the first request is for 3, the first tutorial missing.
    rig.button("pushButton")->click();
    QVERIFY(server.waitForRequests(1));
    QCOMPARE(server.requests().first().path, QByteArray("/UpdateFiles/vumusermanuel/3.txt"));
    // The saved tutorial raises the total and enables the transport; the chain goes on
    // with 4 (404 here) and stops with the message.
    QTRY_COMPARE_WITH_TIMEOUT(rig.prompter.messages.size(), 1, 15000);
    QCOMPARE(rig.page()->totalPages(), 3);
    QVERIFY(rig.button("btn_Next")->isEnabled());
    QVERIFY(rig.list()->item(2)->text().endsWith(kMark));
    QVERIFY(rig.list()->item(3)->text().endsWith(QStringLiteral(" (failed)")));
    QVERIFY(rig.source().isEmpty()); // nothing opened by a download
}

void TestUserManuelWindow::scanDuringADownloadKeepsItsRowAndFile()
{
    HttpTestServer server;
    QVERIFY(server.listen());
    // The 400 ms delay keeps the download of 3 running while the test scans and presses the button
    // again.
    HttpTestServer::Response third{200, QByteArray(300000, 'c'), {}, 0, HttpTestServer::Action::Answer, -1};
    third.delayMs = 400;
    server.setResponse("/UpdateFiles/vumusermanuel/3.txt", third);
    WindowRig rig(server.url());
    QFile two(QDir(rig.folder()).filePath(QStringLiteral("2.mp4")));
    rig.addFiles({1});
    // File 2 holds known bytes, so the end of the test can show that neither the scan nor the
    // download wrote over it.
    QVERIFY(two.open(QIODevice::WriteOnly) && two.write("second") == 6);
    two.close();
    rig.window->showWindow();
    rig.button("pushButton")->click();
    QVERIFY(server.waitForRequests(1));
    // While 3 runs: a scan, a second press.
    rig.window->showWindow();
    // A scan during the download leaves the downloader's next index at 2, the tutorial it is
    // fetching.
    QCOMPARE(rig.window->tutorialDownloader()->currentIndex, 2);
    // The second press starts no new request for 3: after the download ends, the only other
    // request is the one for 4.
    rig.button("pushButton")->click();
    QTRY_COMPARE_WITH_TIMEOUT(rig.prompter.messages.size(), 1, 15000); // 4 is not there: the chain ends
    QCOMPARE(server.requestCount(), 2);
    QCOMPARE(server.requests().at(1).path, QByteArray("/UpdateFiles/vumusermanuel/4.txt"));
    QFile saved(QDir(rig.folder()).filePath(QStringLiteral("3.mp4")));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), QByteArray(300000, 'c'));
    QVERIFY(two.open(QIODevice::ReadOnly));
    QCOMPARE(two.readAll(), QByteArray("second"));
    QCOMPARE(rig.list()->item(1)->text(), QStringLiteral("2. Adding Video Sources") + kMark);
    // The row keeps its size text. For example, 300000 bytes / 1048576 is about 0.286, shown as
    // 000.29 MB, with the mark at the end.
    QCOMPARE(rig.list()->item(2)->text(), QStringLiteral("3. Playing Video Sources| 000.29/6.91 MB (downloaded)"));
    QCOMPARE(rig.page()->totalPages(), 3);
    rig.window->close();
}

void TestUserManuelWindow::volumeTimeAndLayout()
{
    WindowRig rig;
    rig.window->showWindow();
    auto* volume = rig.child<QSlider>("sld_soudLevel");
    // The slider value 50 gives an audio volume of 0.5; at the slider's maximum the volume reads
    // 0.99, not 1.0.
    QCOMPARE(volume->value(), 50);
    QCOMPARE(rig.window->player()->audio()->volume(), 0.5f);
    volume->setValue(volume->maximum());
    QCOMPARE(rig.window->player()->audio()->volume(), 0.99f);

    auto* time = rig.child<QLabel>("lbl_currTime");
    QCOMPARE(time->text(), QStringLiteral("0:00 / 0.00"));
    // 75000 ms is 75 s, shown as 01:15; this format differs from the "0:00 / 0.00" shown before
    // any update.
    QMetaObject::invokeMethod(rig.window.get(), "updateLabel", Q_ARG(qint64, 75000));
    QCOMPARE(time->text(), QStringLiteral("01:15"));
    // updateSlider moves the position slider straight to the given value, here 42.
    QMetaObject::invokeMethod(rig.window.get(), "updateSlider", Q_ARG(qint64, 42));
    QCOMPARE(rig.child<QSlider>("horizontalSlider")->value(), 42);

    // 200 wider and 100 taller: the list, the player and the slider grow, the rest follows.
    rig.window->resize(1269, 700);
    // QTRY waits for the layout that follows the resize; the list's height then equals the
    // player's.
    QTRY_COMPARE(rig.list()->height(), 551);
    VideoPlayer* player = rig.window->player();
    QCOMPARE(player->geometry(), QRect(270, 89, 981, 551));
    // The page field is 59 wide and ends at 1182 + 59 = 1241, 10 short of the player's right edge
    // at 270 + 981 = 1251.
    QCOMPARE(rig.page()->geometry(), QRect(270 + 981 - 69, 65, 59, 24));
    // The button sits 10 below the player's bottom edge: 89 + 551 = 640, so y is 650.
    QCOMPARE(rig.button("pushButton")->y(), 89 + 551 + 10);
    auto* slider = rig.child<QSlider>("horizontalSlider");
    QCOMPARE(slider->geometry(), QRect(280, 650, 841, 20));
    // 981 / 2 is 490 in integer division, so m is 760 and Play/Pause sits at x = 720.
    const int m = 270 + 981 / 2;
    QCOMPARE(rig.button("btn_PlayPause")->pos(), QPoint(m - 40, 670));
    // The volume slider keeps 169 from the right edge: 1269 - 169 = 1100.
    QCOMPARE(volume->pos(), QPoint(1269 - 169, 670));
}

void TestUserManuelWindow::playsARealTutorial()
{
    // A real video, downloaded from the server and played through the window's
    // controls. The window stays hidden: a shown video surface keeps frames the
    // media pipeline never hands back before the process ends (a leak report).
    QTemporaryDir media;
    const QString made = QDir(media.path()).filePath(QStringLiteral("made.mp4"));
    // 15 frames at 10 frames per second make a 1.5 s video; the position slider's maximum of 1500
    // later shows this length in ms.
    cv::VideoWriter writer(made.toStdString(), cv::CAP_FFMPEG, cv::VideoWriter::fourcc('m', 'p', '4', 'v'), 10.0,
                           cv::Size(64, 48));
    QVERIFY(writer.isOpened());
    for (int k = 0; k < 15; ++k)
        writer.write(cv::Mat(48, 64, CV_8UC3, cv::Scalar(0, 10 * k, 200)));
    writer.release();
    QFile video(made);
    QVERIFY(video.open(QIODevice::ReadOnly));
    HttpTestServer server;
    QVERIFY(server.listen());
    // The server hands out the video's bytes as tutorial 1 under the .txt path, and the window
    // saves them as 1.mp4.
    server.setResponse("/UpdateFiles/vumusermanuel/1.txt",
                       {200, video.readAll(), {}, 0, HttpTestServer::Action::Answer, -1});
    WindowRig rig(server.url());
    rig.button("pushButton")->click();
    // The download of 2 gets a 404, which ends the chain with a single message.
    QTRY_COMPARE_WITH_TIMEOUT(rig.prompter.messages.size(), 1, 15000); // 2 is not there
    QVERIFY(rig.button("btn_Next")->isEnabled());

    // The page is 0 before the click; Next opens tutorial 1 and starts it at once, unlike a row
    // click or a scan.
    rig.button("btn_Next")->click(); // from page 0 to tutorial 1, played at once
    QCOMPARE(rig.page()->text(), QStringLiteral("1/1"));
    QCOMPARE(rig.source(), QStringLiteral("1.mp4"));
    QMediaPlayer* player = rig.window->player()->getMediaPlayer();
    QTRY_COMPARE_WITH_TIMEOUT(rig.child<QSlider>("horizontalSlider")->maximum(), 1500, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(player->position() > 0, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(rig.child<QSlider>("horizontalSlider")->value() > 0, 15000);
    // After the position moves, the time label is written by updateLabel in its "mm:ss" form,
    // beginning "00:".
    QTRY_COMPARE_WITH_TIMEOUT(rig.child<QLabel>("lbl_currTime")->text().left(3), QStringLiteral("00:"), 15000);
    rig.window->close();
    // Closing the window stops playback.
    QCOMPARE(player->playbackState(), QMediaPlayer::StoppedState);
}

QTEST_MAIN(TestUserManuelWindow)
#include "tst_usermanuelwindow.moc"
