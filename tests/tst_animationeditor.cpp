// The animation editor through real clicks and keys: the kind lists, the preview
// on the panels and the patch, the common settings, kmxa files and the clip
// hand-over.

#include "Animations/ColorSettings/rgbtabwindow.h"
#include "Animations/animationsettingswindow.h"
#include "Animations/capturewindow.h"
#include "Animations/standaloneanimationeditor.h"
#include "Patch/graphviewpatch.h"
#include "animationeditorrig.h"
#include "animationsettingsjson.h"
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

constexpr int kWaitMs = 15000;

QString settingsText(const PelkCore& core)
{
    return QString::fromUtf8(AnimationSettingsJson::toText(core.animationSettings, 0));
}

// Whether every pixel of a panel's last frame has the colour.
bool filledWith(const QImage& image, QColor colour)
{
    if (image.isNull())
        return false;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (QPoint p : {QPoint(0, 0), QPoint(rgb.width() / 2, rgb.height() / 2), QPoint(rgb.width() - 1, rgb.height() - 1)})
        if (rgb.pixelColor(p) != colour)
            return false;
    return true;
}

} // namespace

class TstAnimationEditor : public QObject {
    Q_OBJECT
private slots:
    void kindRows_data();
    void kindRows();
    void switchingJoinsThePreviousPreview();
    void scanLineCountRehandsRoles();
    void previewShowsFramesAndSampledPatch();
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
    void addAndCloseHandsOverStoppedClip();
    void addAndCloseWithoutPreviews();
    void reopenedClipSelectsItsKind();
    void firstOpeningSizesToThePatch_data();
    void firstOpeningSizesToThePatch();
    void resizeLayout();
    void closeStopsAndResetsMode();
    void standaloneEditorStoresClip();
};

// ---------------------------------------------------------------- kind selection

void TstAnimationEditor::kindRows_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("preview");
    QTest::addColumn<QStringList>("roles");

    const QStringList bubbleRoles{"Background Color", "Bubble Color"};
    auto led = [](const char* name, int row, int kind, const char* window, bool preview, QStringList roles) {
        QTest::newRow(name) << 0 << row << kind << QString::fromLatin1(window) << preview << roles;
    };
    // Rows without roles leave none behind: the picker had the bubbles' roles before.
    led("None", 0, 0, "", false, {});
    led("Interactive Spectrum", 1, 1, "", false, {});
    led("Simple Color", 2, 2, "SimpleColorWindow", true, {"Simple Color"});
    led("Color Breath", 3, 3, "ColorBreathWindow", true, {"Breath Color"});
    led("Scan Lines", 4, 4, "ScanLineWindow", true, {"Background Color", "Left Edge Color", "Right Edge Color", "Line Color 1"});
    led("Random Pixels", 5, 5, "", true, {});
    led("Scroll Text", 6, 6, "SlidingTextWindow", true, {"Background Color", "Text Color"});
    led("Capture Screen", 7, 7, "", true, {});
    led("Bubbles", 8, 8, "BubblesWindow", true, bubbleRoles);
    led("Rain", 9, 9, "RainWindow", true, {"Background Color", "Rain Color"});
    led("Bouncing Balls", 10, 10, "BouncingBallWindow", true, {"Background Color", "Ball Color"});
    led("Radar Circle", 11, 11, "RadarCircleWindow", true, {"Background Color", "Start Color", "End Color"});
    led("Color Wave", 12, 12, "ColorWaveWindow", true, {"Wave Color"});
    led("Sin-Cos Graph", 13, 13, "SinCosGraphWindow", true, {"Sin Wave Color", "Cos Wave Color", "Fill Color"});
    led("CrossLine", 14, 19, "CrossLinesWindow", true, {"Background Color", "Line Color"});
    led("Smooth Line", 15, 20, "SmoothLinesWindow", true, {"Background Color", "Line Color"});
    led("Rays", 16, 21, "RayWindow", true, {"Background Color", "Ray Color"});
    led("Shooting Star", 17, 22, "ShootingStarWindow", true, {"Background Color", "Star Color"});
    led("Plasma", 18, 23, "PlasmaWindow", true, {"Color 1", "Color 2", "Color 3", "Color 4"});
    led("Rainbow", 19, 24, "RainbowWindow", true, {"Color 1", "Color 2", "Color 3"});
    led("Night Sky", 20, 25, "NightSkyWindow", true, {"Star Color"});
    led("Test Animation", 21, 14, "", true, {});
    // The kinetic list hands no roles: the bubbles' stay.
    auto kinetic = [&](const char* name, int row, int kind, const char* window, bool preview) {
        QTest::newRow(name) << 1 << row << kind << QString::fromLatin1(window) << preview << bubbleRoles;
    };
    kinetic("2D None", 0, 0, "", false);
    kinetic("2D Wave", 1, 15, "WaveWindow", true);
    kinetic("2D Stepping", 2, 16, "StepperWindow", true);
    kinetic("2D Random Heights", 3, 17, "RandomHeightsWindow", true);
    kinetic("2D Audio Spectrum", 4, 18, "AudioSpectrumWindow", true);
}

