// The limits of the patch canvas: the layers stop growing at a ceiling, and every
// way of placing, turning, moving or locking something beyond it is refused once
// per gesture without touching the layers; a line dragged past the grid's left or
// top edge ends at the edge; an overflowing LED and a split group go only to a
// universe that has room for them, by the search's own rules.
#include "Patch/canvaslayers.h"
#include "Patch/graphviewpatch.h"
#include "Patch/labelpatchdisplay_optimized.h"
#include "Patch/lineareapixelcountwindow.h"
#include "Patch/rotatesettingwindow.h"
#include "pelkcore.h"
#include "canvasfixture.h"
#include "recordingprompter.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QtTest>

using Cells = QVector<QPoint>;

Q_DECLARE_METATYPE(pelk::DeviceType)

namespace {

const QString StayInArea = QStringLiteral("Plase stay in patch area!");
const QString Outside = QStringLiteral("Attempt to go outside! Please work within the black area");

// 1/32 is exact in binary: view pixel v shows base pixel 32 v.
constexpr double OneIn32 = 0.03125;

using canvasedit::makePatch;
using canvasedit::setFixtures;

// A fixture of n LEDs in a row of cells from (x0, y).
PelkCore::Fixture row(int n, int x0, int y, int ch = 3)
{
    return canvasedit::rowFixture(n, x0, y, ch);
}

// A fixture of n LEDs that share one cell (only its channels matter).
PelkCore::Fixture stacked(int n, int ch, QPoint cell = QPoint(0, 9))
{
    PelkCore::Fixture f;
    f.ch_Size = ch;
    f.LedPosInU = Cells(n, cell);
    return f;
}

// Every LED's cell, in patch order.
Cells ledCells(const PelkCore& core)
{
    Cells cells;
    for (const auto& d : core.devices)
        for (const auto& u : d.universe)
            for (const auto& f : u.fixtures)
                cells += f.LedPosInU;
    return cells;
}

Cells cellsOf(const Cells& basePoints)
{
    Cells cells;
    for (const QPoint& p : basePoints)
        cells.append(p / 10);
    return cells;
}

// Base points of a row of cells along y = 0 from cell x0 to cell x1.
Cells rowPoints(int x0, int x1)
{
    Cells points;
    for (int x = x0; x <= x1; ++x)
        points.append(QPoint(10 * x, 0));
    return points;
}

// "device/universe:total" of every universe that holds channels.
QString totals(const PelkCore& core)
{
    QStringList out;
    for (int d = 0; d < core.devices.size(); ++d)
        for (int u = 0; u < core.devices[d].universe.size(); ++u)
            if (core.devices[d].universe[u].TotalChannel_Size != 0)
                out << QStringLiteral("%1/%2:%3").arg(d).arg(u).arg(core.devices[d].universe[u].TotalChannel_Size);
    return out.join(' ');
}

QString cursorText(const PelkCore& core)
{
    return QStringLiteral("(%1, %2, %3)").arg(core.curr_DeviceIndex).arg(core.curr_UniverseIndex).arg(core.curr_FixtureIndex);
}

// No universe holds more channels than the packet has, its start address counted.
bool withinCapacity(const PelkCore& core)
{
    for (const auto& d : core.devices)
        for (const auto& u : d.universe)
            if (u.subItemVariables.startAddress + u.TotalChannel_Size > core.MaxChannelSize)
                return false;
    return true;
}

QSize baseSize(const LabelPatchDisplay_optimized& canvas)
{
    return QSize(canvas.img_Base.cols, canvas.img_Base.rows);
}

// Every layer has the base's size, the label layer five times it.
bool layersAgree(const LabelPatchDisplay_optimized& canvas)
{
    const cv::Size base = canvas.img_Base.size();
    for (const cv::Mat* layer : {&canvas.img_Line, &canvas.img_Selection, &canvas.img_BgImages})
        if (layer->size() != base)
            return false;
    return canvas.img_Number.size() == cv::Size(5 * base.width, 5 * base.height);
}

bool showsLed(const LabelPatchDisplay_optimized& canvas, QPoint cell)
{
    return canvaslayers::cellShowsLed(canvas.img_Base, QPoint(10 * cell.x(), 10 * cell.y()), 10);
}

bool sameImage(const cv::Mat& a, const cv::Mat& b)
{
    return a.size() == b.size() && cv::norm(a, b, cv::NORM_INF) == 0;
}

} // namespace

class TestCanvasLimits : public QObject {
    Q_OBJECT

private slots:
    void init();

