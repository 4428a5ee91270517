#pragma once
// The arithmetic of the patch canvas's background pictures, without a window:
// the working pixel format, brightness, channel matching for baking into the
// three-channel background layer, panel names and the growth of the grid when a
// locked picture reaches past it.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QVector>
#include <opencv2/core.hpp>

namespace bgpictures {

// The largest background picture, per side. A larger one is refused: its panel
// and its baked copy would not fit in memory at the canvas's zoom levels.
constexpr int MaxPictureSide = 8192;
// The most pixels the panels' images of one patch hold together, shared equally
// among its pictures; a larger picture's panel shows a coarser image stretched to its
// size.
constexpr qint64 PanelPixelBudget = 4096LL * 4096;
// The most pixels the pictures of one patch hold together: one of the largest size.
constexpr qint64 PicturePixelBudget = qint64(MaxPictureSide) * MaxPictureSide;
// So a patch's pictures and panels hold at most this many pixels.
constexpr qint64 PatchPixelBudget = PicturePixelBudget + PanelPixelBudget;

// The refusal shown for a picture beyond MaxPictureSide.
QString tooLargeMessage();
// The refusal shown when the pictures of a patch would exceed PicturePixelBudget.
QString patchBudgetMessage();

// True when both sides are at least 1 and at most MaxPictureSide.
bool pictureSizeAllowed(QSize size);
// Empty when a patch may hold pictures of these sizes together (each allowed, the
// sum within PicturePixelBudget), otherwise the refusal.
QString refusalForPictures(const QVector<QSize>& sizes);

// The refusal shown for a picture whose header states no size.
QString unknownSizeMessage();

// The size a picture file's header states (both sides as absolute values), without
// decoding a pixel; invalid when the bytes state none.
QSize statedSize(const QByteArray& data);

// Decodes a picture from a file's bytes in the working format. The size stated in
// its header is checked before any pixel is decoded; a picture whose header states
// no size is refused undecoded. A null picture, and *error (when given), for bytes
// that are no picture or a picture too large.
QImage pictureFromData(const QByteArray& data, QString* error);
// The same from a file; anything but a regular file is refused unopened, with its
// message (safefile::checkRegularFile). Every reader of a picture file goes here.
QImage readPicture(const QString& fileName, QString* error);

// The share of PanelPixelBudget each panel's image gets when a patch has `pictures`.
qint64 panelShare(int pictures);
// The picture scaled for a panel of the given size, which stretches it over itself:
// each side the panel's or the picture's, whichever is smaller (so never more pixels
// than the picture holds), and when that exceeds the budget, the largest size of
// those proportions within it (at least 1 x 1). Null for a null picture or an empty
// panel.
QImage panelImage(const QImage& picture, QSize panel, qint64 budget = PanelPixelBudget);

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

// A panel's and its button's object names, numbered once for the panel's life,
// and the caption of the picture at list index n.
QString panelName(int n);
QString buttonName(int n);
QString caption(int n);

// The grid extent (columns or rows) needed to lock a picture whose corner lies at
// base coordinate pos and whose panel is panelExtent view pixels long: current when
// the picture fits, otherwise trunc(pos + panelExtent/scale + 1 + 2*pointSpacing/scale).
int lockedExtent(int current, int pos, int panelExtent, double scale, int pointSpacing);

} // namespace bgpictures
