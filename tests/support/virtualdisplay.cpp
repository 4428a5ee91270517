/*
 * Runs a private Xvfb server as a child process and points DISPLAY at it. start forks and execs
 * the server with a pipe whose write end the child inherits, then reads the display number the
 * server writes there. The destructor terminates and reaps the child whenever m_pid holds one.
 */
#include "virtualdisplay.h"

#include <QByteArray>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

VirtualDisplay::~VirtualDisplay()
{
    // After a failed start, m_pid is back to -1 (or was never set), so the destructor signals only
    // a server that started.
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
    }
}

bool VirtualDisplay::start()
{
    int fds[2];
    if (::pipe(fds) != 0)
        return false;
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return false;
    }
    if (pid == 0) {
        ::close(fds[0]);
        // The descriptor number goes on the command line because -displayfd names the inherited
        // pipe end the server writes to.
        const std::string fd = std::to_string(fds[1]);
        // Server output is thrown away; if /dev/null cannot be opened, the child keeps the
        // parent's streams.
        const int devnull = ::open("/dev/null", O_RDWR);
        if (devnull >= 0) {
            ::dup2(devnull, 1);
            ::dup2(devnull, 2);
        }
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "640x480x24",
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    m_pid = pid;
    // The server writes its display number once it accepts connections.
    QByteArray number;
    pollfd p{fds[0], POLLIN, 0};
    // Each poll waits up to 15 s. A timeout, an error or end of input ends the loop with whatever
    // bytes arrived; end of input includes the child exiting with 127 after a failed exec.
    while (::poll(&p, 1, 15000) > 0) {
        char buf[16];
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n <= 0)
            break;
        number.append(buf, static_cast<int>(n));
        if (number.contains('\n'))
            break;
    }
    ::close(fds[0]);
    bool ok = false;
    // For example "99\n" trims to "99" and gives ":99". No bytes or junk fail the parse, and the
    // child is stopped and reaped before false is returned.
    const int display = number.trimmed().toInt(&ok);
    if (!ok) {
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
        return false;
    }
    m_display = QStringLiteral(":%1").arg(display);
    ::setenv("DISPLAY", m_display.toLatin1().constData(), 1);
    return true;
}
