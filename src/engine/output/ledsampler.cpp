/*
 * Turns stage scene frames into one colour per LED. Each LED is given a window on its scene's
 * working copy, which is the frame resized to the panel's unscaled size. The window's channel sums
 * are divided by the window area, and white comes from a manual value, the scene's block white or
 * the smallest of red, green and blue. begin() must run before any range call: it picks the
 * visible scenes, builds their views, rebuilds the windows only when the patch or stage geometry
 * changes, and rebuilds the taps only when view or picture layouts change. The range calls then
 * sum each LED through one of three paths: a scalar loop, SSE2 chunks, or one fixed chunk when all
 * windows share a size.
 */
#include "engine/output/ledsampler.h"

#include <opencv2/imgproc.hpp>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {
// Truncation toward zero as a C cast does, without its undefined overflow.
int truncToInt(double v)
{
    // NaN is the only value unequal to itself, so it maps to 0. The clamp keeps int() in range,
    // and int() truncates toward zero, so -2.7 gives -2.
    if (!(v == v))
        return 0;
    return int(std::clamp(v, -1.0e9, 1.0e9));
}
} // namespace

int strongestBlockWhite(const QVector<BlockWhite>& blocks)
{
    // Starting at 0 means an empty list, blocks that are all off, or non-positive values all give
    // 0.
    int best = 0;
    for (const BlockWhite& b : blocks) {
        if (b.on && b.value > best)
            best = b.value;
    }
    return best;
}

QSize LedSampler::imageSize(const PelkCore::PatchSnapshot& patch)
{
    // One picture pixel per spacing step of the design. A spacing below 1 counts as 1 and negative
    // sizes count as 0, so 1920x1080 at spacing 10 gives 192x108.
    const int spacing = std::max(1, patch.pointSpacing);
    return QSize(std::max(0, patch.designSize.width()) / spacing, std::max(0, patch.designSize.height()) / spacing);
}

namespace {
// Per-channel sums of a window whose sums fit 32 bits.
template <int Cn>
inline void sumBgr(const uchar* row, size_t step, int cols, int rows, quint64& sb, quint64& sg, quint64& sr)
{
    // 32-bit totals are enough because callers only come here when 255 times the area fits 32
    // bits, and a window never holds more pixels than the area. Byte 0 is blue, as in OpenCV's BGR
    // order.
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

#if defined(__SSE2__)
// The same sums 16 bytes at a time: each row is read in chunks of whole pixels (5 of
// three bytes, 4 of four), and a chunk's bytes of one channel are picked by a mask and
// added up by psadbw. The last chunk of a row reads up to 16 bytes from its start, past
// the window; the caller makes sure that stays inside the view's allocation.
// The sum of psadbw's two results, each below 2^32 in its 64-bit half.
inline quint64 halvesSum(__m128i v)
{
    // Reads the low 32 bits of each 64-bit half, where the accumulated totals sit.
    return quint64(quint32(_mm_cvtsi128_si32(v))) + quint64(quint32(_mm_cvtsi128_si32(_mm_srli_si128(v, 8))));
}

template <int Cn>
struct ChunkMasks {
    // Five 3-byte pixels fill 15 bytes and four 4-byte pixels fill 16, so one chunk always fits a
    // 16-byte load.
    static constexpr int kPixels = Cn == 3 ? 5 : 4;
    __m128i channel[3];
    __m128i rest[kPixels]; // the first n pixels' bytes, n < kPixels
    ChunkMasks()
    {
        alignas(16) quint8 bytes[16];
        for (int c = 0; c < 3; ++c) {
            for (int j = 0; j < 16; ++j)
                bytes[j] = j < kPixels * Cn && j % Cn == c ? 0xFF : 0;
            channel[c] = _mm_load_si128(reinterpret_cast<const __m128i*>(bytes));
        }
        for (int n = 0; n < kPixels; ++n) {
            for (int j = 0; j < 16; ++j)
                bytes[j] = j < n * Cn ? 0xFF : 0;
            rest[n] = _mm_load_si128(reinterpret_cast<const __m128i*>(bytes));
        }
    }
};

template <int Cn>
inline void sumBgrChunks(const ChunkMasks<Cn>& m, const uchar* row, size_t step, int cols, int rows, quint64& sb,
                         quint64& sg, quint64& sr)
{
    constexpr int kPixels = ChunkMasks<Cn>::kPixels;
    // For example, 3 channels and 12 columns give 2 whole chunks of 5 pixels, then one chunk
    // masked by rest[2].
    const int whole = cols / kPixels;
    const int rest = cols % kPixels;
    const __m128i zero = _mm_setzero_si128();
    __m128i b = zero, g = zero, r = zero;
    auto add = [&](__m128i v) {
        // psadbw leaves each half's byte total in its low 32-bit lane, and these lanes are
        // accumulated. The totals stay below 2^32 under the smallSums rule.
        b = _mm_add_epi32(b, _mm_sad_epu8(_mm_and_si128(v, m.channel[0]), zero));
        g = _mm_add_epi32(g, _mm_sad_epu8(_mm_and_si128(v, m.channel[1]), zero));
        r = _mm_add_epi32(r, _mm_sad_epu8(_mm_and_si128(v, m.channel[2]), zero));
    };
    for (int y = 0; y < rows; ++y, row += step) {
        const uchar* px = row;
        for (int c = 0; c < whole; ++c, px += kPixels * Cn)
            add(_mm_loadu_si128(reinterpret_cast<const __m128i*>(px)));
        if (rest)
            add(_mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(px)), m.rest[rest]));
    }
    sb = halvesSum(b);
    sg = halvesSum(g);
    sr = halvesSum(r);
}
#endif

