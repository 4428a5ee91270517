#pragma once
// The autosave folder TalumoxDoc/AutoSave: the autosave project ("autosave.kproj"
// with its clip and patch files) and presetParams.json.
//
// A new autosave is built whole in "AutoSave.new" beside it, then the folders are
// swapped ("AutoSave" to "AutoSave.old", "AutoSave.new" to "AutoSave") and the old
// one removed; recover() finishes or undoes a swap that was cut off, so the folder
// always holds the last complete autosave. A lock file beside it keeps two copies of
// the program (the one closing and the one it restarted) from building and reading
// the autosave at the same time.
//
// The three folders are the program's own: when one of them is a link (or not a
// folder) nothing is removed, renamed or written, and the refusal names it. Removals
// and renames go through the descriptor of the folder that holds them (OwnFolder).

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
    // (empty and fresh); only when it returns true does the result replace the
    // autosave. False with *error otherwise, the previous autosave untouched.
    using Fill = std::function<bool(const QString& newFolder, QString* error)>;
    bool replace(const Fill& fill, QString* error);

    // Under the lock: finishes or undoes a replace that was cut off. Call before
    // reading the autosave; false with *error when the lock was not granted.
    bool recover(QString* error);

private:
    bool recoverLocked(const OwnFolder& parent, QString* error);
    bool checkOwnFolders(QString* why) const;
    QString freshName() const; // "AutoSave.new"
    QString oldName() const;   // "AutoSave.old"

    QString m_folder;
};
