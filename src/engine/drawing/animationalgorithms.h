#pragma once
// The drawing operations of the procedural animations. Every operation is a
// static function that draws the next frame of one kind into the caller's frame
// (CV_8UC3, blue-green-red) from a copy of the clip's settings and the clip's
// running state, which it advances.
//
// Every operation:
//  - makes the frame drawable first (a null frame is ignored; an empty or
//    non-CV_8UC3 frame becomes a black CV_8UC3 frame of at least 1 × 1);
//  - repairs its own settings record with its sanitiser (AnimationSanitizer), so
//    no value a settings window or a file can hold makes it crash, divide by
//    zero or loop for ever;
//  - never throws: a failed drawing leaves a black frame and logs a warning;
//  - takes its random numbers from AnimationRandom.
// A rotation by dirAngle leaves the frame larger than it came in; drawColorWave
// and drawTest make the frame share the picture kept in the running state (a
// copy of the running state gets its own pixels).

#include "engine/model/animationdynamicparams.h"
#include "engine/model/animationsettings.h"

#include <QImage>
#include <QList>
#include <QString>
#include <opencv2/core.hpp>

#include <functional>
#include <vector>

class PelkCore;
class FrameSink;
class Mp3Decoder;

class AnimationAlgorithms {
public:
    // Panels, their frames (one per panel), display scale, target patch panel;
    // returns the sampled patch image (null while a scene is exported).
    using SamplingFunction = std::function<QImage(QList<FrameSink*>*, QList<cv::Mat>*, double, FrameSink*)>;

    // The uniform form of a kind's drawing, for callers that choose by kind.
    using KindDrawFn = void (*)(PelkCore* pelkcore, const pelk::AnimationSettings& settings, cv::Mat* frame,
                                pelk::AnimationDynamicParams* state);
    struct KindInfo {
        pelk::VideoAnimationType kind;
        // The kind's name in a timeline block's media path.
        const char* key;
        // Null for kinds that no drawing operation draws here (None, Camera, and
        // the audio spectrum, which its own thread draws).
        KindDrawFn draw;
    };

    AnimationAlgorithms() = default;

    // ---- Vocabulary ----

    // Samples frame as it lies under the animation preview panel through sample
    // and shows the sampled patch on panel (skipped while the panel is pressed).
    // The panel's size and visibility are the ones the GUI thread published for it
    // (FrameSink::publishedGeometry()); a panel without a record is sampled but not
    // shown.
    static void SET_PATCHFrame(PelkCore* pelkcore, FrameSink* panel, cv::Mat* frame, SamplingFunction sample);
    // Turns frame by angle degrees (counter-clockwise) onto a canvas just large enough.
    static void RotateImage(cv::Mat* frame, int angle);
    // start + (end - start) × t per channel (t not clamped); fourth element 0.
    static cv::Scalar interpolateColor(cv::Scalar start, cv::Scalar end, float t);
    // Circles of radii r - r × i / numbOfCircle (i = 1 .. numbOfCircle - 1) about the frame centre.
    static void DrawIntermeidateCircles(cv::Mat* frame, int r, int numbOfCircle, int circleThickness,
                                        cv::Scalar currentColor);
    // Three values 0..255; fourth element 0.
    static cv::Scalar getRandomColor();

    // ---- Kinds ----

    // The kind's entry, or null for a value outside VideoAnimationType.
    static const KindInfo* kindInfo(pelk::VideoAnimationType kind);
    // The kind whose key is key, or -1.
    static int kindFromKey(const QString& key);
    // Draws one frame of kind through its entry; false (frame untouched) when the
    // kind has no drawing here.
    static bool drawKind(PelkCore* pelkcore, pelk::VideoAnimationType kind, const pelk::AnimationSettings& settings,
                         cv::Mat* frame, pelk::AnimationDynamicParams* state);

    // Colour fills and scrolling text.
    static void drawSimpleImage(pelk::AnimationSettings settings, cv::Mat* frame);
    static void drawImage(pelk::AnimationSettings settings, cv::Mat* frame, pelk::AnimationDynamicParams* state);
    static void drawPixels(cv::Mat* frame);
    static void drawTexts(pelk::AnimationSettings settings, cv::Mat* frame, pelk::AnimationDynamicParams* state);

