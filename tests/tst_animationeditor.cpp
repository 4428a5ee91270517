// The animation editor through real clicks and keys: the kind lists, the preview
// on the panels and the patch, the window's layout and the clip hand-over.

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

namespace {

// Upper bound for every QTRY wait on preview threads and panel images.
constexpr int kWaitMs = 15000;

// Whole settings are compared as their JSON text, so any changed field shows up as a text
// difference.
QString settingsText(const PelkCore& pelkcore)
{
    return QString::fromUtf8(AnimationSettingsJson::toText(pelkcore.animationSettings, 0));
}

// Whether every pixel of a panel's last frame has the colour.
bool filledWith(const QImage& image, QColor colour)
{
    // A panel with no frame yet fails, so the QTRY callers keep retrying.
    if (image.isNull())
        return false;
    // Converted so that pixel colours compare as opaque RGB, whatever format the panel used.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    // Only three pixels are sampled: top-left, centre and bottom-right.
    for (QPoint p : {QPoint(0, 0), QPoint(rgb.width() / 2, rgb.height() / 2), QPoint(rgb.width() - 1, rgb.height() - 1)})
        if (rgb.pixelColor(p) != colour)
            return false;
    return true;
}

} // namespace

// Drives the editor through animationeditortest::Rig: open() shows it on a core, clickRow and
// pickMode pick kinds, and roleNames and running() report the colour roles and how many previews
// run.
class TstAnimationEditor : public QObject {
    Q_OBJECT
private slots:
    void kindRows_data();
    void kindRows();
    void switchingJoinsThePreviousPreview();
    void scanLineCountRehandsRoles();
    void previewShowsFramesAndSampledPatch();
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
    // mode is the list shown (0 the LED list, 1 the kinetic list chosen by pickMode) and row the
    // clicked row. kind is the expected animationType and window the class name of the settings
    // widget, empty when there is none. preview says whether a preview thread runs, and roles
    // lists the colour role names left in the picker.
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("preview");
    QTest::addColumn<QStringList>("roles");

    const QStringList bubbleRoles{"Background Color", "Bubble Color"};
    // Every LED row uses mode 0.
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
    // From here on rows and kinds part ways: row 14 gives kind 19, up to row 20 giving kind 25.
    led("CrossLine", 14, 19, "CrossLinesWindow", true, {"Background Color", "Line Color"});
    led("Smooth Line", 15, 20, "SmoothLinesWindow", true, {"Background Color", "Line Color"});
    led("Rays", 16, 21, "RayWindow", true, {"Background Color", "Ray Color"});
    led("Shooting Star", 17, 22, "ShootingStarWindow", true, {"Background Color", "Star Color"});
    led("Plasma", 18, 23, "PlasmaWindow", true, {"Color 1", "Color 2", "Color 3", "Color 4"});
    led("Rainbow", 19, 24, "RainbowWindow", true, {"Color 1", "Color 2", "Color 3"});
    led("Night Sky", 20, 25, "NightSkyWindow", true, {"Star Color"});
    // The last LED row maps back to kind 14.
    led("Test Animation", 21, 14, "", true, {});
    // The kinetic list hands no roles: the bubbles' stay.
    auto kinetic = [&](const char* name, int row, int kind, const char* window, bool preview) {
        QTest::newRow(name) << 1 << row << kind << QString::fromLatin1(window) << preview << bubbleRoles;
    };
    // The kinetic rows 1 to 4 give kinds 15 to 18; row 0 gives kind 0 with no preview.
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
    // Bubbles is row 8 and kind 8 with two roles, the baseline every row is checked against.
    QCOMPARE(rig.roleNames(), (QStringList{"Background Color", "Bubble Color"}));
    if (mode == 1) {
        rig.pickMode(1);
        // The kinetic list has five rows, with row 2 labelled Stepping.
        QCOMPARE(rig.list()->count(), 5);
        QCOMPARE(rig.list()->item(2)->text(), QString("Stepping"));
        // Switching lists stops the preview and keeps the last kind.
        QCOMPARE(rig.running(), 0);
        // Switching lists alone keeps animationType at Bubbles.
        QCOMPARE(int(rig.pelkcore.animationType.load()), int(pelk::Bubbles));
    }
    // A click on the row that is already current might not change the selection, so another row is
    // clicked first: row 1 when the target is 0, else row 0.
    if (rig.list()->currentRow() == row)
        rig.clickRow(row == 0 ? 1 : 0);
    rig.clickRow(row);

