#pragma once
#include "Prompts/userprompter.h"

// The prompter of the running program: real modal boxes and file dialogs. A box
// never goes untitled: one without a title of its own gets the program's.
class MessageBoxPrompter : public UserPrompter {
public:
    static inline const QString ProgramTitle = QStringLiteral("Talumox VUM");

    void showMessage(const QString& text) override;
    QMessageBox::StandardButton question(QWidget* parent, const QString& title, const QString& text,
                                         QMessageBox::StandardButtons buttons,
                                         QMessageBox::StandardButton defaultButton) override;
    QString openFileName(QWidget* parent, const QString& caption, const QString& dir,
                         const QString& filter) override;
    QString saveFileName(QWidget* parent, const QString& caption, const QString& dir,
                         const QString& filter) override;
    QString existingDirectory(QWidget* parent, const QString& caption, const QString& dir) override;
};
