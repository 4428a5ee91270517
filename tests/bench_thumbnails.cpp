// Prints the time and the peak memory of filling the media library and the timeline
// with large videos and many blocks, each case in a process of its own (the peak is
// per process):
//   import      40 full-HD videos imported through the library's import command
//   library     a project whose library names one full-HD video 500 times
//   blocks      a project of the block budget's blocks on that video (the library
//               names it once)
//   empty       a project of the block budget's empty blocks
//   budget      a project at every count budget of the reader: its library items (one
//               video), layers, blocks (on the video), scenes and swatches
// "busy" is the time from the command until every thumbnail is in (the window answers
// nothing meanwhile but the thumbnails' events). Run by hand; nothing is asserted.
// Argument: a case name to run only that case in this process.
#include "engine/files/projectdocument.h"
#include "engine/files/projectfolder.h"
#include "engine/model/pelkcore.h"
#include "fakeplatform.h"
#include "mainwindow.h"
#include "recordingprompter.h"
#include "renderfixture.h"
#include "testenv.h"
#include "VideoPlayer/scrollarea_forvideofiles.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>

#include <opencv2/imgproc.hpp>


namespace {

const QStringList kCases{QStringLiteral("import"), QStringLiteral("library"), QStringLiteral("blocks"),
                         QStringLiteral("empty"), QStringLiteral("budget")};

double residentMb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * 4096 / (1024.0 * 1024.0) : 0;
}

// A few frames of a full-HD video, each a gradient with its own tag.
QString fullHd(const QString& dir, const QString& name, int tag)
{
    return renderfixture::writeVideo(dir, name, 3, 25, QSize(1920, 1080), [tag](cv::Mat& frame, int k) {
        cv::rectangle(frame, cv::Rect(0, 0, 960, 1080), cv::Scalar(tag % 256, k * 40, 200), cv::FILLED);
    });
}

project::LibraryItem videoItem(const QString& name, const QString& path)
{
    project::LibraryItem item;
    item.fileName = name;
    item.filePath = path;
    return item;
}

project::Block videoBlock(const QString& path, QPoint mpos)
{
    project::Block b;
    b.path = path;
    b.title = QStringLiteral("hd.avi");
    b.duration = 0.12;
    b.endTime = 0.12;
    b.mpos = mpos;
    return b;
}

// `blocks` blocks over `layers` layers, on `path` ("-1": empty), one scene.
void addTimeline(project::Snapshot& s, int layers, int blocks, const QString& path)
{
    for (int l = 0; l < layers; ++l) {
        project::Layer layer;
        const int count = blocks / layers + (l < blocks % layers ? 1 : 0);
        for (int b = 0; b < count; ++b) {
            project::Block block = path == QLatin1String("-1") ? project::Block() : videoBlock(path, QPoint(l, b));
            block.mpos = QPoint(l, b);
            layer.blocks.append(block);
        }
        layer.currDisplayIndex = 0;
        layer.selectedWindowIndex = QVector<int>(1, -1); // the first scene only: every layer x scene would pass the entry budget
        s.layers.append(layer);
    }
}

void addScenes(project::Snapshot& s, int count)
{
    for (int i = 0; i < count; ++i) {
        project::Scene sc;
        sc.objName = QStringLiteral("Display %1").arg(i);
        sc.lblText = QStringLiteral("Scene %1").arg(i + 1);
        sc.lblObjName = QStringLiteral("lbl_Display %1").arg(i);
        sc.btnObjectName = QStringLiteral("btn_startStop");
        sc.geometry = QRect(10 + i % 16 * 20, 20 + i / 16 * 20, 160, 90);
        s.scenes.append(sc);
    }
}

