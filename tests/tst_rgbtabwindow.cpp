// The colour picker window: roles, value boxes, channel choice, bar and palette
// drags and swatches, driven by real mouse and key events.
#include "Animations/ColorSettings/colourroles.h"
#include "Animations/ColorSettings/labelcolorblock.h"
#include "Animations/ColorSettings/labelcolorpalette.h"
#include "Animations/ColorSettings/rgbtabwindow.h"
#include "engine/model/pelkcore.h"

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>

namespace {

// The form's controls, found by their object names.
struct Form {
    QListWidget* list_AnimationParamList;
    QPushButton* btn_Random;
    QLabel* lbl_PreviewColor;
    QRadioButton *rd_Red, *rd_Green, *rd_Blue, *rd_Hue, *rd_Saturation, *rd_Brightness;
    QLineEdit *txt_Red, *txt_Green, *txt_Blue, *txt_Hue, *txt_Saturation, *txt_Brightness;
    QPushButton *pushButton, *pushButton_2;
    QScrollArea* scrAreaColorBlocks;

    // Each lookup searches the window's children by object name and type; a missing control
    // records a failure naming it, and the later lookups still run because QVERIFY2 returns only
    // from the lambda.
    explicit Form(QWidget* w)
    {
        auto find = [w](auto*& out, const char* name) {
            // out is a T*& here, so removing the reference gives the pointer type T* that
            // findChild needs as its template argument.
            out = w->findChild<std::remove_reference_t<decltype(out)>>(QString::fromLatin1(name));
            QVERIFY2(out, name);
        };
        find(list_AnimationParamList, "list_AnimationParamList");
        find(btn_Random, "btn_Random");
        find(lbl_PreviewColor, "lbl_PreviewColor");
        find(rd_Red, "rd_Red");
        find(rd_Green, "rd_Green");
        find(rd_Blue, "rd_Blue");
        find(rd_Hue, "rd_Hue");
        find(rd_Saturation, "rd_Saturation");
        find(rd_Brightness, "rd_Brightness");
        find(txt_Red, "txt_Red");
        find(txt_Green, "txt_Green");
        find(txt_Blue, "txt_Blue");
        find(txt_Hue, "txt_Hue");
        find(txt_Saturation, "txt_Saturation");
        find(txt_Brightness, "txt_Brightness");
        find(pushButton, "pushButton");
        find(pushButton_2, "pushButton_2");
        find(scrAreaColorBlocks, "scrAreaColorBlocks");
    }
};

// Member order matters: window is built first, then form looks up its children, then ui points at
// form so the tests can write p.ui->control.
struct Picker {
    std::unique_ptr<RGBTabWindow> window{new RGBTabWindow};
    Form form{window.get()};
    Form* ui = &form;

    // The window is shown and exposed before any test sends mouse events, so item rectangles and
    // widget positions used for clicks are real.
    Picker()
    {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    // Selects the whole box and types keys into it, one key at a time.
    void typeInto(QLineEdit* box, const QString& keys)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, keys);
    }

    // Row texts in list order, so tests can compare role names and their order.
    QStringList rows() const
    {
        QStringList out;
        for (int i = 0; i < ui->list_AnimationParamList->count(); ++i)
            out << ui->list_AnimationParamList->item(i)->text();
        return out;
    }

    // Order is red, green, blue, hue, saturation, brightness; tests use first() for red and mid(0,
    // 3) for the RGB boxes.
    QStringList boxes() const
    {
        return {ui->txt_Red->text(), ui->txt_Green->text(), ui->txt_Blue->text(),
                ui->txt_Hue->text(), ui->txt_Saturation->text(), ui->txt_Brightness->text()};
    }

    void drag(QWidget* w, QPoint from, QPoint to)
    {
        QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(w, to);
        QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, to);
    }

    // Clicks go to the viewport at the centre of the row's rectangle, because the viewport is the
    // widget that receives a list's mouse events.
    void clickRow(int row)
    {
        auto* list = ui->list_AnimationParamList;
        const QRect r = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    }

    // The role colours are pointers into s (listRolesCoverOnlyExistingEntries compares them to
    // field addresses), so s must stay alive and keep its storage while the window holds them.
    void setRoles(pelk::VideoAnimationType kind, pelk::AnimationSettings& s)
    {
        const ColourRoles roles = colourRolesFor(kind, s);
        window->UpdateListAnimationParams(roles.names, roles.colours);
    }
};

