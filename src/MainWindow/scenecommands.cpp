#include "MainWindow/scenecommands.h"

#include "mainwindow.h"

void SceneCommands::addScene()
{
    m_window.notAvailableYet(QStringLiteral("Add Scene"));
}

void SceneCommands::removeScene()
{
    m_window.notAvailableYet(QStringLiteral("Remove Scene"));
}

void SceneCommands::onCurrentSceneChanged(int) {}
