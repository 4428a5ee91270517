// The patch editor's drawing tools, start corners and rectangle size boxes,
// pressed with real mouse events on the offscreen editor, and the LEDs the
// canvas then places with each tool and corner.
#include "Patch/labelpatchstyle.h"
#include "Patch/labelpatternstyle.h"
#include "Patch/lineareapixelcountwindow.h"
#include "Patch/placementpatterns.h"
#include "canvasfixture.h"
#include "editorfixture.h"
#include "recordingprompter.h"

#include <QLineEdit>
#include <QtTest>

using namespace editortest;
using Style = LabelPatchStyle::PatchCreationStyle;

namespace {

// Names of the labels that show their pressed icon.
template <class Label, class PressedIconOf>
QStringList pressedNames(const QList<Label*>& labels, PressedIconOf pressedIconOf)
{
    // A label counts as pressed when its icon is the pressed icon of the role its object name maps
    // to, so a label with a wrong name or a stale icon is left out.
    QStringList names;
    for (Label* l : labels)
        if (l->iconFile == pressedIconOf(l->objectName()))
            names << l->objectName();
    return names;
}

QStringList pressedTools(MainPatchWindow& w)
{
    // Maps the object name to a tool style, then to that style's pressed icon.
    return pressedNames(w.toolLabels(), [](const QString& name) {
        return LabelPatchStyle::pressedIcon(LabelPatchStyle::styleForName(name));
    });
}

QStringList pressedCorners(MainPatchWindow& w)
{
    // The same for corners, through the pattern the name maps to.
    return pressedNames(w.cornerLabels(), [](const QString& name) {
        return LabelPatternStyle::pressedIcon(LabelPatternStyle::patternForName(name));
    });
}

QString toolName(Style s)
{
    // Gives the label's object name for each tool. Any other value gives an empty name, which no
    // pressed list matches.
    switch (s) {
    case LabelPatchStyle::SinglePixel: return QStringLiteral("lbl_SinglePixel");
    case LabelPatchStyle::Line: return QStringLiteral("lbl_Line");
    case LabelPatchStyle::Rectangle: return QStringLiteral("lbl_Rect");
    case LabelPatchStyle::Cursor: return QStringLiteral("lbl_Cursor");
    case LabelPatchStyle::HandCursor: return QStringLiteral("lbl_HandCursor");
    }
    return {};
}

void pressLabel(Editor& e, const QString& name)
{
    // The check names the label when it is missing and returns before the click.
    QLabel* label = e.window->findChild<QLabel*>(name);
    QVERIFY2(label, qPrintable(name));
    QTest::mouseClick(label, Qt::LeftButton);
}

void typeInto(QLineEdit* box, const QString& text)
{
    // Select all and Backspace clear the box the way a user would, then each character is typed as
    // its own key event.
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
}

} // namespace

class TestPatchEditorTools : public QObject {
    Q_OBJECT

private slots:
    void startsOnTheHandToolAndTheFirstCorner();
    void toolPresses_data();
    void toolPresses();
    void rectangleBoxesFollowTheRectangleTool();
    void typedSizes_data();
    void typedSizes();
    void everyCornerPlacesItsSnakeAndReturnsToHand();
    void cornerPressAndUnpress();
    void rolesComeFromObjectNames();
    void singlePixelAndLineToolsPlaceLedsAndAToolPressClosesTheCountBox();

private:
    // The table rows share one editor (building one takes a while under the
    // sanitizers), put back on the hand tool, the first corner and sizes of 10 first.
    Editor& toolsAtStart();

    RecordingPrompter m_prompter;
    // Built on first use and kept for the rows that share it.
    std::unique_ptr<Editor> m_shared;
};

Editor& TestPatchEditorTools::toolsAtStart()
{
    if (!m_shared)
        m_shared = std::make_unique<Editor>();
    Editor& e = *m_shared;
    // The window's handlers are called directly with pressed true, not clicked, so the state is
    // set whatever it was before.
    e.window->onMouseClickedOnStyleLabel(LabelPatchStyle::HandCursor, true);
    e.window->onMouseClickedOnPatternLabel(pelk::Begin_LB_To_Up, true);
    // setText is not typing. The counts are zeroed below so a row can see whether the rectangle
    // tool read the boxes.
    for (const char* name : {"txt_RectWidth", "txt_RectHeight"})
        e.find<QLineEdit>(name)->setText(QStringLiteral("10"));
    e.pelkcore.NumberOfHorizontalLed = 0;
    e.pelkcore.NumberOfVerticalLed = 0;
    return e;
}

