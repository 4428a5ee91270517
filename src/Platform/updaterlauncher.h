#pragma once
// Starts the updater executable as a process of its own, without arguments, that
// outlives this program (nothing waits for it or ends it). Tests install a
// launcher that records the call instead.

#include <QString>

class UpdaterLauncher {
public:
    virtual ~UpdaterLauncher() = default;

    // Starts program; false with *error set when it could not be started.
    virtual bool start(const QString& program, QString* error) = 0;

    // The launcher in use; never null. Safe to call from any thread once the
    // launcher has been installed (install before starting the updater thread).
    static UpdaterLauncher& current();
    // Installs l (not owned) and returns the previous one; nullptr restores the default.
    static UpdaterLauncher* install(UpdaterLauncher* l);

    // The updater's file name on this platform.
    static QString executableName();
};
