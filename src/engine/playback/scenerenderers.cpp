/*
 * Owns one renderer per scene and keeps three per-scene lists aligned by index: the renderers, the
 * player's display parameters and the model's current frames. Each change runs inside a pause of
 * the show gate, so no render runs while the lists are out of step.
 */
#include "engine/playback/scenerenderers.h"

#include "engine/playback/videoplayerthread.h"
#include "engine/playback/videorendererthread.h"
#include "engine/model/pelkcore.h"

#include <opencv2/core.hpp>

#include <mutex>

SceneRenderers::SceneRenderers(PelkCore* pelkcore, VideoPlayerThread* player) : m_pelkcore(pelkcore), m_player(player) {}

SceneRenderers::~SceneRenderers()
{
    // Every renderer is finished before the display parameters drop their pointers to it and
    // before it is destroyed.
    ShowListGate::PauseScope pause(m_pelkcore->showGate);
    for (auto& renderer : m_renderers)
        renderer->finish();
    for (VideoPlayerThread::DisplayParams_S& scene : m_player->displayParams)
        scene.renderer = nullptr;
    m_renderers.clear();
}

VideoRendererThread* SceneRenderers::addScene()
{
    ShowListGate::PauseScope pause(m_pelkcore->showGate);
    const int index = m_player->displayParams.size();
    auto renderer = std::make_unique<VideoRendererThread>(m_pelkcore, index, m_player);
    VideoPlayerThread::DisplayParams_S record;
    record.renderer = renderer.get();
    m_player->displayParams.append(record);
    // The scene's frame slot: without it the player refuses every frame of the scene.
    {
        std::lock_guard<std::mutex> lock(m_pelkcore->framesMutex);
        m_pelkcore->curr_Frames.append(cv::Mat());
    }
    m_renderers.push_back(std::move(renderer));
    return m_renderers.back().get();
}

bool SceneRenderers::removeScene(int index)
{
    if (index < 0 || index >= count())
        return false;
    ShowListGate::PauseScope pause(m_pelkcore->showGate);
    // No render runs inside the pause; finish() still waits for the thread itself.
    m_renderers[size_t(index)]->finish();
    m_renderers.erase(m_renderers.begin() + index);
    // Renderers after the removed one move down by one so each displayIndex matches its new place:
    // removing index 1 of four turns indices 2 and 3 into 1 and 2.
    for (size_t later = size_t(index); later < m_renderers.size(); ++later)
        --m_renderers[later]->displayIndex;
    if (index < m_player->displayParams.size())
        m_player->displayParams.remove(index);
    {
        std::lock_guard<std::mutex> lock(m_pelkcore->framesMutex);
        if (index < m_pelkcore->curr_Frames.size())
            m_pelkcore->curr_Frames.remove(index);
    }
    return true;
}

VideoRendererThread* SceneRenderers::at(int index) const
{
    // An index out of range gives null.
    return index >= 0 && index < count() ? m_renderers[size_t(index)].get() : nullptr;
}
