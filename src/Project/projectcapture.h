#pragma once
// Between the workspace and a project snapshot, on the GUI thread. Taking a
// snapshot only reads (the GUI thread is the only writer of what it reads, so no
// pause is needed); putting values back writes only through the guards the model
// asks for. The main window adds what lives in its own widgets: the patch editor's
// patch content and the colour picker's swatches.

#include "engine/files/projectsnapshot.h"

class PelkCore;
class LabelVideoPlayer;
class QWidget;
class VideoBlockWindow;

class ProjectCapture {
public:
    // The library with its clips, the timeline and the zoom.
    static project::Snapshot fromCore(const PelkCore& pelkcore);

    // The stage: scene panels (the canvas's children whose object name contains
    // "Display", bottom first), the canvas's zoom-1 records and, when the patch has
    // LED positions, the patch panel's place.
    static void addStage(project::Snapshot& snapshot, const LabelVideoPlayer& canvas, const QWidget* patchPanel,
                         bool patchHasLeds);
    // Puts the snapshot's scenes in the layers panel's order (row object names, top row
    // first), bottom first: a selected row's panel is raised on the stage only while it
    // is selected, so the canvas's own order is not the one to keep. Scenes without a
    // row keep their place below the others.
    static void orderScenesByRows(project::Snapshot& snapshot, const QStringList& rowsTopFirst);

    // Stores a block's values into a timeline block (its atomics and path); mpos
    // changes only inside a show-list pause, so a block on the timeline is filled in one.
    static void applyBlock(VideoBlockWindow& window, const project::Block& block);

    // Replaces every clip of the model by the snapshot's, inside a show-list pause so
    // that no renderer reads the lists meanwhile; running states start afresh.
    static void replaceClips(PelkCore& pelkcore, const QVector<project::Clip>& clips);

    // The kind of the clip a tile or block path names, or -1.
    static int kindOfPath(const QString& path);
};