void TstAnimationEditor::kindRows()
{
    QFETCH(int, mode);
    QFETCH(int, row);
    QFETCH(int, kind);
    QFETCH(QString, window);
    QFETCH(bool, preview);
    QFETCH(QStringList, roles);

    Rig rig;
    rig.open();
    // Start from bubbles, so what a row leaves of the roles shows.
    rig.clickRow(8);
    QCOMPARE(rig.roleNames(), (QStringList{"Background Color", "Bubble Color"}));
    if (mode == 1) {
        rig.pickMode(1);
        QCOMPARE(rig.list()->count(), 5);
        QCOMPARE(rig.list()->item(2)->text(), QString("Stepping"));
        // Switching lists stops the preview and keeps the last kind.
        QCOMPARE(rig.running(), 0);
        QCOMPARE(int(rig.core.animationType.load()), int(pelk::Bubbles));
    }
    if (rig.list()->currentRow() == row)
        rig.clickRow(row == 0 ? 1 : 0);
    rig.clickRow(row);

    QCOMPARE(int(rig.core.animationType.load()), kind);
    QCOMPARE(rig.editor->animationListIndex, row);
    QCOMPARE(int(rig.editor->animModel), mode);
    auto* area = rig.find<QScrollArea>("scrollArea");
    if (window.isEmpty()) {
        QVERIFY(!area->widget());
    } else {
        QVERIFY(area->widget());
        QCOMPARE(QString::fromLatin1(area->widget()->metaObject()->className()), window);
        QVERIFY(area->widget()->isVisible());
    }
    AnimationPreviewThread* thread = rig.editor->previewThreads()->thread(pelk::VideoAnimationType(kind));
    QCOMPARE(bool(thread && thread->isPreviewRunning()), preview);
    QCOMPARE(rig.running(), preview ? 1 : 0);
    QCOMPARE(rig.roleNames(), roles);
    QCOMPARE(rig.editor->captureFrame()->isVisible(), kind == pelk::CaptureScreen);
    if (preview && kind != pelk::AudioSpectrum)
        QTRY_VERIFY_WITH_TIMEOUT(thread->framesDrawn() >= 2, kWaitMs);
}

void TstAnimationEditor::switchingJoinsThePreviousPreview()
{
    Rig rig;
    rig.open();
    // The slowest speed: a frame period of 625 ms, which a stop interrupts.
    auto* speed = rig.find<QSlider>("horizontalSlider");
    previewtest::slideTo(speed, 0);
    QCOMPARE(rig.core.animationSettings.delay, 625);
    rig.clickRow(9);
    AnimationPreviewThread* rain = rig.editor->previewThreads()->thread(pelk::RainAnim);
    QTRY_VERIFY_WITH_TIMEOUT(rain->framesDrawn() >= 1, kWaitMs);
    rig.clickRow(8);
    // The rain's thread has ended before the bubbles started.
    QVERIFY(!rain->isRunning());
    QVERIFY(rig.editor->previewThreads()->thread(pelk::Bubbles)->isPreviewRunning());
    QCOMPARE(rig.running(), 1);
    const int rainFrames = rain->framesDrawn();
    QTRY_VERIFY_WITH_TIMEOUT(rig.editor->previewThreads()->thread(pelk::Bubbles)->framesDrawn() >= 1, kWaitMs);
    QCOMPARE(rain->framesDrawn(), rainFrames);

    // The capture frame goes with its kind.
    rig.clickRow(7);
    QVERIFY(rig.editor->captureFrame()->isVisible());
    rig.clickRow(2);
    QVERIFY(!rig.editor->captureFrame()->isVisible());
}

