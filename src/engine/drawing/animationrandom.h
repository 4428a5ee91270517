#pragma once
// Where the drawings take their random numbers. By default the toolkit's
// process-wide generator (and the C library's rand() for the one drawing that
// uses it); a Scope installs another source for the current thread only, so a
// test can script the values and replay a drawing frame by frame.

#include <QtGlobal>

#include <functional>

class AnimationRandom {
public:
    // Returns a value in 0..bound-1 for a bound of at least 1.
    using Source = std::function<quint32(quint32 bound)>;

    // 0..n-1; a bound below 1 is taken as 1 (and so gives 0).
    static int bounded(int n);
    // The C library's rand() unless a scope is installed (then 0..RAND_MAX from its source).
    static int stdRand();

    // Installs source for the calling thread until the scope ends; scopes nest.
    class Scope {
    public:
        explicit Scope(Source source);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Source m_source;
        Scope* m_previous;
    };

    // A source drawing from a generator seeded with seed (deterministic).
    static Source seeded(quint32 seed);
};
