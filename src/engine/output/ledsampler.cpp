#include "engine/output/ledsampler.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// Truncation toward zero as a C cast does, without its undefined overflow.
int truncToInt(double v)
{
    if (!(v == v))
        return 0;
    return int(std::clamp(v, -1.0e9, 1.0e9));
}
} // namespace

int strongestBlockWhite(const QVector<BlockWhite>& blocks)
{
    int best = 0;
    for (const BlockWhite& b : blocks) {
        if (b.on && b.value > best)
            best = b.value;
    }
    return best;
}

QSize LedSampler::imageSize(const PelkCore::PatchSnapshot& patch)
{
    const int spacing = std::max(1, patch.pointSpacing);
    return QSize(std::max(0, patch.designSize.width()) / spacing, std::max(0, patch.designSize.height()) / spacing);
}

namespace {
// Per-channel sums of a window whose sums fit 32 bits.
template <int Cn>
inline void sumBgr(const uchar* row, size_t step, int cols, int rows, quint64& sb, quint64& sg, quint64& sr)
{
    quint32 b = 0, g = 0, r = 0;
    for (int y = 0; y < rows; ++y, row += step) {
        const uchar* px = row;
        for (int x = 0; x < cols; ++x, px += Cn) {
            b += px[0];
            g += px[1];
            r += px[2];
        }
    }
    sb = b;
    sg = g;
    sr = r;
}

// Moves the span [start, end) inside [0, size) without shortening it, unless it is
// longer than size (then it is cut at the end).
void moveInside(int& start, int& end, int size)
{
    if (start < 0) {
        end = std::min(size, end - start);
        start = 0;
    } else if (end > size) {
        start = std::max(0, start - (end - size));
        end = size;
    }
}

bool sameStage(const StageSnapshot& a, const StageSnapshot& b)
{
    if (a.scale != b.scale || a.stacking != b.stacking || a.hasPatchPanel != b.hasPatchPanel ||
        a.patchRect != b.patchRect || a.scenes.size() != b.scenes.size())
        return false;
    for (int i = 0; i < a.scenes.size(); ++i) {
        if (a.scenes[i].rect != b.scenes[i].rect || a.scenes[i].hidden != b.scenes[i].hidden)
            return false;
    }
    return true;
}
} // namespace

void LedSampler::prepareScenes(const StageSnapshot& stage)
{
    const double scale = stage.scale > 0.0 ? stage.scale : 1.0;
    m_candidates.clear();
    for (int d : stage.stacking) {
        if (d < 0 || d >= stage.scenes.size())
            continue;
        const StageSnapshot::Scene& s = stage.scenes[d];
        if (s.hidden)
            continue;
        bool listed = false;
        for (const Candidate& c : m_candidates)
            listed = listed || c.scene == d;
        if (listed)
            continue;
        const double left = s.rect.x() / scale;
        const double top = s.rect.y() / scale;
        m_candidates.push_back(Candidate{d, truncToInt(left), truncToInt(top), truncToInt(s.rect.width() / scale),
                                         truncToInt(s.rect.height() / scale), left, top});
    }
}

void LedSampler::prepareViews(const QVector<cv::Mat>& frames)
{
    for (const Candidate& c : m_candidates) {
        if (m_scaled.size() <= size_t(c.scene)) {
            m_scaled.resize(size_t(c.scene) + 1);
            m_views.resize(size_t(c.scene) + 1);
        }
        // The working copy: the frame at the panel's unscaled size.
        cv::Mat& view = m_views[size_t(c.scene)];
        const cv::Mat* frame = c.scene < frames.size() ? &frames[c.scene] : nullptr;
        const bool usable = frame && !frame->empty() && frame->depth() == CV_8U && frame->dims == 2 &&
                            (frame->channels() == 1 || frame->channels() == 3 || frame->channels() == 4);
        if (!usable || c.w <= 0 || c.h <= 0) {
            view = cv::Mat();
        } else if (frame->cols == c.w && frame->rows == c.h) {
            view = *frame;
        } else {
            cv::resize(*frame, m_scaled[size_t(c.scene)], cv::Size(c.w, c.h), 0, 0, cv::INTER_LINEAR);
            view = m_scaled[size_t(c.scene)];
        }
    }
}

