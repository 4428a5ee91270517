#pragma once
// The play flag of playback (PelkCore::videoPlay.PlayPause): an atomic bool whose
// every store wakes the playback waits on the show-list gate's condition variable,
// so the frame loop's render, pacing and pause waits see a change at once and never
// poll, whoever writes the flag.

#include "engine/model/showlistgate.h"

#include <atomic>

class PlayFlag {
public:
    explicit PlayFlag(ShowListGate& gate) : m_gate(gate) {}
    PlayFlag(const PlayFlag&) = delete;
    PlayFlag& operator=(const PlayFlag&) = delete;

    // Any thread.
    bool load() const { return m_value.load(); }
    explicit operator bool() const { return m_value.load(); }
    void store(bool playing)
    {
        m_value.store(playing);
        m_gate.wake();
    }
    PlayFlag& operator=(bool playing)
    {
        store(playing);
        return *this;
    }

private:
    ShowListGate& m_gate;
    std::atomic<bool> m_value{false};
};
