/*
 * Hands out each clip's mutex, making table entries on demand.
 */
#include "engine/model/clipstatelocks.h"

#include <algorithm>

std::mutex& ClipStateLocks::forClip(int index)
{
    // A negative index is treated as clip 0.
    const std::size_t i = std::size_t(std::max(0, index));
    std::lock_guard<std::mutex> lock(m_tableGuard);
    while (m_locks.size() <= i)
        m_locks.emplace_back();
    return m_locks[i];
}
