#pragma once
// The main window's patch commands: New Patch, the patch editor, the sampling-method
// window and the patch simulation. Until they are wired to the patch editor, each
// tells the user it is not available yet.

class MainWindow;

class PatchCommands {
public:
    explicit PatchCommands(MainWindow& window) : m_window(window) {}

    void newPatch();
    void showPatchEditor();
    void showDataMethod();
    void startSimulation();
    // The patch editor finished a patch ("Save and Close").
    void onExportPatch();

private:
    MainWindow& m_window;
};
