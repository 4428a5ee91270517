// Closing the main window: the autosave is written whole and recorded among the
// recent projects before the save question, which is asked only when the project has
// unsaved changes; Cancel keeps the window and a running show; Yes saves the open
// project; a project created in this run is saved on No; Close Project closes
// without the question. An autosave that fails is a failure, shown on screen once
// per run.

#include "MainWindow/autosavenotice.h"
#include "MainWindow/closehandler.h"
#include "Patch/mainpatchwindow.h"
#include "engine/playback/videoplayerthread.h"
#include "VideoPlayer/videoplayerwindow.h"
#include "engine/files/autosavefolder.h"
#include "engine/files/ownfolder.h"
#include "fakeplatform.h"
#include "pipewatch.h"
#include "mainwindow.h"
#include "engine/files/outputpreset.h"
#include "engine/files/recentprojects.h"
#include "recordingprompter.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

class TestCloseHandler : public QObject {
    Q_OBJECT

private:
    static bool recentHas(const QString& name, const QString& folder)
    {
        QString warning;
        const QJsonArray entries = RecentProjects().readOrdered(&warning);
        for (const QJsonValue& v : entries) {
            const QJsonObject o = v.toObject();
            if (o.value(QLatin1String("fileName")).toString() == name &&
                QDir::cleanPath(o.value(QLatin1String("location")).toString()) == QDir::cleanPath(folder))
                return true;
        }
        return false;
    }

    static QCheckBox* artnetBox(MainWindow& window)
    {
        return window.findChild<QCheckBox*>(QStringLiteral("cBox_Artnet"));
    }

    static void removeUserFiles()
    {
        QDir(AutoSaveFolder::defaultPath()).removeRecursively();
        QFile::remove(AutoSaveFolder::defaultPath() + QStringLiteral(".lock")); // a test's named pipe
        QFile::remove(RecentProjects::defaultPath());
    }

private slots:
    void init()
    {
        removeUserFiles();
        AutoSaveNotice::reset();
    }

    void closeFollowsTheAnswer_data()
    {
        QTest::addColumn<bool>("closeProject");
        QTest::addColumn<bool>("newProject");
        QTest::addColumn<bool>("edited");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("projectSaved");
        QTest::addColumn<int>("questions");

        QTest::newRow("cancel keeps the window")
            << false << false << true << int(QMessageBox::Cancel) << false << false << 1;
        QTest::newRow("no closes unsaved") << false << false << true << int(QMessageBox::No) << true << false << 1;
        QTest::newRow("yes saves and closes") << false << false << true << int(QMessageBox::Yes) << true << true << 1;
        QTest::newRow("new project saved on no") << false << true << true << int(QMessageBox::No) << true << true << 1;
        QTest::newRow("new project cancel keeps the window")
            << false << true << true << int(QMessageBox::Cancel) << false << false << 1;
        QTest::newRow("close project asks nothing")
            << true << false << true << int(QMessageBox::Cancel) << true << false << 0;
        QTest::newRow("nothing unsaved asks nothing")
            << false << false << false << int(QMessageBox::Cancel) << true << false << 0;
        QTest::newRow("new project with nothing unsaved asks nothing")
            << false << true << false << int(QMessageBox::Cancel) << true << false << 0;
    }

