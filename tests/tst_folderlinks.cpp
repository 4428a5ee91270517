// Links where the program expects folders of its own: the autosave folder and its
// swap folders, a patch folder's KPatch and KImages, a project's recovery folders,
// including a link put in a recovery folder's place between the check and the
// removal, or in the new autosave's place while it is filled. Nothing outside is
// read, written, renamed or removed; the refusal names the link. Also the removal
// itself: any depth with a few descriptors, paths longer than the system takes, names
// that are not UTF-8, entries that vanish meanwhile, and the autosave's recovery, which
// never gives up the last complete autosave.
#include "Patch/mainpatchwindow.h"
#include "engine/files/autosavefolder.h"
#include "engine/files/layercipher.h"
#include "engine/files/ownfolder.h"
#include "engine/files/patchfile.h"
#include "engine/files/projectfolder.h"
#include "engine/model/pelkcore.h"
#include "fakeplatform.h"
#include "foldertree.h"
#include "mainwindow.h"
#include "projectfixture.h"
#include "recordingprompter.h"
#include "testenv.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using foldertree::makeLongChain;
using foldertree::tree;

namespace {

bool makeLink(const QString& target, const QString& link)
{
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) == 0;
}

void writeFile(const QString& path, const QByteArray& bytes) { QVERIFY(testenv::writeFileAt(path, bytes)); }

// A folder of the user's beside the program's, with files the program must never touch.
QString makeOutside(const QString& root)
{
    const QString outside = root + QStringLiteral("/outside");
    writeFile(outside + QStringLiteral("/notes.txt"), "the user's notes");
    writeFile(outside + QStringLiteral("/backup-1"), "the user's backup 1");
    writeFile(outside + QStringLiteral("/backup-7"), "the user's backup 7");
    writeFile(outside + QStringLiteral("/ein.k"), "the user's key");
    writeFile(outside + QStringLiteral("/sub/deep.txt"), "deep");
    return outside;
}

// Puts a link to target in the place of the folder at path; the folder moves to movedTo.
void swapInLink(const QString& path, const QString& target, const QString& movedTo)
{
    QVERIFY(QDir().rename(path, movedTo));
    QVERIFY(makeLink(target, path));
}

// Clears the removal hook however a test ends.
struct HookGuard {
    ~HookGuard() { OwnFolder::setRemovalHook({}); }
};

// A chain of `depth` folders d/d/d/... below root, with a file at its bottom and a
// file and a link to outside on the way; returns the bottom folder.
QString deepTree(const QString& root, int depth, const QString& outside)
{
    QString path = root;
    for (int i = 0; i < depth; ++i) {
        path += QStringLiteral("/d");
        if (i == depth / 2) {
            writeFile(path + QStringLiteral("/middle.txt"), "middle");
            makeLink(outside, path + QStringLiteral("/to-outside"));
        }
    }
    writeFile(path + QStringLiteral("/bottom.txt"), "bottom");
    return path;
}

// The descriptors the process holds now.
int openDescriptors() { return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size(); }

// The autosave's fill as the close writes it: the project, then its preset.
AutoSaveFolder::Fill projectFill(const QString& media, int variant = 0)
{
    return [media, variant](const OwnFolder& folder, QString* why) {
        const ProjectFolder::Outcome saved =
            ProjectFolder::save(folder, AutoSaveFolder::projectName(), projectfixture::sample(media, variant));
        if (!saved.ok) {
            *why = saved.message;
            return false;
        }
        return folder.writeFile(QStringLiteral("presetParams.json"), "{}", why);
    };
}

