// Answers of the update server: the first 2 bytes split the input into the two
// answers of the version check, reduced and compared with the installed version.
// Contract: a reduced answer holds no "/" and no double quote; an answer that is
// no version never offers an update; the comparison of versions is antisymmetric;
// and only a server version or release above the installed one offers an update.
#include "AnimationDataSave/versioncheck.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const size_t cut = std::min<size_t>(data[0], size - 1);
    const QString first = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(cut));
    const QString second = QString::fromUtf8(reinterpret_cast<const char*>(data + 1 + cut), qsizetype(size - 1 - cut));

    const QString version = VersionCheck::reduceAnswer(first);
    const QString release = VersionCheck::reduceAnswer(second);
    for (const QString& reduced : {version, release})
        if (reduced.contains(QLatin1Char('/')) || reduced.contains(QLatin1Char('"')))
            std::abort();

    const VersionCheck::Installed installed = VersionCheck::parseLabel(QString::fromLatin1(VersionCheck::kInstalledLabel));
    const VersionCheck::Outcome outcome = VersionCheck::decide(installed, version, release);
    const auto theirs = VersionCheck::parseVersion(version);
    const auto ours = VersionCheck::parseVersion(installed.version);
    if (!ours)
        std::abort();
    if (!theirs && outcome != VersionCheck::Outcome::Failed)
        std::abort();
    if (VersionCheck::decide(installed, std::nullopt, release) != VersionCheck::Outcome::Failed)
        std::abort();
    if (theirs) {
        const int a = VersionCheck::compareParts(*theirs, *ours);
        if (a != -VersionCheck::compareParts(*ours, *theirs))
            std::abort();
        if (a > 0 && outcome != VersionCheck::Outcome::NewerAvailable)
            std::abort();
        if (a < 0 && outcome != VersionCheck::Outcome::NotNewer)
            std::abort();
        if (a == 0) {
            const auto theirRelease = VersionCheck::parseServerRelease(release);
            const auto ourRelease = VersionCheck::parseInstalledRelease(installed.release);
            const bool newer = theirRelease && ourRelease && VersionCheck::compareParts(*theirRelease, *ourRelease) > 0;
            if (newer != (outcome == VersionCheck::Outcome::NewerAvailable))
                std::abort();
        }
    }
    return 0;
}
