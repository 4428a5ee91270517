/*
 * Shows the about window with its version label and resource icon. The button reads the server
 * configuration on each click, then either opens the about page or shows a message when no web
 * site is configured.
 */
#include "HelpMenu/aboutwindow.h"

#include "ui_aboutwindow.h"

#include "Platform/serverconfig.h"
#include "Platform/webpageopener.h"
#include "Prompts/userprompter.h"
#include "appversion.h"

#include <QIcon>

AboutWindow::AboutWindow(QWidget* parent)
    : QMainWindow(parent)
    , ui(new Ui::AboutWindow)
{
    ui->setupUi(this);
    ui->label_2->setText(QStringLiteral("Version: ") + appversion::text());
    setWindowIcon(QIcon(QStringLiteral(":/icons/logo.png")));
}

AboutWindow::~AboutWindow()
{
    delete ui;
}

void AboutWindow::on_pushButton_clicked()
{
    // Loaded per click rather than in the constructor, so a configuration changed while the window
    // is open is still used.
    const ServerConfig config = ServerConfig::load();
    if (!config.hasWebSite()) {
        UserPrompter::current().showMessage(QStringLiteral("No web site address is configured."));
        return;
    }
    webpageopener::open(config.webPageUrl(QStringLiteral("/about-us")));
}
