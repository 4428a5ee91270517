// The colour operations panel through its boxes, sliders and check boxes: binding,
// the box-to-slider clamping, the white-channel switch, the global switch and a
// block deleted while the panel is bound to it.
#include "VideoPlayer/timelineedits.h"
#include "VideoPlayer/videoblockwindow.h"
#include "VideoPlayer/videosettingwindow.h"
#include "engine/model/pelkcore.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QtTest>

namespace {

template <typename T>
T* child(QWidget& panel, const QString& name)
{
    // findChild searches all descendants by object name, and qFatal ends the whole run if the name
    // is missing, so a renamed widget fails loudly instead of dereferencing null.
    T* w = panel.findChild<T*>(name);
    if (!w)
        qFatal("no %s", qPrintable(name));
    return w;
}

// Types over the box's whole text, as a user does after selecting it all.
void typeInto(QLineEdit* box, const QString& text)
{
    // Focus comes first and selectAll second so the keys replace the current text; without the
    // selection "42" typed into a box showing "0" would give "042" or "420".
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
}

void clickBox(QCheckBox* box)
{
    // Clicks near the left edge at half the height, where the check indicator sits, so the box
    // toggles through the same mouse path a user takes.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

// Writes the block's atomics directly, not through the panel, so the tests control what a later
// SetParams has to display.
void setColours(VideoBlockWindow& block, int contrast, int r, int g, int b, int w, bool ownWhite)
{
    block.Contrast = contrast;
    block.AppendedR = r;
    block.AppendedG = g;
    block.AppendedB = b;
    block.AppendenW = w;
    block.whiteChannelState = ownWhite;
}

// One panel row: its text box, its slider and a pointer-to-member to the block field the row
// edits, so a test can pick up a row's field with block.*row.field.
struct Row {
    const char* box;
    const char* slider;
    std::atomic<int> VideoBlockWindow::*field;
};

// The order is relied on: bindingShowsValuesAndWritesNothing compares kRows[i] against an expected
// array in this same brightness, red, green, blue, white order.
const Row kRows[] = {
    {"txt_brightness", "sld_Contrast", &VideoBlockWindow::Contrast},
    {"txt_red", "sld_Red", &VideoBlockWindow::AppendedR},
    {"txt_green", "sld_Green", &VideoBlockWindow::AppendedG},
    {"txt_blue", "sld_Blue", &VideoBlockWindow::AppendedB},
    {"txt_white", "sld_White", &VideoBlockWindow::AppendenW},
};

// Linear search by box name; an unknown name stops the run through qFatal, which does not return.
const Row& rowOf(const QString& box)
{
    for (const Row& row : kRows) {
        if (box == QLatin1String(row.box))
            return row;
    }
    qFatal("no row %s", qPrintable(box));
}

} // namespace

class TestVideoSettingWindow : public QObject {
    Q_OBJECT
private slots:
    void form();
    void bindingShowsValuesAndWritesNothing();
    void boxTyping_data();
    void boxTyping();
    void boxValue_data();
    void boxValue();
    void sliderKeysWriteField();
    void whiteChannelBox();
    void colourOperationsSwitch();
    void unboundPanelWritesNothing();
    void deletedBlockIsNeverWritten();
};

// The default, unbound state: operations off, so every slider is disabled and reads 0, and the
// auto-white box starts checked; only the white slider has 0 as its minimum.
void TestVideoSettingWindow::form()
{
    std::atomic<bool> enabled{false};
    VideoSettingWindow panel(&enabled);
    QCOMPARE(panel.size(), QSize(291, 141));
    QVERIFY(!child<QCheckBox>(panel, "cbox_ColorOperations")->isChecked());
    QCOMPARE(child<QCheckBox>(panel, "cbox_ColorOperations")->text(), QStringLiteral("Enable Color Operations"));
    QVERIFY(child<QCheckBox>(panel, "cbox_WhiteChannel")->isChecked());
    QCOMPARE(child<QCheckBox>(panel, "cbox_WhiteChannel")->text(), QStringLiteral("Auto White Ch."));
    QCOMPARE(child<QLabel>(panel, "lbl_Contrast")->text(), QStringLiteral("Brightness"));
    for (const Row& row : kRows) {
        QSlider* slider = child<QSlider>(panel, row.slider);
        QVERIFY(!slider->isEnabled());
        QCOMPARE(slider->value(), 0);
        QCOMPARE(slider->maximum(), 255);
        QCOMPARE(slider->minimum(), QLatin1String(row.slider) == QLatin1String("sld_White") ? 0 : -255);
        QCOMPARE(child<QLineEdit>(panel, row.box)->text(), QStringLiteral("0"));
    }
}

// Binding one block and then another must only read from them: both keep their values and the
// panel shows the second one.
void TestVideoSettingWindow::bindingShowsValuesAndWritesNothing()
{
    std::atomic<bool> enabled{false};
    VideoSettingWindow panel(&enabled);
    VideoBlockWindow a;
    VideoBlockWindow b;
    setColours(a, 10, 20, 30, 40, 50, false);
    setColours(b, -100, 200, -255, 255, 128, true);

    panel.SetParams(&a);
    panel.SetParams(&b);
    QCOMPARE(a.Contrast.load(), 10);
    QCOMPARE(a.AppendedR.load(), 20);
    QCOMPARE(a.AppendenW.load(), 50);
    QVERIFY(!a.whiteChannelState.load());
    QCOMPARE(b.Contrast.load(), -100);
    QCOMPARE(b.AppendedB.load(), 255);
    QCOMPARE(b.AppendenW.load(), 128);
    QVERIFY(b.whiteChannelState.load());

    // Block b's values in kRows order, so each index lines up with that row's slider and box.
    const int expected[] = {-100, 200, -255, 255, 128};
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(child<QSlider>(panel, kRows[i].slider)->value(), expected[i]);
        QCOMPARE(child<QLineEdit>(panel, kRows[i].box)->text(), QString::number(expected[i]));
    }
    // The block's own white: the box unchecked, the white row usable.
    QVERIFY(!child<QCheckBox>(panel, "cbox_WhiteChannel")->isChecked());
    QVERIFY(child<QSlider>(panel, "sld_White")->isEnabled());
    // An enabled row's label is drawn white; a disabled one is grey, as whiteChannelBox shows.
    QCOMPARE(child<QLabel>(panel, "lbl_White")->styleSheet(), QStringLiteral("color:rgb(255,255,255);"));
    QCOMPARE(panel.boundBlock(), &b);
}

