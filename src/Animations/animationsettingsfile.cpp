// PelkCore's animation-settings file operations; the format lives in AnimationSettingsJson.
#include "engine/model/pelkcore.h"

#include "engine/drawing/animationsettingsjson.h"
#include "engine/drawing/animationalgorithms.h"
#include "VideoPlayer/videoiconclass.h"

#include <QListWidget>

namespace {

// The kind of the settings being saved: the editor's current kind for the
// record it edits, the kind named by the clip's tile path for a clip of the media
// library (the tile's animType is the editor's list mode, not a kind), and -1 (not
// stored) for any other record.
int kindOf(const PelkCore& pelkcore, const PelkCore::AnimationSettings& settings)
{
    if (&settings == &pelkcore.animationSettings)
        return int(pelkcore.animationType.load());
    const PelkCore::AnimationSettings* first = pelkcore.animations.constData();
    if (&settings >= first && &settings < first + pelkcore.animations.size()) {
        const int index = int(&settings - first);
        for (const PelkCore::VideoFile& file : pelkcore.videoFiles)
            if (file.fileClass && file.fileClass->isAnimation && file.fileClass->animationVectorIndex == index)
                return AnimationAlgorithms::kindFromKey(file.fileClass->VideoPath.section(QLatin1Char(':'), 0, 0));
    }
    return -1;
}

} // namespace

bool PelkCore::SaveToJSON(const AnimationSettings& settings, const QString& fileName, int row)
{
    return AnimationSettingsJson::save(settings, fileName, row, kindOf(*this, settings));
}

bool PelkCore::ReadFromJson(AnimationSettings& settings, const QString& fileName, QListWidget* lw, int* row)
{
    return ReadFromJson(settings, fileName, lw, row, nullptr);
}

bool PelkCore::ReadFromJson(AnimationSettings& settings, const QString& fileName, QListWidget* lw, int* row,
                            int* kind)
{
    AnimationSettings loaded = settings;
    AnimationSettingsJson::FileInfo info;
    if (!AnimationSettingsJson::read(fileName, loaded, &info))
        return false;
    if (row)
        *row = info.rowOut;
    if (kind)
        *kind = info.kind;
    // The list owner switches the animation kind on this change and must still
    // see the previous settings then.
    if (lw)
        lw->setCurrentRow(info.storedRow);
    if (&settings == &animationSettings) {
        std::lock_guard<std::mutex> lock(settingsMutex);
        settings = loaded;
    } else {
        settings = loaded;
    }
    return true;
}
