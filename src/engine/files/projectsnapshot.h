#pragma once
// A project as plain values: what the project file, its clip files and its patch
// folder hold. The main window fills one from the workspace on the GUI thread and
// hands it to the writer; the reader builds a complete one before the workspace is
// touched. Nothing in it points at a widget.

#include "engine/files/patchfile.h"
#include "engine/model/animationsettings.h"
#include "engine/model/blockvalues.h"

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QVector>

#include <optional>

namespace project {

// One tile of the media library.
struct LibraryItem {
    QString fileName;     // the media file's name, or the clip's title
    QString filePath;     // the media file's full path, or the clip's "Kind:iTalumoxAnim"
    int vectorIndex = -1; // index into Snapshot::clips; -1 for a media file
    int listIndex = 0;    // the editor's list row the clip was made from
    int animType = 0;     // the editor's list: 0 main, 1 fountain

    bool isClip() const { return vectorIndex != -1; }
    bool operator==(const LibraryItem& o) const
    {
        return fileName == o.fileName && filePath == o.filePath && vectorIndex == o.vectorIndex &&
               listIndex == o.listIndex && animType == o.animType;
    }
};

// The settings of one animation clip and its kind (a VideoAnimationType, -1 unknown).
struct Clip {
    pelk::AnimationSettings settings;
    int kind = -1;
};

// One timeline block: the values playback copies, and its title and duration; the
// defaults are those of an empty block.
struct Block : BlockValues {
    double duration = 0;
    QString title;

    Block() { path = QStringLiteral("-1"); }
    bool isEmpty() const { return path == QLatin1String("-1"); }
    bool operator==(const Block& o) const
    {
        return duration == o.duration && AppendedR == o.AppendedR && AppendedG == o.AppendedG &&
               AppendedB == o.AppendedB && AppendedW == o.AppendedW && whiteChannelState == o.whiteChannelState &&
               Contrast == o.Contrast && path == o.path && title == o.title && beginTime == o.beginTime &&
               endTime == o.endTime && speed == o.speed && mpos == o.mpos;
    }
};

struct Layer {
    QVector<Block> blocks;
    int currDisplayIndex = -1;
    QVector<int> selectedWindowIndex; // per scene, the block it plays; -1 none

    bool operator==(const Layer& o) const
    {
        return blocks == o.blocks && currDisplayIndex == o.currDisplayIndex &&
               selectedWindowIndex == o.selectedWindowIndex;
    }
};

// A scene panel on the stage, bottom first.
struct Scene {
    QString objName;
    QString lblText;
    QString lblObjName;
    QString btnObjectName;
    QRect geometry; // on the stage canvas at the stored zoom

    bool operator==(const Scene& o) const
    {
        return objName == o.objName && lblText == o.lblText && lblObjName == o.lblObjName &&
               btnObjectName == o.btnObjectName && geometry == o.geometry;
    }
};

// An item of the stage canvas at zoom 1.
struct StageItem {
    QString objectName;
    int defX = 0, defY = 0, defWidth = 0, defHeight = 0;

    bool operator==(const StageItem& o) const
    {
        return objectName == o.objectName && defX == o.defX && defY == o.defY && defWidth == o.defWidth &&
               defHeight == o.defHeight;
    }
};

struct Snapshot {
    QVector<LibraryItem> library;
    QVector<Clip> clips;
    QVector<Layer> layers;
    double scale = 1.0;
    QVector<Scene> scenes;
    // The stage's patch panel; absent when the patch has no LED positions.
    std::optional<QRect> patchPanel;
    QVector<StageItem> stageItems;
    QVector<QColor> swatches;
    // The patch folder written beside the project file, only with patchPanel.
    std::optional<patchfile::Content> patch;
    // With patchPanel and no patch: the patch file the panel's patch is read from when
    // it is not the one beside the project file (an autosave of a project whose patch
    // could not be loaded refers to that project's patch; any other project only to a
    // .kpatch file inside its folder, see ProjectFolder::open). Empty: beside it.
    QString patchFile;
};

} // namespace project