// The rows imply the box is rewritten only when the slider value changes. For example "abc" over
// 40: "a" gives 0, so the slider moves and the box becomes "0". Then "0b" and "0bc" still give 0,
// nothing moves, and the text stays. A lone "-" is kept at 0 but replaced by "0" from 9. For
// white, "-5" clamps to 0, which is unchanged, so the box keeps "-5".
void TestVideoSettingWindow::boxTyping_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("before");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("boxText");

    QTest::newRow("red below range") << "txt_red" << 0 << "-300" << -255 << "-255";
    QTest::newRow("red not a number") << "txt_red" << 40 << "abc" << 0 << "0bc";
    QTest::newRow("brightness above range") << "txt_brightness" << 0 << "300" << 255 << "255";
    QTest::newRow("green within") << "txt_green" << 0 << "42" << 42 << "42";
    QTest::newRow("blue lone minus, slider at 0") << "txt_blue" << 0 << "-" << 0 << "-";
    QTest::newRow("blue lone minus, slider elsewhere") << "txt_blue" << 9 << "-" << 0 << "0";
    QTest::newRow("white above range") << "txt_white" << 0 << "300" << 255 << "255";
    QTest::newRow("white negative") << "txt_white" << 0 << "-5" << 0 << "-5";
    QTest::newRow("white within") << "txt_white" << 0 << "77" << 77 << "77";
}

// The panel is shown and exposed so the line edit can take focus and receive key events.
void TestVideoSettingWindow::boxTyping()
{
    QFETCH(QString, box);
    QFETCH(int, before);
    QFETCH(QString, typed);
    QFETCH(int, value);
    QFETCH(QString, boxText);

    std::atomic<bool> enabled{false};
    VideoSettingWindow panel(&enabled);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    VideoBlockWindow block;
    const Row& row = rowOf(box);
    // The field is set before binding so the slider starts at "before", which decides whether the
    // first keystroke moves it.
    block.*row.field = before;
    panel.SetParams(&block);

    // The colour sliders are disabled (operations off): the boxes still work.
    typeInto(child<QLineEdit>(panel, box), typed);
    QCOMPARE(child<QSlider>(panel, row.slider)->value(), value);
    QCOMPARE((block.*row.field).load(), value);
    QCOMPARE(child<QLineEdit>(panel, box)->text(), boxText);
}

