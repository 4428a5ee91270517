#pragma once
// Every modal box and file dialog of the program goes through the installed
// prompter. The program installs the one that shows real dialogs; tests install
// one that records the texts and answers from a script.

#include <QMessageBox>
#include <QString>

class QWidget;

class UserPrompter {
public:
    virtual ~UserPrompter() = default;

    // A modal box with the text and a single OK button.
    virtual void showMessage(const QString& text) = 0;
    // A question with standard buttons; returns the button chosen.
    virtual QMessageBox::StandardButton question(QWidget* parent, const QString& title, const QString& text,
                                                 QMessageBox::StandardButtons buttons,
                                                 QMessageBox::StandardButton defaultButton) = 0;
    // File dialogs; an empty string means cancelled.
    virtual QString openFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter) = 0;
    virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter) = 0;
    virtual QString existingDirectory(QWidget* parent, const QString& caption, const QString& dir) = 0;

    // The prompter in use. Never null: the dialog-showing one until another is installed.
    static UserPrompter& current();
    // Installs p (not owned) and returns the previous one; nullptr restores the default.
    static UserPrompter* install(UserPrompter* p);
};
