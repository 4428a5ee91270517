#pragma once
// The main window's commands that open its other windows and need the model or
// playback: "Animation", "Open Animation" and "Camera" (the plain windows and the web
// pages are WindowCommands'). The main window owns one and WindowCommands calls it. GUI thread only; commands that
// touch playback pause it with the stage's acknowledged pause (no fixed waits).

#include "Animations/animationeditorlink.h"

#include <QString>

#include <functional>

class CameraWindow;
class PelkCore;
class QWidget;
class VideoPlayerThread;
class VideoPlayerWindow;

class WindowCommandHandlers {
public:
    WindowCommandHandlers(PelkCore* pelkcore, VideoPlayerWindow* stage, VideoPlayerThread* player, CameraWindow* camera,
                   AnimationEditorLink editor);

    // Reads a kmxa file into the current settings and adds it as a new clip.
    std::function<void(const QString& path)> openAnimation;
    // Shows a window, or brings an open one to the front.
    static void bringUp(QWidget* window);

    void openAnimationEditor();   // btn_ExtractVideo
    void openAnimationFile();     // btn_OpenAnimation, actionOpen_Animation_Video
    void openCameraWindow();      // btn_CamRecord

private:
    PelkCore* m_pelkcore;
    VideoPlayerWindow* m_stage;
    VideoPlayerThread* m_player;
    CameraWindow* m_camera;
    AnimationEditorLink m_editor;
};
