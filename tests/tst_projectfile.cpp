// The project folder: the project file's layout, save -> open round trips, clip
// numbering, stale files, refusals of bad files, and saves that fail or were cut off.
#include "engine/drawing/animationsettingsjson.h"
#include "engine/files/projectdocument.h"
#include "projectfixture.h"
#include "engine/files/projectfolder.h"
#include "testenv.h"

#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <unistd.h>

Q_DECLARE_METATYPE(project::Snapshot)

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool makeLink(const QString& target, const QString& link)
{
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) == 0;
}

// A project file of empty entries in the given numbers; blocks are spread over the layers.
QByteArray projectOfCounts(int layers, int blocks, int scenes, int library, int swatches, int stageItems)
{
    auto list = [](int n, const QByteArray& entry) {
        QByteArray out("[");
        for (int i = 0; i < n; ++i)
            out += (i ? "," : "") + entry;
        return out + "]";
    };
    QByteArray layerList("[");
    for (int l = 0; l < layers; ++l) {
        const int here = blocks / layers + (l < blocks % layers ? 1 : 0);
        layerList += (l ? "," : "") + QByteArray("{\"windowArr\":") + list(here, "{}") + "}";
    }
    layerList += "]";
    return "{\"BlockVar\":" + layerList + ",\"VideoVar\":" +
           list(library, "{\"fileName\":\"a\",\"filePath\":\"/nowhere/a.mp4\"}") +
           ",\"sceneVar\":{\"sceneArr\":" + list(scenes, "{}") + "},\"colorBlocksVar\":{\"colorBlocksParams\":" +
           list(swatches, "{}") + "},\"dispInterFaceVar\":{\"dispInterFaceParams\":" + list(stageItems, "{}") +
           "}}";
}

QJsonObject kprojOf(const QString& path) { return QJsonDocument::fromJson(readAll(path)).object(); }

// Every file below dir, relative, with its bytes.
QMap<QString, QByteArray> folderBytes(const QString& dir)
{
    QMap<QString, QByteArray> out;
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        out.insert(QDir(dir).relativeFilePath(path), readAll(path));
    }
    return out;
}

} // namespace

class TestProjectFile : public QObject {
    Q_OBJECT

    QTemporaryDir m_media;

private slots:
    void initTestCase()
    {
        QVERIFY(m_media.isValid());
        projectfixture::makeMedia(m_media.path());
    }

    void savedFolderLayout()
    {
        QTemporaryDir dir;
        const project::Snapshot s = projectfixture::sample(m_media.path());
        const ProjectFolder::Outcome out = ProjectFolder::save(dir.path() + "/Show1", "Show1", s);
        QVERIFY2(out.ok, qPrintable(out.message));

        QCOMPARE(QDir(dir.path() + "/Show1").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{"Animations", "KImages", "KPatch", "Show1.kpatch", "Show1.kproj"}));
        // Clip files carry the item's place in the library: media files use numbers too.
        QCOMPARE(QDir(dir.path() + "/Show1/Animations").entryList(QDir::Files), (QStringList{"1.kmxa", "3.kmxa"}));

