#include "MainWindow/projectcommands.h"

#include "mainwindow.h"

void ProjectCommands::newProject()
{
    m_window.notAvailableYet(QStringLiteral("New Project"));
}

void ProjectCommands::openProject()
{
    m_window.notAvailableYet(QStringLiteral("Open Project"));
}

void ProjectCommands::saveProject()
{
    m_window.notAvailableYet(QStringLiteral("Save Project"));
}

void ProjectCommands::closeProject()
{
    if (m_window.closeWindow)
        m_window.closeWindow();
}

void ProjectCommands::openPatchFile()
{
    m_window.notAvailableYet(QStringLiteral("Open Patch"));
}

void ProjectCommands::savePatchFile()
{
    m_window.notAvailableYet(QStringLiteral("Save Patch"));
}
