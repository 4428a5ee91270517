#pragma once
// The program's version: the one place that spells it. The start window's label, the
// update check and the release-notes address, the about box and the release-notes
// heading all take it from here.

#include <QString>

// The version and the release ("012": the three digits of release 0.1.2).
#define TALUMOX_VERSION "1.3.0"
#define TALUMOX_RELEASE "012"

namespace appversion {

// "1.3.0-rv012", as every window shows it.
inline QString text()
{
    return QStringLiteral(TALUMOX_VERSION "-rv" TALUMOX_RELEASE);
}

} // namespace appversion
