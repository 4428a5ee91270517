/*
 * Samples the colour of each LED of a patch from the visible scenes of a stage and fills an LED
 * preview image. sample() first calls prepareScenes(), which rebuilds m_candidates in stacking
 * order and puts each candidate's frame, at its unscaled size, into m_views (resized frames live
 * in m_scaled). Then each LED position becomes a small window in unscaled stage coordinates. The
 * first candidate containing the window's centre supplies the averaged pixels, and a white value
 * is chosen for the result in m_colours. The member buffers are kept between calls, so only their
 * contents are rebuilt.
 */
#include "ledsampler.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// Truncation toward zero as a C cast does, without its undefined overflow.
int truncToInt(double v)
{
    // NaN is the only value not equal to itself, so it maps to 0. Clamping to plus or minus 1e9
    // keeps the cast inside int's range.
    if (!(v == v))
        return 0;
    return int(std::clamp(v, -1.0e9, 1.0e9));
}
} // namespace

// Largest value among the blocks that are on; 0 when none is on or none is positive.
int strongestBlockWhite(const QVector<BlockWhite>& blocks)
{
    int best = 0;
    for (const BlockWhite& b : blocks) {
        if (b.on && b.value > best)
            best = b.value;
    }
    return best;
}

// Design size in points: a spacing below 1 counts as 1, and negative sizes count as 0. For
// example, 640x480 at spacing 4 gives 160x120.
QSize LedSampler::imageSize(const PelkCore::PatchSnapshot& patch)
{
    const int spacing = std::max(1, patch.pointSpacing);
    return QSize(std::max(0, patch.designSize.width()) / spacing, std::max(0, patch.designSize.height()) / spacing);
}

void LedSampler::prepareScenes(const StageSnapshot& stage, const QVector<cv::Mat>& frames)
{
    // A scale of zero or less counts as 1, so the divisions below never divide by zero.
    const double scale = stage.scale > 0.0 ? stage.scale : 1.0;
    const size_t sceneCount = size_t(stage.scenes.size());
    // The per-scene buffers only grow and are indexed by scene number. Their storage is reused
    // from call to call.
    if (m_scaled.size() < sceneCount)
        m_scaled.resize(sceneCount);
    if (m_views.size() < sceneCount)
        m_views.resize(sceneCount);
    // Candidates are rebuilt on every call. Their order is the stacking order, and sample() takes
    // the first match, so a scene listed earlier wins where scenes overlap.
    m_candidates.clear();
    for (int d : stage.stacking) {
        // Stacking entries that name no scene, and hidden scenes, are skipped.
        if (d < 0 || d >= stage.scenes.size())
            continue;
        const StageSnapshot::Scene& s = stage.scenes[d];
        if (s.hidden)
            continue;
        // A scene listed twice in the stacking keeps only its first place.
        bool listed = false;
        for (const Candidate& c : m_candidates)
            listed = listed || c.scene == d;
        if (listed)
            continue;
        // Stage coordinates divided by scale give unscaled coordinates. The exact left and top are
        // kept as doubles for the sampling offsets, and the truncated ones for the hit test.
        const double left = s.rect.x() / scale;
        const double top = s.rect.y() / scale;
        m_candidates.push_back(Candidate{d, truncToInt(left), truncToInt(top), truncToInt(s.rect.width() / scale),
                                         truncToInt(s.rect.height() / scale), left, top});

        // The working copy: the frame at the panel's unscaled size.
        cv::Mat& view = m_views[size_t(d)];
        // A scene without a frame, an empty frame, or a frame that is not 8-bit, 2-D and 1, 3 or 4
        // channels gets an empty view. sample() then treats it as black.
        const cv::Mat* frame = d < frames.size() ? &frames[d] : nullptr;
        const int tw = m_candidates.back().w, th = m_candidates.back().h;
        const bool usable = frame && !frame->empty() && frame->depth() == CV_8U && frame->dims == 2 &&
                            (frame->channels() == 1 || frame->channels() == 3 || frame->channels() == 4);
        if (!usable || tw <= 0 || th <= 0) {
            view = cv::Mat();
        } else if (frame->cols == tw && frame->rows == th) {
            // A frame already at the panel's size is used as it is, without resizing.
            view = *frame;
        } else {
            // Other sizes are resized bilinearly into the scene's own buffer, and the view refers
            // to that buffer.
            cv::resize(*frame, m_scaled[size_t(d)], cv::Size(tw, th), 0, 0, cv::INTER_LINEAR);
            view = m_scaled[size_t(d)];
        }
    }
}