// Builds the exact stylesheet text the preview label is compared against; alpha is left out.
QString style(const QColor& c)
{
    return QStringLiteral("background-color:rgb(%1,%2,%3);").arg(c.red()).arg(c.green()).arg(c.blue());
}

// Delivers pending deleteLater events without running the event loop, so a QPointer to a removed
// swatch becomes null before the next check.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class TestRgbTabWindow : public QObject {
    Q_OBJECT

private slots:
    void startsWithThePaletteStartColour();
    void rolesOfAKindAreListedAndTheLastIsCurrent();
    void colourChangesWriteIntoTheCurrentRole();
    void emptyRoleListClearsTheRoles();
    void rolesForEveryKind_data();
    void rolesForEveryKind();
    void listRolesCoverOnlyExistingEntries();
    void rolesHandedAgainAfterTheRecordIsReplaced();
    void workerCopiesNeverChangeUnderRoleWrites();
    void everyKeystrokeCounts();
    void hueBoxTakesHuesUpTo359();
    void greyKeepsNoHue();
    void brightnessBoxKeepsHueAndSaturation();
    void barDragKeepsGradientUntilChannelChanges();
    void paletteDragAndRandomPoint();
    void swatchesAddChooseRemove();
    void swatchDeletesItselfFromItsMenu();
    void swatchesFollowTheScrollBar();
    void reloadingSwatchesLeavesRolesAlone();
};

// A fresh picker takes its colour from the palette pixel at (90, 90), uses the Brightness channel,
// and has no roles and no swatches.
void TestRgbTabWindow::startsWithThePaletteStartColour()
{
    Picker p;
    const QColor start = p.window->lbl_ColorPalette->img_ColorPalette.pixelColor(90, 90);
    QCOMPARE(p.window->selectedColor, start);
    QCOMPARE(p.ui->lbl_PreviewColor->styleSheet(), style(start));
    QCOMPARE(p.window->selectedChannel, LabelColorBar::Brightness);
    QVERIFY(p.ui->rd_Brightness->isChecked());
    QCOMPARE(p.window->lbl_ColorBar->color, start);
    QCOMPARE(p.boxes().first(), QString::number(start.red()));
    QCOMPARE(p.ui->list_AnimationParamList->count(), 0);
    QVERIFY(p.window->colorBlocks.isEmpty());
}

