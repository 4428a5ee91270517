/*
 * Carries out the main window's commands that open the animation editor, an animation file and the
 * camera chooser, pausing playback first where the window needs it. The constructor only stores
 * the model, stage, playback thread, camera window and editor link. Each command checks its
 * pointers and callbacks before use, so any that are unset are skipped. bringUp restores or shows
 * a window and brings it forward.
 */
#include "MainWindow/windowcommandhandlers.h"

#include "Patch/graphviewpatch.h"
#include "VideoPlayer/camerawindow.h"
#include "engine/playback/videoplayerthread.h"
#include "VideoPlayer/videoplayerwindow.h"
#include "engine/model/pelkcore.h"
#include "Prompts/userprompter.h"

#include <QWidget>

WindowCommandHandlers::WindowCommandHandlers(PelkCore* pelkcore, VideoPlayerWindow* stage, VideoPlayerThread* player,
                               CameraWindow* camera, AnimationEditorLink editor)
    : m_pelkcore(pelkcore), m_stage(stage), m_player(player), m_camera(camera), m_editor(std::move(editor))
{
}

void WindowCommandHandlers::bringUp(QWidget* window)
{
    if (!window)
        return;
    // show would leave a minimized window minimized, so showNormal restores it first.
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    window->raise();
    window->activateWindow();
}

void WindowCommandHandlers::openAnimationEditor()
{
    // An empty patch pixel list means there is no patch to edit, so the user is told and nothing
    // opens.
    if (m_pelkcore->patchInfo.def_pikselsPos.isEmpty()) {
        m_pelkcore->ADD_MESSAGE(QStringLiteral("First create a patch!"));
        return;
    }
    // As a press on the stage's patch panel: acknowledged, so the preview that the
    // editor starts never samples beside a playback frame.
    if (m_stage) {
        const GraphViewPatch* patch = GraphViewPatch::of(m_pelkcore->patch);
        if (patch && patch->btn)
            m_stage->onMousePressedLabelPatch(patch->btn);
        else
            m_stage->Pause_Video();
    }
    // Each editor callback is optional and is called only when set, in the order target, label,
    // show.
    if (m_editor.setEditTarget)
        m_editor.setEditTarget(true, -1);
    if (m_editor.setLabel)
        m_editor.setLabel();
    if (m_editor.show)
        m_editor.show();
}

void WindowCommandHandlers::openAnimationFile()
{
    const QString path = UserPrompter::current().openFileName(nullptr, QStringLiteral("Open Talumox Animation File"),
                                                              QString(), QStringLiteral("kmxa Dosyası (*.kmxa)"));
    // An empty path also covers a cancelled dialog.
    if (path.isEmpty()) {
        m_pelkcore->ADD_MESSAGE(QStringLiteral("Undefinded File Name."));
        return;
    }
    if (openAnimation)
        openAnimation(path);
}

void WindowCommandHandlers::openCameraWindow()
{
    // The capture is freed only when playback is running and playing; the pause comes before the
    // lock.
    if (m_player && m_player->isRunning() && m_pelkcore->videoPlay.PlayPause.load()) {
        if (m_stage)
            m_stage->Pause_Video();
        // A camera is often exclusive: the preview needs playback's capture closed.
        std::lock_guard<std::mutex> lock(m_player->capMutex);
        // The check and the release happen under capMutex, so no other holder of that mutex sees
        // the capture between them.
        if (m_player->cap.isOpened())
            m_player->cap.release();
    }
    if (!m_camera)
        return;
    // Devices are listed again before every showing, so the list reflects the cameras present at
    // that moment.
    m_camera->FindDevices();
    bringUp(m_camera);
}
