// The animation editor's common settings and kmxa files, through real clicks and
// keys: speed, size, direction, manual white, opening and saving.

#include "Animations/ColorSettings/rgbtabwindow.h"
#include "Animations/animationsettingswindow.h"
#include "Animations/capturewindow.h"
#include "Animations/standaloneanimationeditor.h"
#include "Patch/graphviewpatch.h"
#include "animationeditorrig.h"
#include "engine/drawing/animationsettingsjson.h"
#include "previewrig.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>

using animationeditortest::Rig;
using previewtest::typeInto;

namespace {

// Upper bound for each QTRY wait on preview frames.
constexpr int kWaitMs = 15000;

// Settings are compared as their JSON text, so any differing field makes the texts unequal.
QString settingsText(const PelkCore& pelkcore)
{
    return QString::fromUtf8(AnimationSettingsJson::toText(pelkcore.animationSettings, 0));
}

} // namespace

// rig.prompter answers file dialogs from its fileAnswers queue and records dialog captions and
// messages, which the file tests read back.
class TstAnimationEditorSettings : public QObject {
    Q_OBJECT
private slots:
    void speedSlider_data();
    void speedSlider();
    void sizeBoxes_data();
    void sizeBoxes();
    void previewPanelDragSetsSize();
    void direction_data();
    void direction();
    void whiteChannel_data();
    void whiteChannel();
    void whiteChannelFollowsShowAndClose();
    void fileRoundTripKeepsKindAndValues();
    void damagedFileIsRefused_data();
    void damagedFileIsRefused();
    void emptyFileIsRepairedBeforeDrawing();
    void cancelledDialogsChangeNothing();
};

// ---------------------------------------------------------------- common settings

void TstAnimationEditorSettings::speedSlider_data()
{
    // Slider position against the delay in ms stored in the settings.
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("delay");
    // Kept as written: not monotonic at the middle.
    const std::initializer_list<std::pair<int, int>> table{{0, 625}, {1, 612}, {10, 500}, {25, 312}, {48, 25},
                                                           {49, 12}, {50, 25}, {51, 24}, {75, 12}, {100, 0}};
    // Each row is named by its position, e.g. "48".
    for (auto [v, d] : table)
        QTest::addRow("%d", v) << v << d;
}

void TstAnimationEditorSettings::speedSlider()
{
    QFETCH(int, position);
    QFETCH(int, delay);
    Rig rig;
    rig.open();
    auto* slider = rig.find<QSlider>("horizontalSlider");
    // The slider opens at 50, which gives 25 ms.
    QCOMPARE(slider->value(), 50);
    QCOMPARE(rig.pelkcore.animationSettings.delay, 25);
    previewtest::slideTo(slider, position);
    QCOMPARE(slider->value(), position);
    QCOMPARE(rig.pelkcore.animationSettings.delay, delay);
}

void TstAnimationEditorSettings::sizeBoxes_data()
{
    // Which size box is used, the text typed, the value expected in the settings and the text left
    // in the box.
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("shown");

    // Typing 30, letters or nothing leaves the stored value at 50 while the box keeps the text;
    // 9000 is clamped to 8192 and the box is rewritten.
    QTest::newRow("width 30") << "txt_Width" << "30" << 50 << "30";
    QTest::newRow("width 9000") << "txt_Width" << "9000" << 8192 << "8192";
    QTest::newRow("width letters") << "txt_Width" << "abc" << 50 << "abc";
    QTest::newRow("width empty") << "txt_Width" << "" << 50 << "";
    QTest::newRow("width 1000") << "txt_Width" << "1000" << 1000 << "1000";
    QTest::newRow("height 9000") << "txt_Height" << "9000" << 8192 << "8192";
    QTest::newRow("height 240") << "txt_Height" << "240" << 240 << "240";
    // -5 behaves like 30: the stored value stays 50.
    QTest::newRow("height -5") << "txt_Height" << "-5" << 50 << "-5";
}

