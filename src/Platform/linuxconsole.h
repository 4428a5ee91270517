#pragma once
// A program started from a terminal opens no window of its own for it, so there is
// nothing to leave; its standard output and error stay where the log goes.

#include "Platform/console.h"

class LinuxConsole : public Console {
public:
    void detach() override {}
};
