// The audio spectrum of an MP3 file and the three-colour bar painter.
#include "engine/drawing/animationalgorithms.h"

#include "engine/drawing/animationdrawing.h"
#include "engine/drawing/animationsanitizer.h"
#include "engine/drawing/mp3decoder.h"
#include "engine/drawing/previewhandover.h"

#include <fftw3.h>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

namespace {

// The drawing reads the position as if every file had this rate.
constexpr int kAssumedRate = 48000;
// 30 ms at the assumed rate: 48000 × 30 / 1000 = 1440 samples per chunk.
constexpr int kChunkSamples = kAssumedRate * 30 / 1000;

// FFTW's planner is not reentrant; only fftw_execute may run on several threads.
std::mutex& fftwPlannerMutex()
{
    // One process-wide mutex, created on first call, serialises plan creation and destruction
    // across the drawing threads.
    static std::mutex mutex;
    return mutex;
}

} // namespace

std::vector<qint16> AnimationAlgorithms::readMP3Chunk(Mp3Decoder* decoder, quint64 startSample, quint64 numSamples)
{
    // Returns empty for a missing or unopened decoder, a zero count, a count too large for int or
    // a start beyond qint64, so the casts below cannot wrap.
    if (!decoder || !decoder->isOpen() || numSamples == 0 || numSamples > quint64(std::numeric_limits<int>::max())
        || startSample > quint64(std::numeric_limits<qint64>::max()))
        return {};
    return decoder->readChunk(qint64(startSample), int(numSamples));
}

std::vector<double> AnimationAlgorithms::computeFFT(const std::vector<qint16>& samples, int numBars,
                                                    double* maxBarValue)
{
    // The result has max(numBars, 0) entries, all 0 when there is nothing to transform or a buffer
    // cannot be allocated.
    std::vector<double> result(size_t(std::max(numBars, 0)), 0.0);
    const int n = int(samples.size());
    if (n == 0 || numBars <= 0)
        return result;
    auto* in = static_cast<fftw_complex*>(fftw_malloc(sizeof(fftw_complex) * size_t(n)));
    auto* out = static_cast<fftw_complex*>(fftw_malloc(sizeof(fftw_complex) * size_t(n)));
    if (!in || !out) {
        fftw_free(in);
        fftw_free(out);
        return result;
    }
    fftw_plan plan;
    {
        std::lock_guard<std::mutex> lock(fftwPlannerMutex());
        // FFTW_ESTIMATE does not overwrite the arrays while planning, which lets the samples be
        // copied in after the plan is made.
        plan = fftw_plan_dft_1d(n, in, out, FFTW_FORWARD, FFTW_ESTIMATE);
    }
    for (int i = 0; i < n; ++i) {
        in[i][0] = samples[size_t(i)];
        in[i][1] = 0.0;
    }
    fftw_execute(plan);
    // Bars take every step-th bin starting at 0: 1440 samples and 16 bars give step 90, so bins 0,
    // 90, … 1350. More bars than samples give step 0, and then every bar reads bin 0.
    const int step = n / numBars;
    for (int i = 0; i < numBars; ++i) {
        const int k = step * i;
        // The magnitude is the length of the complex bin. maxBarValue is only ever raised, so the
        // caller starts it at 0 to get a per-frame maximum.
        const double magnitude = std::sqrt(out[k][0] * out[k][0] + out[k][1] * out[k][1]);
        result[size_t(i)] = magnitude;
        if (maxBarValue && magnitude > *maxBarValue)
            *maxBarValue = magnitude;
    }
    {
        std::lock_guard<std::mutex> lock(fftwPlannerMutex());
        fftw_destroy_plan(plan);
    }
    fftw_free(in);
    fftw_free(out);
    return result;
}

void AnimationAlgorithms::drawAudioSpectrum(pelk::AnimationSettings settings, cv::Mat* frame,
                                            pelk::AnimationDynamicParams* state)
{
    if (!animdraw::prepareFrame(frame) || !state)
        return;
    animdraw::guarded("drawAudioSpectrum", frame, [&] {
        AnimationSanitizer::audioSpectrum(settings, *frame, *state);
        frame->setTo(cv::Scalar(0, 0, 0));
        const pelk::AudioSpectrumS& audio = settings.audioSetting;
        // A NaN position fails the first test because NaN compares false, as does a negative one.
        // A position beyond int range is also skipped. Either way the frame stays black.
        if (!(state->currMsec >= 0.0) || state->currMsec > double(std::numeric_limits<int>::max()))
            return;
        const int ms = int(state->currMsec);
        // This context's own decoder: opened here, never shared with another thread.
        Mp3Decoder* decoder = Mp3Decoder::openIn(state->audioDecoder, audio.fileName);
        if (!decoder)
            return;
        // The ms position becomes a sample index at the assumed rate: 2500 ms gives 2.5 × 48000 =
        // 120000.
        const quint64 start = quint64(ms / 1000.0 * kAssumedRate);
        const std::vector<qint16> samples = readMP3Chunk(decoder, start, kChunkSamples);
        if (samples.empty())
            return;

        const int bars = audio.fountainNumb;
        double maxBar = 0.0;
        const std::vector<double> magnitudes = computeFFT(samples, bars, &maxBar);

        const int cols = frame->cols;
        const int rows = frame->rows;
        // A bar too narrow for the gap is drawn one pixel wide.
        const int width = std::max(cols / bars - audio.distBtwFountain, 1);
        // With 320 columns, 16 bars and a gap of 4, the width is 16 and the pitch 20, so the bars
        // are centred at x = 0, 20, … 300.
        const int pitch = width + audio.distBtwFountain;
        const cv::Scalar white(255, 255, 255);
        for (int i = 0; i < bars; ++i) {
            const long x = long(i) * pitch;
            // Stops once x is more than one bar width past the right edge. Bars slightly past it
            // are still drawn and clipped.
            if (x - width > cols)
                break;
            // Digital silence (every magnitude 0) draws every bar at height 0.
            const double height = maxBar > 0.0 ? rows / maxBar * (magnitudes[size_t(i)] * audio.gainFactor) : 0.0;
            // The loudest bar at gain 1 reaches rows and is held at rows - 1, the top row.
            // Negative heights become 0.
            const int h = height >= rows ? rows - 1 : int(std::max(height, 0.0));
            // Each bar is a vertical line of thickness width, rising from the bottom row.
            cv::line(*frame, cv::Point(int(x), rows - 1), cv::Point(int(x), rows - 1 - h), white, width, cv::LINE_8);
        }
    });
}

