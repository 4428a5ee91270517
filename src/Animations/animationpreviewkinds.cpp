/*
 * Builds the preview description of every kind that has a preview. Table-drawn kinds each get a
 * draw that forwards its kind to AnimationAlgorithms::drawKind; three of them then get a special
 * pacing or start, and the audio spectrum is appended last with its own drawing and the
 * audio-following flag.
 */
#include "Animations/animationpreviewkinds.h"

using namespace pelk;

std::vector<PreviewKind> animationPreviewKinds()
{
    std::vector<PreviewKind> kinds;
    auto byTable = [](VideoAnimationType kind) {
        PreviewKind k;
        k.kind = kind;
        // kind is captured by value, so each entry keeps drawing its own kind after the loop moves
        // on.
        k.draw = [kind](PelkCore* pelkcore, const AnimationSettings& s, cv::Mat* frame, AnimationDynamicParams* state) {
            AnimationAlgorithms::drawKind(pelkcore, kind, s, frame, state);
        };
        return k;
    };
    for (VideoAnimationType kind :
         {SimpleColor, ColorBreath, ScanLine, RandomColor, ScrollingText, CaptureScreen, Bubbles, RainAnim,
          BouncingBall, RadarCircle, Colorwave, SinCosGraph, TestAnimation, Wave, Stepper, RandomHeights, CrossLine,
          SmoothLine, Ray, ShootingStar, Plasma, Rainbow, NightSky})
        kinds.push_back(byTable(kind));
    // Kinds not named here keep the default Period25 pacing and no special start.
    for (PreviewKind& k : kinds) {
        if (k.kind == SimpleColor)
            k.pacing = PreviewPacing::Fixed50;
        else if (k.kind == CaptureScreen)
            k.pacing = PreviewPacing::Period1;
        else if (k.kind == ScrollingText)
            k.restartsTextAtRightEdge = true;
    }
    // The playback renderer draws no spectrum, so it has no entry in the kind table.
    PreviewKind audio;
    audio.kind = AudioSpectrum;
    audio.draw = [](PelkCore*, const AnimationSettings& s, cv::Mat* frame, AnimationDynamicParams* state) {
        AnimationAlgorithms::drawAudioSpectrum(s, frame, state);
    };
    audio.followsAudio = true;
    kinds.push_back(audio);
    return kinds;
}
