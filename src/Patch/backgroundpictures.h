#pragma once
// The arithmetic of the patch canvas's background pictures, without a window:
// the working pixel format, brightness, channel matching for baking into the
// three-channel background layer, panel names and the growth of the grid when a
// locked picture reaches past it.

#include <QImage>
#include <QString>
#include <opencv2/core.hpp>

namespace bgpictures {

// Every picture is kept in one of the two 32-bit formats whose pixels can be
// read and written one by one and baked: ARGB32 when it has an alpha channel,
// RGB32 otherwise (palette, grey, 1-bit and 16-bit pictures included).
QImage toWorkingFormat(const QImage& image);

// The picture with its colour channels brightened by canvasgeom::brightenChannel
// (bounded to 1..255 when locked, 0..255 otherwise) and alpha 255, in the working
// format. A null picture gives a null picture.
QImage brightened(const QImage& image, int brightness, bool locked);

// Converts overlay in place to the channel count of base: gray from 3 or 4
// channels, 3 from 1 (grey) or 4 (swapping the first and third channel), 4 from
// 1 or 3 (swapping likewise); any other pair is left unchanged.
void matchChannels(const cv::Mat& base, cv::Mat& overlay);

// The integer after the first "_" of a panel's or button's object name, or -1.
int indexFromName(const QString& name);

// The panel's and its button's object names and its caption for list index n.
QString panelName(int n);
QString buttonName(int n);
QString caption(int n);

// The grid extent (columns or rows) needed to lock a picture whose corner lies at
// base coordinate pos and whose panel is panelExtent view pixels long: current when
// the picture fits, otherwise trunc(pos + panelExtent/scale + 1 + 2*pointSpacing/scale).
int lockedExtent(int current, int pos, int panelExtent, double scale, int pointSpacing);

} // namespace bgpictures