void TstAnimationEditorSettings::sizeBoxes()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(int, stored);
    QFETCH(QString, shown);
    Rig rig;
    rig.open();
    // Simple Color, so a preview draws at the new size.
    rig.clickRow(2);
    const bool width = box == "txt_Width";
    // The other dimension is captured first, to prove only the edited one changes.
    const int other = width ? rig.pelkcore.animationSettings.height : rig.pelkcore.animationSettings.width;
    auto* edit = rig.find<QLineEdit>(qPrintable(box));
    typeInto(edit, typed);
    QCOMPARE(edit->text(), shown);
    QCOMPARE(width ? rig.pelkcore.animationSettings.width : rig.pelkcore.animationSettings.height, stored);
    QCOMPARE(width ? rig.pelkcore.animationSettings.height : rig.pelkcore.animationSettings.width, other);
    const QSize expected = width ? QSize(stored, other) : QSize(other, stored);
    // The preview panel is resized at once; the next line waits for a frame drawn at that size.
    QCOMPARE(rig.editor->previewPanel()->size(), expected);
    // The running preview draws at the new size.
    QTRY_COMPARE_WITH_TIMEOUT(rig.editor->previewPanel()->image().size(), expected, kWaitMs);
}

void TstAnimationEditorSettings::previewPanelDragSetsSize()
{
    Rig rig;
    rig.open();
    GraphViewPatch* preview = rig.editor->previewPanel();
    // A drag with the mouse ends by reporting the panel's size.
    preview->resize(300, 200);
    // The drag is played by resizing the panel and emitting MouseReleased with its size.
    emit preview->MouseReleased(preview->size());
    QCOMPARE(QSize(rig.pelkcore.animationSettings.width, rig.pelkcore.animationSettings.height), QSize(300, 200));
    QCOMPARE(rig.find<QLineEdit>("txt_Width")->text(), QString("300"));
    QCOMPARE(rig.find<QLineEdit>("txt_Height")->text(), QString("200"));
    // The scroll area's widget takes the reported size too.
    QCOMPARE(rig.find<QScrollArea>("scrArea_AnimPrev")->widget()->size(), QSize(300, 200));
    // A panel dragged smaller than the size boxes allow gives their lower bound.
    emit preview->MouseReleased(QSize(20, 9000));
    // 20 rises to the lower bound 50 and 9000 falls to 8192, as with the size boxes.
    QCOMPARE(QSize(rig.pelkcore.animationSettings.width, rig.pelkcore.animationSettings.height), QSize(50, 8192));
}

void TstAnimationEditorSettings::direction_data()
{
    // typed chooses between the angle box and the slider, and input is the value typed or slid to.
    // slider is the slider's final position and angle the stored dirAngle.
    QTest::addColumn<bool>("typed");
    QTest::addColumn<int>("input");
    QTest::addColumn<int>("slider");
    QTest::addColumn<int>("angle");

    // Slid positions near a multiple of 90 store that multiple (88 gives 90, 178 gives 180, -2
    // gives 0) while the slider stays where it was put; 95 stays 95.
    QTest::newRow("slide 88") << false << 88 << 88 << 90;
    QTest::newRow("slide 95") << false << 95 << 95 << 95;
    QTest::newRow("slide 178") << false << 178 << 178 << 180;
    QTest::newRow("slide -2") << false << -2 << -2 << 0;
    // Typed angles are wrapped by 360 into the slider's range: 450 gives 90, -190 gives 170 and
    // 540 gives 180. -93 keeps the slider at -93 but stores -90.
    QTest::newRow("type 450") << true << 450 << 90 << 90;
    QTest::newRow("type -190") << true << -190 << 170 << 170;
    QTest::newRow("type 540") << true << 540 << 180 << 180;
    QTest::newRow("type -93") << true << -93 << -93 << -90;
}

void TstAnimationEditorSettings::direction()
{
    QFETCH(bool, typed);
    QFETCH(int, input);
    QFETCH(int, slider);
    QFETCH(int, angle);
    Rig rig;
    rig.open();
    auto* sld = rig.find<QSlider>("sld_Direction");
    auto* box = rig.find<QLineEdit>("txt_Angle");
    if (typed) {
        typeInto(box, QString::number(input));
        // Return commits the typed angle.
        QTest::keyClick(box, Qt::Key_Return);
    } else {
        sld->setFocus();
        // Home moves to the slider's minimum, then Right steps up until the value reaches input.
        QTest::keyClick(sld, Qt::Key_Home);
        while (sld->value() < input)
            QTest::keyClick(sld, Qt::Key_Right);
    }
    QCOMPARE(sld->value(), slider);
    QCOMPARE(rig.pelkcore.animationSettings.dirAngle, angle);
    // The box shows the stored angle, not the slider's raw position.
    QCOMPARE(box->text(), QString::number(angle));
}

