// Opening a project that cannot be opened as it is: refused files and linked recovery
// folders leave the workspace as it was; missing media are reported and kept with
// their paths, and play once back.

#include "modalprompter.h"
#include "projectopenrig.h"

#include "VideoPlayer/labelicon.h"
#include "VideoPlayer/scrollarea_forvideofiles.h"

#include <QLabel>
#include <atomic>

using namespace projectopen;

namespace {

std::atomic<int> blackBlockLogs{0};
void countBlackBlockLogs(QtMsgType, const QMessageLogContext&, const QString& text)
{
    if (text.contains(QLatin1String("plays black")))
        ++blackBlockLogs;
}

// What a media tile shows under its title: its length, or that its file is missing.
QString length(VideoIconClass* tile)
{
    auto* label = tile->findChild<QLabel*>(QStringLiteral("lbl_subText"));
    return label ? label->text() : QStringLiteral("(no label)");
}

// The snapshot's one layer on the one scene of its stage.
void withOneScene(project::Snapshot& s, project::Layer layer)
{
    layer.currDisplayIndex = 0;
    layer.selectedWindowIndex = {-1};
    s.layers = {layer};
    project::Scene scene;
    scene.objName = QStringLiteral("Display 0");
    scene.geometry = QRect(10, 10, 350, 220);
    s.scenes = {scene};
    s.stageItems = {{scene.objName, 10, 10, 350, 220}};
}

} // namespace

class TestProjectOpenRefusals : public ProjectOpenTest {
    Q_OBJECT

private slots:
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