// Moves the span [start, end) inside [0, size) without shortening it, unless it is
// longer than size (then it is cut at the end).
void moveInside(int& start, int& end, int size)
{
    // Examples with size 10: [-3, 7) moves to [0, 10); [4, 12) moves to [2, 10); [-2, 15) is cut
    // to [0, 10).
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
    // Compares only the fields the windows depend on, so other stage changes do not force
    // prepareWindows().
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
    // A scale of 0 or below counts as 1.
    const double scale = stage.scale > 0.0 ? stage.scale : 1.0;
    m_candidates.clear();
    // Candidates follow the stacking order, and prepareWindows() takes the first one that contains
    // an LED. Out-of-range indices, hidden scenes and repeated indices are skipped.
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
        // Dividing by the scale gives panel-unscaled coordinates. The exact left and top are kept
        // as doubles so windows are placed from them rather than from the truncated x and y.
        const double left = s.rect.x() / scale;
        const double top = s.rect.y() / scale;
        m_candidates.push_back(Candidate{d, truncToInt(left), truncToInt(top), truncToInt(s.rect.width() / scale),
                                         truncToInt(s.rect.height() / scale), left, top});
    }
}

void LedSampler::prepareViews(const QVector<cv::Mat>& frames)
{
    for (const Candidate& c : m_candidates) {
        // Both vectors are indexed by scene index and are only ever grown, never shrunk.
        if (m_scaled.size() <= size_t(c.scene)) {
            m_scaled.resize(size_t(c.scene) + 1);
            m_views.resize(size_t(c.scene) + 1);
        }
        // The working copy: the frame at the panel's unscaled size.
        cv::Mat& view = m_views[size_t(c.scene)];
        const cv::Mat* frame = c.scene < frames.size() ? &frames[c.scene] : nullptr;
        // Only 8-bit two-dimensional frames with 1, 3 or 4 channels are used. Anything else, a
        // missing frame or an empty panel gets an empty view, which samples as black.
        const bool usable = frame && !frame->empty() && frame->depth() == CV_8U && frame->dims == 2 &&
                            (frame->channels() == 1 || frame->channels() == 3 || frame->channels() == 4);
        if (!usable || c.w <= 0 || c.h <= 0) {
            view = cv::Mat();
        } else if (frame->cols == c.w && frame->rows == c.h) {
            // A frame that already has the panel's size is shared, not copied, as cv::Mat
            // assignment does.
            view = *frame;
        } else {
            // The resize goes into a per-scene buffer that is kept and reused on later frames.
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
    // Without a patch panel or with an empty design, w and h stay 1 and design pixels map one to
    // one from the origin.
    if (stage.hasPatchPanel && patch.designSize.width() > 0 && patch.designSize.height() > 0) {
        w = stage.patchRect.width() / scale / patch.designSize.width();
        h = stage.patchRect.height() / scale / patch.designSize.height();
        patchLeft = stage.patchRect.x() / scale;
        patchTop = stage.patchRect.y() / scale;
    }
    const double spacing = patch.pointSpacing;
    // The window covers 10 design pixels scaled by w and h, at least 1 each. For example, a
    // 960-wide patch rect at scale 1 over a 1920-wide design gives w = 0.5 and ww = 5.
    const int ww = truncToInt(std::max(1.0, 10.0 * w));
    const int wh = truncToInt(std::max(1.0, 10.0 * h));
    m_area = qint64(ww) * wh;
    m_quotients.clear();
    // The table holds sum / area for every sum from 0 to 255 x area, and is built only for areas
    // up to 1024 (at most 261121 entries). With area 25, entry 130 holds 5.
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
        // This is the LED cell's top-left corner on the unscaled stage. The window's centre
        // decides which scene the LED samples.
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
        // An LED whose centre lies on no visible scene keeps a default LedWindow.
        if (!chosen)
            continue;
        LedWindow& win = m_windows[size_t(k)];
        win.scene = chosen->scene;
        // The working copy is the panel's unscaled size; move the window inside it
        // rather than cutting it.
        const int W = chosen->w, H = chosen->h;
        // The window is placed relative to the exact scene origin, then moved into the working
        // copy.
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
    // Kept so sameStage() can tell whether the next frame needs new windows.
    m_windowsStage = stage;
}

void LedSampler::prepareTaps(const PelkCore::PatchSnapshot& patch, QSize imageSize, qsizetype imageStride)
{
    // Same 32-bit rule as sumWindow(); the two must agree.
    const bool smallSums = m_area < (qint64(1) << 24); // 255 x area fits 32 bits
    const QPoint* cells = patch.pixelPositions.constData();
    // The picture is addressed as y * rowPixels + x in QRgb units.
    const qsizetype rowPixels = imageStride / qsizetype(sizeof(QRgb));
    m_taps.assign(m_windows.size(), Tap());
    for (size_t k = 0; k < m_windows.size(); ++k) {
        const LedWindow& w = m_windows[k];
        Tap& t = m_taps[k];
        const QPoint p = cells[k];
        // A cell outside the picture leaves pixel at its default, and the LED is not painted.
        if (p.x() >= 0 && p.y() >= 0 && p.x() < imageSize.width() && p.y() < imageSize.height())
            t.pixel = qint32(p.y() * rowPixels + p.x());
        // Tap stores the scene index in 16 bits. Larger indices take the general path, where
        // sampleTaps() reads the scene from m_windows.
        if (w.scene > std::numeric_limits<qint16>::max()) {
            t.rows = 1; // general
            continue;
        }
        t.scene = qint16(w.scene);
        // No window or no scene: cols and rows stay unset, so sampleTaps() adds nothing and the
        // LED is black.
        if (w.cols <= 0 || w.scene < 0)
            continue;
        const SceneView& v = m_sceneViews[size_t(w.scene)];
        if (!v.data)
            continue; // black
        const quint64 offset = quint64(w.y) * v.step + quint64(w.x) * quint64(v.cn);
        // The chunk paths need 3 or 4 channels, sizes that fit quint8, and an offset that fits
        // quint32.
        bool fast = (v.cn == 3 || v.cn == 4) && smallSums && w.cols <= 255 && w.rows <= 255 &&
                    offset <= std::numeric_limits<quint32>::max();
#if defined(__SSE2__)
        if (fast) {
            const int pixels = v.cn == 3 ? ChunkMasks<3>::kPixels : ChunkMasks<4>::kPixels;
            // The row-end chunk of the last row starts at this offset and reads 16 bytes, and that
            // must stay inside the view's allocation. For example, with 3 channels and 7 columns,
            // the chunk starts 15 bytes into the last row and reads up to byte 31.
            const quint64 end =
                offset + quint64(w.rows - 1) * v.step + quint64((w.cols - 1) / pixels) * quint64(pixels * v.cn) + 16;
            fast = end <= quint64(v.span);
        }
#endif
        if (fast) {
            t.offset = quint32(offset);
            t.cols = quint8(w.cols);
            t.rows = quint8(w.rows);
        } else {
            // rows = 1 with cols = 0 marks the general path, sumWindow().
            t.rows = 1; // general
        }
    }
    // Two LEDs in one cell paint one pixel.
    const size_t picture = size_t(std::max(0, imageSize.height())) * size_t(std::max<qsizetype>(0, rowPixels));
    std::vector<bool> painted(picture);
    // Set to false as soon as two taps share a picture pixel.
    m_paintsApart = true;
    for (const Tap& t : m_taps) {
        if (t.pixel < 0)
            continue;
        if (painted[size_t(t.pixel)]) {
            m_paintsApart = false;
            break;
        }
        painted[size_t(t.pixel)] = true;
    }
    // Set only when every tap with a window has the same channel count and size, the size fits one
    // chunk per row, and no tap takes the general path. Then sampleLeds() uses FixedChunk. Without
    // SSE2 it stays 0.
    m_uniformCn = 0;
#if defined(__SSE2__)
    int cn = 0, cols = 0, rows = 0;
    bool uniform = true;
    for (size_t k = 0; uniform && k < m_taps.size(); ++k) {
        const Tap& t = m_taps[k];
        if (!t.cols) {
            uniform = !t.rows;
            continue;
        }
        const int tcn = m_sceneViews[size_t(t.scene)].cn;
        if (!cn) {
            cn = tcn;
            cols = t.cols;
            rows = t.rows;
        }
        uniform = tcn == cn && t.cols == cols && t.rows == rows;
    }
    const int pixels = cn == 3 ? ChunkMasks<3>::kPixels : ChunkMasks<4>::kPixels;
    // When no tap takes a chunk path, cn stays 0 and the fixed path is not used.
    if (uniform && cn && cols <= pixels) {
        m_uniformCn = cn;
        m_uniformCols = cols;
        m_uniformRows = rows;
    }
#endif
}

Q_NEVER_INLINE LedSampler::Sums LedSampler::sumWindow(int k) const
{
    quint64 sb = 0, sg = 0, sr = 0;
    const LedWindow& win = m_windows[size_t(k)];
    // An LED with no window or no scene gives zero sums.
    if (win.cols <= 0 || win.scene < 0)
        return Sums();
    const cv::Mat& view = m_views[size_t(win.scene)];
    if (!view.data)
        return Sums();
    const int cn = view.channels();
    const size_t step = view.step[0];
    const uchar* row = view.data + size_t(win.y) * step + size_t(win.x) * size_t(cn);
    // Windows too large for 32-bit totals, and 1-channel views, use the 64-bit loop below. In that
    // loop a single channel counts for blue, green and red alike.
    const bool smallSums = m_area < (qint64(1) << 24);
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
    return Sums{sb, sg, sr};
}

void LedSampler::sample(const std::shared_ptr<const PelkCore::PatchSnapshot>& patch, const StageSnapshot& stage,
                        const QVector<cv::Mat>& frames, const WhiteSource& white, QImage* image)
{
    // Equivalent to begin() followed by one range over every LED.
    begin(patch, stage, frames, white, image);
    sampleRange(0, ledCount());
}

void LedSampler::begin(const std::shared_ptr<const PelkCore::PatchSnapshot>& patchPtr, const StageSnapshot& stage,
                       const QVector<cv::Mat>& frames, const WhiteSource& white, QImage* image)
{
    static const PelkCore::PatchSnapshot kNoPatch;
    // A null patch is treated as an empty one, so there are no LEDs.
    const PelkCore::PatchSnapshot& patch = patchPtr ? *patchPtr : kNoPatch;
    prepareScenes(stage);
    prepareViews(frames);
    // The patch is compared by pointer, not by content. A null patch or different stage geometry
    // also rebuilds the windows, and new windows always invalidate the taps.
    if (!patchPtr || m_windowsPatch != patchPtr || !sameStage(m_windowsStage, stage)) {
        prepareWindows(patch, stage);
        m_windowsPatch = patchPtr;
        m_tapsValid = false;
    }

    // This frame's views and whites, per scene.
    m_sceneViews.assign(m_views.size(), SceneView());
    for (size_t i = 0; i < m_views.size(); ++i) {
        SceneView& v = m_sceneViews[i];
        const cv::Mat& view = m_views[i];
        if (view.data) {
            v.data = view.data;
            v.step = view.step[0];
            v.cn = view.channels();
            v.rows = view.rows;
            v.cols = view.cols;
            // The span is the number of bytes from data to datalimit, which prepareTaps() uses for
            // its bounds check on 16-byte reads.
            v.span = view.datalimit - view.data;
        }
        if (white.manual) {
            // The manual white keeps its low 8 bits. Otherwise a positive block white is used, and
            // -1 means white is taken from the smallest colour channel.
            v.white = white.manualValue & 0xFF;
        } else {
            const QVector<int>* blocks = white.blockWhite;
            const int bw = blocks && qsizetype(i) < blocks->size() ? blocks->at(qsizetype(i)) : 0;
            v.white = bw > 0 ? bw & 0xFF : -1;
        }
    }
    // Taps are rebuilt when the windows were rebuilt, when any scene view's layout differs as
    // SceneView::sameLayout() judges, or when the picture's size or stride changed. Without a
    // picture, the last picture layout is kept.
    bool sameLayout = m_tapsValid && m_tapsViews.size() == m_sceneViews.size();
    for (size_t i = 0; sameLayout && i < m_sceneViews.size(); ++i)
        sameLayout = m_sceneViews[i].sameLayout(m_tapsViews[i]);
    if (image && (image->size() != m_tapsImage || image->bytesPerLine() != m_tapsImageStride))
        sameLayout = false;
    if (!sameLayout) {
        if (image) {
            m_tapsImage = image->size();
            m_tapsImageStride = image->bytesPerLine();
        }
        prepareTaps(patch, m_tapsImage, m_tapsImageStride);
        m_tapsViews = m_sceneViews;
        m_tapsValid = true;
    }

    FramePass& f = m_pass;
    f.imagePixels = image ? reinterpret_cast<QRgb*>(image->bits()) : nullptr;
    if (f.imagePixels)
        std::memset(f.imagePixels, 0, size_t(image->sizeInBytes()));
    // LEDs under no scene get the manual white, or 0.
    f.noSceneWhite = white.manual ? white.manualValue & 0xFF : 0;
    m_colours.resize(size_t(patch.pixelPositions.size()));
}

namespace {
#if defined(__SSE2__)
// Sums windows of one size, each row within one chunk, with the channel masks already
// cut to the window's width.
struct FixedChunk {
    __m128i b, g, r;
    int rows;
    template <int Cn>
    static FixedChunk make(const ChunkMasks<Cn>& m, int cols, int rows)
    {
        // A full-width window keeps the whole chunk, since the channel masks already drop bytes
        // outside whole pixels. Fixed taps always have at least one column.
        const __m128i width = cols == ChunkMasks<Cn>::kPixels ? _mm_set1_epi8(-1) : m.rest[cols];
        return FixedChunk{_mm_and_si128(m.channel[0], width), _mm_and_si128(m.channel[1], width),
                          _mm_and_si128(m.channel[2], width), rows};
    }
    inline void sum(const uchar* row, size_t step, quint64& sb, quint64& sg, quint64& sr) const
    {
        const __m128i zero = _mm_setzero_si128();
        __m128i ab = zero, ag = zero, ar = zero;
        // One unaligned 16-byte load per row covers the whole window width.
        for (int y = 0; y < rows; ++y, row += step) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row));
            ab = _mm_add_epi32(ab, _mm_sad_epu8(_mm_and_si128(v, b), zero));
            ag = _mm_add_epi32(ag, _mm_sad_epu8(_mm_and_si128(v, g), zero));
            ar = _mm_add_epi32(ar, _mm_sad_epu8(_mm_and_si128(v, r), zero));
        }
        sb = halvesSum(ab);
        sg = halvesSum(ag);
        sr = halvesSum(ar);
    }
};
#endif
} // namespace

