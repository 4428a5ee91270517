#pragma once
// What the main window does when it is asked to close: it writes the autosave (the
// open project and the output preset) and records it among the recent projects, then
// asks whether to save the project itself when it has unsaved changes. Playback keeps running until the close is
// accepted, so a cancelled close leaves the show as it was. GUI thread only.

#include "engine/files/autosavefolder.h"
#include "engine/files/projectsnapshot.h"

#include <QString>

class MainWindow;

class CloseHandler {
public:
    explicit CloseHandler(MainWindow& window) : m_window(window) {}

    // What the autosave writes into its new folder: the project as `snapshot` and the
    // output preset, and, with carriedPatch (a patch file's place inside the autosave
    // folder autosaveFolder), what is left of that patch in the autosave it replaces.
    static AutoSaveFolder::Fill autosaveFill(const project::Snapshot& snapshot, bool artnet, bool loop,
                                             const QString& adapter, const QString& autosaveFolder = QString(),
                                             const QString& carriedPatch = QString());

    // True when the window may close; playback is then stopped and joined.
    bool confirmClose();

    // Builds a new autosave whole and only then replaces the previous one. The patch
    // editor's own file path is left as it is. A patch the open project kept (it could
    // not be loaded) stays referenced where it is; one inside the autosave being
    // replaced is carried into the new one. False with *error when it failed;
    // *written then says whether the new autosave is in place all the same (only the
    // previous one could not be removed).
    bool autoSave(QString* error, bool* written = nullptr);

private:
    MainWindow& m_window;
};
