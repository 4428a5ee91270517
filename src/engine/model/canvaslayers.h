#pragma once
// Drawing on the patch canvas's layers: the LED squares, chain lines, channel
// labels and selection marks, and the growth of the layers when a mark must be
// placed beyond them. Every layer is an 8-bit, three-channel matrix; black is an
// empty place and painting black erases.
//
// Positions are base pixels. Cell (cx, cy) covers base pixels
// cx*pointSpacing .. cx*pointSpacing + pointSpacing - 1 in each axis; its
// top-left pixel is the cell's base point. The label layer is five times the
// base size.

#include "engine/model/canvasconstants.h"

#include <QPoint>
#include <QSize>
#include <opencv2/core.hpp>

#include <string>

namespace canvaslayers {

// The layer colours (canvasconstants.h), by their names here.
using canvasconst::Black;
using canvasconst::InsertLineColour;
using canvasconst::LabelColour;
using canvasconst::LedColour;
using canvasconst::LedPixel;
using canvasconst::RedrawLineColour;
using canvasconst::SelectionColour;
using canvasconst::SelectionPixel;

// Fills the LED square of the cell whose base point is (x, y): from (x + 2, y + 2)
// to (x + pointSpacing - 2, y + pointSpacing - 2), both included; radius 1 sets
// the single pixel (x, y) instead. Whatever lies outside the layer is cut off.
void drawPixel(cv::Mat& img, int x, int y, int radius, int pointSpacing, const cv::Scalar& colour);

// A 1-pixel, 8-connected segment, both ends included, cut off at the layer's edge.
void drawLine(cv::Mat& img, QPoint p1, QPoint p2, const cv::Scalar& colour);

// The channel label of the cell whose base point is p, into the label layer. With an
// offset, `numbers` is the part of the layer whose top-left pixel is that offset.
void drawText(cv::Mat& numbers, QPoint p, const std::string& text, int pointSpacing, cv::Point offset = {});

// Paints black the label block whose top-left corner is point (label-layer pixels):
// five cells' worth of label pixels per cell side, cut at the layer's edge. The
// offset as for drawText().
void removeNumber(cv::Mat& numbers, QPoint point, int pointSpacing, cv::Point offset = {});

// Paints black the chain-line pixels of the cell whose base point is point.
void removeLine(cv::Mat& lines, QPoint point, int pointSpacing);

// True when the pixel at the centre of the cell (base point p) is LED grey: what
// the layer shows, for drawing checks. Whether a cell holds an LED is the patch's
// answer (pelk::ledInCell), never this one. A centre outside the layer shows nothing.
bool cellShowsLed(const cv::Mat& base, QPoint p, int pointSpacing);

// Centre of a cell given in cells (not base pixels).
QPoint cellCentre(QPoint cell, int pointSpacing);

// Growth ceiling in base pixels (400 x 300 cells): with the label layer at 25x the base, all layers stay near 1 GB.
constexpr int MaxBaseWidth = 4000;
constexpr int MaxBaseHeight = 3000;
// The largest base a layer set may grow to: the ceiling, or the current size when an
// opened patch is already larger (never shrinks).
QSize growthCeiling(const cv::Mat& base);

// The size a layer dimension must grow to so that a cell whose base coordinate is
// e fits with a margin of 20 view pixels at the given zoom. Never smaller than
// current, and always large enough for the whole cell, whatever the zoom.
int grownExtent(int current, int e, int pointSpacing, double scale);

// A black layer of the new size with the old one copied into its top-left corner.
cv::Mat grown(const cv::Mat& old, int newWidth, int newHeight);

} // namespace canvaslayers