project::Snapshot projectFor(const QString& name, const QString& video)
{
    project::Snapshot s;
    // BENCH_BLOCKS sets the blocks of the "blocks" and "empty" cases (the budget unless set;
    // more are refused by the reader).
    const int blocks = qEnvironmentVariableIsSet("BENCH_BLOCKS") ? qEnvironmentVariableIntValue("BENCH_BLOCKS")
                                                                 : ProjectDocument::kMaxBlocks;
    if (name == QLatin1String("library")) {
        addScenes(s, 1);
        for (int i = 0; i < 500; ++i)
            s.library.append(videoItem(QStringLiteral("hd %1.avi").arg(i), video));
    } else if (name == QLatin1String("blocks")) {
        addScenes(s, 1);
        s.library.append(videoItem(QStringLiteral("hd.avi"), video));
        addTimeline(s, 20, blocks, video);
    } else if (name == QLatin1String("empty")) {
        addScenes(s, 1);
        addTimeline(s, 20, blocks, QStringLiteral("-1"));
    } else if (name == QLatin1String("budget")) {
        addScenes(s, ProjectDocument::kMaxScenes);
        for (int i = 0; i < ProjectDocument::kMaxLibraryItems; ++i)
            s.library.append(videoItem(QStringLiteral("hd %1.avi").arg(i), video));
        addTimeline(s, ProjectDocument::kMaxLayers, ProjectDocument::kMaxBlocks, video);
        for (int i = 0; i < ProjectDocument::kMaxSwatches; ++i)
            s.swatches.append(QColor(i % 256, 0, 0));
    }
    return s;
}

int runCase(const QString& name, QTextStream& out)
{
    QTemporaryDir media;
    QTemporaryDir docs;
    QTemporaryDir projectDir;
    RecordingPrompter prompter;
    FakePlatform platform(docs.path());
    MainWindow window(platform.services());
    window.show();
    QCoreApplication::processEvents();
    ScrollArea_forVideoFiles* area = window.pelkcore->scrArea_VideoFiles;

    QStringList videos;
    const int videoCount = name == QLatin1String("import") ? 40 : 1;
    for (int i = 0; i < videoCount; ++i)
        videos << fullHd(media.path(), QStringLiteral("hd%1.avi").arg(i), i);
    if (videos.contains(QString())) {
        out << name << ": the videos could not be written\n";
        return 1;
    }
    QString kproj;
    if (name != QLatin1String("import")) {
        const project::Snapshot s = projectFor(name, videos.first());
        const ProjectFolder::Outcome saved = ProjectFolder::save(projectDir.path(), QStringLiteral("bench"), s);
        if (!saved.ok) {
            out << name << ": save failed: " << saved.message << "\n";
            return 1;
        }
        kproj = projectDir.path() + QStringLiteral("/bench.kproj");
    }
    const double residentBefore = residentMb();

    QElapsedTimer timer;
    timer.start();
    qint64 commandMs = 0;
    if (name == QLatin1String("import")) {
        auto* import = window.findChild<QPushButton*>(QStringLiteral("btn_ImportVideo"));
        if (!import) {
            out << name << ": no import button\n";
            return 1;
        }
        for (const QString& video : std::as_const(videos)) {
            prompter.fileAnswers.enqueue(video);
            import->click();
        }
        commandMs = timer.elapsed();
    } else {
        if (!window.OpenSelectedProject(kproj)) {
            out << name << ": open failed: " << prompter.messages.join(QLatin1Char('|')) << "\n";
            return 1;
        }
        commandMs = timer.elapsed();
    }
    while (area && area->pendingProbes() > 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QCoreApplication::processEvents();
    const qint64 busyMs = timer.elapsed();

    out << QStringLiteral("%1: command %2 ms, busy %3 ms, resident +%4 MB, peak %5 MB, tiles %6, messages %7\n")
               .arg(name, -8)
               .arg(commandMs)
               .arg(busyMs)
               .arg(residentMb() - residentBefore, 0, 'f', 1)
               .arg(testenv::peakResidentMb(), 0, 'f', 1)
               .arg(window.pelkcore->videoFiles.size())
               .arg(prompter.messages.size());
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments().mid(1);
    if (!args.isEmpty())
        return runCase(args.first(), out);
    // Each case in a fresh process, so that each peak is its own.
    int failed = 0;
    for (const QString& name : kCases) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {name});
        child.waitForFinished(-1);
        failed += child.exitCode() != 0 || child.exitStatus() != QProcess::NormalExit;
    }
    return failed;
}
