/*
 * Builds the five fakes once and hands the same shared objects to the program through services(),
 * so a test can inspect what the program did with them.
 */
#include "fakeplatform.h"

#include "testenv.h"

FakePlatform::FakePlatform(const QString& documentsPath)
    : documents(std::make_shared<FakeDocumentsFolder>(documentsPath)),
      launcher(std::make_shared<RecordingLauncher>()),
      urls(std::make_shared<RecordingUrlOpener>()),
      console(std::make_shared<CountingConsole>()),
      artNet(std::make_shared<LoopbackArtNetEndpoint>(testenv::freeUdpPort()))
{
}

PlatformServices FakePlatform::services() const
{
    PlatformServices s;
    s.documents = documents;
    s.launcher = launcher;
    s.urls = urls;
    s.console = console;
    s.artNet = artNet;
    return s;
}
