#pragma once
// The per-user folder TalumoxDoc in the user's writable Documents location, and
// the program folder (the running executable's), both overridable for tests.

#include <QString>

namespace userfolder {

// <Documents>/TalumoxDoc (no trailing slash); $HOME/TalumoxDoc when the system
// names no Documents folder.
QString docFolder();
// docFolder() + "/" + name.
QString docFile(const QString& name);
// Creates docFolder() with its parents when missing; false when that fails.
bool ensureDocFolder();

// The folder of the running executable, or the one set with setProgramFolder.
QString programFolder();
// Tests: a folder to use as the program folder; empty restores the real one.
void setProgramFolder(const QString& folder);

} // namespace userfolder