    // Many tiles and blocks naming files that are no videos: one message for the whole
    // open, once every file was read, naming the first twenty and counting the rest; no
    // box opens inside another, and the window is there at once.
    void unreadableVideosAreToldInOneMessage()
    {
        QTemporaryDir dir;
        ModalPrompter prompter;
        const QByteArray text = QByteArray("no video here\n").repeated(20);
        project::Snapshot s;
        QStringList names;
        for (int i = 0; i < 30; ++i) {
            project::LibraryItem item;
            item.fileName = QStringLiteral("tile%1.mp4").arg(i, 2, 10, QLatin1Char('0'));
            item.filePath = testenv::writeFile(dir, item.fileName, text);
            s.library << item;
            names << item.fileName;
        }
        // Blocks of files outside the library (each read once, however many blocks
        // name it) and of the library's files (read with their tiles).
        project::Layer layer;
        for (int i = 0; i < 40; ++i) {
            project::Block block;
            block.title = i < 20 ? QStringLiteral("block%1.avi").arg(i, 2, 10, QLatin1Char('0'))
                                 : i < 30 ? QStringLiteral("block%1.avi").arg(i - 20, 2, 10, QLatin1Char('0'))
                                          : names.at(i - 30);
            block.path = QFileInfo::exists(dir.filePath(block.title)) ? dir.filePath(block.title)
                                                                       : testenv::writeFile(dir, block.title, text);
            block.duration = block.endTime = 4;
            block.mpos = QPoint(0, i);
            layer.blocks << block;
            if (i < 20)
                names << block.title;
        }
        withOneScene(s, layer);
        const QString path = saveProject(dir, QStringLiteral("p"), s);

        Workspace ws(dir.path());
        QVERIFY(ws.window->OpenSelectedProject(path));
        QCOMPARE(ws.window->pelkcore->videoFiles.size(), 30);
        QCOMPARE(ws.window->pelkcore->videoEditItems[0].blockWindows.size(), 40);
        ScrollArea_forVideoFiles* area = ws.window->pelkcore->scrArea_VideoFiles;
        QTRY_COMPARE_WITH_TIMEOUT(area->pendingProbes(), 0, 30000);
        QTRY_COMPARE(prompter.depth, 0);
        QCOMPARE(prompter.maxDepth, 1);
        QCOMPARE(prompter.messages.size(), 1);
        const QStringList lines = prompter.messages.first().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 22);
        QCOMPARE(lines.first(), QStringLiteral("Failed to open 50 videos:"));
        for (int i = 0; i < 20; ++i)
            QVERIFY2(lines[i + 1].startsWith(names[i] + QStringLiteral(": The file is no video")), qPrintable(lines[i + 1]));
        QCOMPARE(lines.last(), QStringLiteral("and 30 more."));
    }

    // A show whose media folder was moved: one box lists the files that are not there,
    // each once however many tiles and blocks name it, the first twenty and a count.
    void movedMediaFolderIsToldInOneMessage()
    {
        QTemporaryDir dir;
        ModalPrompter prompter;
        const QString moved = dir.filePath(QStringLiteral("media"));
        project::Snapshot s;
        QStringList paths;
        for (int i = 0; i < 30; ++i) {
            project::LibraryItem item;
            item.fileName = QStringLiteral("clip%1.avi").arg(i, 2, 10, QLatin1Char('0'));
            item.filePath = moved + QLatin1Char('/') + item.fileName;
            s.library << item;
            paths << item.filePath;
        }
        // Blocks of three library files and of two files the library does not list.
        project::Layer layer;
        for (int i = 0; i < 5; ++i) {
            project::Block block;
            block.title = i < 3 ? s.library[i * 10].fileName : QStringLiteral("extra%1.avi").arg(i);
            block.path = moved + QLatin1Char('/') + block.title;
            block.duration = block.endTime = 4;
            block.mpos = QPoint(0, i);
            layer.blocks << block;
            if (i >= 3)
                paths << block.path;
        }
        withOneScene(s, layer);
        const QString path = saveProject(dir, QStringLiteral("p"), s);

        Workspace ws(dir.path());
        QVERIFY(ws.window->OpenSelectedProject(path));
        QTRY_COMPARE(prompter.depth, 0);
        QCOMPARE(prompter.maxDepth, 1);
        QCOMPARE(prompter.messages.size(), 1);
        const QStringList lines = prompter.messages.first().split(QLatin1Char('\n'));
        QCOMPARE(lines.first(), QStringLiteral("32 video paths do not exist:"));
        QCOMPARE(lines.mid(1, 20), paths.mid(0, 20));
        QCOMPARE(lines.last(), QStringLiteral("and 12 more."));
        QCOMPARE(lines.size(), 22);
        // The show is there, its tiles and blocks marked missing.
        PelkCore& pelkcore = *ws.window->pelkcore;
        QCOMPARE(pelkcore.videoFiles.size(), 30);
        QVERIFY(pelkcore.videoFiles.last().fileClass->isMissing());
        QCOMPARE(pelkcore.videoEditItems[0].blockWindows.size(), 5);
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
        QCOMPARE(prompter.messages, QStringList{notThere}); // its tile and its block: one file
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

    // A show opened with its media folder moved away: once the folder is back and a
    // block plays its video, every tile and block of that file loses its mark, and the
    // tile gets its thumbnail and length; the file still missing keeps its marks.
    // Played after the folder came back, or chosen again while it plays black.
    void missingMarkGoesOnceTheFileIsRead_data()
    {
        QTest::addColumn<bool>("playingBefore");
        QTest::newRow("played once back") << false;
        QTest::newRow("chosen again while playing") << true;
    }
    void missingMarkGoesOnceTheFileIsRead()
    {
        QFETCH(bool, playingBefore);
        QTemporaryDir dir;
        RecordingPrompter prompter;
        const QString media = dir.filePath(QStringLiteral("media"));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("media")));
        const QString red = renderfixture::writeTaggedVideo(media, QStringLiteral("red.avi"), 100, 25, 240);
        QVERIFY(!red.isEmpty());
        const QString gone = dir.filePath(QStringLiteral("elsewhere/gone.avi"));

        // Tiles of both files; layer 0 plays red on the one scene, layer 1 holds a
        // block of each and two empty ones, and no scene plays it.
        project::Snapshot s;
        for (const QString& path : {red, gone}) {
            project::LibraryItem item;
            item.fileName = QFileInfo(path).fileName();
            item.filePath = path;
            s.library << item;
        }
        const auto block = [](const QString& path, QPoint mpos) {
            project::Block b;
            b.title = QFileInfo(path).fileName();
            b.path = path;
            b.duration = b.endTime = 4;
            b.mpos = mpos;
            return b;
        };
        project::Layer first;
        first.blocks = {block(red, {0, 0})};
        withOneScene(s, first);
        s.layers[0].selectedWindowIndex = {0};
        project::Layer second;
        second.blocks = {block(gone, {1, 0}), project::Block(), block(red, {1, 2}), project::Block()};
        second.blocks[1].mpos = QPoint(1, 1);
        second.blocks[3].mpos = QPoint(1, 3);
        second.currDisplayIndex = 0;
        second.selectedWindowIndex = {-1};
        s.layers << second;
        const QString path = saveProject(dir, QStringLiteral("p"), s);
        QVERIFY(QDir(dir.path()).rename(QStringLiteral("media"), QStringLiteral("media.moved")));

        Workspace ws(dir.path());
        QVERIFY(ws.window->OpenSelectedProject(path));
        PelkCore& pelkcore = *ws.window->pelkcore;
        QCOMPARE(pelkcore.videoFiles.size(), 2);
        VideoIconClass* redTile = pelkcore.videoFiles[0].fileClass;
        VideoIconClass* goneTile = pelkcore.videoFiles[1].fileClass;
        const QVector<VideoBlockWindow*>& layer1 = pelkcore.videoEditItems[1].blockWindows;
        const QVector<VideoBlockWindow*> redBlocks{pelkcore.videoEditItems[0].blockWindows[0], layer1[2]};
        // The missing tile dropped on an empty block: the block shows the mark too.
        pelkcore.draggedItem = goneTile;
        emit layer1[1]->droppedItem(QPoint(1, 1), nullptr);
        QCOMPARE(layer1[1]->Path.load(), gone);
        // Every tile and block that shows the mark (a block shows it in place of its icon).
        const auto marked = [&] {
            QStringList where;
            for (const PelkCore::VideoFile& file : std::as_const(pelkcore.videoFiles))
                if (file.fileClass->isMissing())
                    where << file.fileName;
            for (const PelkCore::VideoEditItem& layer : std::as_const(pelkcore.videoEditItems))
                for (VideoBlockWindow* b : layer.blockWindows)
                    if (b->lblIcon->text() == QLatin1String("Missing"))
                        where << QStringLiteral("%1,%2").arg(b->mpos.x()).arg(b->mpos.y());
            return where.join(QStringLiteral(" "));
        };
        QCOMPARE(marked(), QStringLiteral("red.avi gone.avi 0,0 1,0 1,1 1,2"));
        QCOMPARE(length(redTile), QStringLiteral("Missing"));

        if (playingBefore) {
            // It plays black while the folder is away.
            blackBlockLogs = 0;
            const QtMessageHandler previous = qInstallMessageHandler(countBlackBlockLogs);
            QTest::mouseClick(ws.playButton(), Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(blackBlockLogs.load() > 0, 15000);
            qInstallMessageHandler(previous);
            QCOMPARE(renderfixture::sceneCentre(pelkcore), cv::Vec3i(0, 0, 0));
            QVERIFY(QDir(dir.path()).rename(QStringLiteral("media.moved"), QStringLiteral("media")));
            QVERIFY(redTile->isMissing());
            QTest::mouseClick(redBlocks[0], Qt::LeftButton, {}, QPoint(30, 30));
        } else {
            QVERIFY(QDir(dir.path()).rename(QStringLiteral("media.moved"), QStringLiteral("media")));
            QTest::mouseClick(ws.playButton(), Qt::LeftButton);
        }
        QTRY_VERIFY_WITH_TIMEOUT(renderfixture::sceneCentre(pelkcore)[2] > 200, 15000);
        QTRY_COMPARE_WITH_TIMEOUT(marked(), QStringLiteral("gone.avi 1,0 1,1"), 15000);
        QCOMPARE(length(redTile), VideoIconClass::formatTime(redTile->DurationTime));
        QCOMPARE(redTile->toolTip(), QString());
        for (VideoBlockWindow* b : redBlocks) {
            QCOMPARE(b->lblIcon->text(), QString());
            QCOMPARE(b->toolTip(), QString());
        }
        QCOMPARE(length(goneTile), QStringLiteral("Missing"));
        QCOMPARE(layer1[0]->toolTip(), QStringLiteral("Video path does not exist: %0").arg(gone));
        // The tile that was listed unread gets its thumbnail and length, and so do the
        // blocks of the file.
        QTRY_COMPARE_WITH_TIMEOUT(redTile->DurationTime, 4.0, 15000);
        QCOMPARE(length(redTile), QStringLiteral("00:04"));
        QVERIFY(!redTile->icon().isNull());
        for (VideoBlockWindow* b : redBlocks)
            QVERIFY(!b->icon.isNull());
        QCOMPARE(prompter.messages, QStringList{QStringLiteral("2 video paths do not exist:\n%1\n%2").arg(red, gone)});
    }
};

QTEST_MAIN(TestProjectOpenRefusals)
#include "tst_projectopenrefusals.moc"
