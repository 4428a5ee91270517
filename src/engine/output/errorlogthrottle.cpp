/*
 * Carries out the throttle: due() keeps, per code, the time of the last line and the failures
 * swallowed since, and log() writes the line through qDebug.
 */
#include "engine/output/errorlogthrottle.h"

#include <QDebug>
#include <QElapsedTimer>

ErrorLogThrottle::ErrorLogThrottle(Clock clock, qint64 intervalMs) : m_clock(std::move(clock)), m_intervalMs(intervalMs)
{
    if (!m_clock) {
        // Without an injected clock, a timer started at construction is used. The shared_ptr keeps
        // it alive inside the stored lambda.
        auto timer = std::make_shared<QElapsedTimer>();
        timer->start();
        m_clock = [timer] { return timer->elapsed(); };
    }
}

bool ErrorLogThrottle::due(int code, int& repeats)
{
    const qint64 now = m_clock();
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_states.find(code);
    if (it == m_states.end()) {
        m_states.emplace(code, State{now, 0});
        repeats = 0;
        return true;
    }
    State& s = it->second;
    // For example, with interval 1000 and the last line at 5000: at 5400 the failure is swallowed;
    // at 6000 a line is due with the count, and the count starts again.
    if (now - s.lastMs < m_intervalMs) {
        ++s.suppressed;
        return false;
    }
    repeats = s.suppressed;
    s = State{now, 0};
    return true;
}

void ErrorLogThrottle::log(const QString& text, int repeats)
{
    if (repeats > 0)
        qDebug().noquote() << text << QStringLiteral("(%1 more since the last report)").arg(repeats);
    else
        qDebug().noquote() << text;
}
