// The animation-settings file's text. Contract: a refused text leaves the settings
// as they were; an accepted one gives settings that are written and read back
// unchanged.
#include "engine/drawing/animationsettingsjson.h"

#include <QByteArray>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), int(size));
    pelk::AnimationSettings settings;
    settings.width = 321; // not a default, so that a partial change shows
    const QByteArray before = AnimationSettingsJson::toText(settings, 0, -1);

    AnimationSettingsJson::FileInfo info;
    QString error;
    if (!AnimationSettingsJson::fromText(text, settings, &info, &error)) {
        if (AnimationSettingsJson::toText(settings, 0, -1) != before)
            std::abort();
        return 0;
    }

    const QByteArray written = AnimationSettingsJson::toText(settings, info.storedRow, info.kind);
    pelk::AnimationSettings reread;
    AnimationSettingsJson::FileInfo info2;
    if (!AnimationSettingsJson::fromText(written, reread, &info2, &error))
        std::abort();
    if (AnimationSettingsJson::toText(reread, info2.storedRow, info2.kind) != written)
        std::abort();
    if (info2.storedRow != info.storedRow || info2.kind != info.kind)
        std::abort();
    return 0;
}
