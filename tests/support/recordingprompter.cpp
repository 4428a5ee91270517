/*
 * Stands in for the user in tests: while one exists it is the installed prompter, and each prompt
 * is logged to its public lists and answered from its queues.
 */
#include "recordingprompter.h"

// install returns the prompter that was active, which is kept so the destructor can put it back.
// Nested instances must therefore be destroyed in reverse order.
RecordingPrompter::RecordingPrompter() : m_previous(UserPrompter::install(this)) {}

RecordingPrompter::~RecordingPrompter()
{
    UserPrompter::install(m_previous);
}

void RecordingPrompter::showMessage(const QString& text)
{
    messages << text;
}

QMessageBox::StandardButton RecordingPrompter::question(QWidget*, const QString& title, const QString& text,
                                                        QMessageBox::StandardButtons,
                                                        QMessageBox::StandardButton defaultButton)
{
    questions << title + QLatin1Char('|') + text;
    // An empty queue answers with the caller's default button, so an unprepared question takes the
    // default path.
    return answers.isEmpty() ? defaultButton : answers.dequeue();
}

QString RecordingPrompter::openFileName(QWidget*, const QString& caption, const QString&, const QString& filter)
{
    dialogCaptions << caption;
    dialogFilters << filter;
    return fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
}

QString RecordingPrompter::saveFileName(QWidget*, const QString& caption, const QString&, const QString& filter)
{
    dialogCaptions << caption;
    dialogFilters << filter;
    return fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
}

QString RecordingPrompter::existingDirectory(QWidget*, const QString& caption, const QString&)
{
    dialogCaptions << caption;
    return fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
}
