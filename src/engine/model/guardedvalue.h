#pragma once
// A value that one thread replaces while others read it whole: every access copies
// under a small mutex. For values that cannot be std::atomic (strings, lists).

#include <mutex>
#include <utility>

template <class T>
class GuardedValue {
public:
    GuardedValue() = default;
    explicit GuardedValue(T value) : m_value(std::move(value)) {}
    GuardedValue(const GuardedValue&) = delete;
    GuardedValue& operator=(const GuardedValue&) = delete;

    T load() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_value;
    }
    void store(T value)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::swap(m_value, value);
        // the old value is destroyed outside the lock, when `value` goes out of scope
    }

private:
    mutable std::mutex m_mutex;
    T m_value{};
};
