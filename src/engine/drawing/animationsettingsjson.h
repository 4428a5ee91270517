#pragma once
// The animation-settings file (kmxa): mapping between AnimationSettings and
// its JSON form, the reading rules, and the repair of values a drawing cannot
// take. PelkCore::SaveToJSON / ReadFromJson are thin wrappers over this class.
// Every key of the settings, with its reading rule, is described once in
// animationsettingsfields.h; the writer and the reader both walk that description.
//
// Besides the original layout the writer stores "nightSkySetting",
// "audioSetting", "bubbleSetting"."BackR/G/B" and the animation kind
// ("animationType"); the reader accepts files without them.

#include "engine/model/animationsettings.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

class AnimationSettingsJson {
public:
    // Files above this size are refused unread.
    static constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;

    // What a file holds besides the settings.
    struct FileInfo {
        int storedRow = 0;   // "row" as stored
        int rowOut = 0;      // storedRow, or -1 for an image clip (non-empty "filePath" with row 0)
        int kind = -1;       // "animationType", or -1 when the file does not say
    };

    // kind: a VideoAnimationType value, or -1 to leave the key out.
    static QJsonObject toJson(const pelk::AnimationSettings& settings, int row, int kind = -1);
    // The indented UTF-8 text of toJson().
    static QByteArray toText(const pelk::AnimationSettings& settings, int row, int kind = -1);

    // Applies root to a copy of settings by the reading rules, repairs it and,
    // only when the whole document is acceptable, stores the copy in settings.
    // On refusal returns false, sets *error and leaves settings and *info alone.
    static bool fromJson(const QJsonObject& root, pelk::AnimationSettings& settings, FileInfo* info,
                         QString* error);
    // Parses text (size, syntax, top-level object) and applies fromJson.
    static bool fromText(const QByteArray& text, pelk::AnimationSettings& settings, FileInfo* info,
                         QString* error);

    // Atomic save: a failure leaves any previous file as it was. Logs failures.
    static bool save(const pelk::AnimationSettings& settings, const QString& fileName, int row, int kind = -1);
    // Reads fileName into settings (unchanged on failure). Logs failures.
    static bool read(const QString& fileName, pelk::AnimationSettings& settings, FileInfo* info);

    // Brings every field into the range its settings window allows and the
    // drawings need (sizes, divisors and thicknesses at least 1, ordered
    // lower/upper pairs, bounded counts, a non-empty colour list).
    static void repair(pelk::AnimationSettings& settings);

    // An angle folded into -180..180 (180 and -180 stay).
    static int normalizeAngle(int angle);
};
