#pragma once
// The main window's scene controls on the timeline: the scene chooser, "Add Scene"
// and "Remove Scene". Adding and removing scenes come with the scene handlers; until
// then they tell the user so.

class MainWindow;

class SceneCommands {
public:
    explicit SceneCommands(MainWindow& window) : m_window(window) {}

    void addScene();
    void removeScene();
    void onCurrentSceneChanged(int index);

private:
    MainWindow& m_window;
};
