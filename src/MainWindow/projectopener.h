#pragma once
// Puts a project that ProjectFolder::open has read whole into the main window's
// workspace. Playback is paused (acknowledged) first; the library, the stage and the
// timeline are emptied (the scenes' renderers joined before they are deleted) and
// rebuilt through the handlers the user's own commands use: library tiles and clips,
// layers and blocks, scenes with their places, the zoom, the patch with its stage
// panel, the swatches and the window title. A show that was playing plays on.
//
// GUI thread. Lists that playback walks change only inside a show-list pause.

#include "engine/files/projectfolder.h"

class MainWindow;
class PelkCore;

class ProjectOpener {
public:
    explicit ProjectOpener(MainWindow& window);

    // Replaces the workspace by the opened project; its warnings are shown afterwards.
    // Its patch is taken over, not copied.
    void open(ProjectFolder::Opened&& opened);

private:
    void emptyWorkspace();
    void addLibrary(const project::Snapshot& s);
    void addTimeline(const project::Snapshot& s);
    void addStage(const project::Snapshot& s);
    void addPatch(ProjectFolder::Opened& opened);
    void restoreSelections(const project::Snapshot& s);
    // A panel's zoom-free record from its place at the stored zoom.
    void placePanel(QWidget* panel, const QRect& geometry, double scale);

    MainWindow& m_window;
    PelkCore& m_pelkcore;
};
