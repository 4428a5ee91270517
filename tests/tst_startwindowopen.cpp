// The start window's recent list and Open button, the switch to the main window,
// the Settings menu, the log-on auto start and the restart; the autosave's recovery
// at start and its failure shown on screen.

#include "pipewatch.h"
#include "startwindowrig.h"
#include "foldertree.h"

#include "MainWindow/autosavenotice.h"
#include "engine/model/pelkcore.h"
#include "engine/playback/videoplayerthread.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>

#include <optional>

#include <sys/stat.h>
#include <unistd.h>

using testenv::part;

namespace {
// What the main window says while opening a project is still a placeholder.
const QString kNotFound = QStringLiteral("Project not found! The path might have been changed, deleted, or corrupted.");
} // namespace

class TestStartWindowOpen : public StartWindowRig {
    Q_OBJECT

    // Closes the main window, which writes the autosave.
    void closeProject()
    {
        QVERIFY(m_window->mw.close());
        QVERIFY(QFileInfo(AutoSaveFolder().projectFile()).isFile());
        m_window.reset();
    }
    // Starts anew with auto start on: the autosave opens in the main window.
    void autoStart()
    {
        m_prompter->messages.clear();
        QVERIFY(VumSettings().saveAutoStartSetting(true));
        m_window = std::make_unique<OpenWindow>(m_platform->services());
        m_window->show();
        QTRY_VERIFY(m_window->mw.isVisible());
        QCOMPARE(m_window->mw.projName, QStringLiteral("autosave"));
    }
    // The auto start loaded the show's patch, told nothing of it, and plays.
    void playsWithItsPatch()
    {
        QCOMPARE(m_prompter->messages.filter(QRegularExpression(QStringLiteral("^The patch "))), QStringList());
        QCOMPARE(m_window->mw.pelkcore->devices.size(), 1);
        QVERIFY(m_window->mw.pelkcore->patch);
        QVERIFY(m_window->mw.videoPlayer_th->isRunning());
    }

private slots:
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
        QVERIFY(!AutoSaveNotice::told());
    }

    // The list's longest: the press builds only the rows in view, which follow the
    // scroll bar to the oldest entry and fill the taller area beside the new-project panel.
    void recentWithTheLongestListMakesOnlyTheRowsInView()
    {
        QJsonArray list;
        for (int i = 0; i < RecentProjects::kMaxEntries; ++i)
            list.append(QJsonObject{{"fileName", QStringLiteral("p%1").arg(i)},
                                    {"location", m_parent + QStringLiteral("/p%1").arg(i)},
                                    {"lastBuildTime", QDate(2020, 1, 1).addDays(i).toString("dd.MM.yyyy") + " 12:00"}});
        QVERIFY(QDir().mkpath(QFileInfo(RecentProjects::defaultPath()).absolutePath()));
        QFile file(RecentProjects::defaultPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(QJsonDocument(list).toJson()) > 0);
        file.close();

        pressRecent();
        auto* area = part<QScrollArea>(m_window.get(), "scrAreaProjects");
        const auto rowsNow = [this] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return m_window->findChildren<ProjetItemWindow*>().size();
        };
        const int fit = area->height() / RecentProjectsPanel::kRowPitch + 2;
        QVERIFY2(rowsNow() <= fit, qPrintable(QString::number(rowsNow())));
        QCOMPARE(m_window->recentProjects().projectItems().first()->projectName(), QStringLiteral("p999"));

        QScrollBar* bar = area->verticalScrollBar();
        bar->setValue(bar->maximum());
        ProjetItemWindow* last = m_window->recentProjects().projectItems().last();
        QCOMPARE(last->projectName(), QStringLiteral("p0"));
        QCOMPARE(last->y(), 999 * RecentProjectsPanel::kRowPitch + 1 - bar->value());
        QVERIFY(area->rect().contains(last->geometry()));
        QVERIFY(rowsNow() <= fit);

        // New opens its panel: the area grows by the panel's height and rows fill it.
        bar->setValue(0);
        openPanel();
        QCOMPARE(area->height(), 311);
        const auto rows = m_window->recentProjects().projectItems();
        QVERIFY(rows.last()->y() + RecentProjectsPanel::kRowPitch >= area->height());
        for (int k = 0; k < rows.size(); ++k)
            QCOMPARE(rows[k]->projectName(), QStringLiteral("p%1").arg(999 - k));
        QVERIFY(rowsNow() <= area->height() / RecentProjectsPanel::kRowPitch + 2);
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

    // The auto start after a swap cut off with an empty AutoSave.new (as `mv AutoSave
    // AutoSave.old; mkdir AutoSave.new` leaves it): the last complete autosave opens,
    // and the empty folder is gone.
    void autoStartOverAnEmptyNewAutosave()
    {
        m_window.reset();
        AutoSaveNotice::reset();
        AutoSaveFolder autosave;
        saveProject(autosave.folder(), AutoSaveFolder::projectName());
        QVERIFY(QDir().rename(autosave.folder(), autosave.folder() + QStringLiteral(".old")));
        QVERIFY(QDir().mkpath(autosave.folder() + QStringLiteral(".new")));
        QVERIFY(VumSettings().saveAutoStartSetting(true));

        m_window = std::make_unique<OpenWindow>(m_platform->services());
        m_window->show();
        QTRY_VERIFY(m_window->mw.isVisible());
        QCOMPARE(m_window->mw.projName, QStringLiteral("autosave"));
        QVERIFY(QFileInfo(autosave.projectFile()).size() > 0);
        QVERIFY(!QFileInfo::exists(autosave.folder() + QStringLiteral(".old")));
        QVERIFY(!QFileInfo::exists(autosave.folder() + QStringLiteral(".new")));
        QVERIFY(!AutoSaveNotice::told());
    }

    // A project whose patch could not be loaded, closed: its autosave refers to that
    // patch where the project has it, so the auto start says it is missing, as the
    // project's own open does, and the autosave of that run refers to it again; once
    // the patch folder is put right, the auto start loads it.
    void autoStartKeepsTheKeptPatch()
    {
        const QString kproj = saveProject(m_parent + QStringLiteral("/p"), QStringLiteral("p"));
        const QString patchFile = m_parent + QStringLiteral("/p/p.kpatch");
        const QString aside = m_root.path() + QStringLiteral("/aside.kpatch");
        QVERIFY(QFile::rename(patchFile, aside));
        const QString kept = QStringLiteral("The patch %1 was not loaded: The file does not exist.\nIt stays this "
                                            "project's patch")
                                 .arg(patchFile);
        // Told once, among the other messages of the open (the sample's still picture is
        // no video).
        const auto toldKept = [&] {
            const QStringList told = m_prompter->messages.filter(QRegularExpression(QStringLiteral("^The patch ")));
            return told.size() == 1 && told.first().startsWith(kept);
        };
        m_prompter->fileAnswers.enqueue(kproj);
        QTest::mouseClick(part<QPushButton>(m_window.get(), "pushButton_2"), Qt::LeftButton);
        QTRY_VERIFY(m_window->mw.isVisible());
        QVERIFY2(toldKept(), qPrintable(m_prompter->messages.join(QLatin1String(" | "))));
        QVERIFY(m_window->mw.pelkcore->devices.isEmpty());
        // Twice missing: the second autosave was written by a run that had it kept.
        for (int run = 0; run < 2; ++run) {
            closeProject();
            autoStart();
            if (QTest::currentTestFailed())
                return;
            QVERIFY2(toldKept(), qPrintable(m_prompter->messages.join(QLatin1String(" | "))));
            QVERIFY(m_window->mw.pelkcore->devices.isEmpty());
            QVERIFY(!m_window->mw.pelkcore->patch);
        }

        // Put right: the auto start plays the show with its patch.
        QVERIFY(QFile::rename(aside, patchFile));
        closeProject();
        autoStart();
        if (QTest::currentTestFailed())
            return;
        playsWithItsPatch();
        VumSettings().saveAutoStartSetting(false);
    }

    // The patch of an autosave that could not be loaded at the auto start (its file is
    // gone, its KPatch and KImages are still there) lies in the autosave that the next
    // close replaces: that autosave carries them along (the very files, not copies),
    // refers to the patch at the same place, and once the file is put back there the
    // auto start loads the patch.
    void autosaveCarriesItsOwnKeptPatch()
    {
        const QString kproj = saveProject(m_parent + QStringLiteral("/p"), QStringLiteral("p"));
        m_prompter->fileAnswers.enqueue(kproj);
        QTest::mouseClick(part<QPushButton>(m_window.get(), "pushButton_2"), Qt::LeftButton);
        QTRY_VERIFY(m_window->mw.isVisible());
        QCOMPARE(m_window->mw.pelkcore->devices.size(), 1);
        const AutoSaveFolder autosave;
        const QString patchFile = autosave.folder() + QStringLiteral("/autosave.kpatch");
        // The patch folder's parts in the autosave, with their bytes.
        const auto patchParts = [&] { return foldertree::patchParts(autosave.folder()); };
        const auto patchVar = [&] {
            QFile file(autosave.projectFile());
            return file.open(QIODevice::ReadOnly)
                       ? QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("patchVar")).toObject()
                       : QJsonObject();
        };
        // Which file each part is (its inode): a carried part stays the same file.
        const auto partFiles = [&] { return foldertree::patchPartInodes(autosave.folder()); };
        closeProject();
        const auto parts = patchParts();
        const auto files = partFiles();
        QVERIFY(files.contains(QStringLiteral("KPatch/eib.dat")));
        QVERIFY(parts.contains(QStringLiteral("KPatch/eib.dat")));
        QVERIFY(parts.contains(QStringLiteral("KImages")));
        const QString aside = m_root.path() + QStringLiteral("/aside.kpatch");
        QVERIFY(QFile::rename(patchFile, aside));

        // Twice missing: the second autosave carries along what the first one carried.
        for (int run = 0; run < 2; ++run) {
            autoStart();
            if (QTest::currentTestFailed())
                return;
            const QStringList told = m_prompter->messages.filter(QRegularExpression(QStringLiteral("^The patch ")));
            QCOMPARE(told.size(), 1);
            QVERIFY2(told.first().startsWith(
                         QStringLiteral("The patch %1 was not loaded: The file does not exist.").arg(patchFile)),
                     qPrintable(told.first()));
            QVERIFY(m_window->mw.pelkcore->devices.isEmpty());
            closeProject();
            QVERIFY(!AutoSaveNotice::told());
            QCOMPARE(patchParts(), parts);
            QCOMPARE(partFiles(), files);
            QVERIFY(!QFileInfo::exists(patchFile));
            QVERIFY(patchVar().contains(QStringLiteral("patchGeometryW")));
            QVERIFY(!patchVar().contains(QStringLiteral("patchFile"))); // the one beside it
        }

        // Put back where it was: the auto start plays the show with its patch.
        QVERIFY(QFile::rename(aside, patchFile));
        autoStart();
        if (QTest::currentTestFailed())
            return;
        playsWithItsPatch();
        VumSettings().saveAutoStartSetting(false);
    }

    // An autosave folder that cannot be put in order (AutoSave.new is a link) or whose
    // lock is a named pipe (never opened: the start would wait for a writer for ever)
    // is shown at start, with or without the auto start, and not again in the same run.
    void autosaveFailureShownAtStart_data()
    {
        QTest::addColumn<bool>("autoStart");
        QTest::addColumn<bool>("pipeLock"); // otherwise AutoSave.new is a link
        QTest::newRow("started from a menu") << false << false;
        QTest::newRow("auto start") << true << false;
        QTest::newRow("lock a named pipe, started from a menu") << false << true;
        QTest::newRow("lock a named pipe, auto start") << true << true;
    }
    void autosaveFailureShownAtStart()
    {
        QFETCH(bool, autoStart);
        QFETCH(bool, pipeLock);
        m_window.reset();
        AutoSaveNotice::reset();
        AutoSaveFolder autosave;
        saveProject(autosave.folder(), AutoSaveFolder::projectName());
        const QString outside = m_root.path() + QStringLiteral("/outside");
        QVERIFY(QDir().mkpath(outside));
        const QString link = autosave.folder() + QStringLiteral(".new");
        const QString lock = autosave.folder() + QStringLiteral(".lock");
        QString shown;
        if (pipeLock) {
            QVERIFY(::mkfifo(QFile::encodeName(lock).constData(), 0600) == 0);
            shown = QStringLiteral("The autosave's lock file %1 is a named pipe, not a regular file.").arg(lock);
        } else {
            QVERIFY(::symlink(QFile::encodeName(outside).constData(), QFile::encodeName(link).constData()) == 0);
            shown = link + QStringLiteral(" is a link");
        }
        QVERIFY(VumSettings().saveAutoStartSetting(autoStart));

        {
            // Lets a start that opens the pipe go on, and says so.
            std::optional<PipeWatch> watch;
            if (pipeLock)
                watch.emplace(lock);
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^AutoSave failed:")));
            m_window = std::make_unique<OpenWindow>(m_platform->services());
            m_window->show();
            QVERIFY(!watch || !watch->openedForReading());
        }
        QCOMPARE(m_prompter->messages.size(), 1);
        const QString message = m_prompter->messages.first();
        QVERIFY2(message.startsWith(QStringLiteral("The autosave failed")), qPrintable(message));
        QVERIFY2(message.contains(shown), qPrintable(message));
        QVERIFY(m_window->isVisible());
        QVERIFY(!m_window->mw.isVisible());

        // A second start in the same run says nothing more.
        m_window.reset();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^AutoSave failed:")));
        m_window = std::make_unique<OpenWindow>(m_platform->services());
        m_window->show();
        QCOMPARE(m_prompter->messages.size(), 1);
        QVERIFY(QFile::remove(pipeLock ? lock : link));
        QVERIFY(QDir(outside).isEmpty());
        VumSettings().saveAutoStartSetting(false);
    }
};

QTEST_MAIN(TestStartWindowOpen)
#include "tst_startwindowopen.moc"