    // The growth ceiling of the layers.
    void clickAtLowZoom_data();
    void clickAtLowZoom();
    void batchStopsAtTheCeiling_data();
    void batchStopsAtTheCeiling();
    void linePreviewStopsAtTheCeiling();
    void rotationBeyondTheCeilingIsRefused();
    void moveBeyondTheCeilingPutsTheAreaBack();
    void backgroundLockAtTheCeiling_data();
    void backgroundLockAtTheCeiling();
    void layersThatCannotBeMadeStayAsTheyWere();

    // Lines past the grid's left or top edge.
    void lineDraggedPastTheEdge_data();
    void lineDraggedPastTheEdge();
    void batchPassesOverNegativePoints();

    // Room in the universe that takes an overflowing LED or a split group.
    void overflowGoesOnlyWhereItFits_data();
    void overflowGoesOnlyWhereItFits();
    void splitSearchKeepsItsRules();

private:
    RecordingPrompter m_prompter;
};

void TestCanvasLimits::init()
{
    m_prompter.messages.clear();
}

void TestCanvasLimits::clickAtLowZoom_data()
{
    QTest::addColumn<QSize>("widget");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QPoint>("click");
    QTest::addColumn<Cells>("placed"); // cells; empty: refused
    QTest::addColumn<QSize>("layers");
    QTest::newRow("far corner at the lowest zoom") << QSize(900, 640) << 0.02 << QPoint(870, 600) << Cells{}
                                                   << QSize(900, 640);
    // Base x 3968: the cell (3960..3969) fits, the margin is cut at the ceiling.
    QTest::newRow("last column before the ceiling") << QSize(200, 100) << OneIn32 << QPoint(124, 1)
                                                    << Cells{QPoint(396, 3)} << QSize(4000, 100);
    QTest::newRow("first column beyond the ceiling") << QSize(200, 100) << OneIn32 << QPoint(125, 1) << Cells{}
                                                     << QSize(200, 100);
    QTest::newRow("last row before the ceiling") << QSize(200, 100) << OneIn32 << QPoint(1, 93)
                                                 << Cells{QPoint(3, 297)} << QSize(200, 3000);
    QTest::newRow("first row beyond the ceiling") << QSize(200, 100) << OneIn32 << QPoint(1, 94) << Cells{}
                                                  << QSize(200, 100);
}

// A single-pixel click with the real mouse: beyond the ceiling it is refused with
// one message, nothing is allocated and no exception leaves the event handler.
void TestCanvasLimits::clickAtLowZoom()
{
    QFETCH(QSize, widget);
    QFETCH(double, scale);
    QFETCH(QPoint, click);
    QFETCH(Cells, placed);
    QFETCH(QSize, layers);

    PelkCore core;
    makePatch(core, pelk::ArtNet);
    core.patch_Style = LabelPatchStyle::SinglePixel;
    LabelPatchDisplay_optimized canvas(&core, widget);
    canvas.show();
    QVERIFY(QTest::qWaitForWindowExposed(&canvas));
    canvas.scale = scale;

    QTest::mouseClick(&canvas, Qt::LeftButton, Qt::NoModifier, click);

    QCOMPARE(ledCells(core), placed);
    QCOMPARE(m_prompter.messages, placed.isEmpty() ? QStringList{StayInArea} : QStringList());
    QCOMPARE(baseSize(canvas), layers);
    QVERIFY(layersAgree(canvas));
    for (const QPoint& cell : placed)
        QVERIFY(showsLed(canvas, cell));
}

void TestCanvasLimits::batchStopsAtTheCeiling_data()
{
    QTest::addColumn<QString>("tool");
    QTest::newRow("batch of points") << "points";
    QTest::newRow("rectangle") << "rectangle";
    QTest::newRow("line") << "line";
    QTest::newRow("paste") << "paste";
}