void TestPatchEditorTools::startsOnTheHandToolAndTheFirstCorner()
{
    // A fresh editor, not the shared one, shows the state as built.
    Editor e;
    QCOMPARE(pressedTools(*e.window), QStringList{QStringLiteral("lbl_HandCursor")});
    QVERIFY(e.window->lbl_HandCursor->pressed);
    QCOMPARE(pressedCorners(*e.window), QStringList{QStringLiteral("lbl_Begin_BL_To_Up")});
    QVERIFY(e.window->lbl_Begin_BL_To_Up->pressed);
    // Every tool and corner label starts raised, the pressed ones included; only their icon shows
    // them pressed.
    for (QLabel* l : e.window->findChildren<QLabel*>())
        if (qobject_cast<LabelPatchStyle*>(l) || qobject_cast<LabelPatternStyle*>(l))
            QCOMPARE(l->frameShadow(), QFrame::Raised);
    for (const char* name : {"txt_RectWidth", "txt_RectHeight"}) {
        QVERIFY(!e.find<QLineEdit>(name)->isEnabled());
        QCOMPARE(e.find<QLineEdit>(name)->text(), QStringLiteral("10"));
    }
    QCOMPARE(e.pelkcore.patch_Style, LabelPatchStyle::HandCursor);
    QCOMPARE(e.pelkcore.patternType, pelk::Begin_LB_To_Up);
    QCOMPARE(e.pelkcore.NumberOfHorizontalLed, 0);
    QCOMPARE(e.pelkcore.NumberOfVerticalLed, 0);
}

void TestPatchEditorTools::toolPresses_data()
{
    QTest::addColumn<QStringList>("presses");
    QTest::addColumn<int>("tool");
    // Whether the rectangle's width and height boxes are enabled after the presses.
    QTest::addColumn<bool>("boxesEnabled");
    QTest::newRow("single pixel") << QStringList{"lbl_SinglePixel"} << int(LabelPatchStyle::SinglePixel) << false;
    QTest::newRow("line") << QStringList{"lbl_Line"} << int(LabelPatchStyle::Line) << false;
    QTest::newRow("cursor") << QStringList{"lbl_Cursor"} << int(LabelPatchStyle::Cursor) << false;
    QTest::newRow("rectangle") << QStringList{"lbl_Rect"} << int(LabelPatchStyle::Rectangle) << true;
    // Pressing the active tool releases it, and the hand tool takes over.
    QTest::newRow("rectangle twice falls back to hand")
        << QStringList{"lbl_Rect", "lbl_Rect"} << int(LabelPatchStyle::HandCursor) << false;
    QTest::newRow("hand pressed while pressed stays hand")
        << QStringList{"lbl_HandCursor"} << int(LabelPatchStyle::HandCursor) << false;
    // The second press on Line already falls back to hand, and pressing hand again keeps it.
    QTest::newRow("line un-pressed, then hand")
        << QStringList{"lbl_Line", "lbl_Line", "lbl_HandCursor"} << int(LabelPatchStyle::HandCursor) << false;
    QTest::newRow("rectangle, then single pixel")
        << QStringList{"lbl_Rect", "lbl_SinglePixel"} << int(LabelPatchStyle::SinglePixel) << false;
}

void TestPatchEditorTools::toolPresses()
{
    QFETCH(QStringList, presses);
    QFETCH(int, tool);
    QFETCH(bool, boxesEnabled);
    Editor& e = toolsAtStart();
    for (const QString& name : presses)
        pressLabel(e, name);
    QCOMPARE(int(e.pelkcore.patch_Style), tool);
    // Exactly one tool shows pressed, the one the model holds.
    QCOMPARE(pressedTools(*e.window), QStringList{toolName(Style(tool))});
    for (const char* name : {"txt_RectWidth", "txt_RectHeight"})
        QCOMPARE(e.find<QLineEdit>(name)->isEnabled(), boxesEnabled);
}

void TestPatchEditorTools::rectangleBoxesFollowTheRectangleTool()
{
    Editor& e = toolsAtStart();
    auto* width = e.find<QLineEdit>("txt_RectWidth");
    pressLabel(e, QStringLiteral("lbl_Rect"));
    // The box has a white background while the rectangle tool is active and a grey (200) one once
    // it is released.
    QCOMPARE(width->styleSheet(), QStringLiteral("color:rgb(0,0,0); background-color:rgb(255,255,255);"));
    // Pressing the tool reads both boxes, which toolsAtStart set to 10.
    QCOMPARE(e.pelkcore.NumberOfHorizontalLed, 10);
    QCOMPARE(e.pelkcore.NumberOfVerticalLed, 10);
    pressLabel(e, QStringLiteral("lbl_Rect"));
    QCOMPARE(width->styleSheet(), QStringLiteral("color:rgb(0,0,0); background-color:rgb(200,200,200);"));
    QVERIFY(!width->isEnabled());
}

