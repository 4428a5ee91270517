// Folders the save makes, swapped for a link to a folder outside while the save
// writes: the staging folder, its Animations, KPatch and KImages, and the same in the
// new autosave. Another thread exchanges them in a tight loop during many saves, and
// a seam swaps each one at the moment it has been made. The folder outside keeps
// every byte; a save that completes wrote exactly what an undisturbed save writes,
// with no link among its entries; a save that is refused says where. A link moved
// into place instead of a staged entry is taken back out. Another folder that takes
// the name of the staging folder or of its KPatch is never taken for the save's own.
// Runs under ThreadSanitizer as well.
#include "MainWindow/closehandler.h"
#include "engine/files/autosavefolder.h"
#include "engine/files/ownfolder.h"
#include "engine/files/projectfolder.h"
#include "folderracer.h"
#include "foldertree.h"
#include "projectfixture.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using foldertree::tree;

namespace {

constexpr int kSavesPerFolder = 12;

void writeFile(const QString& path, const QByteArray& bytes) { QVERIFY(testenv::writeFileAt(path, bytes)); }

// A folder of the user's holding files of every name a save writes, so that a write
// into it shows as a new or a changed file.
QString makeOutside(const QString& root)
{
    const QString outside = root + QStringLiteral("/outside");
    for (const char* name : {"0.kmxa", "1.kmxa", "2.kmxa", "3.kmxa", "p.kproj", "p.kpatch", "autosave.kproj",
                             "autosave.kpatch", "presetParams.json", ".complete", ".autosave-complete", "ein.k",
                             "eib.dat", "eil.dat", "eibg.dat", "backup-0"})
        writeFile(outside + QLatin1Char('/') + name, QByteArray("the user's ") + name);
    writeFile(outside + QStringLiteral("/Animations/1.kmxa"), "the user's clip");
    return outside;
}

// The sample project with a background picture, so that KImages is written too.
project::Snapshot sample(const QString& media, int variant)
{
    project::Snapshot s = projectfixture::sample(media, variant);
    patchfile::Background b;
    b.embeddedRoi = cv::Rect(0, 0, 4, 4);
    b.panel = QRect(0, 0, 4, 4);
    b.defWidth = 4;
    b.defHeight = 4;
    b.image = QImage(4, 4, QImage::Format_RGB32);
    b.image.fill(variant % 2 ? Qt::red : Qt::blue);
    s.patch->backgrounds.append(b);
    return s;
}

// Saves the sample's variant into the project folder `folder`, or as the autosave
// there with the close's own fill. False with *message when the save was refused.
bool saveOnce(const QString& kind, const QString& folder, const QString& media, int variant, QString* message)
{
    if (kind == QLatin1String("project")) {
        const ProjectFolder::Outcome out = ProjectFolder::save(folder, QStringLiteral("p"), sample(media, variant));
        *message = out.message;
        return out.ok;
    }
    AutoSaveFolder autosave(folder + QStringLiteral("/AutoSave"));
    return autosave.replace(CloseHandler::autosaveFill(sample(media, variant), variant % 2, true, QStringLiteral("lo")),
                            message);
}

// Where a save of `kind` in `folder` leaves what it wrote.
QString savedFolder(const QString& kind, const QString& folder)
{
    return kind == QLatin1String("project") ? folder : folder + QStringLiteral("/AutoSave");
}

// The rows of the tests that disturb one save of each kind: where it stages, below
// the folder saved into, and the base name of the project it saves.
void stagingRows()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("staging");
    QTest::addColumn<QString>("name");
    QTest::newRow("project") << "project" << ".p.kproj-saving" << "p";
    QTest::newRow("autosave") << "autosave" << "AutoSave.new/.autosave.kproj-saving" << "autosave";
}

// In root: `reference`, holding an undisturbed save of variant 1, and an empty folder
// to save into, `saveIn`.
bool makeFolders(const QString& kind, const QString& root, const QString& media, QString* reference, QString* saveIn)
{
    *reference = root + QStringLiteral("/reference");
    *saveIn = root + QStringLiteral("/p");
    QString message;
    if (!QDir().mkpath(*reference) || !QDir().mkpath(*saveIn) || !saveOnce(kind, *reference, media, 1, &message)) {
        qWarning() << message;
        return false;
    }
    return true;
}

} // namespace

class TestFolderSwaps : public QObject {
    Q_OBJECT