// A row of cells 397..402 on a base that can grow to 4000 base pixels: the cells
// before the ceiling are placed, the rest of the gesture stops with one message.
void TestCanvasLimits::batchStopsAtTheCeiling()
{
    QFETCH(QString, tool);

    PelkCore core;
    makePatch(core, pelk::ArtNet);
    LabelPatchDisplay_optimized canvas(&core, QSize(200, 100));
    const Cells wanted = rowPoints(397, 402);

    if (tool == "points") {
        QVERIFY(!canvas.addLeds(wanted));
    } else if (tool == "rectangle") {
        core.NumberOfHorizontalLed = 6;
        core.NumberOfVerticalLed = 1;
        core.patternType = pelk::Begin_TL_To_Right;
        canvas.tablePos = QPoint(3900, 0);
        canvas.currCursorPoint = QPoint(75, 5); // base (3975, 5): cell (397, 0)
        canvas.CreateBoxTypePatch();
    } else if (tool == "line") {
        emit canvas.linePixelCountWindow->setLinePixels(wanted);
    } else if (tool == "paste") {
        QVERIFY(canvas.addLeds(rowPoints(0, 5)));
        canvas.SelectGroupOfFixture(0, 0, 0);
        canvas.CopyAction->trigger();
        canvas.PasteAction->trigger();
        canvas.tablePos = QPoint(3900, 0);
        canvas.lbl_CopiedArea->move(70, 0); // base (3970, 0)
        QVERIFY(!canvas.finishPaste());
    }

    const Cells all = ledCells(core);
    const Cells added = tool == "paste" ? all.mid(6) : all;
    QCOMPARE(added, (Cells{QPoint(397, 0), QPoint(398, 0), QPoint(399, 0)}));
    QCOMPARE(m_prompter.messages, QStringList{StayInArea});
    QCOMPARE(baseSize(canvas), QSize(4000, 100));
    QVERIFY(layersAgree(canvas));
    QVERIFY(showsLed(canvas, QPoint(399, 0)));
    QCOMPARE(core.patchSnapshot()->devices.size(), core.devices.size());
    QCOMPARE(core.patchSnapshot()->devices[0].universe[0].TotalChannel_Size, qint64(3 * all.size()));
}

// The preview of the line box grows the layers up to the ceiling and offers only
// the cells inside them.
void TestCanvasLimits::linePreviewStopsAtTheCeiling()
{
    PelkCore core;
    makePatch(core, pelk::ArtNet);
    LabelPatchDisplay_optimized canvas(&core, QSize(200, 100));
    emit canvas.linePixelCountWindow->setPreviewLinePixels(rowPoints(397, 402));

    QCOMPARE(canvas.selectedPixelGroup, rowPoints(397, 399));
    QCOMPARE(baseSize(canvas), QSize(4000, 100));
    QVERIFY(layersAgree(canvas));
    QVERIFY(ledCells(core).isEmpty());
    QVERIFY(m_prompter.messages.isEmpty());
}

// A column of cells at x 399 turned by 90 degrees would reach past the ceiling.
void TestCanvasLimits::rotationBeyondTheCeilingIsRefused()
{
    PelkCore core;
    makePatch(core, pelk::ArtNet);
    LabelPatchDisplay_optimized canvas(&core, QSize(200, 100));
    const Cells column{QPoint(3990, 0), QPoint(3990, 10), QPoint(3990, 20), QPoint(3990, 30), QPoint(3990, 40)};
    QVERIFY(canvas.addLeds(column));
    QCOMPARE(baseSize(canvas), QSize(4000, 100));
    const cv::Mat base = canvas.img_Base.clone();
    canvas.SelectGroupOfFixture(0, 0, 0);

    canvas.rotateGroupAction->trigger();
    canvas.rotateWindow->findChild<QSlider*>(QStringLiteral("sld_angle"))->setValue(90);
    QVERIFY(canvas.maxRotateX + 10 > 4000);
    auto* ok = canvas.rotateWindow->findChild<QPushButton*>(QStringLiteral("btn_close"));
    QVERIFY(ok);
    ok->click();

    QCOMPARE(m_prompter.messages, QStringList{Outside});
    QCOMPARE(ledCells(core), cellsOf(column));
    QCOMPARE(baseSize(canvas), QSize(4000, 100));
    QVERIFY(layersAgree(canvas));
    QVERIFY(sameImage(canvas.img_Base, base));
}

