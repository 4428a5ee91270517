// A project received from someone else whose file names a patch ("patchFile") outside
// its own folder, or a file that is no patch: the reference is not followed. The open
// says so in its one box, opens the patch beside the project instead, reads and copies
// nothing it named, and neither Save nor the autosave of that session names it again
// or fails over it.

#include "MainWindow/closehandler.h"
#include "MainWindow/projectcommands.h"
#include "engine/files/autosavefolder.h"
#include "engine/files/layercipher.h"
#include "engine/files/patchfile.h"
#include "engine/files/projectfolder.h"
#include "engine/model/pelkcore.h"
#include "canvasfixture.h"
#include "foldertree.h"
#include "mainwindow.h"
#include "projectfixture.h"
#include "projectopenrig.h"
#include "recordingprompter.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace projectopen;

namespace {

QByteArray key() { return layercipher::keyFromPassPhrase(layercipher::passPhrase()); }

// What the reference names is made in the test's folder: "@dir" stands for it, and
// "@autosave" for the user's autosave folder.
QString expand(QString text, const QString& dir)
{
    return text.replace(QLatin1String("@autosave"), AutoSaveFolder().folder()).replace(QLatin1String("@dir"), dir);
}

} // namespace

class TestProjectPatchReference : public ProjectOpenTest {
    Q_OBJECT

private slots:
    void referenceOutOfTheFolderIsNotFollowed_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("ownPatch"); // the project has its patch beside it
        const QString outside = QStringLiteral("it lies outside the project's folder.");
        const QString noPatch = QStringLiteral("it is not a patch file (.kpatch).");
        QTest::newRow("up and out") << "../other/other.kpatch" << outside << true;
        QTest::newRow("up and out, no patch beside") << "../other/other.kpatch" << outside << false;
        QTest::newRow("absolute, elsewhere") << "@dir/other/other.kpatch" << outside << true;
        QTest::newRow("through a link that leads out")
            << "inner/other.kpatch" << "a link on its way leads out of the project's folder." << true;
        QTest::newRow("the user's autosave patch") << "@autosave/autosave.kpatch" << outside << true;
        QTest::newRow("the user's autosave preset") << "@autosave/presetParams.json" << noPatch << true;
        QTest::newRow("the user's autosave project") << "@autosave/autosave.kproj" << noPatch << false;
        QTest::newRow("one of its own clip files") << "Animations/1.kmxa" << noPatch << true;
        QTest::newRow("in the folder a save replaces")
            << ".a.kproj-previous/a.kpatch" << "it lies in a folder that saving the project replaces." << true;
    }
    void referenceOutOfTheFolderIsNotFollowed()
    {
        QFETCH(QString, reference);
        QFETCH(QString, reason);
        QFETCH(bool, ownPatch);
        QTemporaryDir dir;
        RecordingPrompter prompter;
        reference = expand(reference, dir.path());

        // The other patches there are: one beside, one in a folder of the user's own,
        // and the user's autosave with its patch and preset.
        const QString other = dir.filePath(QStringLiteral("other"));
        QVERIFY(patchfile::save(other + QStringLiteral("/other.kpatch"), projectfixture::patch(6), key()).ok);
        project::Snapshot withOther = projectfixture::sample(m_media.path());
        withOther.patch = projectfixture::patch(7);
        const AutoSaveFolder autosave;
        const ProjectFolder::Outcome autosaved =
            ProjectFolder::save(autosave.folder(), AutoSaveFolder::projectName(), withOther);
        QVERIFY2(autosaved.ok, qPrintable(autosaved.message));
        QVERIFY(testenv::writeFileAt(autosave.presetFile(), "{}"));

        project::Snapshot s = projectfixture::sample(m_media.path());
        QVERIFY(s.patch && s.patchPanel);
        const patchfile::Content own = *s.patch;
        s.patch.reset();
        s.patchFile = reference;
        const QString kproj = saveProject(dir, QStringLiteral("a"), s);
        QCOMPARE(patchVarOf(kproj).value(QStringLiteral("patchFile")).toString(), reference);
        const QString beside = dir.filePath(QStringLiteral("a/a.kpatch"));
        if (ownPatch)
            QVERIFY(patchfile::save(beside, own, key()).ok);
        QVERIFY(QFile::link(other, dir.filePath(QStringLiteral("a/inner"))));
        const auto otherTree = foldertree::tree(other);
        const auto autosaveTree = foldertree::tree(autosave.folder());

        Workspace ws(dir.path());
        prompter.fileAnswers.enqueue(kproj);
        testenv::part<QAbstractButton>(ws.window.get(), "btn_OpenProject")->click();
        QCOMPARE(ws.window->projName, QStringLiteral("a"));
        // One box: what was not followed and why, then what was opened in its place.
        QCOMPARE(prompter.messages.size(), 1);
        const QString message = prompter.messages.first();
        QVERIFY2(message.startsWith(QStringLiteral("The patch file \"%1\" that this project names was not opened: %2 ")
                                        .arg(reference, reason)),
                 qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("saving the project no longer names it.")), qPrintable(message));
        if (ownPatch) {
            QVERIFY2(message.endsWith(QStringLiteral("\nThe project's own patch %1 was opened.").arg(beside)),
                     qPrintable(message));
            QCOMPARE(canvasedit::ledCount(ws.window->pelkcore->devices), canvasedit::ledCount(own.devices));
            QVERIFY(ws.window->pelkcore->patch);
        } else {
            QVERIFY2(message.contains(
                         QStringLiteral("\nThe patch %1 was not loaded: The file does not exist.").arg(beside)),
                     qPrintable(message));
            QVERIFY(ws.window->pelkcore->devices.isEmpty());
        }

        // Save writes the project without the reference, and only into its own folder.
        prompter.messages.clear();
        QTest::mouseClick(testenv::part<QPushButton>(ws.window.get(), "btn_SaveProject"), Qt::LeftButton);
        QCOMPARE(prompter.messages, QStringList());
        QVERIFY(!ws.window->hasUnsavedChanges());
        const QJsonObject patchVar = patchVarOf(kproj);
        QVERIFY(!patchVar.contains(QStringLiteral("patchFile")));
        QVERIFY(patchVar.contains(QStringLiteral("patchGeometryW"))); // the panel stays the project's
        QCOMPARE(QFileInfo::exists(beside), ownPatch);
        QCOMPARE(foldertree::tree(other), otherTree);
        QCOMPARE(foldertree::tree(autosave.folder()), autosaveTree);

        // The autosave of this session is written, naming nothing outside the project.
        QString error;
        QVERIFY2(CloseHandler(*ws.window).autoSave(&error), qPrintable(error));
        const QString autosavedReference =
            patchVarOf(autosave.projectFile()).value(QStringLiteral("patchFile")).toString();
        QCOMPARE(autosavedReference, ownPatch ? QString() : beside);
        QCOMPARE(foldertree::tree(other), otherTree);
    }

    // Inside its folder, a reference is followed, absolute or relative, through a link
    // that stays inside too.
    void referenceInsideTheFolderIsFollowed_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::newRow("relative") << "kept/k.kpatch";
        QTest::newRow("relative, up and back in") << "../a/kept/k.kpatch";
        QTest::newRow("absolute") << "@dir/a/kept/k.kpatch";
        QTest::newRow("through a link inside") << "alias/k.kpatch";
    }
    void referenceInsideTheFolderIsFollowed()
    {
        QFETCH(QString, reference);
        QTemporaryDir dir;
        RecordingPrompter prompter;
        reference = expand(reference, dir.path());
        project::Snapshot s = projectfixture::sample(m_media.path());
        s.patch.reset();
        s.patchFile = reference;
        const QString kproj = saveProject(dir, QStringLiteral("a"), s);
        QVERIFY(patchfile::save(dir.filePath(QStringLiteral("a/kept/k.kpatch")), projectfixture::patch(6), key()).ok);
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("a/kept")), dir.filePath(QStringLiteral("a/alias"))));

        Workspace ws(dir.path());
        QVERIFY(ws.window->OpenSelectedProject(kproj));
        QCOMPARE(prompter.messages, QStringList());
        QCOMPARE(canvasedit::ledCount(ws.window->pelkcore->devices), 6);
    }
};

QTEST_MAIN(TestProjectPatchReference)
#include "tst_projectpatchreference.moc"