void TstAnimationEditorSettings::whiteChannel_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("slider");

    // typed is entered into txt_WhiteChannel after the slider was moved to 40; slider is the
    // expected slider position and core value.
    QTest::newRow("128") << "128" << 128;
    QTest::newRow("255") << "255" << 255;
    // Each keystroke counts: "3" and "30" move the slider, "300" is ignored.
    QTest::newRow("300 ignored") << "300" << 30;
    // A leading minus, letters and empty text all leave 0.
    QTest::newRow("-1 ignored") << "-1" << 0;
    QTest::newRow("letters as 0") << "x" << 0;
    QTest::newRow("empty as 0") << "" << 0;
}

void TstAnimationEditorSettings::whiteChannel()
{
    QFETCH(QString, typed);
    QFETCH(int, slider);
    Rig rig;
    rig.open();
    auto* sld = rig.find<QSlider>("sld_WhiteChannel");
    sld->setFocus();
    // Forty Right presses bring the slider to 40.
    for (int i = 0; i < 40; ++i)
        QTest::keyClick(sld, Qt::Key_Right);
    QCOMPARE(rig.pelkcore.manuelWhiteChannelValue.load(), 40);
    QCOMPARE(rig.find<QLineEdit>("txt_WhiteChannel")->text(), QString("40"));
    typeInto(rig.find<QLineEdit>("txt_WhiteChannel"), typed);
    QCOMPARE(sld->value(), slider);
    // The core's manual white value follows the slider.
    QCOMPARE(rig.pelkcore.manuelWhiteChannelValue.load(), slider);
}

void TstAnimationEditorSettings::whiteChannelFollowsShowAndClose()
{
    Rig rig;
    rig.open();
    auto* box = rig.find<QCheckBox>("cbox_ManuelWhiteChannel");
    previewtest::click(box);
    QVERIFY(rig.pelkcore.manuelWhiteChannelState.load());
    // Closing clears the manual white state in the core, and showing again restores it from the
    // still checked box.
    rig.editor->close();
    QVERIFY(!rig.pelkcore.manuelWhiteChannelState.load());
    rig.editor->show();
    QVERIFY(rig.pelkcore.manuelWhiteChannelState.load());
    previewtest::click(box);
    QVERIFY(!rig.pelkcore.manuelWhiteChannelState.load());
}

// ---------------------------------------------------------------- files

