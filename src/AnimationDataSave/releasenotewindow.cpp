/*
 * A window whose text area is made in code below the form's label, shows the version in its
 * heading and fills the area with the stored notes read as UTF-8 and capped in size.
 */
#include "AnimationDataSave/releasenotewindow.h"

#include "ui_releasenotewindow.h"

#include "Platform/userfolder.h"
#include "engine/files/safefile.h"
#include "appversion.h"

#include <QTextBrowser>

ReleaseNoteWindow::ReleaseNoteWindow(QWidget* parent)
    : QMainWindow(parent)
    , ui(new Ui::ReleaseNoteWindow)
{
    ui->setupUi(this);
    ui->label->setText(QStringLiteral("Release Notes: ") + appversion::text());
    textBrowser = new QTextBrowser(this);
    textBrowser->setObjectName(QStringLiteral("textBrowser"));
    textBrowser->setGeometry(10, 51, 631, 300);
    textBrowser->setStyleSheet(QStringLiteral("background-color: rgb(0, 31, 64); color:rgb(255,255,255);"));
    textBrowser->setReadOnly(true);
    // With links not followed, a click on one in the notes does nothing.
    textBrowser->setOpenLinks(false);
    textBrowser->setOpenExternalLinks(false);
    textBrowser->setAcceptRichText(false);
}

ReleaseNoteWindow::~ReleaseNoteWindow()
{
    delete ui;
}

QString ReleaseNoteWindow::notesPath()
{
    return userfolder::docFile(QStringLiteral("releaseNotes.txt"));
}

void ReleaseNoteWindow::showReleaseNotes()
{
    // The window is shown before reading, so it appears even when the file is missing.
    show();
    QByteArray bytes;
    if (!safefile::readLimited(notesPath(), kMaxNotesBytes, &bytes, nullptr))
        bytes.clear();
    // The truncate keeps the shown text within kMaxNotesBytes whatever the read returned.
    bytes.truncate(kMaxNotesBytes);
    textBrowser->setPlainText(QString::fromUtf8(bytes));
}
