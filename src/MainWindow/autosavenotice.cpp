/*
 * Shows an autosave failure on screen once per run, using a file-scope flag, while logging every
 * failure. text() builds the message, tell() logs and shows it, and reset() lets the box appear
 * again.
 */
#include "MainWindow/autosavenotice.h"

#include "Prompts/userprompter.h"

#include <QDebug>

namespace {
// Set by the first tell() and cleared only by reset(). It is a plain bool with no lock.
bool g_told = false;
} // namespace

QString AutoSaveNotice::text(const QString& failure, bool written)
{
    const QString headline =
        written ? QStringLiteral("Your work was autosaved this time, but the next autosaves will fail until what is "
                                 "named below can be removed.")
                : QStringLiteral("The autosave failed: your work is not being autosaved.");
    return QStringLiteral("%1\n\n%2\n\n"
                          "Move away or remove what is named above, or let the program write to that folder; "
                          "the autosave is tried again at every close. Until then, keep your work with Save Project.")
        .arg(headline, failure);
}

void AutoSaveNotice::tell(const QString& failure, bool written)
{
    qWarning().noquote() << "AutoSave failed:" << failure;
    // Logging comes before this check, so later failures still reach the log while no further box
    // opens.
    if (g_told)
        return;
    g_told = true;
    UserPrompter::current().showMessage(text(failure, written));
}

bool AutoSaveNotice::told() { return g_told; }

void AutoSaveNotice::reset() { g_told = false; }
