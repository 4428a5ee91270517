#include "MainWindow/windowcommands.h"

#include "3DAnimation/window3dscreen.h"
#include "HelpMenu/usermanuelwindow.h"
#include "Platform/urlopener.h"
#include "VideoPlayer/camerawindow.h"
#include "mainwindow.h"

#include "AnimationDataSave/releasenotewindow.h"
#include "HelpMenu/aboutwindow.h"
#include "userprompter.h"
#include "windowcommandhandlers.h"

namespace {
// The maker's site; the pages are below it.
const QString SiteBase = QStringLiteral("https://talumox.example");
} // namespace

QUrl WindowCommands::contactPage()
{
    return QUrl(SiteBase + QStringLiteral("/contact"));
}

QUrl WindowCommands::aboutPage()
{
    return QUrl(SiteBase + QStringLiteral("/about-us"));
}

void WindowCommands::showCamera()
{
    // Pauses a playing show and frees playback's camera before the chooser opens.
    m_window.windowHandlers().openCameraWindow();
}

void WindowCommands::showAnimationEditor()
{
    m_window.notAvailableYet(QStringLiteral("Animation"));
}

void WindowCommands::openAnimationFile()
{
    m_window.notAvailableYet(QStringLiteral("Open Animation"));
}

void WindowCommands::show3DView()
{
    m_window._3dScreenWindow->show();
    m_window._3dScreenWindow->raise();
}

void WindowCommands::showUserManual()
{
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
    if (!m_window.platform().urls->openUrl(url))
        UserPrompter::current().showMessage(QStringLiteral("The page %1 could not be opened.").arg(url.toString()));
}
