/*
 * Binds each animation kind to its drawing and supplies the frame helpers and small drawing
 * vocabulary the kinds share. kKinds is indexed by the kind's enum value: kindInfo bounds-checks
 * that index, kindFromKey searches the table by key, and drawKind runs the entry's draw through
 * animdraw::guarded under the entry's key. prepareFrame and blackOut bring a frame to a 2-D
 * CV_8UC3 shape, and reportFailure logs the first failure of each operation name once per process.
 * SET_PATCHFrame samples a drawn frame and shows the result on a patch panel.
 */
#include "engine/drawing/animationalgorithms.h"

#include "engine/drawing/animationdrawing.h"
#include "engine/drawing/animationrandom.h"
#include "engine/playback/framesink.h"
#include "engine/model/pelkcore.h"

#include <QDebug>
#include <QSet>
#include <opencv2/imgproc.hpp>

#include <mutex>

using namespace pelk;

// ---------------------------------------------------------------- helpers

namespace animdraw {

// Returns false only for a null pointer. A wrong frame keeps its row and column counts, each
// raised to at least 1. An empty Mat (0 × 0) becomes 1 × 1, and a 100 × 50 single-channel frame
// becomes a 100 × 50 black BGR frame. A Mat of more than two dimensions reports -1 rows and
// columns, so it also becomes 1 × 1.
bool prepareFrame(cv::Mat* frame)
{
    if (!frame)
        return false;
    if (frame->empty() || frame->type() != CV_8UC3 || frame->dims != 2)
        *frame = cv::Mat(std::max(1, frame->rows), std::max(1, frame->cols), CV_8UC3, cv::Scalar::all(0));
    return true;
}

void blackOut(cv::Mat* frame)
{
    if (!frame)
        return;
    // A drawable frame is blacked in place, so any other header on the same pixels turns black
    // too. Any other frame gets a fresh buffer.
    if (!frame->empty() && frame->type() == CV_8UC3 && frame->dims == 2)
        frame->setTo(cv::Scalar::all(0));
    else
        *frame = cv::Mat(std::max(1, frame->rows), std::max(1, frame->cols), CV_8UC3, cv::Scalar::all(0));
}

// The set of names is static and shared by all threads under the mutex, so each operation name is
// warned about once per process, whatever the thread. The warning itself is printed after the lock
// is released.
void reportFailure(const char* operation, const char* what)
{
    static std::mutex mutex;
    static QSet<QByteArray> reported;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (reported.contains(operation))
            return;
        reported.insert(operation);
    }
    qWarning("Animation drawing %s failed, frame left black: %s", operation, what);
}

// Expects a non-null 2-D CV_8UC3 frame: it neither checks nor converts it, and swaps bytes 0 and 2
// of each pixel in place.
void swapRedBlue(cv::Mat* frame)
{
    // A plain loop on the calling thread: the library's parallel conversion stalls
    // when the other drawing threads keep every core busy.
    for (int y = 0; y < frame->rows; ++y) {
        auto* p = frame->ptr<cv::Vec3b>(y);
        for (int x = 0; x < frame->cols; ++x)
            std::swap(p[x][0], p[x][2]);
    }
}

} // namespace animdraw

// ---------------------------------------------------------------- vocabulary

void AnimationAlgorithms::RotateImage(cv::Mat* frame, int angle)
{
    if (!frame || frame->empty())
        return;
    const int w = frame->cols;
    const int h = frame->rows;
    const cv::Point2f centre(float(w / 2.0), float(h / 2.0));
    // The rotated frame's bounding box sets the output size: a 200 × 100 frame turned 90 degrees
    // needs a box of about 100 × 200.
    const cv::Rect box = cv::RotatedRect(centre, cv::Size2f(float(w), float(h)), float(angle)).boundingRect();
    cv::Mat m = cv::getRotationMatrix2D(centre, angle, 1.0);
    // Shifts the turn so the old centre lands on the box centre. In that example the x shift is
    // about (100 - 200) / 2 = -50 and the y shift about +50. Corners the frame no longer covers
    // are filled black.
    m.at<double>(0, 2) += (box.width - w) / 2.0;
    m.at<double>(1, 2) += (box.height - h) / 2.0;
    // Into new pixels: a frame sharing a kept picture must not turn the picture.
    cv::Mat out;
    cv::warpAffine(*frame, out, m, box.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(0, 0, 0, 0));
    *frame = out;
}

cv::Scalar AnimationAlgorithms::interpolateColor(cv::Scalar start, cv::Scalar end, float t)
{
    // For start 0 and end 200 on a channel, t = 0.25 gives 50 and t = 1.5 gives 300.
    const double td = t;
    return cv::Scalar(start[0] + (end[0] - start[0]) * td, start[1] + (end[1] - start[1]) * td,
                      start[2] + (end[2] - start[2]) * td, 0);
}