void TestRgbTabWindow::rolesOfAKindAreListedAndTheLastIsCurrent()
{
    Picker p;
    pelk::AnimationSettings s;
    s.radarCircleSetting.EndColor = QColor(10, 200, 30);
    // RadarCircle yields three roles; the last one becomes current, so the picker shows EndColor.
    p.setRoles(pelk::RadarCircle, s);
    QCOMPARE(p.rows(), (QStringList{"Background Color", "Start Color", "End Color"}));
    QCOMPARE(p.ui->list_AnimationParamList->currentRow(), 2);
    QCOMPARE(p.window->selectedColor, QColor(10, 200, 30));
    QCOMPARE(p.ui->lbl_PreviewColor->styleSheet(), style(QColor(10, 200, 30)));
    QCOMPARE(p.boxes().mid(0, 3), (QStringList{"10", "200", "30"}));
    QCOMPARE(p.window->lbl_ColorBar->color, QColor(10, 200, 30));
    // The palette marker sits on the palette point closest to the colour.
    const QColor marked = QImage(QStringLiteral(":/icons/colorpalette.png"))
                              .scaled(179, 179, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                              .pixelColor(p.window->lbl_ColorPalette->oldSelectedPoint);
    // The palette need not hold the exact colour, so the summed channel distance only has to stay
    // under 120; a marked pixel of (20, 190, 40) gives 10 + 10 + 10 = 30.
    QVERIFY(std::abs(marked.red() - 10) + std::abs(marked.green() - 200) + std::abs(marked.blue() - 30) < 120);
    // The icon of each row shows its colour.
    const QImage icon = p.ui->list_AnimationParamList->item(1)->icon().pixmap(20, 20).toImage();
    // Row 1 is Start Color, which was left at its default, so its icon shows that default.
    QCOMPARE(icon.pixelColor(10, 10), s.radarCircleSetting.startColor);
}

void TestRgbTabWindow::colourChangesWriteIntoTheCurrentRole()
{
    Picker p;
    pelk::AnimationSettings s;
    p.setRoles(pelk::Bubbles, s);
    // Clicking row 0 makes Background Color current; the typed green then lands in backColor only,
    // while bubbleColor keeps the default of a fresh BubblesSetting.
    p.clickRow(0);
    QCOMPARE(p.ui->list_AnimationParamList->currentRow(), 0);
    p.typeInto(p.ui->txt_Green, QStringLiteral("77"));
    QCOMPARE(s.bubbleSetting.backColor, QColor(0, 77, 0));
    QCOMPARE(s.bubbleSetting.bubbleColor, pelk::BubblesSetting().bubbleColor);
    const QImage icon = p.ui->list_AnimationParamList->item(0)->icon().pixmap(20, 20).toImage();
    QCOMPARE(icon.pixelColor(5, 5), QColor(0, 77, 0));
}

void TestRgbTabWindow::emptyRoleListClearsTheRoles()
{
    Picker p;
    pelk::AnimationSettings s;
    p.setRoles(pelk::Bubbles, s);
    const QColor before = s.bubbleSetting.bubbleColor;
    // A kind without colour roles.
    p.setRoles(pelk::RandomColor, s);
    QCOMPARE(p.ui->list_AnimationParamList->count(), 0);
    QVERIFY(p.window->selectedAnimationColors.isEmpty());
    p.typeInto(p.ui->txt_Red, QStringLiteral("9"));
    QCOMPARE(p.window->selectedColor.red(), 9);
    QCOMPARE(s.bubbleSetting.bubbleColor, before);
    QCOMPARE(s.bubbleSetting.backColor, pelk::BubblesSetting().backColor);
}

// One row per kind: its role names and the default colour of each role's field. Kinds with no
// roles expect empty lists. ScanLine's defaults hold one line, giving three fixed roles plus Line
// Color 1.
void TestRgbTabWindow::rolesForEveryKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<QColor>>("defaults"); // the default colour of each role's field
    const QColor black(0, 0, 0), red(255, 0, 0), green(0, 255, 0), blue(0, 0, 255);
    const QStringList none;
    QTest::newRow("none") << int(pelk::None) << none << QList<QColor>{};
    QTest::newRow("random pixels") << int(pelk::RandomColor) << none << QList<QColor>{};
    QTest::newRow("capture") << int(pelk::CaptureScreen) << none << QList<QColor>{};
    QTest::newRow("wave") << int(pelk::Wave) << none << QList<QColor>{};
    QTest::newRow("simple") << int(pelk::SimpleColor) << QStringList{"Simple Color"}
                            << QList<QColor>{QColor(255, 255, 255)};
    QTest::newRow("scroll text") << int(pelk::ScrollingText) << QStringList{"Background Color", "Text Color"}
                                 << QList<QColor>{black, green};
    QTest::newRow("sin-cos") << int(pelk::SinCosGraph)
                             << QStringList{"Sin Wave Color", "Cos Wave Color", "Fill Color"}
                             << QList<QColor>{red, blue, black};
    QTest::newRow("plasma") << int(pelk::Plasma) << QStringList{"Color 1", "Color 2", "Color 3", "Color 4"}
                            << QList<QColor>{red, green, blue, QColor(255, 0, 255)};
    QTest::newRow("rays") << int(pelk::Ray) << QStringList{"Background Color", "Ray Color"}
                          << QList<QColor>{black, red};
    QTest::newRow("shooting star") << int(pelk::ShootingStar) << QStringList{"Background Color", "Star Color"}
                                   << QList<QColor>{black, QColor(255, 0, 155)};
    QTest::newRow("night sky") << int(pelk::NightSky) << QStringList{"Star Color"}
                               << QList<QColor>{QColor(190, 190, 190)};
    QTest::newRow("scan lines, one line")
        << int(pelk::ScanLine) << QStringList{"Background Color", "Left Edge Color", "Right Edge Color", "Line Color 1"}
        << QList<QColor>{black, green, blue, red};
    QTest::newRow("rainbow") << int(pelk::Rainbow) << QStringList{"Color 1", "Color 2", "Color 3"}
                             << QList<QColor>{red, green, blue};
}

