/*
 * A mutex guards the published geometry, so any thread reads a whole copy while the GUI thread
 * replaces it.
 */
#include "engine/playback/framesink.h"

FrameSink::~FrameSink() = default;

std::optional<FrameSink::Geometry> FrameSink::publishedGeometry() const
{
    std::lock_guard<std::mutex> lock(m_geometryMutex);
    return m_geometry;
}

void FrameSink::publishGeometry(const Geometry& geometry)
{
    std::lock_guard<std::mutex> lock(m_geometryMutex);
    m_geometry = geometry;
}
