#pragma once
// Opens a web page in the user's browser.

#include <QUrl>

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // True when the page was handed to the browser.
    virtual bool openUrl(const QUrl& url) = 0;
};
