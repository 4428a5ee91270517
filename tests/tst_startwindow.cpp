// The start window: the new-project panel, Create's checks and the project it lays
// out on disk, the recent list and the Open button, the switch to the main window,
// the Settings menu, the log-on auto start and the restart.

#include "AnimationDataSave/newprojectlayout.h"
#include "AnimationDataSave/openwindow.h"
#include "AnimationDataSave/programrestart.h"
#include "AnimationDataSave/projetitemwindow.h"
#include "AnimationDataSave/recentprojectspanel.h"
#include "AnimationDataSave/vumsettings.h"
#include "engine/files/autosavefolder.h"
#include "MainWindow/captionfit.h"
#include "fakeplatform.h"
#include "projectfixture.h"
#include "engine/files/projectfolder.h"
#include "engine/files/recentprojects.h"
#include "recordingprompter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include "testenv.h"

#include <atomic>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using testenv::part;

namespace {
// Every path below the folder, sorted, to see that nothing was made.
QStringList tree(const QString& root)
{
    QStringList paths;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << it.next();
    paths.sort();
    return paths;
}

// Watches a named pipe from a thread of its own: a writer's non-blocking open
// succeeds only while someone has the pipe open for reading, and its close lets a
// reader blocked in its open return.
class PipeWatch {
public:
    explicit PipeWatch(QString fifo)
        : m_fifo(std::move(fifo))
        , m_thread([this] {
            while (!m_stop) {
                const int fd = ::open(QFile::encodeName(m_fifo).constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    m_opened = true;
                    ::close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        })
    {
    }
    ~PipeWatch()
    {
        m_stop = true;
        m_thread.join();
    }
    bool openedForReading() const { return m_opened; }

private:
    const QString m_fifo;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_opened{false};
    std::thread m_thread;
};

// What the main window says while opening a project is still a placeholder.
const QString kNotFound = QStringLiteral("Project not found! The path might have been changed, deleted, or corrupted.");
} // namespace

class TestStartWindow : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_documents;
    // The parent folder of the new projects lies inside it, so that a name that
    // escapes the parent is seen too.
    QTemporaryDir m_root;
    QString m_parent;
    std::unique_ptr<FakePlatform> m_platform;
    std::unique_ptr<RecordingPrompter> m_prompter;
    std::unique_ptr<OpenWindow> m_window;
    // Kept over the rows of the refusal table, which change nothing but the fields.
    std::unique_ptr<OpenWindow> m_refusing;

