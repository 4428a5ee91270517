#pragma once
// One MP3 decoding stream: a file opened on a decoder handle of its own, giving
// signed 16-bit samples in the file's own rate and channel layout (interleaved
// for two channels). An object is used by one thread at a time; any number of
// objects may decode, also the same file, on different threads at once.

#include <QString>
#include <QtGlobal>

#include <vector>

class Mp3DecoderSlot;
struct mpg123_handle_struct;

class Mp3Decoder {
public:
    // Why the last open() failed.
    enum Error { NoError = 0, InitFailed, OpenFailed, FormatFailed };

    Mp3Decoder() = default;
    ~Mp3Decoder();
    Mp3Decoder(const Mp3Decoder&) = delete;
    Mp3Decoder& operator=(const Mp3Decoder&) = delete;

    // The decoder of slot, open on fileName: the held one when it is open on that
    // file, otherwise the slot's decoder (made now if it holds none) opened on it.
    // Null when the file cannot be opened (the failed decoder stays held, so
    // error() can be asked).
    static Mp3Decoder* openIn(Mp3DecoderSlot& slot, const QString& fileName);

    // Closes any open stream, then opens fileName and reads its output format.
    // On failure the decoder is closed and error() tells the step that failed.
    bool open(const QString& fileName);
    void close();
    bool isOpen() const { return m_handle != nullptr; }
    Error error() const { return m_error; }
    // The open file; empty when closed.
    QString fileName() const { return m_fileName; }

    // Output format of the open stream; 0 when closed.
    int sampleRate() const { return m_sampleRate; }
    int channels() const { return m_channels; }
    // The decoder's largest output of one MPEG frame, in bytes; 0 when closed.
    int outputBlockSize() const { return m_outputBlockSize; }

    // Positions the stream at a sample offset from the start (samples per
    // channel: one left-right pair counts once). False when closed or refused.
    bool seekToSample(qint64 sample);
    // Positions the stream at a time, at the stream's own sample rate.
    bool seekToMsec(double msec);

    // Decodes up to count values into buffer. Returns the number of values
    // written, fewer than count at the end of the stream and 0 after it;
    // -1 when closed or when decoding fails before anything was written.
    int read(qint16* buffer, int count);
    // Seeks to startSample and decodes up to count values; empty when nothing
    // could be read.
    std::vector<qint16> readChunk(qint64 startSample, int count);

private:
    void readFormat();

    mpg123_handle_struct* m_handle = nullptr;
    Error m_error = NoError;
    QString m_fileName;
    int m_sampleRate = 0;
    int m_channels = 0;
    int m_outputBlockSize = 0;
};
