// Opening a project into the main window: a saved show comes back whole in a fresh
// window and saves to the same project again; refused files leave the workspace as
// it was; missing media are reported and kept with their paths; the Open Project and Open Patch
// commands; the auto start's preset and play; opening while scenes play.

#include "AnimationDataSave/networkadapterexplorer.h"
#include "MainWindow/patchcommands.h"
#include "MainWindow/projectcommands.h"
#include "engine/model/canvaslayers.h"
#include "Patch/canvasview.h"
#include "Patch/labelpatchdisplay_optimized.h"
#include "Patch/mainpatchwindow.h"
#include "VideoPlayer/medialibraryedits.h"
#include "engine/playback/scenerenderers.h"
#include "engine/playback/videoplayerthread.h"
#include "engine/model/stagegeometry.h"
#include "VideoPlayer/videoblockwindow.h"
#include "VideoPlayer/videoiconclass.h"
#include "VideoPlayer/videoplayerwindow.h"
#include "engine/files/autosavefolder.h"
#include "fakeplatform.h"
#include "mainwindow.h"
#include "engine/files/outputpreset.h"
#include "engine/model/pelkcore.h"
#include "engine/files/projectdocument.h"
#include "projectfixture.h"
#include "engine/files/projectfolder.h"
#include "recordingprompter.h"
#include "renderfixture.h"
#include "testenv.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <memory>

#include <unistd.h>

Q_DECLARE_METATYPE(project::Snapshot)

namespace {

std::atomic<int> blackBlockLogs{0};
void countBlackBlockLogs(QtMsgType, const QMessageLogContext&, const QString& text)
{
    if (text.contains(QLatin1String("plays black")))
        ++blackBlockLogs;
}

const QString PlayText = QStringLiteral("\u25B6");

// A main window as the start screen shows it.
struct Workspace {
    explicit Workspace(const QString& docs) : platform(docs)
    {
        window = std::make_unique<MainWindow>(platform.services());
        window->show();
    }
    project::Snapshot snapshot() const { return window->projectCommands().snapshot(); }
    QPushButton* playButton() const
    {
        return testenv::part<QPushButton>(window->videoDisplay, "btn_StartStop");
    }

    FakePlatform platform;
    std::unique_ptr<MainWindow> window;
};

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString describe(const project::Snapshot& s)
{
    return QString::fromUtf8(ProjectDocument::toText(s));
}

// What the window's stage derives itself (labels, zoom-free records) taken from the
// opened show; everything else must be as saved.
project::Snapshot expectedAfterOpen(project::Snapshot saved, const project::Snapshot& opened)
{
    for (int i = 0; i < saved.scenes.size() && i < opened.scenes.size(); ++i) {
        saved.scenes[i].lblText = opened.scenes[i].lblText;
        saved.scenes[i].lblObjName = opened.scenes[i].lblObjName;
        saved.scenes[i].btnObjectName = opened.scenes[i].btnObjectName;
    }
    saved.stageItems = opened.stageItems;
    return saved;
}

// Two universes, the second from start address 5: labels 3, 6, 9 and 8, 11.
patchfile::Content labelledPatch()
{
    patchfile::Content c = projectfixture::patch(3);
    pelk::Universe second = c.devices[0].universe[0];
    second.subItemVariables.startAddress = 5;
    second.fixtures[0].LedPosInU = {QPoint(1, 4), QPoint(2, 4)};
    second.TotalChannel_Size = 6;
    c.devices[0].universe.append(second);
    c.devices[0].deviceSize = 2;
    return c;
}

struct CellLabel {
    QPoint cell;
    std::string text;
};

// The label layer drawn from scratch for base layers of the given size.
cv::Mat labelLayer(cv::Size base, const QVector<CellLabel>& labels)
{
    cv::Mat layer = cv::Mat::zeros(5 * base.height, 5 * base.width, CV_8UC3);
    for (const CellLabel& l : labels)
        canvaslayers::drawText(layer, 10 * l.cell, l.text, 10);
    return layer;
}
} // namespace

class TestProjectOpen : public QObject {
    Q_OBJECT

