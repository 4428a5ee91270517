// Unsaved changes of the open project: a save or an open clears the title's "*"
// mark; Open, Close and New Project settle unsaved changes
// with the question closing the window asks (Yes saves, No discards, Cancel changes
// nothing) and ask nothing when there is nothing unsaved. The program's own boxes
// carry its title.

#include "AnimationDataSave/vumsettings.h"
#include "Patch/mainpatchwindow.h"
#include "engine/files/autosavefolder.h"
#include "mainwindow.h"
#include "engine/model/pelkcore.h"
#include "projectfixture.h"
#include "engine/files/projectfolder.h"
#include "unsavedchangesrig.h"
#include "recordingprompter.h"
#include "testenv.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <memory>

using testenv::part;
using namespace unsavedtest;

// Inherits privately the files made once in initTestCase; m_show1 is the project given to each
// open dialog.
class TestUnsavedChanges : public QObject, private MediaAndShow1 {
    Q_OBJECT

private slots:
    void initTestCase() { makeMediaAndShow1(); }

    // Each test function starts with no autosave folder at the default path.
    void init() { QDir(AutoSaveFolder::defaultPath()).removeRecursively(); }

    void replacingTheProjectSettlesUnsavedChanges_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("createdInThisRun");
        QTest::addColumn<int>("answer");
        // goesOn: whether the command goes ahead; saved: whether the project is written first.
        QTest::addColumn<bool>("goesOn");
        QTest::addColumn<bool>("saved");

