/*
 * Keeps one decoder per slot: copy assignment only drops the target's decoder, and openFor reuses
 * a held decoder already open on that file.
 */
#include "engine/drawing/mp3decoderslot.h"

Mp3DecoderSlot& Mp3DecoderSlot::operator=(const Mp3DecoderSlot& other) noexcept
{
    if (this != &other)
        m_decoder.reset();
    return *this;
}

Mp3Decoder* Mp3DecoderSlot::openFor(const QString& fileName)
{
    if (m_decoder && m_decoder->isOpen() && m_decoder->fileName() == fileName)
        return m_decoder.get();
    if (!m_decoder)
        m_decoder = std::make_unique<Mp3Decoder>();
    return m_decoder->open(fileName) ? m_decoder.get() : nullptr;
}
