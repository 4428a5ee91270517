#include "MainWindow/patchcommands.h"

#include "mainwindow.h"

void PatchCommands::newPatch()
{
    m_window.notAvailableYet(QStringLiteral("New Patch"));
}

void PatchCommands::showPatchEditor()
{
    m_window.notAvailableYet(QStringLiteral("Patch Editor"));
}

void PatchCommands::showDataMethod()
{
    m_window.notAvailableYet(QStringLiteral("Data Method"));
}

void PatchCommands::startSimulation()
{
    m_window.notAvailableYet(QStringLiteral("Patch Simulation"));
}

void PatchCommands::onExportPatch() {}