        for (const char* command : {"open", "close", "new"}) {
            // Cancel keeps everything, No goes ahead without writing, Yes writes and then goes
            // ahead.
            QTest::addRow("%s, cancel changes nothing", command)
                << command << false << int(QMessageBox::Cancel) << false << false;
            QTest::addRow("%s, no discards", command) << command << false << int(QMessageBox::No) << true << false;
            QTest::addRow("%s, yes saves", command) << command << false << int(QMessageBox::Yes) << true << true;
        }
        // A project made on the start screen and never saved, then replaced.
        QTest::newRow("open, created in this run, yes saves") << "open" << true << int(QMessageBox::Yes) << true << true;
        QTest::newRow("new, created in this run, yes saves") << "new" << true << int(QMessageBox::Yes) << true << true;
    }

    void replacingTheProjectSettlesUnsavedChanges()
    {
        QFETCH(QString, command);
        QFETCH(bool, createdInThisRun);
        QFETCH(int, answer);
        QFETCH(bool, goesOn);
        QFETCH(bool, saved);
        QTemporaryDir dir;
        RecordingPrompter prompter;
        Workspace ws(dir.path(), QStringLiteral("Show2"));
        // Set before the change, to mark a project made in this run and never saved.
        ws.window->isNewProject = createdInThisRun;
        // Adding a layer is the unsaved change; the project then has three layers, and the title
        // gains "*".
        ws.addLayer();
        QCOMPARE(ws.shownTitle(), QStringLiteral("Talumox VUM - Show2*"));

        QStringList questions{SaveQuestion};
        if (command == QLatin1String("new")) {
            // New Project first asks whether to continue, answered Yes, and only then asks the
            // save question. Answers are taken in the order they are queued.
            questions.prepend(ContinueQuestion);
            prompter.answers.enqueue(QMessageBox::Yes);
        }
        prompter.answers.enqueue(QMessageBox::StandardButton(answer));
        // Queued in every row; only Open's file dialog reads it.
        prompter.fileAnswers.enqueue(m_show1);
        if (command == QLatin1String("open"))
            QTest::mouseClick(part<QPushButton>(ws.window.get(), "btn_OpenProject"), Qt::LeftButton);
        else if (command == QLatin1String("close"))
            part<QAction>(ws.window.get(), "actionClose_Project")->trigger();
        else
            part<QAction>(ws.window.get(), "actionNew_Porject")->trigger();

        // One question, also when the window closes afterwards.
        QCOMPARE(prompter.questions, questions);
        QVERIFY(prompter.messages.isEmpty());
        // Yes writes all three layers; otherwise not a byte is written.
        if (saved)
            QCOMPARE(ws.savedLayers(), 3);
        else
            QCOMPARE(ws.savedBytes(), 0);
        // After Cancel, the window, project, layers and "*" mark are as before, and no dialog
        // caption was recorded.
        if (!goesOn) {
            QVERIFY(ws.window->isVisible());
            QCOMPARE(ws.restarts, 0);
            QCOMPARE(ws.window->projName, QStringLiteral("Show2"));
            QCOMPARE(ws.window->pelkcore->videoEditItems.size(), 3);
            QCOMPARE(ws.shownTitle(), QStringLiteral("Talumox VUM - Show2*"));
            QVERIFY(prompter.dialogCaptions.isEmpty());
            return;
        }
        if (command == QLatin1String("open")) {
            QCOMPARE(ws.window->projName, QStringLiteral("Show1"));
            QCOMPARE(ws.window->pelkcore->videoEditItems.size(), 2);
            QCOMPARE(ws.shownTitle(), QStringLiteral("Talumox VUM - Show1"));
            QVERIFY(!ws.window->isNewProject);
        } else {
            // Close and New restart the program once and hide the window.
            QCOMPARE(ws.restarts, 1);
            QVERIFY(!ws.window->isVisible());
        }
        if (command == QLatin1String("new"))
            QVERIFY(VumSettings().isNewProject());
    }

    // Nothing unsaved: no question, whatever replaces the project.
    void nothingUnsavedAsksNothing_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("open") << "open";
        QTest::newRow("close project") << "close";
        QTest::newRow("close the window") << "window";
    }

    void nothingUnsavedAsksNothing()
    {
        QFETCH(QString, command);
        QTemporaryDir dir;
        RecordingPrompter prompter;
        Workspace ws(dir.path(), QStringLiteral("Show2"));
        ws.addLayer();
        // Saving through the button clears the "*" mark and reports in the status bar.
        QTest::mouseClick(part<QPushButton>(ws.window.get(), "btn_SaveProject"), Qt::LeftButton);
        QCOMPARE(ws.savedLayers(), 3);
        QCOMPARE(ws.window->statusBar()->currentMessage(), QStringLiteral("Project saved"));
        QCOMPARE(ws.shownTitle(), QStringLiteral("Talumox VUM - Show2"));

        prompter.fileAnswers.enqueue(m_show1);
        if (command == QLatin1String("open"))
            part<QAction>(ws.window.get(), "actionOpen_Project_2")->trigger();
        else if (command == QLatin1String("close"))
            part<QAction>(ws.window.get(), "actionClose_Project")->trigger();
        else
            ws.window->close();
        // Nothing unsaved, so whichever command ran asked nothing.
        QCOMPARE(prompter.questions, QStringList());
        if (command == QLatin1String("open")) {
            QCOMPARE(ws.window->projName, QStringLiteral("Show1"));
            // Just opened (its patch on the stage, the editor's work done): closing asks
            // nothing either.
            QTest::qWait(50);
            // Opening the patch window and hiding it must not count as a change.
            QTest::mouseClick(part<QPushButton>(ws.window.get(), "btn_Patch"), Qt::LeftButton);
            QVERIFY(ws.window->mainPatchWindow->isVisible());
            ws.window->mainPatchWindow->hide();
            QVERIFY(!ws.window->hasUnsavedChanges());
            ws.window->close();
            QCOMPARE(prompter.questions, QStringList());
        }
        // Every command here ends with the window hidden.
        QVERIFY(!ws.window->isVisible());
    }

    // The program's own boxes: a box without a title of its own gets the program's.
    void boxesCarryTheProgramsTitle_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shown");
        QTest::newRow("message") << "message" << QString() << "Talumox VUM";
        QTest::newRow("question without a title") << "question" << QString() << "Talumox VUM";
        QTest::newRow("question with its own title") << "question" << "Warning" << "Warning";
    }

    void boxesCarryTheProgramsTitle()
    {
        QFETCH(QString, kind);
        QFETCH(QString, title);
        QFETCH(QString, shown);
        QString seen;
        // Runs once the box's own event loop is going: it reads the title of the active modal box
        // and closes it, so the call below returns instead of waiting for a user.
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            QVERIFY(box);
            seen = box->windowTitle();
            box->close();
        });
        if (kind == QLatin1String("message"))
            UserPrompter::current().showMessage(QStringLiteral("Video path does not exist: x"));
        else
            UserPrompter::current().question(nullptr, title, QStringLiteral("Do you want to save changes?"),
                                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        // A question given its own title keeps it; one without a title shows the program's.
        QCOMPARE(seen, shown);
    }
};

QTEST_MAIN(TestUnsavedChanges)
#include "tst_unsavedchanges.moc"
