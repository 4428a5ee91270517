// A project's patch that cannot be used when the project opens (its KPatch a link,
// its file damaged, gone or too large to read): the project opens without it, the
// user is told where it is, and it stays the project's patch: Save writes its
// reference back as it was, so once the patch folder is put right the project has
// its patch again. A patch the user opens in its place replaces it.

#include "MainWindow/closehandler.h"
#include "MainWindow/patchcommands.h"
#include "MainWindow/projectcommands.h"
#include "Patch/mainpatchwindow.h"
#include "engine/files/autosavefolder.h"
#include "engine/files/layercipher.h"
#include "engine/files/patchfile.h"
#include "engine/files/projectfolder.h"
#include "engine/model/pelkcore.h"
#include "engine/playback/scenerenderers.h"
#include "foldertree.h"
#include "linkfailure.h"
#include "mainwindow.h"
#include "projectfixture.h"
#include "projectopenrig.h"
#include "recordingprompter.h"
#include "testenv.h"

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using namespace projectopen;

namespace {

// The project's patch folder made unusable, and put right again.
enum class Damage { LinkedKeyFolder, DamagedFile, MissingFile, TooLargeFile };

// The reason told for a patch file one byte past the budget.
QString tooLargeReason()
{
    return QStringLiteral("is too large to open: it is %1 bytes (128.0 MB), and a patch file can be at most %2 bytes "
                          "(128 MB). It was not read.")
        .arg(patchfile::MaxFileSize + 1)
        .arg(patchfile::MaxFileSize);
}

// Copies the folder from, with everything in it, to the folder to.
bool copyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(path));
        if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(path, target))
            return false;
    }
    return true;
}

void openThroughCommand(Workspace& ws, RecordingPrompter& prompter, const QString& kproj)
{
    prompter.fileAnswers.enqueue(kproj);
    testenv::part<QAbstractButton>(ws.window.get(), "btn_OpenProject")->click();
}

void save(Workspace& ws)
{
    QTest::mouseClick(testenv::part<QPushButton>(ws.window.get(), "btn_SaveProject"), Qt::LeftButton);
}

} // namespace

Q_DECLARE_METATYPE(Damage)

class TestProjectPatchKept : public QObject {
    Q_OBJECT

    QTemporaryDir m_media;