    // Scan lines and screen capture. The capture grabs the region that the GUI
    // published with PelkCore::publishCaptureRegion() through ScreenCapture.
    static void drawLines(pelk::AnimationSettings settings, cv::Mat* frame, pelk::AnimationDynamicParams* state);
    static void drawCaptureScreen(PelkCore* pelkcore, pelk::AnimationSettings settings, cv::Mat* frame);

    // Particles.
    static void drawBubbles(pelk::AnimationSettings settings, cv::Mat* frame, pelk::AnimationDynamicParams* state);
    static void drawRains(pelk::AnimationSettings settings, cv::Mat* frame, pelk::AnimationDynamicParams* state);
    static void drawBalls(pelk::AnimationSettings settings, cv::Mat* frame, pelk::AnimationDynamicParams* state);

    // Geometry.
    static void drawRadarCircle(pelk::AnimationSettings settings, cv::Mat* frame, pelk::AnimationDynamicParams* state);
    static void drawColorWave(pelk::AnimationSettings settings, cv::Mat* frame, pelk::AnimationDynamicParams* state);
    static void drawSinCosGraph(pelk::AnimationSettings settings, cv::Mat* frame, pelk::AnimationDynamicParams* state);
    // The sweep direction is one flag for the whole process, shared by every caller.
    static void drawTest(cv::Mat* frame, pelk::AnimationDynamicParams* state);

    // ==== Second group of kinds (lines, fields, image clip, kinetic, audio) ====
    // Lines.
    static void drawCrossLine(pelk::AnimationSettings settings, cv::Mat* frame, pelk::AnimationDynamicParams* state);
    // Pauses smoothLineSetting.speed ms on the calling thread (see SmoothLinePause).
    static void drawSmoothLine(pelk::AnimationSettings settings, cv::Mat* frame, pelk::AnimationDynamicParams* state);
    static void drawRays(pelk::AnimationSettings settings, cv::Mat* frame, pelk::AnimationDynamicParams* state);
    static void drawShootingStars(pelk::AnimationSettings settings, cv::Mat* frame,
                                  pelk::AnimationDynamicParams* state);

    // Fields.
    static void drawPlasma(pelk::AnimationSettings settings, cv::Mat* frame, pelk::AnimationDynamicParams* state);
    static void drawRainbow(pelk::AnimationSettings settings, cv::Mat* frame, pelk::AnimationDynamicParams* state);
    static void drawNightSky(pelk::AnimationSettings settings, cv::Mat* frame, pelk::AnimationDynamicParams* state);

    // Still-image clip: the file of imageSetting stretched to the frame; black
    // (with a warning in the log) when it cannot be read. Any pixel format.
    static void openImageFile(pelk::AnimationSettings settings, cv::Mat* frame);

    // Kinetic.
    static void drawWave(pelk::AnimationSettings settings, cv::Mat* frame, pelk::AnimationDynamicParams* state);
    static void drawStepper(pelk::AnimationSettings settings, cv::Mat* frame, pelk::AnimationDynamicParams* state);
    static void drawRandomHeights(pelk::AnimationSettings settings, cv::Mat* frame,
                                  pelk::AnimationDynamicParams* state);

    // Audio spectrum. The decoder is the running state's own (audioDecoder),
    // opened on audioSetting.fileName at first use.
    // Seeks to startSample (per channel) and decodes numSamples values; empty when nothing could be read.
    static std::vector<qint16> readMP3Chunk(Mp3Decoder* decoder, quint64 startSample, quint64 numSamples);
    // numBars magnitudes of every (samples / numBars)-th bin of the forward transform;
    // raises *maxBarValue to the largest when that is larger.
    static std::vector<double> computeFFT(const std::vector<qint16>& samples, int numBars, double* maxBarValue);
    // The spectrum of the 30 ms at state->currMsec as white bars; reads the position only.
    static void drawAudioSpectrum(pelk::AnimationSettings settings, cv::Mat* frame,
                                  pelk::AnimationDynamicParams* state);
    // Three-colour bars, one per height, then handed to the editor's panels
    // (handOverPreviewFrame) unless the stage plays.
    static void drawBars(PelkCore* pelkcore, pelk::AnimationSettings settings, FrameSink* panel, cv::Mat* frame,
                         std::vector<float>& heights, SamplingFunction sampler);
    // ==== End of the second group ====
};
