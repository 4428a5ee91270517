// Links where the program expects folders of its own: the autosave folder and its
// swap folders, a patch folder's KPatch and KImages, a project's recovery folders,
// including a link put in a recovery folder's place between the check and the
// removal. Nothing outside is read, written, renamed or removed; the refusal names
// the link.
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

#include <memory>
#include <unistd.h>

using foldertree::tree;

namespace {

bool makeLink(const QString& target, const QString& link)
{
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) == 0;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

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

} // namespace

class TestFolderLinks : public QObject {
    Q_OBJECT

    // The projects name media files there; none is read, so none is made.
    QTemporaryDir m_media;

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
        auto fill = [&](const QString& folder, QString* why) {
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
};

QTEST_MAIN(TestFolderLinks)
#include "tst_folderlinks.moc"