void LedSampler::sampleRange(int first, int last)
{
    // Samples the colours and paints the picture in the same loop. The range calls let the LEDs be
    // split across callers.
    sampleLeds(first, last, true);
}

void LedSampler::sampleColours(int first, int last)
{
    // Colours only. paintRange() can paint the same range afterwards.
    sampleLeds(first, last, false);
}

void LedSampler::paintRange(int first, int last)
{
    // The range is clamped to the LEDs, and nothing is painted when begin() had no picture.
    first = std::max(first, 0);
    last = std::min(last, ledCount());
    if (!m_pass.imagePixels)
        return;
    for (int k = first; k < last; ++k) {
        const qint32 pixel = m_taps[size_t(k)].pixel;
        const LedColour& c = m_colours[size_t(k)];
        if (pixel >= 0)
            m_pass.imagePixels[pixel] = qRgba(c.r, c.g, c.b, 255);
    }
}

void LedSampler::sampleLeds(int first, int last, bool paint)
{
    first = std::max(first, 0);
    last = std::min(last, ledCount());
#if defined(__SSE2__)
    // The masks are built once and shared by every call.
    static const ChunkMasks<3> kMasks3;
    static const ChunkMasks<4> kMasks4;
    if (m_uniformCn) {
        const FixedChunk fixed = m_uniformCn == 3 ? FixedChunk::make(kMasks3, m_uniformCols, m_uniformRows)
                                                  : FixedChunk::make(kMasks4, m_uniformCols, m_uniformRows);
        // The uniform case needs no per-LED size or channel test.
        sampleTaps(first, last, paint, [&fixed](const auto& v, const auto& t, quint64& sb, quint64& sg, quint64& sr) {
            fixed.sum(v.data + t.offset, v.step, sb, sg, sr);
        });
        return;
    }
    const ChunkMasks<3> masks3 = kMasks3; // kept in registers, not reloaded after each store
    const ChunkMasks<4> masks4 = kMasks4;
    auto chunks = [&masks3, &masks4](const SceneView& v, const Tap& t, quint64& sb, quint64& sg, quint64& sr) {
        if (v.cn == 3)
            sumBgrChunks<3>(masks3, v.data + t.offset, v.step, t.cols, t.rows, sb, sg, sr);
        else
            sumBgrChunks<4>(masks4, v.data + t.offset, v.step, t.cols, t.rows, sb, sg, sr);
    };
    sampleTaps(first, last, paint, chunks);
#else
    sampleTaps(first, last, paint, [](const SceneView& v, const Tap& t, quint64& sb, quint64& sg, quint64& sr) {
        if (v.cn == 3)
            sumBgr<3>(v.data + t.offset, v.step, t.cols, t.rows, sb, sg, sr);
        else
            sumBgr<4>(v.data + t.offset, v.step, t.cols, t.rows, sb, sg, sr);
    });
#endif
}

