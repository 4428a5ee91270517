#include "MainWindow/closehandler.h"

#include "MainWindow/autosavenotice.h"
#include "MainWindow/patchcommands.h"
#include "MainWindow/projectcommands.h"
#include "engine/playback/videoplayerthread.h"
#include "engine/files/autosavefolder.h"
#include "mainwindow.h"
#include "engine/files/outputpreset.h"
#include "engine/files/ownfolder.h"
#include "engine/files/patchfile.h"
#include "engine/files/projectfolder.h"
#include "engine/files/recentprojects.h"
#include "ui_mainwindow.h"
#include "Prompts/userprompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDebug>
#include <QFileInfo>

bool CloseHandler::autoSave(QString* error, bool* written)
{
    project::Snapshot snapshot = m_window.projectCommands().snapshot();
    AutoSaveFolder autosave;
    // The autosave lies in a folder of its own: a kept patch is referred to where the
    // project has it, so the auto start loads it once it can be used, or says why not.
    // The reference is absolute and cleaned (a relative one is resolved from the
    // project's folder), as it names the same file from the autosave. A kept patch
    // inside the autosave this save replaces (the patch of an auto-started autosave)
    // would go with it: what is left of it is carried into the new autosave at the same
    // place and referred to there, so putting its missing file back where it was brings
    // the patch back.
    QString carried;
    const std::optional<PatchCommands::KeptPatch>& kept = m_window.patchCommands().keptPatch();
    if (!snapshot.patchPanel && kept) {
        snapshot.patchPanel = kept->panelAt(snapshot.scale);
        carried = ProjectFolder::placeInside(autosave.folder(), kept->path);
        if (carried.isEmpty())
            snapshot.patchFile = kept->path;
        else if (carried != AutoSaveFolder::projectName() + QStringLiteral(".kpatch"))
            snapshot.patchFile = carried; // relative: from the autosave's folder
    }
    const bool artnet = m_window.ui->cBox_Artnet->isChecked();
    const bool loop = m_window.videoPlayer_th->loopEnable.load();
    const QString adapter = m_window.ui->cbox_NetworkAdapter->count() > 0
                                ? m_window.ui->cbox_NetworkAdapter->currentText()
                                : QString();
    const bool ok = autosave.replace(autosaveFill(snapshot, artnet, loop, adapter, autosave.folder(), carried), error);
    const bool inPlace = ok || autosave.replacedButOldLeft();
    if (written)
        *written = inPlace;
    if (!inPlace)
        return false;
    QString why;
    if (!RecentProjects().record(AutoSaveFolder::projectName(), autosave.folder(), QDateTime::currentDateTime(), &why))
        qWarning().noquote() << "recent.json:" << why;
    return ok;
}

bool CloseHandler::confirmClose()
{
    QString error;
    bool written = false;
    if (!autoSave(&error, &written))
        AutoSaveNotice::tell(error, written);

    // Close Project and New Project settled unsaved changes before they set
    // closeProjectState; Cancel always keeps the window.
    const bool accepted = m_window.closeProjectState || m_window.projectCommands().askToSaveChanges();
    if (accepted)
        m_window.videoPlayer_th->stopAndWait();
    return accepted;
}

AutoSaveFolder::Fill CloseHandler::autosaveFill(const project::Snapshot& snapshot, bool artnet, bool loop,
                                                const QString& adapter, const QString& autosaveFolder,
                                                const QString& carriedPatch)
{
    return [snapshot, artnet, loop, adapter, autosaveFolder, carriedPatch](const OwnFolder& folder, QString* why) {
        const ProjectFolder::Outcome saved = ProjectFolder::save(folder, AutoSaveFolder::projectName(), snapshot);
        if (!saved.ok) {
            *why = saved.message;
            return false;
        }
        if (!OutputPreset::write(folder, QStringLiteral("presetParams.json"), artnet, loop, adapter, why))
            return false;
        if (carriedPatch.isEmpty())
            return true;
        // Linked (or, where no link can be made, copied) from the autosave being replaced
        // (a folder of the program's own, checked under the lock this fill runs in),
        // which stays whole until the new one is marked; without one there is nothing
        // left to carry.
        const QFileInfo at(autosaveFolder);
        const OwnFolder parent = OwnFolder::openPath(at.absolutePath());
        if (!parent.hasFolder(at.fileName()))
            return true;
        const patchfile::Outcome carried = patchfile::carryLeft(parent.child(at.fileName()), carriedPatch, folder);
        if (!carried.ok)
            *why = carried.message;
        return carried.ok;
    };
}