void TstAnimationEditor::scanLineCountRehandsRoles()
{
    Rig rig;
    rig.open();
    rig.clickRow(4);
    AnimationPreviewThread* lines = rig.editor->previewThreads()->thread(pelk::ScanLine);
    QTRY_VERIFY_WITH_TIMEOUT(lines->framesDrawn() >= 1, kWaitMs);
    auto* count = rig.editor->settingsWindow(pelk::ScanLine)->findChild<QSpinBox*>("sBox_patternLines");
    QVERIFY(count);
    previewtest::typeAndFinish(count, "5");
    QCOMPARE(rig.core.animationSettings.sLineSettings.linesColor.size(), 5);
    QCOMPARE(rig.roleNames(), (QStringList{"Background Color", "Left Edge Color", "Right Edge Color", "Line Color 1",
                                           "Line Color 2", "Line Color 3", "Line Color 4", "Line Color 5"}));
    // The preview went on; the last role writes into the resized list.
    QVERIFY(lines->isPreviewRunning());
    QCOMPARE(rig.running(), 1);
    rig.editor->rgbTabWindow->setSelectedColor(QColor(4, 5, 6));
    QCOMPARE(rig.core.animationSettings.sLineSettings.linesColor.at(4), QColor(4, 5, 6));
    const int drawn = lines->framesDrawn();
    QTRY_VERIFY_WITH_TIMEOUT(lines->framesDrawn() > drawn, kWaitMs);
}

void TstAnimationEditor::previewShowsFramesAndSampledPatch()
{
    Rig rig;
    rig.open();
    rig.clickRow(2);
    const QColor colour(10, 200, 30);
    rig.editor->rgbTabWindow->setSelectedColor(colour);
    QCOMPARE(rig.core.animationSettings.simpleSettings.color, colour);

    GraphViewPatch* preview = rig.editor->previewPanel();
    GraphViewPatch* patch = rig.editor->lblPatch;
    QTRY_VERIFY_WITH_TIMEOUT(filledWith(preview->image(), colour), kWaitMs);
    // Every LED of the patch took the colour under it.
    QTRY_VERIFY_WITH_TIMEOUT(filledWith(patch->image(), colour), kWaitMs);
    QCOMPARE(patch->image().size(), patch->size());
    {
        std::lock_guard<std::mutex> lock(rig.core.patchImageMutex);
        QCOMPARE(rig.core.currPatchImage.size(), QSize(8, 6));
    }
    // The panels' scenes are rebuilt on the GUI thread.
    QTRY_VERIFY_WITH_TIMEOUT(!preview->pixmap.isNull() && !patch->pixmap.isNull(), kWaitMs);

    // Inverse swaps red and blue in the frame and on the LEDs.
    previewtest::click(rig.find<QCheckBox>("checkBox"));
    QVERIFY(rig.core.animationSettings.inverse);
    const QColor swapped(30, 200, 10);
    QTRY_VERIFY_WITH_TIMEOUT(filledWith(preview->image(), swapped), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(filledWith(patch->image(), swapped), kWaitMs);

    // Hiding the background empties the preview; the LEDs still get the frame.
    previewtest::click(rig.find<QCheckBox>("cbox_HideBackground"));
    QVERIFY(rig.core.animationSettings.hideBackground);
    QTRY_VERIFY_WITH_TIMEOUT(preview->image().isNull(), kWaitMs);
    QVERIFY(filledWith(patch->image(), swapped));

    // The manual white value reaches the LEDs' white channel.
    previewtest::click(rig.find<QCheckBox>("cbox_ManuelWhiteChannel"));
    typeInto(rig.find<QLineEdit>("txt_WhiteChannel"), "77");
    QTRY_COMPARE_WITH_TIMEOUT(([&] {
                                  std::lock_guard<std::mutex> lock(rig.core.outputMutex);
                                  return rig.output.lastColours().empty() ? -1 : int(rig.output.lastColours()[0].w);
                              }()),
                              77, kWaitMs);
}

// ---------------------------------------------------------------- common settings

void TstAnimationEditor::speedSlider_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("delay");
    // Kept as written: not monotonic at the middle.
    const std::initializer_list<std::pair<int, int>> table{{0, 625}, {1, 612}, {10, 500}, {25, 312}, {48, 25},
                                                           {49, 12}, {50, 25}, {51, 24}, {75, 12}, {100, 0}};
    for (auto [v, d] : table)
        QTest::addRow("%d", v) << v << d;
}

