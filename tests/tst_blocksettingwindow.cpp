// The block timing panel through its editors: binding, the time conversion, the
// correction rules of the start and end editors, the running time, and a block
// deleted while the panel is bound to it.
#include "VideoPlayer/blocksettingwindow.h"
#include "VideoPlayer/timelineedits.h"
#include "VideoPlayer/videoblockwindow.h"
#include "engine/model/pelkcore.h"

#include <QLabel>
#include <QTimeEdit>
#include <QtTest>

#include <limits>

namespace {

// Returns null when no child has that name; form checks all three names.
QTimeEdit* editor(BlockSettingWindow& panel, const QString& name)
{
    return panel.findChild<QTimeEdit*>(name);
}

// Reads the text of the duration label, which every test expects to exist.
QString durationText(BlockSettingWindow& panel)
{
    return panel.findChild<QLabel*>("lbl_VideoDuration")->text();
}

// Keys into one section of the editor, as a user gives them: '+' and '-' are the Up
// and Down arrows, a newline is Return, digits are typed over the selected section. The panel answers
// every change the editor reports.
void press(QTimeEdit* edit, QDateTimeEdit::Section section, const QString& keys)
{
    // Focus and the selected section decide where the key clicks land; Up and Down change only
    // that section.
    edit->setFocus();
    edit->setSelectedSection(section);
    for (const QChar key : keys) {
        if (key == QLatin1Char('+'))
            QTest::keyClick(edit, Qt::Key_Up);
        else if (key == QLatin1Char('-'))
            QTest::keyClick(edit, Qt::Key_Down);
        else if (key == QLatin1Char('\n'))
            QTest::keyClick(edit, Qt::Key_Return);
        else
            QTest::keyClicks(edit, QString(key));
        // A correction is shown once the editor is done with the key.
        QCoreApplication::processEvents();
    }
}

// Enters a whole time in one step (typing digits would pass through other times).
void enter(QTimeEdit* edit, const QTime& time)
{
    edit->setFocus();
    edit->setTime(time);
}

// Begin and end are written after setVideo, so they replace whatever setVideo left in them.
void fill(VideoBlockWindow& block, double duration, double begin, double end)
{
    block.setVideo(QStringLiteral("clip.mp4"), QStringLiteral("/m/clip.mp4"), QIcon(), duration);
    block.beginTime = begin;
    block.endTime = end;
}

} // namespace

class TestBlockSettingWindow : public QObject {
    Q_OBJECT
private slots:
    void form();
    void conversion_data();
    void conversion();
    void durationLabel_data();
    void durationLabel();
    void corrections_data();
    void corrections();
    void unboundPanelWritesNothing();
    void rebindingWritesNothing();
    void deletedBlockIsNeverWritten();
};

// Checks the panel's fixed size and layout. All three editors share one format, have no wrapping
// and span the whole day; only the running time is read-only.
void TestBlockSettingWindow::form()
{
    BlockSettingWindow panel;
    QCOMPARE(panel.size(), QSize(291, 141));
    QCOMPARE(durationText(panel), QStringLiteral("Video Duration: 0 s"));
    for (const char* name : {"tEdit_Start", "tEdit_End", "tEdit_CurrTime"}) {
        QTimeEdit* edit = editor(panel, name);
        QVERIFY(edit);
        QCOMPARE(edit->displayFormat(), QStringLiteral("HH:mm:ss"));
        QVERIFY(!edit->wrapping());
        QCOMPARE(edit->minimumTime(), QTime(0, 0));
        QCOMPARE(edit->maximumTime(), QTime(23, 59, 59, 999));
    }
    QVERIFY(editor(panel, "tEdit_CurrTime")->isReadOnly());
    QVERIFY(!editor(panel, "tEdit_Start")->isReadOnly());
    QCOMPARE(editor(panel, "tEdit_Start")->geometry(), QRect(10, 60, 131, 25));
    QCOMPARE(editor(panel, "tEdit_End")->geometry(), QRect(10, 110, 131, 25));
    QCOMPARE(editor(panel, "tEdit_CurrTime")->geometry(), QRect(150, 60, 131, 25));
}

