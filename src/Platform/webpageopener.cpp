/*
 * Keeps one function-local handler and calls it instead of QDesktopServices whenever one is set.
 */
#include "Platform/webpageopener.h"

#include <QDesktopServices>

namespace {
webpageopener::Handler& installed()
{
    static webpageopener::Handler handler;
    return handler;
}
} // namespace

namespace webpageopener {

bool open(const QUrl& url)
{
    // An empty std::function tests false, which selects the desktop default.
    if (installed())
        return installed()(url);
    return QDesktopServices::openUrl(url);
}

void setHandler(Handler handler)
{
    installed() = std::move(handler);
}

} // namespace webpageopener