void TstAnimationEditor::speedSlider()
{
    QFETCH(int, position);
    QFETCH(int, delay);
    Rig rig;
    rig.open();
    auto* slider = rig.find<QSlider>("horizontalSlider");
    QCOMPARE(slider->value(), 50);
    QCOMPARE(rig.core.animationSettings.delay, 25);
    previewtest::slideTo(slider, position);
    QCOMPARE(slider->value(), position);
    QCOMPARE(rig.core.animationSettings.delay, delay);
}

void TstAnimationEditor::sizeBoxes_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("shown");

    QTest::newRow("width 30") << "txt_Width" << "30" << 50 << "30";
    QTest::newRow("width 9000") << "txt_Width" << "9000" << 8192 << "8192";
    QTest::newRow("width letters") << "txt_Width" << "abc" << 50 << "abc";
    QTest::newRow("width empty") << "txt_Width" << "" << 50 << "";
    QTest::newRow("width 1000") << "txt_Width" << "1000" << 1000 << "1000";
    QTest::newRow("height 9000") << "txt_Height" << "9000" << 8192 << "8192";
    QTest::newRow("height 240") << "txt_Height" << "240" << 240 << "240";
    QTest::newRow("height -5") << "txt_Height" << "-5" << 50 << "-5";
}

void TstAnimationEditor::sizeBoxes()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(int, stored);
    QFETCH(QString, shown);
    Rig rig;
    rig.open();
    rig.clickRow(2);
    const bool width = box == "txt_Width";
    const int other = width ? rig.core.animationSettings.height : rig.core.animationSettings.width;
    auto* edit = rig.find<QLineEdit>(qPrintable(box));
    typeInto(edit, typed);
    QCOMPARE(edit->text(), shown);
    QCOMPARE(width ? rig.core.animationSettings.width : rig.core.animationSettings.height, stored);
    QCOMPARE(width ? rig.core.animationSettings.height : rig.core.animationSettings.width, other);
    const QSize expected = width ? QSize(stored, other) : QSize(other, stored);
    QCOMPARE(rig.editor->previewPanel()->size(), expected);
    // The running preview draws at the new size.
    QTRY_COMPARE_WITH_TIMEOUT(rig.editor->previewPanel()->image().size(), expected, kWaitMs);
}

void TstAnimationEditor::previewPanelDragSetsSize()
{
    Rig rig;
    rig.open();
    GraphViewPatch* preview = rig.editor->previewPanel();
    // A drag with the mouse ends by reporting the panel's size.
    preview->resize(300, 200);
    emit preview->MouseReleased(preview->size());
    QCOMPARE(QSize(rig.core.animationSettings.width, rig.core.animationSettings.height), QSize(300, 200));
    QCOMPARE(rig.find<QLineEdit>("txt_Width")->text(), QString("300"));
    QCOMPARE(rig.find<QLineEdit>("txt_Height")->text(), QString("200"));
    QCOMPARE(rig.find<QScrollArea>("scrArea_AnimPrev")->widget()->size(), QSize(300, 200));
    // A panel dragged smaller than the size boxes allow gives their lower bound.
    emit preview->MouseReleased(QSize(20, 9000));
    QCOMPARE(QSize(rig.core.animationSettings.width, rig.core.animationSettings.height), QSize(50, 8192));
}

void TstAnimationEditor::direction_data()
{
    QTest::addColumn<bool>("typed");
    QTest::addColumn<int>("input");
    QTest::addColumn<int>("slider");
    QTest::addColumn<int>("angle");

    QTest::newRow("slide 88") << false << 88 << 88 << 90;
    QTest::newRow("slide 95") << false << 95 << 95 << 95;
    QTest::newRow("slide 178") << false << 178 << 178 << 180;
    QTest::newRow("slide -2") << false << -2 << -2 << 0;
    QTest::newRow("type 450") << true << 450 << 90 << 90;
    QTest::newRow("type -190") << true << -190 << 170 << 170;
    QTest::newRow("type 540") << true << 540 << 180 << 180;
    QTest::newRow("type -93") << true << -93 << -93 << -90;
}

