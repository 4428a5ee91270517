/*
 * Decodes an MP3 file into signed 16-bit samples through one mpg123 handle. open closes any
 * earlier handle, accepts only regular files and records the rate, channel count and output block
 * size. close releases the handle and zeroes those values. Callers seek by sample or millisecond
 * and then read, which loops until the buffer fills or the stream ends, following format changes.
 * openIn keeps one decoder in a slot and reuses it while it has the same file open.
 */
#include "engine/drawing/mp3decoder.h"

#include "engine/files/safefile.h"
#include "engine/model/mp3decoderslot.h"

#include <QFile>

#include <mpg123.h>

#include <cmath>
#include <limits>
#include <mutex>

namespace {

// Older library versions need one global initialisation before the first handle.
int initLibrary()
{
    // call_once runs the initialisation once even across threads. Later calls return the stored
    // result, so a failed initialisation is not retried.
    static std::once_flag once;
    static int result = MPG123_ERR;
    std::call_once(once, [] { result = mpg123_init(); });
    return result;
}

} // namespace

Mp3Decoder::~Mp3Decoder()
{
    close();
}

bool Mp3Decoder::open(const QString& fileName)
{
    close();
    m_error = NoError;
    if (initLibrary() != MPG123_OK) {
        m_error = InitFailed;
        return false;
    }
    int err = MPG123_OK;
    mpg123_handle* handle = mpg123_new(nullptr, &err);
    if (!handle) {
        m_error = InitFailed;
        return false;
    }
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    // Signed 16-bit only, at whatever rate and channel count the file has.
    mpg123_format_none(handle);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);

    // A named pipe or device would block the open or never end.
    if (!safefile::isRegularFile(fileName) || mpg123_open(handle, QFile::encodeName(fileName).constData()) != MPG123_OK) {
        mpg123_delete(handle);
        m_error = OpenFailed;
        return false;
    }
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    // A rate of at least 1 is required because seekToMsec multiplies by it.
    if (mpg123_getformat(handle, &rate, &channels, &encoding) != MPG123_OK || rate <= 0 || channels <= 0
        || encoding != MPG123_ENC_SIGNED_16) {
        mpg123_close(handle);
        mpg123_delete(handle);
        m_error = FormatFailed;
        return false;
    }
    m_handle = handle;
    m_fileName = fileName;
    m_sampleRate = int(rate);
    m_channels = channels;
    m_outputBlockSize = int(mpg123_outblock(handle));
    return true;
}

void Mp3Decoder::close()
{
    if (m_handle) {
        mpg123_close(m_handle);
        mpg123_delete(m_handle);
        m_handle = nullptr;
    }
    m_fileName.clear();
    m_sampleRate = 0;
    m_channels = 0;
    m_outputBlockSize = 0;
}

void Mp3Decoder::readFormat()
{
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    // If the query fails, the previous rate and channel count are kept.
    if (mpg123_getformat(m_handle, &rate, &channels, &encoding) == MPG123_OK) {
        m_sampleRate = int(rate);
        m_channels = channels;
    }
}

bool Mp3Decoder::seekToSample(qint64 sample)
{
    if (!m_handle || sample < 0)
        return false;
    return mpg123_seek(m_handle, off_t(sample), SEEK_SET) >= 0;
}

bool Mp3Decoder::seekToMsec(double msec)
{
    if (!m_handle || !std::isfinite(msec) || msec < 0)
        return false;
    // For example, 1500 ms at 44100 Hz gives sample 66150.
    const double sample = msec * m_sampleRate / 1000.0;
    // Beyond 2^63 samples the conversion would be undefined; no stream is that long.
    if (!(sample < double(std::numeric_limits<qint64>::max())))
        return false;
    return seekToSample(qint64(sample));
}

int Mp3Decoder::read(qint16* buffer, int count)
{
    if (!m_handle || !buffer || count < 0)
        return -1;
    auto* out = reinterpret_cast<unsigned char*>(buffer);
    // count is in qint16 values, not frames: a count of 1024 asks for 2048 bytes.
    const size_t wanted = size_t(count) * sizeof(qint16);
    size_t total = 0;
    bool failed = false;
    while (total < wanted) {
        size_t done = 0;
        const int result = mpg123_read(m_handle, out + total, wanted - total, &done);
        total += done;
        // Bytes delivered with a format change are kept, and reading continues in the new format.
        if (result == MPG123_NEW_FORMAT) {
            readFormat();
            continue;
        }
        // A successful call that yields no bytes ends the loop instead of repeating forever.
        if (result == MPG123_OK && done > 0)
            continue;
        // The end of the stream is not a failure, but any other result is.
        failed = result != MPG123_OK && result != MPG123_DONE;
        break;
    }
    // Samples decoded before an error are still returned; -1 comes only when nothing was read. A
    // trailing odd byte is dropped.
    if (failed && total == 0)
        return -1;
    return int(total / sizeof(qint16));
}

std::vector<qint16> Mp3Decoder::readChunk(qint64 startSample, int count)
{
    std::vector<qint16> samples;
    if (count <= 0 || !seekToSample(startSample))
        return samples;
    samples.resize(size_t(count));
    const int got = read(samples.data(), count);
    // A failed read (-1) leaves the vector empty.
    samples.resize(size_t(qMax(got, 0)));
    return samples;
}

Mp3Decoder* Mp3Decoder::openIn(Mp3DecoderSlot& slot, const QString& fileName)
{
    Mp3Decoder* decoder = slot.get();
    if (decoder && decoder->isOpen() && decoder->fileName() == fileName)
        return decoder;
    if (!decoder) {
        // The slot is given the decoder together with a deleter that frees it.
        slot.hold(Mp3DecoderSlot::Holder(new Mp3Decoder, [](Mp3Decoder* d) { delete d; }));
        decoder = slot.get();
    }
    // On failure the closed decoder stays in the slot with its error set, and the caller receives
    // nullptr.
    return decoder->open(fileName) ? decoder : nullptr;
}