namespace {

// The bars without the hand-over.
void paintBars(pelk::AnimationSettings& settings, cv::Mat* frame, const std::vector<float>& heights)
{
    // The sanitiser repairs the settings and the frame first. The frame is then cleared, so bars
    // never pile up across calls.
    AnimationSanitizer::interactiveSpectrum(settings, *frame);
    frame->setTo(cv::Scalar(0, 0, 0));
    const pelk::InteractiveSpectrumSetting& s = settings.interSettings;
    const int rows = frame->rows;
    const int cols = frame->cols;
    const int bandWidth = s.bandWidth;
    // This painter's colour order is the reverse of the other drawings': the
    // icon maker exchanges red and blue of the finished icon.
    auto order = [&](const QColor& c) {
        // Without inverse the channels are written red, green, blue into the frame, the reverse of
        // the blue-green-red order the other drawings use.
        return settings.inverse ? cv::Scalar(c.blue(), c.green(), c.red()) : cv::Scalar(c.red(), c.green(), c.blue());
    };
    const cv::Scalar base = order(s.baseColor);
    const cv::Scalar middle = order(s.midColor);
    const cv::Scalar peak = order(s.peakColor);
    auto fill = [&](int x, int top, int height, const cv::Scalar& colour) {
        // Empty or upside-down parts (percentages out of order) draw nothing.
        if (height > 0)
            cv::rectangle(*frame, cv::Rect(x, top, bandWidth, height), colour, cv::FILLED, cv::LINE_8);
    };
    for (size_t i = 0; i < heights.size(); ++i) {
        // Bands sit bandWidth + 1 apart, which leaves a one-pixel gap. Drawing stops at the first
        // band that starts at or past the right edge.
        const long x = long(bandWidth + 1) * long(i);
        if (x >= cols)
            break;
        const float gained = float(s.gainFactor) * heights[i];
        // 1280 units of gained height span twice the frame height: with 640 rows, a gained 320
        // gives 640 / 1280 × 320 × 2 = 320 pixels. Non-finite values count as 0, and both clamps
        // keep the int conversions in range.
        const double scaled = rows / 1280.0 * double(std::isfinite(gained) ? int(std::clamp(gained, -1e6f, 1e6f)) : 0) * 2;
        const int total = int(std::clamp(scaled, -1e7, 1e7));
        const int lower = int(s.midPercent / 100 * total);
        const int upper = int(s.peakPercent / 100 * total);
        // Three parts stacked from the bottom: base up to lower, middle from lower to upper, and
        // peak from upper to total.
        fill(int(x), rows - lower, lower, base);
        fill(int(x), rows - upper, upper - lower, middle);
        fill(int(x), rows - total, total - upper, peak);
    }
    // direction 1, 2 and 3 turn the bars 90, 180 and 270 degrees clockwise; any other value leaves
    // them rising, before the dirAngle turn.
    switch (s.direction) {
    case 1: cv::rotate(*frame, *frame, cv::ROTATE_90_CLOCKWISE); break;
    case 2: cv::rotate(*frame, *frame, cv::ROTATE_180); break;
    case 3: cv::rotate(*frame, *frame, cv::ROTATE_90_COUNTERCLOCKWISE); break;
    default: break;
    }
    animdraw::rotateByDirAngle(settings, frame);
}

} // namespace

void AnimationAlgorithms::drawBars(PelkCore* pelkcore, pelk::AnimationSettings settings, FrameSink* panel,
                                   cv::Mat* frame, std::vector<float>& heights, SamplingFunction sampler)
{
    if (!animdraw::prepareFrame(frame))
        return;
    // settings is passed by reference into paintBars, so the hand-over reads hideBackground from
    // the sanitised copy. The hand-over runs only when guarded reports the painting as drawn.
    const bool drawn = animdraw::guarded("drawBars", frame, [&] { paintBars(settings, frame, heights); });
    if (drawn)
        handOverPreviewFrame(pelkcore, panel, frame, settings.hideBackground, sampler);
}

