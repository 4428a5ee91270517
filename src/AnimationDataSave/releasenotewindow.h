#pragma once
// The release-notes window: the stored notes (TalumoxDoc/releaseNotes.txt) in a
// read-only text area. The notes come from a server, so they are shown as plain
// text: no markup, no links followed, no resources loaded.

#include <QMainWindow>

class QTextBrowser;

namespace Ui {
class ReleaseNoteWindow;
}

class ReleaseNoteWindow : public QMainWindow {
    Q_OBJECT

public:
    // Notes larger than this are shown cut off at this size.
    static constexpr qint64 kMaxNotesBytes = 4 * 1024 * 1024;

    explicit ReleaseNoteWindow(QWidget* parent = nullptr);
    ~ReleaseNoteWindow() override;

    // Shows the window and loads the stored notes (an empty text area when there
    // are none or they cannot be read).
    void showReleaseNotes();

    // Where the notes are stored.
    static QString notesPath();

    QTextBrowser* textBrowser = nullptr;

private:
    Ui::ReleaseNoteWindow* ui;
};
