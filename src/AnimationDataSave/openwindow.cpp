#include "AnimationDataSave/openwindow.h"

#include "AnimationDataSave/newprojectlayout.h"
#include "AnimationDataSave/programrestart.h"
#include "AnimationDataSave/recentprojectspanel.h"
#include "AnimationDataSave/releasenotesdownload.h"
#include "AnimationDataSave/releasenotewindow.h"
#include "AnimationDataSave/updaterunner.h"
#include "AnimationDataSave/versioncheck.h"
#include "Platform/serverconfig.h"
#include "AnimationDataSave/vumsettings.h"
#include "Platform/autostartbackend.h"
#include "engine/files/autosavefolder.h"
#include "engine/files/projectfolder.h"
#include "MainWindow/autosavenotice.h"
#include "MainWindow/captionfit.h"
#include "ui_openwindow.h"
#include "Prompts/userprompter.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QMovie>
#include <QProgressBar>

OpenWindow::OpenWindow(const PlatformServices& services, QWidget* parent)
    : QMainWindow(parent), mw(services), m_services(services)
{
    ui = new Ui::OpenWindow;
    ui->setupUi(this);
    ui->lbl_version->setText(QString::fromLatin1(VersionCheck::kInstalledLabel));
    ui->pushButton_4->hide();
    // The update steps (version check, update question, release notes) and their veil.
    ui->pBar_processState->hide();
    ui->label->hide();
    ui->lbl_Panel->hide();

    // The online steps; each is skipped quietly when its server is not configured.
    const ServerConfig servers = ServerConfig::load();
    if (servers.hasUpdateServer()
        && VersionCheck(servers, ui->lbl_version->text()).checkAndAsk(isAutoStartEnabled()))
        runUpdater();
    if (!ReleaseNotesDownload::CheckReleaseNotes()) {
        auto* notes = new ReleaseNotesDownload(servers, ui->lbl_version->text(), this);
        connect(notes, &ReleaseNotesDownload::stored, mw.releaseNoteWindow, &ReleaseNoteWindow::showReleaseNotes);
        notes->downloadReleaseNote();
    }

    m_restart = new ProgramRestart(m_services.launcher, this);
    mw.closeWindow = [this] { onCloseProject(); };

    auto* logo = new QMovie(QStringLiteral(":/icons/talumox-logo.gif"), QByteArray(), this);
    ui->lblGif->setMovie(logo);
    ui->lblGif->setScaledContents(true);
    logo->start();

    CaptionFit::shrinkToFit(ui->centralwidget);
    HideNewProjectMenu();
    ui->lbl_projects->hide();
    ui->scrAreaProjects->setWidget(new QWidget);
    ui->scrAreaProjects->hide();
    m_recent = new RecentProjectsPanel(ui->scrAreaProjects, RecentProjects(), this);
    connect(m_recent, &RecentProjectsPanel::openProject, this, &OpenWindow::openProject);

    // Tab goes as the window reads: Settings (made first by the form), the form, the
    // recent list and its rows (made later). The first focus stays on New.
    ui->pushButton->setFocus();
}

OpenWindow::~OpenWindow()
{
    delete m_updateRunner; // waits for a running updater thread
    delete ui;
}

void OpenWindow::runUpdater()
{
    if (m_updateRunner)
        return;
    m_updateRunner = new UpdateRunner;
    connect(m_updateRunner, &UpdateRunner::updateStarted, this, [this] {
        ui->lbl_Panel->show();
        ui->lbl_Panel->raise();
        ui->pBar_processState->show();
        ui->pBar_processState->raise();
        ui->label->show();
        ui->label->raise();
        ui->lblGif->hide();
    });
    connect(m_updateRunner, &UpdateRunner::progressChanged, ui->pBar_processState, &QProgressBar::setValue);
    connect(m_updateRunner, &UpdateRunner::updateFailed, this, [this] {
        ui->lbl_Panel->hide();
        ui->pBar_processState->hide();
        ui->label->hide();
        ui->lblGif->show();
    });
    m_updateRunner->runUpdater();
}

QList<QWidget*> OpenWindow::panelWidgets() const
{
    return {ui->lbl_ProjectName, ui->txt_ProjectName, ui->lbl_Kproj, ui->lbl_Directory,
            ui->txt_Directory,   ui->toolButton,      ui->btn_Create};
}

