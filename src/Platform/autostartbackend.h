#pragma once
// Starting the program at log-on. The program uses the platform's backend; tests
// install one of their own. Only the current user's log-on is changed, and no
// elevation is asked for.

#include <QString>

class AutoStartBackend {
public:
    enum class Result { Ok, Declined, Failed };

    virtual ~AutoStartBackend() = default;
    // Makes the log-on start the executable at exe (an absolute path).
    virtual Result enable(const QString& exe) = 0;
    virtual Result disable() = 0;
    virtual bool isEnabled() const = 0;
    // What went wrong in the last enable() or disable() that did not give Ok.
    virtual QString lastError() const = 0;

    // The backend in use: the platform's until another is installed.
    static AutoStartBackend& current();
    // Installs b (not owned) and returns the previous one; nullptr restores the default.
    static AutoStartBackend* install(AutoStartBackend* b);
};
