// Prints what opening a large patch into the patch editor costs: 100,000 LEDs on a
// canvas of 400 x 300 cells taken over by the editor as a project opening hands it
// over, once with the editor left hidden and once shown until the canvas has painted.
// Each case runs in a child process of its own, so that each peak memory is its own.
// Per case: the time to the end of the open (hidden) or to the canvas's first paint
// (shown), and the peak resident memory. Run a release tree on two cores:
//   taskset -c 6,7 build/release/tests/bench_patch
// Nothing is asserted.
#include "editorfixture.h"
#include "testenv.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTextStream>


namespace {

constexpr int kColumns = 400;
constexpr int kRows = 300;
constexpr int kLeds = 100000;
constexpr int kLedsPerUniverse = 170;
constexpr int kCell = 10;

patchfile::Content bigPatch()
{
    patchfile::Content c;
    pelk::Device d;
    d.deviceType = pelk::ArtNet;
    for (int first = 0; first < kLeds; first += kLedsPerUniverse) {
        pelk::Universe u;
        pelk::Fixture f;
        for (int i = first; i < qMin(kLeds, first + kLedsPerUniverse); ++i)
            f.LedPosInU.append(QPoint(i % kColumns, i / kColumns));
        u.TotalChannel_Size = qint64(f.LedPosInU.size()) * f.ch_Size;
        u.fixtures.append(f);
        d.universe.append(u);
    }
    d.deviceSize = d.universe.size();
    c.devices.append(d);
    for (cv::Mat* layer : {&c.base, &c.line, &c.background})
        *layer = cv::Mat::zeros(kRows * kCell, kColumns * kCell, CV_8UC3);
    // The LED squares, as the editor draws them.
    for (int i = 0; i < kLeds; ++i)
        c.base(cv::Rect((i % kColumns) * kCell + 2, (i / kColumns) * kCell + 2, kCell - 3, kCell - 3))
            .setTo(cv::Scalar(150, 150, 150));
    return c;
}

// Paint events of one widget, with the time of the first.
class FirstPaint : public QObject {
public:
    QElapsedTimer* timer = nullptr;
    qint64 at = -1;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && at < 0)
            at = timer->elapsed();
        return false;
    }
};

int runCase(bool show)
{
    QTextStream out(stdout);
    editortest::Editor editor;
    patchfile::Content content = bigPatch();
    const double before = testenv::peakResidentMb();
    LabelPatchDisplay_optimized& canvas = editor.canvas();
    QElapsedTimer timer;
    FirstPaint paint;
    paint.timer = &timer;
    canvas.installEventFilter(&paint);
    timer.start();
    if (!editor.window->takePatch(QStringLiteral("big.kpatch"), std::move(content))) {
        out << "the patch was refused\n";
        return 1;
    }
    const qint64 opened = timer.elapsed();
    qint64 ms = opened;
    if (show) {
        editor.window->resize(1400, 900);
        editor.window->show();
        QElapsedTimer wait;
        wait.start();
        while (paint.at < 0 && wait.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        ms = paint.at;
    }
    out << "case=" << (show ? "shown" : "hidden") << " ms=" << ms << " opened_ms=" << opened
        << " peak_mb=" << QString::number(testenv::peakResidentMb(), 'f', 1) << " before_mb=" << QString::number(before, 'f', 1)
        << " label_layer=" << (canvas.numberLayerDeferred() ? "deferred" : "drawn") << "\n";
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() > 2 && args[1] == QLatin1String("--case"))
        return runCase(args[2] == QLatin1String("shown"));

    QTextStream out(stdout);
    out << "patch of " << kLeds << " LEDs on " << kColumns << " x " << kRows << " cells, opened into the editor\n";
    QMap<QString, double> peak, ms;
    for (const QString& which : {QStringLiteral("hidden"), QStringLiteral("shown")}) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--case"), which});
        child.waitForFinished(300000);
        const QString line = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
        out << line << "\n";
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("ms=(\\d+) .*peak_mb=([0-9.]+)")).match(line);
        if (!m.hasMatch()) {
            out << "the " << which << " case failed\n";
            return 1;
        }
        ms[which] = m.captured(1).toDouble();
        peak[which] = m.captured(2).toDouble();
    }
    out << "peak memory shown / hidden: " << QString::number(peak["shown"] / peak["hidden"], 'f', 2)
        << " (target at most 1.5)\n";
    out << "time to the first paint: " << ms["shown"] << " ms (target at most 2000)\n";
    return 0;
}