void TestPatchEditorTools::typedSizes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("stored");
    QTest::newRow("number") << "7" << 7;
    // Text that is not a number is stored as 0, as is a value too big for an int; a minus sign is
    // kept.
    QTest::newRow("letters") << "abc" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("negative") << "-4" << -4;
    QTest::newRow("beyond 32 bits") << "99999999999" << 0;
}

void TestPatchEditorTools::typedSizes()
{
    QFETCH(QString, text);
    QFETCH(int, stored);
    Editor& e = toolsAtStart();
    pressLabel(e, QStringLiteral("lbl_Rect"));
    typeInto(e.find<QLineEdit>("txt_RectWidth"), text);
    typeInto(e.find<QLineEdit>("txt_RectHeight"), text);
    QCOMPARE(e.pelkcore.NumberOfHorizontalLed, stored);
    QCOMPARE(e.pelkcore.NumberOfVerticalLed, stored);
    // The box keeps what was typed.
    QCOMPARE(e.find<QLineEdit>("txt_RectWidth")->text(), text);
}

void TestPatchEditorTools::everyCornerPlacesItsSnakeAndReturnsToHand()
{
    Editor e;
    e.newPatch(0);
    // Goes through corners 0 to 7 in the pattern enum's order.
    for (int corner = 0; corner < 8; ++corner) {
        const auto pattern = pelk::PatternType(corner);
        const QString name = LabelPatternStyle::objectNameOf(pattern);
        // Pressing the active corner would release it and fall back to the first corner, so a
        // corner is pressed only when needed.
        if (e.pelkcore.patternType != pattern)
            pressLabel(e, name);
        QCOMPARE(e.pelkcore.patternType, pattern);
        // Placing a rectangle returns the tool to hand, so it is pressed again for each corner.
        pressLabel(e, QStringLiteral("lbl_Rect"));
        typeInto(e.find<QLineEdit>("txt_RectWidth"), QStringLiteral("3"));
        // A 3 by 2 rectangle, six LEDs per corner.
        typeInto(e.find<QLineEdit>("txt_RectHeight"), QStringLiteral("2"));
        const QVector<QPoint> before = canvasedit::universeCells(e.pelkcore);

        // Each corner's rectangle has its top-left cell at (2 + 4 * corner, 2).
        const QPoint origin(2 + 4 * corner, 2);
        // Clicks the centre of the origin cell, e.g. corner 1 at cell (6, 2) is clicked at (65,
        // 25). The 3-wide rectangles leave one free column between them.
        mousetest::click(e.canvas(), origin * 10 + QPoint(5, 5));

        QVector<QPoint> expected = before;
        // The canvas adds the corner's order of the 3 by 2 cells after the LEDs already there.
        for (const QPoint& p : placementpatterns::rectangleOrder(pattern, 3, 2))
            expected << p + origin;
        QVERIFY2(canvasedit::universeCells(e.pelkcore) == expected, qPrintable(name));
        QCOMPARE(e.pelkcore.patch_Style, LabelPatchStyle::HandCursor);
        QCOMPARE(pressedTools(*e.window), QStringList{QStringLiteral("lbl_HandCursor")});
        QVERIFY(!e.find<QLineEdit>("txt_RectWidth")->isEnabled());
    }
    // The tree follows the canvas.
    QCOMPARE(row(e.tree(), 0, 0)->text(0), QStringLiteral("Taluverse 1(48)"));
    QCOMPARE(row(e.tree(), 0, 0, 0)->text(0), QStringLiteral("Fixture: 1(48) 3 ch"));
}

void TestPatchEditorTools::cornerPressAndUnpress()
{
    Editor& e = toolsAtStart();
    pressLabel(e, QStringLiteral("lbl_Begin_TR_To_Left"));
    QCOMPARE(e.pelkcore.patternType, pelk::Begin_TR_To_Left);
    QCOMPARE(pressedCorners(*e.window), QStringList{QStringLiteral("lbl_Begin_TR_To_Left")});
    QCOMPARE(e.window->lbl_Begin_TR_To_Left->frameShadow(), QFrame::Sunken);

    // A second press releases the corner, and the first corner takes its place, sunken.
    pressLabel(e, QStringLiteral("lbl_Begin_TR_To_Left"));
    QCOMPARE(e.pelkcore.patternType, pelk::Begin_LB_To_Up);
    QCOMPARE(pressedCorners(*e.window), QStringList{QStringLiteral("lbl_Begin_BL_To_Up")});
    QCOMPARE(e.window->lbl_Begin_BL_To_Up->frameShadow(), QFrame::Sunken);
    QCOMPARE(e.window->lbl_Begin_TR_To_Left->frameShadow(), QFrame::Raised);
}