void TestRgbTabWindow::rolesForEveryKind()
{
    QFETCH(int, kind);
    QFETCH(QStringList, names);
    QFETCH(QList<QColor>, defaults);
    pelk::AnimationSettings s;
    const ColourRoles roles = colourRolesFor(pelk::VideoAnimationType(kind), s);
    QCOMPARE(QStringList(roles.names), names);
    QCOMPARE(roles.colours.size(), roles.names.size());
    // Equal sizes of the set and the list show that no two roles point at the same field.
    const QSet<QColor*> distinct(roles.colours.begin(), roles.colours.end());
    QCOMPARE(distinct.size(), roles.colours.size());
    for (int i = 0; i < roles.colours.size(); ++i)
        QCOMPARE(*roles.colours[i], defaults[i]);
}

void TestRgbTabWindow::listRolesCoverOnlyExistingEntries()
{
    struct Case {
        const char* name;
        pelk::VideoAnimationType kind;
        int entries;
        QStringList expectedTail;
    };
    // Rainbow with five entries expects only three roles; scan lines get one role per entry.
    const QList<Case> cases{
        {"rainbow with one colour", pelk::Rainbow, 1, {"Color 1"}},
        {"rainbow with none", pelk::Rainbow, 0, {}},
        {"rainbow with five shows three", pelk::Rainbow, 5, {"Color 1", "Color 2", "Color 3"}},
        {"scan lines with three", pelk::ScanLine, 3, {"Line Color 1", "Line Color 2", "Line Color 3"}},
        {"scan lines with none", pelk::ScanLine, 0, {}},
    };
    for (const Case& c : cases) {
        pelk::AnimationSettings s;
        // The list the roles should cover depends on the kind: the rainbow's colours or the scan
        // lines' line colours.
        QVector<QColor>& list = c.kind == pelk::Rainbow ? s.rainbowSetting.colors : s.sLineSettings.linesColor;
        list = QVector<QColor>(c.entries, QColor(5, 5, 5));
        const ColourRoles roles = colourRolesFor(c.kind, s);
        // ScanLine roles begin with Background, Left Edge and Right Edge, so its list roles start
        // at index 3.
        const int fixed = c.kind == pelk::ScanLine ? 3 : 0;
        QCOMPARE(QStringList(roles.names.mid(fixed)), c.expectedTail);
        // Pointer identity shows each list role points at the vector's own element, so replacing
        // that vector's storage leaves the roles dangling.
        for (int i = fixed; i < roles.colours.size(); ++i)
            QCOMPARE(roles.colours[i], &list[i - fixed]);

        // The picker writes only into entries that exist.
        Picker p;
        p.window->UpdateListAnimationParams(roles.names, roles.colours);
        // The last role is current after UpdateListAnimationParams, so the typed blue reaches
        // roles.colours.last(); for scan lines with no entries that is Right Edge Color. The list
        // size check shows the picker never adds entries.
        p.typeInto(p.ui->txt_Blue, QStringLiteral("200"));
        if (!roles.colours.isEmpty())
            QCOMPARE(roles.colours.last()->blue(), 200);
        QCOMPARE(list.size(), c.entries);
    }
}

void TestRgbTabWindow::rolesHandedAgainAfterTheRecordIsReplaced()
{
    // A clip's record copied over the current one replaces the list storage the
    // roles point into: the roles are cleared first and then handed again.
    Picker p;
    auto s = std::make_unique<pelk::AnimationSettings>();
    s->sLineSettings.linesColor = {QColor(1, 1, 1), QColor(2, 2, 2)};
    p.setRoles(pelk::ScanLine, *s);
    // Three fixed roles plus the two line colours give five rows.
    QCOMPARE(p.rows().size(), 5);

    pelk::AnimationSettings clip;
    clip.sLineSettings.linesColor = {QColor(9, 9, 9)};
    // Clearing must come before the assignment below, which replaces the vector storage the roles
    // point into.
    p.window->clearAnimationParams();
    QVERIFY(p.window->selectedAnimationColors.isEmpty());
    *s = clip; // frees the old list
    // Colour changes meanwhile reach only the picker.
    p.typeInto(p.ui->txt_Red, QStringLiteral("50"));
    // While the roles are cleared, the typed 50 changes only the picker, so the record still holds
    // the clip's line colour.
    QCOMPARE(s->sLineSettings.linesColor, QVector<QColor>{QColor(9, 9, 9)});
    p.setRoles(pelk::ScanLine, *s);
    QCOMPARE(p.rows().last(), QStringLiteral("Line Color 1"));
    p.typeInto(p.ui->txt_Red, QStringLiteral("60"));
    QCOMPARE(s->sLineSettings.linesColor.first().red(), 60);
    // Writes through the new roles reach s but not clip, although the two vectors were assigned
    // from each other.
    QCOMPARE(clip.sLineSettings.linesColor.first().red(), 9); // the clip's own copy is untouched
}