// boxValue parses and clamps to [low, 255]. Text that fails to parse gives 0: empty, the 23-digit
// run and "1.5". A parseable number out of range clamps, so 9999999999 gives 255 and -9999999999
// gives -255.
void TestVideoSettingWindow::boxValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("value");
    QTest::newRow("plain") << "12" << -255 << 12;
    QTest::newRow("empty") << "" << -255 << 0;
    QTest::newRow("overflowing digits") << "99999999999999999999999" << -255 << 0;
    QTest::newRow("huge but a number") << "9999999999" << -255 << 255;
    QTest::newRow("very negative") << "-9999999999" << -255 << -255;
    QTest::newRow("fraction") << "1.5" << -255 << 0;
    QTest::newRow("negative for white") << "-1" << 0 << 0;
}

void TestVideoSettingWindow::boxValue()
{
    QFETCH(QString, text);
    QFETCH(int, low);
    QFETCH(int, value);
    QCOMPARE(VideoSettingWindow::boxValue(text, low, 255), value);
}

// Operations are switched on first because the colour sliders are disabled until then. From 250,
// eight Right presses would pass 258, but the slider stops at its maximum of 255; Home jumps to
// -255.
void TestVideoSettingWindow::sliderKeysWriteField()
{
    std::atomic<bool> enabled{false};
    VideoSettingWindow panel(&enabled);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    VideoBlockWindow block;
    setColours(block, 0, 250, 0, 0, 0, false);
    panel.SetParams(&block);
    clickBox(child<QCheckBox>(panel, "cbox_ColorOperations"));
    QSlider* red = child<QSlider>(panel, "sld_Red");
    QVERIFY(red->isEnabled());
    red->setFocus();
    for (int i = 0; i < 8; ++i)
        QTest::keyClick(red, Qt::Key_Right);
    QCOMPARE(red->value(), 255);
    QCOMPARE(block.AppendedR.load(), 255);
    QCOMPARE(child<QLineEdit>(panel, "txt_red")->text(), QStringLiteral("255"));
    QTest::keyClick(red, Qt::Key_Home);
    QCOMPARE(block.AppendedR.load(), -255);
    QCOMPARE(child<QLineEdit>(panel, "txt_red")->text(), QStringLiteral("-255"));
}

// whiteChannelState true means the block's own white, shown as an unchecked "Auto White Ch." box.
// Checking it clears the state and greys the row, and unchecking restores both. 90 plus one Right
// step gives 91, in the field and the box.
void TestVideoSettingWindow::whiteChannelBox()
{
    std::atomic<bool> enabled{false};
    VideoSettingWindow panel(&enabled);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    VideoBlockWindow block;
    setColours(block, 0, 0, 0, 0, 90, true);
    panel.SetParams(&block);
    QCheckBox* automatic = child<QCheckBox>(panel, "cbox_WhiteChannel");
    QVERIFY(!automatic->isChecked());

    clickBox(automatic);
    QVERIFY(automatic->isChecked());
    QVERIFY(!block.whiteChannelState.load());
    QVERIFY(!child<QSlider>(panel, "sld_White")->isEnabled());
    QCOMPARE(child<QLabel>(panel, "lbl_White")->styleSheet(), QStringLiteral("color:rgb(150,150,150);"));

    clickBox(automatic);
    QVERIFY(block.whiteChannelState.load());
    QSlider* white = child<QSlider>(panel, "sld_White");
    QVERIFY(white->isEnabled());
    white->setFocus();
    QTest::keyClick(white, Qt::Key_Right);
    QCOMPARE(block.AppendenW.load(), 91);
    QCOMPARE(child<QLineEdit>(panel, "txt_white")->text(), QStringLiteral("91"));
}

