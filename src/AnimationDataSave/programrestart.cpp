/*
 * Arming connects aboutToQuit to launch once; launch disarms, so each arming starts at most one
 * copy of this executable.
 */
#include "AnimationDataSave/programrestart.h"

#include "Platform/processlauncher.h"

#include <QCoreApplication>

ProgramRestart::ProgramRestart(std::shared_ptr<ProcessLauncher> launcher, QObject* parent)
    : QObject(parent), m_launcher(std::move(launcher))
{
}

void ProgramRestart::arm()
{
    m_armed = true;
    if (!m_connected) {
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &ProgramRestart::launch);
        m_connected = true;
    }
}

bool ProgramRestart::launch()
{
    if (!m_armed)
        return false;
    m_armed = false;
    // The first argument is the program path, so mid(1) passes on only the rest.
    return m_launcher->startDetached(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1));
}
