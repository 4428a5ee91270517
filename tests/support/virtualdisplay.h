#pragma once
// A virtual X server of the test's own, on a display number the server picks
// itself, for tests that need an OpenGL context (Mesa's software renderer).
// Start it before the application object is made; it ends with the object.

#include <QString>

#include <sys/types.h>

class VirtualDisplay {
public:
    VirtualDisplay() = default;
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // Starts Xvfb and sets DISPLAY to it. False (and DISPLAY untouched) when no
    // server could be started.
    bool start();
    QString display() const { return m_display; }

private:
    pid_t m_pid = -1;
    QString m_display;
};
