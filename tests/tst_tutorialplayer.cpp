// The tutorial player and the page field: keys and clicks on the field, the
// volume, and a real video file played by Qt Multimedia.
#include "HelpMenu/text_no.h"
#include "HelpMenu/videoplayer.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <opencv2/videoio.hpp>

namespace {

// A short MP4 (MPEG-4 part 2): 20 frames of 64 x 48 at 10 frames a second.
QString writeTutorial(const QString& dir, const QString& name)
{
    // Writes through OpenCV's FFmpeg backend with the mp4v codec; if the writer cannot open, the
    // empty string makes the caller's QVERIFY fail.
    const QString path = QDir(dir).filePath(name);
    cv::VideoWriter writer(path.toStdString(), cv::CAP_FFMPEG, cv::VideoWriter::fourcc('m', 'p', '4', 'v'), 10.0,
                           cv::Size(64, 48));
    if (!writer.isOpened())
        return QString();
    // 20 frames at 10 frames a second last 2 seconds, the 2000 ms that playsARealVideo waits for;
    // the first colour channel changes on every frame.
    for (int k = 0; k < 20; ++k)
        writer.write(cv::Mat(48, 64, CV_8UC3, cv::Scalar(10 * k, 100, 200)));
    writer.release();
    return path;
}

struct KeyCase {
    int page;
    int total;
    int caret;
    Qt::Key key;
    QString text;
};

} // namespace

class TestTutorialPlayer : public QObject {
    Q_OBJECT
private slots:
    void newFieldShowsZeroOfZero();
    void keys_data();
    void keys();
    void programTextIsNotAnEdit();
    void clicksKeepTheCaretAfterThePage_data();
    void clicksKeepTheCaretAfterThePage();
    void dragSelectsThePageDigits();
    void doubleClickOnTheTotal();
    void volume();
    void playsARealVideo();
    void missingFileIsReportedByThePlayer();
};

void TestTutorialPlayer::newFieldShowsZeroOfZero()
{
    Text_No field;
    // The page length counts the digits before the slash: 1 for "0/0" and 2 for "12/20".
    QCOMPARE(field.text(), QStringLiteral("0/0"));
    QCOMPARE(field.currentPageLength(), 1);
    field.setTotalPages(20);
    field.setCurrentPage(12);
    QCOMPARE(field.text(), QStringLiteral("12/20"));
    QCOMPARE(field.currentPageLength(), 2);
}

void TestTutorialPlayer::keys_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("keyText");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caretAfter");
    // Rows with end keep the caret where setCurrentPage leaves it, at the end of the whole text;
    // the others move it to caret first. The caret stays within the page digits, so from the end a
    // digit is added to the page ("3" becomes "35", caret 2) and Backspace removes the last page
    // digit ("/20", caret 0).
    const int end = -1; // the caret as setCurrentPage leaves it: at the end
    QTest::newRow("Right at the page's end") << 12 << 2 << int(Qt::Key_Right) << "" << "12/20" << 2;
    QTest::newRow("Delete at the page's end") << 12 << 2 << int(Qt::Key_Delete) << "" << "12/20" << 2;
    QTest::newRow("Left at 0") << 12 << 0 << int(Qt::Key_Left) << "" << "12/20" << 0;
    QTest::newRow("Backspace at 0") << 12 << 0 << int(Qt::Key_Backspace) << "" << "12/20" << 0;
    QTest::newRow("Right inside") << 12 << 1 << int(Qt::Key_Right) << "" << "12/20" << 2;
    QTest::newRow("Delete inside") << 12 << 1 << int(Qt::Key_Delete) << "" << "1/20" << 1;
    QTest::newRow("digit after the page") << 3 << 1 << int(Qt::Key_5) << "5" << "35/20" << 2;
    QTest::newRow("digit with the caret at the end") << 3 << end << int(Qt::Key_5) << "5" << "35/20" << 2;
    QTest::newRow("Backspace from the end deletes a page digit") << 3 << end << int(Qt::Key_Backspace) << ""
                                                                 << "/20" << 0;
    // Letters, the slash and the minus are refused; the text and the caret stay as they were.
    QTest::newRow("letter") << 3 << 1 << int(Qt::Key_A) << "a" << "3/20" << 1;
    QTest::newRow("slash") << 3 << 1 << int(Qt::Key_Slash) << "/" << "3/20" << 1;
    QTest::newRow("minus") << 3 << 1 << int(Qt::Key_Minus) << "-" << "3/20" << 1;
    // Home, End, Enter and Escape leave both the text and the caret unchanged.
    QTest::newRow("Home") << 12 << 1 << int(Qt::Key_Home) << "" << "12/20" << 1;
    QTest::newRow("End") << 12 << 1 << int(Qt::Key_End) << "" << "12/20" << 1;
    QTest::newRow("Enter") << 12 << 1 << int(Qt::Key_Return) << "\r" << "12/20" << 1;
    QTest::newRow("Escape") << 12 << 1 << int(Qt::Key_Escape) << "\x1b" << "12/20" << 1;
}

