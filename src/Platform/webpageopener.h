#pragma once
// Opens a web page in the user's default browser. Tests install a handler that
// records the address instead.

#include <QUrl>

#include <functional>

namespace webpageopener {

using Handler = std::function<bool(const QUrl&)>;

// Hands url to the installed handler (by default QDesktopServices::openUrl).
bool open(const QUrl& url);
// Installs a handler; an empty one restores the default. GUI thread.
void setHandler(Handler handler);

} // namespace webpageopener
