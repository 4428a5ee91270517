/*
 * Maps view pixels to base pixels and back for the patch canvas, and builds the view image from
 * the layers. A View holds the scale and the pan (tablePos). The zoom, fit and pan functions
 * change it. visibleRegion turns it into a base rectangle and the view rectangle where that
 * rectangle lands. compose crops every layer to that region, resizes and blends the crops into the
 * target, then paints the area left of and above the base with drawOffBase. Conversions from
 * double to int go through saturatingInt.
 */
#include "canvasview.h"

#include "engine/model/canvaslayers.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace canvasview {

namespace {

using canvasconst::EdgeGreen;
using canvasconst::OffBaseGrey;
using canvasconst::saturatingInt;

// Pure black counts as empty in the base and selection layers, so such pixels let the layer below
// show.
bool isBlack(const cv::Vec3b& p)
{
    return p[0] == 0 && p[1] == 0 && p[2] == 0;
}

// Normal mode, steps b and c: base over background, selection over that, lines
// (only their strong pixels) over that; at label zoom every grey pixel is forced
// to LED grey or black and the labels go on top.
void blend(cv::Mat& result, const cv::Mat& base, const cv::Mat& line, const cv::Mat& selection,
           const cv::Mat& number, bool withLabels)
{
    // Every input must have result's size and 8-bit three-channel pixels, because each is read
    // through the same row and column index.
    for (int y = 0; y < result.rows; ++y) {
        auto* out = result.ptr<cv::Vec3b>(y);
        const auto* b = base.ptr<cv::Vec3b>(y);
        const auto* s = selection.ptr<cv::Vec3b>(y);
        const auto* l = line.ptr<cv::Vec3b>(y);
        const auto* n = number.ptr<cv::Vec3b>(y);
        for (int x = 0; x < result.cols; ++x) {
            if (!isBlack(b[x]))
                out[x] = b[x];
            if (!isBlack(s[x]))
                out[x] = s[x];
            // Only line pixels whose blue and red channels both reach 121 are drawn. Line pixels
            // that the linear resize has dimmed below this are dropped.
            if (l[x][0] >= 121 && l[x][2] >= 121)
                out[x] = l[x];
            if (!withLabels)
                continue;
            cv::Vec3b& o = out[x];
            // This runs after the line step, so grey line pixels are forced too. For example,
            // (130,130,130) becomes LedPixel and (100,100,100) becomes black.
            if (o[0] == o[1] && o[1] == o[2])
                o = o[0] > 124 ? canvaslayers::LedPixel : cv::Vec3b(0, 0, 0);
            // Labels are applied last so they stay on top of everything else.
            if (!isBlack(n[x]))
                o = n[x];
        }
    }
}

} // namespace

double clampScale(double scale)
{
    // NaN fails every comparison, so std::clamp would hand it back unchanged. Mapping it to 1.0
    // keeps the view finite.
    if (std::isnan(scale))
        return 1.0;
    return std::clamp(scale, MinScale, MaxScale);
}

int posOnBase(int p, int tablePos, double scale)
{
    // Each term is divided separately. For example, tablePos 100, p 50 and scale 2 give 50 + 25 =
    // 75.
    return saturatingInt(double(tablePos) / scale + double(p) / scale);
}

int pointPosOnBase(int p, int tablePos, double scale, int pointSpacing)
{
    const int b = posOnBase(p, tablePos, scale);
    // Snaps down to a multiple of the spacing: b 75 with spacing 10 gives 70. Because C++
    // remainders keep the dividend's sign, -7 gives 0. A spacing of 0 or less skips the modulo,
    // which avoids dividing by zero.
    return pointSpacing > 0 ? b - b % pointSpacing : b;
}

int scaledPan(double factor, int tablePos, int cursor)
{
    // The base point under the cursor, (tablePos+cursor)/scale, must stay under the cursor at
    // scale*factor. For example, tablePos 100, cursor 50 and factor 2 give 250. Rounding to
    // thousandths first stops a value like 249.9999 from being truncated to 249.
    const double v = factor * (double(tablePos) + cursor) - cursor;
    return saturatingInt(std::round(v * 1000.0) / 1000.0);
}

