// Prints how long a large project takes to save and to open (100,000 LEDs, 100
// clips, 4 scenes), the floor for opening (reading and parsing its files alone),
// opening it into a main window (offscreen) six times, each against the floor, and the
// peak memory. Run by hand;
// nothing is asserted.
#include "engine/drawing/animationsettingsjson.h"
#include "engine/files/projectdocument.h"
#include "projectfixture.h"
#include "testenv.h"
#include "engine/files/projectfolder.h"
#include "fakeplatform.h"
#include "mainwindow.h"
#include "recordingprompter.h"
#include "renderfixture.h"
#include "engine/files/safefile.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>


namespace {

constexpr int kColumns = 400;
constexpr int kLeds = 100000;
constexpr int kLedsPerUniverse = 170;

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
    const int rows = (kLeds + kColumns - 1) / kColumns;
    for (cv::Mat* layer : {&c.base, &c.line, &c.background})
        *layer = cv::Mat::zeros(rows * 10, kColumns * 10, CV_8UC3);
    return c;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir media;
    projectfixture::makeMedia(media.path());
    // A real video, so that its thumbnail is read as for a user's file.
    QFile::remove(media.path() + QStringLiteral("/clip.mp4"));
    renderfixture::writeTaggedVideo(media.path(), QStringLiteral("clip.mp4"), 25, 25, 1);

    project::Snapshot s = projectfixture::sample(media.path());
    s.patch = bigPatch();
    s.library.clear();
    s.clips.clear();
    for (int i = 0; i < 100; ++i) {
        s.library.append(projectfixture::clipItem(QStringLiteral("Clip %1").arg(i), i));
        project::Clip clip;
        clip.kind = pelk::SimpleColor;
        clip.settings.width = 50 + i;
        s.clips.append(clip);
    }
    while (s.scenes.size() < 4) {
        project::Scene scene = s.scenes.last();
        scene.objName = QStringLiteral("Display %1").arg(s.scenes.size());
        s.scenes.append(scene);
    }

    QTemporaryDir dir;
    QElapsedTimer timer;
    timer.start();
    const ProjectFolder::Outcome saved = ProjectFolder::save(dir.path(), QStringLiteral("big"), s);
    const qint64 saveMs = timer.elapsed();
    if (!saved.ok) {
        out << "save failed: " << saved.message << "\n";
        return 1;
    }

    timer.restart();
    const ProjectFolder::Opened opened = ProjectFolder::open(dir.path() + QStringLiteral("/big.kproj"));
    const qint64 openMs = timer.elapsed();
    if (!opened.ok || !ProjectDocument::same(opened.snapshot, s)) {
        out << "open failed: " << opened.message << "\n";
        return 1;
    }

    // The floor: the same files read and parsed, nothing else.
    auto floorOnce = [&]() -> qint64 {
        timer.restart();
        QByteArray bytes;
        project::Snapshot doc;
        safefile::readLimited(dir.path() + QStringLiteral("/big.kproj"), ProjectDocument::kMaxFileSize, &bytes, nullptr);
        ProjectDocument::fromText(bytes, doc, nullptr);
        for (int i = 0; i < 100; ++i) {
            pelk::AnimationSettings settings;
            safefile::readLimited(dir.path() + QStringLiteral("/Animations/%1.kmxa").arg(i),
                                  AnimationSettingsJson::kMaxFileSize, &bytes, nullptr);
            AnimationSettingsJson::fromText(bytes, settings, nullptr, nullptr);
        }
        patchfile::Content content;
        patchfile::load(dir.path() + QStringLiteral("/big.kpatch"), content);
        return timer.elapsed();
    };
    const qint64 floorMs = floorOnce();

    // Opening into a main window: reading as above, then the workspace emptied and
    // rebuilt (tiles with previews, blocks, scenes with renderers, the patch on the stage).
    QTemporaryDir docs;
    RecordingPrompter prompter; // no modal boxes; the messages are counted
    FakePlatform platform(docs.path());
    auto openInWindow = [&](const QString& kproj) -> qint64 {
        MainWindow window(platform.services());
        window.show();
        QCoreApplication::processEvents();
        timer.restart();
        const bool ok = window.OpenSelectedProject(kproj);
        const qint64 ms = timer.elapsed();
        return ok ? ms : -1;
    };
    // Six openings, each against a floor measured just before it (the first writes the
    // user's copy patch.png, the later ones find it unchanged).
    constexpr int kRuns = 6;
    QList<qint64> windowRuns, floorRuns;
    for (int run = 0; run < kRuns; ++run) {
        floorRuns << floorOnce();
        windowRuns << openInWindow(dir.path() + QStringLiteral("/big.kproj"));
    }
    const qint64 windowMs = windowRuns.first();
    // The same show without its patch: the patch editor's canvas layers are most of the rest.
    project::Snapshot noPatch = s;
    noPatch.patch.reset();
    noPatch.patchPanel.reset();
    QTemporaryDir dir2;
    ProjectFolder::save(dir2.path(), QStringLiteral("big"), noPatch);
    const qint64 noPatchMs = openInWindow(dir2.path() + QStringLiteral("/big.kproj"));
    if (windowRuns.contains(-1) || noPatchMs < 0) {
        out << "open into the window failed: " << prompter.messages.join(QLatin1Char('|')) << "\n";
        return 1;
    }

    out << "project with " << kLeds << " LEDs, 100 clips, 4 scenes\n";
    out << "save:  " << saveMs << " ms\n";
    out << "open:  " << openMs << " ms (read into a snapshot)\n";
    out << "open into the main window (first run): " << windowMs << " ms (messages shown: " << prompter.messages.size()
        << ")\n";
    out << "open into the main window without the patch: " << noPatchMs << " ms\n";
    out << "floor: " << floorMs << " ms (reading and parsing the files alone)\n";
    out << "open / floor: " << QString::number(floorMs > 0 ? double(openMs) / floorMs : 0, 'f', 2) << "\n";
    out << "window open / floor: " << QString::number(floorMs > 0 ? double(windowMs) / floorMs : 0, 'f', 2)
        << "\n";
    for (int run = 0; run < kRuns; ++run)
        out << "run " << run + 1 << ": window open " << windowRuns[run] << " ms, floor " << floorRuns[run]
            << " ms, window open / floor " << QString::number(double(windowRuns[run]) / std::max<qint64>(1, floorRuns[run]), 'f', 2)
            << "\n";
    out << "peak memory: " << QString::number(testenv::peakResidentMb(), 'f', 1) << " MB\n";
    return 0;
}
