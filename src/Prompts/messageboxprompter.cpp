/*
 * Forwards each prompter call straight to a Qt modal box or file dialog, adding nothing but a
 * fallback title; the dialogs' own return values, including an empty string on cancel, pass back
 * unchanged.
 */
#include "Prompts/messageboxprompter.h"

#include <QFileDialog>

void MessageBoxPrompter::showMessage(const QString& text)
{
    // No parent or icon: the program's title and the toolkit's single OK button.
    QMessageBox box;
    box.setWindowTitle(ProgramTitle);
    box.setText(text);
    // exec() blocks in a local event loop until the user presses OK; its result is ignored because
    // there is only the one button.
    box.exec();
}

QMessageBox::StandardButton MessageBoxPrompter::question(QWidget* parent, const QString& title,
                                                         const QString& text,
                                                         QMessageBox::StandardButtons buttons,
                                                         QMessageBox::StandardButton defaultButton)
{
    return QMessageBox::question(parent, title.isEmpty() ? ProgramTitle : title, text, buttons, defaultButton);
}

QString MessageBoxPrompter::openFileName(QWidget* parent, const QString& caption, const QString& dir,
                                         const QString& filter)
{
    // QFileDialog returns an empty string when cancelled, which matches the prompter's contract.
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString MessageBoxPrompter::saveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                         const QString& filter)
{
    return QFileDialog::getSaveFileName(parent, caption, dir, filter);
}

QString MessageBoxPrompter::existingDirectory(QWidget* parent, const QString& caption, const QString& dir)
{
    return QFileDialog::getExistingDirectory(parent, caption, dir);
}