QList<QWidget*> OpenWindow::lowerWidgets() const
{
    return {ui->pushButton, ui->pushButton_2, ui->pushButton_3, ui->lbl_New, ui->lbl_Open, ui->lbl_Recent, ui->lbl_Logo};
}

void OpenWindow::movePanel(bool show)
{
    const int dy = show ? PanelHeight : -PanelHeight;
    for (QWidget* w : panelWidgets())
        w->setVisible(show);
    for (QWidget* w : lowerWidgets())
        w->move(w->x(), w->y() + dy);
    ui->scrAreaProjects->resize(ui->scrAreaProjects->width(), ui->scrAreaProjects->height() + dy);
    resize(width(), height() + dy);
}

void OpenWindow::HideNewProjectMenu()
{
    movePanel(false);
}

void OpenWindow::ShowNewProjectMenu()
{
    movePanel(true);
}

void OpenWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    initializeMenuState();
}

void OpenWindow::initializeMenuState()
{
    const bool autoStart = isAutoStartEnabled();
    ui->actionEnable_Auto_Start->setText(autoStart ? QStringLiteral("✔ Enable Auto Start")
                                                   : QStringLiteral("Enable Auto Start"));
    ui->actionDisable_Auto_Start->setText(autoStart ? QStringLiteral("Disable Auto Start")
                                                    : QStringLiteral("✔ Disable Auto Start"));
    // The auto start runs on the first show only: restoring the minimised window must
    // not open the autosave behind the user's back.
    if (m_menuStateApplied)
        return;
    m_menuStateApplied = true;
    if (autoStart)
        runAutoStart();
    else
        checkAutoSave();
}

void OpenWindow::checkAutoSave()
{
    // A start without the auto start still settles the autosave folder, so that a user
    // learns now, not never, that the autosave cannot work. A copy of the program
    // still closing holds it: that copy settles it.
    QString error;
    if (!AutoSaveFolder().recoverUnlessBusy(&error))
        AutoSaveNotice::tell(error);
}

void OpenWindow::runAutoStart()
{
    VumSettings settings;
    // New Project asked for a fresh start: stay on the start screen this once.
    if (settings.isNewProject()) {
        if (!settings.saveNewProjectSetting(false))
            qWarning().noquote() << "Ayar dosyası yazılamadı:" << settings.lastError();
        checkAutoSave();
        return;
    }
    // Waits for a closing copy of the program to finish its autosave, and settles a
    // swap it left half done, before looking at the folder.
    AutoSaveFolder autosave;
    QString error;
    if (!autosave.recover(&error)) {
        AutoSaveNotice::tell(error);
        return;
    }
    if (!QFileInfo(autosave.projectFile()).isFile()) {
        qWarning("AutoSave file was not found!");
        return;
    }
    mw.AutoStartPreset();
    // Later saves go to the autosave project.
    if (!loadProject(autosave.folder(), AutoSaveFolder::projectName(), autosave.projectFile()))
        return;
    mw.AutoStartRun();
    // This runs inside the show event: a hide there would leave the window on screen.
    QMetaObject::invokeMethod(this, [this] { enterMainWindow(); }, Qt::QueuedConnection);
}

void OpenWindow::on_pushButton_clicked()
{
    if (ui->lbl_Directory->isHidden())
        ShowNewProjectMenu();
}

void OpenWindow::on_pushButton_2_clicked()
{
    const QString path = UserPrompter::current().openFileName(
        this, QStringLiteral("Open Talumox Project File"), QString(), QStringLiteral("Talumox Files (*.kproj)"));
    if (path.isEmpty())
        return;
    const RecentProjectsPanel::Chosen chosen = RecentProjectsPanel::fromProjectFile(path);
    openProject(chosen.projDir, chosen.projName, path);
}

void OpenWindow::on_pushButton_3_clicked()
{
    ShowRecentedProjects();
}

void OpenWindow::ShowRecentedProjects()
{
    if (!ui->scrAreaProjects->isHidden())
        return;
    // The form's widgets keep their places: the list opens to the right of them.
    ui->lbl_projects->show();
    ui->scrAreaProjects->show();
    resize(RecentWidth, height());
    m_recent->SearchProjects();
}

bool OpenWindow::loadProject(const QString& projDir, const QString& projName, const QString& kprojPath)
{
    const QString previousDir = mw.projDir;
    const QString previousName = mw.projName;
    mw.projDir = projDir;
    mw.projName = projName;
    if (mw.OpenSelectedProject(kprojPath))
        return true;
    mw.projDir = previousDir;
    mw.projName = previousName;
    return false;
}