    void closeFollowsTheAnswer()
    {
        QFETCH(bool, closeProject);
        QFETCH(bool, newProject);
        QFETCH(bool, edited);
        QFETCH(int, answer);
        QFETCH(bool, closes);
        QFETCH(bool, projectSaved);
        QFETCH(int, questions);

        QTemporaryDir dir;
        RecordingPrompter prompter;
        FakePlatform platform(dir.path());
        auto window = std::make_unique<MainWindow>(platform.services());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const QString projectFolder = dir.filePath(QStringLiteral("show"));
        QVERIFY(QDir().mkpath(projectFolder));
        window->projDir = projectFolder;
        window->projName = QStringLiteral("show");
        window->closeProjectState = closeProject;
        window->isNewProject = newProject;
        window->mainPatchWindow->filePath = dir.filePath(QStringLiteral("mine.kpatch"));
        QVERIFY(artnetBox(*window));
        artnetBox(*window)->setChecked(true);
        window->videoPlayer_th->loopEnable = true;
        if (edited)
            QTest::mouseClick(window->btnAddLayer, Qt::LeftButton);
        QCOMPARE(window->hasUnsavedChanges(), edited);

        auto* play = window->videoDisplay->findChild<QPushButton*>(QStringLiteral("btn_StartStop"));
        QVERIFY(play);
        QTest::mouseClick(play, Qt::LeftButton);
        QVERIFY(window->videoPlayer_th->isRunning());

        prompter.answers.enqueue(QMessageBox::StandardButton(answer));
        window->close();

        QCOMPARE(prompter.questions.size(), questions);
        if (questions)
            QCOMPARE(prompter.questions.first(), QStringLiteral("Warning|Do you want to save changes?"));
        QCOMPARE(window->isVisible(), !closes);
        // The show goes on unless the close was accepted.
        QCOMPARE(window->videoPlayer_th->isRunning(), !closes);
        QCOMPARE(QFileInfo(QDir(projectFolder).filePath(QStringLiteral("show.kproj"))).size() > 0, projectSaved);
        QCOMPARE(recentHas(QStringLiteral("show"), projectFolder), projectSaved);

        // The autosave is there in every case, with its preset, and is offered again.
        const AutoSaveFolder autosave;
        QVERIFY(QFileInfo(autosave.projectFile()).size() > 0);
        OutputPreset preset;
        QString error;
        QVERIFY2(OutputPreset::read(autosave.presetFile(), &preset, &error), qPrintable(error));
        QCOMPARE(preset.artnet, std::optional<bool>(true));
        QCOMPARE(preset.loop, std::optional<bool>(true));
        QVERIFY(recentHas(AutoSaveFolder::projectName(), autosave.folder()));
        // Save Patch still writes the user's own patch file.
        QCOMPARE(window->mainPatchWindow->filePath, dir.filePath(QStringLiteral("mine.kpatch")));
    }

    // A second close replaces the autosave whole: a file left in the old one is gone,
    // and a cancelled close leaves a show that can be stopped and started again.
    void aSecondAutosaveReplacesTheFirst()
    {
        QTemporaryDir dir;
        RecordingPrompter prompter;
        FakePlatform platform(dir.path());
        MainWindow window(platform.services());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Unsaved changes: both closes ask, and the default answer cancels them.
        QTest::mouseClick(window.btnAddLayer, Qt::LeftButton);

        window.close();
        const AutoSaveFolder autosave;
        const QString stray = QDir(autosave.folder()).filePath(QStringLiteral("stray.txt"));
        QFile file(stray);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();

        artnetBox(window)->setChecked(false);
        window.close();
        QVERIFY(window.isVisible());
        QVERIFY(!QFileInfo::exists(stray));
        OutputPreset preset;
        QString error;
        QVERIFY2(OutputPreset::read(autosave.presetFile(), &preset, &error), qPrintable(error));
        QCOMPARE(preset.artnet, std::optional<bool>(false));
        QVERIFY(!QFileInfo::exists(autosave.folder() + QStringLiteral(".new")));

        auto* play = window.videoDisplay->findChild<QPushButton*>(QStringLiteral("btn_StartStop"));
        QTest::mouseClick(play, Qt::LeftButton);
        QVERIFY(window.videoPlayer_th->isRunning());
    }

