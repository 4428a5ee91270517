/*
 * The Linux UrlOpener, which hands only http and https pages to the desktop.
 */
#pragma once

#include "Platform/urlopener.h"

class LinuxUrlOpener : public UrlOpener {
public:
    bool openUrl(const QUrl& url) override;
};