void LedSampler::prepareWindows(const PelkCore::PatchSnapshot& patch, const StageSnapshot& stage)
{
    const double scale = stage.scale > 0.0 ? stage.scale : 1.0;
    // The patch panel maps design pixels onto the stage.
    double w = 1.0, h = 1.0, patchLeft = 0.0, patchTop = 0.0;
    if (stage.hasPatchPanel && patch.designSize.width() > 0 && patch.designSize.height() > 0) {
        w = stage.patchRect.width() / scale / patch.designSize.width();
        h = stage.patchRect.height() / scale / patch.designSize.height();
        patchLeft = stage.patchRect.x() / scale;
        patchTop = stage.patchRect.y() / scale;
    }
    const double spacing = patch.pointSpacing;
    const int ww = truncToInt(std::max(1.0, 10.0 * w));
    const int wh = truncToInt(std::max(1.0, 10.0 * h));
    m_area = qint64(ww) * wh;
    m_quotients.clear();
    if (m_area <= 1024) {
        m_quotients.resize(size_t(255 * m_area + 1));
        for (size_t s = 0; s < m_quotients.size(); ++s)
            m_quotients[s] = quint8(qint64(s) / m_area);
    }

    const int ledCount = patch.pixelPositions.size();
    m_windows.assign(size_t(ledCount), LedWindow());
    const QPoint* cells = patch.pixelPositions.constData();
    for (int k = 0; k < ledCount; ++k) {
        const QPoint p = cells[k];
        const int x0 = truncToInt(spacing * p.x() * w + patchLeft);
        const int y0 = truncToInt(spacing * p.y() * h + patchTop);
        const int cx = x0 + ww / 2;
        const int cy = y0 + wh / 2;
        const Candidate* chosen = nullptr;
        for (const Candidate& c : m_candidates) {
            if (c.x <= cx && cx < c.x + c.w && c.y <= cy && cy < c.y + c.h) {
                chosen = &c;
                break;
            }
        }
        if (!chosen)
            continue;
        LedWindow& win = m_windows[size_t(k)];
        win.scene = chosen->scene;
        // The working copy is the panel's unscaled size; move the window inside it
        // rather than cutting it.
        const int W = chosen->w, H = chosen->h;
        int xs = truncToInt(x0 - chosen->left), ys = truncToInt(y0 - chosen->top);
        int xe = xs + ww, ye = ys + wh;
        moveInside(xs, xe, W);
        moveInside(ys, ye, H);
        if (xs < xe && ys < ye) {
            win.x = xs;
            win.y = ys;
            win.cols = xe - xs;
            win.rows = ye - ys;
        }
    }
    m_windowsStage = stage;
}

void LedSampler::sample(const std::shared_ptr<const PelkCore::PatchSnapshot>& patch, const StageSnapshot& stage,
                        const QVector<cv::Mat>& frames, const WhiteSource& white, QImage* image)
{
    begin(patch, stage, frames, white, image);
    sampleRange(0, ledCount());
}

void LedSampler::begin(const std::shared_ptr<const PelkCore::PatchSnapshot>& patchPtr, const StageSnapshot& stage,
                       const QVector<cv::Mat>& frames, const WhiteSource& white, QImage* image)
{
    static const PelkCore::PatchSnapshot kNoPatch;
    const PelkCore::PatchSnapshot& patch = patchPtr ? *patchPtr : kNoPatch;
    prepareScenes(stage);
    prepareViews(frames);
    if (!patchPtr || m_windowsPatch != patchPtr || !sameStage(m_windowsStage, stage)) {
        prepareWindows(patch, stage);
        m_windowsPatch = patchPtr;
    }

    FramePass& f = m_pass;
    f.imageBits = image ? image->bits() : nullptr;
    if (f.imageBits)
        std::memset(f.imageBits, 0, size_t(image->sizeInBytes()));
    f.imageW = f.imageBits ? image->width() : 0;
    f.imageH = f.imageBits ? image->height() : 0;
    f.imageStride = f.imageBits ? image->bytesPerLine() : 0;
    f.white = white;
    f.cells = patch.pixelPositions.constData();
    m_colours.resize(size_t(patch.pixelPositions.size()));
}

void LedSampler::sampleRange(int first, int last)
{
    const FramePass f = m_pass; // a local copy: the colour writes may alias members
    first = std::max(first, 0);
    last = std::min(last, ledCount());
    const quint64 area = quint64(m_area);
    const bool smallSums = m_area < (qint64(1) << 24); // 255 x area fits 32 bits
    const quint8* quotients = m_quotients.empty() ? nullptr : m_quotients.data();
    const QVector<int>* blockWhite = f.white.blockWhite;
    for (int k = first; k < last; ++k) {
        const LedWindow& win = m_windows[size_t(k)];
        quint64 sb = 0, sg = 0, sr = 0;
        if (win.cols > 0) {
            const cv::Mat& view = m_views[size_t(win.scene)];
            if (view.data) {
                const int cn = view.channels();
                const size_t step = view.step[0];
                const uchar* row = view.data + size_t(win.y) * step + size_t(win.x) * size_t(cn);
                if (cn == 3 && smallSums) {
                    sumBgr<3>(row, step, win.cols, win.rows, sb, sg, sr);
                } else if (cn == 4 && smallSums) {
                    sumBgr<4>(row, step, win.cols, win.rows, sb, sg, sr);
                } else {
                    for (int y = 0; y < win.rows; ++y, row += step) {
                        const uchar* px = row;
                        for (int x = 0; x < win.cols; ++x, px += cn) {
                            sb += px[0];
                            sg += px[cn > 1 ? 1 : 0];
                            sr += px[cn > 1 ? 2 : 0];
                        }
                    }
                }
            }
        }
        LedColour& out = m_colours[size_t(k)];
        if (quotients) {
            out.r = quotients[sr];
            out.g = quotients[sg];
            out.b = quotients[sb];
        } else {
            out.r = quint8(sr / area);
            out.g = quint8(sg / area);
            out.b = quint8(sb / area);
        }
        out.scene = win.scene;
        if (f.white.manual) {
            out.w = quint8(f.white.manualValue & 0xFF);
        } else if (win.scene < 0) {
            out.w = 0; // nothing lit here: no white either
        } else {
            const int bw = blockWhite && win.scene < blockWhite->size() ? blockWhite->at(win.scene) : 0;
            out.w = bw > 0 ? quint8(bw & 0xFF) : std::min({out.r, out.g, out.b});
        }
        const QPoint p = f.cells[k];
        if (p.x() >= 0 && p.y() >= 0 && p.x() < f.imageW && p.y() < f.imageH) {
            auto* line = reinterpret_cast<QRgb*>(f.imageBits + p.y() * f.imageStride);
            line[p.x()] = qRgba(out.r, out.g, out.b, 255);
        }
    }
}
