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
        uchar* imageBits = nullptr;
        int imageW = 0, imageH = 0;
        qsizetype imageStride = 0;
        WhiteSource white;
        const QPoint* cells = nullptr;
    };
    void prepareScenes(const StageSnapshot& stage);
    void prepareViews(const QVector<cv::Mat>& frames);
    void prepareWindows(const PelkCore::PatchSnapshot& patch, const StageSnapshot& stage);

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
    std::vector<quint8> m_quotients; // sum -> sum / m_area, for small areas
};
