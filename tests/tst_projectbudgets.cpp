// What a project can hold, besides blocks and scenes (tst_projectblockbudget,
// tst_projectscenebudget): a project at the reader's budgets of layers, library items
// and swatches opens, every command
// that would add one more is refused with a message naming the budget, and the
// project saves and opens again; names and paths longer than any real path are
// refused by the reader as the counts are.

#include "Animations/ColorSettings/rgbtabwindow.h"
#include "Animations/mainanimationwindow.h"
#include "MainWindow/projectcommands.h"
#include "VideoPlayer/scrollarea_forvideofiles.h"
#include "engine/drawing/animationsettingsjson.h"
#include "engine/files/autosavefolder.h"
#include "modalprompter.h"
#include "projectbudgetrig.h"
#include "renderfixture.h"

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace projectbudget;

namespace {

// Blocks are tested apart, and so are scenes (each layer holds a choice per scene):
// layers without blocks and one scene keep the open short. The project opened is one
// below each of these; the first case takes it to them.
const Counts kAtTheBudgets{ProjectDocument::kMaxLibraryItems, ProjectDocument::kMaxLayers, 0, 1,
                           ProjectDocument::kMaxSwatches};
const Counts kBelow{kAtTheBudgets.library - 1, kAtTheBudgets.layers - 1, kAtTheBudgets.blocks, 1,
                    kAtTheBudgets.swatches - 1};

enum class Command { AddLayer, ImportVideo, DropVideo, OpenAnimation, AddSwatch };

} // namespace

Q_DECLARE_METATYPE(Command)