void applyZoomFactor(View& view, double factor)
{
    // Example: at scale 50, a factor of 1.5 wants 75. The scale is held at 60, so scaleFactor
    // records 1.2.
    const double wanted = view.scale * factor;
    const double applied = clampScale(wanted);
    // At a bound the effective factor is what keeps the cursor's base point in place.
    view.scaleFactor = applied == wanted ? factor : applied / view.scale;
    view.scale = applied;
}

void zoomStep(View& view, double factor, QPoint cursor)
{
    // The scale changes first so that the pan correction uses the factor actually applied.
    applyZoomFactor(view, factor);
    view.tablePos = QPoint(scaledPan(view.scaleFactor, view.tablePos.x(), cursor.x()),
                           scaledPan(view.scaleFactor, view.tablePos.y(), cursor.y()));
}

bool fitToWindow(View& view, QSize widget, QSize base)
{
    if (widget.width() <= 0 || widget.height() <= 0 || base.width() <= 0 || base.height() <= 0)
        return false;
    // The smaller ratio makes the base fit on both axes. A 800x600 widget and a 400x100 base give
    // min(2, 6) = 2.
    view.scale = clampScale(std::min(double(widget.width()) / base.width(), double(widget.height()) / base.height()));
    view.tablePos = QPoint(0, 0);
    return true;
}

bool zoomToRect(View& view, QSize rectSize, QSize tableSize, QPoint pressed)
{
    if (rectSize.width() <= 0 || rectSize.height() <= 0 || tableSize.width() <= 0 || tableSize.height() <= 0)
        return false;
    // The base point is taken with the old scale and pan, before either changes.
    const int bx = posOnBase(pressed.x(), view.tablePos.x(), view.scale);
    const int by = posOnBase(pressed.y(), view.tablePos.y(), view.scale);
    // r is the share of the view that the rectangle covers. A 200x100 rectangle in an 800x600 view
    // gives r = min(0.25, 0.167) = 0.167, so scale 1 becomes about 6. The new tablePos = scale*b
    // then puts base point b at the view origin.
    const double r = std::min(double(rectSize.width()) / tableSize.width(),
                              double(rectSize.height()) / tableSize.height());
    view.scale = clampScale(view.scale / r);
    view.tablePos = QPoint(saturatingInt(view.scale * bx), saturatingInt(view.scale * by));
    return true;
}

void edgePan(View& view, QPoint q, QSize widget)
{
    // The step is ten base pixels expressed in view pixels at the current zoom.
    const double step = 10.0 * view.scale;
    QPoint& t = view.tablePos;
    // Each axis is tested on its own, so a pointer beyond a corner pans diagonally.
    if (q.x() < 0)
        t.setX(saturatingInt(t.x() - step));
    if (q.y() < 0)
        t.setY(saturatingInt(t.y() - step));
    if (q.x() > widget.width())
        t.setX(saturatingInt(t.x() + step));
    if (q.y() > widget.height())
        t.setY(saturatingInt(t.y() + step));
}

QRect panelGeometry(const View& view, int posInTableX, int posInTableY, int defWidth, int defHeight)
{
    // The inverse of posOnBase: the view position is the base position times scale minus tablePos.
    return QRect(saturatingInt(posInTableX * view.scale - view.tablePos.x()),
                 saturatingInt(posInTableY * view.scale - view.tablePos.y()), saturatingInt(view.scale * defWidth),
                 saturatingInt(view.scale * defHeight));
}

