/*
 * Owns the model and every window through unique_ptrs and wires them together. start shows the New
 * Patch window, whose openPatchScreen signal seeds and shows the editor. The View menu moves the
 * canvas between the editor and the simulation window, and toggles the model's simulatePatch. An
 * event filter catches the editor's Close to ask about unsaved changes, then emits finished, as
 * the editor's exportPatch does.
 */
#include "Patch/standalonepatcheditor.h"

#include "AnimationDataSave/newprojectwindow.h"
#include "Patch/datamethodwindow.h"
#include "Patch/labelpatchdisplay_optimized.h"
#include "Patch/mainpatchwindow.h"
#include "Patch/newpatchseeding.h"
#include "Patch/widgetsimulatorwindow.h"
#include "engine/model/pelkcore.h"

#include "Prompts/userprompter.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QMenu>
#include <QMenuBar>

StandalonePatchEditor::StandalonePatchEditor() : m_pelkcore(std::make_unique<PelkCore>())
{
    // Every window gets a raw pointer to the model. m_pelkcore is declared first, so it is
    // destroyed last and outlives them all.
    m_editor = std::make_unique<MainPatchWindow>(m_pelkcore.get());
    m_editor->SetParams();
    m_editor->finishAsksForFile = true;
    // The filter lets eventFilter see the editor's Close events before the editor itself handles
    // them.
    m_editor->installEventFilter(this);
    connect(m_editor.get(), &MainPatchWindow::exportPatch, this, &StandalonePatchEditor::finished);
    // The simulation window receives the editor's canvas widget here, and again in each
    // showSimulation.
    m_simulation = std::make_unique<WidgetSimulatorWindow>(m_editor->lbl_PatchDisplay_optimized);
    m_dataMethod = std::make_unique<DataMethodWindow>(m_pelkcore.get());

    QMenu* view = m_editor->menuBar()->addMenu(QStringLiteral("View"));
    connect(view->addAction(QStringLiteral("Patch Simulation")), &QAction::triggered, this,
            &StandalonePatchEditor::showSimulation);
    connect(view->addAction(QStringLiteral("Patch Editor")), &QAction::triggered, this,
            &StandalonePatchEditor::showEditor);
    connect(view->addAction(QStringLiteral("Data Method")), &QAction::triggered, this,
            [this] { showOverEditor(m_dataMethod.get()); });
}

StandalonePatchEditor::~StandalonePatchEditor()
{
    // The simulation window may hold the editor's canvas: it goes first and lets go of it.
    m_simulation.reset();
    m_newPatch.reset();
    // After these resets, member destruction removes m_dataMethod and then the model.
    m_editor.reset();
}

void StandalonePatchEditor::showOverEditor(QWidget* window)
{
    // Centred on the editor and kept on its screen, title bar included; the frame
    // is known only once the window is shown, so it is placed again then.
    const QScreen* screen = m_editor->screen() ? m_editor->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    // While the editor is hidden, the window is centred on the screen's free area instead.
    const QPoint centre = m_editor->isVisible() ? m_editor->frameGeometry().center() : area.center();
    auto place = [&] {
        QRect frame(QPoint(0, 0), window->frameGeometry().size());
        frame.moveCenter(centre);
        if (area.isValid()) {
            // QRect::right() is left + width - 1, hence the + 1. With area 0..1919 and a 400-wide
            // frame at left 1700, left becomes min(1700, 1520) = 1520. A frame wider than the area
            // is pinned to the area's left edge, because qMax is applied last.
            frame.moveLeft(qMax(area.left(), qMin(frame.left(), area.right() + 1 - frame.width())));
            frame.moveTop(qMax(area.top(), qMin(frame.top(), area.bottom() + 1 - frame.height())));
        }
        window->move(frame.topLeft());
    };
    place();
    window->show();
    place();
    window->raise();
    window->activateWindow();
}

bool StandalonePatchEditor::eventFilter(QObject* watched, QEvent* event)
{
    // Only the editor's Close is judged; every other event passes on to QObject.
    if (watched == m_editor.get() && event->type() == QEvent::Close) {
        if (!mayClose()) {
            event->ignore();
            // Ignoring the event and returning true stops the close, so the editor stays open.
            return true;
        }
        // finished is emitted before the editor itself receives the close event.
        emit finished();
    }
    return QObject::eventFilter(watched, event);
}

bool StandalonePatchEditor::mayClose()
{
    if (!m_editor->hasUnsavedChanges())
        return true;
    const QMessageBox::StandardButton answer = UserPrompter::current().question(
        m_editor.get(), QStringLiteral("Talumox VUM PATCH"),
        QStringLiteral("The patch has changes that are not saved. Save them before closing?"),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    switch (answer) {
    // The editor closes only when SavePatchFile reports success; a failed or cancelled save keeps
    // it open.
    case QMessageBox::Save: return m_editor->SavePatchFile();
    case QMessageBox::Discard: return true;
    // Cancel, or any other answer, keeps the editor open.
    default: return false;
    }
}

void StandalonePatchEditor::start()
{
    // Each call builds a new New Patch window and destroys any earlier one.
    m_newPatch = std::make_unique<NewProjectWindow>(m_pelkcore.get());
    connect(m_newPatch.get(), &NewProjectWindow::openPatchScreen, this, &StandalonePatchEditor::onopenPatchScreen);
    m_newPatch->show();
}

void StandalonePatchEditor::onopenPatchScreen()
{
    // start must have run first, because m_newPatch is used here without a check.
    newpatch::seedEditor(*m_editor, m_newPatch->curr_Index);
    m_editor->show();
}

void StandalonePatchEditor::showSimulation()
{
    m_pelkcore->simulatePatch = true;
    // The editor's canvas is switched to the HandCursor style before it is handed to the
    // simulation window.
    m_editor->onMouseClickedOnStyleLabel(LabelPatchStyle::HandCursor, true);
    m_simulation->SetParentOfPatchDisplay(m_editor->lbl_PatchDisplay_optimized);
    showOverEditor(m_simulation.get());
}

void StandalonePatchEditor::showEditor()
{
    // Clears the flag that showSimulation raised, then calls the editor's own
    // SetParentOfPatchDisplay with no argument.
    m_pelkcore->simulatePatch = false;
    m_editor->SetParentOfPatchDisplay();
    m_editor->show();
}
