#pragma once
// Shared fixtures of the patch canvas tests: patches built as the editor builds
// them, fixtures placed through the model or the canvas, the whole device list
// as text for before/after comparisons, layer probes (namespace canvasedit), and
// real mouse events on the canvas (namespace mousetest).

#include "engine/model/canvaslayers.h"
#include "Patch/labelpatchdisplay_optimized.h"
#include "Patch/patchinserter.h"
#include "engine/model/pelkcore.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSet>
#include <QStringList>
#include <QWheelEvent>
#include <QWidget>
#include <QtTest>

#include <string>

namespace cv {
// Readable values in failed comparisons.
inline char* toString(const Vec3b& v)
{
    return qstrdup(QByteArray("(" + QByteArray::number(v[0]) + ", " + QByteArray::number(v[1]) + ", " +
                              QByteArray::number(v[2]) + ")"));
}
inline char* toString(const Rect& r)
{
    return qstrdup(QByteArray("Rect(" + QByteArray::number(r.x) + ", " + QByteArray::number(r.y) + ", " +
                              QByteArray::number(r.width) + ", " + QByteArray::number(r.height) + ")"));
}
inline char* toString(const Size& s)
{
    return qstrdup(QByteArray(QByteArray::number(s.width) + " x " + QByteArray::number(s.height)));
}
} // namespace cv

