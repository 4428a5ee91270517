/*
 * Declares static drawing helpers that keep no state, so each call works only on the frame,
 * settings and state passed to it. SamplingFunction is the callback type that SET_PATCHFrame and
 * drawBars take to turn patches and frames into a QImage. By their types, readMP3Chunk yields
 * 16-bit samples that computeFFT accepts; computeFFT returns one value per requested bar and also
 * writes through maxBarValue.
 */
#pragma once
// Stand-in until the drawing framework lands: only what the audio spectrum and
// the preview threads need of it.

#include "pelkcore.h"

#include <QImage>
#include <QList>
#include <opencv2/core.hpp>

#include <functional>
#include <vector>

class GraphViewPatch;
class Mp3Decoder;

using SamplingFunction = std::function<QImage(QList<GraphViewPatch*>*, QList<cv::Mat>*, double, GraphViewPatch*)>;

class AnimationAlgorithms {
public:
    static void SET_PATCHFrame(PelkCore* core, GraphViewPatch* panel, cv::Mat* frame, SamplingFunction sampler);
    static void RotateImage(cv::Mat* frame, int angle);

    // ---- Audio spectrum ----
    static std::vector<qint16> readMP3Chunk(Mp3Decoder* decoder, quint64 startSample, quint64 numSamples);
    static std::vector<double> computeFFT(const std::vector<qint16>& samples, int numBars, double* maxBarValue);
    static void drawAudioSpectrum(PelkCore::AnimationSettings settings, cv::Mat* frame,
                                  PelkCore::AnimationDynamicParams* state);
    static void drawBars(PelkCore* core, PelkCore::AnimationSettings settings, GraphViewPatch* panel, cv::Mat* frame,
                         std::vector<float>& heights, SamplingFunction sampler);
};