void TstAnimationEditorSettings::fileRoundTripKeepsKindAndValues()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("stepping.kmxa");
    Rig rig;
    rig.open();
    // Kinetic list, row 2: Stepping.
    rig.pickMode(1);
    rig.clickRow(2);
    // Position 75 gives 12 ms.
    previewtest::slideTo(rig.find<QSlider>("horizontalSlider"), 75);
    typeInto(rig.find<QLineEdit>("txt_Width"), "640");
    // Values without a control used here are set on the core directly.
    rig.pelkcore.editAnimationSettings([](pelk::AnimationSettings& s) {
        s.stepperSetting.lowerVel = 7;
        s.stepperSetting.upperVel = 31;
        s.dirAngle = 45;
    });
    // Snapshot of the saved settings as JSON text.
    const QString saved = settingsText(rig.pelkcore);

    // The queued path answers the next file dialog.
    rig.prompter.fileAnswers.enqueue(path);
    QTest::mouseClick(rig.find<QPushButton>("btn_SaveAnimation"), Qt::LeftButton);
    QCOMPARE(rig.prompter.dialogCaptions.last(), QString("Save Talumox Animation File"));
    QCOMPARE(rig.prompter.messages.last(), QString("File Saved!"));

    // Elsewhere: the LED list, another kind, other values.
    rig.pickMode(0);
    rig.clickRow(8);
    previewtest::slideTo(rig.find<QSlider>("horizontalSlider"), 10);
    typeInto(rig.find<QLineEdit>("txt_Width"), "300");
    // The settings now differ from the saved file, so the open below has something to restore.
    QVERIFY(settingsText(rig.pelkcore) != saved);

    rig.prompter.fileAnswers.enqueue(path);
    QTest::mouseClick(rig.find<QPushButton>("btn_Open"), Qt::LeftButton);
    QCOMPARE(rig.prompter.dialogCaptions.last(), QString("Open Talumox Animation File"));
    // Opening restores the settings text exactly, along with the kind, the kinetic list and the
    // stored row.
    QCOMPARE(settingsText(rig.pelkcore), saved);
    QCOMPARE(int(rig.pelkcore.animationType.load()), int(pelk::Stepper));
    QCOMPARE(int(rig.editor->animModel), 1);
    QCOMPARE(rig.list()->currentRow(), 2);
    QCOMPARE(rig.list()->item(2)->text(), QString("Stepping"));
    QVERIFY(rig.editor->previewThreads()->thread(pelk::Stepper)->isPreviewRunning());
    QCOMPARE(rig.running(), 1);
    // The editor's own controls show the loaded values.
    // A position of the loaded delay (75 and 76 both give 12 ms).
    QCOMPARE(MainAnimationWindow::delayForSpeed(rig.find<QSlider>("horizontalSlider")->value()), 12);
    QCOMPARE(rig.find<QLineEdit>("txt_Width")->text(), QString("640"));
    QCOMPARE(rig.find<QLineEdit>("txt_Angle")->text(), QString("45"));
    QCOMPARE(rig.find<QSlider>("sld_Direction")->value(), 45);
    // The stepper window shows them too.
    auto* stepper = rig.find<QScrollArea>("scrollArea")->widget();
    // The scroll area shows the editor's own Stepper settings window.
    QCOMPARE(stepper, rig.editor->settingsWindow(pelk::Stepper));

    // The menu entry saves a file as well; no clip is handed over.
    QSignalSpy clips(rig.editor.get(), &MainAnimationWindow::createVideoIcon);
    const QString second = dir.filePath("menu.kmxa");
    rig.prompter.fileAnswers.enqueue(second);
    // The menu action writes the file without handing over a clip or hiding the editor.
    rig.find<QAction>("actionSave_Animation")->trigger();
    QCOMPARE(clips.count(), 0);
    QVERIFY(rig.editor->isVisible());
    pelk::AnimationSettings reread;
    AnimationSettingsJson::FileInfo info;
    // Read back directly: FileInfo holds the kind and the list row stored with the settings.
    QVERIFY(AnimationSettingsJson::read(second, reread, &info));
    QCOMPARE(info.kind, int(pelk::Stepper));
    QCOMPARE(info.storedRow, 2);
}

void TstAnimationEditorSettings::damagedFileIsRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");

    // A well-formed file for a scan line clip, the base of the damaged variants.
    const QByteArray valid = AnimationSettingsJson::toText(pelk::AnimationSettings(), 3, int(pelk::ScanLine));
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("half") << valid.left(valid.size() / 2);
    QTest::newRow("one byte short") << valid.left(valid.size() - 2);
    QTest::newRow("array") << QByteArray("[1, 2, 3]");
    QTest::newRow("number") << QByteArray("42");
    // The length is given so that the leading zero byte does not end the array.
    QTest::newRow("binary") << QByteArray("\x00\xff\x13\x37kmxa", 8);
    QByteArray flipped = valid;
    // With its opening brace replaced, the text no longer starts as an object.
    flipped[0] = '[';
    QTest::newRow("flipped brace") << flipped;
}