// The switch writes the atomic given to the constructor, not any block, and it covers only the
// brightness, red, green and blue rows.
void TestVideoSettingWindow::colourOperationsSwitch()
{
    std::atomic<bool> enabled{false};
    VideoSettingWindow panel(&enabled);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QCheckBox* operations = child<QCheckBox>(panel, "cbox_ColorOperations");
    // The switch needs no block.
    clickBox(operations);
    QVERIFY(enabled.load());
    for (const char* name : {"sld_Contrast", "sld_Red", "sld_Green", "sld_Blue"})
        QVERIFY(child<QSlider>(panel, name)->isEnabled());
    for (const char* name : {"lbl_Contrast", "lbl_Red", "lbl_Green", "lbl_Blue"})
        QCOMPARE(child<QLabel>(panel, name)->styleSheet(), QStringLiteral("color:rgb(255,255,255);"));
    // The white row is not the switch's.
    QVERIFY(!child<QSlider>(panel, "sld_White")->isEnabled());

    clickBox(operations);
    QVERIFY(!enabled.load());
    for (const char* name : {"sld_Contrast", "sld_Red", "sld_Green", "sld_Blue"})
        QVERIFY(!child<QSlider>(panel, name)->isEnabled());
    for (const char* name : {"lbl_Contrast", "lbl_Red", "lbl_Green", "lbl_Blue"})
        QCOMPARE(child<QLabel>(panel, name)->styleSheet(), QStringLiteral("color:rgb(150,150,150);"));

    // A panel made while the switch is on shows it on.
    std::atomic<bool> on{true};
    // The constructor reads the flag, so a panel made while the flag is on starts checked with
    // enabled sliders and leaves the flag on.
    VideoSettingWindow other(&on);
    QVERIFY(child<QCheckBox>(other, "cbox_ColorOperations")->isChecked());
    QVERIFY(child<QSlider>(other, "sld_Red")->isEnabled());
    QVERIFY(on.load());
}

// With no block bound the widgets still behave: red's slider follows its box and white clamps 300
// to 255, yet nothing becomes bound.
void TestVideoSettingWindow::unboundPanelWritesNothing()
{
    std::atomic<bool> enabled{false};
    VideoSettingWindow panel(&enabled);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    clickBox(child<QCheckBox>(panel, "cbox_WhiteChannel"));
    typeInto(child<QLineEdit>(panel, "txt_red"), "12");
    typeInto(child<QLineEdit>(panel, "txt_white"), "300");
    QCOMPARE(child<QSlider>(panel, "sld_Red")->value(), 12);
    QCOMPARE(child<QLineEdit>(panel, "txt_white")->text(), QStringLiteral("255"));
    QVERIFY(!panel.boundBlock());
}

// The second block carries distinct values so that any stray write during the edits below would
// show up in it.
void TestVideoSettingWindow::deletedBlockIsNeverWritten()
{
    PelkCore pelkcore;
    QWidget timeline;
    PelkCore::VideoEditItem layer;
    layer.selectedWindowIndex = {-1};
    pelkcore.videoEditItems.append(layer);
    VideoBlockWindow* first = TimelineEdits::appendBlock(pelkcore, 0, &timeline);
    VideoBlockWindow* second = TimelineEdits::appendBlock(pelkcore, 0, &timeline);
    setColours(*second, 1, 2, 3, 4, 5, true);

    VideoSettingWindow panel(&pelkcore.enableMultipleOperations);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    panel.SetParams(first);
    QVERIFY(TimelineEdits::deleteBlock(pelkcore, QPoint(0, 0)));
    // Runs the pending deleteLater calls so the deleted block is actually destroyed before the
    // panel's binding is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!panel.boundBlock());

    // Under AddressSanitizer a write through a stale pointer would end the test here.
    clickBox(child<QCheckBox>(panel, "cbox_WhiteChannel"));
    // Every row is edited after the deletion; the unchanged values of the second block confirm no
    // edit was redirected to it.
    for (const Row& row : kRows)
        typeInto(child<QLineEdit>(panel, row.box), "33");
    clickBox(child<QCheckBox>(panel, "cbox_ColorOperations"));
    QVERIFY(pelkcore.enableMultipleOperations.load());
    QCOMPARE(second->AppendedR.load(), 2);
    QCOMPARE(second->AppendenW.load(), 5);
    QVERIFY(second->whiteChannelState.load());

    // Rebinding after a deletion must work again: a typed value reaches the newly bound block.
    panel.SetParams(second);
    typeInto(child<QLineEdit>(panel, "txt_green"), "12");
    QCOMPARE(second->AppendedG.load(), 12);
}

// QTEST_MAIN supplies the application object the widgets need and runs every private slot as a
// test.
QTEST_MAIN(TestVideoSettingWindow)
#include "tst_videosettingwindow.moc"
