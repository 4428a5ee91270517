// A kept patch carried where no hard link can be made (a file system without hard
// links, another file system, a colleague's file under the kernel's link protection,
// the link limit): each of its files is copied instead, so Save Project with the kept
// patch in Animations and the autosave of an auto-started autosave whose patch file is
// missing both succeed, the files come along with their bytes, and the patch loads
// once its file is back. Every link fails through OwnFolder's seam.

#include "MainWindow/closehandler.h"
#include "engine/files/autosavefolder.h"
#include "engine/files/layercipher.h"
#include "engine/files/ownfolder.h"
#include "engine/files/patchfile.h"
#include "engine/files/projectfolder.h"
#include "engine/model/pelkcore.h"
#include "foldertree.h"
#include "mainwindow.h"
#include "projectfixture.h"
#include "projectopenrig.h"
#include "recordingprompter.h"
#include "testenv.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>

#include <sys/stat.h>

using namespace projectopen;

namespace {

QJsonObject patchVarOf(const QString& kproj)
{
    return QJsonDocument::fromJson(readBytes(kproj)).object().value(QStringLiteral("patchVar")).toObject();
}

QByteArray key() { return layercipher::keyFromPassPhrase(layercipher::passPhrase()); }

// The inode of each file below dir, by relative path.
QMap<QString, quint64> inodes(const QString& dir)
{
    QMap<QString, quint64> files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) == 0)
            files.insert(QDir(dir).relativeFilePath(path), quint64(st.st_ino));
    }
    return files;
}

// Every hard link fails with `error` while it lives.
struct LinksRefused {
    explicit LinksRefused(int error)
    {
        OwnFolder::setLinkHook([this, error](const QString&) {
            ++asked;
            return error;
        });
    }
    ~LinksRefused() { OwnFolder::setLinkHook({}); }
    int asked = 0;
};

} // namespace

class TestKeptPatchNoLink : public ProjectOpenTest {
    Q_OBJECT

private slots:
    void saveCopiesTheKeptPatchInAnimations_data()
    {
        QTest::addColumn<int>("linkError");
        QTest::newRow("no hard links on this disk (EPERM)") << EPERM;
        QTest::newRow("Animations on another file system (EXDEV)") << EXDEV;
        QTest::newRow("at the link limit (EMLINK)") << EMLINK;
    }
    void saveCopiesTheKeptPatchInAnimations()
    {
        QFETCH(int, linkError);
        const QString reference = QStringLiteral("Animations/kept/k.kpatch");
        QTemporaryDir dir;
        RecordingPrompter prompter;
        project::Snapshot s = projectfixture::sample(m_media.path());
        QVERIFY(s.patch);
        const patchfile::Content patch = *s.patch;
        s.patch.reset();
        s.patchFile = reference;
        const QString kproj = saveProject(dir, QStringLiteral("a"), s);
        const QString patchFile = dir.filePath(QStringLiteral("a/") + reference);
        QVERIFY(patchfile::save(patchFile, patch, key()).ok);
        const QByteArray patchBytes = readBytes(patchFile);
        QVERIFY(QFile::remove(patchFile));
        const QString kept = dir.filePath(QStringLiteral("a/Animations/kept"));
        const auto keptTree = foldertree::tree(kept);
        const auto keptFiles = inodes(kept);
        QVERIFY(keptTree.contains(QStringLiteral("KPatch/ein.k")));
        {
            LinksRefused refused(linkError);
            Workspace ws(dir.path());
            prompter.fileAnswers.enqueue(kproj);
            testenv::part<QAbstractButton>(ws.window.get(), "btn_OpenProject")->click();
            QCOMPARE(prompter.messages.size(), 1); // the patch file is missing
            prompter.messages.clear();
            QTest::mouseClick(testenv::part<QPushButton>(ws.window.get(), "btn_SaveProject"), Qt::LeftButton);
            QCOMPARE(prompter.messages, QStringList());
            QVERIFY(!ws.window->hasUnsavedChanges());
            QVERIFY(refused.asked > 0);
        }
        QCOMPARE(patchVarOf(kproj).value(QStringLiteral("patchFile")).toString(), reference);
        QCOMPARE(foldertree::tree(kept), keptTree);
        // Copies: new files in the new Animations, none the old one's.
        const auto copied = inodes(kept);
        QCOMPARE(copied.keys(), keptFiles.keys());
        for (auto it = copied.cbegin(); it != copied.cend(); ++it)
            QVERIFY2(it.value() != keptFiles.value(it.key()), qPrintable(it.key()));

        QVERIFY(testenv::writeFileAt(patchFile, patchBytes));
        Workspace again(dir.path());
        QVERIFY(again.window->OpenSelectedProject(kproj));
        QCOMPARE(prompter.messages, QStringList());
        QCOMPARE(again.window->pelkcore->devices.size(), 1);
        QVERIFY(again.window->pelkcore->patch);
    }

