#include "Platform/linuxurlopener.h"

#include <QDesktopServices>

bool LinuxUrlOpener::openUrl(const QUrl& url)
{
    // Only web pages: a link that names a local file or program is never opened.
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
        return false;
    return QDesktopServices::openUrl(url);
}