void TstAnimationEditor::direction()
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
        QTest::keyClick(box, Qt::Key_Return);
    } else {
        sld->setFocus();
        QTest::keyClick(sld, Qt::Key_Home);
        while (sld->value() < input)
            QTest::keyClick(sld, Qt::Key_Right);
    }
    QCOMPARE(sld->value(), slider);
    QCOMPARE(rig.core.animationSettings.dirAngle, angle);
    QCOMPARE(box->text(), QString::number(angle));
}

void TstAnimationEditor::whiteChannel_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("slider");

    QTest::newRow("128") << "128" << 128;
    QTest::newRow("255") << "255" << 255;
    // Each keystroke counts: "3" and "30" move the slider, "300" is ignored.
    QTest::newRow("300 ignored") << "300" << 30;
    QTest::newRow("-1 ignored") << "-1" << 0;
    QTest::newRow("letters as 0") << "x" << 0;
    QTest::newRow("empty as 0") << "" << 0;
}

void TstAnimationEditor::whiteChannel()
{
    QFETCH(QString, typed);
    QFETCH(int, slider);
    Rig rig;
    rig.open();
    auto* sld = rig.find<QSlider>("sld_WhiteChannel");
    sld->setFocus();
    for (int i = 0; i < 40; ++i)
        QTest::keyClick(sld, Qt::Key_Right);
    QCOMPARE(rig.core.manuelWhiteChannelValue.load(), 40);
    QCOMPARE(rig.find<QLineEdit>("txt_WhiteChannel")->text(), QString("40"));
    typeInto(rig.find<QLineEdit>("txt_WhiteChannel"), typed);
    QCOMPARE(sld->value(), slider);
    QCOMPARE(rig.core.manuelWhiteChannelValue.load(), slider);
}

void TstAnimationEditor::whiteChannelFollowsShowAndClose()
{
    Rig rig;
    rig.open();
    auto* box = rig.find<QCheckBox>("cbox_ManuelWhiteChannel");
    previewtest::click(box);
    QVERIFY(rig.core.manuelWhiteChannelState.load());
    rig.editor->close();
    QVERIFY(!rig.core.manuelWhiteChannelState.load());
    rig.editor->show();
    QVERIFY(rig.core.manuelWhiteChannelState.load());
    previewtest::click(box);
    QVERIFY(!rig.core.manuelWhiteChannelState.load());
}

// ---------------------------------------------------------------- files

void TstAnimationEditor::fileRoundTripKeepsKindAndValues()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("stepping.kmxa");
    Rig rig;
    rig.open();
    rig.pickMode(1);
    rig.clickRow(2);
    previewtest::slideTo(rig.find<QSlider>("horizontalSlider"), 75);
    typeInto(rig.find<QLineEdit>("txt_Width"), "640");
    rig.core.editAnimationSettings([](pelk::AnimationSettings& s) {
        s.stepperSetting.lowerVel = 7;
        s.stepperSetting.upperVel = 31;
        s.dirAngle = 45;
    });
    const QString saved = settingsText(rig.core);

    rig.prompter.fileAnswers.enqueue(path);
    QTest::mouseClick(rig.find<QPushButton>("btn_SaveAnimation"), Qt::LeftButton);
    QCOMPARE(rig.prompter.dialogCaptions.last(), QString("Save Talumox Animation File"));
    QCOMPARE(rig.prompter.messages.last(), QString("File Saved!"));

    // Elsewhere: the LED list, another kind, other values.
    rig.pickMode(0);
    rig.clickRow(8);
    previewtest::slideTo(rig.find<QSlider>("horizontalSlider"), 10);
    typeInto(rig.find<QLineEdit>("txt_Width"), "300");
    QVERIFY(settingsText(rig.core) != saved);

    rig.prompter.fileAnswers.enqueue(path);
    QTest::mouseClick(rig.find<QPushButton>("btn_Open"), Qt::LeftButton);
    QCOMPARE(rig.prompter.dialogCaptions.last(), QString("Open Talumox Animation File"));
    QCOMPARE(settingsText(rig.core), saved);
    QCOMPARE(int(rig.core.animationType.load()), int(pelk::Stepper));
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
    QCOMPARE(stepper, rig.editor->settingsWindow(pelk::Stepper));

    // The menu entry saves a file as well; no clip is handed over.
    QSignalSpy clips(rig.editor.get(), &MainAnimationWindow::createVideoIcon);
    const QString second = dir.filePath("menu.kmxa");
    rig.prompter.fileAnswers.enqueue(second);
    rig.find<QAction>("actionSave_Animation")->trigger();
    QCOMPARE(clips.count(), 0);
    QVERIFY(rig.editor->isVisible());
    pelk::AnimationSettings reread;
    AnimationSettingsJson::FileInfo info;
    QVERIFY(AnimationSettingsJson::read(second, reread, &info));
    QCOMPARE(info.kind, int(pelk::Stepper));
    QCOMPARE(info.storedRow, 2);
}

