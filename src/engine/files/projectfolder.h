#pragma once
// A project folder on disk: <name>.kproj, the clip files Animations/<n>.kmxa (n the
// item's place in the library) and, when the patch has LEDs, <name>.kpatch with the
// patch folder's KPatch and KImages.
//
// A save never writes over the project in place. Everything new is written into a
// staging folder beside it (".<name>.kproj-saving"); once complete, a manifest file
// there says so, and the entries are swapped in one by one, the old ones moving to
// ".<name>.kproj-previous" until the swap is done. The staging folder and the folders
// in it are made and opened by the save, and every file is made relative to the
// descriptor of the folder that holds it, never through a path: a link put in the place
// of any of them receives nothing, and one moved into place instead of what was staged
// is taken back out and the save refused. A save cut off at any moment
// (crash, kill, power) is finished or undone by recover(), which opening runs first:
// the folder then holds the old project or the new one, whole.

#include "engine/files/projectsnapshot.h"

#include <QString>
#include <QStringList>

class OwnFolder;

class ProjectFolder {
public:
    struct Outcome {
        bool ok = false;
        QString message; // for the user when !ok
    };

    struct Opened {
        bool ok = false;
        QString message;       // why it was refused, when !ok
        // What the file names but is missing, one message each; the missing media
        // files share one message.
        QStringList warnings;
        bool newEmpty = false; // a project file of 0 bytes: a project created and never saved
        QString folder;        // the project folder, no trailing slash
        QString baseName;      // the file name without ".kproj"
        project::Snapshot snapshot;
        // The patch panel the file names when its patch could not be used (missing,
        // unreadable, refused, without LEDs; a warning says which): snapshot has no
        // patch then, but the project keeps this reference, and a save into this
        // folder writes it back as it was.
        std::optional<QRect> keptPatchPanel;
        // When the file names a patch, loaded or kept: that patch's file (beside the
        // project file, or the one the file refers to), absolute and cleaned, and the
        // reference as the file holds it (empty for the one beside it, and for a
        // reference that was not followed). Empty when it names none.
        QString keptPatchFile;
        QString keptPatchReference;
    };

    // The most bytes a project's name can have: the longest name a save makes from it,
    // ".<name>.kproj-previous" (the name and 16 bytes), must fit a folder entry's 255.
    static constexpr int kMaxNameBytes = 255 - int(sizeof(".") - 1 + sizeof(".kproj-previous") - 1);
    static bool nameFits(const QString& name);
    // Empty when name fits; otherwise the message that names the limit.
    static QString nameTooLong(const QString& name);

    // Writes the whole project as folder/<name>.kproj with its clip and patch files.
    // A project the reader would refuse (past a budget of ProjectDocument) is not
    // written, nor one whose name is longer than kMaxNameBytes. On failure the
    // previous project is left as it was. A patch panel
    // without a patch writes the panel only (with the patch file it refers to, when
    // that is not beside it): the patch files already in the folder stay, and what is
    // left of a patch it refers to inside Animations (which the save replaces) is
    // carried into the new Animations.
    static Outcome save(const QString& folder, const QString& name, const project::Snapshot& snapshot);
    // As save(), into the open folder (the new autosave folder).
    static Outcome save(const OwnFolder& folder, const QString& name, const project::Snapshot& snapshot);

    // Reads the project file at kprojPath with its clip files and patch folder into a
    // new snapshot. Clips are numbered afresh in library order and the blocks' clip
    // paths follow them. The patch is the one beside the project file; a reference to
    // another ("patchFile") is followed only when it names a .kpatch file inside the
    // project's folder, judged with every link on its way resolved, and not in the
    // staging or previous folder; except in the autosave's project file,
    // which the program writes and which may name one anywhere. A reference not
    // followed is told in a warning, and nothing it names is read. Refused files
    // (missing, not a regular file, too large, not a project) give ok false and a
    // message; nothing else is changed.
    static Opened open(const QString& kprojPath);

    // Finishes or undoes a save of folder/<name>.kproj that was cut off. False with
    // *error when the folder cannot be brought back to one whole project, and when a
    // staging or previous entry is a link or not a folder (left as it is).
    static bool recover(const QString& folder, const QString& name, QString* error);

    // The kind of a clip from the editor row stored in its clip file; fallback when
    // the row is none of the main list's.
    static int kindFromRow(int row, int fallback);

    // The relative path of `path` inside `folder` ("a/b.kpatch"), or empty when it does
    // not lie inside it: compared as written, and else as the folders are found on disk
    // (links on the way resolved).
    static QString placeInside(const QString& folder, const QString& path);

    static QString stagingFolder(const QString& folder, const QString& name);
    static QString previousFolder(const QString& folder, const QString& name);
};
