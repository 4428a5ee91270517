/*
 * Fills PlatformServices with the Linux implementation of every service, each a fresh shared
 * object.
 */
#include "Platform/platformservices.h"

#include "Platform/linuxartnetendpoint.h"
#include "Platform/linuxconsole.h"
#include "Platform/linuxdocumentsfolder.h"
#include "Platform/linuxprocesslauncher.h"
#include "Platform/linuxurlopener.h"

PlatformServices PlatformServices::system()
{
    PlatformServices services;
    services.documents = std::make_shared<LinuxDocumentsFolder>();
    services.launcher = std::make_shared<LinuxProcessLauncher>();
    services.urls = std::make_shared<LinuxUrlOpener>();
    services.console = std::make_shared<LinuxConsole>();
    services.artNet = std::make_shared<LinuxArtNetEndpoint>();
    // Returned by value; its copies share the same objects through their shared pointers.
    return services;
}