class TestProjectBudgets : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<RecordingPrompter> m_prompter;
    // Opened once for the cases that use it.
    std::unique_ptr<OpenedProject> m_project;
    QString m_clipFile;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QDir(AutoSaveFolder::defaultPath()).removeRecursively();
        m_prompter = std::make_unique<RecordingPrompter>();
        m_clipFile = testenv::writeFile(m_dir, QStringLiteral("clip.kmxa"),
                                        AnimationSettingsJson::toText(pelk::AnimationSettings(), 0, pelk::SimpleColor));
        m_project = std::make_unique<OpenedProject>(m_dir, *m_prompter, kBelow);
        QCOMPARE(m_project->window().projName, QStringLiteral("show"));
        // The media files are not there: one message for them all.
        QCOMPARE(m_prompter->messages.size(), 1);
        QVERIFY(m_prompter->messages.first().startsWith(QStringLiteral("%1 video paths do not exist:\n").arg(kBelow.library)));
        QVERIFY2(countsOf(m_project->window()) == kBelow, qPrintable(describe(countsOf(m_project->window()))));
        QVERIFY(!m_project->window().hasUnsavedChanges());
    }

    void init() { m_prompter->messages.clear(); }

    void cleanupTestCase()
    {
        m_project.reset();
        m_prompter.reset();
    }

    // One below the budgets the commands add, up to each budget.
    void belowTheBudgetsTheCommandsAdd()
    {
        MainWindow& window = m_project->window();
        QTest::mouseClick(window.btnAddLayer, Qt::LeftButton);
        emit window.pelkcore->scrArea_VideoFiles->Add_VideoFile(
            QStringLiteral("more.avi"), m_dir.filePath(QStringLiteral("more.avi")), QIcon(), 2);
        QTest::mouseClick(testenv::part<QPushButton>(window.mainAnimWindow->rgbTabWindow, "pushButton"),
                          Qt::LeftButton);
        QCOMPARE(m_prompter->messages, QStringList());
        QVERIFY2(countsOf(window) == kAtTheBudgets, qPrintable(describe(countsOf(window))));
        // Saved at the budgets, so that nothing is unsaved for the cases below.
        QTest::mouseClick(testenv::part<QPushButton>(&window, "btn_SaveProject"), Qt::LeftButton);
        QCOMPARE(m_prompter->messages, QStringList());
        QVERIFY(!window.hasUnsavedChanges());
    }

    // Each command that would pass a budget is refused with a message naming it;
    // nothing is added and the project is not marked changed.
    void commandPastABudgetIsRefused_data()
    {
        QTest::addColumn<Command>("command");
        QTest::addColumn<QString>("message");
        const QString items = QStringLiteral("A project can have at most 1000 library items.");
        QTest::newRow("Add Layer") << Command::AddLayer << QStringLiteral("A project can have at most 500 layers.");
        QTest::newRow("Import Video") << Command::ImportVideo << items;
        QTest::newRow("a video dropped on the library") << Command::DropVideo << items;
        QTest::newRow("Open Animation") << Command::OpenAnimation << items;
        QTest::newRow("a swatch") << Command::AddSwatch << QStringLiteral("A project can have at most 1000 swatches.");
    }
    void commandPastABudgetIsRefused()
    {
        QFETCH(Command, command);
        QFETCH(QString, message);
        MainWindow& window = m_project->window();
        PelkCore& pelkcore = *window.pelkcore;
        const project::Snapshot before = m_project->ws->snapshot();
        const QString video = m_dir.filePath(QStringLiteral("other.avi"));
        switch (command) {
        case Command::AddLayer:
            QTest::mouseClick(window.btnAddLayer, Qt::LeftButton);
            break;
        case Command::ImportVideo:
            m_prompter->fileAnswers.enqueue(video);
            QTest::mouseClick(testenv::part<QPushButton>(&window, "btn_ImportVideo"), Qt::LeftButton);
            // Said before a file is asked for.
            QCOMPARE(m_prompter->fileAnswers.size(), 1);
            m_prompter->fileAnswers.clear();
            break;
        case Command::DropVideo:
            emit pelkcore.scrArea_VideoFiles->Add_VideoFile(QStringLiteral("other.avi"), video, QIcon(), 2);
            break;
        case Command::OpenAnimation:
            QCOMPARE(window.OpenAnimation(m_clipFile), -1);
            break;
        case Command::AddSwatch:
            QTest::mouseClick(testenv::part<QPushButton>(window.mainAnimWindow->rgbTabWindow, "pushButton"),
                              Qt::LeftButton);
            break;
        }
        QCOMPARE(m_prompter->messages, QStringList{message});
        QVERIFY2(countsOf(window) == kAtTheBudgets, qPrintable(describe(countsOf(window))));
        QVERIFY(ProjectDocument::same(m_project->ws->snapshot(), before));
        QVERIFY(!window.hasUnsavedChanges());
    }

    // Videos dropped on the full library: one message for the drop, counting them, and
    // no box inside another while their results come in.
    void aDropPastTheBudgetIsToldOnce()
    {
        MainWindow& window = m_project->window();
        const project::Snapshot before = m_project->ws->snapshot();
        QList<QUrl> urls;
        for (int i = 0; i < 8; ++i) {
            const QString video = renderfixture::writeTaggedVideo(m_dir.path(), QStringLiteral("drop%1.avi").arg(i), 10, 25, i);
            QVERIFY(!video.isEmpty());
            urls << QUrl::fromLocalFile(video);
        }
        ModalPrompter boxes;
        QMimeData mime;
        mime.setUrls(urls);
        ScrollArea_forVideoFiles* area = window.pelkcore->scrArea_VideoFiles;
        const QPoint at(40, 40);
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(area->viewport(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(at), enter.dropAction(), &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(area->viewport(), &drop);
        QTRY_COMPARE_WITH_TIMEOUT(area->pendingProbes(), 0, 20000);
        QTRY_COMPARE(boxes.messages.size(), 1);
        QTRY_COMPARE(boxes.depth, 0);
        QCOMPARE(boxes.maxDepth, 1);
        QCOMPARE(boxes.messages.first(),
                 QStringLiteral("8 videos were not added: a project can have at most 1000 library items."));
        QVERIFY2(countsOf(window) == kAtTheBudgets, qPrintable(describe(countsOf(window))));
        QVERIFY(ProjectDocument::same(m_project->ws->snapshot(), before));
        QVERIFY(!window.hasUnsavedChanges());
    }

    // Save Project writes the project at its budgets, and it opens again.
    void savedAtTheBudgetsOpensAgain()
    {
        QVERIFY(QFile::exists(m_project->kproj));
        const ProjectFolder::Opened opened = m_project->savedAndReopened();
        QCOMPARE(m_prompter->messages, QStringList());
        QVERIFY(!m_project->window().hasUnsavedChanges());
        QVERIFY2(opened.ok, qPrintable(opened.message));
        QVERIFY2(countsOf(opened.snapshot) == kAtTheBudgets, qPrintable(describe(countsOf(opened.snapshot))));
    }

    // Every name and path of the file is held to kMaxTextLength characters: one more
    // is refused with a message naming the member, the longest is read whole.
    void textLengths_data()
    {
        QTest::addColumn<QByteArray>("before"); // the document up to the text
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<QString>("key");
        QTest::newRow("library item name") << QByteArray("{\"VideoVar\": [{\"fileName\": \"") << QByteArray("\"}]}")
                                           << "fileName";
        QTest::newRow("library item path") << QByteArray("{\"VideoVar\": [{\"filePath\": \"") << QByteArray("\"}]}")
                                           << "filePath";
        QTest::newRow("block path") << QByteArray("{\"BlockVar\": [{\"windowArr\": [{\"Path\": \"")
                                    << QByteArray("\"}]}]}") << "Path";
        QTest::newRow("block title") << QByteArray("{\"BlockVar\": [{\"windowArr\": [{\"Title\": \"")
                                     << QByteArray("\"}]}]}") << "Title";
        QTest::newRow("scene name") << QByteArray("{\"sceneVar\": {\"sceneArr\": [{\"objName\": \"")
                                    << QByteArray("\"}]}}") << "objName";
        QTest::newRow("scene label") << QByteArray("{\"sceneVar\": {\"sceneArr\": [{\"lblText\": \"")
                                     << QByteArray("\"}]}}") << "lblText";
        QTest::newRow("stage item")
            << QByteArray("{\"dispInterFaceVar\": {\"dispInterFaceParams\": [{\"objectName\": \"")
            << QByteArray("\"}]}}") << "objectName";
    }
    void textLengths()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QFETCH(QString, key);
        const int most = ProjectDocument::kMaxTextLength;
        project::Snapshot s;
        QString error;
        // Counted in characters: "é" is two bytes of the file, one character.
        QVERIFY2(ProjectDocument::fromText(before + QByteArray(most - 1, 'a') + "\xc3\xa9" + after, s, &error),
                 qPrintable(error));
        s.scale = 2;
        const QByteArray past = before + QByteArray(most, 'a') + "\xc3\xa9" + after;
        QVERIFY(!ProjectDocument::fromText(past, s, &error));
        QCOMPARE(error,
                 QStringLiteral("its \"%1\" holds 4097 characters; a name or path can have at most 4096").arg(key));
        QCOMPARE(s.scale, 2.0);
    }

    // A project whose library names are far longer than any path (every count within
    // its budget) is refused at once with one message; the workspace stays.
    void longNamesAreRefusedByTheWindow()
    {
        QTemporaryDir dir;
        RecordingPrompter prompter;
        QByteArray items;
        for (int i = 0; i < 50; ++i) {
            const QByteArray name = QByteArray::number(i % 10) + QByteArray(60 * 1024, 'n');
            items += (i ? "," : "") + QByteArray("{\"fileName\": \"") + name + "\", \"filePath\": \"/m/" + name + "\"}";
        }
        const QString path = testenv::writeFile(dir, QStringLiteral("names.kproj"), "{\"VideoVar\": [" + items + "]}");
        projectopen::Workspace ws(dir.path());
        const project::Snapshot before = ws.snapshot();
        QVERIFY(!ws.window->OpenSelectedProject(path));
        QCOMPARE(prompter.messages,
                 QStringList{QStringLiteral("The project file %1 cannot be opened: its \"fileName\" holds 61441 "
                                            "characters; a name or path can have at most 4096.")
                                 .arg(path)});
        QVERIFY(ProjectDocument::same(ws.snapshot(), before));
        QVERIFY(ws.window->pelkcore->videoFiles.isEmpty());
    }
};

QTEST_MAIN(TestProjectBudgets)
#include "tst_projectbudgets.moc"
