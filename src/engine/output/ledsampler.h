#pragma once
// Turns the scene frames into one colour per LED: for every LED cell of the patch,
// in wiring order, the topmost visible scene under the cell is averaged over a small
// window at the cell's place on the stage. Works on snapshots only (patch, stage,
// frames), so it runs on any thread and a test drives it without a window. Its
// buffers are kept between calls: a steady run allocates nothing.

#include "engine/model/pelkcore.h"
#include "engine/model/stagesnapshot.h"

#include <QImage>
#include <QVector>
#include <opencv2/core.hpp>

#include <memory>
#include <vector>

struct LedColour {
    quint8 r = 0;
    quint8 g = 0;
    quint8 b = 0;
    quint8 w = 0;
    int scene = -1; // the scene sampled, -1 under no scene

    bool operator==(const LedColour& o) const { return r == o.r && g == o.g && b == o.b && w == o.w && scene == o.scene; }
};

// The white value an active block of a scene offers: its white value and switch.
struct BlockWhite {
    int value = 0;
    bool on = false;
};

// The largest white value above 0 among the blocks whose switch is on, 0 for none.
int strongestBlockWhite(const QVector<BlockWhite>& blocks);

class LedSampler {
public:
    struct WhiteSource {
        bool manual = false;   // the editor's manual white channel
        int manualValue = 0;
        // Per scene index: strongestBlockWhite() of its active blocks; missing entries are 0.
        const QVector<int>* blockWhite = nullptr;
    };

    // Samples every LED of patch.pixelPositions. frames are index-aligned with
    // stage.scenes (a missing or empty frame samples black). When image is given it
    // must be a 32-bit ARGB image of imageSize(patch); it is cleared to transparent
    // black and every LED's cell is painted opaque.
    // The sampling windows are kept while the same patch (by identity) and an equal
    // stage come back.
    void sample(const std::shared_ptr<const PelkCore::PatchSnapshot>& patch, const StageSnapshot& stage,
                const QVector<cv::Mat>& frames, const WhiteSource& white, QImage* image);

    // The same in steps, so a caller can work on the first LEDs while later ones are
    // still to come: begin() prepares the frame (and clears the picture), then
    // sampleRange() samples LEDs [first, last) of patch.pixelPositions. The patch,
    // frames and picture must stay alive and unchanged until the last step.
    void begin(const std::shared_ptr<const PelkCore::PatchSnapshot>& patch, const StageSnapshot& stage,
               const QVector<cv::Mat>& frames, const WhiteSource& white, QImage* image);
    void sampleRange(int first, int last);
    // sampleRange() in two halves, for samplers on two threads: the colours of LEDs
    // [first, last), which touch nothing but those LEDs' own colours, and their pixels
    // in the picture (two LEDs may share a cell), from one thread only.
    void sampleColours(int first, int last);
    void paintRange(int first, int last);
    // No two LEDs of the frame begun last paint one pixel of the picture: then threads
    // may sample and paint ranges of their own with sampleRange().
    bool paintsApart() const { return m_paintsApart; }
    // LEDs of the frame begun last.
    int ledCount() const { return int(m_colours.size()); }

    const std::vector<LedColour>& colours() const { return m_colours; }

    // One pixel per cell of the patch design.
    static QSize imageSize(const PelkCore::PatchSnapshot& patch);

private:
    struct Candidate {
        int scene;
        int x, y, w, h;     // the panel's rectangle in unscaled stage coordinates
        double left, top;   // the panel's origin, unscaled, before truncation
    };
    // An LED's window inside its scene's working copy, already moved inside it.
    struct LedWindow {
        int scene = -1;
        int x = 0, y = 0;
        int cols = 0, rows = 0; // 0: nothing to sum
    };
    // What begin() hands to sampleRange().
    struct FramePass {
        QRgb* imagePixels = nullptr;
        int noSceneWhite = 0; // the white of an LED under no scene
    };
    // A scene's view as the sampling loop reads it. The layout (all but data) decides
    // the taps; `white` is what its LEDs get for white this frame (-1: the least of red,
    // green and blue).
    struct SceneView {
        const uchar* data = nullptr;
        size_t step = 0;
        int cn = 0;
        int rows = 0, cols = 0;
        qptrdiff span = 0; // bytes from data to the end of its allocation
        int white = -1;
        bool sameLayout(const SceneView& o) const
        {
            return step == o.step && cn == o.cn && rows == o.rows && cols == o.cols && span == o.span &&
                   (data != nullptr) == (o.data != nullptr);
        }
    };
    // What the loop reads per LED, made from its window and the views' layout: the
    // window's first byte in its view and the LED's pixel in the picture (-1: none).
    // cols 0 sums nothing (black), unless rows is 1: then the window is summed by the
    // general code (an unusual view, a large window or one near the view's end).
    struct Tap {
        quint32 offset = 0;
        qint32 pixel = -1;
        qint16 scene = -1;
        quint8 cols = 0, rows = 0;
    };
    void prepareScenes(const StageSnapshot& stage);
    void prepareViews(const QVector<cv::Mat>& frames);
    void prepareWindows(const PelkCore::PatchSnapshot& patch, const StageSnapshot& stage);
    void prepareTaps(const PelkCore::PatchSnapshot& patch, QSize imageSize, qsizetype imageStride);
    // The general sums of LED k's window.
    struct Sums {
        quint64 b = 0, g = 0, r = 0;
    };
    Sums sumWindow(int k) const;
    // LEDs [first, last) through their taps, each window summed by sum(view, tap, b, g, r).
    template <class Sum>
    void sampleTaps(int first, int last, bool paint, Sum sum);
    void sampleLeds(int first, int last, bool paint);

    std::vector<LedColour> m_colours;
    FramePass m_pass;
    std::vector<Candidate> m_candidates; // visible scenes, topmost first
    std::vector<cv::Mat> m_scaled;       // the working copy of each scene
    std::vector<cv::Mat> m_views;        // what each scene samples: its frame or its copy
    // The windows depend only on the patch and the stage: kept until either changes.
    std::vector<LedWindow> m_windows;
    std::shared_ptr<const PelkCore::PatchSnapshot> m_windowsPatch;
    StageSnapshot m_windowsStage;
    qint64 m_area = 1; // the nominal window area every sum is divided by
    std::vector<SceneView> m_sceneViews; // per scene index, this frame
    // The taps, and the layout they were made for: the windows, the views and the picture.
    std::vector<Tap> m_taps;
    bool m_tapsValid = false;
    // Set when every tap is black or sums a window of one size within one chunk per row
    // of views with this many channels: the loop then runs with fixed masks.
    int m_uniformCn = 0;
    int m_uniformCols = 0, m_uniformRows = 0;
    std::vector<SceneView> m_tapsViews;
    QSize m_tapsImage;
    qsizetype m_tapsImageStride = 0;
    bool m_paintsApart = true;
    std::vector<quint8> m_quotients; // sum -> sum / m_area, for small areas
};
