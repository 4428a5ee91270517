#pragma once
// Restarts the program once it has really ended: a copy of the executable is started
// when the application is about to quit, that is after every window accepted its
// close and the closing saves are done. A close that is cancelled starts nothing.

#include <QObject>

#include <memory>

class ProcessLauncher;

class ProgramRestart : public QObject {
    Q_OBJECT
public:
    ProgramRestart(std::shared_ptr<ProcessLauncher> launcher, QObject* parent = nullptr);

    // From now on, the end of the event loop starts the copy (once).
    void arm();
    bool isArmed() const { return m_armed; }

public slots:
    // Starts the copy with the arguments this run was given (the program's own path
    // not repeated among them) if armed; disarms. True when a copy was started.
    bool launch();

private:
    std::shared_ptr<ProcessLauncher> m_launcher;
    bool m_armed = false;
    bool m_connected = false;
};