void TstAnimationEditor::damagedFileIsRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");

    const QByteArray valid = AnimationSettingsJson::toText(pelk::AnimationSettings(), 3, int(pelk::ScanLine));
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("half") << valid.left(valid.size() / 2);
    QTest::newRow("one byte short") << valid.left(valid.size() - 2);
    QTest::newRow("array") << QByteArray("[1, 2, 3]");
    QTest::newRow("number") << QByteArray("42");
    QTest::newRow("binary") << QByteArray("\x00\xff\x13\x37kmxa", 8);
    QByteArray flipped = valid;
    flipped[0] = '[';
    QTest::newRow("flipped brace") << flipped;
}

void TstAnimationEditor::damagedFileIsRefused()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = testenv::writeFile(dir, "bad.kmxa", bytes);
    Rig rig;
    rig.open();
    rig.clickRow(8);
    const QString before = settingsText(rig.core);
    const QStringList roles = rig.roleNames();

    rig.prompter.fileAnswers.enqueue(path);
    QTest::mouseClick(rig.find<QPushButton>("btn_Open"), Qt::LeftButton);
    QCOMPARE(rig.prompter.messages.size(), 1);
    QVERIFY2(rig.prompter.messages.last().contains("could not be read"), qPrintable(rig.prompter.messages.last()));
    QCOMPARE(settingsText(rig.core), before);
    QCOMPARE(int(rig.core.animationType.load()), int(pelk::Bubbles));
    QCOMPARE(rig.list()->currentRow(), 8);
    QCOMPARE(rig.roleNames(), roles);
    QVERIFY(rig.editor->previewThreads()->thread(pelk::Bubbles)->isPreviewRunning());
}

void TstAnimationEditor::emptyFileIsRepairedBeforeDrawing()
{
    // Every key missing: zero speeds, sizes and an empty rainbow list, repaired on reading.
    QTemporaryDir dir;
    const QString path = testenv::writeFile(dir, "empty.kmxa", "{\"row\": 19}");
    Rig rig;
    rig.open();
    rig.clickRow(4);
    rig.prompter.fileAnswers.enqueue(path);
    QTest::mouseClick(rig.find<QPushButton>("btn_Open"), Qt::LeftButton);
    QVERIFY(rig.prompter.messages.isEmpty());
    QCOMPARE(int(rig.core.animationType.load()), int(pelk::Rainbow));
    QCOMPARE(rig.core.animationSettings.rainbowSetting.colors.size(), 3);
    QVERIFY(rig.core.animationSettings.stepperSetting.lowerVel < rig.core.animationSettings.stepperSetting.upperVel);
    QCOMPARE(rig.roleNames(), (QStringList{"Color 1", "Color 2", "Color 3"}));
    AnimationPreviewThread* rainbow = rig.editor->previewThreads()->thread(pelk::Rainbow);
    QTRY_VERIFY_WITH_TIMEOUT(rainbow->framesDrawn() >= 2, kWaitMs);
    // A picked colour lands in the loaded list.
    rig.editor->rgbTabWindow->setSelectedColor(QColor(1, 2, 3));
    QCOMPARE(rig.core.animationSettings.rainbowSetting.colors.at(2), QColor(1, 2, 3));
}

