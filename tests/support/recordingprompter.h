#pragma once
// A prompter for tests: records every message, question and dialog without
// blocking, and answers from queues the test fills beforehand.

#include "Prompts/userprompter.h"

#include <QQueue>
#include <QStringList>

class RecordingPrompter : public UserPrompter {
public:
    RecordingPrompter();
    ~RecordingPrompter() override;

    void showMessage(const QString& text) override;
    QMessageBox::StandardButton question(QWidget* parent, const QString& title, const QString& text,
                                         QMessageBox::StandardButtons buttons,
                                         QMessageBox::StandardButton defaultButton) override;
    QString openFileName(QWidget* parent, const QString& caption, const QString& dir,
                         const QString& filter) override;
    QString saveFileName(QWidget* parent, const QString& caption, const QString& dir,
                         const QString& filter) override;
    QString existingDirectory(QWidget* parent, const QString& caption, const QString& dir) override;

    QStringList messages;         // texts of showMessage, in order
    QStringList questions;        // "title|text" of each question
    QStringList dialogCaptions;   // captions of the file dialogs shown
    QStringList dialogFilters;    // filters of the open and save dialogs, in order
    QQueue<QMessageBox::StandardButton> answers; // empty: the default button
    QQueue<QString> fileAnswers;                 // empty: cancelled

private:
    UserPrompter* m_previous;
};
