#pragma once
// presetParams.json in the autosave folder: the output settings the log-on auto
// start applies again. One JSON object: "artnet_state" (bool), "loop_state" (bool)
// and "networkAdapterName" (the adapter's name, or the number -1 when there was none).

#include <QString>

#include <optional>

class OwnFolder;

struct OutputPreset {
    static constexpr qint64 kMaxFileSize = 1024 * 1024;

    // A member that is missing or of another type stays empty: that setting is left as it is.
    std::optional<bool> artnet;
    std::optional<bool> loop;
    std::optional<QString> adapterName;

    // Writes artnet, loop and the adapter name (-1 for none) atomically.
    static bool write(const QString& path, bool artnet, bool loop, const QString& adapterName, QString* error);
    // The same as the file `name` inside the open folder, written relative to its descriptor.
    static bool write(const OwnFolder& folder, const QString& name, bool artnet, bool loop, const QString& adapterName,
                      QString* error);
    // Reads the file; false with *error when it is missing, not a regular file, too
    // large or not a JSON object.
    static bool read(const QString& path, OutputPreset* preset, QString* error);

    enum class Load { Ok, Missing, Unreadable, Invalid };
    // The auto start's reading: as read(), and unless Ok, *warning is the line to log
    // ("Ayar dosyası bulunamadı: ", "Ayar dosyası açılamadı: " or "Geçersiz JSON
    // formatı: " and the details). A named pipe or device is never opened.
    static Load load(const QString& path, OutputPreset* preset, QString* warning);
    // The same rules on the file's bytes.
    static bool fromText(const QByteArray& text, OutputPreset* preset, QString* error);
    static QByteArray toText(const OutputPreset& preset);
};
