#pragma once
// The autosave folder TalumoxDoc/AutoSave: the autosave project ("autosave.kproj"
// with its clip and patch files) and presetParams.json.
//
// A new autosave is built whole in "AutoSave.new" beside it, every file made relative
// to the descriptor of the folder the program made there (or of a folder made in it),
// never through a path; a mark file (".autosave-complete")
// written last says it is complete. Only then are the folders swapped ("AutoSave" to
// "AutoSave.old", "AutoSave.new" to "AutoSave", each checked to be the folder that
// was filled) and the old one removed. recover() finishes or undoes a swap that was
// cut off: "AutoSave" is trusted (folders of older versions have no mark), an
// "AutoSave.new" only with its mark, so the last complete autosave is never removed
// for an incomplete one; a marked "AutoSave.new" beside "AutoSave" without an
// "AutoSave.old" is the newer one (a replace cut off before its first rename) and goes
// in. A lock file beside it keeps two copies of the program (the one closing and the
// one it restarted) from building and reading the autosave at the same time; anything
// but a regular file at its path (a link included) refuses both at once, unopened.
//
// The three folders are the program's own: when one of them is a link (or not a
// folder) nothing is removed, renamed or written, and the refusal names it. Removals
// and renames go through the descriptor of the folder that holds them (OwnFolder).
// Every failure, a leftover that cannot be removed included, is a false result with
// a message naming what failed and where.

#include <QString>

#include <functional>

class OwnFolder;

class AutoSaveFolder {
public:
    // Waits at most this long for another copy of the program to finish with the folder.
    static constexpr int kLockWaitMs = 30000;

    explicit AutoSaveFolder(QString folder = defaultPath());
    static QString defaultPath(); // TalumoxDoc/AutoSave
    const QString& folder() const { return m_folder; }
    QString projectFile() const;  // folder/autosave.kproj
    QString presetFile() const;   // folder/presetParams.json
    static QString projectName(); // "autosave"

    // Builds a new autosave: fill writes everything into the folder it is given
    // (empty and fresh, the new folder held open), relative to its descriptor; only
    // when it returns true is the folder marked complete and does it replace the
    // autosave. False with *error otherwise, the previous autosave untouched.
    using Fill = std::function<bool(const OwnFolder& newFolder, QString* error)>;
    bool replace(const Fill& fill, QString* error);
    // After a replace that returned false: whether its new autosave is in place all the
    // same, only the previous one could not be removed (the next replace fails until
    // it can be).
    bool replacedButOldLeft() const { return m_oldLeft; }

    // Under the lock: finishes or undoes a replace that was cut off. Call before
    // reading the autosave; false with *error when the lock was not granted or the
    // folders cannot be put in order.
    bool recover(QString* error);
    // As recover, but only when no other copy of the program holds the lock now:
    // true without waiting when one does (that copy puts the folders in order).
    bool recoverUnlessBusy(QString* error);

    static QString completeMark(); // ".autosave-complete"

private:
    bool recoverWithin(int lockWaitMs, bool busyPasses, QString* error);
    bool recoverLocked(const OwnFolder& parent, QString* error);
    bool checkOwnFolders(const OwnFolder& parent, QString* why) const;
    bool isComplete(const OwnFolder& parent, const QString& name) const;
    QString freshName() const; // "AutoSave.new"
    QString oldName() const;   // "AutoSave.old"

    QString m_folder;
    bool m_oldLeft = false;
};