void TestRgbTabWindow::workerCopiesNeverChangeUnderRoleWrites()
{
    // The picker writes list entries through pointers while a preview worker
    // copies the record: the copy a worker holds never changes under it.
    PelkCore pelkcore;
    Picker p;
    // The window takes settingsMutex for its role writes, the same mutex the core uses around the
    // live record.
    p.window->setRoleGuard(&pelkcore.settingsMutex);
    ColourRoles roles;
    pelkcore.editAnimationSettings([&](pelk::AnimationSettings& s) { roles = colourRolesFor(pelk::Rainbow, s); });
    p.window->UpdateListAnimationParams(roles.names, roles.colours);
    // Row 0 is Color 1, so each setSelectedColor below writes rainbowSetting.colors[0].
    p.clickRow(0);
    std::atomic<bool> stop{false};
    std::atomic<int> changedUnderWorker{0};
    std::atomic<int> torn{0};
    std::thread worker([&] {
        while (!stop) {
            const pelk::AnimationSettings copy = pelkcore.animationSettingsCopy();
            const QColor first = copy.rainbowSetting.colors[0];
            // Every written colour is grey (i, i, i), and the default first rainbow colour is red,
            // so a non-grey value that is not that default counts as torn.
            if (first.red() != first.green() || first.green() != first.blue())
                if (first != pelk::RainbowSetting().colors[0])
                    ++torn;
            // The copy is a local const; any change seen over 200 reads would mean it still shares
            // storage with the record being written.
            for (int spin = 0; spin < 200; ++spin)
                if (copy.rainbowSetting.colors[0] != first)
                    ++changedUnderWorker;
        }
    });
    for (int i = 0; i < 100; ++i)
        p.window->setSelectedColor(QColor(i, i, i));
    stop = true;
    worker.join();
    QCOMPARE(changedUnderWorker.load(), 0);
    QCOMPARE(torn.load(), 0);
    // The last write is i = 99, so the live record ends at (99, 99, 99).
    QCOMPARE(pelkcore.animationSettings.rainbowSetting.colors[0], QColor(99, 99, 99));
}

void TestRgbTabWindow::everyKeystrokeCounts()
{
    Picker p;
    pelk::AnimationSettings s;
    s.simpleSettings.color = QColor(100, 110, 120);
    p.setRoles(pelk::SimpleColor, s);

    struct Step {
        QString keys;
        int red;
        QString shown;
    };
    p.ui->txt_Red->setFocus();
    p.ui->txt_Red->selectAll();
    // Typing 3, then 0 gives red 3, then 30. A further 0 shows "300" in the box, but red keeps its
    // last valid value 30, and stays there on the next 0.
    const QList<Step> steps{{"3", 3, "3"}, {"0", 30, "30"}, {"0", 30, "300"}, {"0", 30, "300"}};
    for (const Step& step : steps) {
        QTest::keyClicks(p.ui->txt_Red, step.keys);
        QCOMPARE(s.simpleSettings.color.red(), step.red);
        QCOMPARE(p.ui->txt_Red->text(), step.shown);
    }
    // A minus sign is refused.
    p.typeInto(p.ui->txt_Red, QStringLiteral("-"));
    QCOMPARE(s.simpleSettings.color.red(), 30);
    // Emptying the box sets red to 0 and shows it.
    p.ui->txt_Red->setFocus();
    p.ui->txt_Red->selectAll();
    // Backspace on the selected text empties the box; red becomes 0, the box is refilled with "0"
    // and the preview follows the new colour.
    QTest::keyClick(p.ui->txt_Red, Qt::Key_Backspace);
    QCOMPARE(s.simpleSettings.color, QColor(0, 110, 120));
    QCOMPARE(p.ui->txt_Red->text(), QStringLiteral("0"));
    QCOMPARE(p.ui->lbl_PreviewColor->styleSheet(), style(QColor(0, 110, 120)));
}

