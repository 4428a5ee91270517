#pragma once
// The main window's project commands: new, open, save and close a project, open and
// save the patch file. Until the project files are handled, every one but Close
// Project tells the user it is not available yet.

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

private:
    MainWindow& m_window;
};
