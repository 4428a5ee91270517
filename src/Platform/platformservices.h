#pragma once
// The outside services the start window and the main window use, handed to them by
// main (the Linux ones) or by a test (fakes). Shared, so the copies the windows keep
// stay valid as long as any window does.

#include <memory>

class ArtNetEndpoint;
class Console;
class DocumentsFolder;
class ProcessLauncher;
class UrlOpener;

struct PlatformServices {
    std::shared_ptr<DocumentsFolder> documents;
    std::shared_ptr<ProcessLauncher> launcher;
    std::shared_ptr<UrlOpener> urls;
    std::shared_ptr<Console> console;
    std::shared_ptr<ArtNetEndpoint> artNet;

    // The services of this machine.
    static PlatformServices system();
};
