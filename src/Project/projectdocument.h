#pragma once
// The project file (kproj): one JSON object with the six members "patchVar",
// "VideoVar", "BlockVar", "sceneVar", "dispInterFaceVar" and "colorBlocksVar".
// Writer and reader walk the same key names; the clip files and the patch folder
// beside it are ProjectFolder's.

#include "Project/projectsnapshot.h"

#include <QByteArray>
#include <QString>

class ProjectDocument {
public:
    // Project files above this size are refused unread.
    static constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;

    // The indented document of everything in the snapshot but the clip settings
    // and the patch folder.
    static QByteArray toText(const project::Snapshot& snapshot);

    // Parses a document. A member that is missing reads as its default, a missing
    // or non-positive "Scale" as 1; a member of the wrong type, text that is not a
    // JSON object or is too large is refused: false, *error says why and snapshot is
    // untouched. Clip settings and the patch are left empty (ProjectFolder reads them).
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
