/*
 * Holds the backend chosen by install(), falling back to the platform's XDG backend when none is
 * installed.
 */
#include "Platform/autostartbackend.h"

#include "Platform/xdgautostart.h"

#include <QCoreApplication>

namespace {
AutoStartBackend* installed = nullptr;
} // namespace

AutoStartBackend& AutoStartBackend::current()
{
    if (installed)
        return *installed;
    // Built on first use, named after the application, and kept for the rest of the program.
    static XdgAutoStart platform(QCoreApplication::applicationName());
    return platform;
}

AutoStartBackend* AutoStartBackend::install(AutoStartBackend* b)
{
    AutoStartBackend* previous = installed;
    installed = b;
    return previous;
}
