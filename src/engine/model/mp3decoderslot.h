#pragma once
// Holds the MP3 decoder of one drawing context. The decoder is a cache opened
// from a file name on first use (Mp3Decoder::openIn), so a copy of the slot
// starts empty (never sharing the decoder) and a move hands the open decoder
// over. The slot is a plain record: it knows the decoder only by the deleter it
// was handed with it.

#include <memory>

class Mp3Decoder;

class Mp3DecoderSlot {
public:
    using Deleter = void (*)(Mp3Decoder*);
    using Holder = std::unique_ptr<Mp3Decoder, Deleter>;

    Mp3DecoderSlot() = default;
    Mp3DecoderSlot(const Mp3DecoderSlot&) noexcept {}
    Mp3DecoderSlot& operator=(const Mp3DecoderSlot& other) noexcept
    {
        if (this != &other)
            m_decoder.reset();
        return *this;
    }
    Mp3DecoderSlot(Mp3DecoderSlot&&) noexcept = default;
    Mp3DecoderSlot& operator=(Mp3DecoderSlot&&) noexcept = default;
    ~Mp3DecoderSlot() = default;

    bool isEmpty() const { return !m_decoder; }
    // The held decoder (open or not), or null.
    Mp3Decoder* get() const { return m_decoder.get(); }
    void hold(Holder decoder) { m_decoder = std::move(decoder); }
    void reset() { m_decoder.reset(); }

private:
    Holder m_decoder{nullptr, nullptr};
};