    QCOMPARE(int(rig.pelkcore.animationType.load()), kind);
    QCOMPARE(rig.editor->animationListIndex, row);
    QCOMPARE(int(rig.editor->animModel), mode);
    auto* area = rig.find<QScrollArea>("scrollArea");
    // Kinds without a settings window leave the scroll area empty.
    if (window.isEmpty()) {
        QVERIFY(!area->widget());
    } else {
        QVERIFY(area->widget());
        QCOMPARE(QString::fromLatin1(area->widget()->metaObject()->className()), window);
        QVERIFY(area->widget()->isVisible());
    }
    // thread() may give no thread for kinds without a preview, hence the null check on the next
    // line.
    AnimationPreviewThread* thread = rig.editor->previewThreads()->thread(pelk::VideoAnimationType(kind));
    QCOMPARE(bool(thread && thread->isPreviewRunning()), preview);
    // Exactly one preview runs for previewed kinds, none otherwise.
    QCOMPARE(rig.running(), preview ? 1 : 0);
    QCOMPARE(rig.roleNames(), roles);
    // The capture frame is visible only for the Capture Screen kind.
    QCOMPARE(rig.editor->captureFrame()->isVisible(), kind == pelk::CaptureScreen);
    // The audio spectrum is exempt from the frame count; every other previewed kind must draw at
    // least two frames.
    if (preview && kind != pelk::AudioSpectrum)
        QTRY_VERIFY_WITH_TIMEOUT(thread->framesDrawn() >= 2, kWaitMs);
}

void TstAnimationEditor::switchingJoinsThePreviousPreview()
{
    Rig rig;
    rig.open();
    // The slowest speed: a frame period of 625 ms, which a stop interrupts.
    auto* speed = rig.find<QSlider>("horizontalSlider");
    // Position 0 of the speed slider gives the longest delay in the table, 625 ms.
    previewtest::slideTo(speed, 0);
    QCOMPARE(rig.pelkcore.animationSettings.delay, 625);
    rig.clickRow(9);
    AnimationPreviewThread* rain = rig.editor->previewThreads()->thread(pelk::RainAnim);
    // One rain frame shows its thread is running before the switch.
    QTRY_VERIFY_WITH_TIMEOUT(rain->framesDrawn() >= 1, kWaitMs);
    rig.clickRow(8);
    // The rain's thread has ended before the bubbles started.
    QVERIFY(!rain->isRunning());
    // After the switch, the bubbles' preview is the only one running.
    QVERIFY(rig.editor->previewThreads()->thread(pelk::Bubbles)->isPreviewRunning());
    QCOMPARE(rig.running(), 1);
    // The rain count is read after the switch and must not grow while the bubbles draw.
    const int rainFrames = rain->framesDrawn();
    QTRY_VERIFY_WITH_TIMEOUT(rig.editor->previewThreads()->thread(pelk::Bubbles)->framesDrawn() >= 1, kWaitMs);
    QCOMPARE(rain->framesDrawn(), rainFrames);

    // The capture frame goes with its kind.
    rig.clickRow(7);
    QVERIFY(rig.editor->captureFrame()->isVisible());
    // Row 2, Simple Color, hides the capture frame again.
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
    // The line count spin box belongs to the scan line settings window.
    auto* count = rig.editor->settingsWindow(pelk::ScanLine)->findChild<QSpinBox*>("sBox_patternLines");
    QVERIFY(count);
    previewtest::typeAndFinish(count, "5");
    // After typing 5, linesColor holds five colours and the roles grow from four to eight: the
    // three fixed ones plus Line Color 1 to 5.
    QCOMPARE(rig.pelkcore.animationSettings.sLineSettings.linesColor.size(), 5);
    QCOMPARE(rig.roleNames(), (QStringList{"Background Color", "Left Edge Color", "Right Edge Color", "Line Color 1",
                                           "Line Color 2", "Line Color 3", "Line Color 4", "Line Color 5"}));
    // The preview went on; the last role writes into the resized list.
    QVERIFY(lines->isPreviewRunning());
    QCOMPARE(rig.running(), 1);
    rig.editor->rgbTabWindow->setSelectedColor(QColor(4, 5, 6));
    // Index 4 of linesColor is Line Color 5, the last role in the list above.
    QCOMPARE(rig.pelkcore.animationSettings.sLineSettings.linesColor.at(4), QColor(4, 5, 6));
    // A further frame after the change shows the thread kept drawing with the longer list.
    const int drawn = lines->framesDrawn();
    QTRY_VERIFY_WITH_TIMEOUT(lines->framesDrawn() > drawn, kWaitMs);
}