Region visibleRegion(const View& view, cv::Size table, cv::Size base)
{
    Region r;
    const QPoint tp = view.tablePos;
    const double s = view.scale;
    // A negative pan starts the region at base column 0.
    const int x0 = std::max(0, saturatingInt(tp.x() / s));
    const int y0 = std::max(0, saturatingInt(tp.y() / s));
    // The width is limited both by what is left of the base and by the table's width measured in
    // base pixels.
    int width = std::min(base.width - x0, saturatingInt(table.width / s));
    int height = std::min(base.height - y0, saturatingInt(table.height / s));
    // With a negative pan, the view begins off the base, so only table.width+tp.x view pixels show
    // base. A table of 800, tp.x of -200 and scale 2 give 300 columns.
    if (tp.x() < 0)
        width = std::min(base.width, saturatingInt((double(table.width) + tp.x()) / s));
    if (tp.y() < 0)
        height = std::min(base.height, saturatingInt((double(table.height) + tp.y()) / s));
    // The result stays invalid when nothing is visible or the region would run past the base.
    if (width <= 0 || height <= 0 || x0 + qint64(width) > base.width || y0 + qint64(height) > base.height)
        return r;

    // tx is where the base begins in the view. A pan past the whole table has already left width
    // at 0 or less above.
    const int tx = (tp.x() < 0 && -qint64(tp.x()) < table.width) ? -tp.x() : 0;
    const int ty = (tp.y() < 0 && -qint64(tp.y()) < table.height) ? -tp.y() : 0;
    const int w = std::min(table.width - tx, saturatingInt(s * width));
    const int h = std::min(table.height - ty, saturatingInt(s * height));
    if (w <= 0 || h <= 0)
        return r;
    r.base = cv::Rect(x0, y0, width, height);
    r.target = cv::Rect(tx, ty, w, h);
    // valid requires the target to lie inside the table, so that table(region.target) in compose
    // stays in bounds.
    r.valid = (r.target & cv::Rect(0, 0, table.width, table.height)) == r.target;
    return r;
}

void compose(cv::Mat& table, const Layers& layers, const View& view, bool simulate,
             const std::function<void(const char*)>& checkpoint)
{
    auto mark = [&](const char* step) {
        if (checkpoint)
            checkpoint(step);
    };
    // Cleared on every call, so anything outside the region stays black unless drawOffBase paints
    // it.
    table.setTo(cv::Scalar::all(0));
    mark("img_Table set at");

    const Region region = visibleRegion(view, table.size(), layers.base.size());
    if (region.valid) {
        const cv::Size size = region.target.size();
        cv::Mat target = table(region.target);
        // The simulation is used only when its size matches the base, because it is cropped with
        // region.base.
        if (simulate && layers.simulation.size() == layers.base.size()) {
            cv::Mat sim, bg;
            cv::resize(layers.simulation(region.base), sim, size, 0, 0, cv::INTER_LINEAR);
            cv::resize(layers.bgImages(region.base), bg, size, 0, 0, cv::INTER_LINEAR);
            cv::add(bg, sim, target); // saturates at 255
            mark("scaled roi added at");
        } else {
            const cv::Rect& b = region.base;
            const int f = canvasconst::LabelLayerFactor;
            // The label layer is LabelLayerFactor times finer than the base, so its rectangle is
            // the base rectangle scaled by that factor.
            const cv::Rect labelRect(f * b.x, f * b.y, f * b.width, f * b.height);
            const cv::Mat base = layers.base(b), line = layers.line(b), selection = layers.selection(b),
                          bgImages = layers.bgImages(b);
            mark("rois toke at");
            // Labels show only at label zoom; a deferred label layer draws just the
            // visible ones then (none without a drawer).
            const bool withLabels = view.scale >= LabelScale;
            cv::Mat number;
            // A prebuilt label layer is preferred. Otherwise the deferred drawer renders just this
            // rectangle. With neither, number stays empty.
            if (withLabels && !layers.number.empty())
                number = layers.number(labelRect);
            else if (withLabels && layers.numberRegion)
                number = layers.numberRegion(labelRect);
            mark("numb roi toke at");
            cv::Mat rBase, rLine, rSelection, rBg, rNumber;
            cv::resize(base, rBase, size, 0, 0, cv::INTER_LINEAR);
            cv::resize(line, rLine, size, 0, 0, cv::INTER_LINEAR);
            cv::resize(selection, rSelection, size, 0, 0, cv::INTER_LINEAR);
            cv::resize(bgImages, rBg, size, 0, 0, cv::INTER_LINEAR);
            mark("resized at");
            // blend reads every label pixel, so a missing label layer becomes all black, which
            // means no label.
            if (number.empty())
                rNumber = cv::Mat::zeros(size, CV_8UC3);
            else
                cv::resize(number, rNumber, size, 0, 0, cv::INTER_LINEAR);
            mark("numb roi scaled at");
            // rBg serves as the output. The background is under everything, and the other layers
            // are written over it.
            blend(rBg, rBase, rLine, rSelection, rNumber, withLabels);
            rBg.copyTo(target);
            mark("scaled roi added at");
        }
    }
    // Drawn after the content so the off-base grey covers whatever the region left there.
    drawOffBase(table, view.tablePos);
    mark("lines drawed at");
}