    void openPanel()
    {
        QTest::mouseClick(part<QPushButton>(m_window.get(), "pushButton"), Qt::LeftButton);
    }
    void type(QLineEdit* field, const QString& text)
    {
        field->selectAll();
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Delete);
        else
            QTest::keyClicks(field, text);
    }
    void create(const QString& name, const QString& directory)
    {
        type(part<QLineEdit>(m_window.get(), "txt_ProjectName"), name);
        type(part<QLineEdit>(m_window.get(), "txt_Directory"), directory);
        QTest::mouseClick(part<QPushButton>(m_window.get(), "btn_Create"), Qt::LeftButton);
    }
    void pressRecent()
    {
        QTest::mouseClick(part<QPushButton>(m_window.get(), "pushButton_3"), Qt::LeftButton);
    }
    // A saved project m_parent/<name>, with media beside it.
    QString saveProject(const QString& folder, const QString& name)
    {
        projectfixture::makeMedia(m_root.path());
        const ProjectFolder::Outcome saved = ProjectFolder::save(folder, name, projectfixture::sample(m_root.path()));
        if (!saved.ok)
            qWarning().noquote() << saved.message;
        return folder + QLatin1Char('/') + name + QStringLiteral(".kproj");
    }
    // A project folder whose project file is not a project.
    QString damagedProject(const QString& name)
    {
        const QString folder = m_parent + QLatin1Char('/') + name;
        QDir().mkpath(folder);
        QFile file(folder + QLatin1Char('/') + name + QStringLiteral(".kproj"));
        if (file.open(QIODevice::WriteOnly))
            file.write("not a project");
        return file.fileName();
    }
    void record(const QString& fileName, const QString& location, const QDateTime& time)
    {
        QString error;
        QVERIFY2(RecentProjects().record(fileName, location, time, &error), qPrintable(error));
    }
    void clickRow(int k)
    {
        ProjetItemWindow* row = m_window->recentProjects().projectItems().value(k);
        QVERIFY(row);
        QTest::mouseClick(part<QPushButton>(row, "pushButton_2"), Qt::LeftButton, {}, QPoint(100, 40));
    }

private slots:
    void cleanupTestCase()
    {
        m_refusing.reset();
    }
    void init()
    {
        QVERIFY(m_documents.isValid() && m_root.isValid());
        m_parent = m_root.path() + QStringLiteral("/Projects");
        QVERIFY(QDir().mkpath(m_parent));
        m_platform = std::make_unique<FakePlatform>(m_documents.path());
        m_prompter = std::make_unique<RecordingPrompter>();
        if (QTest::currentTestFunction() == QByteArrayLiteral("createRefusesAndMakesNothing")) {
            if (!m_refusing) {
                m_refusing = std::make_unique<OpenWindow>(m_platform->services());
                m_refusing->show();
                QVERIFY(QTest::qWaitForWindowExposed(m_refusing.get()));
                m_refusing->ShowNewProjectMenu();
            }
            m_window.reset(m_refusing.release());
            return;
        }
        m_window = std::make_unique<OpenWindow>(m_platform->services());
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup()
    {
        if (QTest::currentTestFunction() == QByteArrayLiteral("createRefusesAndMakesNothing") && m_window
            && !m_window->mw.isVisible())
            m_refusing.reset(m_window.release());
        m_window.reset();
        m_prompter.reset();
        QDir(m_parent).removeRecursively();
        QFile::remove(RecentProjects::defaultPath());
        QDir(AutoSaveFolder::defaultPath()).removeRecursively();
        VumSettings().saveAutoStartSetting(false);
    }

    void opensSmallWithThePanelHiddenAndTheSettingsOfAFirstRun()
    {
        QCOMPARE(m_window->size(), QSize(490, 308));
        QVERIFY(part<QLineEdit>(m_window.get(), "txt_ProjectName")->isHidden());
        QVERIFY(part<QPushButton>(m_window.get(), "btn_Create")->isHidden());
        QVERIFY(part<QScrollArea>(m_window.get(), "scrAreaProjects")->isHidden());
        QVERIFY(!m_window->mw.isVisible());
        QCOMPARE(part<QAction>(m_window.get(), "actionEnable_Auto_Start")->text(), QStringLiteral("Enable Auto Start"));
        QCOMPARE(part<QAction>(m_window.get(), "actionDisable_Auto_Start")->text(), QStringLiteral("✔ Disable Auto Start"));
        QCOMPARE(part<QPushButton>(m_window.get(), "pushButton")->pos(), QPoint(173, 150));
    }

    void newOpensThePanelOnce()
    {
        openPanel();
        openPanel();
        QCOMPARE(m_window->size(), QSize(490, 368));
        QVERIFY(part<QLineEdit>(m_window.get(), "txt_ProjectName")->isVisible());
        QVERIFY(part<QPushButton>(m_window.get(), "btn_Create")->isVisible());
        // The lower row moved down by one panel height, not two.
        QCOMPARE(part<QPushButton>(m_window.get(), "pushButton")->pos(), QPoint(173, 210));
        QCOMPARE(part<QLabel>(m_window.get(), "lbl_Logo")->pos(), QPoint(10, 320));
    }

    void everyCaptionFitsItsWidget()
    {
        openPanel();
        for (QWidget* widget : m_window->findChildren<QWidget*>())
            if (widget->isVisible())
                QVERIFY2(CaptionFit::fits(widget), qPrintable(widget->objectName()));
    }

    void createRefusesAndMakesNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("directory"); // "@" stands for the existing parent folder
        QTest::addColumn<bool>("nameField");
        QTest::addColumn<QString>("error");
        const QString empty = QStringLiteral("Empty Project Name!");
        const QString invalid = QStringLiteral("Invalid Project Name!");
        QTest::newRow("empty name") << "" << "@" << true << empty;
        QTest::newRow("one character") << "A" << "@" << true << invalid;
        QTest::newRow("the error text itself") << empty << "@" << true << empty;
        QTest::newRow("the other error text") << invalid << "@" << true << invalid;
        QTest::newRow("parent folder") << "../Escape" << "@" << true << invalid;
        QTest::newRow("dots only") << ".." << "@" << true << invalid;
        QTest::newRow("separator") << "a/b" << "@" << true << invalid;
        QTest::newRow("backslash") << "a\\b" << "@" << true << invalid;
        QTest::newRow("leading blank") << " Show" << "@" << true << invalid;
        QTest::newRow("trailing blank") << "Show " << "@" << true << invalid;
        QTest::newRow("trailing dot") << "Show." << "@" << true << invalid;
        QTest::newRow("reserved character") << "Show:1" << "@" << true << invalid;
        QTest::newRow("wildcard") << "Show*" << "@" << true << invalid;
        QTest::newRow("device name") << "CON" << "@" << true << invalid;
        QTest::newRow("device name with extension") << "nul.txt" << "@" << true << invalid;
        QTest::newRow("a bad name hides a bad folder") << "A" << "" << true << invalid;
        QTest::newRow("empty folder") << "Show1" << "" << false << "Empty Directory!";
        QTest::newRow("folder field shows its error") << "Show1" << "Empty Directory!" << false << "Empty Directory!";
        QTest::newRow("missing folder") << "Show1" << "@/nowhere" << false << "Directory is not found!";
    }
    void createRefusesAndMakesNothing()
    {
        QFETCH(QString, name);
        QFETCH(QString, directory);
        QFETCH(bool, nameField);
        QFETCH(QString, error);
        directory.replace(QLatin1Char('@'), m_parent);
        const QStringList before = tree(m_parent);
        const QStringList outside = tree(m_root.path());

        create(name, directory);

        QLineEdit* field = nameField ? part<QLineEdit>(m_window.get(), "txt_ProjectName") : part<QLineEdit>(m_window.get(), "txt_Directory");
        QCOMPARE(field->text(), error);
        QCOMPARE(field->styleSheet(), OpenWindow::errorFieldStyle());
        QCOMPARE(tree(m_parent), before);
        QCOMPARE(tree(m_root.path()), outside);
        QVERIFY(m_window->isVisible());
        QVERIFY(!m_window->mw.isVisible());
        QVERIFY(m_window->mw.projName.isEmpty());
        QVERIFY(!m_window->mw.isNewProject);
    }