    // The projects name media files there; none is read, so none is made.
    QTemporaryDir m_media;

private slots:
    // A racer exchanges one folder of the save with a link to the outside folder for
    // as long as many saves run.
    void linkExchangedDuringSaves_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("folder"); // the one exchanged, below the folder saved into
        // Whether a completed save must equal an undisturbed one, with no link among
        // its entries: not when the racer can still reach the folder once the save has
        // put it in place (as it could change the autosave afterwards).
        QTest::addColumn<bool>("whole");
        for (const char* folder : {".p.kproj-saving", ".p.kproj-saving/Animations", ".p.kproj-saving/KPatch",
                                   ".p.kproj-saving/KImages"})
            QTest::addRow("project, %s", folder) << "project" << QString(folder) << true;
        for (const char* folder : {"AutoSave.new/.autosave.kproj-saving", "AutoSave.new/.autosave.kproj-saving/Animations",
                                   "AutoSave.new/.autosave.kproj-saving/KPatch",
                                   "AutoSave.new/.autosave.kproj-saving/KImages"})
            QTest::addRow("autosave, %s", folder) << "autosave" << QString(folder) << true;
        QTest::addRow("autosave, AutoSave.new/Animations") << "autosave" << "AutoSave.new/Animations" << false;
        QTest::addRow("autosave, AutoSave.new") << "autosave" << "AutoSave.new" << false;
    }
    void linkExchangedDuringSaves()
    {
        QFETCH(QString, kind);
        QFETCH(QString, folder);
        QFETCH(bool, whole);
        QTemporaryDir root;
        const QString outside = makeOutside(root.path());
        const QMap<QString, QByteArray> outsideBefore = tree(outside);
        const QString saveIn = root.path() + QStringLiteral("/p");
        QVERIFY(QDir().mkpath(saveIn));
        // What an undisturbed save of each variant writes.
        QMap<QString, QByteArray> expected[2];
        for (int variant : {0, 1}) {
            const QString reference = root.path() + QStringLiteral("/reference%1").arg(variant);
            QVERIFY(QDir().mkpath(reference));
            QString message;
            QVERIFY2(saveOnce(kind, reference, m_media.path(), variant, &message), qPrintable(message));
            expected[variant] = tree(savedFolder(kind, reference));
        }

        int saved = 0;
        {
            FolderRacer racer(saveIn + QLatin1Char('/') + folder, root.path() + QStringLiteral("/link"), outside,
                              root.path() + QStringLiteral("/spare"));
            for (int n = 0; n < kSavesPerFolder; ++n) {
                QString message;
                if (!saveOnce(kind, saveIn, m_media.path(), n % 2, &message)) {
                    // Refused: the message names the folder in question.
                    QVERIFY2(message.contains(saveIn + QLatin1Char('/')), qPrintable(message));
                    continue;
                }
                ++saved;
                // tree() shows a link as a link, so an entry of the save that is one differs.
                if (whole)
                    QCOMPARE(tree(savedFolder(kind, saveIn)), expected[n % 2]);
            }
        }
        qDebug("%d of %d saves completed", saved, kSavesPerFolder);
        QCOMPARE(tree(outside), outsideBefore);
    }

    // The same at a known moment: each folder the save makes is swapped for a link as
    // soon as it has been made and opened. What the save writes goes into the folder
    // it made; a save that cannot put it in place is refused naming it.
    void linkSwappedInRightAfterTheFolderIsMade_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("folder"); // below the folder saved into, * for any name
        QTest::addColumn<QString>("refusal"); // after the path of the folder; empty: the save completes
        QTest::newRow("project, staging") << "project" << ".p.kproj-saving" << " is a link";
        QTest::newRow("project, Animations") << "project" << ".p.kproj-saving/Animations"
                                             << " was replaced while it was written";
        QTest::newRow("project, KPatch") << "project" << ".p.kproj-saving/KPatch" << " is a link";
        QTest::newRow("project, KImages") << "project" << ".p.kproj-saving/KImages" << " is a link";
        // The patch writer's own staging is filled and emptied through descriptors: the
        // save completes and the link is removed as itself.
        QTest::newRow("project, the patch writer's KPatch") << "project" << ".p.kproj-saving/.kpatch-save-*/KPatch"
                                                            << "";
        QTest::newRow("autosave, Animations") << "autosave" << "AutoSave.new/.autosave.kproj-saving/Animations"
                                              << " was replaced while it was written";
    }
    void linkSwappedInRightAfterTheFolderIsMade()
    {
        QFETCH(QString, kind);
        QFETCH(QString, folder);
        QFETCH(QString, refusal);
        QTemporaryDir root;
        const QString outside = makeOutside(root.path());
        const QMap<QString, QByteArray> outsideBefore = tree(outside);
        const QString saveIn = root.path() + QStringLiteral("/p");
        QVERIFY(QDir().mkpath(saveIn));
        const QString moved = root.path() + QStringLiteral("/moved");
        const QString wanted = saveIn + QLatin1Char('/') + folder;
        const QRegularExpression pattern(QRegularExpression::wildcardToRegularExpression(wanted));
        QString swapped;
        OwnFolder::setMadeHook([&](const QString& path) {
            const bool match = pattern.match(path).hasMatch();
            if (!swapped.isEmpty() || !match)
                return;
            swapped = path;
            QVERIFY(QDir().rename(path, moved));
            QVERIFY(::symlink(QFile::encodeName(outside).constData(), QFile::encodeName(path).constData()) == 0);
        });
        QString message;
        const bool ok = saveOnce(kind, saveIn, m_media.path(), 1, &message);
        OwnFolder::setMadeHook({});
        QVERIFY(!swapped.isEmpty());
        QCOMPARE(tree(outside), outsideBefore);
        if (refusal.isEmpty()) {
            QVERIFY2(ok, qPrintable(message));
            QVERIFY(!QFileInfo::exists(swapped) && !QFileInfo(swapped).isSymLink());
            return;
        }
        QVERIFY(!ok);
        QVERIFY2(message.contains(swapped + refusal), qPrintable(message));
        // What was written before the refusal went into the folder made.
        if (folder.endsWith(QLatin1String("Animations")))
            QVERIFY(QFileInfo(moved + QStringLiteral("/1.kmxa")).size() > 0);
    }

    // Right after the save makes its staging folder, that folder is moved aside and
    // another one holding only a manifest takes its name, as a save of another copy of
    // the program cut off after its manifest leaves it. The save writes into the folder
    // it made, is refused naming the staging folder, and moves nothing of the other one
    // in: what was saved before stays whole. The next save finishes the other folder as
    // a cut-off save (none of its entries is there) and saves.
    void otherFolderAtTheStagingName_data() { stagingRows(); }
    void otherFolderAtTheStagingName()
    {
        QFETCH(QString, kind);
        QFETCH(QString, staging);
        QFETCH(QString, name);
        QTemporaryDir root;
        QString reference, saveIn, message;
        QVERIFY(makeFolders(kind, root.path(), m_media.path(), &reference, &saveIn));
        QVERIFY2(saveOnce(kind, saveIn, m_media.path(), 0, &message), qPrintable(message));
        const QMap<QString, QByteArray> before = tree(savedFolder(kind, saveIn));

        const QString wanted = saveIn + QLatin1Char('/') + staging;
        const QString moved = root.path() + QStringLiteral("/moved");
        const QByteArray manifest = QStringList{QStringLiteral("Animations"), name + QStringLiteral(".kpatch"),
                                                QStringLiteral("KPatch"), QStringLiteral("KImages"),
                                                name + QStringLiteral(".kproj")}
                                        .join(QLatin1Char('\n'))
                                        .toUtf8();
        bool swapped = false;
        OwnFolder::setMadeHook([&](const QString& path) {
            if (swapped || path != wanted)
                return;
            swapped = true;
            QVERIFY(QDir().rename(path, moved));
            writeFile(path + QStringLiteral("/.complete"), manifest);
        });
        const bool ok = saveOnce(kind, saveIn, m_media.path(), 1, &message);
        OwnFolder::setMadeHook({});
        QVERIFY(swapped);
        QVERIFY2(!ok, "a save that put nothing in place reported success");
        QVERIFY2(message.contains(wanted + QStringLiteral(" is no longer the folder this save wrote into")),
                 qPrintable(message));
        // What the save wrote is in the folder it made; the saved project is as it was.
        const QString kproj = name + QStringLiteral(".kproj");
        QCOMPARE(tree(moved).value(kproj), tree(savedFolder(kind, reference)).value(kproj));
        QMap<QString, QByteArray> after = tree(savedFolder(kind, saveIn));
        if (kind == QLatin1String("project")) {
            // The other folder is not the save's to remove.
            QCOMPARE(after.take(staging + QStringLiteral("/.complete")), QByteArray("file ") + manifest);
            QCOMPARE(after.take(staging), QByteArray("folder"));
        } else {
            QVERIFY(!QFileInfo::exists(saveIn + QStringLiteral("/AutoSave.new")));
        }
        QCOMPARE(after, before);

        QVERIFY2(saveOnce(kind, saveIn, m_media.path(), 1, &message), qPrintable(message));
        QCOMPARE(tree(savedFolder(kind, saveIn)), tree(savedFolder(kind, reference)));
    }

    // The staging folder's KPatch is set aside as soon as it is made and an empty
    // folder takes its name while the patch is written; once the patch's files are
    // moved, and before the save checks its folders, KPatch comes back. The patch's
    // files went into the KPatch the save made, so the save completes with every one
    // of them; the folder that stood in for it receives nothing.
    void patchFolderSwappedWhileThePatchIsWritten_data() { stagingRows(); }
    void patchFolderSwappedWhileThePatchIsWritten()
    {
        QFETCH(QString, kind);
        QFETCH(QString, staging);
        QTemporaryDir root;
        QString reference, saveIn, message;
        QVERIFY(makeFolders(kind, root.path(), m_media.path(), &reference, &saveIn));

        const QString keys = saveIn + QLatin1Char('/') + staging + QStringLiteral("/KPatch");
        const QString moved = root.path() + QStringLiteral("/moved");
        const QString standIn = root.path() + QStringLiteral("/stand-in");
        bool setAside = false;
        bool back = false;
        OwnFolder::setMadeHook([&](const QString& path) {
            if (setAside || path != keys)
                return;
            setAside = true;
            QVERIFY(QDir().rename(path, moved));
            QVERIFY(QDir().mkdir(path));
        });
        // The patch writer's own folders are removed once its files are in place.
        OwnFolder::setRemovalHook([&](const QString& path, OwnFolder::RemovalStage at) {
            if (!setAside || back || at != OwnFolder::RemovalStage::BeforeOpen ||
                !path.startsWith(saveIn + QLatin1Char('/') + staging + QStringLiteral("/.kpatch-")))
                return;
            back = true;
            QVERIFY(QDir().rename(keys, standIn));
            QVERIFY(QDir().rename(moved, keys));
        });
        const bool ok = saveOnce(kind, saveIn, m_media.path(), 1, &message);
        OwnFolder::setMadeHook({});
        OwnFolder::setRemovalHook({});
        QVERIFY(setAside && back);
        QVERIFY2(ok, qPrintable(message));
        QCOMPARE(tree(savedFolder(kind, saveIn)), tree(savedFolder(kind, reference)));
        QCOMPARE(tree(standIn), (QMap<QString, QByteArray>()));
    }

    // A link put in the place of a staged entry after the recovery checked the staging
    // folder and before it moves the entry in (here while it clears the previous entry
    // of that name): the link is taken back out, the project's own entry returns, and
    // the open is refused naming it; nothing is read through the link.
    void linkMovedIntoPlaceIsTakenBack()
    {
        QTemporaryDir root;
        const QString outside = makeOutside(root.path());
        const QMap<QString, QByteArray> outsideBefore = tree(outside);
        const QString folder = root.path() + QStringLiteral("/p");
        const QString reference = root.path() + QStringLiteral("/reference");
        QVERIFY(ProjectFolder::save(folder, QStringLiteral("p"), sample(m_media.path(), 0)).ok);
        QVERIFY(ProjectFolder::save(reference, QStringLiteral("p"), sample(m_media.path(), 1)).ok);
        const QMap<QString, QByteArray> animationsBefore = tree(folder + QStringLiteral("/Animations"));
        // A save cut off after its manifest, with a previous Animations left over.
        const QString staging = ProjectFolder::stagingFolder(folder, QStringLiteral("p"));
        QVERIFY(QDir().mkpath(staging));
        QVERIFY(QDir().rename(reference + QStringLiteral("/Animations"), staging + QStringLiteral("/Animations")));
        QVERIFY(QFile::copy(reference + QStringLiteral("/p.kproj"), staging + QStringLiteral("/p.kproj")));
        writeFile(staging + QStringLiteral("/.complete"), "Animations\np.kproj\n");
        const QString previous = ProjectFolder::previousFolder(folder, QStringLiteral("p"));
        writeFile(previous + QStringLiteral("/Animations/0.kmxa"), "left over");

        const QString staged = staging + QStringLiteral("/Animations");
        bool swapped = false;
        OwnFolder::setRemovalHook([&](const QString& path, OwnFolder::RemovalStage at) {
            if (swapped || path != previous + QStringLiteral("/Animations") || at != OwnFolder::RemovalStage::BeforeOpen)
                return;
            swapped = true;
            QVERIFY(QDir().rename(staged, root.path() + QStringLiteral("/moved")));
            QVERIFY(::symlink(QFile::encodeName(outside).constData(), QFile::encodeName(staged).constData()) == 0);
        });
        const ProjectFolder::Opened opened = ProjectFolder::open(folder + QStringLiteral("/p.kproj"));
        OwnFolder::setRemovalHook({});
        QVERIFY(swapped);
        QVERIFY(!opened.ok);
        QVERIFY2(opened.message.contains(staged + QStringLiteral(" was replaced while it was moved into place")),
                 qPrintable(opened.message));
        QVERIFY(!QFileInfo(folder + QStringLiteral("/Animations")).isSymLink());
        QCOMPARE(tree(folder + QStringLiteral("/Animations")), animationsBefore);
        QVERIFY(QFileInfo(staged).isSymLink());
        QCOMPARE(tree(outside), outsideBefore);
    }
};

QTEST_MAIN(TestFolderSwaps)
#include "tst_folderswaps.moc"