void drawOffBase(cv::Mat& table, QPoint tablePos)
{
    const int cols = table.cols;
    const int rows = table.rows;
    if (cols <= 0 || rows <= 0)
        return;
    // When the view lies wholly left of and above the base, all of it is off-base. The fill is
    // skipped when the top-left pixel already equals OffBasePixel.
    if (tablePos.x() <= -cols && tablePos.y() <= -rows) {
        const cv::Vec3b corner = table.at<cv::Vec3b>(0, 0);
        if (corner != canvasconst::OffBasePixel)
            table.setTo(OffBaseGrey);
    }
    // Taken as qint64 so the absolute value of the most negative int does not overflow.
    const qint64 ax = std::llabs(qint64(tablePos.x()));
    const qint64 ay = std::llabs(qint64(tablePos.y()));
    // The band and its edge are drawn only when the edge column falls inside the table.
    const bool vertical = tablePos.x() < 0 && ax < cols - 1;
    if (vertical) {
        cv::rectangle(table, cv::Point(0, 0), cv::Point(int(ax), rows), OffBaseGrey, cv::FILLED);
        cv::line(table, cv::Point(int(ax), 0), cv::Point(int(ax), rows - 1), EdgeGreen, 1, cv::LINE_8);
    }
    if (tablePos.y() < 0 && ay < rows - 1) {
        cv::rectangle(table, cv::Point(0, 0), cv::Point(cols, int(ay)), OffBaseGrey, cv::FILLED);
        cv::line(table, cv::Point(0, int(ay)), cv::Point(cols - 1, int(ay)), EdgeGreen, 1, cv::LINE_8);
        // The horizontal band covers the top of the vertical edge line, so that line is drawn
        // again.
        if (vertical)
            cv::line(table, cv::Point(int(ax), 0), cv::Point(int(ax), rows - 1), EdgeGreen, 1, cv::LINE_8);
    }
}

cv::Mat withRectOutline(const cv::Mat& table, QPoint p, double scale, int hLeds, int vLeds, int pointSpacing)
{
    // Drawn on a clone, so the caller's table is left unchanged.
    cv::Mat copy = table.clone();
    // The outline size in view pixels: scale 2, 10 cells and spacing 4 give 80.
    const double W = scale * (double(hLeds) * pointSpacing);
    const double H = scale * (double(vLeds) * pointSpacing);
    const int cols = copy.cols;
    const int rows = copy.rows;
    // When the outline reaches past the last column, the top and bottom lines stop at that column
    // and the right side is not drawn. tall does the same for rows.
    const bool wide = p.x() + W >= cols;
    const bool tall = p.y() + H >= rows;
    const int right = saturatingInt(p.x() + W);
    const int bottom = saturatingInt(p.y() + H);
    const cv::Point start(p.x(), p.y());
    auto line = [&](cv::Point a, cv::Point b) { cv::line(copy, a, b, EdgeGreen, 2, cv::LINE_8); };

    line(start, wide ? cv::Point(cols - 1, p.y()) : cv::Point(right, p.y()));
    if (!wide)
        line(cv::Point(right, p.y()), tall ? cv::Point(right, rows - 1) : cv::Point(right, bottom));
    line(start, tall ? cv::Point(p.x(), rows - 1) : cv::Point(p.x(), bottom));
    if (!tall)
        line(cv::Point(p.x(), bottom), wide ? cv::Point(cols - 1, bottom) : cv::Point(right, bottom));
    return copy;
}

} // namespace canvasview
