/*
 * The Linux ProcessLauncher, which starts programs detached through QProcess.
 */
#pragma once

#include "Platform/processlauncher.h"

class LinuxProcessLauncher : public ProcessLauncher {
public:
    bool startDetached(const QString& program, const QStringList& arguments) override;
};
