// The block budget through the timeline's commands: a project at the reader's block
// budget opens, "+" and the block menu's additions are refused with a message naming
// the budget, the project at the budget saves and opens again, and Save refuses a
// project past it however it came about.

#include "MainWindow/projectcommands.h"
#include "VideoPlayer/pbutton_addblock.h"
#include "VideoPlayer/scrollarea_videoeditbase.h"
#include "VideoPlayer/timelineedits.h"
#include "VideoPlayer/videoblockwindow.h"
#include "engine/files/autosavefolder.h"
#include "projectbudgetrig.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace projectbudget;

namespace {

// Blocks are what costs: one scene and no library keep the open short.
const Counts kAtTheBudget{0, 20, ProjectDocument::kMaxBlocks, 1, 0};

enum class Command { Plus, AddNext, AddPrevious };

} // namespace

Q_DECLARE_METATYPE(Command)

class TestProjectBlockBudget : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<RecordingPrompter> m_prompter;
    // Opened once for the cases below.
    std::unique_ptr<OpenedProject> m_project;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QDir(AutoSaveFolder::defaultPath()).removeRecursively();
        m_prompter = std::make_unique<RecordingPrompter>();
        m_project = std::make_unique<OpenedProject>(m_dir, *m_prompter, kAtTheBudget);
        QCOMPARE(m_project->window().projName, QStringLiteral("show"));
        QCOMPARE(m_prompter->messages, QStringList());
        QVERIFY2(countsOf(m_project->window()) == kAtTheBudget, qPrintable(describe(countsOf(m_project->window()))));
        QVERIFY(!m_project->window().hasUnsavedChanges());
    }

    void init() { m_prompter->messages.clear(); }

    void cleanupTestCase()
    {
        m_project.reset();
        m_prompter.reset();
    }

    // Each command that would add a block is refused with a message naming the
    // budget; nothing is added and the project is not marked changed.
    void addingPastTheBudgetIsRefused_data()
    {
        QTest::addColumn<Command>("command");
        QTest::newRow("+ on a layer") << Command::Plus;
        QTest::newRow("Add Block to Next") << Command::AddNext;
        QTest::newRow("Add Block to Previous") << Command::AddPrevious;
    }
    void addingPastTheBudgetIsRefused()
    {
        QFETCH(Command, command);
        MainWindow& window = m_project->window();
        PelkCore& pelkcore = *window.pelkcore;
        const project::Snapshot before = m_project->ws->snapshot();
        VideoBlockWindow* block = pelkcore.videoEditItems[3].blockWindows[1];
        switch (command) {
        case Command::Plus:
            QTest::mouseClick(pelkcore.videoEditItems[3].blockButton, Qt::LeftButton);
            break;
        case Command::AddNext:
            block->createBlockAfter->trigger();
            break;
        case Command::AddPrevious:
            block->createBlockBefore->trigger();
            break;
        }
        QCOMPARE(m_prompter->messages, QStringList{QStringLiteral("A project can have at most 2000 blocks.")});
        QVERIFY2(countsOf(window) == kAtTheBudget, qPrintable(describe(countsOf(window))));
        QVERIFY(ProjectDocument::same(m_project->ws->snapshot(), before));
        QVERIFY(!window.hasUnsavedChanges());
    }

    // Below the budget the commands add: one block removed, "+" and the menu add one
    // each while there is room, and the next is refused.
    void belowTheBudgetTheCommandsAdd()
    {
        MainWindow& window = m_project->window();
        PelkCore& pelkcore = *window.pelkcore;
        for (int i = 0; i < 2; ++i)
            QVERIFY(TimelineEdits::deleteBlock(pelkcore, QPoint(2, 0)));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(countsOf(window).blocks, ProjectDocument::kMaxBlocks - 2);
        QTest::mouseClick(pelkcore.videoEditItems[2].blockButton, Qt::LeftButton);
        pelkcore.videoEditItems[5].blockWindows[0]->createBlockAfter->trigger();
        QCOMPARE(countsOf(window).blocks, ProjectDocument::kMaxBlocks);
        QCOMPARE(m_prompter->messages, QStringList());
        QVERIFY(window.hasUnsavedChanges());
        QTest::mouseClick(pelkcore.videoEditItems[2].blockButton, Qt::LeftButton);
        QCOMPARE(m_prompter->messages, QStringList{ProjectDocument::budgetMessage(ProjectDocument::Budget::Blocks)});
        QCOMPARE(countsOf(window).blocks, ProjectDocument::kMaxBlocks);
    }

    // Save Project writes the project at its budget, and it opens again.
    void savedAtTheBudgetOpensAgain()
    {
        QVERIFY(QFile::exists(m_project->kproj));
        const ProjectFolder::Opened opened = m_project->savedAndReopened();
        QCOMPARE(m_prompter->messages, QStringList());
        QVERIFY(!m_project->window().hasUnsavedChanges());
        QVERIFY2(opened.ok, qPrintable(opened.message));
        QCOMPARE(countsOf(opened.snapshot).blocks, ProjectDocument::kMaxBlocks);
    }

    // A project past the budget however it came about (here a block added behind the
    // commands' back) is not saved: a message says why, and the saved project and its
    // folder stay as they were.
    void saveRefusesWhatCannotBeOpened()
    {
        MainWindow& window = m_project->window();
        PelkCore& pelkcore = *window.pelkcore;
        const QString folder = m_dir.filePath(QStringLiteral("show"));
        const QByteArray saved = projectopen::readBytes(m_project->kproj);
        QVERIFY(!saved.isEmpty());
        const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        QVERIFY(TimelineEdits::appendBlock(pelkcore, 0, pelkcore.scrArea_VideoEditBase));
        QVERIFY(window.hasUnsavedChanges());
        QTest::mouseClick(testenv::part<QPushButton>(&window, "btn_SaveProject"), Qt::LeftButton);
        QCOMPARE(m_prompter->messages,
                 QStringList{QStringLiteral("The project show could not be saved: it holds 2001 blocks; a project can "
                                            "have at most 2000.")});
        QCOMPARE(projectopen::readBytes(m_project->kproj), saved);
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), entries);
        QVERIFY(window.hasUnsavedChanges());
    }
};

QTEST_MAIN(TestProjectBlockBudget)
#include "tst_projectblockbudget.moc"
