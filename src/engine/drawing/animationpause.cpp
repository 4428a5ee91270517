/*
 * Sends each drawing's pause through a per-thread wait: a Scope installs its wait and restores the
 * previous one when destroyed; without one, the thread sleeps.
 */
#include "engine/drawing/animationpause.h"

#include <QThread>

namespace {
thread_local const AnimationPause::Wait* t_wait = nullptr;
}

void AnimationPause::pause(int ms)
{
    if (ms <= 0)
        return;
    if (t_wait && *t_wait)
        (*t_wait)(ms);
    else
        QThread::msleep(ulong(ms));
}

AnimationPause::Scope::Scope(Wait wait) : m_wait(std::move(wait)), m_previous(t_wait)
{
    t_wait = &m_wait;
}

AnimationPause::Scope::~Scope()
{
    t_wait = m_previous;
}
