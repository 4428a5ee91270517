#pragma once
// Hand-made MPEG-1 layer III frames for decoder tests: mono, 128 kbit/s, long
// blocks, no scale factors. Only the count1 region is coded, so a frame holds
// spectral values -1, 0 or +1 on its first lines and nothing above them.

#include <QByteArray>
#include <QVector>

namespace mp3frames {

constexpr int kFrameSamples = 1152; // samples per channel in one frame

struct Frame {
    // 44100 or 48000.
    int sampleRate = 44100;
    // Spectral lines (0..575) set to +1 in both granules; empty gives silence.
    QVector<int> lines;
    // 210 is unit gain; 4 steps double the amplitude.
    int globalGain = 190;
};

// Bytes of one frame at the rate (no padding).
int frameBytes(int sampleRate);
QByteArray frame(const Frame& f);
// silent frames, then loud frames coding lines 0..15 at 44.1 kHz.
QByteArray stream(int silent, int loud);
// count frames of a steady tone on one spectral line. The line sits in the
// middle of its subband (18 × subband + 9), away from the alias butterflies, and
// sounds at (line + 0.5) × sampleRate / 1152 Hz.
QByteArray tone(int sampleRate, int subband, int count, int globalGain = 230);
double toneFrequency(int sampleRate, int subband);

} // namespace mp3frames
