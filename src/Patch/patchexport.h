#pragma once
// What the patch canvas hands to playback and the stage, without a window: the
// patch's extent in cells, the patch image (one white outlined cell per LED on a
// transparent ground) with the LED positions that playback samples, the copy of
// that image in the user's documents, and the simulation layer that shows one
// colour per LED.

#include "engine/model/patchrecords.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QString>
#include <QVector>
#include <opencv2/core.hpp>

namespace patchexport {

// Pixels per cell in the patch image.
constexpr int CellPixels = 10;

// Smallest and largest LED cell over the whole patch.
struct Extent {
    int minX = 0;
    int minY = 0;
    int maxX = 0;
    int maxY = 0;
    bool empty = true; // no LED at all: the sizes below are 0

    // In cells, with one empty cell column / row of margin.
    int width() const { return empty ? 0 : maxX - minX + 2; }
    int height() const { return empty ? 0 : maxY - minY + 2; }
};

Extent patchExtent(const QVector<pelk::Device>& devices);

struct PatchImage {
    // width() x height() cells of CellPixels each, Format_ARGB32_Premultiplied; null without LEDs
    // or when an image of that size cannot be allocated.
    QImage image;
    // One entry per LED, in the order of devices, universes, fixtures and LEDs:
    // its cell relative to the extent's top-left cell.
    QVector<QPoint> positions;
    // That top-left cell.
    QPoint origin;
};

PatchImage buildPatchImage(const QVector<pelk::Device>& devices);

// <writable Documents location>/TalumoxDoc/patch.png
QString patchFilePath();

// Writes image as PNG to path through a save file, creating the folder; false
// when anything fails (the previous file, if any, is then left as it was). The file
// carries a key of the pixels: a file that already holds this image is not written
// again (opening a project exports the same patch every time).
bool writePatchFile(const QImage& image, const QString& path);

// The simulation layer for a base of baseSize: colour k (as c0 = red, c1 = green,
// c2 = blue) at the cell of the k-th LED, one pixel per cell, then spread over the
// base by a bilinear resize. Surplus colours are ignored, LEDs without a colour
// and cells outside the base stay black.
cv::Mat simulationLayer(const QVector<pelk::Device>& devices, const QVector<QColor>& colours, cv::Size baseSize,
                        int pointSpacing);

} // namespace patchexport