void TestTutorialPlayer::keys()
{
    QFETCH(int, page);
    QFETCH(int, caret);
    QFETCH(int, key);
    QFETCH(QString, keyText);
    Text_No field;
    field.setTotalPages(20);
    field.setCurrentPage(page);
    if (caret >= 0)
        field.setCursorPosition(caret);
    QSignalSpy edited(&field, &QLineEdit::textEdited);
    // Built by hand so that digit and control keys carry their text, as a real key press would.
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, keyText);
    QApplication::sendEvent(&field, &event);
    QTEST(field.text(), "text");
    QTEST(field.cursorPosition(), "caretAfter");
    QFETCH(QString, text);
    // Once QTEST has passed, text equals the field, so the spy must count one edit exactly when
    // the key changed the text away from "page/20", and none otherwise.
    QCOMPARE(edited.count(), text == field.text() && text != QStringLiteral("%1/20").arg(page) ? 1 : 0);
}

void TestTutorialPlayer::programTextIsNotAnEdit()
{
    Text_No field;
    QSignalSpy edited(&field, &QLineEdit::textEdited);
    // Text set by the program does not emit textEdited, unlike typing.
    field.setTotalPages(7);
    field.setCurrentPage(3);
    QCOMPARE(edited.count(), 0);
    QCOMPARE(field.cursorPosition(), 3); // at the end of "3/7"
    // Shortcuts never reach the field.
    QTest::keyClick(&field, Qt::Key_A, Qt::ControlModifier);
    QVERIFY(!field.hasSelectedText());
}

void TestTutorialPlayer::clicksKeepTheCaretAfterThePage_data()
{
    QTest::addColumn<int>("page");
    // 0.0 clicks at the text's start, 1.0 at its end.
    QTest::addColumn<double>("where"); // fraction of the text's width
    for (int page : {3, 12})
        for (double where : {0.0, 0.3, 0.6, 1.0})
            QTest::addRow("%d at %.1f", page, where) << page << where;
}

void TestTutorialPlayer::clicksKeepTheCaretAfterThePage()
{
    QFETCH(int, page);
    QFETCH(double, where);
    Text_No field;
    field.resize(120, 24);
    field.setTotalPages(20);
    field.setCurrentPage(page);
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    const int width = field.fontMetrics().horizontalAdvance(field.text());
    // The 4 pixel offset allows for the field's left margin before the text begins.
    const QPoint at(4 + static_cast<int>(where * width), field.height() / 2);
    QTest::mousePress(&field, Qt::LeftButton, {}, at);
    QTest::mouseRelease(&field, Qt::LeftButton, {}, at);
    // Wherever the click lands, the caret ends right after the page digits: position 2 for
    // "12/20", 1 for "3/20".
    QCOMPARE(field.cursorPosition(), field.currentPageLength());
}

