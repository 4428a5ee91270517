// A save killed at any moment: a child process saves two projects in turn and is
// killed with SIGKILL at random moments; afterwards the project opens as one of the
// two, whole. The same for the autosave folder.
#include "engine/files/autosavefolder.h"
#include "engine/files/outputpreset.h"
#include "engine/files/projectdocument.h"
#include "projectfixture.h"
#include "engine/files/projectfolder.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

#include <csignal>
#include <sys/types.h>

class TestProjectCrash : public QObject {
    Q_OBJECT

    QTemporaryDir m_media;
    project::Snapshot m_projects[2];

    // The child: it forks one saving worker per round.
    struct Child {
        QProcess process;
        QByteArray pending;

        // The next line the child writes.
        QByteArray line()
        {
            while (!pending.contains('\n')) {
                if (!process.waitForReadyRead(20000))
                    return {};
                pending += process.readAllStandardOutput();
            }
            const int end = pending.indexOf('\n');
            const QByteArray l = pending.left(end);
            pending.remove(0, end + 1);
            return l;
        }
    };

    void start(Child& child, const QString& mode, const QString& folder)
    {
        child.process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.process.start(QStringLiteral(SAVE_LOOP_PATH), {mode, folder, m_media.path()});
        QVERIFY(child.process.waitForStarted());
    }

    // Starts a worker, lets it complete a save, and kills it a random moment later.
    void killOneWorker(Child& child, QRandomGenerator& random)
    {
        child.process.write("go\n");
        const QByteArray pid = child.line();
        QVERIFY2(pid.startsWith("pid "), pid.constData());
        QCOMPARE(child.line(), QByteArray("saved"));
        // A random moment into the following saves (one takes some tens of milliseconds).
        QTest::qSleep(random.bounded(0, 40));
        ::kill(pid_t(pid.mid(4).toLongLong()), SIGKILL);
        QByteArray l;
        do
            l = child.line();
        while (l == "saved");
        QCOMPARE(l, QByteArray("ended"));
    }

    // Which of the two projects the file holds: 0, 1, or -1 for neither.
    int whichProject(const QString& kproj)
    {
        const ProjectFolder::Opened opened = ProjectFolder::open(kproj);
        if (!opened.ok || !opened.warnings.isEmpty())
            return -1;
        for (int i = 0; i < 2; ++i)
            if (ProjectDocument::same(opened.snapshot, m_projects[i]))
                return i;
        return -1;
    }

private slots:
    void initTestCase()
    {
        projectfixture::makeMedia(m_media.path());
        m_projects[0] = projectfixture::sample(m_media.path(), 0);
        m_projects[1] = projectfixture::sample(m_media.path(), 1);
    }

    void killedProjectSave()
    {
        QTemporaryDir dir;
        QRandomGenerator random(4711);
        Child child;
        start(child, "project", dir.path());
        QSet<int> seen;
        for (int round = 0; round < 8; ++round) {
            killOneWorker(child, random);
            const int which = whichProject(dir.path() + "/p.kproj");
            QVERIFY2(which >= 0, qPrintable(QStringLiteral("round %1: neither project").arg(round)));
            seen.insert(which);
            QVERIFY(!QFileInfo::exists(ProjectFolder::stagingFolder(dir.path(), "p")));
        }
        QCOMPARE(seen.size(), 2);
        child.process.closeWriteChannel();
        QVERIFY(child.process.waitForFinished());
    }

    void killedAutosave()
    {
        QTemporaryDir dir;
        AutoSaveFolder autosave(dir.path() + "/AutoSave");
        QRandomGenerator random(815);
        Child child;
        start(child, "autosave", autosave.folder());
        QSet<int> seen;
        for (int round = 0; round < 8; ++round) {
            killOneWorker(child, random);
            QString error;
            QVERIFY2(autosave.recover(&error), qPrintable(error));
            const int which = whichProject(autosave.projectFile());
            QVERIFY2(which >= 0, qPrintable(QStringLiteral("round %1: neither autosave").arg(round)));
            seen.insert(which);
            // The preset belongs to the same autosave as the project.
            OutputPreset preset;
            QVERIFY(OutputPreset::read(autosave.presetFile(), &preset, &error));
            QCOMPARE(preset.artnet, std::optional<bool>(which == 1));
            QVERIFY(!QFileInfo::exists(autosave.folder() + ".new"));
            QVERIFY(!QFileInfo::exists(autosave.folder() + ".old"));
        }
        QCOMPARE(seen.size(), 2);
        child.process.closeWriteChannel();
        QVERIFY(child.process.waitForFinished());
    }
};

QTEST_MAIN(TestProjectCrash)
#include "tst_projectcrash.moc"