// The names inside dir as the system gives them.
QList<QByteArray> namesIn(const QString& dir)
{
    QList<QByteArray> names;
    DIR* d = ::opendir(QFile::encodeName(dir).constData());
    while (const dirent* e = d ? ::readdir(d) : nullptr)
        if (qstrcmp(e->d_name, ".") != 0 && qstrcmp(e->d_name, "..") != 0)
            names << QByteArray(e->d_name);
    if (d)
        ::closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

// For each name, a file of that name and a folder of that name and ".d" holding a
// file of it, made inside dir by their bytes.
void putNames(const QString& dir, const QList<QByteArray>& names)
{
    QVERIFY(QDir().mkpath(dir));
    const QByteArray base = QFile::encodeName(dir) + '/';
    for (const QByteArray& name : names) {
        QVERIFY(::mkdir((base + name + ".d").constData(), 0777) == 0);
        for (const QByteArray& file : {base + name, base + name + ".d/" + name}) {
            const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            QVERIFY(fd >= 0);
            QCOMPARE(::write(fd, "x", 1), ssize_t(1));
            ::close(fd);
        }
    }
}

// Whether dir holds none of the names put there.
bool holdsNoneOf(const QString& dir, const QList<QByteArray>& names)
{
    const QList<QByteArray> there = namesIn(dir);
    return std::none_of(names.begin(), names.end(), [&](const QByteArray& n) { return there.contains(n); });
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestFolderLinks : public QObject {
    Q_OBJECT

    // The projects name media files there; none is read, so none is made.
    QTemporaryDir m_media;

    // Saves the sample as the project in `folder` or as the autosave, and gives the
    // path of the leftover folder a cut-off save of that place would leave; empty
    // when the save failed.
    QString savedWithLeftoverPlace(const QString& place, const QString& folder, AutoSaveFolder& autosave)
    {
        QString error;
        if (place == QLatin1String("project")) {
            if (!ProjectFolder::save(folder, QStringLiteral("p"), projectfixture::sample(m_media.path())).ok)
                return QString();
            return ProjectFolder::previousFolder(folder, QStringLiteral("p"));
        }
        if (!autosave.replace(projectFill(m_media.path()), &error)) {
            qWarning().noquote() << error;
            return QString();
        }
        return autosave.folder() + QStringLiteral(".old");
    }

private slots:

    // A link in place of AutoSave, AutoSave.new or AutoSave.old: the start's recovery and
    // the autosave at close refuse with a message naming it, and touch nothing.
    void autosaveFolderLinks_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("atClose");
        for (const char* entry : {"AutoSave", "AutoSave.new", "AutoSave.old"})
            for (bool atClose : {false, true})
                QTest::addRow("%s, %s", entry, atClose ? "close" : "start") << QString(entry) << atClose;
    }
    void autosaveFolderLinks()
    {
        QFETCH(QString, entry);
        QFETCH(bool, atClose);
        QTemporaryDir root;
        const QString outside = makeOutside(root.path());
        const QString doc = root.path() + QStringLiteral("/TalumoxDoc");
        QVERIFY(QDir().mkpath(doc));
        AutoSaveFolder autosave(doc + QStringLiteral("/AutoSave"));
        auto fill = [&](const OwnFolder& folder, QString* why) {
            const ProjectFolder::Outcome saved =
                ProjectFolder::save(folder, AutoSaveFolder::projectName(), projectfixture::sample(m_media.path()));
            if (!saved.ok)
                *why = saved.message;
            return saved.ok;
        };
        QString error;
        if (entry != QLatin1String("AutoSave"))
            QVERIFY2(autosave.replace(fill, &error), qPrintable(error)); // a real autosave beside the link
        const QString link = doc + QLatin1Char('/') + entry;
        QVERIFY(makeLink(outside, link));
        const QMap<QString, QByteArray> outsideBefore = tree(outside);
        const QMap<QString, QByteArray> docBefore = tree(doc);

        error.clear();
        const bool ok = atClose ? autosave.replace(fill, &error) : autosave.recover(&error);
        QVERIFY(!ok);
        QVERIFY2(error.startsWith(QStringLiteral("The autosave folder %1 could not be put in order.").arg(autosave.folder())),
                 qPrintable(error));
        QVERIFY2(error.contains(link + QStringLiteral(" is a link")), qPrintable(error));
        QCOMPARE(tree(outside), outsideBefore);
        QCOMPARE(tree(doc), docBefore);
        QVERIFY(QFileInfo(link).isSymLink());
    }

    // The same through the main window's close: the link's target keeps every file.
    void closingWithTheAutosaveFolderALink()
    {
        QTemporaryDir dir;
        RecordingPrompter prompter;
        FakePlatform platform(dir.path());
        auto window = std::make_unique<MainWindow>(platform.services());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const QString outside = makeOutside(dir.path());
        const QString link = AutoSaveFolder::defaultPath();
        QVERIFY(QDir().mkpath(QFileInfo(link).absolutePath()));
        QVERIFY(makeLink(outside, link));
        const QMap<QString, QByteArray> before = tree(outside);
        window->closeProjectState = true;
        QVERIFY(window->close());
        QCOMPARE(tree(outside), before);
        QVERIFY(QFileInfo(link).isSymLink());
        QVERIFY(!QFileInfo::exists(link + QStringLiteral(".old")) && !QFileInfo::exists(link + QStringLiteral(".new")));
        QVERIFY(QFile::remove(link));
    }

    // A patch folder whose KPatch or KImages is a link: the editor's open and save refuse
    // it with a message naming the link; the link's target is neither read into the
    // patch nor changed.
    void patchFolderPartLinks_data()
    {
        QTest::addColumn<QString>("part");
        QTest::addColumn<bool>("save");
        for (const char* part : {"KImages", "KPatch"})
            for (bool save : {false, true})
                QTest::addRow("%s, %s", part, save ? "save" : "open") << QString(part) << save;
    }
    void patchFolderPartLinks()
    {
        QFETCH(QString, part);
        QFETCH(bool, save);
        QTemporaryDir root;
        RecordingPrompter prompter;
        const QString outside = makeOutside(root.path());
        const QByteArray key = layercipher::keyFromPassPhrase(layercipher::passPhrase());
        // A received patch folder without pictures: its part is the user's folder,
        // which holds a working copy of that part, so only the link makes it differ.
        const QString clean = root.path() + QStringLiteral("/clean/clean.kpatch");
        QVERIFY(patchfile::save(clean, projectfixture::patch(), key).ok);
        const QString received = root.path() + QStringLiteral("/received/received.kpatch");
        QVERIFY(patchfile::save(received, projectfixture::patch(6), key).ok);
        const QString partPath = root.path() + QStringLiteral("/received/") + part;
        for (const QString& name : QDir(partPath).entryList(QDir::Files)) {
            QFile::remove(outside + QLatin1Char('/') + name);
            QVERIFY(QFile::copy(partPath + QLatin1Char('/') + name, outside + QLatin1Char('/') + name));
        }
        QVERIFY(QDir(partPath).removeRecursively());
        QVERIFY(makeLink(outside, partPath));
        const QMap<QString, QByteArray> outsideBefore = tree(outside);

        PelkCore pelkcore;
        MainPatchWindow editor(&pelkcore);
        editor.SetParams();
        if (save) {
            QVERIFY(editor.OpenPatchFile(clean));
            editor.filePath = received;
            QVERIFY(!editor.SavePatchFile());
        } else {
            QVERIFY(!editor.OpenPatchFile(received));
            QVERIFY(pelkcore.devices.isEmpty());
        }
        QCOMPARE(prompter.messages.size(), 1);
        QVERIFY2(prompter.messages.first().contains(partPath + QStringLiteral(" is a link")),
                 qPrintable(prompter.messages.first()));
        QCOMPARE(tree(outside), outsideBefore);
        QVERIFY(QFileInfo(partPath).isSymLink());
    }

    // A link put in the place of a recovery folder after it was checked, before or
    // after the removal opened it: open and save refuse, the link's target keeps
    // everything, and the folder that was checked is the one emptied.
    void recoveryFolderSwappedForALink_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("viaSave");
        QTest::addColumn<int>("stage");
        for (const char* entry : {".p.kproj-previous", ".p.kproj-saving"})
            for (bool viaSave : {false, true})
                for (OwnFolder::RemovalStage stage : {OwnFolder::RemovalStage::BeforeOpen, OwnFolder::RemovalStage::Opened})
                    QTest::addRow("%s, %s, %s", entry, viaSave ? "save" : "open",
                                  stage == OwnFolder::RemovalStage::Opened ? "once open" : "before the open")
                        << QString(entry) << viaSave << int(stage);
    }
    void recoveryFolderSwappedForALink()
    {
        QFETCH(QString, entry);
        QFETCH(bool, viaSave);
        QFETCH(int, stage);
        QTemporaryDir root;
        const QString outside = makeOutside(root.path());
        const QString folder = root.path() + QStringLiteral("/p");
        QVERIFY(ProjectFolder::save(folder, QStringLiteral("p"), projectfixture::sample(m_media.path())).ok);
        // A save cut off before its manifest, or a swap whose leftovers remain: either
        // way recovery removes the folder.
        const QString recovery = folder + QLatin1Char('/') + entry;
        writeFile(recovery + QStringLiteral("/Animations/0.kmxa"), "left over");
        const QMap<QString, QByteArray> outsideBefore = tree(outside);
        const QString moved = root.path() + QStringLiteral("/moved");

        HookGuard guard;
        bool swapped = false;
        OwnFolder::setRemovalHook([&](const QString& path, OwnFolder::RemovalStage at) {
            if (swapped || path != recovery || int(at) != stage)
                return;
            swapped = true;
            swapInLink(path, outside, moved);
        });
        QString message;
        if (viaSave) {
            const ProjectFolder::Outcome out =
                ProjectFolder::save(folder, QStringLiteral("p"), projectfixture::sample(m_media.path(), 1));
            QVERIFY(!out.ok);
            message = out.message;
        } else {
            const ProjectFolder::Opened opened = ProjectFolder::open(folder + QStringLiteral("/p.kproj"));
            QVERIFY(!opened.ok);
            message = opened.message;
        }
        QVERIFY(swapped);
        QVERIFY2(message.contains(recovery + QStringLiteral(" is a link")), qPrintable(message));
        QCOMPARE(tree(outside), outsideBefore);
        QVERIFY(QFileInfo(recovery).isSymLink());
        // Once open, the checked folder itself was emptied; before, nothing was removed.
        const bool opened = stage == int(OwnFolder::RemovalStage::Opened);
        QCOMPARE(QFileInfo::exists(moved + QStringLiteral("/Animations/0.kmxa")), !opened);
    }

    // The removal itself: a folder inside that turns into a link once the removal has
    // begun is removed as a link, and what it names stays.
    void removalNeverEntersALinkInside()
    {
        QTemporaryDir root;
        const QString outside = makeOutside(root.path());
        const QString folder = root.path() + QStringLiteral("/own");
        writeFile(folder + QStringLiteral("/a/file"), "a");
        writeFile(folder + QStringLiteral("/b/c/file"), "c");
        QVERIFY(makeLink(outside, folder + QStringLiteral("/linked")));
        const QMap<QString, QByteArray> outsideBefore = tree(outside);

        HookGuard guard;
        OwnFolder::setRemovalHook([&](const QString& path, OwnFolder::RemovalStage at) {
            if (path == folder && at == OwnFolder::RemovalStage::Opened)
                swapInLink(folder + QStringLiteral("/b"), outside, root.path() + QStringLiteral("/b-moved"));
        });
        QString error;
        QVERIFY2(OwnFolder::removeFolder(folder, &error), qPrintable(error));
        QVERIFY(!QFileInfo::exists(folder) && !QFileInfo(folder).isSymLink());
        QCOMPARE(tree(outside), outsideBefore);
        QVERIFY(QFileInfo::exists(root.path() + QStringLiteral("/b-moved/c/file")));
    }

    // A link put in the place of AutoSave.new while the autosave is filled (as a
    // watcher could, right after the folder is made or once it is written): the fill
    // goes into the folder the program made, the link's target keeps every file, and
    // the previous autosave stays in place, untouched.
    void autosaveFillIntoTheFolderMade_data()
    {
        QTest::addColumn<bool>("beforeWriting");
        QTest::newRow("swapped before the fill writes") << true;
        QTest::newRow("swapped once the fill has written") << false;
    }
    void autosaveFillIntoTheFolderMade()
    {
        QFETCH(bool, beforeWriting);
        QTemporaryDir root;
        const QString outside = makeOutside(root.path());
        // The target holds what a fill by path would remove or overwrite.
        writeFile(outside + QStringLiteral("/Animations/0.kmxa"), "the user's clip");
        writeFile(outside + QStringLiteral("/autosave.kproj"), "the user's project");
        writeFile(outside + QStringLiteral("/presetParams.json"), "the user's preset");
        const QString doc = root.path() + QStringLiteral("/TalumoxDoc");
        AutoSaveFolder autosave(doc + QStringLiteral("/AutoSave"));
        QString error;
        QVERIFY2(autosave.replace(projectFill(m_media.path()), &error), qPrintable(error));
        const QMap<QString, QByteArray> previous = tree(autosave.folder());
        const QMap<QString, QByteArray> outsideBefore = tree(outside);

        const QString fresh = autosave.folder() + QStringLiteral(".new");
        const QString moved = root.path() + QStringLiteral("/moved");
        const AutoSaveFolder::Fill fill = projectFill(m_media.path(), 1);
        const bool ok = autosave.replace(
            [&](const OwnFolder& folder, QString* why) {
                if (beforeWriting)
                    swapInLink(fresh, outside, moved);
                const bool filled = fill(folder, why);
                if (!beforeWriting)
                    swapInLink(fresh, outside, moved);
                return filled;
            },
            &error);
        QVERIFY(!ok);
        QVERIFY2(error.contains(fresh + QStringLiteral(" was replaced while it was written")), qPrintable(error));
        QCOMPARE(tree(outside), outsideBefore);
        QCOMPARE(tree(autosave.folder()), previous);
        QVERIFY(!QFileInfo::exists(autosave.folder() + QStringLiteral(".old")));
        // What was filled is in the folder made, marked complete.
        QVERIFY(QFileInfo(moved + QStringLiteral("/autosave.kproj")).size() > 0);
        QVERIFY(QFileInfo::exists(moved + QLatin1Char('/') + AutoSaveFolder::completeMark()));
    }

    // The recovery at start tells a complete new autosave (marked) from one cut off
    // while it was written, and never removes the last complete autosave for an
    // incomplete one. AutoSave itself is trusted without a mark (older versions wrote
    // none).
    void autosaveRecoveryKeepsTheLastComplete_data()
    {
        QTest::addColumn<QString>("current"); // AutoSave: none, marked, unmarked (an older version's)
        QTest::addColumn<bool>("old");        // AutoSave.old, complete
        QTest::addColumn<QString>("fresh");   // AutoSave.new: none, empty, unmarked, marked
        QTest::addColumn<int>("kept");        // the variant AutoSave holds after, -1 none
        QTest::newRow("old and an empty new: the old one returns") << "none" << true << "empty" << 2;
        QTest::newRow("old and an unmarked new: the old one returns") << "none" << true << "unmarked" << 2;
        QTest::newRow("old and a marked new: the new one goes in") << "none" << true << "marked" << 1;
        QTest::newRow("only an unmarked new: thrown away") << "none" << false << "unmarked" << -1;
        QTest::newRow("only a marked new: it goes in") << "none" << false << "marked" << 1;
        QTest::newRow("an older version's autosave and a new") << "unmarked" << false << "unmarked" << 0;
        QTest::newRow("an older version's autosave and leftovers") << "unmarked" << true << "empty" << 0;
        QTest::newRow("an autosave and a marked new: the autosave stays") << "marked" << true << "marked" << 0;
    }
    void autosaveRecoveryKeepsTheLastComplete()
    {
        QFETCH(QString, current);
        QFETCH(bool, old);
        QFETCH(QString, fresh);
        QFETCH(int, kept);
        QTemporaryDir root;
        AutoSaveFolder autosave(root.path() + QStringLiteral("/TalumoxDoc/AutoSave"));
        const QString folder = autosave.folder();
        QMap<int, QByteArray> projects;
        // A complete autosave of the sample's variant at `at`, written as a close writes it.
        auto place = [&](const QString& at, int variant, bool marked) {
            AutoSaveFolder scratch(root.path() + QStringLiteral("/scratch%1/AutoSave").arg(variant));
            QString error;
            QVERIFY2(scratch.replace(projectFill(m_media.path(), variant), &error), qPrintable(error));
            projects[variant] = fileBytes(scratch.projectFile());
            QVERIFY(QFile::exists(scratch.folder() + QLatin1Char('/') + AutoSaveFolder::completeMark()));
            if (!marked)
                QVERIFY(QFile::remove(scratch.folder() + QLatin1Char('/') + AutoSaveFolder::completeMark()));
            QVERIFY(QDir().mkpath(QFileInfo(at).absolutePath()));
            QVERIFY(QDir().rename(scratch.folder(), at));
        };
        if (current != QLatin1String("none"))
            place(folder, 0, current == QLatin1String("marked"));
        if (old)
            place(folder + QStringLiteral(".old"), 2, true);
        if (fresh == QLatin1String("empty"))
            QVERIFY(QDir().mkpath(folder + QStringLiteral(".new")));
        else if (fresh != QLatin1String("none"))
            place(folder + QStringLiteral(".new"), 1, fresh == QLatin1String("marked"));

        QString error;
        QVERIFY2(autosave.recover(&error), qPrintable(error));
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral(".new")));
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral(".old")));
        if (kept < 0) {
            QVERIFY(!QFileInfo::exists(folder));
            return;
        }
        QCOMPARE(fileBytes(autosave.projectFile()), projects.value(kept));
        const ProjectFolder::Opened opened = ProjectFolder::open(autosave.projectFile());
        QVERIFY2(opened.ok, qPrintable(opened.message));
    }

    // Leftovers deeper than any limit: a project's .p.kproj-previous and the
    // AutoSave.old 200 folders deep, with a link to outside on the way, are removed
    // when the project opens and when the autosave is replaced, holding a few
    // descriptors at any depth, and the link's target keeps its files.
    void deepLeftoversAreRemoved_data()
    {
        QTest::addColumn<QString>("place");
        QTest::newRow("a project's previous entries") << "project";
        QTest::newRow("the old autosave") << "autosave";
    }
    void deepLeftoversAreRemoved()
    {
        QFETCH(QString, place);
        QTemporaryDir root;
        const QString outside = makeOutside(root.path());
        const QMap<QString, QByteArray> outsideBefore = tree(outside);
        const QString folder = root.path() + QStringLiteral("/p");
        AutoSaveFolder autosave(root.path() + QStringLiteral("/TalumoxDoc/AutoSave"));
        QString error;
        const QString leftover = savedWithLeftoverPlace(place, folder, autosave);
        QVERIFY(!leftover.isEmpty());
        const QString bottom = deepTree(leftover, 200, outside);
        QVERIFY(QFileInfo::exists(bottom + QStringLiteral("/bottom.txt")));

        HookGuard guard;
        int first = -1;
        int most = 0;
        int entered = 0;
        OwnFolder::setRemovalHook([&](const QString& path, OwnFolder::RemovalStage at) {
            if (at != OwnFolder::RemovalStage::Entered || !path.startsWith(leftover + QStringLiteral("/d")))
                return;
            ++entered;
            const int open = openDescriptors();
            if (first < 0)
                first = open;
            most = std::max(most, open);
            // Every descriptor the walk holds is closed on exec.
            for (const QString& fd : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::System | QDir::AllEntries | QDir::NoDotAndDotDot)) {
                const QString target = QFileInfo(QStringLiteral("/proc/self/fd/") + fd).symLinkTarget();
                if (target.startsWith(root.path()))
                    QVERIFY2(::fcntl(fd.toInt(), F_GETFD) & FD_CLOEXEC, qPrintable(target));
            }
        });
        if (place == QLatin1String("project")) {
            const ProjectFolder::Opened opened = ProjectFolder::open(folder + QStringLiteral("/p.kproj"));
            QVERIFY2(opened.ok, qPrintable(opened.message));
        } else {
            QVERIFY2(autosave.replace(projectFill(m_media.path(), 1), &error), qPrintable(error));
            QVERIFY(QFileInfo(autosave.projectFile()).size() > 0);
        }
        QVERIFY(!QFileInfo::exists(leftover) && !QFileInfo(leftover).isSymLink());
        QCOMPARE(entered, 200);
        // As many descriptors 200 folders down as one folder down: never one per level.
        QVERIFY2(most <= first + 1, qPrintable(QStringLiteral("%1 then %2").arg(first).arg(most)));
        QCOMPARE(tree(outside), outsideBefore);
    }

    // The same 3,000 folders deep with names of 255 bytes, a path of 768 KB: the project
    // opens and the autosave's recovery succeeds, and the tree is gone.
    void longDeepLeftoversAreRemoved_data() { deepLeftoversAreRemoved_data(); }
    void longDeepLeftoversAreRemoved()
    {
        QFETCH(QString, place);
        QTemporaryDir root;
        const QString folder = root.path() + QStringLiteral("/p");
        AutoSaveFolder autosave(root.path() + QStringLiteral("/TalumoxDoc/AutoSave"));
        QString error;
        const QString leftover = savedWithLeftoverPlace(place, folder, autosave);
        QVERIFY(!leftover.isEmpty());
        QVERIFY(QDir().mkpath(leftover));
        QVERIFY(makeLongChain(leftover, 3000, 255));

        if (place == QLatin1String("project")) {
            const ProjectFolder::Opened opened = ProjectFolder::open(folder + QStringLiteral("/p.kproj"));
            QVERIFY2(opened.ok, qPrintable(opened.message));
        } else {
            QVERIFY2(autosave.recover(&error), qPrintable(error));
            QVERIFY(QFileInfo(autosave.projectFile()).size() > 0);
        }
        QVERIFY(!QFileInfo::exists(leftover) && !QFileInfo(leftover).isSymLink());
    }

    // Names that are not UTF-8 (copied from an old archive or another system), and valid
    // ones a decoding would confuse with them, in a project's clips folder, in the
    // leftovers of an interrupted save, in the autosave, and in a folder removed
    // directly: each is removed as the bytes the system gives, so Save Project and the
    // autosave succeed and the project opens again.
    void namesAreRemovedAsTheirBytes_data()
    {
        QTest::addColumn<QList<QByteArray>>("names");
        QTest::addColumn<QString>("place");
        const std::pair<const char*, QList<QByteArray>> sets[] = {
            {"\\xff", {QByteArray("\xff")}},
            {"Latin-1", {QByteArray("caf\xe9.txt")}},
            {"a lone continuation byte", {QByteArray("a\x80" "b")}},
            {"an encoded surrogate", {QByteArray("\xed\xa0\x80")}},
            {"a newline", {QByteArray("two\nlines")}},
            {"U+FFFD", {QByteArray("\xef\xbf\xbd")}},
            {"\\xff beside U+FFFD", {QByteArray("\xff"), QByteArray("\xef\xbf\xbd")}},
        };
        for (const char* place : {"clips", "interrupted save", "autosave", "removal"})
            for (const auto& [label, names] : sets)
                QTest::addRow("%s, %s", place, label) << names << QString::fromLatin1(place);
    }
    void namesAreRemovedAsTheirBytes()
    {
        QFETCH(QList<QByteArray>, names);
        QFETCH(QString, place);
        QTemporaryDir root;
        QString error;
        if (place == QLatin1String("removal")) {
            const QString own = root.path() + QStringLiteral("/own");
            putNames(own, names);
            putNames(own + QStringLiteral("/inner"), names);
            // Listed as the system gives them, each name removes as listed.
            const OwnFolder folder = OwnFolder::openPath(own);
            QList<QByteArray> listed = folder.entryNames();
            std::sort(listed.begin(), listed.end());
            QCOMPARE(listed, namesIn(own));
            for (const QByteArray& name : std::as_const(listed))
                if (name != "inner")
                    QVERIFY2(folder.removeEntry(name, &error), qPrintable(error));
            QCOMPARE(namesIn(own), QList<QByteArray>{"inner"});
            QVERIFY2(OwnFolder::openPath(root.path()).removeTree(QStringLiteral("own"), &error), qPrintable(error));
            QVERIFY(!QFileInfo::exists(own));
            return;
        }
        if (place == QLatin1String("autosave")) {
            AutoSaveFolder autosave(root.path() + QStringLiteral("/TalumoxDoc/AutoSave"));
            QVERIFY2(autosave.replace(projectFill(m_media.path()), &error), qPrintable(error));
            putNames(autosave.folder(), names);
            putNames(autosave.folder() + QStringLiteral("/Animations"), names);
            QVERIFY2(autosave.replace(projectFill(m_media.path(), 1), &error), qPrintable(error));
            QVERIFY(!QFileInfo::exists(autosave.folder() + QStringLiteral(".old")));
            QVERIFY(holdsNoneOf(autosave.folder(), names));
            const ProjectFolder::Opened opened = ProjectFolder::open(autosave.projectFile());
            QVERIFY2(opened.ok, qPrintable(opened.message));
            return;
        }
        const QString folder = root.path() + QStringLiteral("/p");
        const QString project = folder + QStringLiteral("/p.kproj");
        const QString previous = ProjectFolder::previousFolder(folder, QStringLiteral("p"));
        QVERIFY(ProjectFolder::save(folder, QStringLiteral("p"), projectfixture::sample(m_media.path())).ok);
        if (place == QLatin1String("clips")) {
            putNames(folder + QStringLiteral("/Animations"), names);
        } else {
            // What a save cut off after moving the old clips aside leaves.
            putNames(previous + QStringLiteral("/Animations"), names);
            putNames(previous, names);
        }
        const ProjectFolder::Opened first = ProjectFolder::open(project);
        QVERIFY2(first.ok, qPrintable(first.message));
        const ProjectFolder::Outcome saved =
            ProjectFolder::save(folder, QStringLiteral("p"), projectfixture::sample(m_media.path(), 1));
        QVERIFY2(saved.ok, qPrintable(saved.message));
        QVERIFY(!QFileInfo::exists(previous));
        QVERIFY(holdsNoneOf(folder + QStringLiteral("/Animations"), names));
        const ProjectFolder::Opened opened = ProjectFolder::open(project);
        QVERIFY2(opened.ok, qPrintable(opened.message));
    }

    // Entries that vanish while a removal runs (another copy of the program removing
    // the same leftovers) count as removed: the removal succeeds.
    void entriesGoneDuringARemovalCountAsRemoved()
    {
        QTemporaryDir root;
        const QString folder = root.path() + QStringLiteral("/own");
        for (const char* name : {"a", "b", "c"}) {
            writeFile(folder + QLatin1Char('/') + name + QStringLiteral("/x/file"), "x");
            writeFile(folder + QLatin1Char('/') + name + QStringLiteral("/file"), "f");
        }
        HookGuard guard;
        QString first;
        OwnFolder::setRemovalHook([&](const QString& path, OwnFolder::RemovalStage at) {
            if (at != OwnFolder::RemovalStage::Entered || !first.isEmpty())
                return;
            // The first folder entered removes the others, listed but not reached yet.
            first = path;
            for (const char* name : {"a", "b", "c"}) {
                const QString other = folder + QLatin1Char('/') + name;
                if (other != path)
                    QVERIFY(QDir(other).removeRecursively());
            }
        });
        QString error;
        QVERIFY2(OwnFolder::removeFolder(folder, &error), qPrintable(error));
        QVERIFY(!first.isEmpty());
        QVERIFY(!QFileInfo::exists(folder));
    }

    // Every function takes a null error: a failure then only returns false.
    void aNullErrorIsAccepted()
    {
        QTemporaryDir root;
        const OwnFolder missing = OwnFolder::openPath(root.path() + QStringLiteral("/missing"));
        const OwnFolder here = OwnFolder::openPath(root.path());
        QVERIFY(!missing.isValid() && here.isValid());
        QByteArray bytes;
        QVERIFY(!missing.makeFolder(QStringLiteral("x"), nullptr));
        QVERIFY(!missing.removeTree(QStringLiteral("x"), nullptr));
        QVERIFY(!missing.removeEntry(QStringLiteral("x"), nullptr));
        QVERIFY(!missing.moveEntry(QStringLiteral("x"), here, QStringLiteral("y"), nullptr));
        QVERIFY(!here.moveFolder(QStringLiteral("x"), missing, QStringLiteral("y"), nullptr));
        QVERIFY(!missing.writeFile(QStringLiteral("x"), "x", nullptr));
        QVERIFY(!here.readFile(QStringLiteral("x"), 10, &bytes, nullptr));
        writeFile(root.path() + QStringLiteral("/file"), "f");
        QVERIFY(!here.makeFolder(QStringLiteral("file"), nullptr));
        QVERIFY(!here.moveFolder(QStringLiteral("file"), here, QStringLiteral("y"), nullptr));
        QVERIFY(!here.folderOrNothingAt(QStringLiteral("file"), nullptr));
        QVERIFY(!OwnFolder::removeFolder(root.path() + QStringLiteral("/file"), nullptr));
        QVERIFY(!OwnFolder::folderOrNothing(root.path() + QStringLiteral("/file"), nullptr));
    }

    // A save in progress whose manifest is a link is not finished from what the link
    // names: the manifest is read through the staging folder, not followed.
    void aManifestThatIsALinkIsNotFollowed()
    {
        QTemporaryDir root;
        const QString folder = root.path() + QStringLiteral("/p");
        QVERIFY(ProjectFolder::save(folder, QStringLiteral("p"), projectfixture::sample(m_media.path())).ok);
        const QByteArray saved = fileBytes(folder + QStringLiteral("/p.kproj"));
        // A staging folder with a newer project file and a manifest linked from elsewhere.
        const QString staging = ProjectFolder::stagingFolder(folder, QStringLiteral("p"));
        writeFile(staging + QStringLiteral("/p.kproj"), "not the project");
        writeFile(root.path() + QStringLiteral("/manifest"), "p.kproj\n");
        QVERIFY(makeLink(root.path() + QStringLiteral("/manifest"), staging + QStringLiteral("/.complete")));
        const ProjectFolder::Opened opened = ProjectFolder::open(folder + QStringLiteral("/p.kproj"));
        QVERIFY2(opened.ok, qPrintable(opened.message));
        QCOMPARE(fileBytes(folder + QStringLiteral("/p.kproj")), saved);
        QVERIFY(!QFileInfo::exists(staging));
        QCOMPARE(fileBytes(root.path() + QStringLiteral("/manifest")), QByteArray("p.kproj\n"));
    }
};

QTEST_MAIN(TestFolderLinks)
#include "tst_folderlinks.moc"