void AnimationAlgorithms::DrawIntermeidateCircles(cv::Mat* frame, int r, int numbOfCircle, int circleThickness,
                                                  cv::Scalar currentColor)
{
    if (!frame || frame->empty())
        return;
    const cv::Point centre(frame->cols / 2, frame->rows / 2);
    const int thickness = std::min(circleThickness, 32767);
    // For r = 100 and numbOfCircle = 4 the radii are 75, 50 and 25, and r itself is not drawn. A
    // numbOfCircle of 1 or less draws nothing, so the division never sees 0. The long long product
    // keeps r × i from overflowing int.
    for (int i = 1; i < numbOfCircle; ++i) {
        const long long radius = r - (static_cast<long long>(r) * i) / numbOfCircle;
        if (radius > 0)
            cv::circle(*frame, centre, int(radius), currentColor, thickness, cv::LINE_8);
    }
}

cv::Scalar AnimationAlgorithms::getRandomColor()
{
    const int a = AnimationRandom::bounded(256);
    const int b = AnimationRandom::bounded(256);
    const int c = AnimationRandom::bounded(256);
    return cv::Scalar(a, b, c, 0);
}

void AnimationAlgorithms::SET_PATCHFrame(PelkCore* pelkcore, FrameSink* panel, cv::Mat* frame,
                                         SamplingFunction sample)
{
    if (!pelkcore || !panel || !frame || !sample)
        return;
    // Sampling takes time, so pressed is checked before and again after it; a press in between
    // drops this frame.
    if (panel->isPressed())
        return;
    // Only the animation preview panel is sampled, with the frame as it lies under that panel.
    QList<FrameSink*> panels{pelkcore->lbl_AnimationPreview};
    QList<cv::Mat> frames{*frame}; // a header on the same pixels
    const QImage sampled = sample(&panels, &frames, pelkcore->videoScale.load(), panel);

    if (panel->isPressed() || sampled.isNull())
        return;
    const auto geometry = panel->publishedGeometry();
    if (!geometry || geometry->hidden)
        return;

    const auto patch = pelkcore->patchSnapshot();
    const double previewScale = pelkcore->animationPreviewScale.load();
    double scale = 0.0;
    // scale is how many panel pixels one design unit covers, taking the larger of the two axes.
    // With no preview scale or an empty design size it stays 0.
    if (previewScale > 0.0 && patch->designSize.width() > 0 && patch->designSize.height() > 0) {
        const double sw = geometry->size.width() / previewScale / patch->designSize.width();
        const double sh = geometry->size.height() / previewScale / patch->designSize.height();
        scale = std::max(sw, sh);
    }
    // Smooth scaling is used only when neighbouring points land at most 2 pixels apart. A panel
    // 800 wide with previewScale 1 and a design 400 wide gives scale 2, so spacing 1 gives 2
    // (smooth) and spacing 3 gives 6 (fast). A scale of 0 always picks smooth.
    const Qt::TransformationMode mode =
        patch->pointSpacing * scale <= 2.0 ? Qt::SmoothTransformation : Qt::FastTransformation;
    panel->setImage(sampled.scaled(geometry->size, Qt::IgnoreAspectRatio, mode));
    // The unscaled sampled image is stored under patchImageMutex only after the panel has been
    // given its scaled copy.
    std::lock_guard<std::mutex> lock(pelkcore->patchImageMutex);
    pelkcore->currPatchImage = sampled;
}

// ---------------------------------------------------------------- kinds

