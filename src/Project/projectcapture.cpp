/*
 * Copies the model and the stage into a project snapshot, and writes snapshot values back.
 * fromCore reads the clips, library tiles, timeline layers and zoom from PelkCore. addStage adds
 * the scene panels, table widgets and the patch panel's place from the canvas, and
 * orderScenesByRows then reorders the scenes by the layers panel. On the way back, applyBlock
 * fills one timeline block and replaceClips swaps the whole clip lists inside a show-list pause.
 */
#include "Project/projectcapture.h"

#include "engine/drawing/animationalgorithms.h"
#include "Patch/graphviewpatch.h"
#include "VideoPlayer/labelvideoplayer.h"
#include "VideoPlayer/videoblockwindow.h"
#include "VideoPlayer/videoiconclass.h"
#include "engine/model/pelkcore.h"
#include "engine/files/projectdocument.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <limits>

int ProjectCapture::kindOfPath(const QString& path)
{
    // A path with no clip index is not a clip. Otherwise the text before the first colon is the
    // animation key, and an unknown key gives -1.
    if (ProjectDocument::clipIndexOf(path) < 0)
        return -1;
    const int kind = AnimationAlgorithms::kindFromKey(path.section(QLatin1Char(':'), 0, 0));
    return kind == pelk::None ? -1 : kind;
}

project::Snapshot ProjectCapture::fromCore(const PelkCore& pelkcore)
{
    project::Snapshot s;
    s.clips.resize(pelkcore.animations.size());
    for (int i = 0; i < pelkcore.animations.size(); ++i)
        s.clips[i].settings = pelkcore.animations[i];
    for (const PelkCore::VideoFile& file : pelkcore.videoFiles) {
        const VideoIconClass* tile = file.fileClass;
        // Video files without a tile are left out of the library.
        if (!tile)
            continue;
        project::LibraryItem item;
        item.fileName = tile->VideoTitle;
        item.filePath = tile->VideoPath;
        item.vectorIndex = tile->animationVectorIndex;
        item.listIndex = tile->animationListIndex;
        item.animType = tile->animType;
        // The clips were sized to the animation list first, so a tile's vectorIndex can set its
        // clip's kind; an index outside the list sets nothing.
        if (item.vectorIndex >= 0 && item.vectorIndex < s.clips.size())
            s.clips[item.vectorIndex].kind = kindOfPath(item.filePath);
        s.library.append(item);
    }
    for (const PelkCore::VideoEditItem& layer : pelkcore.videoEditItems) {
        project::Layer l;
        l.currDisplayIndex = layer.currDisplayIndex;
        l.selectedWindowIndex = layer.selectedWindowIndex;
        for (const VideoBlockWindow* w : layer.blockWindows) {
            project::Block b;
            // A null block window still appends a default block, so block positions in the layer
            // keep matching the timeline.
            if (w) {
                static_cast<BlockValues&>(b) = w->values();
                b.duration = w->VideoDuration;
                b.title = w->Title;
            }
            l.blocks.append(b);
        }
        s.layers.append(l);
    }
    const double scale = pelkcore.videoScale;
    // A zero or negative zoom is stored as 1.0.
    s.scale = scale > 0 ? scale : 1.0;
    return s;
}

void ProjectCapture::orderScenesByRows(project::Snapshot& s, const QStringList& rowsTopFirst)
{
    // How far down the scene sits: a lower row comes earlier; no row at all, first.
    const auto depth = [&](const project::Scene& scene) {
        const int row = int(rowsTopFirst.indexOf(scene.objName));
        return row < 0 ? std::numeric_limits<int>::max() : row;
    };
    // Example: rows [A,B,C] give depths 0, 1 and 2, and the descending sort yields C, B, A. A
    // scene with no row gets the largest depth and comes first; stable_sort keeps such scenes in
    // their canvas order.
    std::stable_sort(s.scenes.begin(), s.scenes.end(),
                     [&](const project::Scene& a, const project::Scene& b) { return depth(a) > depth(b); });
}

void ProjectCapture::addStage(project::Snapshot& s, const LabelVideoPlayer& canvas, const QWidget* patchPanel,
                              bool patchHasLeds)
{
    s.scenes.clear();
    for (QObject* child : canvas.children()) {
        auto* panel = qobject_cast<GraphViewPatch*>(child);
        // Only GraphViewPatch children whose object name contains Display become scenes, taken in
        // the canvas's child order.
        if (!panel || !panel->objectName().contains(QLatin1String("Display")))
            continue;
        project::Scene scene;
        scene.objName = panel->objectName();
        if (panel->lbl_ObjName) {
            scene.lblText = panel->lbl_ObjName->text();
            scene.lblObjName = panel->lbl_ObjName->objectName();
        }
        if (panel->btn)
            scene.btnObjectName = panel->btn->objectName();
        scene.geometry = panel->geometry();
        s.scenes.append(scene);
    }
    s.stageItems.clear();
    // Records without a widget are skipped; each record's zoom-1 default rectangle is stored, not
    // the widget's current geometry.
    for (const LabelVideoPlayer::WidgetOnTable& record : canvas.widgetOnTables)
        if (record.widget)
            s.stageItems.append({record.widget->objectName(), record.defX, record.defY, record.defWidth,
                                 record.defHeight});
    // The patch panel place is cleared first, so a snapshot filled again without LEDs keeps none
    // from before.
    s.patchPanel.reset();
    if (patchHasLeds && patchPanel)
        s.patchPanel = patchPanel->geometry();
}

void ProjectCapture::applyBlock(VideoBlockWindow& w, const project::Block& b)
{
    w.VideoDuration = b.duration;
    w.AppendedR = b.AppendedR;
    w.AppendedG = b.AppendedG;
    w.AppendedB = b.AppendedB;
    w.AppendenW = b.AppendedW;
    w.whiteChannelState = b.whiteChannelState;
    w.Contrast = b.Contrast;
    w.Path.store(b.path);
    w.Title = b.title;
    w.beginTime = b.beginTime;
    w.endTime = b.endTime;
    w.speed = b.speed;
    w.mpos = b.mpos;
}

void ProjectCapture::replaceClips(PelkCore& pelkcore, const QVector<project::Clip>& clips)
{
    QVector<pelk::AnimationSettings> settings;
    settings.reserve(clips.size());
    for (const project::Clip& clip : clips)
        settings.append(clip.settings);
    // Running states are default-constructed, one per clip, so both lists have the same length.
    QVector<pelk::AnimationDynamicParams> states(clips.size());
    // The pause lasts until the function returns, so refreshShow also runs inside it.
    ShowListGate::PauseScope pause(pelkcore.showGate);
    // Moved, not copied: a list still shared with a local when the pause ends would be
    // detached by the first renderer that draws a clip while another reads it.
    pelkcore.animations = std::move(settings);
    pelkcore.animations_D = std::move(states);
    pelkcore.refreshShow();
}
