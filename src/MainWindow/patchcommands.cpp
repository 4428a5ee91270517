/*
 * Owns the patch editor, New Patch, simulation and Data Method windows, and carries out the patch
 * commands through them and the owner's hooks. A discarded patch is cleared from the model under a
 * show-list pause and published, and a fresh editor then takes the old one's place. m_anotherPatch
 * is raised whenever the editor holds a patch the stage does not show. onExportPatch consumes it
 * when the canvas image goes onto the stage. Playback is paused before the editor opens.
 */
#include "MainWindow/patchcommands.h"

#include "AnimationDataSave/newprojectwindow.h"
#include "Patch/datamethodwindow.h"
#include "Patch/labelpatchdisplay_optimized.h"
#include "Patch/mainpatchwindow.h"
#include "Patch/newpatchseeding.h"
#include "Patch/subitemclass.h"
#include "Patch/universetreewidget.h"
#include "Patch/widgetsimulatorwindow.h"
#include "engine/playback/videoplayerthread.h"
#include "engine/model/pelkcore.h"
#include "engine/model/stagegeometry.h"
#include "Prompts/userprompter.h"

#include <QComboBox>

#include <utility>

// The editor is made first because the simulation window is given the editor's canvas.
PatchCommands::PatchCommands(PelkCore* pelkcore, VideoPlayerThread* player, QWidget* window, QObject* parent)
    : QObject(parent), m_pelkcore(pelkcore), m_player(player), m_window(window)
{
    makeEditor();
    m_simulation = new WidgetSimulatorWindow(m_editor->lbl_PatchDisplay_optimized, m_window);
    m_simulation->setWindowFlag(Qt::Window, true);
    m_dataMethod = new DataMethodWindow(m_pelkcore, m_window);
    m_dataMethod->setWindowFlag(Qt::Window, true);
}

PatchCommands::~PatchCommands()
{
    // The simulation window may hold the editor's canvas: give it back first.
    if (m_editor && m_simulation && m_simulation->holdsCanvas())
        m_editor->SetParentOfPatchDisplay();
    // The windows are held in QPointers, so one already destroyed with its parent reads as null
    // here, and deleting null does nothing.
    delete m_simulation;
    delete m_dataMethod;
    delete m_newPatch;
    delete m_editor;
}

MainPatchWindow* PatchCommands::editor() const
{
    return m_editor;
}

NewProjectWindow* PatchCommands::newPatchWindow() const
{
    return m_newPatch;
}

WidgetSimulatorWindow* PatchCommands::simulationWindow() const
{
    return m_simulation;
}

DataMethodWindow* PatchCommands::dataMethodWindow() const
{
    return m_dataMethod;
}

// A non-positive or NaN scale on either side returns the stored panel unchanged. Otherwise the
// panel is scaled by atScale / scale: a panel kept at 2.0 and asked for at 1.0 is scaled by 0.5.
QRect PatchCommands::KeptPatch::panelAt(double atScale) const
{
    if (!(scale > 0.0) || !(atScale > 0.0) || atScale == scale)
        return panel;
    return stagegeometry::scaledRect({panel.x(), panel.y(), panel.width(), panel.height()}, atScale / scale);
}

QString PatchCommands::replaceQuestion()
{
    return QStringLiteral("There is already a created PATCH! Do you want to new Patch? (All settings of old patch are "
                          "going to remove!)");
}

void PatchCommands::makeEditor()
{
    m_editor = new MainPatchWindow(m_pelkcore, m_window);
    m_editor->setWindowFlag(Qt::Window, true);
    m_editor->SetParams();
    // An opened patch differs from the stage's, so the stage drops its own until the next export.
    connect(m_editor, &MainPatchWindow::exportPatch, this, &PatchCommands::onExportPatch);
    connect(m_editor, &MainPatchWindow::patchOpened, this, [this] {
        m_anotherPatch = true;
        takePatchOffStage();
        emit patchReplaced();
    });
    connect(m_editor, &MainPatchWindow::patchUndone, this, &PatchCommands::takePatchOffStage);
}

void PatchCommands::takePatchOffStage()
{
    if (removePatchFromStage)
        removePatchFromStage();
}

void PatchCommands::makeNewPatchWindow()
{
    if (m_newPatch)
        m_newPatch->deleteLater();
    m_newPatch = new NewProjectWindow(m_pelkcore, m_window);
    m_newPatch->setWindowFlag(Qt::Window, true);
    connect(m_newPatch, &NewProjectWindow::openPatchScreen, this, &PatchCommands::onopenPatchScreen);
}

void PatchCommands::clearPatch()
{
    ShowListGate::PauseScope pause(m_pelkcore->showGate);
    m_pelkcore->devices.clear();
    m_pelkcore->patchInfo.def_pikselsPos.clear();
    m_pelkcore->patchInfo.def_Origin = std::nullopt;
    m_pelkcore->publishPatch();
    takePatchOffStage();
    emit patchReplaced();
}

void PatchCommands::newPatch()
{
    // With an empty editor tree there is no question and the current editor stays. Only a
    // confirmed Yes clears the model and builds a new editor.
    if (m_editor->treeWidget->topLevelItemCount() > 0) {
        const QMessageBox::StandardButton answer = UserPrompter::current().question(
            m_window, QStringLiteral("Warning!"), replaceQuestion(), QMessageBox::Yes | QMessageBox::No,
            QMessageBox::No);
        if (answer != QMessageBox::Yes)
            return;
        clearPatch();
        replaceEditor();
    }
    makeNewPatchWindow();
    m_newPatch->show();
}

