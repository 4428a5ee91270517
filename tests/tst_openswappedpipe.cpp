// A file swapped for a named pipe between the look at it and its open (a sync client,
// another program or another user of a shared folder can do that): the open does not
// wait for a writer. The project file so swapped is refused with the message a pipe
// already there gets, and the start window stays usable; the patch beside the project
// so swapped is told as not loaded and the project opens without it.

#include "pipewatch.h"
#include "startwindowrig.h"

#include "engine/files/safefile.h"
#include "engine/model/pelkcore.h"

#include <QFile>
#include <QTest>

#include <optional>

#include <sys/stat.h>

using testenv::part;

namespace {

// Puts a named pipe in the place of `victim` at the moment readLimited is about to
// open it, and watches the pipe so that an open that waits on it returns (and is seen).
// A wait is the opening thread asleep in its open: an open that returned at once and
// holds the pipe a while before its close is no wait.
struct SwapAtOpen {
    explicit SwapAtOpen(const QString& victim)
    {
        safefile::setOpenHook([this, victim](const QString& fileName) {
            if (fileName != victim || watch)
                return;
            swapped = QFile::remove(victim) && ::mkfifo(QFile::encodeName(victim).constData(), 0600) == 0;
            watch.emplace(victim, PipeWatch::currentThread());
        });
    }
    ~SwapAtOpen() { safefile::setOpenHook({}); }
    bool waitedOnThePipe() { return watch && watch->waitedInOpen(); }
    bool swapped = false;
    std::optional<PipeWatch> watch;
};

} // namespace

class TestOpenSwappedPipe : public StartWindowRig {
    Q_OBJECT

    void openThroughTheButton(const QString& kproj)
    {
        m_prompter->fileAnswers.enqueue(kproj);
        QTest::mouseClick(part<QPushButton>(m_window.get(), "pushButton_2"), Qt::LeftButton);
    }

private slots:
    void initTestCase()
    {
        if (!PipeWatch::canSeeOpens())
            QSKIP("This system does not tell which call a thread is in.");
    }

    void projectFileSwappedForAPipe()
    {
        const QString folder = m_parent + QStringLiteral("/Show1");
        const QString kproj = saveProject(folder, QStringLiteral("Show1"));
        {
            SwapAtOpen swap(kproj);
            openThroughTheButton(kproj);
            QVERIFY(swap.swapped);
            QVERIFY(!swap.waitedOnThePipe());
        }
        QCOMPARE(m_prompter->messages.size(), 1);
        const QString told = QStringLiteral("Cannot read %1: it is a named pipe, not a regular file.").arg(kproj);
        QVERIFY2(m_prompter->messages.first().contains(told), qPrintable(m_prompter->messages.first()));
        QVERIFY(m_window->isVisible());
        QVERIFY(!m_window->mw.isVisible());
        QVERIFY(m_window->mw.projName.isEmpty());

        // The start window goes on: a project opens through the same button.
        m_prompter->messages.clear();
        QVERIFY(QFile::remove(kproj));
        const QString other = saveProject(m_parent + QStringLiteral("/Show2"), QStringLiteral("Show2"));
        openThroughTheButton(other);
        QVERIFY2(m_prompter->messages.isEmpty(), qPrintable(m_prompter->messages.join(QLatin1Char('\n'))));
        QVERIFY(m_window->mw.isVisible());
        QCOMPARE(m_window->mw.projName, QStringLiteral("Show2"));
        QCOMPARE(m_window->mw.pelkcore->devices.size(), 1);
    }

    void patchFileSwappedForAPipe()
    {
        const QString folder = m_parent + QStringLiteral("/Show1");
        const QString kproj = saveProject(folder, QStringLiteral("Show1"));
        const QString patchFile = folder + QStringLiteral("/Show1.kpatch");
        QVERIFY(QFileInfo(patchFile).isFile());
        {
            SwapAtOpen swap(patchFile);
            openThroughTheButton(kproj);
            QVERIFY(swap.swapped);
            QVERIFY(!swap.waitedOnThePipe());
        }
        QVERIFY(m_window->mw.isVisible());
        QCOMPARE(m_window->mw.projName, QStringLiteral("Show1"));
        QVERIFY(m_window->mw.pelkcore->devices.isEmpty());
        const QStringList told = m_prompter->messages.filter(QStringLiteral("The patch "));
        QCOMPARE(told.size(), 1);
        QVERIFY2(told.first().startsWith(
                     QStringLiteral("The patch %1 was not loaded: Cannot read %1: it is a named pipe, not a regular file.")
                         .arg(patchFile)),
                 qPrintable(told.first()));
        QVERIFY(QFile::remove(patchFile));
    }
};

QTEST_MAIN(TestOpenSwappedPipe)
#include "tst_openswappedpipe.moc"