namespace canvasedit {

using Cells = QVector<QPoint>;

const QString OutsideText = QStringLiteral("Attempt to go outside! Please work within the black area");
const QString StayInArea = QStringLiteral("Plase stay in patch area!");

// 1/32 is exact in binary: view pixel v shows base pixel 32 v.
constexpr double OneIn32 = 0.03125;

// ---- Patches ----

// A new patch as the New Patch dialog makes it: one device of the family with
// `universes` universes (no fixtures yet), the cursor on its first universe,
// 3 RGB channels.
inline void makePatch(PelkCore& pelkcore, pelk::DeviceType type, int universes)
{
    const pelk::DeviceFamilyInfo info = pelk::familyInfo(type);
    PelkCore::Device device;
    device.deviceType = type;
    device.DeviceNo = 0;
    device.deviceSize = info.universesPerDevice;
    device.universe = QVector<PelkCore::Universe>(universes);
    pelkcore.devices = {device};
    pelkcore.currDeviceType = type;
    pelkcore.MaxChannelSize = info.maxChannelSize;
    pelkcore.curr_DeviceIndex = 0;
    pelkcore.curr_UniverseIndex = 0;
    pelkcore.curr_FixtureIndex = 0;
    pelkcore.currChSize = 3;
    pelkcore.currColorSpace = {pelk::R, pelk::G, pelk::B, pelk::N, pelk::N, pelk::N};
}

// The same with the family's own number of universes.
inline void makePatch(PelkCore& pelkcore, pelk::DeviceType type)
{
    makePatch(pelkcore, type, pelk::familyInfo(type).universesPerDevice);
}

// A fixture of n LEDs in a row from cell (x0, y), ch channels each.
inline PelkCore::Fixture rowFixture(int n, int x0, int y, int ch = 3)
{
    PelkCore::Fixture f;
    f.ch_Size = ch;
    for (int i = 0; i < n; ++i)
        f.LedPosInU.append(QPoint(x0 + i, y));
    return f;
}

// Fixtures of 3 channels, one for each list of cells.
inline QVector<PelkCore::Fixture> fixturesOf(const QVector<Cells>& cells)
{
    QVector<PelkCore::Fixture> list;
    for (const Cells& c : cells) {
        PelkCore::Fixture f;
        f.ch_Size = 3;
        f.LedPosInU = c;
        list.append(f);
    }
    return list;
}

// A fixture of n LEDs that share one cell (only its channels matter).
inline PelkCore::Fixture stackedFixture(int n, int ch, QPoint cell = QPoint(0, 9))
{
    PelkCore::Fixture f;
    f.ch_Size = ch;
    f.LedPosInU = Cells(n, cell);
    return f;
}

// Sets a universe's fixtures and its total from them.
inline void setFixtures(PelkCore::Universe& u, const QVector<PelkCore::Fixture>& fixtures)
{
    u.fixtures = fixtures;
    u.TotalChannel_Size = 0;
    for (const auto& f : fixtures)
        u.TotalChannel_Size += qint64(f.LedPosInU.size()) * f.ch_Size;
}

// Appends n LEDs through the model alone, all in cell (x, y).
inline void prefill(PelkCore& pelkcore, int n, QPoint cell = QPoint(0, 0))
{
    PatchInserter inserter(pelkcore);
    for (int i = 0; i < n; ++i)
        QVERIFY(inserter.append(cell).accepted());
}

// Draws every LED of the patch into the canvas as the editor's undo does, so a
// canvas built over a prepared patch shows it.
inline void showPatch(LabelPatchDisplay_optimized& canvas)
{
    canvas.redrawPatchLayers();
}

// Draws the prepared patch into the canvas and its view, and hands it to playback.
inline void showAndPublish(PelkCore& pelkcore, LabelPatchDisplay_optimized& canvas)
{
    showPatch(canvas);
    canvas.updateTable();
    pelkcore.publishPatch();
}

// Places LEDs at the given cells through the canvas, as a new fixture of
// universe 0; the cursor stays on it.
inline void addFixture(PelkCore& pelkcore, LabelPatchDisplay_optimized& canvas, const Cells& cells)
{
    pelkcore.curr_FixtureIndex = int(pelkcore.devices[0].universe[0].fixtures.size());
    QVector<QPoint> points;
    for (const QPoint& c : cells)
        points.append(c * 10);
    QVERIFY(canvas.addLeds(points));
}

// Selects the LED of each cell, as a click of the cursor tool does.
inline void selectCells(LabelPatchDisplay_optimized& canvas, const Cells& cells)
{
    for (const QPoint& c : cells)
        canvas.SearchPixelOnArea(c.x() * 10, c.x() * 10 + 1, c.y() * 10, c.y() * 10 + 1,
                                 LabelPatchDisplay_optimized::Select);
}

// ---- Reading the model ----

inline Cells fixtureCells(const QVector<PelkCore::Device>& devices, int fixture)
{
    return devices[0].universe[0].fixtures[fixture].LedPosInU;
}

inline QVector<Cells> allCells(const QVector<PelkCore::Device>& devices)
{
    QVector<Cells> result;
    for (const auto& d : devices)
        for (const auto& u : d.universe)
            for (const auto& f : u.fixtures)
                result.append(f.LedPosInU);
    return result;
}

// The cells of every fixture of a universe of device 0, in wiring order.
inline Cells universeCells(const PelkCore& pelkcore, int universe = 0)
{
    Cells cells;
    for (const auto& f : pelkcore.devices[0].universe[universe].fixtures)
        cells += f.LedPosInU;
    return cells;
}

// Every LED's cell, in patch order.
inline Cells ledCells(const PelkCore& pelkcore)
{
    Cells cells;
    for (const auto& d : pelkcore.devices)
        for (const auto& u : d.universe)
            for (const auto& f : u.fixtures)
                cells += f.LedPosInU;
    return cells;
}

// The cells of base points.
inline Cells cellsOf(const Cells& basePoints)
{
    Cells cells;
    for (const QPoint& p : basePoints)
        cells.append(p / 10);
    return cells;
}

// Base points of a row of cells along y = 0 from cell x0 to cell x1.
inline Cells rowPoints(int x0, int x1)
{
    Cells points;
    for (int x = x0; x <= x1; ++x)
        points.append(QPoint(10 * x, 0));
    return points;
}

// No universe holds more channels than the packet has, its start address counted.
inline bool withinCapacity(const PelkCore& pelkcore)
{
    for (const auto& d : pelkcore.devices)
        for (const auto& u : d.universe)
            if (u.subItemVariables.startAddress + u.TotalChannel_Size > pelkcore.MaxChannelSize)
                return false;
    return true;
}

inline QSet<QPoint> asSet(const QVector<QPoint>& points)
{
    return QSet<QPoint>(points.cbegin(), points.cend());
}

inline int ledCount(const QVector<PelkCore::Device>& devices)
{
    int n = 0;
    for (const auto& d : devices)
        for (const auto& u : d.universe)
            for (const auto& f : u.fixtures)
                n += int(f.LedPosInU.size());
    return n;
}

inline int ledCount(const PelkCore& pelkcore)
{
    return ledCount(pelkcore.devices);
}

// "device/universe:total" of every universe that holds channels.
inline QString totals(const PelkCore& pelkcore)
{
    QStringList out;
    for (int d = 0; d < pelkcore.devices.size(); ++d)
        for (int u = 0; u < pelkcore.devices[d].universe.size(); ++u)
            if (pelkcore.devices[d].universe[u].TotalChannel_Size != 0)
                out << QStringLiteral("%1/%2:%3").arg(d).arg(u).arg(pelkcore.devices[d].universe[u].TotalChannel_Size);
    return out.join(' ');
}

// Everything a device list holds, as text: equal texts mean equal patches.
inline QString describe(const QVector<PelkCore::Device>& devices)
{
    QStringList out;
    for (int d = 0; d < devices.size(); ++d) {
        const auto& dev = devices[d];
        out << QStringLiteral("D%1 no=%2 type=%3 size=%4").arg(d).arg(dev.DeviceNo).arg(int(dev.deviceType)).arg(dev.deviceSize);
        for (int u = 0; u < dev.universe.size(); ++u) {
            const auto& uni = dev.universe[u];
            const auto& s = uni.subItemVariables;
            out << QStringLiteral(" U%1 %2 %3/%4/%5 box=%6 start=%7 fps=%8 total=%9 ip=%10.%11.%12.%13")
                       .arg(u).arg(s.UniverseName).arg(s.Universe).arg(s.Subnet).arg(s.Net).arg(s.cboxIndex)
                       .arg(s.startAddress).arg(s.FPS).arg(uni.TotalChannel_Size)
                       .arg(uni.ipCode[0]).arg(uni.ipCode[1]).arg(uni.ipCode[2]).arg(uni.ipCode[3]);
            for (int f = 0; f < uni.fixtures.size(); ++f) {
                const auto& fx = uni.fixtures[f];
                QStringList cells;
                for (const QPoint& c : fx.LedPosInU)
                    cells << QStringLiteral("%1,%2").arg(c.x()).arg(c.y());
                QStringList space;
                for (auto c : fx.rgb_ColorSpace)
                    space << QString::number(int(c));
                out << QStringLiteral("  F%1 ch=%2 space=%3 leds=%4").arg(f).arg(fx.ch_Size).arg(space.join(""), cells.join(' '));
            }
        }
    }
    return out.join('\n');
}

inline QString cursorText(const PelkCore& pelkcore)
{
    return QStringLiteral("(%1, %2, %3)").arg(pelkcore.curr_DeviceIndex).arg(pelkcore.curr_UniverseIndex).arg(pelkcore.curr_FixtureIndex);
}

// ---- Layer probes (scale 1, no pan: a cell is 10 base pixels) ----

const cv::Vec3b Grey(210, 210, 210);
const cv::Vec3b Black(0, 0, 0);
const cv::Vec3b InsertLine(200, 0, 200);
const cv::Vec3b RedrawLine(255, 0, 255);
const cv::Vec3b Mark(245, 130, 32);

inline QPoint basePoint(QPoint cell)
{
    return QPoint(cell.x() * 10, cell.y() * 10);
}

inline cv::Vec3b pixel(const cv::Mat& img, QPoint p)
{
    return img.at<cv::Vec3b>(p.y(), p.x());
}

inline cv::Vec3b at(const cv::Mat& img, int x, int y)
{
    return img.at<cv::Vec3b>(y, x);
}

inline bool sameImage(const cv::Mat& a, const cv::Mat& b)
{
    return a.size() == b.size() && cv::norm(a, b, cv::NORM_INF) == 0;
}

// The LED square of the cell shows in the base layer (a cell off the layer shows none).
inline bool showsLed(const LabelPatchDisplay_optimized& canvas, QPoint cell)
{
    const QPoint c = canvaslayers::cellCentre(cell, 10);
    if (c.x() < 0 || c.y() < 0 || c.x() >= canvas.img_Base.cols || c.y() >= canvas.img_Base.rows)
        return false;
    return pixel(canvas.img_Base, c) == Grey;
}

inline QSize baseSize(const LabelPatchDisplay_optimized& canvas)
{
    return QSize(canvas.img_Base.cols, canvas.img_Base.rows);
}

// Every layer has the base's size, the label layer five times it.
inline bool layersAgree(const LabelPatchDisplay_optimized& canvas)
{
    const cv::Size base = canvas.img_Base.size();
    for (const cv::Mat* layer : {&canvas.img_Line, &canvas.img_Selection, &canvas.img_BgImages})
        if (layer->size() != base)
            return false;
    return canvas.img_Number.size() == cv::Size(5 * base.width, 5 * base.height);
}

// The LED and label layers (the labels unless told otherwise) are exactly what
// drawing the patch afresh gives.
inline bool layersMatchModel(PelkCore& pelkcore, const LabelPatchDisplay_optimized& canvas, bool labels = true)
{
    LabelPatchDisplay_optimized fresh(&pelkcore, QSize(canvas.img_Base.cols, canvas.img_Base.rows));
    fresh.redrawPatchLayers();
    if (fresh.img_Base.size() != canvas.img_Base.size() || fresh.img_Number.size() != canvas.img_Number.size())
        return false;
    return cv::norm(fresh.img_Base, canvas.img_Base, cv::NORM_INF) == 0 &&
           (!labels || cv::norm(fresh.img_Number, canvas.img_Number, cv::NORM_INF) == 0);
}

inline bool isMarked(const LabelPatchDisplay_optimized& canvas, QPoint cell)
{
    return pixel(canvas.img_Selection, canvaslayers::cellCentre(cell, 10)) == Mark;
}

// Half way between two cells' centres.
inline QPoint midpoint(QPoint a, QPoint b)
{
    const QPoint ca = canvaslayers::cellCentre(a, 10), cb = canvaslayers::cellCentre(b, 10);
    return QPoint((ca.x() + cb.x()) / 2, (ca.y() + cb.y()) / 2);
}

// The colour of the chain-line layer half way between two cells' centres (the
// cells must be neighbours in a row or column, so that the point is on the line).
inline cv::Vec3b lineBetween(const LabelPatchDisplay_optimized& canvas, QPoint a, QPoint b)
{
    return pixel(canvas.img_Line, midpoint(a, b));
}

// The label block of the LED whose cell starts at base point p (the label layer
// is five times the base), and the same block with only the text drawn.
inline cv::Mat labelBlock(const cv::Mat& numbers, QPoint p)
{
    return numbers(cv::Rect(5 * p.x(), 5 * p.y(), 50, 50)).clone();
}

inline cv::Mat expectedLabel(const cv::Mat& numbers, QPoint p, const std::string& text)
{
    cv::Mat ref = cv::Mat::zeros(numbers.size(), numbers.type());
    canvaslayers::drawText(ref, p, text, 10);
    return labelBlock(ref, p);
}

// The label block of the cell holds exactly the number (and nothing else).
inline bool showsLabel(const LabelPatchDisplay_optimized& canvas, QPoint cell, qint64 number)
{
    const QPoint p = basePoint(cell);
    return cv::norm(labelBlock(canvas.img_Number, p), expectedLabel(canvas.img_Number, p, std::to_string(number)),
                    cv::NORM_INF) == 0;
}

inline bool labelEmpty(const LabelPatchDisplay_optimized& canvas, QPoint cell)
{
    return cv::countNonZero(labelBlock(canvas.img_Number, basePoint(cell)).reshape(1)) == 0;
}

// A gesture over cells 397..402 of row 0, on a canvas whose base can grow to 4000
// base pixels, stopped at that ceiling: only cells 397..399 were placed (after the
// first `before` LEDs of the patch), with one message, the layers grew to the
// ceiling and the patch handed to playback has them.
inline void checkStoppedAtTheCeiling(const PelkCore& pelkcore, const LabelPatchDisplay_optimized& canvas,
                                     const QStringList& messages, int before = 0)
{
    const Cells all = ledCells(pelkcore);
    QCOMPARE(all.mid(before), (Cells{QPoint(397, 0), QPoint(398, 0), QPoint(399, 0)}));
    QCOMPARE(messages, QStringList{StayInArea});
    QCOMPARE(baseSize(canvas), QSize(4000, 100));
    QVERIFY(layersAgree(canvas));
    QVERIFY(showsLed(canvas, QPoint(399, 0)));
    QCOMPARE(pelkcore.patchSnapshot()->devices.size(), pelkcore.devices.size());
    QCOMPARE(pelkcore.patchSnapshot()->devices[0].universe[0].TotalChannel_Size, qint64(3 * all.size()));
}

// Puts the canvas's press and pointer on the centre of a cell.
inline void pressAt(LabelPatchDisplay_optimized& canvas, QPoint cell)
{
    const QPoint c = canvaslayers::cellCentre(cell, 10);
    canvas.pressedCursorPoint = c;
    canvas.currCursorPoint = c;
}

} // namespace canvasedit