void PatchCommands::replaceEditor()
{
    // The old editor takes its canvas back from the simulation window before it goes.
    MainPatchWindow* old = m_editor;
    old->SetParentOfPatchDisplay();
    old->hide();
    makeEditor();
    // The simulation window is pointed at the new editor's canvas, because the old canvas goes
    // with the old editor.
    if (m_simulation)
        m_simulation->lbl_patchDisplay_optimized = m_editor->lbl_PatchDisplay_optimized;
    old->deleteLater();
    emit editorReplaced(m_editor);
}

bool PatchCommands::openProjectPatch(const QString& path, std::optional<patchfile::Content>&& content)
{
    // A stored patch the editor accepts goes straight onto the stage as a replacement. Otherwise a
    // patch left in the model is cleared and the editor replaced. False is returned either way.
    if (content && m_editor->takePatch(path, std::move(*content))) {
        m_anotherPatch = true;
        onExportPatch();
        return true;
    }
    if (!m_pelkcore->devices.isEmpty() || !m_pelkcore->patchInfo.def_pikselsPos.isEmpty()) {
        clearPatch();
        replaceEditor();
    }
    return false;
}

void PatchCommands::pausePlayback()
{
    // Without a running player only the model's play flag is cleared, and the stage hook is not
    // called.
    if (m_player && m_player->isRunning()) {
        if (pauseStage)
            pauseStage();
        m_player->pauseAndWait();
    } else {
        m_pelkcore->videoPlay.PlayPause = false;
    }
}

void PatchCommands::openPatchFile()
{
    if (stopPreviews)
        stopPreviews();
    m_editor->SetParentOfPatchDisplay();
    pausePlayback();
    // m_anotherPatch is raised and the editor shown only when a file was actually opened.
    if (m_editor->OpenPatchFile(QString())) {
        m_anotherPatch = true;
        m_editor->show();
    }
}

void PatchCommands::onopenPatchScreen()
{
    if (!m_newPatch)
        return;
    newpatch::seedEditor(*m_editor, m_newPatch->curr_Index);
    m_anotherPatch = true;
    m_editor->show();
}

void PatchCommands::onExportPatch()
{
    LabelPatchDisplay_optimized* canvas = m_editor->lbl_PatchDisplay_optimized;
    QImage image = canvas->getPatch();
    // The stage gets ten times the canvas size: a 32 by 16 canvas goes on as 320 by 160.
    const int width = canvas->getWidth() * 10;
    const int height = canvas->getHeight() * 10;
    // The flag is read and reset in one step, so only the first export after a new or opened patch
    // counts as a replacement.
    const bool replaced = std::exchange(m_anotherPatch, false);
    if (addPatchToStage)
        addPatchToStage(width, height, std::move(image), replaced);
    if (afterPatchOnStage)
        afterPatchOnStage();
}

void PatchCommands::showPatchEditor()
{
    if (m_editor->isVisible())
        return;
    if (stopPreviews)
        stopPreviews();
    // Simulation is switched off and the canvas returned to the editor before playback pauses and
    // the editor shows.
    m_pelkcore->simulatePatch = false;
    m_editor->SetParentOfPatchDisplay();
    pausePlayback();
    if (m_editor->treeWidget->topLevelItemCount() > 0) {
        m_editor->lbl_PatchDisplay_optimized->updateTable();
        m_editor->show();
        return;
    }
    // With no patch structure yet, the user is told, and New Patch starts in place of the editor.
    UserPrompter::current().showMessage(QStringLiteral("Firstly you need to create a Patch structure!"));
    newPatch();
}

void PatchCommands::startSimulation()
{
    // The flag lets onSimulateScene draw; the canvas moves into the simulation window with the
    // hand cursor style.
    m_pelkcore->simulatePatch = true;
    m_editor->onMouseClickedOnStyleLabel(LabelPatchStyle::HandCursor, true);
    m_simulation->SetParentOfPatchDisplay(m_editor->lbl_PatchDisplay_optimized);
    m_simulation->show();
    m_simulation->raise();
}

void PatchCommands::onSimulateScene(QVector<QColor> colors)
{
    // Colours are dropped unless simulation is on and the editor and its canvas still exist.
    if (m_pelkcore->simulatePatch && m_editor && m_editor->lbl_PatchDisplay_optimized)
        m_editor->lbl_PatchDisplay_optimized->ShowPatchSimulation(colors);
}

void PatchCommands::showDataMethod()
{
    m_dataMethod->show();
    m_dataMethod->raise();
}

void PatchCommands::offerNodeAddress(const QString& address)
{
    if (!m_editor || !m_editor->subItem || !m_editor->subItem->cbox_ips)
        return;
    // Addresses are offered only once some device has at least one universe.
    bool hasUniverse = false;
    for (const PelkCore::Device& device : std::as_const(m_pelkcore->devices))
        hasUniverse = hasUniverse || !device.universe.isEmpty();
    if (!hasUniverse)
        return;
    // Through the panel's own rule: once, a node address, and no more than its cap.
    m_editor->subItem->addNodeAddress(address);
}

void PatchCommands::clearDiscoveredAddresses()
{
    if (m_editor)
        m_editor->ClearIpCbox();
}
