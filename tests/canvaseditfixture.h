#pragma once
// Shared fixtures of the canvas editing tests (placing tools, channel layout,
// split, merge and deletion): patches built as the editor builds them, the whole
// device list as text for before/after comparisons, and layer probes.

#include "Patch/canvaslayers.h"
#include "Patch/labelpatchdisplay_optimized.h"
#include "Patch/patchinserter.h"
#include "pelkcore.h"

#include <QStringList>
#include <QtTest>

#include <string>

namespace canvasedit {

// A new patch as the New Patch dialog makes it: one device of the family with its
// universes (no fixtures yet), the cursor on its first universe, 3 RGB channels.
inline void makePatch(PelkCore& core, pelk::DeviceType type)
{
    const pelk::DeviceFamilyInfo info = pelk::familyInfo(type);
    PelkCore::Device device;
    device.deviceType = type;
    device.DeviceNo = 0;
    device.deviceSize = info.universesPerDevice;
    device.universe = QVector<PelkCore::Universe>(info.universesPerDevice);
    core.devices = {device};
    core.currDeviceType = type;
    core.MaxChannelSize = info.maxChannelSize;
    core.curr_DeviceIndex = 0;
    core.curr_UniverseIndex = 0;
    core.curr_FixtureIndex = 0;
    core.currChSize = 3;
    core.currColorSpace = {pelk::R, pelk::G, pelk::B, pelk::N, pelk::N, pelk::N};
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

// Sets a universe's fixtures and its total from them.
inline void setFixtures(PelkCore::Universe& u, const QVector<PelkCore::Fixture>& fixtures)
{
    u.fixtures = fixtures;
    u.TotalChannel_Size = 0;
    for (const auto& f : fixtures)
        u.TotalChannel_Size += qint64(f.LedPosInU.size()) * f.ch_Size;
}

// Appends n LEDs through the model alone, all in cell (x, y).
inline void prefill(PelkCore& core, int n, QPoint cell = QPoint(0, 0))
{
    PatchInserter inserter(core);
    for (int i = 0; i < n; ++i)
        QVERIFY(inserter.append(cell).accepted());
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

inline QString cursorText(const PelkCore& core)
{
    return QStringLiteral("(%1, %2, %3)").arg(core.curr_DeviceIndex).arg(core.curr_UniverseIndex).arg(core.curr_FixtureIndex);
}

inline QPoint basePoint(QPoint cell)
{
    return QPoint(cell.x() * 10, cell.y() * 10);
}

inline cv::Vec3b pixel(const cv::Mat& img, QPoint p)
{
    return img.at<cv::Vec3b>(p.y(), p.x());
}

const cv::Vec3b Grey(210, 210, 210);
const cv::Vec3b Black(0, 0, 0);
const cv::Vec3b InsertLine(200, 0, 200);
const cv::Vec3b RedrawLine(255, 0, 255);
const cv::Vec3b Orange(245, 130, 32);

// The LED square of the cell shows in the base layer.
inline bool showsLed(const LabelPatchDisplay_optimized& canvas, QPoint cell)
{
    return pixel(canvas.img_Base, canvaslayers::cellCentre(cell, 10)) == Grey;
}

inline bool isMarked(const LabelPatchDisplay_optimized& canvas, QPoint cell)
{
    return pixel(canvas.img_Selection, canvaslayers::cellCentre(cell, 10)) == Orange;
}

// The colour of the chain-line layer half way between two cells' centres (the
// cells must be neighbours in a row or column, so that the point is on the line).
inline cv::Vec3b lineBetween(const LabelPatchDisplay_optimized& canvas, QPoint a, QPoint b)
{
    const QPoint ca = canvaslayers::cellCentre(a, 10), cb = canvaslayers::cellCentre(b, 10);
    return pixel(canvas.img_Line, QPoint((ca.x() + cb.x()) / 2, (ca.y() + cb.y()) / 2));
}

inline cv::Mat labelBlock(const cv::Mat& numbers, QPoint cell)
{
    return numbers(cv::Rect(50 * cell.x(), 50 * cell.y(), 50, 50)).clone();
}

// The label block of the cell holds exactly the text (and nothing else).
inline bool showsLabel(const LabelPatchDisplay_optimized& canvas, QPoint cell, qint64 number)
{
    cv::Mat ref = cv::Mat::zeros(canvas.img_Number.size(), canvas.img_Number.type());
    canvaslayers::drawText(ref, basePoint(cell), std::to_string(number), 10);
    return cv::norm(labelBlock(canvas.img_Number, cell), labelBlock(ref, cell), cv::NORM_INF) == 0;
}

inline bool labelEmpty(const LabelPatchDisplay_optimized& canvas, QPoint cell)
{
    return cv::countNonZero(labelBlock(canvas.img_Number, cell).reshape(1)) == 0;
}

inline bool sameImage(const cv::Mat& a, const cv::Mat& b)
{
    return a.size() == b.size() && cv::norm(a, b, cv::NORM_INF) == 0;
}

// Puts the canvas's press and pointer on the centre of a cell (scale 1, no pan).
inline void pressAt(LabelPatchDisplay_optimized& canvas, QPoint cell)
{
    const QPoint c = canvaslayers::cellCentre(cell, 10);
    canvas.pressedCursorPoint = c;
    canvas.currCursorPoint = c;
}

// Draws every LED of the patch into the canvas as the editor's undo does, so a
// canvas built over a prepared patch shows it.
inline void showPatch(LabelPatchDisplay_optimized& canvas)
{
    canvas.redrawPatchLayers();
}

} // namespace canvasedit