namespace {

using S = AnimationSettings;
using D = AnimationDynamicParams;
using A = AnimationAlgorithms;

// Indexed by VideoAnimationType.
const AnimationAlgorithms::KindInfo kKinds[kVideoAnimationTypeCount] = {
    {None, "None", nullptr},
    // Drawn only for the icon, with bar heights its caller supplies.
    {InteractiveSpectrum, "InteractiveSpectrum", nullptr},
    {SimpleColor, "SimpleColor", [](PelkCore*, const S& s, cv::Mat* f, D*) { A::drawSimpleImage(s, f); }},
    {ColorBreath, "ColorBreath", [](PelkCore*, const S& s, cv::Mat* f, D* d) { A::drawImage(s, f, d); }},
    {ScanLine, "ScanLine", [](PelkCore*, const S& s, cv::Mat* f, D* d) { A::drawLines(s, f, d); }},
    {RandomColor, "RandomColor", [](PelkCore*, const S&, cv::Mat* f, D*) { A::drawPixels(f); }},
    {ScrollingText, "ScrollingText", [](PelkCore*, const S& s, cv::Mat* f, D* d) { A::drawTexts(s, f, d); }},
    {CaptureScreen, "CaptureScreen", [](PelkCore* c, const S& s, cv::Mat* f, D*) { A::drawCaptureScreen(c, s, f); }},
    {Bubbles, "BubbleImage", [](PelkCore*, const S& s, cv::Mat* f, D* d) { A::drawBubbles(s, f, d); }},
    {RainAnim, "RainImage", [](PelkCore*, const S& s, cv::Mat* f, D* d) { A::drawRains(s, f, d); }},
    {BouncingBall, "BallImage", [](PelkCore*, const S& s, cv::Mat* f, D* d) { A::drawBalls(s, f, d); }},
    {RadarCircle, "RadarCircle", [](PelkCore*, const S& s, cv::Mat* f, D* d) { A::drawRadarCircle(s, f, d); }},
    {Colorwave, "ColorWave", [](PelkCore*, const S& s, cv::Mat* f, D* d) { A::drawColorWave(s, f, d); }},
    {SinCosGraph, "SinCosGraph", [](PelkCore*, const S& s, cv::Mat* f, D* d) { A::drawSinCosGraph(s, f, d); }},
    {TestAnimation, "TestAnimation", [](PelkCore*, const S&, cv::Mat* f, D* d) { A::drawTest(f, d); }},
    // ==== Second group of kinds: their drawings replace the nullptr ====
    {Wave, "Wave", [](PelkCore*, const S& s, cv::Mat* f, D* d) { A::drawWave(s, f, d); }},
    {Stepper, "Stepper", [](PelkCore*, const S& s, cv::Mat* f, D* d) { A::drawStepper(s, f, d); }},
    {RandomHeights, "RandomHeights", [](PelkCore*, const S& s, cv::Mat* f, D* d) { A::drawRandomHeights(s, f, d); }},
    {AudioSpectrum, "AudioSpectrum", nullptr},
    {CrossLine, "CrossLine", [](PelkCore*, const S& s, cv::Mat* f, D* d) { A::drawCrossLine(s, f, d); }},
    {SmoothLine, "SmoothLine", [](PelkCore*, const S& s, cv::Mat* f, D* d) { A::drawSmoothLine(s, f, d); }},
    {Ray, "Ray", [](PelkCore*, const S& s, cv::Mat* f, D* d) { A::drawRays(s, f, d); }},
    {ShootingStar, "ShootingStar", [](PelkCore*, const S& s, cv::Mat* f, D* d) { A::drawShootingStars(s, f, d); }},
    {Plasma, "Plasma", [](PelkCore*, const S& s, cv::Mat* f, D* d) { A::drawPlasma(s, f, d); }},
    {Rainbow, "Rainbow", [](PelkCore*, const S& s, cv::Mat* f, D* d) { A::drawRainbow(s, f, d); }},
    {NightSky, "NightSky", [](PelkCore*, const S& s, cv::Mat* f, D* d) { A::drawNightSky(s, f, d); }},
    {Image, "Image", [](PelkCore*, const S& s, cv::Mat* f, D*) { A::openImageFile(s, f); }},
    // ==== End of the second group ====
    {Camera, "Camera", nullptr},
};

} // namespace

const AnimationAlgorithms::KindInfo* AnimationAlgorithms::kindInfo(VideoAnimationType kind)
{
    // The kind is cast to int and checked against the table size, so a value outside the enum
    // gives null instead of reading past kKinds.
    const int k = int(kind);
    if (k < 0 || k >= kVideoAnimationTypeCount)
        return nullptr;
    return &kKinds[k];
}

int AnimationAlgorithms::kindFromKey(const QString& key)
{
    // A linear, case-sensitive scan in table order that returns the first match. Keys are not
    // always the enum names: Bubbles is stored as BubbleImage and Colorwave as ColorWave.
    for (const KindInfo& info : kKinds) {
        if (key == QLatin1String(info.key))
            return int(info.kind);
    }
    return -1;
}

bool AnimationAlgorithms::drawKind(PelkCore* pelkcore, VideoAnimationType kind, const AnimationSettings& settings,
                                   cv::Mat* frame, AnimationDynamicParams* state)
{
    const KindInfo* info = kindInfo(kind);
    // Returns false only when the kind is out of range or its entry has no draw (None,
    // InteractiveSpectrum, AudioSpectrum, Camera). It returns true even if the drawing failed
    // inside guarded, whose result is not looked at here.
    if (!info || !info->draw)
        return false;
    animdraw::guarded(info->key, frame, [&] { info->draw(pelkcore, settings, frame, state); });
    return true;
}
