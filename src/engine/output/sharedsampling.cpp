#include "engine/output/sharedsampling.h"

#include <algorithm>
#include <utility>

SharedSampling::SharedSampling(LedSampler& sampler)
    : m_sampler(sampler)
{
}

SharedSampling::~SharedSampling()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable())
        m_thread.join();
}

void SharedSampling::start(int count)
{
    m_count = std::max(0, count);
    m_chunks = (m_count + kChunk - 1) / kChunk;
    m_ready = 0;
    m_shared = m_chunks >= kMinChunks;
    m_apart = m_sampler.paintsApart();
    if (m_chunks > m_capacity) {
        m_done = std::make_unique<std::atomic<bool>[]>(size_t(m_chunks));
        m_capacity = m_chunks;
    }
    for (int c = 0; c < m_chunks; ++c)
        m_done[c].store(false, std::memory_order_relaxed);
    m_taken.store(0, std::memory_order_relaxed);
    if (!m_shared)
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_frame;
        if (!m_thread.joinable())
            m_thread = std::thread([this] { run(); });
    }
    m_wake.notify_one();
}

void SharedSampling::sampleChunk(int c, bool paint)
{
    const int first = c * kChunk;
    const int last = std::min(m_count, first + kChunk);
    if (paint)
        m_sampler.sampleRange(first, last);
    else
        m_sampler.sampleColours(first, last);
}

void SharedSampling::paintChunk(int c)
{
    const int first = c * kChunk;
    m_sampler.paintRange(first, std::min(m_count, first + kChunk));
}

void SharedSampling::ensure(int end)
{
    const int need = std::min(m_chunks, (std::max(0, end) + kChunk - 1) / kChunk);
    while (m_ready < need) {
        if (!m_shared) {
            sampleChunk(m_ready++, true);
            continue;
        }
        const int c = m_ready;
        if (m_done[c].load(std::memory_order_acquire)) {
            if (!m_apart)
                paintChunk(c);
            ++m_ready;
            continue;
        }
        // Not written yet: the pass takes it, unless every chunk is taken already (then
        // the helper, coming from the end, has it).
        if (m_taken.fetch_add(1, std::memory_order_relaxed) < m_chunks) {
            sampleChunk(c, m_apart); // the pass's chunks are all before the helper's
            m_done[c].store(true, std::memory_order_release);
            continue;
        }
        // Every chunk is taken: the helper is on chunk c.
        waitForHelper(c);
    }
}

void SharedSampling::waitForHelper(int c)
{
    // Chunk c is the last the helper took (it takes them downwards, and every chunk is
    // taken), so once it is written the helper leaves the frame and notifies m_passed
    // under m_mutex: it cannot slip in between a reading of the flag here and the sleep.
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_hooks.passWaits && !m_done[c].load(std::memory_order_acquire))
        m_hooks.passWaits();
    m_passed.wait(lock, [this, c] { return m_done[c].load(std::memory_order_acquire); });
}

void SharedSampling::finish()
{
    ensure(m_count);
    if (!m_shared)
        return;
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_helperBusy) {
        // A helper that has not taken this frame yet must not take it any more.
        m_helperFrame = m_frame;
        return;
    }
    // Every chunk is written: the helper is only leaving its loop.
    m_passed.wait(lock, [this] { return !m_helperBusy; });
}

void SharedSampling::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || m_helperFrame != m_frame; });
        if (m_stop)
            return;
        m_helperFrame = m_frame;
        m_helperBusy = true;
        lock.unlock();
        // From the last chunk down, towards the pass.
        for (int c = m_chunks - 1; m_taken.fetch_add(1, std::memory_order_relaxed) < m_chunks; --c) {
            if (m_hooks.helperTook)
                m_hooks.helperTook(c);
            sampleChunk(c, m_apart);
            m_done[c].store(true, std::memory_order_release);
        }
        lock.lock();
        m_helperBusy = false;
        m_passed.notify_one(); // a pass waiting for the helper's last chunk, or in finish()
    }
}