// A group dropped where it would reach past the ceiling goes back to its place.
void TestCanvasLimits::moveBeyondTheCeilingPutsTheAreaBack()
{
    PelkCore core;
    makePatch(core, pelk::ArtNet);
    LabelPatchDisplay_optimized canvas(&core, QSize(200, 100));
    QVERIFY(canvas.addLeds(rowPoints(395, 397)));
    const cv::Mat base = canvas.img_Base.clone();
    const cv::Mat numbers = canvas.img_Number.clone();
    canvas.SelectGroupOfFixture(0, 0, 0);

    canvas.contextMenu.clear();
    canvas.contextMenu.addAction(canvas.moveGroupAction);
    canvas.moveGroupAction->trigger();
    QVERIFY(canvas.moveState);
    canvas.tablePos = QPoint(3900, 0);
    canvas.pressedCursorPoint = canvas.currCursorPoint = QPoint(55, 5); // cell (395, 0)
    canvas.RegenerateMoveLabel();
    QVERIFY(!showsLed(canvas, QPoint(395, 0)));
    canvas.currCursorPoint = QPoint(85, 5); // the area would cover cells 398..400
    canvas.endMove();

    QCOMPARE(m_prompter.messages, QStringList{StayInArea});
    QCOMPARE(ledCells(core), (Cells{QPoint(395, 0), QPoint(396, 0), QPoint(397, 0)}));
    QVERIFY(sameImage(canvas.img_Base, base)); // the same size, too
    QVERIFY(layersAgree(canvas));
    QVERIFY(sameImage(canvas.img_Number, numbers));
    QVERIFY(!canvas.moveState);
}

void TestCanvasLimits::backgroundLockAtTheCeiling_data()
{
    QTest::addColumn<int>("panelX");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<int>("width");
    // The picture covers 640 base pixels from 32 * panelX.
    QTest::newRow("ends before the ceiling, margin cut") << 100 << true << 4000;
    QTest::newRow("ends exactly at the ceiling") << 105 << true << 4000;
    QTest::newRow("reaches past the ceiling") << 106 << false << 200;
}

void TestCanvasLimits::backgroundLockAtTheCeiling()
{
    QFETCH(int, panelX);
    QFETCH(bool, locked);
    QFETCH(int, width);

    PelkCore core;
    makePatch(core, pelk::ArtNet);
    LabelPatchDisplay_optimized canvas(&core, QSize(200, 100));
    canvas.show();
    QVERIFY(QTest::qWaitForWindowExposed(&canvas));
    canvas.scale = OneIn32;
    QImage picture(640, 32, QImage::Format_RGB32);
    picture.fill(QColor(90, 120, 150));
    canvas.addBackGroundImageOnTable(picture);
    GraphViewPatch* panel = canvas.images.at(0).img_Label;
    QCOMPARE(panel->size(), QSize(20, 1));
    panel->move(panelX, 0);

    panel->embedLabelAction->trigger();

    QCOMPARE(m_prompter.messages, locked ? QStringList() : QStringList{StayInArea});
    QCOMPARE(baseSize(canvas), QSize(width, 100));
    QVERIFY(layersAgree(canvas));
    QCOMPARE(panel->isVisible(), !locked);
    QCOMPARE(canvas.images.at(0).embeddedRoi, locked ? cv::Rect(32 * panelX, 0, 640, 32) : cv::Rect());
    QCOMPARE(cv::countNonZero(canvas.img_BgImages.reshape(1)) > 0, locked);
}

// A size beyond the ceiling, or one the matrices cannot take, changes nothing and
// throws nothing.
void TestCanvasLimits::layersThatCannotBeMadeStayAsTheyWere()
{
    PelkCore core;
    makePatch(core, pelk::ArtNet);
    LabelPatchDisplay_optimized canvas(&core, QSize(200, 100));
    QVERIFY(canvas.addLeds(rowPoints(1, 3)));
    const cv::Mat base = canvas.img_Base.clone();
    const cv::Mat line = canvas.img_Line.clone();
    const cv::Mat numbers = canvas.img_Number.clone();

    bool grown = true;
    QVERIFY_THROWS_NO_EXCEPTION(grown = canvas.updateImageSize(4001, 100));
    QVERIFY(!grown);
    QVERIFY_THROWS_NO_EXCEPTION(grown = canvas.updateImageSize(200, 3001));
    QVERIFY(!grown);
    QVERIFY_THROWS_NO_EXCEPTION(grown = canvas.updateImageSize(-1, 100));
    QVERIFY(!grown);
    QVERIFY(!canvas.growLayersFor(3991, -1));
    QVERIFY(!canvas.growLayersFor(-1, 2991));

    QVERIFY(sameImage(canvas.img_Base, base));
    QVERIFY(sameImage(canvas.img_Line, line));
    QVERIFY(sameImage(canvas.img_Number, numbers));
    QVERIFY(layersAgree(canvas));

    // Up to the ceiling the layers do grow, keeping what they hold.
    QVERIFY(canvas.growLayersFor(3990, -1));
    QCOMPARE(baseSize(canvas), QSize(4000, 100));
    QVERIFY(layersAgree(canvas));
    QVERIFY(showsLed(canvas, QPoint(3, 0)));
}

