#pragma once
// The main window's project commands: new, open, save and close a project, open and
// save the patch file.

#include "engine/files/projectsnapshot.h"

#include <QString>

class MainWindow;

class ProjectCommands {
public:
    explicit ProjectCommands(MainWindow& window) : m_window(window) {}

    // New, Open and Close Project first settle unsaved changes as closing the window
    // does (askToSaveChanges); Cancel leaves everything as it was.
    void newProject();
    void openProject();
    // Opens a project file into the workspace; false when it was refused (and shown).
    bool openProjectFile(const QString& kprojPath);
    void saveProject();
    // Saves into the open project, asking for a place when it has none; false when the
    // user cancelled or the save failed (and was shown).
    bool saveCurrent();
    // Calls the start window's close hook (which restarts the program).
    void closeProject();
    // When the project has unsaved changes, asks "Do you want to save changes?": Yes
    // saves, No discards and leaves the saved file as it is (a project created in this
    // run whose file was never written is saved on No too). True when the caller may
    // go on: nothing was unsaved, the save succeeded, or No.
    bool askToSaveChanges();
    void openPatchFile();
    void savePatchFile();
    // Writes the workspace as the project name in folder and records it among the
    // recent projects; a failure is shown and false returned.
    bool saveInto(const QString& folder, const QString& name);
    // The workspace as a project value: library, clips, timeline, stage and patch.
    project::Snapshot snapshot() const;

private:
    MainWindow& m_window;
};
