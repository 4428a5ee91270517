#pragma once
// The pause a drawing takes on its calling thread (the smooth line waits its
// speed setting in every frame). By default the thread sleeps; a Scope installs
// another wait for the current thread only: the preview thread's wait that a stop
// ends at once, or a test's recorder.

#include <functional>

class AnimationPause {
public:
    using Wait = std::function<void(int ms)>;

    // Waits ms milliseconds (nothing for 0 or less) with the thread's installed wait.
    static void pause(int ms);

    class Scope {
    public:
        explicit Scope(Wait wait);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Wait m_wait;
        const Wait* m_previous;
    };
};
