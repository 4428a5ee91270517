// Prints how long the start window (with the main window inside) takes to build, how
// long Create takes until the main window is on screen, and how late the GUI thread
// answers a timer while playback runs four scenes' worth of layers. Run by hand (a
// release tree, inside tools/netns-run); nothing is asserted.
#include "AnimationDataSave/openwindow.h"
#include "VideoPlayer/medialibraryedits.h"
#include "VideoPlayer/videoblockwindow.h"
#include "VideoPlayer/videoiconclass.h"
#include "engine/playback/videoplayerthread.h"
#include "VideoPlayer/videoplayerwindow.h"
#include "fakeplatform.h"
#include "engine/model/pelkcore.h"
#include "recordingprompter.h"
#include "MainWindow/timelinehandlers.h"
#include "renderfixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <vector>

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("windows"));
    QTextStream out(stdout);
    QTemporaryDir dir;
    RecordingPrompter prompter;
    FakePlatform platform(dir.path());

    QElapsedTimer t;
    t.start();
    OpenWindow start(platform.services());
    start.show();
    QTest::qWaitForWindowExposed(&start);
    out << "start window built and shown: " << t.elapsed() << " ms\n";

    QTest::mouseClick(start.findChild<QPushButton*>(QStringLiteral("pushButton")), Qt::LeftButton);
    start.findChild<QLineEdit*>(QStringLiteral("txt_ProjectName"))->setText(QStringLiteral("Bench"));
    start.findChild<QLineEdit*>(QStringLiteral("txt_Directory"))->setText(dir.path());
    t.restart();
    QTest::mouseClick(start.findChild<QPushButton*>(QStringLiteral("btn_Create")), Qt::LeftButton);
    QTest::qWaitForWindowExposed(&start.mw);
    out << "Create until the main window is on screen: " << t.elapsed() << " ms\n";

    // Playback with a video on each of the two layers.
    MainWindow& mw = start.mw;
    PelkCore& pelkcore = *mw.pelkcore;
    const QString video = renderfixture::writeTaggedVideo(dir.path(), QStringLiteral("v.avi"), 250, 25, 200);
    MediaLibraryEdits::addVideoFile(pelkcore, QStringLiteral("v.avi"), video, QIcon(), 10);
    pelkcore.draggedItem = pelkcore.videoFiles.last().fileClass;
    for (int layer = 0; layer < 2; ++layer) {
        VideoBlockWindow* block = pelkcore.videoEditItems[layer].blockWindows[0];
        emit block->droppedItem(QPoint(layer, 0), nullptr);
        emit block->MouseClicked(QPoint(layer, 0));
    }
    QTest::mouseClick(mw.videoDisplay->findChild<QPushButton*>(QStringLiteral("btn_StartStop")), Qt::LeftButton);

    // A 10 ms timer for three seconds: how late each tick comes.
    std::vector<qint64> late;
    QElapsedTimer clock;
    clock.start();
    qint64 expected = 10;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        late.push_back(std::max<qint64>(0, clock.elapsed() - expected));
        expected = clock.elapsed() + 10;
    });
    tick.start(10);
    QTest::qWait(3000);
    tick.stop();
    std::sort(late.begin(), late.end());
    if (!late.empty())
        out << "GUI timer lateness while playing (" << late.size() << " ticks): median " << late[late.size() / 2]
            << " ms, 99th percentile " << late[late.size() * 99 / 100] << " ms, worst " << late.back() << " ms\n";
    mw.videoPlayer_th->stopAndWait();

    // Adding layers of two blocks in batches, as opening a project does: the time per
    // layer should stay flat as the timeline grows.
    TimelineHandlers& timeline = mw.timelineHandlers();
    for (int batchSize : {1000, 2000, 4000}) {
        t.restart();
        {
            const TimelineHandlers::Batch batch(timeline);
            for (int i = 0; i < batchSize; ++i) {
                timeline.ADD_VIDEOEDITLAYER();
                const int layer = pelkcore.videoEditItems.size() - 1;
                timeline.ADD_BLOCKONLAYER(layer);
                timeline.ADD_BLOCKONLAYER(layer);
            }
        }
        const qint64 ms = t.elapsed();
        out << batchSize << " layers of two blocks added (timeline now " << pelkcore.videoEditItems.size()
            << " layers): " << ms << " ms, " << QString::number(double(ms) * 1000 / batchSize, 'f', 1)
            << " us per layer\n";
    }
    return 0;
}