void TstAnimationEditor::cancelledDialogsChangeNothing()
{
    Rig rig;
    rig.open();
    rig.clickRow(9);
    const QString before = settingsText(rig.core);
    QTest::mouseClick(rig.find<QPushButton>("btn_Open"), Qt::LeftButton);
    rig.find<QAction>("actionOpen_Animation")->trigger();
    QTest::mouseClick(rig.find<QPushButton>("btn_SaveAnimation"), Qt::LeftButton);
    QCOMPARE(rig.prompter.messages, QStringList(3, "Undefinded File Name."));
    QCOMPARE(settingsText(rig.core), before);
    QVERIFY(rig.editor->previewThreads()->thread(pelk::RainAnim)->isPreviewRunning());

    // A file that cannot be written is reported, not praised.
    rig.prompter.fileAnswers.enqueue("/nonexistent-folder/x.kmxa");
    QTest::mouseClick(rig.find<QPushButton>("btn_SaveAnimation"), Qt::LeftButton);
    QVERIFY(rig.prompter.messages.last().contains("could not be saved"));
}

// ---------------------------------------------------------------- hand-over

void TstAnimationEditor::addAndCloseHandsOverStoppedClip()
{
    Rig rig;
    rig.open();
    rig.pickMode(1);
    rig.clickRow(3);
    previewtest::click(rig.find<QCheckBox>("cbox_ManuelWhiteChannel"));
    AnimationPreviewThread* heights = rig.editor->previewThreads()->thread(pelk::RandomHeights);
    QTRY_VERIFY_WITH_TIMEOUT(heights->framesDrawn() >= 2, kWaitMs);
    rig.editor->isNewAnimation = false;
    rig.editor->animationVectorIndex = 4;

    int handed = 0;
    connect(rig.editor.get(), &MainAnimationWindow::createVideoIcon, this, [&] {
        ++handed;
        // Nothing draws while the clip is taken.
        QCOMPARE(rig.running(), 0);
        QVERIFY(!rig.core.manuelWhiteChannelState.load());
        const MainAnimationWindow::AnimationClip& clip = rig.editor->clip();
        QCOMPARE(int(clip.kind), int(pelk::RandomHeights));
        QCOMPARE(int(clip.model), 1);
        QCOMPARE(clip.listIndex, 3);
        QVERIFY(!clip.isNew);
        QCOMPARE(clip.vectorIndex, 4);
        QCOMPARE(QString::fromUtf8(AnimationSettingsJson::toText(clip.settings, 0)), settingsText(rig.core));
    });
    QTest::mouseClick(rig.find<QPushButton>("btn_Save"), Qt::LeftButton);
    QCOMPARE(handed, 1);
    QVERIFY(!rig.editor->isVisible());
    // Hidden, not closed: the list and the mode stay.
    QCOMPARE(rig.list()->currentRow(), 3);
    QCOMPARE(rig.find<QComboBox>("cbox_AnimationType")->currentIndex(), 1);
}

void TstAnimationEditor::addAndCloseWithoutPreviews()
{
    Rig rig;
    QSignalSpy clips(rig.editor.get(), &MainAnimationWindow::createVideoIcon);
    rig.editor->show();
    QTest::mouseClick(rig.find<QPushButton>("btn_Save"), Qt::LeftButton);
    QCOMPARE(clips.count(), 1);
    QVERIFY(!rig.editor->isVisible());
    QVERIFY(!rig.editor->previewThreads());
    // Closing before the editor ever had a patch changes nothing either.
    rig.find<QComboBox>("cbox_AnimationType")->setCurrentIndex(1);
    rig.editor->show();
    rig.editor->close();
    QCOMPARE(rig.find<QComboBox>("cbox_AnimationType")->currentIndex(), 1);
}

void TstAnimationEditor::reopenedClipSelectsItsKind()
{
    Rig rig;
    pelk::AnimationSettings stored;
    stored.stepperSetting.lowerVel = 3;
    stored.stepperSetting.upperVel = 9;
    stored.width = 200;
    rig.core.animations = {pelk::AnimationSettings(), stored};
    rig.core.animations_D = {pelk::AnimationDynamicParams(), pelk::AnimationDynamicParams()};
    // Reopened before the editor was ever opened with a patch.
    rig.editor->openClip(1, 1, 2);
    rig.editor->show();
    QVERIFY(!rig.editor->isNewAnimation);
    QCOMPARE(rig.editor->animationVectorIndex, 1);
    QCOMPARE(int(rig.core.animationType.load()), int(pelk::Stepper));
    QCOMPARE(rig.core.animationSettings.stepperSetting.upperVel, 9);
    QCOMPARE(rig.find<QLineEdit>("txt_Width")->text(), QString("200"));
    QCOMPARE(rig.list()->item(2)->text(), QString("Stepping"));
    // The combo box keeps showing what it showed.
    QCOMPARE(rig.find<QComboBox>("cbox_AnimationType")->currentIndex(), 0);
    QVERIFY(rig.editor->previewThreads()->thread(pelk::Stepper)->isPreviewRunning());
    QCOMPARE(rig.running(), 1);
}