    void createLaysOutTheProjectAndShowsTheMainWindow_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("Show1") << "Show1";
        QTest::newRow("two characters") << "AB";
        QTest::newRow("inner blank and dot") << "My show.v2";
    }
    void createLaysOutTheProjectAndShowsTheMainWindow()
    {
        QFETCH(QString, name);
        openPanel();
        create(name, m_parent);

        const QString folder = m_parent + QLatin1Char('/') + name;
        QStringList expected{folder, folder + QStringLiteral("/Animations"),
                             folder + QLatin1Char('/') + name + QStringLiteral(".kproj")};
        expected.sort();
        QCOMPARE(tree(m_parent), expected);
        QCOMPARE(QFileInfo(folder + QLatin1Char('/') + name + QStringLiteral(".kproj")).size(), 0);
        QVERIFY(m_window->mw.isVisible());
        QVERIFY(m_window->isHidden());
        QCOMPARE(m_window->mw.projName, name);
        QCOMPARE(m_window->mw.projDir, folder);
        QVERIFY(m_window->mw.isNewProject);
        QVERIFY(m_prompter->messages.isEmpty());
    }

    void anExistingProjectIsNeverEmptied()
    {
        const QString folder = m_parent + QStringLiteral("/Show1");
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/Animations")));
        QFile project(folder + QStringLiteral("/Show1.kproj"));
        QVERIFY(project.open(QIODevice::WriteOnly));
        project.write("{\"VideoVar\": []}");
        project.close();
        const QStringList before = tree(m_parent);

        openPanel();
        create(QStringLiteral("Show1"), m_parent);

        QCOMPARE(part<QLineEdit>(m_window.get(), "txt_ProjectName")->text(), QStringLiteral("Project already exists!"));
        QCOMPARE(part<QLineEdit>(m_window.get(), "txt_ProjectName")->styleSheet(), OpenWindow::errorFieldStyle());
        QVERIFY(project.open(QIODevice::ReadOnly));
        QCOMPARE(project.readAll(), QByteArray("{\"VideoVar\": []}"));
        QCOMPARE(tree(m_parent), before);
        QVERIFY(!m_window->mw.isVisible());
    }

    void aFolderThatCannotBeMadeIsReported()
    {
        // A file in the way of the project folder.
        QFile blocker(m_parent + QStringLiteral("/Show1"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        openPanel();
        create(QStringLiteral("Show1"), m_parent);

        QCOMPARE(m_prompter->messages.size(), 1);
        QVERIFY(m_prompter->messages.first().contains(QStringLiteral("Show1")));
        QVERIFY(QFileInfo(blocker.fileName()).isFile());
        QVERIFY(!m_window->mw.isVisible());
        QVERIFY(m_window->isVisible());
    }

    void typingIntoARedFieldTurnsItWhite()
    {
        openPanel();
        create(QString(), QString());
        QCOMPARE(part<QLineEdit>(m_window.get(), "txt_ProjectName")->styleSheet(), OpenWindow::errorFieldStyle());
        part<QLineEdit>(m_window.get(), "txt_ProjectName")->setFocus();
        QTest::keyClick(part<QLineEdit>(m_window.get(), "txt_ProjectName"), Qt::Key_S);
        QCOMPARE(part<QLineEdit>(m_window.get(), "txt_ProjectName")->styleSheet(), OpenWindow::normalFieldStyle());
        // Only the user's own edits count: a refusal's text leaves the other field red.
        create(QStringLiteral("Show1"), QString());
        QCOMPARE(part<QLineEdit>(m_window.get(), "txt_Directory")->styleSheet(), OpenWindow::errorFieldStyle());
        QCOMPARE(part<QLineEdit>(m_window.get(), "txt_ProjectName")->styleSheet(), OpenWindow::normalFieldStyle());
    }

    void theFolderDialogFillsTheDirectoryField()
    {
        openPanel();
        part<QLineEdit>(m_window.get(), "txt_Directory")->setText(QStringLiteral("before"));
        m_prompter->fileAnswers.enqueue(QString());
        m_prompter->fileAnswers.enqueue(QStringLiteral("/"));
        m_prompter->fileAnswers.enqueue(m_parent);
        QTest::mouseClick(part<QToolButton>(m_window.get(), "toolButton"), Qt::LeftButton); // cancelled
        QCOMPARE(part<QLineEdit>(m_window.get(), "txt_Directory")->text(), QStringLiteral("before"));
        QTest::mouseClick(part<QToolButton>(m_window.get(), "toolButton"), Qt::LeftButton); // the root
        QCOMPARE(part<QLineEdit>(m_window.get(), "txt_Directory")->text(), QStringLiteral("before"));
        QTest::mouseClick(part<QToolButton>(m_window.get(), "toolButton"), Qt::LeftButton);
        QCOMPARE(part<QLineEdit>(m_window.get(), "txt_Directory")->text(), m_parent);
        QCOMPARE(m_prompter->dialogCaptions, QStringList(3, QStringLiteral("Project Directory")));
        QCOMPARE(tree(m_parent), QStringList());
    }

    void recentWidensTheWindowAndListsTheProjectsOnce()
    {
        const QDateTime now = QDateTime::currentDateTime();
        record(QStringLiteral("Older"), m_parent + QStringLiteral("/Older"), now.addDays(-1));
        record(QStringLiteral("Newer"), m_parent + QStringLiteral("/Newer"), now);
        QWidget* central = part<QWidget>(m_window.get(), "centralwidget");
        QList<QPoint> places;
        for (QWidget* w : central->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            places << w->pos();

        pressRecent();

        QCOMPARE(m_window->size(), QSize(OpenWindow::RecentWidth, 308));
        QVERIFY(part<QLabel>(m_window.get(), "lbl_projects")->isVisible());
        auto* area = part<QScrollArea>(m_window.get(), "scrAreaProjects");
        QVERIFY(area->isVisible());
        // The form keeps its place and the list lies wholly inside the window.
        QList<QPoint> after;
        for (QWidget* w : central->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            after << w->pos();
        QCOMPARE(after, places);
        QVERIFY(central->rect().contains(area->geometry()));
        QVERIFY(central->rect().contains(part<QLabel>(m_window.get(), "lbl_projects")->geometry()));
        const auto rows = m_window->recentProjects().projectItems();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0]->projectName(), QStringLiteral("Newer"));
        QCOMPARE(rows[1]->projectName(), QStringLiteral("Older"));

        // A second press builds nothing again, even when the file changed.
        record(QStringLiteral("Third"), m_parent + QStringLiteral("/Third"), now.addSecs(60));
        pressRecent();
        QCOMPARE(m_window->recentProjects().projectItems(), rows);
        QCOMPARE(m_window->size(), QSize(OpenWindow::RecentWidth, 308));
        QVERIFY(m_prompter->messages.isEmpty());
    }

    void aRowWhoseFolderIsGoneOnlySaysSo()
    {
        record(QStringLiteral("Gone"), m_parent + QStringLiteral("/Gone"), QDateTime::currentDateTime());
        pressRecent();
        clickRow(0);
        QCOMPARE(m_prompter->messages, QStringList{kNotFound});
        QVERIFY(m_window->isVisible());
        QVERIFY(!m_window->mw.isVisible());
        QVERIFY(m_window->mw.projDir.isEmpty());
        QVERIFY(m_window->mw.projName.isEmpty());
        QCOMPARE(m_window->recentProjects().projectItems().size(), 1);
        // The clicked row takes the window's background.
        QCOMPARE(m_window->recentProjects().projectItems().at(0)->styleSheet(),
                 QStringLiteral("background-color: rgb(35, 45, 55);"));
    }

    // A row and the Open button hand a project to the main window the same way.
    void openingAProject_data()
    {
        QTest::addColumn<bool>("fromRow");
        QTest::addColumn<bool>("good");
        QTest::newRow("row, saved project") << true << true;
        QTest::newRow("row, damaged project file") << true << false;
        QTest::newRow("Open, saved project") << false << true;
        QTest::newRow("Open, damaged project file") << false << false;
    }
    void openingAProject()
    {
        QFETCH(bool, fromRow);
        QFETCH(bool, good);
        const QString folder = m_parent + QStringLiteral("/Show1");
        const QString kproj = good ? saveProject(folder, QStringLiteral("Show1")) : damagedProject(QStringLiteral("Show1"));
        QVERIFY(QFileInfo(kproj).size() > 0);
        if (fromRow) {
            // A name stored with its extension opens the same file.
            record(QStringLiteral("Show1.kproj"), folder, QDateTime::currentDateTime());
            pressRecent();
            clickRow(0);
        } else {
            m_prompter->fileAnswers.enqueue(kproj);
            QTest::mouseClick(part<QPushButton>(m_window.get(), "pushButton_2"), Qt::LeftButton);
            QCOMPARE(m_prompter->dialogCaptions, QStringList{QStringLiteral("Open Talumox Project File")});
            QCOMPARE(m_prompter->dialogFilters, QStringList{QStringLiteral("Talumox Files (*.kproj)")});
        }

        if (!good) {
            // Refused (and said so): the user stays on the start screen, nothing set.
            QCOMPARE(m_prompter->messages.size(), 1);
            QVERIFY(m_window->isVisible());
            QVERIFY(!m_window->mw.isVisible());
            QVERIFY(m_window->mw.projDir.isEmpty());
            QVERIFY(m_window->mw.projName.isEmpty());
            return;
        }
        QVERIFY2(m_prompter->messages.isEmpty(), qPrintable(m_prompter->messages.join(QLatin1Char('\n'))));
        QVERIFY(m_window->mw.isVisible());
        QVERIFY(m_window->isHidden());
        QCOMPARE(m_window->mw.projDir, folder);
        QCOMPARE(m_window->mw.projName, QStringLiteral("Show1"));
        QVERIFY(!m_window->mw.isNewProject);
        if (fromRow)
            QCOMPARE(m_window->recentProjects().projectItems().at(0)->styleSheet(),
                     QStringLiteral("background-color: rgb(35, 45, 55);"));
    }

    void cancellingTheOpenDialogChangesNothing()
    {
        QTest::mouseClick(part<QPushButton>(m_window.get(), "pushButton_2"), Qt::LeftButton);
        QCOMPARE(m_prompter->dialogCaptions, QStringList{QStringLiteral("Open Talumox Project File")});
        QVERIFY(m_prompter->messages.isEmpty());
        QVERIFY(m_window->isVisible());
        QVERIFY(!m_window->mw.isVisible());
        QVERIFY(m_window->mw.projDir.isEmpty());
    }

    // With auto start on and an autosave: the autosave opens in the main window and
    // the start window goes; a damaged autosave keeps the start screen.
    void autoStartOpensTheAutosave_data()
    {
        QTest::addColumn<bool>("good");
        QTest::newRow("saved autosave") << true;
        QTest::newRow("damaged autosave") << false;
    }
    void autoStartOpensTheAutosave()
    {
        QFETCH(bool, good);
        m_window.reset();
        AutoSaveFolder autosave;
        if (good) {
            saveProject(autosave.folder(), AutoSaveFolder::projectName());
        } else {
            QVERIFY(QDir().mkpath(autosave.folder()));
            QFile file(autosave.projectFile());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("[]");
        }
        QVERIFY(QFileInfo(autosave.projectFile()).size() > 0);
        QVERIFY(VumSettings().saveAutoStartSetting(true));

        m_window = std::make_unique<OpenWindow>(m_platform->services());
        m_window->show();

        if (!good) {
            QVERIFY(m_window->isVisible());
            QVERIFY(!m_window->mw.isVisible());
            QVERIFY(m_window->mw.projDir.isEmpty());
            return;
        }
        QTRY_VERIFY(m_window->mw.isVisible());
        QVERIFY(m_window->isHidden());
        QVERIFY(!m_window->windowHandle() || !m_window->windowHandle()->isVisible());
        QCOMPARE(m_window->mw.projDir, autosave.folder());
        QCOMPARE(m_window->mw.projName, QStringLiteral("autosave"));
    }

    // A named pipe in place of presetParams.json is not opened: the preset is skipped
    // with its log line and the auto start goes on with the autosave.
    void autoStartSkipsAPresetThatIsAPipe()
    {
        m_window.reset();
        AutoSaveFolder autosave;
        saveProject(autosave.folder(), AutoSaveFolder::projectName());
        QVERIFY(::mkfifo(QFile::encodeName(autosave.presetFile()).constData(), 0600) == 0);
        QVERIFY(VumSettings().saveAutoStartSetting(true));
        PipeWatch watch(autosave.presetFile());
        QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("Ayar dosyası açılamadı: Cannot read %1: it is a "
                                                                     "named pipe, not a regular file.")
                                                          .arg(autosave.presetFile())));

        m_window = std::make_unique<OpenWindow>(m_platform->services());
        m_window->show();

        QTRY_VERIFY(m_window->mw.isVisible());
        QCOMPARE(m_window->mw.projName, QStringLiteral("autosave"));
        QVERIFY(!watch.openedForReading());
        QVERIFY(!QFileInfo(autosave.presetFile()).isFile());
    }

    void closeProjectRestartsOnlyOnceTheProgramHasEnded()
    {
        m_window->mw.closeWindow();
        QVERIFY(m_window->mw.closeProjectState);
        QVERIFY(m_window->restart().isArmed());
        // Nothing is started before the application quits.
        QVERIFY(m_platform->launcher->calls.isEmpty());

        QVERIFY(m_window->restart().launch());
        QCOMPARE(m_platform->launcher->calls.size(), 1);
        QCOMPARE(m_platform->launcher->calls[0].program, QCoreApplication::applicationFilePath());
        // The arguments once, not with the program's path in front again.
        QCOMPARE(m_platform->launcher->calls[0].arguments, QCoreApplication::arguments().mid(1));
        QVERIFY(!m_window->restart().launch());
        QCOMPARE(m_platform->launcher->calls.size(), 1);
    }

    void aRestartNotArmedStartsNothing()
    {
        ProgramRestart restart(m_platform->launcher);
        QVERIFY(!restart.launch());
        QVERIFY(m_platform->launcher->calls.isEmpty());
    }

    void restoringTheWindowKeepsTheMenuTexts()
    {
        m_window->showMinimized();
        m_window->showNormal();
        QCOMPARE(part<QAction>(m_window.get(), "actionEnable_Auto_Start")->text(), QStringLiteral("Enable Auto Start"));
        QVERIFY(m_window->isVisible());
        QVERIFY(!m_window->mw.isVisible());
    }

    // With auto start on: a pending new project is cleared and the start screen stays;
    // without an autosave only a line is logged; restoring the window starts nothing.
    void autoStartRunsOnTheFirstShowOnly()
    {
        m_window.reset();
        QVERIFY(VumSettings().saveAutoStartSetting(true));
        QVERIFY(VumSettings().saveNewProjectSetting(true));
        QDir(AutoSaveFolder::defaultPath()).removeRecursively();

        m_window = std::make_unique<OpenWindow>(m_platform->services());
        m_window->show();
        QVERIFY(m_window->isVisible());
        QVERIFY(!VumSettings().isNewProject());
        QVERIFY(VumSettings().isAutoStartEnabled());

        m_window.reset();
        m_window = std::make_unique<OpenWindow>(m_platform->services());
        QTest::ignoreMessage(QtWarningMsg, "AutoSave file was not found!");
        m_window->show();
        QVERIFY(m_window->isVisible());
        QVERIFY(!m_window->mw.isVisible());

        QTest::failOnWarning("AutoSave file was not found!");
        m_window->showMinimized();
        m_window->showNormal();
        QVERIFY(m_window->isVisible());
        QVERIFY(VumSettings().saveAutoStartSetting(false));
    }
};

QTEST_MAIN(TestStartWindow)
#include "tst_startwindow.moc"
