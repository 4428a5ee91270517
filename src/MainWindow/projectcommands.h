#pragma once
// The main window's project commands: new, open, save and close a project, open and
// save the patch file. Opening a project and a patch file is not handled yet and
// says so.

#include <QString>

class MainWindow;

class ProjectCommands {
public:
    explicit ProjectCommands(MainWindow& window) : m_window(window) {}

    void newProject();
    void openProject();
    void saveProject();
    // Calls the start window's close hook (which restarts the program).
    void closeProject();
    void openPatchFile();
    void savePatchFile();
    // Writes the workspace as the project name in folder and records it among the
    // recent projects; a failure is shown and false returned.
    bool saveInto(const QString& folder, const QString& name);

private:
    MainWindow& m_window;
};
