#pragma once
// The main window's commands that open its other windows: "Animation", "Open
// Animation", "Camera", "3D Editor", "About", "User Manual Video" and "Release Notes"
// (the web pages are WindowCommands'). The main window owns one and calls it
// from its on_..._triggered / on_..._clicked slots. GUI thread only; commands that
// touch playback pause it with the stage's acknowledged pause (no fixed waits).

#include "animationeditorlink.h"

#include <QString>

#include <functional>

class CameraWindow;
class PelkCore;
class QWidget;
class VideoPlayerThread;
class VideoPlayerWindow;

class WindowCommandHandlers {
public:
    WindowCommandHandlers(PelkCore* core, VideoPlayerWindow* stage, VideoPlayerThread* player, CameraWindow* camera,
                   AnimationEditorLink editor);

    // Windows shown by the commands (each may be left empty).
    std::function<void()> show3DEditor;   // Window3DScreen
    std::function<void()> showAbout;      // AboutWindow
    std::function<void()> showUserManual; // UserManuelWindow::showWindow
    std::function<void()> showReleaseNotes; // ReleaseNoteWindow::showReleaseNotes
    // Reads a kmxa file into the current settings and adds it as a new clip.
    std::function<void(const QString& path)> openAnimation;
    // Shows a window, or brings an open one to the front.
    static void bringUp(QWidget* window);

    void openAnimationEditor();   // btn_ExtractVideo
    void openAnimationFile();     // btn_OpenAnimation, actionOpen_Animation_Video
    void openCameraWindow();      // btn_CamRecord
    void open3DEditor();          // action3D_Editor
    void openAbout();             // actionAbout
    void openUserManual();        // actionUser_Manual
    void openReleaseNotes();      // actionRelease_Notes

private:
    PelkCore* m_core;
    VideoPlayerWindow* m_stage;
    VideoPlayerThread* m_player;
    CameraWindow* m_camera;
    AnimationEditorLink m_editor;
};