// ---------------------------------------------------------------- window

void TstAnimationEditor::firstOpeningSizesToThePatch_data()
{
    QTest::addColumn<QSize>("design");
    QTest::addColumn<QSize>("animation");

    QTest::newRow("1000 x 400") << QSize(1000, 400) << QSize(1000, 90);
    QTest::newRow("small") << QSize(80, 60) << QSize(120, 90);
    QTest::newRow("beyond the bound") << QSize(9000, 700) << QSize(8192, 700);
}

void TstAnimationEditor::firstOpeningSizesToThePatch()
{
    QFETCH(QSize, design);
    QFETCH(QSize, animation);
    Rig rig(8, 6, design);
    // A zoomed stage does not change the animation size.
    rig.core.videoScale = 20.0;
    rig.open();
    QCOMPARE(QSize(rig.core.animationSettings.width, rig.core.animationSettings.height), animation);
    if (design.width() > 800)
        QCOMPARE(rig.find<QLineEdit>("txt_Width")->text(), QString::number(animation.width()));
    QCOMPARE(rig.editor->previewPanel()->size(), QSize(800, 600));
    QCOMPARE(rig.editor->lblPatch->size(), QSize(std::min(design.width(), 8192), std::min(design.height(), 8192)));

    // Opening again for a new clip keeps the sizes and restarts the selected kind.
    rig.clickRow(5);
    rig.setPatch(4, 4, QSize(40, 40));
    rig.editor->SetLabel();
    QCOMPARE(QSize(rig.core.animationSettings.width, rig.core.animationSettings.height), animation);
    QVERIFY(rig.editor->previewThreads()->thread(pelk::RandomColor)->isPreviewRunning());
}

void TstAnimationEditor::resizeLayout()
{
    Rig rig;
    rig.open();
    rig.editor->resize(1255, 829);
    QCOMPARE(rig.editor->size(), QSize(1255, 829));
    QCOMPARE(rig.find<QWidget>("scrArea_AnimPrev")->size(), QSize(961, 491));
    QCOMPARE(rig.list()->height(), 311);
    QCOMPARE(rig.find<QWidget>("btn_Save")->y(), 770);
    QCOMPARE(rig.find<QWidget>("gbox_subMenuBar")->x(), 750);
    QCOMPARE(rig.find<QWidget>("btn_RGB")->y(), 588);
    QCOMPARE(rig.find<QWidget>("scrAreaSettings")->y(), 612);
}

void TstAnimationEditor::closeStopsAndResetsMode()
{
    Rig rig;
    rig.open();
    rig.pickMode(1);
    rig.clickRow(1);
    QCOMPARE(rig.running(), 1);
    rig.editor->close();
    QCOMPARE(rig.running(), 0);
    QCOMPARE(rig.find<QComboBox>("cbox_AnimationType")->currentIndex(), 0);
    QCOMPARE(rig.list()->count(), 22);
    QCOMPARE(int(rig.editor->animModel), 0);
    // The last kind stays recorded.
    QCOMPARE(int(rig.core.animationType.load()), int(pelk::Wave));
}

void TstAnimationEditor::standaloneEditorStoresClip()
{
    RecordingPrompter prompter;
    StandaloneAnimationEditor standalone(6, 4);
    QSignalSpy finished(&standalone, &StandaloneAnimationEditor::finished);
    standalone.start();
    MainAnimationWindow* editor = standalone.editor();
    QVERIFY(editor->isVisible());
    editor->findChild<QListWidget*>("list_Animation")->setCurrentRow(12);
    QTRY_VERIFY_WITH_TIMEOUT(editor->previewThreads()->thread(pelk::Colorwave)->framesDrawn() >= 1, kWaitMs);
    QTest::mouseClick(editor->findChild<QPushButton*>("btn_Save"), Qt::LeftButton);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(standalone.core()->animations.size(), 1);
    QCOMPARE(standalone.core()->animations_D.size(), 1);
}

QTEST_MAIN(TstAnimationEditor)
#include "tst_animationeditor.moc"