        const QJsonObject root = kprojOf(dir.path() + "/Show1/Show1.kproj");
        QStringList keys = root.keys();
        QCOMPARE(keys, (QStringList{"BlockVar", "VideoVar", "colorBlocksVar", "dispInterFaceVar", "patchVar", "sceneVar"}));
        const QJsonArray videos = root["VideoVar"].toArray();
        QCOMPARE(videos.size(), 4);
        QCOMPARE(videos[1]["videoNumb"].toInt(), 1);
        QCOMPARE(videos[3]["videoNumb"].toInt(), 3);
        QCOMPARE(videos[3]["animTytpe"].toInt(), 0);
        QCOMPARE(videos[0]["vectorIndex"].toInt(), -1);
        QCOMPARE(root["patchVar"].toObject(),
                 (QJsonObject{{"patchGeometryX", 5}, {"patchGeometryY", 6}, {"patchGeometryW", 70}, {"patchGeometryH", 40}}));
        for (const QJsonValue& scene : root["sceneVar"]["sceneArr"].toArray())
            QVERIFY(scene["objName"].toString().startsWith("Display"));
        QCOMPARE(root["dispInterFaceVar"]["dispInterFaceParams"].toArray().last()["objectName"].toString(), QString("patch"));
        const QJsonObject empty = root["BlockVar"][0]["windowArr"][1].toObject();
        QCOMPARE(empty["Path"].toString(), QString("-1"));
        QCOMPARE(empty["endTime"].toDouble(), -1.0);
        QCOMPARE(empty["speed"].toDouble(), 1.0);
        // The clip file holds the item's list row.
        QByteArray clip = readAll(dir.path() + "/Show1/Animations/3.kmxa");
        pelk::AnimationSettings settings;
        AnimationSettingsJson::FileInfo info;
        QVERIFY(AnimationSettingsJson::fromText(clip, settings, &info, nullptr));
        QCOMPARE(info.storedRow, 18);
        QCOMPARE(settings.width, 64);
    }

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
        QTest::newRow("empty project") << project::Snapshot();
        project::Snapshot emptyBlocks;
        emptyBlocks.layers.resize(2);
        for (int l = 0; l < 2; ++l)
            for (int b = 0; b < 5; ++b) {
                project::Block block;
                block.mpos = QPoint(l, b);
                emptyBlocks.layers[l].blocks.append(block);
            }
        emptyBlocks.layers[1].blocks.clear(); // a layer with no blocks
        QTest::newRow("empty blocks and a layer without any") << emptyBlocks;
        project::Snapshot zoomed = projectfixture::sample(media);
        zoomed.scale = 0.35;
        zoomed.swatches.clear();
        QTest::newRow("zoomed, no swatches") << zoomed;
        project::Snapshot odd = projectfixture::sample(media);
        odd.library[1].fileName = QStringLiteral("Ünïcode \"quoted\" / name");
        odd.layers[0].blocks[0].title = QStringLiteral("tab\there");
        QTest::newRow("texts with quotes and unicode") << odd;
    }

    void roundTrip()
    {
        QFETCH(project::Snapshot, saved);
        QTemporaryDir dir;
        const ProjectFolder::Outcome out = ProjectFolder::save(dir.path() + "/p", "p", saved);
        QVERIFY2(out.ok, qPrintable(out.message));
        const ProjectFolder::Opened opened = ProjectFolder::open(dir.path() + "/p/p.kproj");
        QVERIFY2(opened.ok, qPrintable(opened.message));
        QCOMPARE(opened.warnings, QStringList());
        QVERIFY(!opened.newEmpty);
        QCOMPARE(opened.baseName, QString("p"));
        QVERIFY(ProjectDocument::same(opened.snapshot, saved));
        // And once more: what was opened saves to the same files.
        const QMap<QString, QByteArray> first = folderBytes(dir.path() + "/p");
        QVERIFY(ProjectFolder::save(dir.path() + "/p", "p", opened.snapshot).ok);
        QMap<QString, QByteArray> second = folderBytes(dir.path() + "/p");
        // The patch key and its encrypted layers are made afresh by each save.
        for (auto* m : {const_cast<QMap<QString, QByteArray>*>(&first), &second})
            for (const QString& k : m->keys())
                if (k.startsWith("KPatch/"))
                    m->remove(k);
        QCOMPARE(second, first);
    }

    void staleClipFilesGoAndOldPatchStays()
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + "/p";
        QVERIFY(ProjectFolder::save(folder, "p", projectfixture::sample(m_media.path())).ok);
        const QByteArray kpatch = readAll(folder + "/p.kpatch");
        QVERIFY(!kpatch.isEmpty());
        testenv::writeFile(dir, "p/Animations/notes.txt", "mine");

        // The clip at place 1 is deleted from the library; the patch lost its LEDs.
        project::Snapshot s = projectfixture::sample(m_media.path());
        s.library.removeAt(1);
        s.patchPanel.reset();
        s.patch.reset();
        QVERIFY(ProjectFolder::save(folder, "p", s).ok);
        QCOMPARE(QDir(folder + "/Animations").entryList(QDir::Files), (QStringList{"2.kmxa"}));
        QCOMPARE(readAll(folder + "/p.kpatch"), kpatch);
        QCOMPARE(kprojOf(folder + "/p.kproj")["patchVar"].toObject(), QJsonObject());
        // The remaining clip keeps its index in the list of clips, gap included.
        QCOMPARE(kprojOf(folder + "/p.kproj")["VideoVar"][2]["vectorIndex"].toInt(), 1);
    }

    void clipsNumberedAfreshOnOpen()
    {
        // Clips stored at indices 5 and 2 (tiles were deleted before the save);
        // blocks refer to them by those indices.
        project::Snapshot s;
        s.clips.resize(6);
        s.clips[5].settings.width = 65;
        s.clips[5].kind = pelk::Rainbow;
        s.clips[2].settings.width = 72;
        s.clips[2].kind = pelk::Bubbles;
        s.library = {projectfixture::clipItem("five", 5), projectfixture::clipItem("two", 2)};
        project::Layer layer;
        for (int index : {2, 5, 4}) {
            project::Block b;
            b.path = QStringLiteral("SimpleColor:%1TalumoxAnim").arg(index);
            layer.blocks.append(b);
        }
        s.layers = {layer};
        QTemporaryDir dir;
        QVERIFY(ProjectFolder::save(dir.path(), "c", s).ok);
        const ProjectFolder::Opened opened = ProjectFolder::open(dir.path() + "/c.kproj");
        QVERIFY(opened.ok);
        QCOMPARE(opened.snapshot.clips.size(), 2);
        QCOMPARE(opened.snapshot.clips[0].settings.width, 65);
        QCOMPARE(opened.snapshot.clips[0].kind, int(pelk::Rainbow));
        QCOMPARE(opened.snapshot.clips[1].settings.width, 72);
        QCOMPARE(opened.snapshot.library[0].vectorIndex, 0);
        QCOMPARE(opened.snapshot.library[0].filePath, QString("SimpleColor:0TalumoxAnim"));
        QCOMPARE(opened.snapshot.library[1].vectorIndex, 1);
        const QVector<project::Block>& blocks = opened.snapshot.layers[0].blocks;
        QCOMPARE(blocks[0].path, QString("SimpleColor:1TalumoxAnim"));
        QCOMPARE(blocks[1].path, QString("SimpleColor:0TalumoxAnim"));
        // A block whose clip is in no tile has nothing to play.
        QVERIFY(blocks[2].isEmpty());
    }

    void kindFromRow_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("kind");
        QTest::newRow("image") << -1 << int(pelk::Image);
        QTest::newRow("none") << 0 << int(pelk::None);
        QTest::newRow("sin cos") << 13 << int(pelk::SinCosGraph);
        QTest::newRow("cross line") << 14 << int(pelk::CrossLine);
        QTest::newRow("night sky") << 20 << int(pelk::NightSky);
        QTest::newRow("test animation") << 21 << int(pelk::TestAnimation);
        QTest::newRow("past the list") << 22 << 99;
        QTest::newRow("below") << -2 << 99;
    }
    void kindFromRow()
    {
        QFETCH(int, row);
        QFETCH(int, kind);
        QCOMPARE(ProjectFolder::kindFromRow(row, 99), kind);
    }

    void missingMediaAndClips()
    {
        QTemporaryDir media;
        projectfixture::makeMedia(media.path());
        QTemporaryDir dir;
        project::Snapshot s = projectfixture::sample(media.path());
        s.library.append(s.library[2]); // the same media file twice
        QVERIFY(ProjectFolder::save(dir.path(), "m", s).ok);
        QVERIFY(QFile::remove(media.path() + "/clip.mp4"));
        QVERIFY(QFile::remove(dir.path() + "/Animations/3.kmxa"));

        const ProjectFolder::Opened opened = ProjectFolder::open(dir.path() + "/m.kproj");
        QVERIFY(opened.ok);
        const QString missing = media.path() + "/clip.mp4";
        // The tile and the block of the missing file: one warning for the file.
        QCOMPARE(opened.warnings, (QStringList{"Video path does not exist: " + missing, "File is already appended!"}));
        // The missing media file keeps its tile and block, path and all, so that a
        // save keeps them; the clip without its file is gone.
        QCOMPARE(opened.snapshot.library.size(), 3); // clip.mp4, the clip and still.png
        QCOMPARE(opened.snapshot.library[0].filePath, missing);
        QCOMPARE(opened.snapshot.library[1].fileName, QString("Simple Color"));
        QCOMPARE(opened.snapshot.clips.size(), 1);
        QCOMPARE(opened.snapshot.layers[0].blocks[0], s.layers[0].blocks[0]);
        QCOMPARE(opened.snapshot.layers[0].blocks[0].path, missing);
        // The block of the lost clip is empty, in place.
        QVERIFY(!opened.snapshot.layers[0].blocks[2].isEmpty());
        QVERIFY(opened.snapshot.layers[1].blocks[0].isEmpty());

        QVERIFY(QDir(dir.path() + "/Animations").removeRecursively());
        const ProjectFolder::Opened noClips = ProjectFolder::open(dir.path() + "/m.kproj");
        QVERIFY(noClips.ok);
        QCOMPARE(noClips.warnings.count("Animations folder does not exist!"), 1);
        QVERIFY(noClips.snapshot.clips.isEmpty());
    }

    void patchThatCannotComeBack()
    {
        QTemporaryDir dir;
        QVERIFY(ProjectFolder::save(dir.path(), "p", projectfixture::sample(m_media.path())).ok);
        QVERIFY(QFile::remove(dir.path() + "/p.kpatch"));
        const ProjectFolder::Opened opened = ProjectFolder::open(dir.path() + "/p.kproj");
        QVERIFY(opened.ok);
        QCOMPARE(opened.warnings.size(), 1);
        QVERIFY2(opened.warnings.first().startsWith("The patch " + dir.path() + "/p.kpatch was not loaded: The file "
                                                    "does not exist.\nIt stays this project's patch"),
                 qPrintable(opened.warnings.first()));
        // No patch, so no panel that would point at one; the project keeps the reference.
        QVERIFY(!opened.snapshot.patchPanel);
        QVERIFY(!opened.snapshot.patch);
        QCOMPARE(opened.keptPatchPanel, projectfixture::sample(m_media.path()).patchPanel);
    }

    void scaleRead_data()
    {
        QTest::addColumn<QByteArray>("sceneVar");
        QTest::addColumn<double>("scale");
        QTest::newRow("missing") << QByteArray("{}") << 1.0;
        QTest::newRow("zero") << QByteArray("{\"Scale\": 0}") << 1.0;
        QTest::newRow("negative") << QByteArray("{\"Scale\": -2}") << 1.0;
        QTest::newRow("stored") << QByteArray("{\"Scale\": 2.5}") << 2.5;
        QTest::newRow("the floor") << QByteArray("{\"Scale\": 0.05}") << 0.05;
        QTest::newRow("the ceiling") << QByteArray("{\"Scale\": 33.1}") << 33.1;
    }
    void scaleRead()
    {
        QFETCH(QByteArray, sceneVar);
        QFETCH(double, scale);
        project::Snapshot s;
        QVERIFY(ProjectDocument::fromText("{\"sceneVar\": " + sceneVar + "}", s, nullptr));
        QCOMPARE(s.scale, scale);
    }

    // A zoom that fit to window took past the ceiling is saved at the ceiling, so the
    // project opens again.
    void fittedZoomPastTheCeiling()
    {
        QTemporaryDir dir;
        project::Snapshot s = projectfixture::sample(m_media.path());
        s.scale = 40;
        QVERIFY(ProjectFolder::save(dir.path(), "z", s).ok);
        QCOMPARE(kprojOf(dir.path() + "/z.kproj")["sceneVar"].toObject()["Scale"].toDouble(), 33.1);
        const ProjectFolder::Opened opened = ProjectFolder::open(dir.path() + "/z.kproj");
        QVERIFY2(opened.ok, qPrintable(opened.message));
        QCOMPARE(opened.snapshot.scale, 33.1);
        QCOMPARE(opened.snapshot.scenes, s.scenes);
    }

    void refusedFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not JSON") << QByteArray("{\"VideoVar\": [") << "it is not JSON";
        QTest::newRow("blank") << QByteArray("  \n") << "it is not JSON";
        QTest::newRow("array") << QByteArray("[]") << "it is not a JSON object";
        QTest::newRow("library not a list") << QByteArray("{\"VideoVar\": {}}") << "\"VideoVar\" is not a list";
        QTest::newRow("scale a text") << QByteArray("{\"sceneVar\": {\"Scale\": \"2\"}}") << "\"Scale\" is not a number";
        QTest::newRow("block not an object")
            << QByteArray("{\"BlockVar\": [{\"windowArr\": [3]}]}") << "an entry of \"windowArr\" is not an object";
        QTest::newRow("path a number")
            << QByteArray("{\"BlockVar\": [{\"windowArr\": [{\"Path\": 3}]}]}") << "\"Path\" is not a text";
        QTest::newRow("flag a number")
            << QByteArray("{\"BlockVar\": [{\"windowArr\": [{\"wcs\": 1}]}]}") << "\"wcs\" is not true or false";
        QTest::newRow("patch place a list") << QByteArray("{\"patchVar\": []}") << "\"patchVar\" is not an object";
        // Numbers the stage cannot show or scale.
        const QString scaleRange = "\"Scale\" is not from 0.05 to 33.1";
        QTest::newRow("scale huge") << QByteArray("{\"sceneVar\": {\"Scale\": 1e10}}") << scaleRange;
        QTest::newRow("scale tiny") << QByteArray("{\"sceneVar\": {\"Scale\": 1e-300}}") << scaleRange;
        QTest::newRow("scale below the floor") << QByteArray("{\"sceneVar\": {\"Scale\": 0.049}}") << scaleRange;
        QTest::newRow("scale above the ceiling") << QByteArray("{\"sceneVar\": {\"Scale\": 33.2}}") << scaleRange;
        QTest::newRow("scene width INT_MAX")
            << QByteArray("{\"sceneVar\": {\"sceneArr\": [{\"posX\": 10, \"width\": 2147483647}]}}")
            << "\"width\" is not from 0 to 1000000";
        QTest::newRow("scene place INT_MIN")
            << QByteArray("{\"sceneVar\": {\"sceneArr\": [{\"posY\": -2147483648}]}}")
            << "\"posY\" is not from -1000000 to 1000000";
        QTest::newRow("scene height past the bound")
            << QByteArray("{\"sceneVar\": {\"sceneArr\": [{\"height\": 1000001}]}}")
            << "\"height\" is not from 0 to 1000000";
        QTest::newRow("patch width INT_MAX")
            << QByteArray("{\"patchVar\": {\"patchGeometryX\": 5, \"patchGeometryW\": 2147483647}}")
            << "\"patchGeometryW\" is not from 0 to 1000000";
        QTest::newRow("patch height negative")
            << QByteArray("{\"patchVar\": {\"patchGeometryH\": -1}}") << "\"patchGeometryH\" is not from 0 to 1000000";
        QTest::newRow("patch place 1e300")
            << QByteArray("{\"patchVar\": {\"patchGeometryX\": 1e300}}")
            << "\"patchGeometryX\" is not from -1000000 to 1000000";
    }

    void refusedFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = testenv::writeFile(dir, "bad.kproj", bytes);
        const ProjectFolder::Opened opened = ProjectFolder::open(path);
        QVERIFY(!opened.ok);
        QVERIFY2(opened.message.contains(reason), qPrintable(opened.message));
        QVERIFY(opened.message.contains(path));
        QCOMPARE(readAll(path), bytes);
    }

    // Counts past what a project may hold are refused before anything is built; at
    // the limits the project opens.
    void projectCounts_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason"); // empty: opens
        using D = ProjectDocument;
        QTest::newRow("layers at the limit") << projectOfCounts(D::kMaxLayers, 0, 0, 0, 0, 0) << QString();
        QTest::newRow("layers") << projectOfCounts(D::kMaxLayers + 1, 0, 0, 0, 0, 0)
                                << "it holds 501 layers; a project can have at most 500";
        QTest::newRow("blocks at the limit") << projectOfCounts(3, D::kMaxBlocks, 0, 0, 0, 0) << QString();
        QTest::newRow("blocks over three layers")
            << projectOfCounts(3, D::kMaxBlocks + 1, 0, 0, 0, 0)
            << "it holds 2001 blocks; a project can have at most 2000";
        QTest::newRow("scenes at the limit") << projectOfCounts(0, 0, D::kMaxScenes, 0, 0, 0) << QString();
        QTest::newRow("scenes") << projectOfCounts(0, 0, D::kMaxScenes + 1, 0, 0, 0)
                                << "it holds 257 scenes; a project can have at most 256";
        QTest::newRow("library") << projectOfCounts(0, 0, 0, D::kMaxLibraryItems + 1, 0, 0)
                                 << "it holds 1001 library items; a project can have at most 1000";
        QTest::newRow("swatches at the limit") << projectOfCounts(0, 0, 0, 0, D::kMaxSwatches, 0) << QString();
        QTest::newRow("swatches") << projectOfCounts(0, 0, 0, 0, D::kMaxSwatches + 1, 0)
                                  << "it holds 1001 swatches; a project can have at most 1000";
        QTest::newRow("entries") << projectOfCounts(0, 0, 0, 0, 0, D::kMaxEntries)
                                 << "it holds more than 250000 entries";
        QTest::newRow("two million blocks in one layer")
            << projectOfCounts(1, 2000000, 0, 0, 0, 0) << "it holds more than 250000 entries";
        // Brackets inside texts are no entries (more of them than the entry budget, in
        // titles of the longest length).
        QByteArray titles;
        for (int i = 0; i * 4000 <= D::kMaxEntries; ++i)
            titles += QByteArray(i ? "," : "") + "{\"Title\": \"" + QByteArray(4000, '{') + "\\\"[\"}";
        QTest::newRow("brackets in titles") << QByteArray("{\"BlockVar\": [{\"windowArr\": [" + titles + "]}]}")
                                            << QString();
    }
    void projectCounts()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = testenv::writeFile(dir, "counts.kproj", bytes);
        const ProjectFolder::Opened opened = ProjectFolder::open(path);
        if (reason.isEmpty()) {
            QVERIFY2(opened.ok, qPrintable(opened.message));
            return;
        }
        QVERIFY(!opened.ok);
        QCOMPARE(opened.message, QStringLiteral("The project file %1 cannot be opened: %2.").arg(path, reason));
        QCOMPARE(readAll(path), bytes);
    }

    // What the reader takes, a save writes: a file opens only when the text a save
    // writes for it is within the entry budget too (the save adds the members and lists
    // a file may leave out), and then it saves and opens again as it was. Otherwise it
    // is refused at the open, never at the first save.
    void whatOpensCanBeSaved_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("opens");
        constexpr int limit = ProjectDocument::kMaxEntries;
        // A layer's selections make up the count: lists of empty objects are built
        // fast, and a selection is written as the smallest object.
        const auto empties = [](int n) {
            QByteArray out("[");
            out.reserve(3 * n + 2);
            for (int i = 0; i < n; ++i)
                out += i ? ",{}" : "{}";
            return out + "]";
        };
        // 4 + n entries; a save writes 13 + n: the document, 9 more and the layer's 3.
        const auto selectionsOnly = [&](int n) {
            return "{\"BlockVar\":[{\"selectedWindowIndex\":" + empties(n) + "}]}";
        };
        // 13 + n entries, every member and list a save writes.
        const auto asSaved = [&](int n) {
            return "{\"BlockVar\":[{\"currDisplayIndex\":0,\"selectedWindowIndex\":" + empties(n) +
                   ",\"windowArr\":[]}],\"VideoVar\":[],\"colorBlocksVar\":{\"colorBlocksParams\":[]},"
                   "\"dispInterFaceVar\":{\"dispInterFaceParams\":[]},\"patchVar\":{},"
                   "\"sceneVar\":{\"Scale\":1,\"sceneArr\":[]}}";
        };
        QTest::newRow("as saved, at the limit") << asSaved(limit - 13) << true;
        QTest::newRow("as saved, one past") << asSaved(limit - 12) << false;
        QTest::newRow("members left out, one past once saved") << selectionsOnly(limit - 12) << false;
        QTest::newRow("members left out, at the reader's limit") << selectionsOnly(limit - 4) << false;
        // A layer read without its two lists is written with them.
        QByteArray layers = "{\"BlockVar\":[{\"selectedWindowIndex\":" +
                            empties(limit + 1 - 10 - 3 * ProjectDocument::kMaxLayers) + "}";
        for (int l = 1; l < ProjectDocument::kMaxLayers; ++l)
            layers += ",{}";
        QTest::newRow("layers without their lists, one past once saved") << layers + "]}" << false;
        // What the program does not keep is not written either.
        QTest::newRow("a member the program does not keep, at the reader's limit")
            << "{\"notOurs\":" + empties(limit - 2) + "}" << true;
    }
    void whatOpensCanBeSaved()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, opens);
        QTemporaryDir dir;
        const QString path = testenv::writeFile(dir, "p.kproj", bytes);
        const ProjectFolder::Opened opened = ProjectFolder::open(path);
        if (!opens) {
            QVERIFY(!opened.ok);
            QCOMPARE(opened.message,
                     QStringLiteral("The project file %1 cannot be opened: it holds more than %2 entries.")
                         .arg(path)
                         .arg(ProjectDocument::kMaxEntries));
            QCOMPARE(readAll(path), bytes);
            return;
        }
        QVERIFY2(opened.ok, qPrintable(opened.message));
        const ProjectFolder::Outcome saved = ProjectFolder::save(dir.path(), "p", opened.snapshot);
        QVERIFY2(saved.ok, qPrintable(saved.message));
        const ProjectFolder::Opened reopened = ProjectFolder::open(path);
        QVERIFY2(reopened.ok, qPrintable(reopened.message));
        // Read back as written (the save wrote the text of what was opened).
        QVERIFY(ProjectDocument::toText(reopened.snapshot) == readAll(path));
    }

    void refusedPaths()
    {
        QTemporaryDir dir;
        const QString fifo = testenv::makeFifo(dir, "pipe.kproj");
        bool refused = false;
        QVERIFY(testenv::returnsWithoutWriter(fifo, [&] { refused = !ProjectFolder::open(fifo).ok; }));
        QVERIFY(refused);
        QVERIFY(QDir(dir.path()).mkdir("folder.kproj"));
        QVERIFY(ProjectFolder::open(dir.path() + "/folder.kproj").message.contains("folder"));
        QVERIFY(ProjectFolder::open(dir.path() + "/missing.kproj").message.contains("does not exist"));
        QFile big(dir.path() + "/big.kproj");
        QVERIFY(big.open(QIODevice::WriteOnly) && big.resize(ProjectDocument::kMaxFileSize + 1));
        big.close();
        QVERIFY(ProjectFolder::open(big.fileName()).message.contains("larger than"));
    }

    void newEmptyProjectFile()
    {
        QTemporaryDir dir;
        const ProjectFolder::Opened opened = ProjectFolder::open(testenv::writeFile(dir, "Show1.kproj", ""));
        QVERIFY(opened.ok);
        QVERIFY(opened.newEmpty);
        QCOMPARE(opened.baseName, QString("Show1"));
        QVERIFY(ProjectDocument::same(opened.snapshot, project::Snapshot()));
    }

    void failedSaveKeepsProject()
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + "/p";
        QVERIFY(ProjectFolder::save(folder, "p", projectfixture::sample(m_media.path())).ok);
        const QMap<QString, QByteArray> before = folderBytes(folder);

        // A file where the staging folder must go makes the save fail before it writes.
        testenv::writeFile(dir, "p/.p.kproj-saving", "in the way");
        const ProjectFolder::Outcome out = ProjectFolder::save(folder, "p", projectfixture::sample(m_media.path(), 1));
        QVERIFY(!out.ok);
        QVERIFY(out.message.startsWith("The project p could not be saved"));
        QFile::remove(folder + "/.p.kproj-saving");
        QCOMPARE(folderBytes(folder), before);

        // A clip without settings is refused before anything is swapped.
        project::Snapshot broken = projectfixture::sample(m_media.path(), 1);
        broken.clips.removeLast();
        QVERIFY(!ProjectFolder::save(folder, "p", broken).ok);
        QCOMPARE(folderBytes(folder), before);
    }

    // A staging or previous folder that is a link: recovery neither removes what it
    // names nor moves anything into it; open and save are refused with a message.
    void linkedRecoveryFolders_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("viaSave");
        for (const char* entry : {".p.kproj-previous", ".p.kproj-saving"})
            for (const char* target : {"../sibling", ".."})
                for (bool viaSave : {false, true})
                    QTest::addRow("%s to %s, %s", entry, target, viaSave ? "save" : "open")
                        << QString(entry) << QString(target) << viaSave;
    }
    void linkedRecoveryFolders()
    {
        QFETCH(QString, entry);
        QFETCH(QString, target);
        QFETCH(bool, viaSave);
        QTemporaryDir root;
        const QString folder = root.path() + "/p";
        QVERIFY(ProjectFolder::save(folder, "p", projectfixture::sample(m_media.path())).ok);
        QVERIFY(ProjectFolder::save(root.path() + "/sibling", "s", projectfixture::sample(m_media.path(), 1)).ok);
        testenv::writeFile(root, "sibling/keep.txt", "keep");
        const QMap<QString, QByteArray> project = folderBytes(folder);
        const QMap<QString, QByteArray> sibling = folderBytes(root.path() + "/sibling");
        QVERIFY(makeLink(target, folder + "/" + entry));

        QString message;
        if (viaSave) {
            const ProjectFolder::Outcome out =
                ProjectFolder::save(folder, "p", projectfixture::sample(m_media.path(), 2));
            QVERIFY(!out.ok);
            message = out.message;
        } else {
            const ProjectFolder::Opened opened = ProjectFolder::open(folder + "/p.kproj");
            QVERIFY(!opened.ok);
            message = opened.message;
        }
        QVERIFY2(message.contains(folder + "/" + entry + " is a link or not a folder"), qPrintable(message));
        QCOMPARE(folderBytes(root.path() + "/sibling"), sibling);
        QCOMPARE(folderBytes(folder), project);
        QVERIFY(QFileInfo(folder + "/" + entry).isSymLink());
    }

    // A staging folder whose manifest or entries were not written by a save: nothing
    // moves, in the project folder or outside it.
    void craftedStaging_data()
    {
        QTest::addColumn<QString>("manifest");
        QTest::addColumn<QString>("stagedLink");   // an entry of the staging folder made a link to the outside file
        QTest::addColumn<bool>("previousOutside"); // the previous folder a link to the outside folder
        QTest::addColumn<QString>("reason");
        QTest::newRow("previous links outside") << "p.kproj" << QString() << true << "is a link or not a folder";
        QTest::newRow("entry the save never writes") << "p.kproj\nrun.desktop" << QString() << false << "names run.desktop";
        QTest::newRow("staging entry is the staging folder")
            << ".p.kproj-saving" << QString() << false << "names .p.kproj-saving";
        QTest::newRow("staged entry is a link") << "p.kproj" << "p.kproj" << false << "holds a link p.kproj";
    }
    void craftedStaging()
    {
        QFETCH(QString, manifest);
        QFETCH(QString, stagedLink);
        QFETCH(bool, previousOutside);
        QFETCH(QString, reason);
        QTemporaryDir root;
        const QString folder = root.path() + "/p";
        QVERIFY(ProjectFolder::save(folder, "p", projectfixture::sample(m_media.path())).ok);
        testenv::writeFile(root, "p/run.desktop", "[Desktop Entry]\nExec=x\n");
        QVERIFY(QDir(root.path()).mkdir("autostart"));
        testenv::writeFile(root, "autostart/other.desktop", "other");
        const QString staging = ProjectFolder::stagingFolder(folder, "p");
        QVERIFY(QDir().mkpath(staging));
        testenv::writeFile(root, "p/.p.kproj-saving/p.kproj", "{}");
        testenv::writeFile(root, "p/.p.kproj-saving/run.desktop", "staged");
        if (!stagedLink.isEmpty()) {
            QVERIFY(QFile::remove(staging + "/" + stagedLink));
            QVERIFY(makeLink(root.path() + "/autostart/other.desktop", staging + "/" + stagedLink));
        }
        testenv::writeFile(root, "p/.p.kproj-saving/.complete", manifest.toUtf8());
        if (previousOutside)
            QVERIFY(makeLink(root.path() + "/autostart", ProjectFolder::previousFolder(folder, "p")));
        const QMap<QString, QByteArray> before = folderBytes(root.path());

        const ProjectFolder::Opened opened = ProjectFolder::open(folder + "/p.kproj");
        QVERIFY(!opened.ok);
        QVERIFY2(opened.message.contains(reason), qPrintable(opened.message));
        QCOMPARE(folderBytes(root.path()), before);
        QCOMPARE(QDir(root.path() + "/autostart").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"other.desktop"});
    }

    void interruptedSaves()
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + "/p";
        const project::Snapshot oldProject = projectfixture::sample(m_media.path(), 0);
        const project::Snapshot newProject = projectfixture::sample(m_media.path(), 1);
        QVERIFY(ProjectFolder::save(folder, "p", oldProject).ok);

        // Staged but not complete: undone.
        QVERIFY(QDir().mkpath(ProjectFolder::stagingFolder(folder, "p") + "/Animations"));
        testenv::writeFile(dir, "p/.p.kproj-saving/p.kproj", "{}");
        ProjectFolder::Opened opened = ProjectFolder::open(folder + "/p.kproj");
        QVERIFY(opened.ok && ProjectDocument::same(opened.snapshot, oldProject));
        QVERIFY(!QFileInfo::exists(ProjectFolder::stagingFolder(folder, "p")));

        // Complete and half swapped in (Animations moved, the rest not): finished.
        QTemporaryDir other;
        QVERIFY(ProjectFolder::save(other.path(), "p", newProject).ok);
        const QString staging = ProjectFolder::stagingFolder(folder, "p");
        const QString previous = ProjectFolder::previousFolder(folder, "p");
        QVERIFY(QDir().mkpath(staging) && QDir().mkpath(previous));
        QStringList entries{"Animations", "p.kpatch", "KPatch", "KImages", "p.kproj"};
        for (const QString& e : entries)
            QVERIFY(QDir().rename(other.path() + "/" + e, staging + "/" + e));
        testenv::writeFile(dir, "p/.p.kproj-saving/.complete", entries.join('\n').toUtf8());
        QVERIFY(QDir().rename(folder + "/Animations", previous + "/Animations"));
        QVERIFY(QDir().rename(staging + "/Animations", folder + "/Animations"));
        opened = ProjectFolder::open(folder + "/p.kproj");
        QVERIFY(opened.ok && ProjectDocument::same(opened.snapshot, newProject));
        QVERIFY(!QFileInfo::exists(staging));
        QVERIFY(!QFileInfo::exists(previous));
    }
};

QTEST_MAIN(TestProjectFile)
#include "tst_projectfile.moc"