void TestBlockSettingWindow::conversion_data()
{
    QTest::addColumn<double>("seconds");
    // Each row gives seconds passed to setCurrTime and the text expected in the running time
    // editor.
    QTest::addColumn<QString>("shown"); // empty: not a time, the editor keeps what it showed

    QTest::newRow("zero") << 0.0 << "00:00:00";
    QTest::newRow("fraction cut") << 12.7 << "00:00:12";
    // 3725.9 s is 3600 + 120 + 5.9, and the fraction is cut, which gives 01:02:05.
    QTest::newRow("hours minutes seconds") << 3725.9 << "01:02:05";
    QTest::newRow("last second of the day") << 86399.99 << "23:59:59";
    QTest::newRow("24 hours") << 86400.0 << "";
    QTest::newRow("past 24 hours") << 100000.0 << "";
    // −0.5 still shows 00:00:00 while −1.0 is refused, so the fraction is cut toward zero before
    // the range check.
    QTest::newRow("small negative") << -0.5 << "00:00:00";
    QTest::newRow("negative second") << -1.0 << "";
    QTest::newRow("huge") << 1e300 << "";
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "";
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << "";
}

void TestBlockSettingWindow::conversion()
{
    QFETCH(double, seconds);
    QFETCH(QString, shown);
    BlockSettingWindow panel;
    QTimeEdit* current = editor(panel, "tEdit_CurrTime");
    // A known time first, so that a refused value can be seen as 00:01:01 left in place.
    panel.setCurrTime(61.0);
    QCOMPARE(current->text(), QStringLiteral("00:01:01"));
    panel.setCurrTime(seconds);
    QCOMPARE(current->text(), shown.isEmpty() ? QStringLiteral("00:01:01") : shown);
    // For accepted values, the round trip through toTime and toSeconds gives the whole seconds of
    // the shown text; 12.7 gives 12.
    if (!shown.isEmpty())
        QCOMPARE(BlockSettingWindow::toSeconds(BlockSettingWindow::toTime(seconds)),
                 double(QTime(0, 0).secsTo(QTime::fromString(shown, "HH:mm:ss"))));
}

void TestBlockSettingWindow::durationLabel_data()
{
    QTest::addColumn<double>("duration");
    QTest::addColumn<QString>("label");
    // The label shows up to six significant digits, so 12.345678 becomes 12.3457, and a million is
    // shown as 1e+06.
    QTest::newRow("whole") << 120.0 << "Video Duration: 120 s";
    QTest::newRow("one decimal") << 12.7 << "Video Duration: 12.7 s";
    QTest::newRow("six digits") << 12.345678 << "Video Duration: 12.3457 s";
    QTest::newRow("a million") << 1e6 << "Video Duration: 1e+06 s";
    QTest::newRow("zero") << 0.0 << "Video Duration: 0 s";
}

void TestBlockSettingWindow::durationLabel()
{
    QFETCH(double, duration);
    QFETCH(QString, label);
    VideoBlockWindow block;
    fill(block, duration, 0, duration);
    BlockSettingWindow panel;
    panel.SetParams(&block);
    QCOMPARE(durationText(panel), label);
    // Binding does not change the block's duration.
    QCOMPARE(block.VideoDuration.load(), duration);
}

