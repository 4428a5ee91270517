/*
 * Sends the drawings' random numbers through a per-thread source. A Scope installs its own and
 * restores the enclosing scope's on destruction, so scopes must end in reverse order. Without one,
 * the global generator and std::rand are used.
 */
#include "engine/drawing/animationrandom.h"

#include <QRandomGenerator>

#include <cstdlib>
#include <memory>

namespace {
thread_local AnimationRandom::Scope* t_scope = nullptr;
thread_local const AnimationRandom::Source* t_source = nullptr;
}

AnimationRandom::Scope::Scope(Source source)
    : m_source(std::move(source))
    , m_previous(t_scope)
{
    t_scope = this;
    t_source = &m_source;
}

AnimationRandom::Scope::~Scope()
{
    t_scope = m_previous;
    t_source = m_previous ? &m_previous->m_source : nullptr;
}

int AnimationRandom::bounded(int n)
{
    const quint32 bound = n < 1 ? 1u : quint32(n);
    // The modulo keeps a source that ignores the bound inside 0..bound-1.
    if (t_source && *t_source)
        return int((*t_source)(bound) % bound);
    return int(QRandomGenerator::global()->bounded(bound));
}

int AnimationRandom::stdRand()
{
    if (t_source && *t_source)
        return int((*t_source)(quint32(RAND_MAX) + 1u) % (quint32(RAND_MAX) + 1u));
    return std::rand();
}

AnimationRandom::Source AnimationRandom::seeded(quint32 seed)
{
    auto generator = std::make_shared<QRandomGenerator>(seed);
    return [generator](quint32 bound) { return generator->bounded(bound); };
}
