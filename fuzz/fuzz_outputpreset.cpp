// presetParams.json's text, read the way the auto start reads it (OutputPreset::load
// on a file) and as text. An input that starts with a zero byte puts a named pipe
// in the file's place instead. Contract: a refused text leaves the preset as it was
// and says why; an accepted one is written and read back unchanged; the file gives
// the same outcome and preset as its text, and a pipe is refused without being
// opened (the run would block otherwise).
#include "engine/files/outputpreset.h"

#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    const QByteArray text(reinterpret_cast<const char*>(data), int(size));
    OutputPreset preset;
    preset.loop = true;
    preset.adapterName = QStringLiteral("before");
    const QByteArray before = OutputPreset::toText(preset);
    OutputPreset fromFile = preset;

    const QString path = dir.filePath(QStringLiteral("presetParams.json"));
    QFile::remove(path);
    QString warning;
    if (size > 0 && data[0] == 0) {
        if (::mkfifo(QFile::encodeName(path).constData(), 0600) != 0)
            return 0;
        if (OutputPreset::load(path, &fromFile, &warning) != OutputPreset::Load::Unreadable
            || !warning.startsWith(QStringLiteral("Ayar dosyası açılamadı: ")) || OutputPreset::toText(fromFile) != before)
            std::abort();
        return 0;
    }
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
            return 0;
    }
    const OutputPreset::Load load = OutputPreset::load(path, &fromFile, &warning);

    QString error;
    if (!OutputPreset::fromText(text, &preset, &error)) {
        if (error.isEmpty() || OutputPreset::toText(preset) != before)
            std::abort();
        if (load != OutputPreset::Load::Invalid || !warning.startsWith(QStringLiteral("Geçersiz JSON formatı: "))
            || OutputPreset::toText(fromFile) != before)
            std::abort();
        return 0;
    }
    if (load != OutputPreset::Load::Ok || OutputPreset::toText(fromFile) != OutputPreset::toText(preset))
        std::abort();
    const QByteArray written = OutputPreset::toText(preset);
    OutputPreset reread;
    if (!OutputPreset::fromText(written, &reread, &error))
        std::abort();
    if (reread.artnet != preset.artnet || reread.loop != preset.loop || reread.adapterName != preset.adapterName)
        std::abort();
    return 0;
}
