// Prints what opening a patch file costs on the thread that opens it (the GUI's, at a
// project's opening or the editor's Open): patch files of a quarter, a half and the
// whole of the largest document the program writes (every canvas cell an LED in a
// fixture of its own, every number at its widest), and files of zeros past the
// budget (400 MB and 1.9 GB, sparse). Per case: the file's size, the wall time of
// patchfile::load, its outcome, and the peak resident memory after it (the peak only
// grows, so a case that needs memory shows as a step). Run a release tree on two
// cores, e.g. `taskset -c 0,1 build/rel/tests/bench_patchfile`; an argument "small"
// leaves out the 1.9 GB file. Nothing is asserted.
#include "engine/files/layercipher.h"
#include "engine/files/patchfile.h"
#include "projectfixture.h"
#include "testenv.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>


#include <cstdio>
#include <limits>

namespace {

patchfile::Content widePatch(int universes)
{
    patchfile::Content c;
    pelk::Device d;
    d.deviceType = pelk::ArtNet;
    d.deviceSize = 9999;
    d.DeviceNo = std::numeric_limits<int>::max();
    const pelk::Universe u = projectfixture::widestUniverse();
    for (int i = 0; i < universes; ++i)
        d.universe.append(u);
    c.devices.append(d);
    for (cv::Mat* layer : {&c.base, &c.line, &c.background})
        *layer = cv::Mat::zeros(patchfile::MaxLayerSize, CV_8UC3);
    return c;
}

void openAndPrint(const char* label, const QString& path)
{
    const double mb = QFile(path).size() / (1024.0 * 1024.0);
    patchfile::Content content;
    QElapsedTimer timer;
    timer.start();
    const patchfile::Outcome opened = patchfile::load(path, content);
    const qint64 ms = timer.elapsed();
    std::printf("%-28s %8.1f MB %8lld ms %9.1f MB/s  %-8s peak %7.1f MB\n", label, mb, static_cast<long long>(ms),
                ms > 0 ? mb * 1000.0 / ms : 0.0, opened.ok ? "opened" : "refused", testenv::peakResidentMb());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const bool small = app.arguments().contains(QStringLiteral("small"));
    const QByteArray key = layercipher::keyFromPassPhrase(layercipher::passPhrase());
    QTemporaryDir root;
    // 1,412 universes of 85 fixtures hold one LED on each of the canvas's 120,000 cells.
    constexpr int largest = (120000 + 84) / 85;
    for (const int universes : {largest / 4, largest / 2, largest}) {
        const QString path = root.filePath(QStringLiteral("w%1/w.kpatch").arg(universes));
        const patchfile::Outcome saved = patchfile::save(path, widePatch(universes), key);
        if (!saved.ok) {
            std::printf("%d universes not saved: %s\n", universes, qPrintable(saved.message));
            return 1;
        }
        openAndPrint(qPrintable(QStringLiteral("%1 universes").arg(universes)), path);
    }
    // Zeros past the budget, in place of a saved patch's file.
    QList<qint64> zeros{400LL * 1000 * 1000};
    if (!small)
        zeros << 1900LL * 1000 * 1000;
    for (const qint64 bytes : zeros) {
        const QString path = root.filePath(QStringLiteral("z%1/z.kpatch").arg(bytes));
        if (!patchfile::save(path, widePatch(1), key).ok || !QFile::resize(path, 0) || !QFile::resize(path, bytes)) {
            std::printf("cannot make %s\n", qPrintable(path));
            return 1;
        }
        openAndPrint(qPrintable(QStringLiteral("zeros, %1 MB").arg(bytes / 1000000)), path);
    }
    return 0;
}