    QTemporaryDir m_media;

    QString saveProject(const QTemporaryDir& dir, const QString& name, const project::Snapshot& s)
    {
        const QString folder = dir.filePath(name);
        const ProjectFolder::Outcome out = ProjectFolder::save(folder, name, s);
        if (!out.ok)
            qWarning() << out.message;
        return QDir(folder).filePath(name + QStringLiteral(".kproj"));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_media.isValid());
        projectfixture::makeMedia(m_media.path());
    }

    void init() { QDir(AutoSaveFolder::defaultPath()).removeRecursively(); }

    void roundTrip_data()
    {
        QTest::addColumn<project::Snapshot>("saved");
        const QString media = m_media.path();
        QTest::newRow("whole sample") << projectfixture::sample(media);
        QTest::newRow("another variant") << projectfixture::sample(media, 2);
        project::Snapshot noPatch = projectfixture::sample(media);
        noPatch.patchPanel.reset();
        noPatch.patch.reset();
        QTest::newRow("no patch") << noPatch;
        project::Snapshot zoomed = projectfixture::sample(media, 1);
        zoomed.scale = 0.5;
        zoomed.swatches.clear();
        QTest::newRow("zoomed, no swatches") << zoomed;
        project::Snapshot emptyBlocks;
        emptyBlocks.layers.resize(2);
        for (int b = 0; b < 5; ++b) {
            project::Block block;
            block.mpos = QPoint(0, b);
            emptyBlocks.layers[0].blocks.append(block);
        }
        QTest::newRow("empty blocks and a layer without any") << emptyBlocks;
        QTest::newRow("empty project") << project::Snapshot();
        // The zoom and panel places at the bounds the reader takes.
        project::Snapshot far = projectfixture::sample(media);
        far.scale = stagegeometry::MinScale;
        far.scenes[0].geometry = QRect(-patchfile::MaxCoordinate, patchfile::MaxCoordinate, 300, 200);
        far.patchPanel = QRect(patchfile::MaxCoordinate, -patchfile::MaxCoordinate, 70, 40);
        QTest::newRow("the zoom floor, panels far out") << far;
    }

    void roundTrip()
    {
        QFETCH(project::Snapshot, saved);
        QTemporaryDir dir;
        RecordingPrompter prompter;
        const QString path = saveProject(dir, QStringLiteral("p"), saved);

        Workspace first(dir.path());
        QVERIFY(first.window->OpenSelectedProject(path));
        QCOMPARE(prompter.messages.join("|"), QString());
        QCOMPARE(first.window->windowTitle(), QStringLiteral("Talumox VUM - p[*]"));
        const project::Snapshot opened = first.snapshot();
        const project::Snapshot expected = expectedAfterOpen(saved, opened);
        QVERIFY2(ProjectDocument::same(opened, expected),
                 qPrintable(describe(opened) + QStringLiteral("\n---\n") + describe(expected)));
        // One renderer per scene, the patch on the stage only with a patch.
        QCOMPARE(first.window->sceneRenderers().count(), saved.scenes.size());
        QCOMPARE(first.window->pelkcore->lbl_Displays.size(), saved.scenes.size());
        QCOMPARE(first.window->pelkcore->patch != nullptr, saved.patch.has_value());
        QCOMPARE(first.window->pelkcore->patchInfo.patch == first.window->pelkcore->patch, true);

        // Saved again and opened in a fresh window: the same show.
        QVERIFY(first.window->projectCommands().saveInto(dir.filePath(QStringLiteral("q")), QStringLiteral("q")));
        Workspace second(dir.path());
        QVERIFY(second.window->OpenSelectedProject(dir.filePath(QStringLiteral("q/q.kproj"))));
        const project::Snapshot reopened = second.snapshot();
        QVERIFY2(ProjectDocument::same(reopened, opened),
                 qPrintable(describe(reopened) + QStringLiteral("\n---\n") + describe(opened)));
        QCOMPARE(prompter.messages, QStringList());
    }

    // A second project replaces the first whole, the patch included, and the clips
    // are numbered from 0 again.
    void openingReplacesTheWorkspace()
    {
        QTemporaryDir dir;
        RecordingPrompter prompter;
        const project::Snapshot big = projectfixture::sample(m_media.path(), 2);
        project::Snapshot small;
        small.library = {projectfixture::clipItem(QStringLiteral("Only"), 0)};
        small.clips.resize(1);
        small.clips[0].kind = pelk::SimpleColor;
        small.layers.resize(1);
        project::Block block;
        block.path = small.library[0].filePath;
        block.title = QStringLiteral("Only");
        block.duration = 120;
        block.endTime = 120;
        small.layers[0].blocks = {block};
        small.layers[0].selectedWindowIndex = {0};
        small.layers[0].currDisplayIndex = 0;
        small.scenes.resize(1);
        small.scenes[0].objName = QStringLiteral("Display 0");
        small.scenes[0].geometry = QRect(1, 2, 300, 200);

        Workspace ws(dir.path());
        QVERIFY(ws.window->OpenSelectedProject(saveProject(dir, QStringLiteral("big"), big)));
        QVERIFY(ws.window->OpenSelectedProject(saveProject(dir, QStringLiteral("small"), small)));
        const project::Snapshot now = ws.snapshot();
        QVERIFY2(ProjectDocument::same(now, expectedAfterOpen(small, now)), qPrintable(describe(now)));
        PelkCore& pelkcore = *ws.window->pelkcore;
        QCOMPARE(pelkcore.animations.size(), 1);
        QVERIFY(pelkcore.devices.isEmpty());
        QVERIFY(pelkcore.patchInfo.def_pikselsPos.isEmpty());
        QVERIFY(!pelkcore.patch && !pelkcore.patchInfo.patch);
        QCOMPARE(pelkcore.cbox_Display->count(), 1);
        QCOMPARE(pelkcore.lbl_DisplayLayerItems.size(), 1);
        QCOMPARE(ws.window->windowTitle(), QStringLiteral("Talumox VUM - small[*]"));
        QCOMPARE(prompter.messages, QStringList());
    }

    void refusedFileKeepsTheWorkspace_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        QTest::newRow("damaged") << "bad.kproj" << QByteArray("{\"VideoVar\": [") << "not JSON";
        QTest::newRow("blank") << "blank.kproj" << QByteArray(" \n") << "not JSON";
        QTest::newRow("not an object") << "list.kproj" << QByteArray("[1, 2]") << "not a JSON object";
        QTest::newRow("missing") << "gone.kproj" << QByteArray() << "does not exist";
        QTest::newRow("a folder") << "folder.kproj" << QByteArray() << "folder";
        QByteArray blocks("{\"BlockVar\": [{\"windowArr\": [{}");
        for (int b = 0; b < ProjectDocument::kMaxBlocks; ++b)
            blocks += ",{}";
        QTest::newRow("too many blocks") << "blocks.kproj" << blocks + "]}]}"
                                         << "it holds 2001 blocks; a project can have at most 2000.";
    }

    void refusedFileKeepsTheWorkspace()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        RecordingPrompter prompter;
        Workspace ws(dir.path());
        QVERIFY(ws.window->OpenSelectedProject(saveProject(dir, QStringLiteral("p"), projectfixture::sample(m_media.path()))));
        const project::Snapshot before = ws.snapshot();
        const QString title = ws.window->windowTitle();

        QString path = dir.filePath(name);
        if (!bytes.isEmpty())
            path = testenv::writeFile(dir, name, bytes);
        else if (name.startsWith(QLatin1String("folder")))
            QVERIFY(QDir(dir.path()).mkdir(name));
        QVERIFY(!ws.window->OpenSelectedProject(path));
        QCOMPARE(prompter.messages.size(), 1);
        QVERIFY2(prompter.messages.first().contains(reason), qPrintable(prompter.messages.first()));
        QVERIFY(ProjectDocument::same(ws.snapshot(), before));
        QCOMPARE(ws.window->windowTitle(), title);
    }

    // A recovery folder that is a link to the folder above: the open is refused with
    // one message, and neither the project nor the project beside it loses a file.
    void linkedRecoveryFolderIsRefused_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::newRow("previous") << ".p.kproj-previous";
        QTest::newRow("staging") << ".p.kproj-saving";
    }
    void linkedRecoveryFolderIsRefused()
    {
        QFETCH(QString, entry);
        QTemporaryDir dir;
        RecordingPrompter prompter;
        const QString path = saveProject(dir, QStringLiteral("p"), projectfixture::sample(m_media.path()));
        const QString other = saveProject(dir, QStringLiteral("other"), projectfixture::sample(m_media.path(), 1));
        const QByteArray projectBytes = readBytes(path);
        const QByteArray otherBytes = readBytes(other);
        QVERIFY(!projectBytes.isEmpty() && !otherBytes.isEmpty());
        const QString link = dir.filePath(QStringLiteral("p/") + entry);
        QCOMPARE(::symlink("..", QFile::encodeName(link).constData()), 0);

        Workspace ws(dir.path());
        const project::Snapshot before = ws.snapshot();
        QVERIFY(!ws.window->OpenSelectedProject(path));
        QCOMPARE(prompter.messages.size(), 1);
        QVERIFY2(prompter.messages.first().contains(link + QStringLiteral(" is a link or not a folder")),
                 qPrintable(prompter.messages.first()));
        QCOMPARE(readBytes(path), projectBytes);
        QCOMPARE(readBytes(other), otherBytes);
        QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("other/Animations/1.kmxa"))));
        QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("p/KPatch"))));
        QVERIFY(ProjectDocument::same(ws.snapshot(), before));
    }

    // A project created on the start screen and never saved: an empty workspace.
    void newEmptyProjectFile()
    {
        QTemporaryDir dir;
        RecordingPrompter prompter;
        Workspace ws(dir.path());
        QVERIFY(ws.window->OpenSelectedProject(testenv::writeFile(dir, QStringLiteral("Show1.kproj"), QByteArray())));
        QCOMPARE(prompter.messages, QStringList());
        PelkCore& pelkcore = *ws.window->pelkcore;
        QVERIFY(pelkcore.videoEditItems.isEmpty());
        QVERIFY(pelkcore.lbl_Displays.isEmpty());
        QCOMPARE(ws.window->sceneRenderers().count(), 0);
        QCOMPARE(ws.window->windowTitle(), QStringLiteral("Talumox VUM - Show1[*]"));
        // The empty stage takes a new scene as before.
        pelkcore.btnAddDisplay->click();
        QCOMPARE(pelkcore.lbl_Displays.size(), 1);
        QCOMPARE(ws.window->sceneRenderers().count(), 1);
    }

    // A video renamed away: its tile and block stay with their path, marked missing,
    // and play black; a save keeps the path, and once the file is back it plays again.
    void missingMediaIsKeptAndPlaysOnceBack()
    {
        QTemporaryDir dir;
        RecordingPrompter prompter;
        const QString video = renderfixture::writeTaggedVideo(dir.path(), QStringLiteral("red.avi"), 100, 25, 240);
        QVERIFY(!video.isEmpty());
        const QString aside = dir.filePath(QStringLiteral("red.avi.renamed"));
        {
            // A show of one video on the first block, chosen for the scene.
            Workspace ws(dir.path());
            PelkCore& pelkcore = *ws.window->pelkcore;
            QVERIFY(MediaLibraryEdits::addVideoFile(pelkcore, QStringLiteral("red.avi"), video, QIcon(), 4));
            pelkcore.draggedItem = pelkcore.videoFiles.last().fileClass;
            VideoBlockWindow* block = pelkcore.videoEditItems[0].blockWindows[0];
            emit block->droppedItem(QPoint(0, 0), nullptr);
            emit block->MouseClicked(QPoint(0, 0));
            QVERIFY(ws.window->projectCommands().saveInto(dir.filePath(QStringLiteral("p")), QStringLiteral("p")));
        }
        QVERIFY(QFile::rename(video, aside));

        Workspace missing(dir.path());
        QVERIFY(missing.window->OpenSelectedProject(dir.filePath(QStringLiteral("p/p.kproj"))));
        const QString notThere = QStringLiteral("Video path does not exist: %0").arg(video);
        QCOMPARE(prompter.messages, QStringList({notThere, notThere}));
        PelkCore& pelkcore = *missing.window->pelkcore;
        QCOMPARE(pelkcore.videoFiles.size(), 1);
        QVERIFY(pelkcore.videoFiles[0].fileClass->isMissing());
        QCOMPARE(pelkcore.videoFiles[0].fileClass->VideoPath, video);
        VideoBlockWindow* block = pelkcore.videoEditItems[0].blockWindows[0];
        QCOMPARE(block->Path.load(), video);
        QCOMPARE(block->toolTip(), notThere);
        QCOMPARE(pelkcore.videoEditItems[0].selectedWindowIndex, QVector<int>({0}));
        // Playing it gives black frames, and says so in the log once, not per frame.
        blackBlockLogs = 0;
        const QtMessageHandler previous = qInstallMessageHandler(countBlackBlockLogs);
        QTest::mouseClick(missing.playButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(blackBlockLogs.load() > 0, 15000);
        QTest::qWait(300);
        qInstallMessageHandler(previous);
        QCOMPARE(blackBlockLogs.load(), 1);
        QCOMPARE(renderfixture::sceneCentre(pelkcore), cv::Vec3i(0, 0, 0));

        // Saved again, the path stays.
        QVERIFY(missing.window->projectCommands().saveInto(dir.filePath(QStringLiteral("q")), QStringLiteral("q")));
        const ProjectFolder::Opened saved = ProjectFolder::open(dir.filePath(QStringLiteral("q/q.kproj")));
        QCOMPARE(saved.snapshot.library.size(), 1);
        QCOMPARE(saved.snapshot.library[0].filePath, video);
        QCOMPARE(saved.snapshot.layers[0].blocks[0].path, video);
        QCOMPARE(saved.snapshot.layers[0].selectedWindowIndex, QVector<int>({0}));

        // The file is back: the saved project plays it.
        QVERIFY(QFile::rename(aside, video));
        prompter.messages.clear();
        Workspace back(dir.path());
        QVERIFY(back.window->OpenSelectedProject(dir.filePath(QStringLiteral("q/q.kproj"))));
        QCOMPARE(prompter.messages, QStringList());
        QVERIFY(!back.window->pelkcore->videoFiles[0].fileClass->isMissing());
        QTest::mouseClick(back.playButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(renderfixture::sceneCentre(*back.window->pelkcore)[2] > 200, 15000);
    }

    void openProjectCommand()
    {
        QTemporaryDir dir;
        RecordingPrompter prompter;
        Workspace ws(dir.path());
        const QString path = saveProject(dir, QStringLiteral("Show"), projectfixture::sample(m_media.path()));
        const project::Snapshot before = ws.snapshot();
        auto* openButton = testenv::part<QAbstractButton>(ws.window.get(), "btn_OpenProject");

        // Cancelled: nothing changes.
        openButton->click();
        QCOMPARE(prompter.dialogCaptions, QStringList{QStringLiteral("Open Talumox Project File")});
        QCOMPARE(prompter.dialogFilters, QStringList{QStringLiteral("Talumox Files (*.kproj)")});
        QVERIFY(ProjectDocument::same(ws.snapshot(), before));
        QVERIFY(ws.window->projDir.isEmpty() && ws.window->projName.isEmpty());

        // A refused file keeps the open project's folder and name.
        ws.window->projDir = dir.path();
        ws.window->projName = QStringLiteral("kept");
        prompter.fileAnswers.enqueue(testenv::writeFile(dir, QStringLiteral("bad.kproj"), "[]"));
        openButton->click();
        QCOMPARE(prompter.messages.size(), 1);
        QCOMPARE(ws.window->projName, QStringLiteral("kept"));

        prompter.fileAnswers.enqueue(path);
        openButton->click();
        QCOMPARE(ws.window->projDir, QFileInfo(path).absolutePath());
        QCOMPARE(ws.window->projName, QStringLiteral("Show"));
        QCOMPARE(ws.snapshot().scenes.size(), 2);
        // Save Project now writes back into the opened project.
        QVERIFY(QFile::remove(path));
        ws.window->projectCommands().saveCurrent();
        QVERIFY(QFileInfo(path).size() > 0);
    }

    void openPatchCommand()
    {
        QTemporaryDir dir;
        RecordingPrompter prompter;
        saveProject(dir, QStringLiteral("p"), projectfixture::sample(m_media.path()));
        const QString patchPath = dir.filePath(QStringLiteral("p/p.kpatch"));
        Workspace ws(dir.path());
        QTest::mouseClick(ws.playButton(), Qt::LeftButton);
        QVERIFY(ws.window->videoPlayer_th->isRunning());
        QAction* open = testenv::part<QAction>(ws.window.get(), "actionOpen_Project");

        open->trigger(); // cancelled
        QVERIFY(!ws.window->mainPatchWindow->isVisible());
        QVERIFY(ws.window->pelkcore->devices.isEmpty());

        prompter.fileAnswers.enqueue(patchPath);
        open->trigger();
        QVERIFY(ws.window->mainPatchWindow->isVisible());
        QCOMPARE(ws.window->pelkcore->devices.size(), 1);
        QCOMPARE(ws.window->mainPatchWindow->filePath, QFileInfo(patchPath).absoluteFilePath());
        // Playback waits in its pause while the editor is open.
        QCOMPARE(ws.playButton()->text(), PlayText);
        QVERIFY(!ws.window->pelkcore->videoPlay.PlayPause.load());
    }

    void autoStartPreset_data()
    {
        QTest::addColumn<QByteArray>("preset");
        QTest::addColumn<bool>("listingRuns");
        QTest::addColumn<bool>("artnet");
        QTest::addColumn<bool>("loop");
        QTest::addColumn<QString>("adapter");
        QTest::addColumn<QString>("warning"); // the log line, empty for none

        QTest::newRow("all on, second adapter")
            << QByteArray(R"({"artnet_state": true, "loop_state": true, "networkAdapterName": "eth-test"})") << false
            << true << true << "eth-test" << QString();
        QTest::newRow("adapter chosen after a running listing")
            << QByteArray(R"({"artnet_state": true, "loop_state": false, "networkAdapterName": "eth-test"})") << true
            << true << false << "eth-test" << QString();
        QTest::newRow("unknown adapter selects none of its own")
            << QByteArray(R"({"artnet_state": false, "loop_state": true, "networkAdapterName": "wlan9"})") << false
            << false << true << "lo" << QString();
        QTest::newRow("no adapter: -1")
            << QByteArray(R"({"artnet_state": true, "loop_state": false, "networkAdapterName": -1})") << false << true
            << false << "lo" << QString();
        QTest::newRow("wrong types change nothing")
            << QByteArray(R"({"artnet_state": 1, "loop_state": "yes"})") << false << false << false << "lo" << QString();
        QTest::newRow("not an object")
            << QByteArray("[true]") << false << false << false << "lo" << QStringLiteral("Geçersiz JSON formatı:");
        QTest::newRow("missing file")
            << QByteArray() << false << false << false << "lo" << QStringLiteral("Ayar dosyası bulunamadı:");
    }

    void autoStartPreset()
    {
        QFETCH(QByteArray, preset);
        QFETCH(bool, listingRuns);
        QFETCH(bool, artnet);
        QFETCH(bool, loop);
        QFETCH(QString, adapter);
        QFETCH(QString, warning);
        QTemporaryDir dir;
        RecordingPrompter prompter;
        if (!preset.isEmpty()) {
            QVERIFY(QDir().mkpath(AutoSaveFolder().folder()));
            QFile file(AutoSaveFolder().presetFile());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(preset);
        }
        Workspace ws(dir.path());
        NetworkAdapterExplorer* lister = ws.window->networkExplorerThread;
        auto* box = testenv::part<QComboBox>(ws.window.get(), "cbox_NetworkAdapter");
        // The start-up listing is in; later ones list two made-up adapters.
        QTRY_VERIFY(!lister->isRunning() && box->count() > 0);
        QTest::qWait(0);
        lister->setProvider([] {
            NetworkAdapter lo{QStringLiteral("lo"), {QHostAddress(QStringLiteral("127.0.0.1"))}};
            NetworkAdapter eth{QStringLiteral("eth-test"), {QHostAddress(QStringLiteral("127.0.0.2"))}};
            return QList<NetworkAdapter>{lo, eth};
        });
        QVERIFY(lister->refresh());
        QTRY_COMPARE(box->itemText(0), QStringLiteral("lo"));
        QTRY_VERIFY(!lister->isRunning());
        if (listingRuns)
            QVERIFY(lister->refresh());

        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QLatin1Char('^') + warning));
        ws.window->AutoStartPreset();
        QTRY_COMPARE(box->currentText(), adapter);
        QTest::qWait(50);
        QTRY_VERIFY(!lister->isRunning());
        QCOMPARE(box->currentText(), adapter);
        QCOMPARE(testenv::part<QCheckBox>(ws.window.get(), "cBox_Artnet")->isChecked(), artnet);
        QCOMPARE(ws.window->pelkcore->udpTransferOpen.load(), artnet);
        QCOMPARE(ws.window->videoPlayer_th->loopEnable.load(), loop);
        QCOMPARE(ws.window->pelkcore->btnRestart->text(),
                 loop ? QStringLiteral("Disable Loop") : QStringLiteral("Enable Loop"));
        QCOMPARE(ws.window->pelkcore->btnRestart->styleSheet(),
                 loop ? QStringLiteral("background-color:rgb(35,45,55); color:rgb(255,255,255);")
                      : QStringLiteral("background-color:rgb(75,85,95); color:rgb(255,255,255);"));
        QCOMPARE(prompter.messages, QStringList());
    }

    void autoStartRunPressesPlayOnce()
    {
        QTemporaryDir dir;
        RecordingPrompter prompter;
        Workspace ws(dir.path());
        ws.window->AutoStartRun();
        QVERIFY(ws.window->videoPlayer_th->isRunning());
        QVERIFY(ws.window->pelkcore->videoPlay.PlayPause.load());
        QVERIFY(ws.playButton()->text() != PlayText);
    }

    // Opening while several scenes play: the renderers of the old scenes are joined
    // before they go, and the show plays on with the new ones (or with none).
    // An opened patch's channel labels are drawn whole when an edit needs them, as the
    // open drew them at once before; until then the canvas holds no label layer and its
    // view draws the labels it shows.
    void openedPatchLabels_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("secondStart"); // the second universe's start address at the end
        QTest::newRow("editor shown after the open") << "show" << 5;
        QTest::newRow("opened while the editor shows") << "open in editor" << 5;
        QTest::newRow("relabelled before the editor shows") << "relabel" << 20;
    }

    void openedPatchLabels()
    {
        QFETCH(QString, how);
        QFETCH(int, secondStart);
        QTemporaryDir dir;
        project::Snapshot s = projectfixture::sample(m_media.path());
        s.patch = labelledPatch();
        const QString path = saveProject(dir, QStringLiteral("p"), s);
        Workspace ws(dir.path());
        MainPatchWindow* editor = ws.window->mainPatchWindow;
        LabelPatchDisplay_optimized& canvas = *editor->lbl_PatchDisplay_optimized;

        if (how == "open in editor") {
            editor->show();
            QVERIFY(editor->OpenPatchFile(dir.filePath(QStringLiteral("p/p.kpatch"))));
        } else {
            QVERIFY(ws.window->OpenSelectedProject(path));
            QVERIFY(canvas.numberLayerDeferred());
            QVERIFY(canvas.img_Number.empty());
            // A hidden canvas composes without the labels.
            canvas.scale = 2.0;
            canvas.updateTable();
            QVERIFY(canvas.img_Number.empty());
            if (how == "relabel") {
                ws.window->pelkcore->devices[0].universe[1].subItemVariables.startAddress = secondStart;
                canvas.updateLedNumbers(0, 1);
                QVERIFY(!canvas.numberLayerDeferred());
            }
            ws.window->patchCommands().showPatchEditor();
            QVERIFY(editor->isVisible());
        }
        // Shown, the canvas still has no label layer (unless an edit drew it): the
        // view draws the labels it shows.
        QCOMPARE(canvas.numberLayerDeferred(), how != "relabel");

        const std::string a = std::to_string(secondStart + 3), b = std::to_string(secondStart + 6);
        const cv::Mat expected = labelLayer(canvas.img_Base.size(), {{QPoint(1, 2), "3"},
                                                                     {QPoint(2, 2), "6"},
                                                                     {QPoint(3, 2), "9"},
                                                                     {QPoint(1, 4), a},
                                                                     {QPoint(2, 4), b}});

        // The view shows them at a zoom that shows labels.
        canvas.scale = 2.0;
        canvas.tablePos = QPoint(0, 0);
        canvas.updateTable();
        cv::Mat view = canvas.img_Table.clone();
        const canvasview::Layers layers{canvas.img_Base,      canvas.img_Line,    expected,
                                        canvas.img_Selection, canvas.img_BgImages, canvas.img_Simulaiton};
        canvasview::View v;
        v.scale = canvas.scale;
        v.tablePos = canvas.tablePos;
        v.scaleFactor = canvas.scaleFactor;
        canvasview::compose(view, layers, v, false);
        QCOMPARE(cv::norm(canvas.img_Table, view, cv::NORM_INF), 0.0);
        cv::Mat unlabelled = view.clone();
        const cv::Mat none;
        canvasview::compose(unlabelled, {canvas.img_Base, canvas.img_Line, none, canvas.img_Selection,
                                         canvas.img_BgImages, canvas.img_Simulaiton},
                            v, false);
        QVERIFY(cv::norm(view, unlabelled, cv::NORM_INF) > 0);

        // Drawn whole when needed, from the same start addresses.
        canvas.ensureNumberLayer();
        QVERIFY(!canvas.numberLayerDeferred());
        QCOMPARE(canvas.img_Number.size(), expected.size());
        QCOMPARE(cv::norm(canvas.img_Number, expected, cv::NORM_INF), 0.0);
        canvas.updateTable();
        QCOMPARE(cv::norm(canvas.img_Table, view, cv::NORM_INF), 0.0);
    }

    void openWhilePlaying()
    {
        QTemporaryDir dir;
        RecordingPrompter prompter;
        const QString a = saveProject(dir, QStringLiteral("a"), projectfixture::sample(m_media.path()));
        project::Snapshot three = projectfixture::sample(m_media.path(), 2);
        project::Scene extra = three.scenes.last();
        extra.objName = QStringLiteral("Display 2");
        three.scenes.append(extra);
        for (project::Layer& layer : three.layers)
            layer.selectedWindowIndex.append(0);
        const QString b = saveProject(dir, QStringLiteral("b"), three);

        Workspace ws(dir.path());
        QVERIFY(ws.window->OpenSelectedProject(a));
        ws.window->AutoStartRun();
        VideoPlayerThread& player = *ws.window->videoPlayer_th;
        const QString empty = testenv::writeFile(dir, QStringLiteral("empty.kproj"), QByteArray());
        const QList<QPair<QString, int>> rounds{{b, 3}, {a, 2}, {empty, 0}, {b, 3}, {a, 2}};
        for (const auto& [path, scenes] : rounds) {
            QTest::qWait(80);
            QVERIFY(ws.window->OpenSelectedProject(path));
            QCOMPARE(ws.window->sceneRenderers().count(), scenes);
            QCOMPARE(player.displayParams.size(), scenes);
            QVERIFY(player.isRunning());
            QVERIFY(player.pelkcore->videoPlay.PlayPause.load());
            QVERIFY(ws.playButton()->text() != PlayText);
        }
        // The only messages: the library's still picture is no video the scene
        // videos' decoder plays, which its thumbnail probe says after each open.
        for (const QString& message : std::as_const(prompter.messages))
            QVERIFY2(message.startsWith(QStringLiteral("Failed to open the video: still.png\n")), qPrintable(message));
    }
};

QTEST_MAIN(TestProjectOpen)
#include "tst_projectopen.moc"
