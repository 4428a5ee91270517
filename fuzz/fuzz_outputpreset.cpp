// presetParams.json's text. Contract: a refused text leaves the preset as it was
// and says why; an accepted one is written and read back unchanged.
#include "engine/files/outputpreset.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), int(size));
    OutputPreset preset;
    preset.loop = true;
    preset.adapterName = QStringLiteral("before");
    const QByteArray before = OutputPreset::toText(preset);
    QString error;
    if (!OutputPreset::fromText(text, &preset, &error)) {
        if (error.isEmpty() || OutputPreset::toText(preset) != before)
            std::abort();
        return 0;
    }
    const QByteArray written = OutputPreset::toText(preset);
    OutputPreset reread;
    if (!OutputPreset::fromText(written, &reread, &error))
        std::abort();
    if (reread.artnet != preset.artnet || reread.loop != preset.loop || reread.adapterName != preset.adapterName)
        std::abort();
    return 0;
}
