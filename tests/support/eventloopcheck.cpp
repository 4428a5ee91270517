/*
 * Runs the application's event loop under a give-up timer that quits it, and reports whether the
 * loop ended before that timer fired.
 */
#include "eventloopcheck.h"

#include <QCoreApplication>
#include <QTimer>

namespace eventloopcheck {

bool endsAfter(const std::function<void()>& action, int boundMs)
{
    bool gaveUp = false;
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, [&gaveUp] {
        gaveUp = true;
        QCoreApplication::quit();
    });
    giveUp.start(boundMs);
    // Queued at zero delay, the action runs only once exec() has started the loop.
    QTimer::singleShot(0, &giveUp, action);
    QCoreApplication::exec();
    return !gaveUp;
}

} // namespace eventloopcheck
