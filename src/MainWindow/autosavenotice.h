#pragma once
// Tells the user on screen, once per run, that the autosave failed: what failed and
// where (the autosave's own message) and what to do. Every failure is logged; only
// the first of a run opens a box, so a close, the auto start and the start screen do
// not repeat it. GUI thread only.

#include <QString>

class AutoSaveNotice {
public:
    // Logs the failure and, the first time in this run, shows it in a box. `written`:
    // this autosave is in place, only the previous one could not be removed, so the
    // next ones fail.
    static void tell(const QString& failure, bool written = false);
    // The box's text for a failure.
    static QString text(const QString& failure, bool written = false);
    // Whether a box was shown in this run; tests start each case afresh with reset().
    static bool told();
    static void reset();
};
