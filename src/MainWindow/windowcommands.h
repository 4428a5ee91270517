#pragma once
// The main window's commands that open other windows and web pages: the camera
// chooser, the animation editor, an animation file as a clip, the 3-D view, the help
// windows, the about box and the maker's contact and about pages. Windows that are
// not built yet tell the user so.

#include <QUrl>

class MainWindow;

class WindowCommands {
public:
    explicit WindowCommands(MainWindow& window) : m_window(window) {}

    // The maker's web pages.
    static QUrl contactPage();
    static QUrl aboutPage();

    void showCamera();
    void showAnimationEditor();
    void openAnimationFile();
    void show3DView();
    void showUserManual();
    void showAbout();
    void showReleaseNotes();
    void openContactPage();
    void openAboutPage();

private:
    void openPage(const QUrl& url);

    MainWindow& m_window;
};
