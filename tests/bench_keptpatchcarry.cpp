// Prints what a kept patch inside the autosave costs each close: the autosave of a
// project whose patch could not be loaded because its autosave.kpatch is missing, so
// that what is left of the patch (KPatch, KImages) is carried from the autosave being
// replaced into the new one, as the close's fill (CloseHandler::autosaveFill) does it.
// Cases: the patch's own files, 20,000 more empty pictures, and one sparse picture of
// 1 GiB. Per case: the wall time of each of three closes in a row, whether it was
// written, and the bytes the process wrote in it (write calls, /proc/self/io "wchar":
// a carry that copies nothing writes only the project and the preset). Run a release
// tree pinned to one core, e.g. `taskset -c 0 build/rel/tests/bench_keptpatchcarry`.
// Nothing is asserted.
#include "MainWindow/closehandler.h"
#include "engine/files/autosavefolder.h"
#include "engine/files/layercipher.h"
#include "engine/files/patchfile.h"
#include "projectfixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// The bytes this process has passed to write calls so far.
qint64 bytesWritten()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("wchar:"))
            return line.mid(6).trimmed().toLongLong();
    return 0;
}

bool makeFile(const QString& path, qint64 size)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.resize(size);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QByteArray key = layercipher::keyFromPassPhrase(layercipher::passPhrase());
    struct Case {
        const char* label;
        int pictures;
        qint64 sparse;
    };
    const Case cases[] = {{"the patch's own files", 0, 0},
                          {"20,000 empty pictures", 20000, 0},
                          {"a sparse 1 GiB picture", 0, 1LL << 30}};
    for (const Case& c : cases) {
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("AutoSave"));
        // The autosave as a close wrote it, with its patch; then the patch file goes.
        const QString patchFile = folder + QStringLiteral("/autosave.kpatch");
        if (!patchfile::save(patchFile, projectfixture::patch(4), key).ok || !QFile::remove(patchFile)) {
            std::printf("cannot make the autosave in %s\n", qPrintable(folder));
            return 1;
        }
        QDir().mkpath(folder + QStringLiteral("/KImages"));
        bool made = true;
        for (int n = 0; n < c.pictures; ++n)
            made = made && makeFile(folder + QStringLiteral("/KImages/") + patchfile::imageFileName(1000 + n), 0);
        if (c.sparse > 0)
            made = made && makeFile(folder + QStringLiteral("/KImages/") + patchfile::imageFileName(999), c.sparse);
        if (!made) {
            std::printf("cannot make the pictures in %s\n", qPrintable(folder));
            return 1;
        }
        project::Snapshot snapshot;
        snapshot.patchPanel = QRect(10, 20, 300, 200);
        AutoSaveFolder autosave(folder);
        std::printf("%-24s", c.label);
        for (int close = 0; close < 3; ++close) {
            const qint64 before = bytesWritten();
            QElapsedTimer timer;
            timer.start();
            QString error;
            const bool ok = autosave.replace(
                CloseHandler::autosaveFill(snapshot, false, false, QString(), folder, QStringLiteral("autosave.kpatch")),
                &error);
            const qint64 ms = timer.elapsed();
            std::printf(" %6lld ms %-7s %9.3f MB written |", static_cast<long long>(ms), ok ? "written," : "FAILED,",
                        double(bytesWritten() - before) / (1024.0 * 1024.0));
            std::fflush(stdout);
            if (!ok)
                std::fprintf(stderr, "%s\n", qPrintable(error));
        }
        std::printf("\n");
    }
    return 0;
}
