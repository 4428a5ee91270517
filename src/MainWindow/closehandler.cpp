#include "MainWindow/closehandler.h"

#include "MainWindow/autosavenotice.h"
#include "MainWindow/patchcommands.h"
#include "MainWindow/projectcommands.h"
#include "engine/playback/videoplayerthread.h"
#include "engine/files/autosavefolder.h"
#include "mainwindow.h"
#include "engine/files/outputpreset.h"
#include "engine/files/projectfolder.h"
#include "engine/files/recentprojects.h"
#include "ui_mainwindow.h"
#include "Prompts/userprompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDebug>

bool CloseHandler::autoSave(QString* error, bool* written)
{
    project::Snapshot snapshot = m_window.projectCommands().snapshot();
    // The autosave lies in a folder of its own: a kept patch is referred to where the
    // project has it, so the auto start loads it once it can be used, or says why not.
    const std::optional<PatchCommands::KeptPatch>& kept = m_window.patchCommands().keptPatch();
    if (!snapshot.patchPanel && kept) {
        snapshot.patchPanel = kept->panel;
        snapshot.patchFile = kept->path;
    }
    const bool artnet = m_window.ui->cBox_Artnet->isChecked();
    const bool loop = m_window.videoPlayer_th->loopEnable.load();
    const QString adapter = m_window.ui->cbox_NetworkAdapter->count() > 0
                                ? m_window.ui->cbox_NetworkAdapter->currentText()
                                : QString();
    AutoSaveFolder autosave;
    const bool ok = autosave.replace(autosaveFill(snapshot, artnet, loop, adapter), error);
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
                                                const QString& adapter)
{
    return [snapshot, artnet, loop, adapter](const OwnFolder& folder, QString* why) {
        const ProjectFolder::Outcome saved = ProjectFolder::save(folder, AutoSaveFolder::projectName(), snapshot);
        if (!saved.ok) {
            *why = saved.message;
            return false;
        }
        return OutputPreset::write(folder, QStringLiteral("presetParams.json"), artnet, loop, adapter, why);
    };
}
