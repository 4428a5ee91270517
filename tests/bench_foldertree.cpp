// Prints the time and the memory the removal of a deep tree takes: a chain of folders
// 3,000 and 4,000 deep with names of 255 bytes (a leftover of a save or an autosave
// that a crash left deep), removed as the program removes its own folders
// (OwnFolder::removeFolder). The tree is made under /dev/shm when there is one, so
// that the disk's own time for each rmdir does not hide the walk's. For each: the
// wall time of the removal and the process's peak memory before and after it (the
// peak only grows, so a removal that needs memory shows as a step).
// Run by hand, e.g. pinned to two cores (`taskset -c 0,1`); nothing is asserted.
#include "engine/files/ownfolder.h"
#include "foldertree.h"
#include "testenv.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>

namespace {

// The shared peak in KB, as this benchmark has always printed it.
long peakKb() { return std::lround(testenv::peakResidentMb() * 1024); }

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    std::printf("deep trees under %s, names of 255 bytes\n", qPrintable(base));
    for (const int depth : {3000, 4000}) {
        QTemporaryDir root(base + QStringLiteral("/bench_foldertree-XXXXXX"));
        const QString leftover = root.filePath(QStringLiteral("leftover"));
        if (!QDir().mkpath(leftover) || !foldertree::makeLongChain(leftover, depth, 255)) {
            std::printf("%d deep: the tree could not be made\n", depth);
            return 1;
        }
        const long before = peakKb();
        QElapsedTimer timer;
        timer.start();
        QString error;
        const bool removed = OwnFolder::removeFolder(leftover, &error);
        const qint64 ms = timer.elapsed();
        std::printf("%d deep: %s in %lld ms, peak memory %ld KB before, %ld KB after (+%ld KB)\n", depth,
                    removed ? "removed" : qPrintable(QStringLiteral("not removed (%1)").arg(error)),
                    static_cast<long long>(ms), before, peakKb(), peakKb() - before);
    }
    return 0;
}
