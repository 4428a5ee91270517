#include "MainWindow/projectcommands.h"

#include "AnimationDataSave/recentprojectspanel.h"
#include "AnimationDataSave/vumsettings.h"
#include "Animations/ColorSettings/labelcolorblock.h"
#include "Animations/ColorSettings/rgbtabwindow.h"
#include "Animations/mainanimationwindow.h"
#include "MainWindow/patchcommands.h"
#include "MainWindow/projectopener.h"
#include "Patch/graphviewpatch.h"
#include "Patch/mainpatchwindow.h"
#include "VideoPlayer/labelvideodisplaylayer.h"
#include "VideoPlayer/videoplayerwindow.h"
#include "mainwindow.h"
#include "engine/model/pelkcore.h"
#include "Project/projectcapture.h"
#include "engine/files/projectfolder.h"
#include "engine/files/recentprojects.h"
#include "Prompts/userprompter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>

void ProjectCommands::newProject()
{
    // The project is closed, not removed: its files stay, and unsaved changes are
    // settled by the save question that follows.
    const QMessageBox::StandardButton answer = UserPrompter::current().question(
        &m_window, QString(), QStringLiteral("There is an active project. Do you want to continue?"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes || !askToSaveChanges())
        return;
    // The auto-start switch is kept; the next start skips the auto start once.
    VumSettings settings;
    if (!settings.saveNewProjectSetting(true)) {
        UserPrompter::current().showMessage(
            QStringLiteral("The new project could not be prepared: %1").arg(settings.lastError()));
        return;
    }
    // The start window's hook restarts the program once this copy has closed.
    if (m_window.closeWindow) {
        m_window.closeWindow();
        return;
    }
    m_window.closeProjectState = true;
    QCoreApplication::quit();
}

void ProjectCommands::openProject()
{
    if (!askToSaveChanges())
        return;
    const QString path = UserPrompter::current().openFileName(&m_window, QStringLiteral("Open Talumox Project File"),
                                                              QString(), QStringLiteral("Talumox Files (*.kproj)"));
    if (path.isEmpty())
        return;
    if (!openProjectFile(path))
        return;
    // Save Project then writes back into the opened project.
    const RecentProjectsPanel::Chosen chosen = RecentProjectsPanel::fromProjectFile(path);
    m_window.projDir = chosen.projDir;
    m_window.projName = chosen.projName;
    // The project created in this run is no longer the open one.
    m_window.isNewProject = false;
}

bool ProjectCommands::openProjectFile(const QString& kprojPath)
{
    // Read and checked whole before anything of the workspace changes.
    ProjectFolder::Opened opened = ProjectFolder::open(kprojPath);
    if (!opened.ok) {
        UserPrompter::current().showMessage(opened.message);
        return false;
    }
    ProjectOpener(m_window).open(std::move(opened));
    return true;
}

void ProjectCommands::saveProject()
{
    saveCurrent();
}

bool ProjectCommands::saveCurrent()
{
    QString folder = m_window.projDir;
    QString name = m_window.projName;
    if (folder.isEmpty() || name.isEmpty()) {
        const QString chosen =
            UserPrompter::current().saveFileName(nullptr, QStringLiteral("Saving Project"), QString(), QString());
        if (chosen.isEmpty())
            return false;
        const QFileInfo info(chosen);
        folder = info.absoluteFilePath();
        name = info.fileName();
    }
    if (!saveInto(folder, name))
        return false;
    // Once the open project's file is written, No keeps that file as it is.
    if (folder == m_window.projDir && name == m_window.projName)
        m_window.isNewProject = false;
    return true;
}

project::Snapshot ProjectCommands::snapshot() const
{
    PelkCore& pelkcore = *m_window.pelkcore;
    project::Snapshot snapshot = ProjectCapture::fromCore(pelkcore);
    ProjectCapture::addStage(snapshot, *m_window.videoDisplay->lbl_videoPlayer, GraphViewPatch::of(pelkcore.patch),
                             !pelkcore.patchInfo.def_pikselsPos.isEmpty());
    QStringList rows;
    for (const LabelVideoDisplayLayer* row : std::as_const(pelkcore.lbl_DisplayLayerItems))
        rows << row->objectName();
    ProjectCapture::orderScenesByRows(snapshot, rows);
    if (snapshot.patchPanel)
        snapshot.patch = m_window.mainPatchWindow->patchContent();
    for (const LabelColorBlock* swatch : std::as_const(m_window.mainAnimWindow->rgbTabWindow->colorBlocks))
        snapshot.swatches << swatch->color;
    return snapshot;
}

bool ProjectCommands::saveInto(const QString& folder, const QString& name)
{
    project::Snapshot snapshot = this->snapshot();
    // While the stage has no patch, the project's own (one that could not be loaded, or
    // one taken off the stage before another was handed over) is written back into its
    // project exactly as the project file held it: beside it, where its files are, or referred to where
    // it is inside the project's folder (a relative reference stays relative, so a copy
    // of the project finds it in the copy). The only other folder it goes into is the
    // one whose patch file it is.
    PatchCommands& patchCommands = m_window.patchCommands();
    const std::optional<PatchCommands::KeptPatch>& kept = patchCommands.keptPatch();
    const bool own = folder == m_window.projDir && name == m_window.projName;
    const QString besidePath = QFileInfo(QDir(folder).filePath(name + QStringLiteral(".kpatch"))).absoluteFilePath();
    if (!snapshot.patchPanel && kept) {
        const bool beside = besidePath == QFileInfo(kept->path).absoluteFilePath();
        if (own || beside) {
            snapshot.patchPanel = kept->panelAt(snapshot.scale);
            snapshot.patchFile = own ? kept->reference : QString();
        }
    }
    const ProjectFolder::Outcome saved = ProjectFolder::save(folder, name, snapshot);
    if (!saved.ok) {
        UserPrompter::current().showMessage(saved.message);
        return false;
    }
    // The patch written beside the project file is the project's now.
    if (own && snapshot.patch && snapshot.patchPanel)
        patchCommands.keepPatch(
            PatchCommands::KeptPatch{QDir::cleanPath(besidePath), *snapshot.patchPanel, snapshot.scale, QString()});
    // Only a project that was written whole is offered on the start screen.
    QString why;
    if (!RecentProjects().record(name, folder, QDateTime::currentDateTime(), &why))
        qWarning().noquote() << "recent.json:" << why;
    // Save Patch then writes the project's own patch file.
    if (snapshot.patch)
        m_window.mainPatchWindow->filePath = QDir(folder).filePath(name + QStringLiteral(".kpatch"));
    m_window.markSaved();
    return true;
}

void ProjectCommands::closeProject()
{
    // The close that follows asks nothing more (closeProjectState).
    if (m_window.closeWindow && askToSaveChanges())
        m_window.closeWindow();
}

bool ProjectCommands::askToSaveChanges()
{
    if (!m_window.hasUnsavedChanges())
        return true;
    QMessageBox::StandardButton answer = UserPrompter::current().question(
        &m_window, QStringLiteral("Warning"), QStringLiteral("Do you want to save changes?"),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel);
    // A project made on the start screen and never saved has an empty project file:
    // it is saved on No too, so that no empty project is left behind.
    if (answer == QMessageBox::No && m_window.isNewProject)
        answer = QMessageBox::Yes;
    if (answer == QMessageBox::Yes)
        return saveCurrent();
    return answer == QMessageBox::No;
}

void ProjectCommands::openPatchFile()
{
    m_window.patchCommands().openPatchFile();
}

void ProjectCommands::savePatchFile()
{
    if (m_window.pelkcore->devices.isEmpty()) {
        UserPrompter::current().showMessage(QStringLiteral("There is no device. First create a project."));
        return;
    }
    m_window.mainPatchWindow->SavePatchFile();
}
