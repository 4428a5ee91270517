#include "MainWindow/scenehandlers.h"

#include "VideoPlayer/blocksettingwindow.h"
#include "engine/playback/scenerenderers.h"
#include "VideoPlayer/videoplayerwindow.h"
#include "engine/playback/videorendererthread.h"
#include "engine/files/projectdocument.h"
#include "engine/model/pelkcore.h"
#include "Prompts/userprompter.h"
#include "MainWindow/medialibraryhandlers.h"
#include "MainWindow/timelinehandlers.h"
#include "Prompts/budgetprompt.h"

#include <QComboBox>

SceneHandlers::SceneHandlers(PelkCore* pelkcore, VideoPlayerWindow* stage, SceneRenderers* renderers,
                             TimelineHandlers* timeline, BlockSettingWindow* timing, QObject* parent)
    : QObject(parent), m_pelkcore(pelkcore), m_stage(stage), m_renderers(renderers), m_timeline(timeline), m_timing(timing)
{
}

void SceneHandlers::connectRenderer(VideoRendererThread* renderer)
{
    // They come from the render thread and arrive queued; the receivers check that
    // the block or file they name still exists.
    if (m_timing)
        connect(renderer, &VideoRendererThread::setCurrTime, m_timing, &BlockSettingWindow::setCurrTime,
                Qt::QueuedConnection);
    if (m_timeline)
        connect(renderer, &VideoRendererThread::layerMovedOn, m_timeline, &TimelineHandlers::onLayerMovedOn,
                Qt::QueuedConnection);
    if (mediaLibrary)
        connect(renderer, &VideoRendererThread::videoFileRead, mediaLibrary, &MediaLibraryHandlers::onVideoFileRead,
                Qt::QueuedConnection);
}

VideoRendererThread* SceneHandlers::addSceneLocked(const QString& objName)
{
    m_stage->CreateDisplay(objName);
    VideoRendererThread* renderer = m_renderers->addScene();
    connectRenderer(renderer);
    if (layersTitle)
        layersTitle->raise();
    return renderer;
}

void SceneHandlers::addFirstScene()
{
    ShowListGate::PauseScope pause(m_pelkcore->showGate);
    addSceneLocked();
}

void SceneHandlers::onBtnAddDisplayClicked(bool)
{
    if (!budgetprompt::roomForOneMore(ProjectDocument::Budget::Scenes, m_renderers->count()))
        return;
    addScene(QString());
}

void SceneHandlers::addScene(const QString& objName)
{
    ShowListGate::PauseScope pause(m_pelkcore->showGate);
    if (m_pelkcore->cbox_Display)
        m_pelkcore->cbox_Display->addItem(QStringLiteral("Scene %1").arg(m_pelkcore->displayCount + 1));
    ++m_pelkcore->displayCount;
    addSceneLocked(objName);
    m_pelkcore->markProjectEdited();
}

void SceneHandlers::onBtnRemoveDisplayClicked(bool)
{
    if (m_renderers->count() <= 1)
        return;
    const int c = m_pelkcore->cbox_Display ? m_pelkcore->cbox_Display->currentIndex() : m_renderers->count() - 1;
    if (c < 0 || c >= m_renderers->count())
        return;
    ShowListGate::PauseScope pause(m_pelkcore->showGate);
    // Joins the scene's renderer and closes only its video files; later renderers
    // move down one.
    m_renderers->removeScene(c);
    --m_pelkcore->displayCount;
    // Frame slot, panel, row, selections and, last, the chooser item (whose change of
    // current item shows the marks of the scene now current).
    m_stage->RemoveDisplay(c);
    m_pelkcore->markProjectEdited();
}

void SceneHandlers::oncboxDisplayCurrentIndexChanged(int index)
{
    if (index < 0 || !m_timeline)
        return;
    m_timeline->showMarks(index);
}