void TestBlockSettingWindow::corrections_data()
{
    // Each row holds the block's duration, begin and end, then the editor, section and keys, then
    // the text expected afterwards and the begin and end stored in the block.
    QTest::addColumn<double>("duration");
    QTest::addColumn<double>("begin");
    QTest::addColumn<double>("end");
    QTest::addColumn<QString>("editorName");
    QTest::addColumn<int>("section");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<double>("storedBegin");
    QTest::addColumn<double>("storedEnd");

    const int h = QDateTimeEdit::HourSection;
    const int m = QDateTimeEdit::MinuteSection;
    const int s = QDateTimeEdit::SecondSection;
    // Up makes the end 13 s, which is past the 12.7 s duration, so it falls back to the whole part
    // of the duration, 12 s.
    QTest::newRow("end past a 12.7 s item goes back to whole end")
        << 12.7 << 0.0 << 12.7 << "tEdit_End" << s << "+" << "00:00:12" << 0.0 << 12.0;
    // Typing 40 into the seconds of a 10 s start gives 40 s, past the 30 s end, so the start
    // becomes 30.
    QTest::newRow("typed start past end takes end")
        << 60.0 << 10.0 << 30.0 << "tEdit_Start" << s << "40" << "00:00:30" << 30.0 << 30.0;
    // Typing 5 and Return gives an end of 5 s, below start + 1 = 11 s, so the end takes the start,
    // 10 s.
    QTest::newRow("typed end before start + 1 takes start")
        << 60.0 << 10.0 << 30.0 << "tEdit_End" << s << "5\n" << "00:00:10" << 10.0 << 10.0;
    // Minute up turns a 10 s start into 70 s, past the 60 s duration, so the start goes back to 0.
    QTest::newRow("start past duration goes to zero")
        << 60.0 << 10.0 << 30.0 << "tEdit_Start" << m << "+" << "00:00:00" << 0.0 << 30.0;
    QTest::newRow("typed start within window")
        << 60.0 << 10.0 << 30.0 << "tEdit_Start" << s << "20" << "00:00:20" << 20.0 << 30.0;
    QTest::newRow("end within window")
        << 60.0 << 10.0 << 30.0 << "tEdit_End" << s << "-" << "00:00:29" << 10.0 << 29.0;
    // The first Down gives 11 s, which equals start + 1 and is kept; the second gives 10 s, which
    // is below it, so the end takes the start, 10 s.
    QTest::newRow("end down to start + 1, then once more")
        << 60.0 << 10.0 << 12.0 << "tEdit_End" << s << "--" << "00:00:10" << 10.0 << 10.0;
    // Up thrice gives 29 s, then 30 s, which equals the end and is kept, then 31 s, which is past
    // the end, so the start falls back to 30 s.
    QTest::newRow("start up to end, then past it")
        << 60.0 << 28.0 << 30.0 << "tEdit_Start" << s << "+++" << "00:00:30" << 30.0 << 30.0;
    // The end is shown as 00:01:40, the whole part of 100.6 s; Up gives 101 s, past the duration,
    // so the end falls back to 100 s.
    QTest::newRow("end past a fractional duration")
        << 100.6 << 0.0 << 100.6 << "tEdit_End" << s << "+" << "00:01:40" << 0.0 << 100.0;
    // The hour section counts in hours: one Up on a start of 0 gives 3600 s, which is within 7200
    // s.
    QTest::newRow("hours count")
        << 7200.0 << 0.0 << 7200.0 << "tEdit_Start" << h << "+" << "01:00:00" << 3600.0 << 7200.0;
}

void TestBlockSettingWindow::corrections()
{
    QFETCH(double, duration);
    QFETCH(double, begin);
    QFETCH(double, end);
    QFETCH(QString, editorName);
    QFETCH(int, section);
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    QFETCH(double, storedBegin);
    QFETCH(double, storedEnd);

    VideoBlockWindow block;
    fill(block, duration, begin, end);
    BlockSettingWindow panel;
    // Key clicks need a shown window, so the test waits for it before binding.
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    panel.SetParams(&block);
    // Binding writes nothing.
    QCOMPARE(block.beginTime.load(), begin);
    QCOMPARE(block.endTime.load(), end);

    press(editor(panel, editorName), QDateTimeEdit::Section(section), keys);
    QCOMPARE(editor(panel, editorName)->text(), shown);
    QCOMPARE(block.beginTime.load(), storedBegin);
    QCOMPARE(block.endTime.load(), storedEnd);
    // No correction changes the duration.
    QCOMPARE(block.VideoDuration.load(), duration);
}