    // The autosave opened with its patch file missing (as the auto start opens it) is
    // autosaved twice: each time the patch's files are copied into the new autosave.
    void autosaveCopiesItsOwnKeptPatch()
    {
        QTemporaryDir dir;
        RecordingPrompter prompter;
        const AutoSaveFolder autosave;
        QVERIFY(ProjectFolder::save(autosave.folder(), AutoSaveFolder::projectName(),
                                    projectfixture::sample(m_media.path()))
                    .ok);
        const QString patchFile = autosave.folder() + QStringLiteral("/autosave.kpatch");
        const QString aside = dir.filePath(QStringLiteral("aside.kpatch"));
        QVERIFY(QFile::rename(patchFile, aside));
        // The patch folder's parts, with their bytes.
        const auto patchParts = [&] {
            auto parts = foldertree::tree(autosave.folder());
            for (auto it = parts.begin(); it != parts.end();)
                it = it.key().startsWith(QLatin1String("KPatch")) || it.key().startsWith(QLatin1String("KImages"))
                         ? std::next(it)
                         : parts.erase(it);
            return parts;
        };
        const auto parts = patchParts();
        QVERIFY(parts.contains(QStringLiteral("KPatch/eib.dat")));

        for (int run = 0; run < 2; ++run) {
            LinksRefused refused(EPERM);
            Workspace ws(dir.path());
            QVERIFY(ws.window->OpenSelectedProject(autosave.projectFile()));
            QCOMPARE(prompter.messages.size(), 1);
            QVERIFY2(prompter.messages.first().startsWith(
                         QStringLiteral("The patch %1 was not loaded: The file does not exist.").arg(patchFile)),
                     qPrintable(prompter.messages.first()));
            prompter.messages.clear();
            QVERIFY(ws.window->pelkcore->devices.isEmpty());
            const auto before = inodes(autosave.folder() + QStringLiteral("/KPatch"));
            QString error;
            QVERIFY2(CloseHandler(*ws.window).autoSave(&error), qPrintable(error));
            QVERIFY(refused.asked > 0);
            QCOMPARE(patchParts(), parts);
            const auto after = inodes(autosave.folder() + QStringLiteral("/KPatch"));
            QCOMPARE(after.keys(), before.keys());
            for (auto it = after.cbegin(); it != after.cend(); ++it)
                QVERIFY2(it.value() != before.value(it.key()), qPrintable(it.key()));
            QVERIFY(!QFileInfo::exists(patchFile));
            QVERIFY(!patchVarOf(autosave.projectFile()).contains(QStringLiteral("patchFile")));
        }

        QVERIFY(QFile::rename(aside, patchFile));
        Workspace again(dir.path());
        QVERIFY(again.window->OpenSelectedProject(autosave.projectFile()));
        QCOMPARE(prompter.messages, QStringList());
        QCOMPARE(again.window->pelkcore->devices.size(), 1);
        QVERIFY(again.window->pelkcore->patch);
    }
};

QTEST_MAIN(TestKeptPatchNoLink)
#include "tst_keptpatchnolink.moc"