void TestTutorialPlayer::dragSelectsThePageDigits()
{
    Text_No field;
    field.resize(120, 24);
    field.setTotalPages(20);
    field.setCurrentPage(12);
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    // Pressing near the start and dragging past the end of the text selects only the page digits,
    // never the slash or the total.
    QTest::mousePress(&field, Qt::LeftButton, {}, QPoint(6, 12));
    QMouseEvent move(QEvent::MouseMove, QPointF(80, 12), field.mapToGlobal(QPointF(80, 12)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&field, &move);
    QCOMPARE(field.selectedText(), QStringLiteral("12"));
    QCOMPARE(field.cursorPosition(), 2);
    QTest::mouseRelease(&field, Qt::LeftButton, {}, QPoint(80, 12));
    // Without the button held a move selects nothing.
    field.setCursorPosition(2);
    QApplication::sendEvent(&field, &move);
    QVERIFY(!field.hasSelectedText());
}

void TestTutorialPlayer::doubleClickOnTheTotal()
{
    Text_No field;
    field.resize(120, 24);
    field.setTotalPages(20);
    field.setCurrentPage(12);
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    // Aims 2 pixels before the end of the text, inside the total's digits.
    const int end = 4 + field.fontMetrics().horizontalAdvance(field.text()) - 2;
    QTest::mouseDClick(&field, Qt::LeftButton, {}, QPoint(end, 12));
    QCOMPARE(field.cursorPosition(), 0);
    QVERIFY(!field.hasSelectedText());
}

void TestTutorialPlayer::volume()
{
    VideoPlayer player;
    // Starts at half volume and unmuted; setVolume takes a percentage, so 99 becomes 0.99.
    QCOMPARE(player.audio()->volume(), 0.5f);
    QVERIFY(!player.audio()->isMuted());
    player.setVolume(99);
    QCOMPARE(player.audio()->volume(), 0.99f);
    player.setVolume(0);
    QCOMPARE(player.audio()->volume(), 0.0f);
}

void TestTutorialPlayer::playsARealVideo()
{
    QTemporaryDir dir;
    const QString file = writeTutorial(dir.path(), QStringLiteral("1.mp4"));
    QVERIFY(!file.isEmpty());
    VideoPlayer player;
    QMediaPlayer* media = player.getMediaPlayer();
    QSignalSpy errors(media, &QMediaPlayer::errorOccurred);
    player.openFile(file);
    QCOMPARE(media->source(), QUrl::fromLocalFile(file));
    // openFile only sets the source; playback does not start until play().
    QCOMPARE(media->playbackState(), QMediaPlayer::StoppedState); // opened, not played
    // Stops waiting as soon as an error arrives, so a failed load reports its error string instead
    // of running into the timeout.
    QTRY_VERIFY_WITH_TIMEOUT(media->mediaStatus() == QMediaPlayer::LoadedMedia || !errors.isEmpty(), 15000);
    QVERIFY2(errors.isEmpty(), qPrintable(media->errorString()));
    // 20 frames at 10 frames a second is 2000 ms.
    QTRY_COMPARE_WITH_TIMEOUT(media->duration(), qint64(2000), 15000);
    player.play();
    QTRY_VERIFY_WITH_TIMEOUT(media->position() > 0, 15000);
    player.pause();
    QCOMPARE(media->playbackState(), QMediaPlayer::PausedState);
    player.setPosition(1500);
    // Frames are 100 ms apart, so a seek to 1500 may land on an earlier frame; 1400 allows one
    // frame of slack.
    QTRY_VERIFY_WITH_TIMEOUT(media->position() >= 1400, 15000);
    player.stop();
    QCOMPARE(media->playbackState(), QMediaPlayer::StoppedState);
    QVERIFY(errors.isEmpty());
}

void TestTutorialPlayer::missingFileIsReportedByThePlayer()
{
    QTemporaryDir dir;
    VideoPlayer player;
    QSignalSpy errors(player.getMediaPlayer(), &QMediaPlayer::errorOccurred);
    // No such file exists in the new folder; the error is awaited from the media player's signal,
    // not checked from openFile.
    player.openFile(dir.filePath(QStringLiteral("7.mp4")));
    player.play();
    QTRY_VERIFY_WITH_TIMEOUT(!errors.isEmpty(), 15000);
}

QTEST_MAIN(TestTutorialPlayer)
#include "tst_tutorialplayer.moc"