// Without SetParams, edits change only the editors: the block keeps 10 and 30 s and the label
// keeps 0 s.
void TestBlockSettingWindow::unboundPanelWritesNothing()
{
    VideoBlockWindow block;
    fill(block, 60, 10, 30);
    BlockSettingWindow panel;
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    enter(editor(panel, "tEdit_Start"), QTime(0, 0, 20));
    press(editor(panel, "tEdit_End"), QDateTimeEdit::SecondSection, "-");
    QCOMPARE(editor(panel, "tEdit_Start")->text(), QStringLiteral("00:00:20"));
    QCOMPARE(block.beginTime.load(), 10.0);
    QCOMPARE(block.endTime.load(), 30.0);
    QCOMPARE(durationText(panel), QStringLiteral("Video Duration: 0 s"));
    QVERIFY(!panel.boundBlock());
}

void TestBlockSettingWindow::rebindingWritesNothing()
{
    VideoBlockWindow a;
    VideoBlockWindow b;
    fill(a, 60, 10, 30);
    fill(b, 12.7, 2, 9);
    BlockSettingWindow panel;
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    // Binding twice writes neither block, and the editors and label show the values of the block
    // bound last.
    panel.SetParams(&a);
    panel.SetParams(&b);
    QCOMPARE(a.beginTime.load(), 10.0);
    QCOMPARE(a.endTime.load(), 30.0);
    QCOMPARE(b.beginTime.load(), 2.0);
    QCOMPARE(b.endTime.load(), 9.0);
    QCOMPARE(editor(panel, "tEdit_Start")->text(), QStringLiteral("00:00:02"));
    QCOMPARE(editor(panel, "tEdit_End")->text(), QStringLiteral("00:00:09"));
    QCOMPARE(durationText(panel), QStringLiteral("Video Duration: 12.7 s"));

    // Edits reach the block bound last only.
    enter(editor(panel, "tEdit_End"), QTime(0, 0, 12));
    QCOMPARE(b.endTime.load(), 12.0);
    QCOMPARE(a.endTime.load(), 30.0);
}

// One layer holds two blocks; the first is bound and then deleted while bound. The panel must drop
// it, ignore later edits and bind again normally.
void TestBlockSettingWindow::deletedBlockIsNeverWritten()
{
    PelkCore pelkcore;
    QWidget timeline;
    PelkCore::VideoEditItem layer;
    layer.selectedWindowIndex = {-1};
    pelkcore.videoEditItems.append(layer);
    VideoBlockWindow* first = TimelineEdits::appendBlock(pelkcore, 0, &timeline);
    VideoBlockWindow* second = TimelineEdits::appendBlock(pelkcore, 0, &timeline);
    fill(*first, 60, 10, 30);
    fill(*second, 60, 10, 30);

    BlockSettingWindow panel;
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    panel.SetParams(first);
    // Position (0, 0) is the first block, the one appended first to layer 0.
    QVERIFY(TimelineEdits::deleteBlock(pelkcore, QPoint(0, 0)));
    // Runs the deferred deletion now, so the block is really gone before the panel is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!panel.boundBlock());
    QCOMPARE(durationText(panel), QStringLiteral("Video Duration: 0 s"));

    // Under AddressSanitizer a write through a stale pointer would end the test here.
    press(editor(panel, "tEdit_Start"), QDateTimeEdit::SecondSection, "+");
    press(editor(panel, "tEdit_End"), QDateTimeEdit::SecondSection, "+");
    // The remaining block is not written by the unbound panel's edits.
    QCOMPARE(second->beginTime.load(), 10.0);
    QCOMPARE(second->endTime.load(), 30.0);

    // It binds again as before.
    panel.SetParams(second);
    press(editor(panel, "tEdit_Start"), QDateTimeEdit::SecondSection, "+");
    // After rebinding, Up on the seconds raises the start from 10 to 11 s.
    QCOMPARE(second->beginTime.load(), 11.0);
}

QTEST_MAIN(TestBlockSettingWindow)
#include "tst_blocksettingwindow.moc"
