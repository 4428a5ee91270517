/*
 * Routes the main window's menu and button commands to the windows and pages they open. The
 * camera, editor and animation-file commands pass straight to the main window's
 * WindowCommandHandlers. The 3-D view, about box and release notes are windows the main window
 * already holds, while the user manual window is built on first use and kept. Web addresses come
 * from the server configuration and go through openPage, which tells the user about an empty
 * address or a failed open.
 */
#include "MainWindow/windowcommands.h"

#include "3DAnimation/window3dscreen.h"
#include "HelpMenu/usermanuelwindow.h"
#include "Platform/documentsfolder.h"
#include "Platform/serverconfig.h"
#include "Platform/urlopener.h"
#include "VideoPlayer/camerawindow.h"
#include "mainwindow.h"

#include "AnimationDataSave/releasenotewindow.h"
#include "HelpMenu/aboutwindow.h"
#include "Prompts/userprompter.h"
#include "MainWindow/windowcommandhandlers.h"

// The maker's pages lie below the configured web site; empty when none is configured.
QUrl WindowCommands::contactPage()
{
    // The configuration is read anew on every call rather than kept.
    return ServerConfig::load().webPageUrl(QStringLiteral("/contact"));
}

QUrl WindowCommands::aboutPage()
{
    return ServerConfig::load().webPageUrl(QStringLiteral("/about-us"));
}

void WindowCommands::showCamera()
{
    // Pauses a playing show and frees playback's camera before the chooser opens.
    m_window.windowHandlers().openCameraWindow();
}

void WindowCommands::showAnimationEditor()
{
    m_window.windowHandlers().openAnimationEditor();
}

void WindowCommands::openAnimationFile()
{
    m_window.windowHandlers().openAnimationFile();
}

void WindowCommands::show3DView()
{
    m_window._3dScreenWindow->show();
    m_window._3dScreenWindow->raise();
}

void WindowCommands::showUserManual()
{
    // Built on the first request and reused afterwards; the pointer stays set once made.
    if (!m_window.userManuelWindow)
        m_window.userManuelWindow = new UserManuelWindow(
            &m_window, UserManuelWindow::defaultDownloadBase(),
            m_window.platform().documents->talumoxDocFile(QStringLiteral("UserManual")));
    m_window.userManuelWindow->showWindow();
    m_window.userManuelWindow->raise();
}

void WindowCommands::showAbout()
{
    m_window.aboutWindow->show();
    m_window.aboutWindow->raise();
}

void WindowCommands::showReleaseNotes()
{
    m_window.releaseNoteWindow->showReleaseNotes();
}

void WindowCommands::openContactPage()
{
    openPage(contactPage());
}

void WindowCommands::openAboutPage()
{
    openPage(aboutPage());
}

void WindowCommands::openPage(const QUrl& url)
{
    // An empty address is what contactPage and aboutPage give when no web site is configured.
    if (url.isEmpty()) {
        UserPrompter::current().showMessage(QStringLiteral("No web site is configured."));
        return;
    }
    // A failed open is reported together with the address that was tried.
    if (!m_window.platform().urls->openUrl(url))
        UserPrompter::current().showMessage(QStringLiteral("The page %1 could not be opened.").arg(url.toString()));
}
