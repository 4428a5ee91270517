// Unsaved changes of the open project: the user's edits mark the title with "*", a
// save or an open clears the mark; Open, Close and New Project settle unsaved changes
// with the question closing the window asks (Yes saves, No discards, Cancel changes
// nothing) and ask nothing when there is nothing unsaved. The program's own boxes
// carry its title.

#include "AnimationDataSave/vumsettings.h"
#include "MainWindow/projectcommands.h"
#include "Patch/mainpatchwindow.h"
#include "VideoPlayer/pbutton_addblock.h"
#include "VideoPlayer/videoblockwindow.h"
#include "VideoPlayer/videoplayerwindow.h"
#include "VideoPlayer/videosettingwindow.h"
#include "engine/files/autosavefolder.h"
#include "fakeplatform.h"
#include "mainwindow.h"
#include "engine/model/pelkcore.h"
#include "projectfixture.h"
#include "engine/files/projectfolder.h"
#include "recordingprompter.h"
#include "testenv.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSlider>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <memory>

using testenv::part;

namespace {

const QString SaveQuestion = QStringLiteral("Warning|Do you want to save changes?");
const QString ContinueQuestion = QStringLiteral("|There is an active project. Do you want to continue?");

// A main window holding a project made on the start screen and never saved: its
// folder holds an empty project file. Close and New Project reach a stand-in for the
// start window's hook, which closes the window without a question as the restart does.
struct Workspace {
    Workspace(const QString& docs, const QString& name) : platform(docs)
    {
        window = std::make_unique<MainWindow>(platform.services());
        window->show();
        folder = QDir(docs).filePath(name);
        QDir().mkpath(folder);
        kproj = QDir(folder).filePath(name + QStringLiteral(".kproj"));
        QFile file(kproj);
        file.open(QIODevice::WriteOnly);
        file.close();
        window->projDir = folder;
        window->projName = name;
        window->showProject(name);
        window->closeWindow = [this] {
            ++restarts;
            window->closeProjectState = true;
            window->close();
        };
    }
    // The title as the window system shows it.
    QString shownTitle() const { return window->windowHandle()->title(); }
    qint64 savedBytes() const { return QFileInfo(kproj).size(); }
    int savedLayers() const { return ProjectFolder::open(kproj).snapshot.layers.size(); }
    void addLayer() const { QTest::mouseClick(window->btnAddLayer, Qt::LeftButton); }

    FakePlatform platform;
    std::unique_ptr<MainWindow> window;
    QString folder;
    QString kproj;
    int restarts = 0;
};

} // namespace

class TestUnsavedChanges : public QObject {
    Q_OBJECT

    QTemporaryDir m_media;
    QString m_show1;

private slots:
    void initTestCase()
    {
        QVERIFY(m_media.isValid());
        projectfixture::makeMedia(m_media.path());
        const QString folder = m_media.filePath(QStringLiteral("Show1"));
        QVERIFY(ProjectFolder::save(folder, QStringLiteral("Show1"), projectfixture::sample(m_media.path())).ok);
        m_show1 = QDir(folder).filePath(QStringLiteral("Show1.kproj"));
    }

    void init() { QDir(AutoSaveFolder::defaultPath()).removeRecursively(); }

    void replacingTheProjectSettlesUnsavedChanges_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("createdInThisRun");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("goesOn");
        QTest::addColumn<bool>("saved");

        for (const char* command : {"open", "close", "new"}) {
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
        ws.window->isNewProject = createdInThisRun;
        ws.addLayer();
        QCOMPARE(ws.shownTitle(), QStringLiteral("Talumox VUM - Show2*"));

        QStringList questions{SaveQuestion};
        if (command == QLatin1String("new")) {
            questions.prepend(ContinueQuestion);
            prompter.answers.enqueue(QMessageBox::Yes);
        }
        prompter.answers.enqueue(QMessageBox::StandardButton(answer));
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
        if (saved)
            QCOMPARE(ws.savedLayers(), 3);
        else
            QCOMPARE(ws.savedBytes(), 0);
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
        QCOMPARE(prompter.questions, QStringList());
        if (command == QLatin1String("open")) {
            QCOMPARE(ws.window->projName, QStringLiteral("Show1"));
            // Just opened (its patch on the stage, the editor's work done): closing asks
            // nothing either.
            QTest::qWait(50);
            QTest::mouseClick(part<QPushButton>(ws.window.get(), "btn_Patch"), Qt::LeftButton);
            QVERIFY(ws.window->mainPatchWindow->isVisible());
            ws.window->mainPatchWindow->hide();
            QVERIFY(!ws.window->hasUnsavedChanges());
            ws.window->close();
            QCOMPARE(prompter.questions, QStringList());
        }
        QVERIFY(!ws.window->isVisible());
    }

