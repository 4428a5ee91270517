#pragma once
// What the updater thread reports, emitted on its thread. Receivers on the GUI
// thread get them queued. A separate object so that the thread class itself needs
// no meta-object of its own, which the toolkit would still read after run() ends.

#include <QObject>
#include <QString>

class UpdateReports : public QObject {
    Q_OBJECT

signals:
    void progressChanged(int percent);   // 0..40 while downloading, 75, 100
    void failed(const QString& message); // the run stopped; nothing was installed
    void updaterStarted();               // the new updater runs; the program may quit
};
