// Closing the main window: the autosave is written whole and recorded among the
// recent projects before the save question, which is asked only when the project has
// unsaved changes; Cancel keeps the window and a running show; Yes saves the open
// project; a project created in this run is saved on No; Close Project closes
// without the question.

#include "Patch/mainpatchwindow.h"
#include "engine/playback/videoplayerthread.h"
#include "VideoPlayer/videoplayerwindow.h"
#include "engine/files/autosavefolder.h"
#include "fakeplatform.h"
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
#include <QTemporaryDir>
#include <QTest>

#include <memory>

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
        QFile::remove(RecentProjects::defaultPath());
    }

private slots:
    void init() { removeUserFiles(); }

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
};

QTEST_MAIN(TestCloseHandler)
#include "tst_closehandler.moc"