void TestCanvasLimits::lineDraggedPastTheEdge_data()
{
    QTest::addColumn<QPoint>("press");   // view = base at scale 1
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<Cells>("line");     // cells of the whole line, in wiring order
    QTest::addColumn<QString>("typed");  // a count typed into the box; empty: the whole line
    QTest::addColumn<Cells>("placed");
    const Cells leftward{{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}};
    QTest::newRow("leftward past the left edge") << QPoint(55, 25) << QPoint(-36, 25) << leftward << "" << leftward;
    QTest::newRow("leftward, two LEDs typed") << QPoint(55, 25) << QPoint(-36, 25) << leftward << "2"
                                              << Cells{{0, 2}, {5, 2}};
    const Cells upward{{7, 0}, {6, 1}, {5, 2}};
    QTest::newRow("up and right past the top edge") << QPoint(55, 25) << QPoint(75, -40) << upward << "" << upward;
    const Cells diagonal{{0, 0}, {1, 1}, {2, 2}};
    QTest::newRow("up and left past both edges") << QPoint(25, 25) << QPoint(-50, -50) << diagonal << "" << diagonal;
}

// The line ends at the edge: its cells, the count in the box and the cells the box
// spreads all lie on the grid, and confirming places them.
void TestCanvasLimits::lineDraggedPastTheEdge()
{
    QFETCH(QPoint, press);
    QFETCH(QPoint, pointer);
    QFETCH(Cells, line);
    QFETCH(QString, typed);
    QFETCH(Cells, placed);

    PelkCore core;
    makePatch(core, pelk::ArtNet);
    LabelPatchDisplay_optimized canvas(&core, QSize(200, 120));
    canvas.pressedCursorPoint = press;
    canvas.lbl_LineArea->setGeometry(press.x(), press.y(), 1, 1);
    canvas.lbl_LineArea->show();
    canvas.linePixelCountWindow->show();
    canvas.CreateLineAreaTable(pointer);

    QCOMPARE(cellsOf(canvas.linePixelGroup), line);
    auto* count = canvas.linePixelCountWindow->findChild<QLineEdit*>(QStringLiteral("txt_PixelCount"));
    QVERIFY(count);
    QCOMPARE(count->text(), QString::number(line.size()));

    if (typed.isEmpty()) {
        auto* ok = canvas.linePixelCountWindow->findChild<QPushButton*>(QStringLiteral("pushButton"));
        QVERIFY(ok);
        ok->click();
    } else {
        count->selectAll();
        QTest::keyClicks(count, typed);
        QCOMPARE(cellsOf(canvas.selectedPixelGroup), placed);
        QTest::keyClick(count, Qt::Key_Return);
    }

    QCOMPARE(ledCells(core), placed);
    for (const QPoint& cell : placed)
        QVERIFY(showsLed(canvas, cell));
    QVERIFY(m_prompter.messages.isEmpty());
}

// Points left of or above the grid have no cell: they are passed over and the
// others still placed, without a message.
void TestCanvasLimits::batchPassesOverNegativePoints()
{
    PelkCore core;
    makePatch(core, pelk::ArtNet);
    LabelPatchDisplay_optimized canvas(&core, QSize(200, 100));
    QVERIFY(!canvas.addLeds({QPoint(-10, 0), QPoint(0, 0), QPoint(10, -10), QPoint(10, 0)}));
    QCOMPARE(ledCells(core), (Cells{QPoint(0, 0), QPoint(1, 0)}));
    QCOMPARE(core.devices[0].universe[0].TotalChannel_Size, qint64(6));
    QVERIFY(m_prompter.messages.isEmpty());
}

void TestCanvasLimits::overflowGoesOnlyWhereItFits_data()
{
    QTest::addColumn<QString>("scene");
    QTest::addColumn<QString>("cursor"); // after the overflowing LED
    QTest::addColumn<QString>("totals");
    QTest::addColumn<QString>("message");
    QTest::newRow("ArtNet, emptied first fixture before 511 channels") << "artnet-emptied" << "(0, 2, 0)"
                                                                       << "0/0:510 0/1:511 0/2:3" << "";
    QTest::newRow("ArtNet, next universe's start address leaves no room") << "artnet-start" << "(0, 2, 0)"
                                                                          << "0/0:510 0/2:3" << "";
    QTest::newRow("ArtNet, the room is in a later universe") << "artnet-later" << "(0, 2, 0)"
                                                             << "0/0:510 0/2:3" << "";
    QTest::newRow("ORNA, later device's empty fixture without room") << "orna" << "(2, 0, 0)"
                                                                     << "0/7:4095 1/0:4094 2/0:3" << "";
    QTest::newRow("TIVAN, no universe after has room") << "tivan" << "(0, 0, 0)" << "0/0:1023"
                                                       << "Max Size for TIVAN";
}

