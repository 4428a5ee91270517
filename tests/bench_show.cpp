// Prints how steadily a composed show plays: 1, 4 and 8 scenes, each composing a
// video block and a procedural clip into an 800 x 600 panel, at 25, 30 and 40 frames
// per second, through the stage, the timeline and the scene handlers the main window
// uses. Per case: the achieved frame period against the requested one, its standard
// deviation, the longest period, the GUI thread's and Qt's pooled threads' CPU time
// per second of play, and the process's CPU time while the show is paused. Each case
// is measured once every scene has shown a frame (decoders opened). Run a release tree:
//   build/release/tests/bench_show
// Nothing is asserted.
#include "composerfixture.h"
#include "renderfixture.h"

#include <QDir>
#include <QFile>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <opencv2/core/utils/logger.hpp>
#include <opencv2/videoio.hpp>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// CPU time of the calling thread, in seconds.
double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

// CPU time of Qt's pooled threads (image conversions, scaling), in seconds.
double pooledCpuSeconds()
{
    double total = 0;
    const long ticks = sysconf(_SC_CLK_TCK);
    for (const QString& tid : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(tid));
        if (!comm.open(QIODevice::ReadOnly) || !comm.readAll().startsWith("Thread (pooled)"))
            continue;
        QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(tid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 12)
            total += double(fields[11].toLongLong() + fields[12].toLongLong()) / double(ticks);
    }
    return total;
}