void TestPatchEditorTools::rolesComeFromObjectNames()
{
    // A label whose name is in no table acts as the rectangle tool / the last corner.
    const QString icon = QStringLiteral(":/icons/logo.png");
    // For names in no table, the tool defaults to Rectangle and the corner to Begin_BR_To_Left.
    LabelPatchStyle tool(QStringLiteral("lbl_Other"), QRect(0, 0, 24, 24), icon);
    LabelPatternStyle corner(QStringLiteral("lbl_Other"), QRect(0, 0, 48, 48), icon);
    QSignalSpy toolSpy(&tool, &LabelPatchStyle::MousePressed);
    QSignalSpy cornerSpy(&corner, &LabelPatternStyle::MousePressed);
    // A right click still counts: the spy sees one press, with pressed true.
    QTest::mouseClick(&tool, Qt::RightButton);
    QTest::mouseClick(&corner, Qt::LeftButton);
    QCOMPARE(toolSpy.count(), 1);
    QCOMPARE(toolSpy.at(0).at(0).value<Style>(), LabelPatchStyle::Rectangle);
    QCOMPARE(toolSpy.at(0).at(1).toBool(), true);
    QCOMPARE(cornerSpy.at(0).at(0).value<pelk::PatternType>(), pelk::Begin_BR_To_Left);
    QCOMPARE(tool.frameShadow(), QFrame::Sunken);

    // Every editor label names its own role.
    Editor& e = toolsAtStart();
    for (LabelPatternStyle* l : e.window->cornerLabels())
        QCOMPARE(LabelPatternStyle::objectNameOf(LabelPatternStyle::patternForName(l->objectName())), l->objectName());
    QCOMPARE(LabelPatchStyle::styleForName(QStringLiteral("lbl_Cursor")), LabelPatchStyle::Cursor);
    // The window's lblCursor member carries the name the tool table knows.
    QCOMPARE(e.window->lblCursor->objectName(), QStringLiteral("lbl_Cursor"));
}

void TestPatchEditorTools::singlePixelAndLineToolsPlaceLedsAndAToolPressClosesTheCountBox()
{
    Editor e;
    e.newPatch(0);
    pressLabel(e, QStringLiteral("lbl_SinglePixel"));
    // (15, 15) lies in cell (1, 1), at 10 pixels per cell.
    mousetest::click(e.canvas(), QPoint(15, 15));
    QCOMPARE(canvasedit::universeCells(e.pelkcore), QVector<QPoint>{QPoint(1, 1)});

    pressLabel(e, QStringLiteral("lbl_Line"));
    mousetest::press(e.canvas(), QPoint(15, 35));
    mousetest::dragTo(e.canvas(), QPoint(45, 35));
    // The drag from cell (1, 3) to (4, 3) opens the count box. Return accepts its count: four LEDs
    // along the row.
    mousetest::release(e.canvas(), QPoint(45, 35));
    auto* count = e.canvas().linePixelCountWindow->findChild<QLineEdit*>(QStringLiteral("txt_PixelCount"));
    QTest::keyClick(count, Qt::Key_Return);
    QCOMPARE(canvasedit::universeCells(e.pelkcore),
             (QVector<QPoint>{QPoint(1, 1), QPoint(1, 3), QPoint(2, 3), QPoint(3, 3), QPoint(4, 3)}));
    // One single pixel plus four from the line gives 5.
    QCOMPARE(row(e.tree(), 0, 0)->text(0), QStringLiteral("Taluverse 1(5)"));

    // Pressing a tool while the count box is open closes it.
    e.window->show();
    QCOMPARE(e.pelkcore.patch_Style, LabelPatchStyle::Line);
    mousetest::press(e.canvas(), QPoint(15, 65));
    mousetest::dragTo(e.canvas(), QPoint(55, 65));
    // The count box is already open during the drag, before release.
    QVERIFY(!e.canvas().linePixelCountWindow->isHidden());
    mousetest::release(e.canvas(), QPoint(55, 65));
    pressLabel(e, QStringLiteral("lbl_Cursor"));
    // Pressing another tool hides the open count box.
    QVERIFY(e.canvas().linePixelCountWindow->isHidden());
    QCOMPARE(e.pelkcore.patch_Style, LabelPatchStyle::Cursor);
}

QTEST_MAIN(TestPatchEditorTools)
#include "tst_patcheditortools.moc"