// The cursor's universe is full; the LED after it must not land in a universe
// whose first fixture is empty or that holds no channels, when it has no room.
void TestCanvasLimits::overflowGoesOnlyWhereItFits()
{
    QFETCH(QString, scene);
    QFETCH(QString, cursor);
    QFETCH(QString, totals);
    QFETCH(QString, message);

    PelkCore core;
    if (scene.startsWith("artnet")) {
        makePatch(core, pelk::ArtNet);
        auto& universes = core.devices[0].universe;
        universes.resize(scene == "artnet-later" ? 3 : 2);
        setFixtures(universes[0], {row(170, 0, 0)});
        if (scene == "artnet-emptied")
            setFixtures(universes[1], {PelkCore::Fixture(), stacked(511, 1)});
        else
            universes[1].subItemVariables.startAddress = 510;
    } else if (scene == "orna") {
        makePatch(core, pelk::ORNA);
        PelkCore::Device second = core.devices[0];
        second.DeviceNo = 1;
        setFixtures(second.universe[0], {PelkCore::Fixture(), stacked(4094, 1)});
        core.devices.append(second);
        setFixtures(core.devices[0].universe[7], {stacked(1365, 3)});
        core.curr_UniverseIndex = 7;
    } else if (scene == "tivan") {
        makePatch(core, pelk::TIVAN);
        setFixtures(core.devices[0].universe[0], {stacked(341, 3)});
        for (int u = 1; u < 64; ++u)
            core.devices[0].universe[u].subItemVariables.startAddress = 1022;
    }
    QVERIFY(withinCapacity(core));
    LabelPatchDisplay_optimized canvas(&core, QSize(200, 100));

    const bool accepted = canvas.addLed(QPoint(50, 50));

    QCOMPARE(accepted, message.isEmpty());
    QCOMPARE(cursorText(core), cursor);
    QCOMPARE(::totals(core), totals);
    QVERIFY(withinCapacity(core));
    QCOMPARE(m_prompter.messages, message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(showsLed(canvas, QPoint(5, 5)), accepted);
}

// The group split off goes to the first universe after the split LED's that the
// empty-universe search accepts and that has room: in later devices only a
// universe whose first fixture exists and is empty. A universe passed over for
// lack of room does not make its device the cursor's device.
void TestCanvasLimits::splitSearchKeepsItsRules()
{
    PelkCore core;
    makePatch(core, pelk::ORNA);
    PelkCore::Device second = core.devices[0];
    second.DeviceNo = 1;
    setFixtures(second.universe[0], {PelkCore::Fixture(), stacked(4090, 1)}); // no room for 18 channels
    core.devices.append(second);                                              // universes 1..7 without fixtures
    setFixtures(core.devices[0].universe[0], {row(10, 0, 0)});
    for (int u = 1; u < 8; ++u)
        setFixtures(core.devices[0].universe[u], {row(1, u, 2)});
    LabelPatchDisplay_optimized canvas(&core, QSize(200, 120));
    canvas.redrawPatchLayers();

    canvas.pressedCursorPoint = canvas.currCursorPoint = QPoint(45, 5); // LED 4 of the fixture
    canvas.sliceAction->trigger();

    QVERIFY(m_prompter.messages.isEmpty());
    QCOMPARE(core.devices.size(), 3);
    QCOMPARE(core.devices[2].DeviceNo, 2);
    QVERIFY(core.devices[1].universe[1].fixtures.isEmpty());
    QCOMPARE(core.devices[1].universe[0].TotalChannel_Size, qint64(4090));
    QCOMPARE(core.devices[2].universe[0].fixtures.size(), 1);
    QCOMPARE(core.devices[2].universe[0].fixtures[0].LedPosInU,
             (Cells{{4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}}));
    QCOMPARE(core.devices[2].universe[0].TotalChannel_Size, qint64(18));
    QCOMPARE(core.devices[0].universe[0].TotalChannel_Size, qint64(12));
    QCOMPARE(cursorText(core), QStringLiteral("(2, 0, 0)"));
    QVERIFY(withinCapacity(core));
}

QTEST_MAIN(TestCanvasLimits)
#include "tst_canvaslimits.moc"