template <class Sum>
void LedSampler::sampleTaps(int first, int last, bool paint, Sum sum)
{
    FramePass f = m_pass; // a local copy: the colour writes may alias members
    if (!paint)
        f.imagePixels = nullptr;
    const quint64 area = quint64(m_area);
    // A sum never exceeds 255 x area, so both the table lookup and the division give a value that
    // fits quint8.
    const quint8* quotients = m_quotients.empty() ? nullptr : m_quotients.data();
    const Tap* taps = m_taps.data();
    const SceneView* views = m_sceneViews.data();
    LedColour* colours = m_colours.data();
    for (int k = first; k < last; ++k) {
        const Tap t = taps[k];
        int scene = t.scene;
        quint64 sb = 0, sg = 0, sr = 0;
        // A window in a chunk path is summed by the given sum; the general path uses sumWindow();
        // a tap with neither stays black.
        if (t.cols) {
            sum(views[scene], t, sb, sg, sr);
        } else if (t.rows) {
            // The general path's scene may not fit the tap's 16 bits, so it is read from the
            // window.
            scene = m_windows[size_t(k)].scene;
            const Sums sums = sumWindow(k);
            sb = sums.b;
            sg = sums.g;
            sr = sums.r;
        }
        LedColour& out = colours[k];
        if (quotients) {
            out.r = quotients[sr];
            out.g = quotients[sg];
            out.b = quotients[sb];
        } else {
            out.r = quint8(sr / area);
            out.g = quint8(sg / area);
            out.b = quint8(sb / area);
        }
        out.scene = scene;
        // Nothing lit under no scene: no white either, unless it is set by hand.
        const int white = scene < 0 ? f.noSceneWhite : views[scene].white;
        // For example, r 200, g 120, b 90 with white -1 gives w = 90.
        out.w = white >= 0 ? quint8(white) : std::min({out.r, out.g, out.b});
        if (f.imagePixels && t.pixel >= 0)
            f.imagePixels[t.pixel] = qRgba(out.r, out.g, out.b, 255);
    }
}