    // Saves the sample project p (with its patch) in dir; returns its project file.
    QString sampleProject(const QTemporaryDir& dir)
    {
        return saveProject(dir, QStringLiteral("p"), projectfixture::sample(m_media.path()));
    }
    // The sample project without its patch, referring to a patch file at `reference`;
    // *patch is the sample's patch.
    project::Snapshot referringTo(const QString& reference, patchfile::Content* patch)
    {
        project::Snapshot s = projectfixture::sample(m_media.path());
        if (s.patch)
            *patch = *s.patch;
        s.patch.reset();
        s.patchFile = reference;
        return s;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_media.isValid());
        projectfixture::makeMedia(m_media.path());
    }

    void init() { QDir(AutoSaveFolder::defaultPath()).removeRecursively(); }

    void unusablePatchIsKept_data()
    {
        QTest::addColumn<Damage>("damage");
        QTest::addColumn<QString>("reason"); // in the message, after the patch's path
        QTest::newRow("KPatch a link") << Damage::LinkedKeyFolder << "/p/KPatch is a link";
        QTest::newRow("patch file damaged") << Damage::DamagedFile << "/p/p.kpatch is damaged";
        QTest::newRow("patch file gone") << Damage::MissingFile << "The file does not exist.";
        QTest::newRow("patch file too large") << Damage::TooLargeFile << tooLargeReason();
    }
    void unusablePatchIsKept()
    {
        QFETCH(Damage, damage);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        RecordingPrompter prompter;
        const QString kproj = sampleProject(dir);
        const QString patchFile = dir.filePath(QStringLiteral("p/p.kpatch"));
        const QString keyFolder = dir.filePath(QStringLiteral("p/KPatch"));
        const QString aside = dir.filePath(QStringLiteral("aside"));
        const QJsonObject patchVar = patchVarOf(kproj);
        QVERIFY(!patchVar.isEmpty());
        const QByteArray patchBytes = readBytes(patchFile);
        switch (damage) {
        case Damage::LinkedKeyFolder:
            QVERIFY(QDir().rename(keyFolder, aside));
            QCOMPARE(::symlink(QFile::encodeName(aside).constData(), QFile::encodeName(keyFolder).constData()), 0);
            break;
        case Damage::DamagedFile:
            testenv::writeFile(dir, QStringLiteral("p/p.kpatch"), "{\"devices\": 7}");
            break;
        case Damage::MissingFile:
            QVERIFY(QFile::rename(patchFile, aside));
            break;
        case Damage::TooLargeFile:
            QVERIFY(testenv::resizeSparse(patchFile, patchfile::MaxFileSize + 1));
            break;
        }
        const auto asideTree = foldertree::tree(aside);

        {
            Workspace ws(dir.path());
            openThroughCommand(ws, prompter, kproj);
            QCOMPARE(ws.window->projName, QStringLiteral("p"));
            // Told once, with the place of the patch and why it was not loaded.
            QCOMPARE(prompter.messages.size(), 1);
            const QString message = prompter.messages.first();
            QVERIFY2(message.startsWith(QStringLiteral("The patch %1 was not loaded: ").arg(patchFile)),
                     qPrintable(message));
            QVERIFY2(message.contains(reason), qPrintable(message));
            QVERIFY2(message.contains(QStringLiteral("It stays this project's patch")), qPrintable(message));
            QVERIFY(ws.window->pelkcore->devices.isEmpty());

            // Save writes the reference as it was, and nothing of the patch folder.
            prompter.messages.clear();
            save(ws);
            QCOMPARE(prompter.messages, QStringList());
            QVERIFY(!ws.window->hasUnsavedChanges());
            QCOMPARE(patchVarOf(kproj), patchVar);
            QCOMPARE(foldertree::tree(aside), asideTree);
            if (damage == Damage::LinkedKeyFolder)
                QVERIFY(QFileInfo(keyFolder).isSymLink());
        }

        // Put right, the saved project has its patch again.
        switch (damage) {
        case Damage::LinkedKeyFolder:
            QVERIFY(QFile::remove(keyFolder));
            QVERIFY(QDir().rename(aside, keyFolder));
            break;
        case Damage::DamagedFile:
        case Damage::TooLargeFile:
            testenv::writeFile(dir, QStringLiteral("p/p.kpatch"), patchBytes);
            break;
        case Damage::MissingFile:
            QVERIFY(QFile::rename(aside, patchFile));
            break;
        }
        prompter.messages.clear();
        Workspace again(dir.path());
        QVERIFY(again.window->OpenSelectedProject(kproj));
        QCOMPARE(prompter.messages, QStringList());
        QCOMPARE(again.window->pelkcore->devices.size(), 1);
        QVERIFY(again.window->pelkcore->patch);
        const project::Snapshot reopened = again.snapshot();
        QCOMPARE(reopened.patchPanel, projectfixture::sample(m_media.path()).patchPanel);
    }

    // The autosave's project file, which the program writes, refers to the patch its
    // project kept where that project has it, outside the autosave: missing, it is told
    // with its own path and kept, and Save writes the reference back as it was; once the
    // patch is there, the autosave opens with it. A reference an older autosave wrote
    // uncleaned ("<project>/../p/p.kpatch") is followed as the file it names, and the
    // next autosave writes it cleaned.
    void autosaveReferenceIsKeptAndLoadedOnceThere()
    {
        QTemporaryDir dir;
        RecordingPrompter prompter;
        const QString patchFile = dir.filePath(QStringLiteral("p/p.kpatch"));
        const QString written = dir.filePath(QStringLiteral("a/../p/p.kpatch"));
        project::Snapshot s = projectfixture::sample(m_media.path());
        s.patch.reset();
        s.patchFile = written;
        const AutoSaveFolder autosave;
        const QString kproj = autosave.projectFile();
        QVERIFY(ProjectFolder::save(autosave.folder(), AutoSaveFolder::projectName(), s).ok);
        const QJsonObject patchVar = patchVarOf(kproj);
        QCOMPARE(patchVar.value(QStringLiteral("patchFile")).toString(), written);
        QVERIFY(!QFileInfo::exists(autosave.folder() + QStringLiteral("/autosave.kpatch")));
        {
            Workspace ws(dir.path());
            openThroughCommand(ws, prompter, kproj);
            QCOMPARE(prompter.messages.size(), 1);
            QVERIFY2(prompter.messages.first().startsWith(
                         QStringLiteral("The patch %1 was not loaded: The file does not exist.").arg(patchFile)),
                     qPrintable(prompter.messages.first()));
            QVERIFY(ws.window->pelkcore->devices.isEmpty());
            prompter.messages.clear();
            save(ws);
            QCOMPARE(prompter.messages, QStringList());
            QCOMPARE(patchVarOf(kproj), patchVar);
            QVERIFY(!QFileInfo::exists(autosave.folder() + QStringLiteral("/autosave.kpatch")));

            QString error;
            QVERIFY2(CloseHandler(*ws.window).autoSave(&error), qPrintable(error));
            QCOMPARE(patchVarOf(kproj).value(QStringLiteral("patchFile")).toString(), patchFile);
        }

        sampleProject(dir); // p, with its patch
        Workspace again(dir.path());
        QVERIFY(again.window->OpenSelectedProject(kproj));
        QCOMPARE(prompter.messages, QStringList());
        QCOMPARE(again.window->pelkcore->devices.size(), 1);
        QVERIFY(again.window->pelkcore->patch);
        QCOMPARE(again.snapshot().patchPanel, s.patchPanel);
    }

    // A project that refers to its patch inside its folder by a relative path, which
    // could not be loaded (missing, or too large to open): Save writes the reference
    // back exactly as it was read, so the project copied elsewhere finds the patch in
    // the copy. The autosave, in a folder of its own, refers to the same file by its
    // absolute path, cleaned.
    void relativeReferenceIsWrittenBackAsRead_data()
    {
        QTest::addColumn<bool>("tooLarge");
        QTest::newRow("patch file missing") << false;
        QTest::newRow("patch file too large") << true;
    }
    void relativeReferenceIsWrittenBackAsRead()
    {
        QFETCH(bool, tooLarge);
        const QString reference = QStringLiteral("other/../other/o.kpatch");
        QTemporaryDir dir;
        RecordingPrompter prompter;
        patchfile::Content patch;
        const QString kproj = saveProject(dir, QStringLiteral("a"), referringTo(reference, &patch));
        QVERIFY(!patch.devices.isEmpty());
        QCOMPARE(patchVarOf(kproj).value(QStringLiteral("patchFile")).toString(), reference);
        const QString resolved = dir.filePath(QStringLiteral("a/other/o.kpatch"));
        if (tooLarge) {
            QVERIFY(QDir().mkpath(QFileInfo(resolved).path()));
            QVERIFY(testenv::resizeSparse(resolved, patchfile::MaxFileSize + 1));
        }
        {
            Workspace ws(dir.path());
            openThroughCommand(ws, prompter, kproj);
            QCOMPARE(prompter.messages.size(), 1);
            const QString message = prompter.messages.first();
            QVERIFY2(message.startsWith(QStringLiteral("The patch %1 was not loaded: ").arg(resolved)),
                     qPrintable(message));
            QVERIFY2(message.contains(tooLarge ? tooLargeReason() : QStringLiteral("The file does not exist.")),
                     qPrintable(message));
            QVERIFY(ws.window->pelkcore->devices.isEmpty());
            prompter.messages.clear();
            save(ws);
            QCOMPARE(prompter.messages, QStringList());
            QCOMPARE(patchVarOf(kproj).value(QStringLiteral("patchFile")).toString(), reference);

            QString error;
            QVERIFY2(CloseHandler(*ws.window).autoSave(&error), qPrintable(error));
            const QJsonObject autosaved = patchVarOf(AutoSaveFolder().projectFile());
            QCOMPARE(autosaved.value(QStringLiteral("patchFile")).toString(), resolved);
        }

        QTemporaryDir elsewhere;
        QVERIFY(copyTree(dir.filePath(QStringLiteral("a")), elsewhere.filePath(QStringLiteral("a"))));
        QVERIFY(patchfile::save(elsewhere.filePath(QStringLiteral("a/other/o.kpatch")), patch,
                                layercipher::keyFromPassPhrase(layercipher::passPhrase()))
                    .ok);
        Workspace again(elsewhere.path());
        QVERIFY(again.window->OpenSelectedProject(elsewhere.filePath(QStringLiteral("a/a.kproj"))));
        QCOMPARE(prompter.messages, QStringList());
        QCOMPARE(again.window->pelkcore->devices.size(), 1);
        QVERIFY(again.window->pelkcore->patch);
    }

    // A kept patch the project refers to inside its Animations folder, which every save
    // replaces: what is left of it (its folders, the file being missing) comes along
    // into the new Animations, so putting the file back gives the project its patch.
    // Its files come along as the same files (hard links), or, where the disk or the
    // owner allows no link, as copies with the same bytes.
    void keptPatchInsideAnimationsSurvivesTheSave_data()
    {
        QTest::addColumn<int>("linkError"); // what every hard link fails with; 0: made
        QTest::newRow("linked") << 0;
        QTest::newRow("copied: no hard links on this disk (EPERM)") << EPERM;
        QTest::newRow("copied: Animations on another file system (EXDEV)") << EXDEV;
        QTest::newRow("copied: at the link limit (EMLINK)") << EMLINK;
    }
    void keptPatchInsideAnimationsSurvivesTheSave()
    {
        QFETCH(int, linkError);
        const QString reference = QStringLiteral("Animations/kept/k.kpatch");
        QTemporaryDir dir;
        RecordingPrompter prompter;
        patchfile::Content patch;
        const QString kproj = saveProject(dir, QStringLiteral("a"), referringTo(reference, &patch));
        QVERIFY(!patch.devices.isEmpty());
        const QString patchFile = dir.filePath(QStringLiteral("a/") + reference);
        QVERIFY(patchfile::save(patchFile, patch, layercipher::keyFromPassPhrase(layercipher::passPhrase())).ok);
        const QByteArray patchBytes = readBytes(patchFile);
        QVERIFY(QFile::remove(patchFile));
        const QString kept = dir.filePath(QStringLiteral("a/Animations/kept"));
        const auto keptTree = foldertree::tree(kept);
        QVERIFY(keptTree.contains(QStringLiteral("KPatch/ein.k")));
        const auto keptFiles = foldertree::patchPartInodes(kept);
        QVERIFY(keptFiles.contains(QStringLiteral("KPatch/ein.k")));
        {
            LinkFailure links(linkError);
            Workspace ws(dir.path());
            openThroughCommand(ws, prompter, kproj);
            QCOMPARE(prompter.messages.size(), 1);
            prompter.messages.clear();
            save(ws);
            QCOMPARE(prompter.messages, QStringList());
            QCOMPARE(links.asked.size(), keptFiles.size());
            QCOMPARE(patchVarOf(kproj).value(QStringLiteral("patchFile")).toString(), reference);
            QCOMPARE(foldertree::tree(kept), keptTree);
            const auto carried = foldertree::patchPartInodes(kept);
            QCOMPARE(carried.keys(), keptFiles.keys());
            for (auto it = carried.cbegin(); it != carried.cend(); ++it)
                QVERIFY2((it.value() == keptFiles.value(it.key())) == (linkError == 0), qPrintable(it.key()));
        }

        QVERIFY(testenv::writeFileAt(patchFile, patchBytes));
        Workspace again(dir.path());
        QVERIFY(again.window->OpenSelectedProject(kproj));
        QCOMPARE(prompter.messages, QStringList());
        QCOMPARE(again.window->pelkcore->devices.size(), 1);
        QVERIFY(again.window->pelkcore->patch);
    }

    // A patch the user opens and puts on the stage replaces the kept one: Save writes
    // it, the link in the project's patch folder is replaced (its target untouched),
    // and the project opens with the new patch.
    void openedPatchReplacesTheKeptOne()
    {
        QTemporaryDir dir;
        RecordingPrompter prompter;
        const QString kproj = sampleProject(dir);
        const QString keyFolder = dir.filePath(QStringLiteral("p/KPatch"));
        const QString aside = dir.filePath(QStringLiteral("aside"));
        QVERIFY(QDir().rename(keyFolder, aside));
        QCOMPARE(::symlink(QFile::encodeName(aside).constData(), QFile::encodeName(keyFolder).constData()), 0);
        const auto asideTree = foldertree::tree(aside);
        const QString other = dir.filePath(QStringLiteral("other/other.kpatch"));
        QVERIFY(patchfile::save(other, projectfixture::patch(6), layercipher::keyFromPassPhrase(layercipher::passPhrase()))
                    .ok);

        {
            Workspace ws(dir.path());
            openThroughCommand(ws, prompter, kproj);
            QCOMPARE(prompter.messages.size(), 1);
            prompter.messages.clear();
            prompter.fileAnswers.enqueue(other);
            testenv::part<QAction>(ws.window.get(), "actionOpen_Project")->trigger();
            QVERIFY(ws.window->mainPatchWindow->isVisible());
            QTest::mouseClick(testenv::part<QPushButton>(ws.window->mainPatchWindow, "btn_Export"), Qt::LeftButton);
            QVERIFY(ws.window->pelkcore->patch);
            save(ws);
            QCOMPARE(prompter.messages, QStringList());
        }
        QVERIFY(!QFileInfo(keyFolder).isSymLink());
        QCOMPARE(foldertree::tree(aside), asideTree);

        Workspace again(dir.path());
        QVERIFY(again.window->OpenSelectedProject(kproj));
        QCOMPARE(prompter.messages, QStringList());
        const std::optional<patchfile::Content> patch = again.snapshot().patch;
        QVERIFY(patch);
        int leds = 0;
        for (const pelk::Device& d : patch->devices)
            for (const pelk::Universe& u : d.universe)
                for (const pelk::Fixture& f : u.fixtures)
                    leds += int(f.LedPosInU.size());
        QCOMPARE(leds, 6);
    }
};

QTEST_MAIN(TestProjectPatchKept)
#include "tst_projectpatchkept.moc"