// Real mouse events for the canvas's gesture tests. Presses and releases go
// through QTest, which also remembers the held buttons for QTest::mouseMove;
// moves without a button are sent as the window system sends them (QTest would
// only move the cursor). Avoid the view point (0, 0): QTest reads it as "the
// widget's centre".
namespace mousetest {

inline void hover(QWidget& w, QPoint p)
{
    QMouseEvent event(QEvent::MouseMove, QPointF(p), QPointF(w.mapToGlobal(p)), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&w, &event);
}

// The pointer moves to p and the button goes down there.
inline void press(QWidget& w, QPoint p, Qt::MouseButton button = Qt::LeftButton)
{
    hover(w, p);
    QTest::mousePress(&w, button, Qt::NoModifier, p);
}

// With the buttons of the last QTest press still held.
inline void dragTo(QWidget& w, QPoint p)
{
    QTest::mouseMove(&w, p);
}

// A move with the given buttons held, whatever QTest last pressed.
inline void moveHolding(QWidget& w, QPoint p, Qt::MouseButtons held)
{
    QMouseEvent event(QEvent::MouseMove, QPointF(p), QPointF(w.mapToGlobal(p)), Qt::NoButton, held,
                      Qt::NoModifier);
    QApplication::sendEvent(&w, &event);
}

inline void release(QWidget& w, QPoint p, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseRelease(&w, button, Qt::NoModifier, p);
}

inline void click(QWidget& w, QPoint p)
{
    press(w, p);
    release(w, p);
}

// A right press alone: in the running program the menu it opens takes the
// release, so the canvas never sees it.
inline void rightPress(QWidget& w, QPoint p)
{
    hover(w, p);
    QMouseEvent event(QEvent::MouseButtonPress, QPointF(p), QPointF(w.mapToGlobal(p)), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &event);
}

inline void wheel(QWidget& w, QPoint p, int delta)
{
    QWheelEvent event(QPointF(p), QPointF(w.mapToGlobal(p)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&w, &event);
}

} // namespace mousetest
