#pragma once
// The per-user folder TalumoxDoc in the user's Documents folder, which holds
// recent.json, vumsettings.json and the autosave.

#include <QString>

namespace userfolder {

// <Documents>/TalumoxDoc (the home folder stands in when there is no Documents folder).
QString path();
// path() + "/" + name
QString file(const QString& name);

} // namespace userfolder
