#pragma once
// One lock per media-library clip, for the clip's running state (an entry of
// PelkCore::animations_D). Renderers of different scenes may draw the same clip in one
// output frame; each holds the clip's lock for the whole drawing, so the state is
// advanced by one drawing at a time, while clips of other scenes draw in parallel.
//
// Any thread. The locks are made on first use and never move or go away.

#include <deque>
#include <mutex>

class ClipStateLocks {
public:
    // tableGuard guards the growth of the table (PelkCore::clipStateMutex).
    explicit ClipStateLocks(std::mutex& tableGuard) : m_tableGuard(tableGuard) {}
    ClipStateLocks(const ClipStateLocks&) = delete;
    ClipStateLocks& operator=(const ClipStateLocks&) = delete;

    // The lock of clip `index` (0 or above).
    std::mutex& forClip(int index);

private:
    std::mutex& m_tableGuard;
    std::deque<std::mutex> m_locks; // a deque: growing it never moves a lock
};
