#pragma once
// The project file (kproj): one JSON object with the six members "patchVar",
// "VideoVar", "BlockVar", "sceneVar", "dispInterFaceVar" and "colorBlocksVar".
// Writer and reader walk the same key names; the clip files and the patch folder
// beside it are ProjectFolder's.

#include "engine/files/projectsnapshot.h"

#include <QByteArray>
#include <QString>

class ProjectDocument {
public:
    // Project files above this size are refused unread.
    static constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;

    // What one project may hold, checked before anything is built from it: each item
    // becomes widgets (a scene also a renderer thread), so these keep an opened show
    // within memory while leaving room for large ones. A project at every one of these
    // at once opens in about 10 s and 0.6 GB (bench_thumbnails); the widgets of more
    // blocks, tiles or layers cost far more (20,000 blocks: minutes and 2 GB).
    static constexpr int kMaxLayers = 500;
    static constexpr int kMaxBlocks = 2000; // all layers together
    static constexpr int kMaxScenes = 256;
    static constexpr int kMaxLibraryItems = 1000;
    static constexpr int kMaxSwatches = 1000;
    // The longest name, path or other text in the file, in characters: longer than
    // any path a system takes, so only a damaged or made-up file holds more.
    static constexpr int kMaxTextLength = 4096;
    // The stored zoom lies in the stage's range, stagegeometry::MinScale to
    // MaxRectScale; panel places and sizes within patchfile::MaxCoordinate.
    // JSON objects and lists in the text, counted before it is parsed: a parsed object
    // costs far more than its bytes. The text a save would write for what was read
    // (which adds the members and lists a file may leave out) is held to it too, so
    // that a project that opens can be saved.
    static constexpr int kMaxEntries = 250000;

    // The counts above, for the editor's commands as for the reader: one more of
    // something is refused with budgetMessage() when the project holds its limit.
    enum class Budget { LibraryItems, Layers, Blocks, Scenes, Swatches };
    static int limitOf(Budget budget);
    // "A project can have at most 2000 blocks."
    static QString budgetMessage(Budget budget);
    // Empty when a project holding `count` of them can take one more, otherwise
    // budgetMessage(budget).
    static QString refusalOfOneMore(Budget budget, qsizetype count);

    // The indented document of everything in the snapshot but the clip settings
    // and the patch folder.
    static QByteArray toText(const project::Snapshot& snapshot);

    // Parses a document. A member that is missing reads as its default, a missing
    // or non-positive "Scale" as 1; a member of the wrong type, a zoom or panel place
    // out of the ranges above, text that is not a
    // JSON object, is too large, holds more than the counts above or a text longer than
    // kMaxTextLength is refused: false,
    // *error says why and snapshot is untouched. Clip settings and the patch are left
    // empty (ProjectFolder reads them).
    static bool fromText(const QByteArray& text, project::Snapshot& snapshot, QString* error);

    // The clip index inside a block or tile path "Kind:iTalumoxAnim"; -1 when the
    // path names no clip.
    static int clipIndexOf(const QString& path);
    // The path with its clip index replaced.
    static QString withClipIndex(const QString& path, int index);

    // True when both hold the same project: every value of the document, the clip
    // settings as their file would store them and, when compared, the patch.
    static bool same(const project::Snapshot& a, const project::Snapshot& b);
};