    void editsMarkTheProjectChanged_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("changes");
        QTest::newRow("add layer") << "add layer" << true;
        QTest::newRow("add block") << "add block" << true;
        QTest::newRow("block added after another") << "insert block" << true;
        QTest::newRow("block removed") << "remove block" << true;
        QTest::newRow("another block chosen") << "choose block" << true;
        QTest::newRow("add scene") << "add scene" << true;
        QTest::newRow("media imported") << "import" << true;
        QTest::newRow("colour of a block") << "colour" << true;
        QTest::newRow("the chosen block clicked again") << "click chosen block" << false;
        QTest::newRow("colour panel shown") << "show colour panel" << false;
        QTest::newRow("play and pause") << "play" << false;
        QTest::newRow("zoom in") << "zoom" << false;
    }

    void editsMarkTheProjectChanged()
    {
        QFETCH(QString, action);
        QFETCH(bool, changes);
        QTemporaryDir dir;
        RecordingPrompter prompter;
        Workspace ws(dir.path(), QStringLiteral("Show2"));
        MainWindow& window = *ws.window;
        PelkCore& pelkcore = *window.pelkcore;
        // Block 0 of layer 0 plays a video, chosen for the scene; then saved.
        VideoBlockWindow* first = pelkcore.videoEditItems[0].blockWindows[0];
        VideoBlockWindow* second = pelkcore.videoEditItems[0].blockWindows[1];
        const QString video = QDir(m_media.path()).filePath(QStringLiteral("clip.mp4"));
        first->setVideo(QStringLiteral("clip.mp4"), video, QIcon(), 1);
        second->setVideo(QStringLiteral("clip.mp4"), video, QIcon(), 1);
        QTest::mouseClick(first, Qt::LeftButton);
        QVERIFY(window.projectCommands().saveCurrent());
        QVERIFY(!window.hasUnsavedChanges());

        if (action == QLatin1String("add layer")) {
            ws.addLayer();
        } else if (action == QLatin1String("add block")) {
            QTest::mouseClick(pelkcore.videoEditItems[1].blockButton, Qt::LeftButton);
            QCOMPARE(pelkcore.videoEditItems[1].blockWindows.size(), 6);
        } else if (action == QLatin1String("insert block")) {
            first->createBlockAfter->trigger();
            QCOMPARE(pelkcore.videoEditItems[0].blockWindows.size(), 6);
        } else if (action == QLatin1String("remove block")) {
            QTest::mouseClick(part<QPushButton>(second, "btn_Remove"), Qt::LeftButton);
        } else if (action == QLatin1String("choose block")) {
            QTest::mouseClick(second, Qt::LeftButton);
            QCOMPARE(pelkcore.videoEditItems[0].selectedWindowIndex, QVector<int>({1}));
        } else if (action == QLatin1String("add scene")) {
            QTest::mouseClick(pelkcore.btnAddDisplay, Qt::LeftButton);
        } else if (action == QLatin1String("import")) {
            prompter.fileAnswers.enqueue(video);
            QTest::mouseClick(part<QPushButton>(&window, "btn_ImportVideo"), Qt::LeftButton);
            QCOMPARE(pelkcore.videoFiles.size(), 1);
        } else if (action == QLatin1String("colour")) {
            QTest::mouseClick(part<QPushButton>(first, "btn_Delay"), Qt::LeftButton);
            auto* red = part<QSlider>(window.videoSettingWindow, "sld_Red");
            red->setEnabled(true);
            QTest::keyClick(red, Qt::Key_PageUp);
            QVERIFY(first->AppendedR.load() != 0);
        } else if (action == QLatin1String("click chosen block")) {
            QTest::mouseClick(first, Qt::LeftButton);
        } else if (action == QLatin1String("show colour panel")) {
            QTest::mouseClick(part<QPushButton>(first, "btn_Delay"), Qt::LeftButton);
            QVERIFY(window.videoSettingWindow->boundBlock() == first);
        } else if (action == QLatin1String("zoom")) {
            QTest::mouseClick(part<QPushButton>(&window, "btn_ZoomIn"), Qt::LeftButton);
        } else if (action == QLatin1String("play")) {
            auto* play = part<QPushButton>(window.videoDisplay, "btn_StartStop");
            QTest::mouseClick(play, Qt::LeftButton);
            QTest::mouseClick(play, Qt::LeftButton);
        }
        QCOMPARE(window.hasUnsavedChanges(), changes);
        QCOMPARE(ws.shownTitle(), changes ? QStringLiteral("Talumox VUM - Show2*") : QStringLiteral("Talumox VUM - Show2"));
        prompter.answers.enqueue(QMessageBox::Cancel);
        window.close();
        QCOMPARE(prompter.questions, changes ? QStringList{SaveQuestion} : QStringList());
        QCOMPARE(window.isVisible(), changes);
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
        QCOMPARE(seen, shown);
    }
};

QTEST_MAIN(TestUnsavedChanges)
#include "tst_unsavedchanges.moc"
