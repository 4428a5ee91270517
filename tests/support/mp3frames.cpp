#include "mp3frames.h"

namespace mp3frames {

namespace {

// Writes an MSB-first bit stream.
struct BitWriter {
    QByteArray bytes;
    int bits = 0;
    void put(quint32 value, int count)
    {
        for (int i = count - 1; i >= 0; --i) {
            if (bits % 8 == 0)
                bytes.append('\0');
            if ((value >> i) & 1u)
                bytes[bytes.size() - 1] = char(quint8(bytes.back()) | (0x80 >> (bits % 8)));
            ++bits;
        }
    }
};

int toneLine(int subband)
{
    return 18 * subband + 9;
}

} // namespace

int frameBytes(int sampleRate)
{
    return 144 * 128000 / sampleRate;
}

QByteArray frame(const Frame& f)
{
    // Count1 quadruples up to the highest line; table B codes each in 4 bits
    // (the inverted value pattern), followed by one sign bit per non-zero value.
    int highest = -1;
    for (int line : f.lines)
        highest = qMax(highest, line);
    const int quads = highest < 0 ? 0 : highest / 4 + 1;
    QVector<quint32> patterns(quads, 0);
    int ones = 0;
    for (int line : f.lines) {
        patterns[line / 4] |= 0x8u >> (line % 4);
        ++ones;
    }
    const int granuleBits = quads * 4 + ones;

    BitWriter w;
    w.put(0xFFFB, 16); // sync, MPEG-1, layer III, no CRC
    w.put(f.sampleRate == 48000 ? 0x94 : 0x90, 8); // 128 kbit/s, no padding
    w.put(0xC0, 8);    // single channel
    w.put(0, 9);       // main data starts in this frame
    w.put(0, 5);
    w.put(0, 4);
    for (int granule = 0; granule < 2; ++granule) {
        w.put(granuleBits, 12);                  // part2_3_length
        w.put(0, 9);                             // big_values
        w.put(quads ? f.globalGain : 0, 8);      // global_gain
        w.put(0, 4);                             // no scale factor bits
        w.put(0, 1);                             // long blocks
        w.put(0, 15);                            // table_select
        w.put(0, 4);
        w.put(0, 3);
        w.put(0, 1);
        w.put(0, 1);
        w.put(1, 1); // count1 table B
    }
    for (int granule = 0; granule < 2; ++granule)
        for (quint32 p : patterns) {
            w.put(~p & 0xFu, 4);
            for (quint32 bit = 0x8; bit; bit >>= 1)
                if (p & bit)
                    w.put(0, 1); // positive
        }
    QByteArray bytes = w.bytes;
    bytes.append(QByteArray(frameBytes(f.sampleRate) - bytes.size(), '\0'));
    return bytes;
}

QByteArray stream(int silent, int loud)
{
    Frame quiet;
    Frame loudFrame;
    for (int line = 0; line < 16; ++line)
        loudFrame.lines << line;
    QByteArray data;
    for (int i = 0; i < silent; ++i)
        data += frame(quiet);
    for (int i = 0; i < loud; ++i)
        data += frame(loudFrame);
    return data;
}

QByteArray tone(int sampleRate, int subband, int count, int globalGain)
{
    Frame f;
    f.sampleRate = sampleRate;
    f.lines = {toneLine(subband)};
    f.globalGain = globalGain;
    const QByteArray one = frame(f);
    QByteArray data;
    for (int i = 0; i < count; ++i)
        data += one;
    return data;
}

double toneFrequency(int sampleRate, int subband)
{
    return (toneLine(subband) + 0.5) * sampleRate / 1152.0;
}

} // namespace mp3frames