void OpenWindow::openProject(const QString& projDir, const QString& projName, const QString& kprojPath)
{
    // A refused file was already reported; the user stays here rather than in an
    // empty main window.
    if (loadProject(projDir, projName, kprojPath))
        enterMainWindow();
}

void OpenWindow::on_toolButton_clicked()
{
    const QString path = UserPrompter::current().existingDirectory(nullptr, QStringLiteral("Project Directory"), QString());
    // A cancelled dialog leaves the field as it was; a drive root is never a project's home.
    if (path.isEmpty() || !QFileInfo(path).isDir() || QDir(path).isRoot())
        return;
    ui->txt_Directory->setText(path);
    if (ui->txt_Directory->styleSheet() == errorFieldStyle())
        ui->txt_Directory->setStyleSheet(normalFieldStyle());
}

void OpenWindow::on_txt_ProjectName_textEdited(const QString&)
{
    if (ui->txt_ProjectName->styleSheet() == errorFieldStyle())
        ui->txt_ProjectName->setStyleSheet(normalFieldStyle());
}

void OpenWindow::on_txt_Directory_textEdited(const QString&)
{
    if (ui->txt_Directory->styleSheet() == errorFieldStyle())
        ui->txt_Directory->setStyleSheet(normalFieldStyle());
}

void OpenWindow::showError(QLineEdit* field, const QString& text)
{
    field->setStyleSheet(errorFieldStyle());
    field->setText(text);
}

void OpenWindow::on_btn_Create_clicked()
{
    const QString name = ui->txt_ProjectName->text();
    NewProjectLayout layout;
    switch (layout.create(name, ui->txt_Directory->text())) {
    case NewProjectLayout::Outcome::EmptyName:
        showError(ui->txt_ProjectName, QStringLiteral("Empty Project Name!"));
        return;
    case NewProjectLayout::Outcome::InvalidName:
        showError(ui->txt_ProjectName, QStringLiteral("Invalid Project Name!"));
        return;
    case NewProjectLayout::Outcome::NameTooLong:
        showError(ui->txt_ProjectName,
                  QStringLiteral("Name is over %1 bytes!").arg(ProjectFolder::kMaxNameBytes));
        return;
    case NewProjectLayout::Outcome::EmptyDirectory:
        showError(ui->txt_Directory, QStringLiteral("Empty Directory!"));
        return;
    case NewProjectLayout::Outcome::DirectoryNotFound:
        showError(ui->txt_Directory, QStringLiteral("Directory is not found!"));
        return;
    case NewProjectLayout::Outcome::ProjectExists:
        showError(ui->txt_ProjectName, QStringLiteral("Project already exists!"));
        return;
    case NewProjectLayout::Outcome::CreateFailed:
        UserPrompter::current().showMessage(layout.error());
        return;
    case NewProjectLayout::Outcome::Created:
        break;
    }
    mw.isNewProject = true;
    mw.projName = name;
    mw.projDir = layout.projectFolder();
    mw.showProject(name);
    enterMainWindow();
}

void OpenWindow::enterMainWindow()
{
    mw.show();
    hide();
}

bool OpenWindow::isAutoStartEnabled() { return VumSettings().isAutoStartEnabled(); }

bool OpenWindow::isNewProject() { return VumSettings().isNewProject(); }

void OpenWindow::on_actionEnable_Auto_Start_triggered()
{
    if (ui->actionEnable_Auto_Start->text() == QStringLiteral("✔ Enable Auto Start"))
        return;
    QString message;
    // The switch shows on only when the log-on entry was really made.
    if (!VumSettings().switchAutoStart(true, QCoreApplication::applicationFilePath(), AutoStartBackend::current(),
                                       &message))
        UserPrompter::current().showMessage(message);
    initializeMenuState();
}

void OpenWindow::on_actionDisable_Auto_Start_triggered()
{
    if (ui->actionDisable_Auto_Start->text() == QStringLiteral("✔ Disable Auto Start"))
        return;
    QString message;
    if (!VumSettings().switchAutoStart(false, QCoreApplication::applicationFilePath(), AutoStartBackend::current(),
                                       &message))
        UserPrompter::current().showMessage(message);
    initializeMenuState();
}

void OpenWindow::onCloseProject()
{
    mw.closeProjectState = true;
    m_restart->arm();
    QCoreApplication::quit();
}