void TstAnimationEditorSettings::damagedFileIsRefused()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = testenv::writeFile(dir, "bad.kmxa", bytes);
    Rig rig;
    rig.open();
    // Bubbles is current before the failed open, so any change would show.
    rig.clickRow(8);
    const QString before = settingsText(rig.pelkcore);
    const QStringList roles = rig.roleNames();

    rig.prompter.fileAnswers.enqueue(path);
    QTest::mouseClick(rig.find<QPushButton>("btn_Open"), Qt::LeftButton);
    // Exactly one message, naming the failure.
    QCOMPARE(rig.prompter.messages.size(), 1);
    QVERIFY2(rig.prompter.messages.last().contains("could not be read"), qPrintable(rig.prompter.messages.last()));
    // Settings, kind, row, roles and the running preview all stay as they were.
    QCOMPARE(settingsText(rig.pelkcore), before);
    QCOMPARE(int(rig.pelkcore.animationType.load()), int(pelk::Bubbles));
    QCOMPARE(rig.list()->currentRow(), 8);
    QCOMPARE(rig.roleNames(), roles);
    QVERIFY(rig.editor->previewThreads()->thread(pelk::Bubbles)->isPreviewRunning());
}

void TstAnimationEditorSettings::emptyFileIsRepairedBeforeDrawing()
{
    // Every key missing: zero speeds, sizes and an empty rainbow list, repaired on reading.
    QTemporaryDir dir;
    // A file holding only the row, 19, which is the LED list's Rainbow row.
    const QString path = testenv::writeFile(dir, "empty.kmxa", "{\"row\": 19}");
    Rig rig;
    rig.open();
    rig.clickRow(4);
    rig.prompter.fileAnswers.enqueue(path);
    QTest::mouseClick(rig.find<QPushButton>("btn_Open"), Qt::LeftButton);
    // No message: the missing keys are repaired, not refused.
    QVERIFY(rig.prompter.messages.isEmpty());
    QCOMPARE(int(rig.pelkcore.animationType.load()), int(pelk::Rainbow));
    // The empty rainbow list is refilled with three colours, and the stepper velocities come out
    // in order.
    QCOMPARE(rig.pelkcore.animationSettings.rainbowSetting.colors.size(), 3);
    QVERIFY(rig.pelkcore.animationSettings.stepperSetting.lowerVel < rig.pelkcore.animationSettings.stepperSetting.upperVel);
    QCOMPARE(rig.roleNames(), (QStringList{"Color 1", "Color 2", "Color 3"}));
    AnimationPreviewThread* rainbow = rig.editor->previewThreads()->thread(pelk::Rainbow);
    // Two frames show the repaired settings can be drawn.
    QTRY_VERIFY_WITH_TIMEOUT(rainbow->framesDrawn() >= 2, kWaitMs);
    // A picked colour lands in the loaded list.
    rig.editor->rgbTabWindow->setSelectedColor(QColor(1, 2, 3));
    // Index 2 is Color 3, the last role.
    QCOMPARE(rig.pelkcore.animationSettings.rainbowSetting.colors.at(2), QColor(1, 2, 3));
}

void TstAnimationEditorSettings::cancelledDialogsChangeNothing()
{
    Rig rig;
    rig.open();
    rig.clickRow(9);
    const QString before = settingsText(rig.pelkcore);
    // No file answer is queued for these three, so each dialog returns no name.
    QTest::mouseClick(rig.find<QPushButton>("btn_Open"), Qt::LeftButton);
    rig.find<QAction>("actionOpen_Animation")->trigger();
    QTest::mouseClick(rig.find<QPushButton>("btn_SaveAnimation"), Qt::LeftButton);
    // All three report the same message.
    QCOMPARE(rig.prompter.messages, QStringList(3, "Undefinded File Name."));
    QCOMPARE(settingsText(rig.pelkcore), before);
    QVERIFY(rig.editor->previewThreads()->thread(pelk::RainAnim)->isPreviewRunning());

    // A file that cannot be written is reported, not praised.
    rig.prompter.fileAnswers.enqueue("/nonexistent-folder/x.kmxa");
    // A path in a folder that does not exist makes the save fail and be reported.
    QTest::mouseClick(rig.find<QPushButton>("btn_SaveAnimation"), Qt::LeftButton);
    QVERIFY(rig.prompter.messages.last().contains("could not be saved"));
}

// QTEST_MAIN provides main and runs each private slot in order.
QTEST_MAIN(TstAnimationEditorSettings)
#include "tst_animationeditorsettings.moc"