void TestRgbTabWindow::hueBoxTakesHuesUpTo359()
{
    Picker p;
    pelk::AnimationSettings s;
    s.simpleSettings.color = QColor::fromHsv(10, 200, 220).toRgb();
    p.setRoles(pelk::SimpleColor, s);
    p.typeInto(p.ui->txt_Hue, QStringLiteral("300"));
    // Hues run from 0 to 359 in QColor's HSV model, so both 300 and 359 are taken.
    QCOMPARE(s.simpleSettings.color.hsvHue(), 300);
    QCOMPARE(p.ui->txt_Hue->text(), QStringLiteral("300"));
    p.typeInto(p.ui->txt_Hue, QStringLiteral("359"));
    QCOMPARE(s.simpleSettings.color.hsvHue(), 359);
}

void TestRgbTabWindow::greyKeepsNoHue()
{
    Picker p;
    pelk::AnimationSettings s;
    s.simpleSettings.color = QColor(90, 90, 90);
    p.setRoles(pelk::SimpleColor, s);
    // QColor reports hue -1 for a grey, and the box shows that value.
    QCOMPARE(p.ui->txt_Hue->text(), QStringLiteral("-1"));
    // Saturation and hue typed for a grey leave its RGB unchanged; only a changed channel, here
    // red 200, gives a colour with a hue, (200, 90, 90) with hue 0.
    p.typeInto(p.ui->txt_Saturation, QStringLiteral("200"));
    QCOMPARE(s.simpleSettings.color, QColor(90, 90, 90));
    p.typeInto(p.ui->txt_Hue, QStringLiteral("120"));
    QCOMPARE(s.simpleSettings.color, QColor(90, 90, 90));
    p.typeInto(p.ui->txt_Red, QStringLiteral("200"));
    QCOMPARE(s.simpleSettings.color, QColor(200, 90, 90));
    QCOMPARE(p.ui->txt_Hue->text(), QStringLiteral("0"));
}

void TestRgbTabWindow::brightnessBoxKeepsHueAndSaturation()
{
    Picker p;
    pelk::AnimationSettings s;
    s.simpleSettings.color = QColor::fromHsv(200, 180, 240).toRgb();
    p.setRoles(pelk::SimpleColor, s);
    const int hue = s.simpleSettings.color.hsvHue();
    const int sat = s.simpleSettings.color.hsvSaturation();
    p.typeInto(p.ui->txt_Brightness, QStringLiteral("120"));
    QCOMPARE(s.simpleSettings.color.value(), 120);
    // Going through RGB rounds hue and saturation, so small differences are allowed.
    QVERIFY(std::abs(s.simpleSettings.color.hsvHue() - hue) <= 2);
    QVERIFY(std::abs(s.simpleSettings.color.hsvSaturation() - sat) <= 3);
    // The bar shows the brightness channel of the new colour.
    QCOMPARE(p.window->lbl_ColorBar->oldSelectedPoint.y(), int(161 - 120 * 146.0 / 255));
}

void TestRgbTabWindow::barDragKeepsGradientUntilChannelChanges()
{
    Picker p;
    pelk::AnimationSettings s;
    s.simpleSettings.color = QColor(200, 50, 50);
    p.setRoles(pelk::SimpleColor, s);
    QTest::mouseClick(p.ui->rd_Hue, Qt::LeftButton, Qt::NoModifier, QPoint(8, 11));
    QCOMPARE(p.window->selectedChannel, LabelColorBar::Hue);
    // One row of the bar image, kept to show that the gradient does not change during the drag.
    const QImage before = p.window->lbl_ColorBar->img_ColorPalette.copy(0, 100, 21, 1);

    p.drag(p.window->lbl_ColorBar, QPoint(10, 20), QPoint(10, 60));
    const QColor dragged = s.simpleSettings.color;
    QVERIFY(dragged != QColor(200, 50, 50));
    QCOMPARE(p.window->selectedColor, dragged);
    // The gradient is still that of the base colour from before the drag.
    QCOMPARE(p.window->lbl_ColorBar->color, QColor(200, 50, 50));
    QCOMPARE(p.window->lbl_ColorBar->img_ColorPalette.copy(0, 100, 21, 1), before);

    QTest::mouseClick(p.ui->rd_Red, Qt::LeftButton, Qt::NoModifier, QPoint(8, 11));
    QCOMPARE(p.window->selectedChannel, LabelColorBar::Red);
    QCOMPARE(p.window->lbl_ColorBar->color, dragged);
    // Clicking the checked radio again repaints the same way.
    QTest::mouseClick(p.ui->rd_Red, Qt::LeftButton, Qt::NoModifier, QPoint(8, 11));
    // Red 200, for example, gives 161 - 200 * 146 / 255 = 161 - 114.5, truncated to 46.
    QCOMPARE(p.window->lbl_ColorBar->oldSelectedPoint.y(), std::max(0, int(161 - dragged.red() * 146.0 / 255)));
}