void LedSampler::sample(const PelkCore::PatchSnapshot& patch, const StageSnapshot& stage,
                        const QVector<cv::Mat>& frames, const WhiteSource& white, QImage* image)
{
    const double scale = stage.scale > 0.0 ? stage.scale : 1.0;
    prepareScenes(stage, frames);

    // The patch panel maps design pixels onto the stage.
    double w = 1.0, h = 1.0, patchLeft = 0.0, patchTop = 0.0;
    // Without a patch panel, or with an empty design size, one design pixel maps to one stage
    // pixel at the origin.
    if (stage.hasPatchPanel && patch.designSize.width() > 0 && patch.designSize.height() > 0) {
        // Unscaled stage pixels per design pixel along each axis.
        w = stage.patchRect.width() / scale / patch.designSize.width();
        h = stage.patchRect.height() / scale / patch.designSize.height();
        patchLeft = stage.patchRect.x() / scale;
        patchTop = stage.patchRect.y() / scale;
    }
    const double spacing = patch.pointSpacing;
    // The sampling window covers 10 design pixels and is at least 1 pixel on each side. For
    // example, w = 0.5 gives 5 pixels, and w = 0.05 gives 1.
    const int ww = truncToInt(std::max(1.0, 10.0 * w));
    const int wh = truncToInt(std::max(1.0, 10.0 * h));
    // Computed in 64 bits and never below 1, so the averages below cannot divide by zero.
    const qint64 area = qint64(ww) * wh;

    // The image is cleared first, so positions no LED lands on stay zero. The pixel writes below
    // treat each line as 32-bit pixels.
    uchar* imageBits = image ? image->bits() : nullptr;
    if (imageBits)
        std::memset(imageBits, 0, size_t(image->sizeInBytes()));
    const int imageW = imageBits ? image->width() : 0;
    const int imageH = imageBits ? image->height() : 0;
    const qsizetype imageStride = imageBits ? image->bytesPerLine() : 0;

    const int ledCount = patch.pixelPositions.size();
    // One colour per LED, in the order of pixelPositions.
    m_colours.resize(size_t(ledCount));
    const QPoint* cells = patch.pixelPositions.constData();
    for (int k = 0; k < ledCount; ++k) {
        const QPoint p = cells[k];
        // Window's top-left corner on the stage. For example, spacing 4, x 10, w 0.5 and patchLeft
        // 100 give 120. With ww = 5 the centre is at 122.
        const int x0 = truncToInt(spacing * p.x() * w + patchLeft);
        const int y0 = truncToInt(spacing * p.y() * h + patchTop);
        const int cx = x0 + ww / 2;
        const int cy = y0 + wh / 2;

        const Candidate* chosen = nullptr;
        // Only the window's centre decides the scene; the window itself may reach past that
        // scene's edge.
        for (const Candidate& c : m_candidates) {
            if (c.x <= cx && cx < c.x + c.w && c.y <= cy && cy < c.y + c.h) {
                chosen = &c;
                break;
            }
        }

        quint64 sb = 0, sg = 0, sr = 0;
        if (chosen) {
            const cv::Mat& f = m_views[size_t(chosen->scene)];
            if (!f.empty()) {
                const int W = f.cols, H = f.rows;
                // The window's position inside the scene's frame, measured from the scene's exact
                // left and top.
                int xs = truncToInt(x0 - chosen->left), ys = truncToInt(y0 - chosen->top);
                int xe = xs + ww, ye = ys + wh;
                // Move the window inside the frame rather than cutting it.
                if (xs < 0) {
                    xe = std::min(W, xe - xs);
                    xs = 0;
                } else if (xe > W) {
                    xs = std::max(0, xs - (xe - W));
                    xe = W;
                }
                if (ys < 0) {
                    ye = std::min(H, ye - ys);
                    ys = 0;
                } else if (ye > H) {
                    ys = std::max(0, ys - (ye - H));
                    ye = H;
                }
                if (xs < xe && ys < ye) {
                    const int cn = f.channels();
                    for (int y = ys; y < ye; ++y) {
                        // The first byte of each pixel is summed as blue and the third as red; a
                        // fourth channel is not read.
                        const uchar* px = f.ptr<uchar>(y) + size_t(xs) * size_t(cn);
                        if (cn == 1) {
                            for (int x = xs; x < xe; ++x, ++px)
                                sb += px[0];
                        } else {
                            for (int x = xs; x < xe; ++x, px += cn) {
                                sb += px[0];
                                sg += px[1];
                                sr += px[2];
                            }
                        }
                    }
                    // A one-channel frame is grey, so all three sums are the same.
                    if (cn == 1)
                        sg = sr = sb;
                }
            }
        }
        LedColour& out = m_colours[size_t(k)];
        // Each sum is divided by the full window area.
        out.r = quint8(sr / quint64(area));
        out.g = quint8(sg / quint64(area));
        out.b = quint8(sb / quint64(area));
        // -1 marks an LED that no scene covers.
        out.scene = chosen ? chosen->scene : -1;
        // A manual white uses the low byte of its value for every LED, even where no scene covers
        // the LED.
        if (white.manual) {
            out.w = quint8(white.manualValue & 0xFF);
        } else if (!chosen) {
            out.w = 0; // nothing lit here: no white either
        } else {
            const QVector<int>* bw = white.blockWhite;
            // The scene's block white is used when a list is given and has an entry for that
            // scene; otherwise it counts as 0.
            const int blockWhite = bw && chosen->scene < bw->size() ? bw->at(chosen->scene) : 0;
            // A positive block white wins. Otherwise white is the smallest colour channel; for
            // example, r 200, g 180 and b 90 give w 90.
            out.w = blockWhite > 0 ? quint8(blockWhite & 0xFF) : std::min({out.r, out.g, out.b});
        }
        // The LED's design position is its pixel in the image. Positions outside the image are not
        // drawn.
        if (p.x() >= 0 && p.y() >= 0 && p.x() < imageW && p.y() < imageH) {
            auto* line = reinterpret_cast<QRgb*>(imageBits + p.y() * imageStride);
            line[p.x()] = qRgba(out.r, out.g, out.b, 255);
        }
    }
}
