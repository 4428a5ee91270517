/*
 * Turns the model's layers, their per-scene selections and the clip list into a ShowSnapshot, and
 * installs that as the model's show source, which refreshShow() calls. Hold keeps a count per
 * model. While any Hold for a model is alive, the source returns the snapshot published last
 * instead of building a new one. When the last Hold ends, it drops the model's entry and publishes
 * once, inside a show-list pause.
 */
#include "MainWindow/showpublisher.h"

#include "VideoPlayer/videoblockwindow.h"
#include "engine/model/pelkcore.h"

#include <QHash>

namespace showpublisher {

namespace {
// Holds per model; GUI thread only, as the show source runs there alone.
QHash<const PelkCore*, int>& holds()
{
    static QHash<const PelkCore*, int> counts;
    return counts;
}
} // namespace

ShowSnapshot build(const PelkCore& pelkcore)
{
    ShowSnapshot show;
    show.layers.reserve(pelkcore.videoEditItems.size());
    for (int l = 0; l < pelkcore.videoEditItems.size(); ++l) {
        const PelkCore::VideoEditItem& item = pelkcore.videoEditItems.at(l);
        ShowSnapshot::Layer layer;
        layer.selected = item.selectedWindowIndex;
        layer.blocks.reserve(item.blockWindows.size());
        for (int b = 0; b < item.blockWindows.size(); ++b) {
            const VideoBlockWindow* block = item.blockWindows.at(b);
            // An empty block slot still yields a default entry, so block indices in the snapshot
            // match the timeline's positions.
            BlockValues values = block ? block->values() : BlockValues();
            values.mpos = QPoint(l, b);
            layer.blocks.append(values);
        }
        show.layers.append(layer);
    }
    show.clips = pelkcore.animations;
    // The copies must not share colour-list storage a settings window might write.
    for (pelk::AnimationSettings& clip : show.clips) {
        clip.sLineSettings.linesColor.detach();
        clip.rainbowSetting.colors.detach();
    }
    return show;
}

void install(PelkCore& pelkcore)
{
    if (pelkcore.hasShowSource())
        return;
    // The lambda keeps a reference to the model, so the model must outlive the show source it is
    // given.
    pelkcore.setShowSource([&pelkcore] {
        if (holds().value(&pelkcore) > 0) {
            // Held: the show published last, shared rather than copied.
            const std::shared_ptr<const ShowSnapshot> shown = pelkcore.showSnapshot();
            return shown ? *shown : ShowSnapshot();
        }
        return build(pelkcore);
    });
    pelkcore.refreshShow();
}

Hold::Hold(PelkCore& pelkcore) : m_pelkcore(pelkcore)
{
    ++holds()[&pelkcore];
}

Hold::~Hold()
{
    auto count = holds().find(&m_pelkcore);
    // Holds can nest. An inner Hold only decrements the count; only the one that brings it to zero
    // erases the entry and republishes.
    if (--count.value() > 0)
        return;
    holds().erase(count);
    ShowListGate::PauseScope pause(m_pelkcore.showGate);
    m_pelkcore.refreshShow();
}

} // namespace showpublisher