void TestRgbTabWindow::paletteDragAndRandomPoint()
{
    Picker p;
    pelk::AnimationSettings s;
    p.setRoles(pelk::ColorBreath, s);
    auto* palette = p.window->lbl_ColorPalette;
    p.drag(palette, QPoint(90, 90), QPoint(30, 10));
    // The palette is the resource image scaled to 179 by 179 with fast scaling, so the expected
    // colour is that scaled image's pixel under the release point.
    const QColor under = QImage(QStringLiteral(":/icons/colorpalette.png"))
                             .scaled(179, 179, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                             .pixelColor(30, 10);
    QCOMPARE(s.colorBreathSettings.color, under);
    QCOMPARE(p.window->lbl_ColorBar->color, under); // a palette colour also moves the bar

    QList<int> draws{100, 170};
    // randomBounded is swapped for a stub that ignores its bound and returns 100, then 170; the
    // test expects them as x and y of the new point.
    palette->randomBounded = [&](int) { return draws.takeFirst(); };
    QTest::mouseClick(p.ui->btn_Random, Qt::LeftButton);
    QCOMPARE(palette->oldSelectedPoint, QPoint(100, 170));
    QCOMPARE(s.colorBreathSettings.color, QImage(QStringLiteral(":/icons/colorpalette.png"))
                                              .scaled(179, 179, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                                              .pixelColor(100, 170));
}

void TestRgbTabWindow::swatchesAddChooseRemove()
{
    Picker p;
    const QList<QColor> colours{QColor(1, 0, 0), QColor(2, 0, 0), QColor(3, 0, 0), QColor(4, 0, 0),
                                QColor(5, 0, 0)};
    for (const QColor& c : colours) {
        p.window->setSelectedColor(c);
        QTest::mouseClick(p.ui->pushButton, Qt::LeftButton);
    }
    QCOMPARE(p.window->colorBlocks.size(), 5);
    // Swatches are 20 by 20, two per row on a 25 pixel pitch from a margin of 5: index 0 at (5,
    // 5), 1 at (30, 5), 2 at (5, 30).
    QCOMPARE(p.window->colorBlocks[0]->pos(), QPoint(5, 5));
    QCOMPARE(p.window->colorBlocks[1]->pos(), QPoint(30, 5));
    QCOMPARE(p.window->colorBlocks[2]->pos(), QPoint(5, 30));
    QCOMPARE(p.window->colorBlocks[4]->size(), QSize(20, 20));
    // Five swatches fill three rows and make the container 80 high; with four left in two rows it
    // is 61 high.
    QCOMPARE(p.ui->scrAreaColorBlocks->widget()->height(), 80);

    // Choosing swatch 2 frames it and makes its colour the selected one.
    LabelColorBlock* second = p.window->colorBlocks[1];
    QTest::mouseClick(second, Qt::LeftButton);
    // A chosen swatch gets a box frame; choosing another clears it, and the second is chosen again
    // for removal.
    QCOMPARE(second->frameShape(), QFrame::Box);
    QCOMPARE(p.window->selectedColor, QColor(2, 0, 0));
    QTest::mouseClick(p.window->colorBlocks[3], Qt::LeftButton);
    QCOMPARE(second->frameShape(), QFrame::NoFrame);
    QTest::mouseClick(second, Qt::LeftButton);

    // Remove takes the chosen swatch; the next moves into its place.
    QTest::mouseClick(p.ui->pushButton_2, Qt::LeftButton);
    flushDeletes();
    QCOMPARE(p.window->colorBlocks.size(), 4);
    QCOMPARE(p.window->colorBlocks[1]->color, QColor(3, 0, 0));
    QCOMPARE(p.window->colorBlocks[1]->pos(), QPoint(30, 5));
    QCOMPARE(p.ui->scrAreaColorBlocks->widget()->height(), 61);

    // With none chosen it takes the last.
    QTest::mouseClick(p.ui->pushButton_2, Qt::LeftButton);
    flushDeletes();
    QCOMPARE(p.window->colorBlocks.last()->color, QColor(4, 0, 0));
    // Only three swatches remain, so the extra clicks hit an empty list and change nothing; the
    // list empties at once, without flushing deletes.
    for (int i = 0; i < 5; ++i)
        QTest::mouseClick(p.ui->pushButton_2, Qt::LeftButton);
    QVERIFY(p.window->colorBlocks.isEmpty());
}

void TestRgbTabWindow::swatchDeletesItselfFromItsMenu()
{
    Picker p;
    for (int i = 0; i < 3; ++i) {
        p.window->setSelectedColor(QColor(i, 0, 0));
        QTest::mouseClick(p.ui->pushButton, Qt::LeftButton);
    }
    QPointer<LabelColorBlock> first = p.window->colorBlocks[0];
    // The right click opens the swatch's menu and blocks in its own event loop; this zero timer
    // runs inside that loop, triggers the first action and closes the menu.
    QTimer::singleShot(0, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        menu->actions().first()->trigger();
        menu->close();
    });
    QTest::mouseClick(first, Qt::RightButton);
    // Out of the list at once, destroyed only back in the event loop.
    QCOMPARE(p.window->colorBlocks.size(), 2);
    // The remaining swatches move up at once, so the old second swatch now sits at (5, 5).
    QCOMPARE(p.window->colorBlocks[0]->pos(), QPoint(5, 5));
    flushDeletes();
    QVERIFY(first.isNull());

    // The Delete key: the swatch is gone once the key handler has returned.
    QPointer<LabelColorBlock> next = p.window->colorBlocks[0];
    QTest::keyClick(next, Qt::Key_Delete);
    flushDeletes();
    QVERIFY(next.isNull());
    QCOMPARE(p.window->colorBlocks.size(), 1);
    // A swatch the window does not hold changes nothing.
    LabelColorBlock stranger(QColor(1, 1, 1));
    p.window->onDeleteItem(&stranger);
    QCOMPARE(p.window->colorBlocks.size(), 1);
}

void TestRgbTabWindow::swatchesFollowTheScrollBar()
{
    Picker p;
    for (int i = 0; i < 20; ++i)
        QTest::mouseClick(p.ui->pushButton, Qt::LeftButton);
    QScrollBar* bar = p.ui->scrAreaColorBlocks->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    // Scrolling by 40 moves every swatch up 40: index 2 in row 1 goes from y 30 to -10.
    bar->setValue(40);
    QCOMPARE(p.window->colorBlocks[2]->pos(), QPoint(5, -10));
    // A swatch added while scrolled lines up with the others.
    QTest::mouseClick(p.ui->pushButton, Qt::LeftButton);
    // Index 20 is in row 10, so it sits at 5 + 250, less the 40 scrolled.
    QCOMPARE(p.window->colorBlocks[20]->pos(), QPoint(5, 5 + 25 * 10 - 40));
    bar->setValue(0);
    QCOMPARE(p.window->colorBlocks[20]->pos(), QPoint(5, 255));
}

void TestRgbTabWindow::reloadingSwatchesLeavesRolesAlone()
{
    Picker p;
    pelk::AnimationSettings s;
    s.rainSetting.rainColor = QColor(11, 22, 33);
    p.setRoles(pelk::RainAnim, s);
    QTest::mouseClick(p.ui->pushButton, Qt::LeftButton);
    QList<QColor> colours{QColor(200, 0, 0), QColor(0, 0, 200)};
    // ReuploadColorBlocks replaces all swatches with the given colours, laid out from the first
    // position, and leaves roles and the selected colour alone.
    p.window->ReuploadColorBlocks(colours);
    flushDeletes();
    QCOMPARE(p.window->colorBlocks.size(), 2);
    QCOMPARE(p.window->colorBlocks[0]->color, QColor(200, 0, 0));
    QCOMPARE(p.window->colorBlocks[1]->color, QColor(0, 0, 200));
    QCOMPARE(p.window->colorBlocks[1]->pos(), QPoint(30, 5));
    // Opening a project does not edit the animation.
    QCOMPARE(s.rainSetting.rainColor, QColor(11, 22, 33));
    QCOMPARE(p.window->selectedColor, QColor(11, 22, 33));
    QList<QColor> none;
    p.window->ReuploadColorBlocks(none);
    flushDeletes();
    QVERIFY(p.window->colorBlocks.isEmpty());
}

QTEST_MAIN(TestRgbTabWindow)
#include "tst_rgbtabwindow.moc"
