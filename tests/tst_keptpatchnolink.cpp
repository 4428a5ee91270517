// The autosave of an auto-started autosave whose patch file is missing, where no hard
// link can be made (a file system without hard links, another file system, a
// colleague's file under the kernel's link protection, the link limit): the patch's
// files are copied into the new autosave instead, with their bytes, and the patch
// loads once its file is back. Every link fails through OwnFolder's seam. (Save
// Project's carry within Animations is tested with the other kept patches.)

#include "MainWindow/closehandler.h"
#include "engine/files/autosavefolder.h"
#include "engine/files/projectfolder.h"
#include "engine/model/pelkcore.h"
#include "foldertree.h"
#include "linkfailure.h"
#include "mainwindow.h"
#include "projectfixture.h"
#include "projectopenrig.h"
#include "recordingprompter.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>

using namespace projectopen;

class TestKeptPatchNoLink : public ProjectOpenTest {
    Q_OBJECT

private slots:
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
        const auto patchParts = [&] { return foldertree::patchParts(autosave.folder()); };
        const auto parts = patchParts();
        QVERIFY(parts.contains(QStringLiteral("KPatch/eib.dat")));

        for (int run = 0; run < 2; ++run) {
            LinkFailure refused(EPERM);
            Workspace ws(dir.path());
            QVERIFY(ws.window->OpenSelectedProject(autosave.projectFile()));
            QCOMPARE(prompter.messages.size(), 1);
            QVERIFY2(prompter.messages.first().startsWith(
                         QStringLiteral("The patch %1 was not loaded: The file does not exist.").arg(patchFile)),
                     qPrintable(prompter.messages.first()));
            prompter.messages.clear();
            QVERIFY(ws.window->pelkcore->devices.isEmpty());
            const auto before = foldertree::patchPartInodes(autosave.folder());
            QVERIFY(before.contains(QStringLiteral("KPatch/eib.dat")));
            QString error;
            QVERIFY2(CloseHandler(*ws.window).autoSave(&error), qPrintable(error));
            QVERIFY(!refused.asked.isEmpty());
            QCOMPARE(patchParts(), parts);
            const auto after = foldertree::patchPartInodes(autosave.folder());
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
