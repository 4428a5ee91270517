// MP3 files opened by the audio drawing. Contract: a refused file leaves the
// decoder closed; an open stream has a format, never returns more values than
// asked and refuses seeks it cannot make.
#include "engine/drawing/mp3decoder.h"

#include <QDir>
#include <QFile>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <unistd.h>

namespace {

QString inputPath()
{
    static const QString path = QDir::temp().filePath(QStringLiteral("talumox-fuzz-mp3-%1.mp3").arg(getpid()));
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        QFile file(inputPath());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    Mp3Decoder decoder;
    qint16 buffer[4096];
    if (!decoder.open(inputPath())) {
        if (decoder.isOpen() || decoder.sampleRate() != 0 || decoder.read(buffer, 16) != -1)
            std::abort();
        return 0;
    }
    if (decoder.sampleRate() <= 0 || decoder.channels() <= 0)
        std::abort();
    // A bounded amount of decoding per input.
    for (int i = 0; i < 64; ++i) {
        const int got = decoder.read(buffer, 4096);
        if (got > 4096)
            std::abort();
        if (got <= 0)
            break;
    }
    // Seeks taken from the input, huge and odd ones included.
    double msec = 0;
    if (size >= sizeof msec)
        std::memcpy(&msec, data, sizeof msec);
    if (std::isfinite(msec) && msec >= 0 && msec * decoder.sampleRate() / 1000.0 >= 9.3e18
        && decoder.seekToMsec(msec))
        std::abort();
    decoder.seekToMsec(msec);
    decoder.seekToMsec(3e17);
    decoder.seekToMsec(std::numeric_limits<double>::infinity());
    const std::vector<qint16> chunk = decoder.readChunk(qint64(size) * 37, 2048);
    if (chunk.size() > 2048)
        std::abort();
    return 0;
}
