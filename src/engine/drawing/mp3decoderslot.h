#pragma once
// Holds the MP3 decoder of one drawing context. The decoder is a cache opened
// from a file name on first use, so a copy of the slot starts empty (never
// sharing the decoder) and a move hands the open decoder over.

#include "engine/drawing/mp3decoder.h"

#include <QString>

#include <memory>

class Mp3DecoderSlot {
public:
    Mp3DecoderSlot() = default;
    Mp3DecoderSlot(const Mp3DecoderSlot&) noexcept {}
    Mp3DecoderSlot& operator=(const Mp3DecoderSlot& other) noexcept;
    Mp3DecoderSlot(Mp3DecoderSlot&&) noexcept = default;
    Mp3DecoderSlot& operator=(Mp3DecoderSlot&&) noexcept = default;
    ~Mp3DecoderSlot() = default;

    bool isEmpty() const { return !m_decoder; }
    // The held decoder (open or not), or null.
    Mp3Decoder* get() const { return m_decoder.get(); }
    // The decoder open on fileName: the held one when it is open on that file,
    // otherwise a decoder opened on it now. Null when the file cannot be opened
    // (the failed decoder stays held, so error() can be asked).
    Mp3Decoder* openFor(const QString& fileName);
    void reset() { m_decoder.reset(); }

private:
    std::unique_ptr<Mp3Decoder> m_decoder;
};
