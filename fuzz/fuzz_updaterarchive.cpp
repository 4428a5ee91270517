// The updater archive unpacked into a fresh folder, with a small size cap.
// Contract: a refused archive leaves the folder empty; an accepted one leaves only
// regular files and folders inside it (no links), whose names the name check
// accepts, and no more bytes than the cap. Nothing is ever written beside the
// folder.
#include "AnimationDataSave/updaterarchive.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

QTemporaryDir* base = nullptr;

int countEntries(const QString& dir)
{
    return int(QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler(quiet);
    base = new QTemporaryDir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString out = base->filePath(QStringLiteral("out"));
    QDir(out).removeRecursively();
    if (!QDir().mkpath(out))
        std::abort();
    UpdaterArchive::Limits limits;
    limits.maxTotalBytes = 1024 * 1024;
    limits.maxEntries = 256;
    const QByteArray archive(reinterpret_cast<const char*>(data), int(size));
    QString error;
    const bool ok = UpdaterArchive::extract(archive, out, limits, &error);

    if (countEntries(base->path()) != 1) // only "out" beside nothing
        std::abort();
    if (!ok) {
        if (error.isEmpty() || countEntries(out) != 0)
            std::abort();
        return 0;
    }
    qint64 total = 0;
    QDirIterator it(out, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        if (info.isSymLink() || !(info.isFile() || info.isDir()))
            std::abort();
        const QString relative = QDir(out).relativeFilePath(info.filePath());
        if (!UpdaterArchive::entryNameProblem(relative).isEmpty())
            std::abort();
        if (info.isFile())
            total += info.size();
    }
    if (total > limits.maxTotalBytes)
        std::abort();
    return 0;
}
