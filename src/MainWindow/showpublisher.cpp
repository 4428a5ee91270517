#include "MainWindow/showpublisher.h"

#include "VideoPlayer/videoblockwindow.h"
#include "engine/model/pelkcore.h"

namespace showpublisher {

ShowSnapshot build(const PelkCore& core)
{
    ShowSnapshot show;
    show.layers.reserve(core.videoEditItems.size());
    for (int l = 0; l < core.videoEditItems.size(); ++l) {
        const PelkCore::VideoEditItem& item = core.videoEditItems.at(l);
        ShowSnapshot::Layer layer;
        layer.selected = item.selectedWindowIndex;
        layer.blocks.reserve(item.blockWindows.size());
        for (int b = 0; b < item.blockWindows.size(); ++b) {
            const VideoBlockWindow* block = item.blockWindows.at(b);
            BlockValues values = block ? block->values() : BlockValues();
            values.mpos = QPoint(l, b);
            layer.blocks.append(values);
        }
        show.layers.append(layer);
    }
    show.clips = core.animations;
    // The copies must not share colour-list storage a settings window might write.
    for (pelk::AnimationSettings& clip : show.clips) {
        clip.sLineSettings.linesColor.detach();
        clip.rainbowSetting.colors.detach();
    }
    return show;
}

void install(PelkCore& core)
{
    if (core.hasShowSource())
        return;
    core.setShowSource([&core] { return build(core); });
    core.refreshShow();
}

} // namespace showpublisher