    // An autosave that fails at close, refused (AutoSave is a link, its lock a named
    // pipe, which is never opened: the close would wait for a writer for ever) or done
    // but with the old autosave left that cannot be removed: the close reports a
    // failure and the user sees what happened (nothing written, or this one written and
    // the next ones failing), what failed, where and what to do, in one box per run
    // however often it fails again.
    void autosaveFailureShownOncePerRun_data()
    {
        QTest::addColumn<QString>("what"); // at the autosave's place: link, pipe lock or leftover
        QTest::addColumn<QString>("headline");
        QTest::addColumn<QString>("shown"); // what the box says failed
        const QString notWritten = QStringLiteral("The autosave failed: your work is not being autosaved.\n\n");
        QTest::newRow("AutoSave is a link") << "link" << notWritten << "%1 is a link or not a folder";
        QTest::newRow("the lock is a named pipe")
            << "pipe lock" << notWritten << "The autosave's lock file %1.lock is a named pipe, not a regular file.";
        QTest::newRow("the old autosave cannot be removed")
            << "leftover"
            << "Your work was autosaved this time, but the next autosaves will fail until what is named below can be "
               "removed.\n\n"
            << "but the previous one could not be removed. Cannot remove %1.old: Directory not empty.";
    }
    void autosaveFailureShownOncePerRun()
    {
        QFETCH(QString, what);
        QFETCH(QString, headline);
        QFETCH(QString, shown);
        QTemporaryDir dir;
        RecordingPrompter prompter;
        FakePlatform platform(dir.path());
        MainWindow window(platform.services());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Unsaved changes: every close asks, and the default answer cancels it.
        QTest::mouseClick(window.btnAddLayer, Qt::LeftButton);
        const AutoSaveFolder autosave;
        QString error;
        QVERIFY2(CloseHandler(window).autoSave(&error), qPrintable(error));

        const QString outside = dir.filePath(QStringLiteral("outside"));
        QVERIFY(QDir().mkpath(outside));
        struct HookGuard {
            ~HookGuard() { OwnFolder::setRemovalHook({}); }
        } guard;
        const QString lock = autosave.folder() + QStringLiteral(".lock");
        std::optional<PipeWatch> watch; // lets a close that opens the pipe go on, and says so
        if (what == "link") {
            QVERIFY(QDir(autosave.folder()).removeRecursively());
            QVERIFY(::symlink(QFile::encodeName(outside).constData(), QFile::encodeName(autosave.folder()).constData()) ==
                    0);
        } else if (what == "pipe lock") {
            QVERIFY(::mkfifo(QFile::encodeName(lock).constData(), 0600) == 0);
            watch.emplace(lock);
        } else {
            // Whatever removes the old autosave finds a file put there after it looked.
            const QString old = autosave.folder() + QStringLiteral(".old");
            OwnFolder::setRemovalHook([old](const QString& path, OwnFolder::RemovalStage at) {
                if (at == OwnFolder::RemovalStage::Entered && path.startsWith(old + QLatin1Char('/'))) {
                    QFile stray(old + QStringLiteral("/stray"));
                    QVERIFY(stray.open(QIODevice::WriteOnly));
                }
            });
        }
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^AutoSave failed:")));
        window.close();
        QVERIFY(window.isVisible());
        QCOMPARE(prompter.messages.size(), 1);
        const QString message = prompter.messages.first();
        QVERIFY2(message.startsWith(headline), qPrintable(message));
        QVERIFY2(message.contains(shown.arg(autosave.folder())), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("Move away or remove what is named above")), qPrintable(message));
        QVERIFY(AutoSaveNotice::told());

        // It fails again, as a failure, and is not shown again in this run.
        QVERIFY(!CloseHandler(window).autoSave(&error));
        QVERIFY2(error.contains(autosave.folder()), qPrintable(error));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^AutoSave failed:")));
        window.close();
        QCOMPARE(prompter.messages.size(), 1);
        QVERIFY(QDir(outside).isEmpty());
        QVERIFY(!watch || !watch->openedForReading());
        watch.reset();
        if (what == "link")
            QVERIFY(QFile::remove(autosave.folder()));
        if (what == "pipe lock")
            QVERIFY(QFile::remove(lock));
    }
};

QTEST_MAIN(TestCloseHandler)
#include "tst_closehandler.moc"