void TstAnimationEditor::previewShowsFramesAndSampledPatch()
{
    Rig rig;
    rig.open();
    // Row 2 is Simple Color, whose one role writes simpleSettings.color.
    rig.clickRow(2);
    const QColor colour(10, 200, 30);
    rig.editor->rgbTabWindow->setSelectedColor(colour);
    QCOMPARE(rig.pelkcore.animationSettings.simpleSettings.color, colour);

    GraphViewPatch* preview = rig.editor->previewPanel();
    GraphViewPatch* patch = rig.editor->lblPatch;
    QTRY_VERIFY_WITH_TIMEOUT(filledWith(preview->image(), colour), kWaitMs);
    // Every LED of the patch took the colour under it.
    QTRY_VERIFY_WITH_TIMEOUT(filledWith(patch->image(), colour), kWaitMs);
    // The patch panel's image matches its widget size.
    QCOMPARE(patch->image().size(), patch->size());
    {
        // currPatchImage is read under patchImageMutex, and the test expects it to be 8 by 6.
        std::lock_guard<std::mutex> lock(rig.pelkcore.patchImageMutex);
        QCOMPARE(rig.pelkcore.currPatchImage.size(), QSize(8, 6));
    }
    // The panels' scenes are rebuilt on the GUI thread.
    QTRY_VERIFY_WITH_TIMEOUT(!preview->pixmap.isNull() && !patch->pixmap.isNull(), kWaitMs);

    // Inverse swaps red and blue in the frame and on the LEDs.
    previewtest::click(rig.find<QCheckBox>("checkBox"));
    QVERIFY(rig.pelkcore.animationSettings.inverse);
    // Inverse turns (10, 200, 30) into (30, 200, 10): red and blue trade places, green stays.
    const QColor swapped(30, 200, 10);
    QTRY_VERIFY_WITH_TIMEOUT(filledWith(preview->image(), swapped), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(filledWith(patch->image(), swapped), kWaitMs);

    // Hiding the background empties the preview; the LEDs still get the frame.
    previewtest::click(rig.find<QCheckBox>("cbox_HideBackground"));
    QVERIFY(rig.pelkcore.animationSettings.hideBackground);
    // The preview image becomes null while the patch keeps the swapped colour.
    QTRY_VERIFY_WITH_TIMEOUT(preview->image().isNull(), kWaitMs);
    QVERIFY(filledWith(patch->image(), swapped));

    // The manual white value reaches the LEDs' white channel.
    previewtest::click(rig.find<QCheckBox>("cbox_ManuelWhiteChannel"));
    // Typed only after the check box turned manual white on.
    previewtest::typeInto(rig.find<QLineEdit>("txt_WhiteChannel"), "77");
    // The lambda reads lastColours under outputMutex and gives -1 while none exist, so the
    // comparison keeps retrying until output arrives.
    QTRY_COMPARE_WITH_TIMEOUT(([&] {
                                  std::lock_guard<std::mutex> lock(rig.pelkcore.outputMutex);
                                  return rig.output.lastColours().empty() ? -1 : int(rig.output.lastColours()[0].w);
                              }()),
                              77, kWaitMs);
}

// ---------------------------------------------------------------- hand-over

void TstAnimationEditor::addAndCloseHandsOverStoppedClip()
{
    Rig rig;
    rig.open();
    // Kinetic list, row 3: Random Heights.
    rig.pickMode(1);
    rig.clickRow(3);
    previewtest::click(rig.find<QCheckBox>("cbox_ManuelWhiteChannel"));
    AnimationPreviewThread* heights = rig.editor->previewThreads()->thread(pelk::RandomHeights);
    QTRY_VERIFY_WITH_TIMEOUT(heights->framesDrawn() >= 2, kWaitMs);
    // Marks the session as editing the stored clip at index 4, which the handed clip must carry.
    rig.editor->isNewAnimation = false;
    rig.editor->animationVectorIndex = 4;

    int handed = 0;
    // The slot runs inside the Save click, so its checks see the editor at the moment of
    // hand-over. A failing QCOMPARE there returns only from the lambda but still fails the test.
    connect(rig.editor.get(), &MainAnimationWindow::createVideoIcon, this, [&] {
        ++handed;
        // Nothing draws while the clip is taken.
        QCOMPARE(rig.running(), 0);
        // The manual white state is already cleared when the clip goes out.
        QVERIFY(!rig.pelkcore.manuelWhiteChannelState.load());
        const MainAnimationWindow::AnimationClip& clip = rig.editor->clip();
        QCOMPARE(int(clip.kind), int(pelk::RandomHeights));
        QCOMPARE(int(clip.model), 1);
        QCOMPARE(clip.listIndex, 3);
        QVERIFY(!clip.isNew);
        QCOMPARE(clip.vectorIndex, 4);
        // The clip's settings must equal the core's current settings field by field, compared
        // through their JSON text.
        QCOMPARE(QString::fromUtf8(AnimationSettingsJson::toText(clip.settings, 0)), settingsText(rig.pelkcore));
    });
    QTest::mouseClick(rig.find<QPushButton>("btn_Save"), Qt::LeftButton);
    // Exactly one clip per Save click.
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
    // Shown without open(), so the editor has no patch and no preview set.
    rig.editor->show();
    QTest::mouseClick(rig.find<QPushButton>("btn_Save"), Qt::LeftButton);
    QCOMPARE(clips.count(), 1);
    QVERIFY(!rig.editor->isVisible());
    // previewThreads() stays null when the editor was never opened with a patch.
    QVERIFY(!rig.editor->previewThreads());
    // Closing before the editor ever had a patch changes nothing either.
    rig.find<QComboBox>("cbox_AnimationType")->setCurrentIndex(1);
    // Unlike in closeStopsAndResetsMode, this close leaves the combo box at 1.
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
    // Two stored clips; index 1 holds the distinct velocities and the width 200.
    rig.pelkcore.animations = {pelk::AnimationSettings(), stored};
    // One dynamic entry per stored clip.
    rig.pelkcore.animations_D = {pelk::AnimationDynamicParams(), pelk::AnimationDynamicParams()};
    // Reopened before the editor was ever opened with a patch.
    rig.editor->openClip(1, 1, 2);
    // From openClip(1, 1, 2) the test expects vector index 1, the kinetic list's row 2 (Stepping)
    // and the Stepper kind, with the stored settings loaded.
    rig.editor->show();
    QVERIFY(!rig.editor->isNewAnimation);
    QCOMPARE(rig.editor->animationVectorIndex, 1);
    QCOMPARE(int(rig.pelkcore.animationType.load()), int(pelk::Stepper));
    QCOMPARE(rig.pelkcore.animationSettings.stepperSetting.upperVel, 9);
    // The width box shows the stored width of 200.
    QCOMPARE(rig.find<QLineEdit>("txt_Width")->text(), QString("200"));
    QCOMPARE(rig.list()->item(2)->text(), QString("Stepping"));
    // The combo box keeps showing what it showed.
    QCOMPARE(rig.find<QComboBox>("cbox_AnimationType")->currentIndex(), 0);
    // The Stepper preview starts even though the editor was never opened with a patch.
    QVERIFY(rig.editor->previewThreads()->thread(pelk::Stepper)->isPreviewRunning());
    QCOMPARE(rig.running(), 1);
}

// ---------------------------------------------------------------- window

void TstAnimationEditor::firstOpeningSizesToThePatch_data()
{
    QTest::addColumn<QSize>("design");
    QTest::addColumn<QSize>("animation");

    // A 1000 by 400 design gives a 1000 by 90 animation and 80 by 60 gives 120 by 90; a design
    // 9000 wide is capped at 8192.
    QTest::newRow("1000 x 400") << QSize(1000, 400) << QSize(1000, 90);
    QTest::newRow("small") << QSize(80, 60) << QSize(120, 90);
    QTest::newRow("beyond the bound") << QSize(9000, 700) << QSize(8192, 700);
}

void TstAnimationEditor::firstOpeningSizesToThePatch()
{
    QFETCH(QSize, design);
    QFETCH(QSize, animation);
    // An 8 by 6 patch at the row's design size.
    Rig rig(8, 6, design);
    // A zoomed stage does not change the animation size.
    rig.pelkcore.videoScale = 20.0;
    rig.open();
    // The first opening takes the animation size from the design, not from videoScale.
    QCOMPARE(QSize(rig.pelkcore.animationSettings.width, rig.pelkcore.animationSettings.height), animation);
    // The width box is checked only for designs wider than 800.
    if (design.width() > 800)
        QCOMPARE(rig.find<QLineEdit>("txt_Width")->text(), QString::number(animation.width()));
    // The preview panel is 800 by 600 whatever the design.
    QCOMPARE(rig.editor->previewPanel()->size(), QSize(800, 600));
    // The patch panel takes the design size, each side clamped to 8192.
    QCOMPARE(rig.editor->lblPatch->size(), QSize(std::min(design.width(), 8192), std::min(design.height(), 8192)));

    // Opening again for a new clip keeps the sizes and restarts the selected kind.
    rig.clickRow(5);
    // A different patch followed by SetLabel stands for opening again for a new clip.
    rig.setPatch(4, 4, QSize(40, 40));
    rig.editor->SetLabel();
    QCOMPARE(QSize(rig.pelkcore.animationSettings.width, rig.pelkcore.animationSettings.height), animation);
    // Row 5, Random Pixels, runs as the RandomColor kind.
    QVERIFY(rig.editor->previewThreads()->thread(pelk::RandomColor)->isPreviewRunning());
}

void TstAnimationEditor::resizeLayout()
{
    Rig rig;
    rig.open();
    // The exact geometry every child widget is expected to take after a resize to 1255 by 829.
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
    // Kinetic row 1 is Wave.
    rig.clickRow(1);
    QCOMPARE(rig.running(), 1);
    rig.editor->close();
    QCOMPARE(rig.running(), 0);
    QCOMPARE(rig.find<QComboBox>("cbox_AnimationType")->currentIndex(), 0);
    // The LED list is back with its 22 rows, rows 0 to 21 in kindRows_data.
    QCOMPARE(rig.list()->count(), 22);
    QCOMPARE(int(rig.editor->animModel), 0);
    // The last kind stays recorded.
    QCOMPARE(int(rig.pelkcore.animationType.load()), int(pelk::Wave));
}

void TstAnimationEditor::standaloneEditorStoresClip()
{
    RecordingPrompter prompter;
    StandaloneAnimationEditor standalone(6, 4);
    QSignalSpy finished(&standalone, &StandaloneAnimationEditor::finished);
    // start() shows the editor, as the next check confirms.
    standalone.start();
    MainAnimationWindow* editor = standalone.editor();
    QVERIFY(editor->isVisible());
    // Row 12 of the LED list is Color Wave, so its preview must draw.
    editor->findChild<QListWidget*>("list_Animation")->setCurrentRow(12);
    QTRY_VERIFY_WITH_TIMEOUT(editor->previewThreads()->thread(pelk::Colorwave)->framesDrawn() >= 1, kWaitMs);
    QTest::mouseClick(editor->findChild<QPushButton*>("btn_Save"), Qt::LeftButton);
    // One Save ends the session with finished and stores one clip together with its dynamic
    // parameters.
    QCOMPARE(finished.count(), 1);
    QCOMPARE(standalone.pelkcore()->animations.size(), 1);
    QCOMPARE(standalone.pelkcore()->animations_D.size(), 1);
}

// QTEST_MAIN provides main, creating the application object and running every private slot in
// order.
QTEST_MAIN(TstAnimationEditor)
#include "tst_animationeditor.moc"