void runEvents(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Result {
    double requested = 0, mean = 0, sd = 0, worst = 0, guiBusyMsPerS = 0, poolBusyMsPerS = 0, pausedCpuPercent = 0;
    double warmUpMs = 0;
    int frames = 0;
};

Result play(const QString& video, int scenes, int fps, int seconds)
{
    ComposerFixture f;
    f.media->onAdd_VideoFile("show.avi", video, QIcon(), 4.0);
    f.pelkcore.animationType = pelk::Plasma;
    f.clips->onCreateVideoIcon();
    f.pelkcore.draggedItem = f.tile(0);
    f.timeline->onDroppedItem(QPoint(0, 0), nullptr);
    f.pelkcore.draggedItem = f.tile(1);
    f.timeline->onDroppedItem(QPoint(1, 0), nullptr);
    for (int s = 1; s < scenes; ++s)
        f.scenes->onBtnAddDisplayClicked(true);
    {
        ShowListGate::PauseScope pause(f.pelkcore.showGate);
        for (auto& layer : f.pelkcore.videoEditItems)
            layer.selectedWindowIndex.fill(0);
    }
    for (int s = 0; s < scenes; ++s)
        GraphViewPatch::of(f.pelkcore.lbl_Displays.at(s))->setGeometry(20 * s, 20 * s, 800, 600);
    f.stage->publishStage();

    std::mutex mutex;
    std::vector<Clock::time_point> stamps;
    stamps.reserve(size_t(fps * (seconds + 2)));
    f.player.setFrameOutput([&](const PlaybackFrame&) {
        std::lock_guard<std::mutex> lock(mutex);
        stamps.push_back(Clock::now());
        return OutputResult{};
    });
    f.pelkcore.FPS = fps;
    f.pelkcore.videoDelay = int(std::lround(1000.0 / fps));

    // Warm-up: until every scene has shown a frame after the start (its decoders
    // opened, its first frames decoded), at least 700 ms.
    std::array<std::atomic<int>, 16> shown{};
    std::vector<QMetaObject::Connection> watches;
    for (int s = 0; s < scenes; ++s)
        watches.push_back(QObject::connect(GraphViewPatch::of(f.pelkcore.lbl_Displays.at(s)), &GraphViewPatch::updateMScene,
                                           [&shown, s](const QString&) { ++shown[size_t(s)]; }));
    QElapsedTimer warm;
    warm.start();
    f.stage->btn_startStopClicked();
    runEvents(700);
    auto allShown = [&] {
        for (int s = 0; s < scenes; ++s)
            if (shown[size_t(s)].load() < 2)
                return false;
        return true;
    };
    while (!allShown() && warm.elapsed() < 20000)
        runEvents(20);
    runEvents(200);
    const double warmUpMs = double(warm.elapsed());
    for (const auto& c : watches)
        QObject::disconnect(c);
    {
        std::lock_guard<std::mutex> lock(mutex);
        stamps.clear();
    }
    const double gui0 = threadCpuSeconds();
    const double pool0 = pooledCpuSeconds();
    runEvents(seconds * 1000);
    const double busy = threadCpuSeconds() - gui0;
    const double poolBusy = pooledCpuSeconds() - pool0;
    std::vector<Clock::time_point> taken;
    {
        std::lock_guard<std::mutex> lock(mutex);
        taken = stamps;
    }
    f.stage->Pause_Video();
    runEvents(200);
    const double cpu0 = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    runEvents(2000);
    const double pausedCpu = (cpuSeconds() - cpu0) / (wall.nsecsElapsed() / 1e9);
    f.player.stopAndWait();

    Result r;
    r.requested = 1000.0 / fps;
    r.frames = int(taken.size());
    std::vector<double> periods;
    for (size_t i = 1; i < taken.size(); ++i)
        periods.push_back(std::chrono::duration<double, std::milli>(taken[i] - taken[i - 1]).count());
    if (!periods.empty()) {
        double sum = 0;
        for (double p : periods) {
            sum += p;
            r.worst = std::max(r.worst, p);
        }
        r.mean = sum / periods.size();
        double var = 0;
        for (double p : periods)
            var += (p - r.mean) * (p - r.mean);
        r.sd = std::sqrt(var / periods.size());
    }
    r.guiBusyMsPerS = 1000.0 * busy / seconds;
    r.poolBusyMsPerS = 1000.0 * poolBusy / seconds;
    r.warmUpMs = warmUpMs;
    r.pausedCpuPercent = 100.0 * pausedCpu;
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_ERROR);
    QTemporaryDir dir;
    // A moving gradient, 800 x 600, 4 s at 25 fps, written as Motion JPEG.
    const QString path = QDir(dir.path()).filePath("show.avi");
    {
        cv::VideoWriter writer(path.toStdString(), cv::CAP_FFMPEG, cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), 25,
                               cv::Size(800, 600));
        for (int k = 0; k < 100; ++k) {
            cv::Mat frame(600, 800, CV_8UC3);
            for (int y = 0; y < 600; ++y)
                frame.row(y).setTo(cv::Scalar((y + 3 * k) % 256, (2 * y + k) % 256, (k * 5) % 256));
            writer.write(frame);
        }
    }
    const int seconds = qEnvironmentVariableIntValue("BENCH_SECONDS") > 0 ? qEnvironmentVariableIntValue("BENCH_SECONDS") : 4;
    // BENCH_CASES=8x40,4x40 plays only those cases (scenes x fps).
    const QStringList only = qEnvironmentVariable("BENCH_CASES").split(QLatin1Char(','), Qt::SkipEmptyParts);
    QTextStream out(stdout);
    out << "scenes  fps  requested ms  achieved ms  error %  sd ms  worst ms  frames  GUI busy ms/s  pool busy ms/s"
           "  GUI+pool ms/s  paused CPU %  warm-up ms\n";
    for (int scenes : {1, 4, 8}) {
        for (int fps : {25, 30, 40}) {
            if (!only.isEmpty() && !only.contains(QStringLiteral("%1x%2").arg(scenes).arg(fps)))
                continue;
            const Result r = play(path, scenes, fps, seconds);
            out << QString::asprintf("%6d  %3d  %12.2f  %11.2f  %7.2f  %5.2f  %8.2f  %6d  %13.1f  %14.1f  %13.1f  %12.2f  %10.0f\n",
                                     scenes, fps, r.requested, r.mean, 100.0 * (r.mean - r.requested) / r.requested,
                                     r.sd, r.worst, r.frames, r.guiBusyMsPerS, r.poolBusyMsPerS,
                                     r.guiBusyMsPerS + r.poolBusyMsPerS, r.pausedCpuPercent, r.warmUpMs);
            out.flush();
        }
    }
    return 0;
}
