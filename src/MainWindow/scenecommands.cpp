/*
 * Forwards the scene buttons and the scene chooser's index change to the main window's scene
 * handlers, which do the work.
 */
#include "MainWindow/scenecommands.h"

#include "mainwindow.h"
#include "MainWindow/scenehandlers.h"

void SceneCommands::addScene()
{
    m_window.sceneHandlers().onBtnAddDisplayClicked(true);
}

void SceneCommands::removeScene()
{
    m_window.sceneHandlers().onBtnRemoveDisplayClicked(true);
}

void SceneCommands::onCurrentSceneChanged(int index)
{
    m_window.sceneHandlers().oncboxDisplayCurrentIndexChanged(index);
}
