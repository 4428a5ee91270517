#pragma once
// Keeps a repeating failure from flooding the log: each kind of failure (a code) is
// logged when it first happens and then at most once per interval, with the number
// of times it happened since its last line. Any thread; the bookkeeping is locked,
// and only a failure takes the lock.

#include <QString>

#include <functional>
#include <map>
#include <mutex>

class ErrorLogThrottle {
public:
    // Milliseconds of a monotonic clock (tests inject their own).
    using Clock = std::function<qint64()>;

    explicit ErrorLogThrottle(Clock clock = Clock(), qint64 intervalMs = 1000);

    // Counts one failure of kind `code`. True when a line is due now; `repeats` then
    // holds the failures of that kind not logged since its last line.
    bool due(int code, int& repeats);

    // Logs text() (with the repeat count) when a line is due; text is built only then.
    template <class Text>
    void report(int code, Text text)
    {
        int repeats = 0;
        if (due(code, repeats))
            log(text(), repeats);
    }

private:
    static void log(const QString& text, int repeats);
    struct State {
        qint64 lastMs = 0;
        int suppressed = 0;
    };
    Clock m_clock;
    qint64 m_intervalMs;
    std::mutex m_mutex;
    std::map<int, State> m_states;
};
