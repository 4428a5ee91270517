/*
 * Hands the start straight to QProcess::startDetached with the given arguments.
 */
#include "Platform/linuxprocesslauncher.h"

#include <QProcess>

bool LinuxProcessLauncher::startDetached(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments);
}
