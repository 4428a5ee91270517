#pragma once
// Small records of the patch canvas and the cell geometry it shares with the
// patch file and the editor's background controls. The canvas class names these
// records as its own nested types.
//
// Positions are base pixels: the unzoomed, unpanned pixels of the canvas's image
// layers. An LED cell is pointSpacing base pixels square and is named by its
// top-left corner.

#include "engine/model/patchrecords.h"

#include <QImage>
#include <QList>
#include <QPoint>
#include <QVector>
#include <opencv2/core/types.hpp>

#include <tuple>

// One selected LED.
struct SelectedPixel {
    // The cell that means "nothing selected".
    static constexpr QPoint nothingSelected{2147483647, 2147483647};

    // Meaningful only while pixelPoint names a cell; the canvas fills all five together.
    int deviceIndex = -1;
    int universeIndex = -1;
    int fixtureIndex = -1;
    int ledIndex = -1;
    QPoint pixelPoint = nothingSelected;

    bool isSelected() const { return pixelPoint != nothingSelected; }
};

namespace canvasgeom {

// Centre of the bounding box of the points: ((min x + max x) / 2, (min y + max y) / 2),
// each halved truncating toward zero. An empty list gives QPoint(0, 0); callers that
// need a real centre (the group rotation) must not ask with an empty selection.
QPoint findCenter(const QList<QPoint>& points);

// Drawing radius of one LED cell: 1 for a spacing of 1, otherwise spacing / 2.
int getRadius(int pointSpacing);

// A background picture's colour channel shown with the given brightness offset:
// value * (1 + brightness / 255) in single precision, truncated, then clamped to
// 0..255, or to 1..255 when the picture is locked into the canvas.
int brightenChannel(int value, int brightness, bool locked);

// True when (device, universe, fixture) names an existing fixture of devices. A
// request captured earlier (the channel dialog's fixture) is checked with this
// before it is acted on, since the patch may have changed in between.
bool namesFixture(const QVector<pelk::Device>& devices, const std::tuple<int, int, int>& fixture);

} // namespace canvasgeom
